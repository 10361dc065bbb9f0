// Esc ends the program, so each case runs as a death test: the scenario is
// played in a child process and the parent looks at how it ended.
#include "EntryWindow.h"
#include "support/ExitMarks.h"

#include "widgets/Controls.h"

#include <QCheckBox>
#include <QComboBox>

#include <cstdlib>

namespace {

int cancelPresses = 0;

void MarkExit()
{
    Mark("exit handlers ran, closeNoticeButton pressed " + std::to_string(cancelPresses));
}

struct EscCase {
    const char *scenario;
    std::vector<std::string> marks; // in this order, and no other marks
};

void PrintTo(const EscCase &c, std::ostream *out)
{
    *out << c.scenario;
}

const EscCase kEscCases[] = {
    {"InAField", {"exit handlers ran, closeNoticeButton pressed 0"}},
    {"OnTheCheckBox", {"exit handlers ran, closeNoticeButton pressed 0"}},
    {"OnTheDeleteButton", {"exit handlers ran, closeNoticeButton pressed 0"}},
    {"WithTheNoticeShowing",
     {"first Esc pressed closeNoticeButton 1 time(s)", "exit handlers ran, closeNoticeButton pressed 1"}},
    {"InTheComboBox",
     {"first Esc pressed closeNoticeButton 1 time(s)", "combo box kept the program running",
      "exit handlers ran, closeNoticeButton pressed 1"}},
    {"ShiftEscWithTheNoticeShowing", {"exit handlers ran, closeNoticeButton pressed 0"}},
};

class EscKeyDeathTest : public EntryWindow, public ::testing::WithParamInterface<EscCase> {
protected:
    static void escIn(QWidget *control, Qt::KeyboardModifiers modifiers = {})
    {
        control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape, modifiers);
    }

    void showNotice() { form().updateNotice->show(); }

    // Hiding the panel is closeUpdateNotice's work, tested with the notice; here
    // it only matters that Esc pressed the button and went no further.
    void afterFirstEsc()
    {
        Mark("first Esc pressed closeNoticeButton " + std::to_string(cancelPresses) + " time(s)");
        form().updateNotice->hide();
    }

    // Every scenario ends with the Esc that must end the program; getting
    // past it is a failure.
    void play(const std::string &scenario)
    {
        QObject::connect(form().closeNoticeButton, &QAbstractButton::clicked, [] { ++cancelPresses; });
        form().installEventFilter(&closeWatch_);
        std::atexit(MarkExit);
        if (scenario == "InAField") {
            escIn(form().maskOctets[0]);
        } else if (scenario == "OnTheCheckBox") {
            escIn(form().keepPersistent);
        } else if (scenario == "OnTheDeleteButton") {
            escIn(form().deleteRouteButton);
        } else if (scenario == "WithTheNoticeShowing") {
            showNotice();
            escIn(form().destinationOctets[0]);
            afterFirstEsc();
            escIn(form().destinationOctets[0]);
        } else if (scenario == "InTheComboBox") {
            showNotice();
            escIn(form().adapterChoice);
            afterFirstEsc();
            escIn(form().adapterChoice);
            Mark("combo box kept the program running");
            escIn(form().metricField);
        } else if (scenario == "ShiftEscWithTheNoticeShowing") {
            showNotice();
            escIn(form().destinationOctets[0], Qt::ShiftModifier);
        }
        Mark("still running after the last Esc");
        std::_Exit(3);
    }

    CloseWatch closeWatch_;
};

TEST_P(EscKeyDeathTest, EndsTheProgramThroughTheStandardExitWithoutClosing)
{
    EXPECT_EXIT(play(GetParam().scenario), ::testing::ExitedWithCode(0), MarksAre(GetParam().marks));
}

INSTANTIATE_TEST_SUITE_P(Scenarios, EscKeyDeathTest, ::testing::ValuesIn(kEscCases),
                         [](const auto &info) { return std::string(info.param.scenario); });

} // namespace
