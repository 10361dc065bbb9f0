// Add Route, Delete Route and Enter, checked through the command lines the
// recording stand-in `route` receives.
#include "EntryWindow.h"

#include "support/RouteRecorder.h"

#include "widgets/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Drives the window's two route buttons by mouse and keyboard and checks what each press leaves
// behind: the nine field texts, the boxes shown and the command lines the recorder received. A
// table row presets the fields without running their rule, sends one press and states all three
// results. The plain tests start from an empty address, where a press that reaches Add Route can
// answer only with "Incorrect IP", so a box or its absence tells whether a key got to the handler
// that adds.
enum class Press {
    ClickAdd,
    ClickDelete,
    EnterInEdit5,
    KeypadEnterInMetric,
    EnterOnFocusedAdd,
    EnterOnFocusedDelete,
    SpaceOnFocusedDelete,
    CtrlEnterOnFocusedDelete,
    EnterOnCheckBox,
    EnterInComboBox,
    EnterInRouteList,
};

// An empty boxes or commands list is a check too: whole vectors are compared, so one box or
// command beyond those listed fails the row. The rows that expect "Incorrect IP" list no command,
// which pins down that the refusal comes before the tool is run.
struct ButtonCase {
    const char *name;
    Texts before;
    Press press;
    Texts after;
    std::vector<std::string> boxes;
    std::vector<std::string> commands;
};

// googletest finds this by argument lookup when it prints a parameter, so a failure names the row
// instead of dumping the struct's bytes.
void PrintTo(const ButtonCase &c, std::ostream *out)
{
    *out << c.name;
}

const Texts kFull = {"10", "0", "0", "0", "255", "0", "0", "0", "1"};
// The metric is filled so that a press reaching Add Route has no default to write and the fields
// can be compared with the same texts afterwards.
const Texts kEmpty = {"", "", "", "", "", "", "", "", "1"};
// The window's network has one adapter, eth0 (index 2), whose default
// gateway is 192.0.2.254: the combo box shows it, and Add takes both from it.
const char *const kAdd = "route ADD 10.0.0.0 MASK 255.0.0.0 192.0.2.254 METRIC 1 IF 2";
// Holds no gateway, metric or interface, so a row with an empty metric expects this same command.
const char *const kDelete = "route DELETE 10.0.0.0 MASK 255.0.0.0";

const ButtonCase kButtonCases[] = {
    {"AddRunsTheAddCommand", kFull, Press::ClickAdd, kFull, {}, {kAdd}},
    {"AddWritesTheMetricDefaultWhichRefillsTheMask", {"10", "0", "0", "0", "1", "2", "3", "4", ""},
     Press::ClickAdd, kFull, {}, {kAdd}},
    {"AddWithAnEmptyMaskField", {"10", "0", "0", "0", "255", "", "0", "0", "1"}, Press::ClickAdd,
     {"10", "0", "0", "0", "255", "", "0", "0", "1"}, {"Incorrect IP"}, {}},
    {"AddWithAnEmptyDestinationFieldStillWritesTheMetric", {"10", "", "0", "0", "255", "0", "0", "0", ""},
     Press::ClickAdd, {"10", "", "0", "0", "255", "0", "0", "0", "1"}, {"Incorrect IP"}, {}},
    {"AddPassesABlankField", {"10", " ", "0", "0", "255", "255", "0", "0", "1"}, Press::ClickAdd,
     {"10", " ", "0", "0", "255", "255", "0", "0", "1"}, {},
     {"route ADD 10. .0.0 MASK 255.255.0.0 192.0.2.254 METRIC 1 IF 2"}},
    {"AddWhoseMetricDefaultMeetsABlankField", {"10", " ", "0", "0", "255", "255", "0", "0", ""},
     Press::ClickAdd, {"10", " ", "0", "0", "255", "255", "0", "0", "1"},
     {"error: ' ' is not a valid integer value"}, {}},
    {"DeleteRunsTheDeleteCommand", kFull, Press::ClickDelete, kFull, {}, {kDelete}},
    {"DeleteNamesTheTypedMask", {"10", "20", "0", "0", "255", "255", "0", "0", "1"}, Press::ClickDelete,
     {"10", "20", "0", "0", "255", "255", "0", "0", "1"}, {}, {"route DELETE 10.20.0.0 MASK 255.255.0.0"}},
    {"DeleteLeavesAnEmptyMetricEmpty", {"10", "0", "0", "0", "255", "0", "0", "0", ""}, Press::ClickDelete,
     {"10", "0", "0", "0", "255", "0", "0", "0", ""}, {}, {kDelete}},
    {"DeleteWithAnEmptyMaskField", {"10", "0", "0", "0", "255", "0", "", "0", "1"}, Press::ClickDelete,
     {"10", "0", "0", "0", "255", "0", "", "0", "1"}, {"Incorrect IP"}, {}},
    {"DeleteWithOnlyTheDestination", {"10", "0", "0", "0", "", "", "", "", "1"}, Press::ClickDelete,
     {"10", "0", "0", "0", "", "", "", "", "1"}, {"Incorrect IP"}, {}},
    {"EnterInAMaskFieldAdds", kFull, Press::EnterInEdit5, kFull, {}, {kAdd}},
    {"KeypadEnterInTheMetricFieldAdds", kFull, Press::KeypadEnterInMetric, kFull, {}, {kAdd}},
    {"EnterOnTheFocusedAddButtonAddsOnce", kFull, Press::EnterOnFocusedAdd, kFull, {}, {kAdd}},
    {"EnterOnTheFocusedDeleteButtonDeletes", kFull, Press::EnterOnFocusedDelete, kFull, {}, {kDelete}},
    {"SpaceOnTheFocusedDeleteButtonDeletes", kFull, Press::SpaceOnFocusedDelete, kFull, {}, {kDelete}},
    {"CtrlEnterOnTheDeleteButtonReachesTheKeyHandler", kFull, Press::CtrlEnterOnFocusedDelete, kFull, {}, {kAdd}},
    {"EnterOnTheCheckBoxAdds", kFull, Press::EnterOnCheckBox, kFull, {}, {kAdd}},
    {"EnterInTheComboBoxDoesNothing", kEmpty, Press::EnterInComboBox, kEmpty, {}, {}},
    {"EnterInARouteListDoesNothing", kEmpty, Press::EnterInRouteList, kEmpty, {}, {}},
};

