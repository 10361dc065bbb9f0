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
    Mark("exit handlers ran, BitBtn3 pressed " + std::to_string(cancelPresses));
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
    {"InAField", {"exit handlers ran, BitBtn3 pressed 0"}},
    {"OnTheCheckBox", {"exit handlers ran, BitBtn3 pressed 0"}},
    {"OnTheDeleteButton", {"exit handlers ran, BitBtn3 pressed 0"}},
    {"WithTheNoticeShowing",
     {"first Esc pressed BitBtn3 1 time(s)", "exit handlers ran, BitBtn3 pressed 1"}},
    {"InTheComboBox",
     {"first Esc pressed BitBtn3 1 time(s)", "combo box kept the program running",
      "exit handlers ran, BitBtn3 pressed 1"}},
    {"ShiftEscWithTheNoticeShowing", {"exit handlers ran, BitBtn3 pressed 0"}},
};

class EscKeyDeathTest : public EntryWindow, public ::testing::WithParamInterface<EscCase> {
protected:
    static void escIn(QWidget *control, Qt::KeyboardModifiers modifiers = {})
    {
        control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape, modifiers);
    }

    void showNotice() { form().Panel1->show(); }

    // Hiding the panel is BitBtn3Click's work, tested with the notice; here
    // it only matters that Esc pressed the button and went no further.
    void afterFirstEsc()
    {
        Mark("first Esc pressed BitBtn3 " + std::to_string(cancelPresses) + " time(s)");
        form().Panel1->hide();
    }

    // Every scenario ends with the Esc that must end the program; getting
    // past it is a failure.
    void play(const std::string &scenario)
    {
        QObject::connect(form().BitBtn3, &QAbstractButton::clicked, [] { ++cancelPresses; });
        form().installEventFilter(&closeWatch_);
        std::atexit(MarkExit);
        if (scenario == "InAField") {
            escIn(form().Edit5);
        } else if (scenario == "OnTheCheckBox") {
            escIn(form().CheckBox1);
        } else if (scenario == "OnTheDeleteButton") {
            escIn(form().RzBitBtn2);
        } else if (scenario == "WithTheNoticeShowing") {
            showNotice();
            escIn(form().Edit1);
            afterFirstEsc();
            escIn(form().Edit1);
        } else if (scenario == "InTheComboBox") {
            showNotice();
            escIn(form().ComboBox1);
            afterFirstEsc();
            escIn(form().ComboBox1);
            Mark("combo box kept the program running");
            escIn(form().Edit9);
        } else if (scenario == "ShiftEscWithTheNoticeShowing") {
            showNotice();
            escIn(form().Edit1, Qt::ShiftModifier);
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
