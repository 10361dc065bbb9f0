// Esc ends the program, so each case runs in a child process: this test
// program started again with one scenario to play.
#include "EntryWindow.h"
#include "support/ChildMarks.h"

#include "widgets/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kScenarioVariable[] = "TRELLITH_ESC_SCENARIO";

int cancelPresses = 0;

void MarkExit()
{
    Mark("exit handlers ran, BitBtn3 pressed " + std::to_string(cancelPresses));
}

struct ChildResult {
    bool finished = false;
    int exitCode = -1;
    std::string output;
};

ChildResult RunScenario(const char *scenario)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kScenarioVariable), QString::fromLatin1(scenario));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EscChild.*")});
    ChildResult result;
    result.finished = child.waitForFinished(60000) && child.exitStatus() == QProcess::NormalExit;
    result.exitCode = child.exitCode();
    result.output = child.readAll().toStdString();
    return result;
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

std::vector<std::string> MarksIn(const std::string &output)
{
    std::vector<std::string> marks;
    const std::string prefix = "mark: ";
    for (std::size_t at = output.find(prefix); at != std::string::npos; at = output.find(prefix, at)) {
        at += prefix.size();
        const std::size_t end = output.find('\n', at);
        marks.push_back(output.substr(at, end - at));
    }
    return marks;
}

class EscKey : public ::testing::TestWithParam<EscCase> {};

TEST_P(EscKey, EndsTheProgramThroughTheStandardExitWithoutClosing)
{
    const EscCase &c = GetParam();
    const ChildResult result = RunScenario(c.scenario);
    ASSERT_TRUE(result.finished) << result.output;
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(MarksIn(result.output), c.marks) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, EscKey, ::testing::ValuesIn(kEscCases),
                         [](const auto &info) { return std::string(info.param.scenario); });

// The child's side. Every scenario ends with the Esc that must end the
// program; reaching the end of the test body is a failure.
class EscChild : public EntryWindow {
protected:
    void SetUp() override
    {
        const char *scenario = std::getenv(kScenarioVariable);
        if (!scenario)
            GTEST_SKIP() << "played only in the child process of the EscKey tests";
        scenario_ = scenario;
        EntryWindow::SetUp();
        QObject::connect(form().BitBtn3, &QAbstractButton::clicked, [] { ++cancelPresses; });
        form().installEventFilter(&closeWatch_);
        std::atexit(MarkExit);
    }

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

    std::string scenario_;
    CloseWatch closeWatch_;
};

TEST_F(EscChild, PlaysTheScenario)
{
    if (scenario_ == "InAField") {
        escIn(form().Edit5);
    } else if (scenario_ == "OnTheCheckBox") {
        escIn(form().CheckBox1);
    } else if (scenario_ == "OnTheDeleteButton") {
        escIn(form().RzBitBtn2);
    } else if (scenario_ == "WithTheNoticeShowing") {
        showNotice();
        escIn(form().Edit1);
        afterFirstEsc();
        escIn(form().Edit1);
    } else if (scenario_ == "InTheComboBox") {
        showNotice();
        escIn(form().ComboBox1);
        afterFirstEsc();
        escIn(form().ComboBox1);
        Mark("combo box kept the program running");
        escIn(form().Edit9);
    } else if (scenario_ == "ShiftEscWithTheNoticeShowing") {
        showNotice();
        escIn(form().Edit1, Qt::ShiftModifier);
    }
    Mark("still running after the last Esc");
    std::_Exit(3);
}

} // namespace