class RouteButtons : public EntryWindow, public ::testing::WithParamInterface<ButtonCase> {
protected:
    // The key goes to whatever widget holds the focus after the request, as a user's key would,
    // and not straight to the target.
    static void keyTo(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        target->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    void press(Press how)
    {
        switch (how) {
        case Press::ClickAdd:
            return QTest::mouseClick(form().addRouteButton, Qt::LeftButton);
        case Press::ClickDelete:
            return QTest::mouseClick(form().deleteRouteButton, Qt::LeftButton);
        // The fifth field in the order of Texts, which is the first mask octet.
        case Press::EnterInEdit5:
            return keyTo(form().maskOctets[0], Qt::Key_Return);
        case Press::KeypadEnterInMetric:
            return keyTo(form().metricField, Qt::Key_Enter, Qt::KeypadModifier);
        case Press::EnterOnFocusedAdd:
            return keyTo(form().addRouteButton, Qt::Key_Return);
        // Uses the keypad's Enter where the focused Add case uses Return, so the two rows together
        // cover both key codes on a button.
        case Press::EnterOnFocusedDelete:
            return keyTo(form().deleteRouteButton, Qt::Key_Enter, Qt::KeypadModifier);
        case Press::SpaceOnFocusedDelete:
            return keyTo(form().deleteRouteButton, Qt::Key_Space);
        // The row for this press expects the Add command although Delete has the focus: with Ctrl
        // held, Enter does not press the button but reaches the panel's key handler.
        case Press::CtrlEnterOnFocusedDelete:
            return keyTo(form().deleteRouteButton, Qt::Key_Return, Qt::ControlModifier);
        case Press::EnterOnCheckBox:
            return keyTo(form().keepPersistent, Qt::Key_Return);
        case Press::EnterInComboBox:
            return keyTo(form().adapterChoice, Qt::Key_Return);
        case Press::EnterInRouteList:
            return keyTo(form().activeRoutes, Qt::Key_Return);
        }
    }

    // The "error: " prefix lets a row tell an error report from a message; a request with another
    // icon comes out as its bare text.
    std::vector<std::string> boxes() const
    {
        std::vector<std::string> result;
        for (const DialogRequest &request : dialogs.shown)
            result.push_back((request.icon == DialogIcon::Error ? "error: " : "") + request.text.toStdString());
        return result;
    }

    // A member of the derived class, so it is set up after the window has been built and shown,
    // and is gone before the window is destroyed.
    RouteRecorder recorder;
};

TEST_P(RouteButtons, CheckTheFieldsAndRunTheCommand)
{
    const ButtonCase &c = GetParam();
    preset(c.before);
    press(c.press);
    EXPECT_EQ(texts(), c.after);
    EXPECT_EQ(boxes(), c.boxes);
    EXPECT_EQ(recorder.lines(), c.commands);
}

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RouteButtons, ::testing::ValuesIn(kButtonCases),
                         [](const auto &info) { return std::string(info.param.name); });

using PanelKeys = EntryWindow;

// With every field empty but the metric, whatever runs Add Route shows one
// "Incorrect IP": Ctrl+Enter reaches the key handler on all twelve panel
// controls (the buttons included) and on no other control.
TEST_F(PanelKeys, TheKeyHandlerIsOnTheTwelvePanelControlsOnly)
{
    const std::vector<QWidget *> withHandler = {
        form().destinationOctets[0], form().destinationOctets[1], form().destinationOctets[2], form().destinationOctets[3], form().maskOctets[0], form().maskOctets[1],
        form().maskOctets[2], form().maskOctets[3], form().metricField, form().keepPersistent, form().addRouteButton, form().deleteRouteButton};
    const std::vector<QWidget *> without = {form().adapterChoice, form().persistentRoutes, form().activeRoutes,
                                            form().interfaces, form().routePages};
    RouteRecorder recorder;
    preset(kEmpty);
    for (QWidget *control : withHandler) {
        // Boxes pile up in the recorder, so without this the second control would be compared
        // against two of them.
        dialogs.shown.clear();
        control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(control, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(dialogs.texts(), std::vector<QString>{QStringLiteral("Incorrect IP")})
            << control->objectName().toStdString();
    }
    for (QWidget *control : without) {
        dialogs.shown.clear();
        control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(control, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(dialogs.shown.empty()) << control->objectName().toStdString();
    }
    // Checked once for both loops, since the recorder keeps the lines of all commands run so far.
    EXPECT_TRUE(recorder.lines().empty());
}

} // namespace

namespace {

TEST_F(PanelKeys, EnterOnTheNoticesCloseButtonPressesItAndAddsNothing)
{
    preset(kEmpty);
    // A hidden widget does not take the focus, and the key below would then go to another control.
    form().updateNotice->show();
    int presses = 0;
    QObject::connect(form().closeNoticeButton, &QAbstractButton::clicked, [&presses] { ++presses; });
    form().closeNoticeButton->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(presses, 1);
    // Had Enter also reached the key handler, the empty address would have brought up "Incorrect
    // IP".
    EXPECT_TRUE(dialogs.shown.empty());
}

} // namespace
