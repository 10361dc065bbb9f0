// The octet fields' change rule, key by key on the real window.
#include "EntryWindow.h"

#include <QComboBox>

namespace {

// Types, pastes, erases and writes in the nine entry fields of a real window and checks what their
// change rule leaves: the texts, the boxes, the focus and, where it matters, the selection. The
// steps of a case run one after another on the same window, so each starts from what the one
// before it left. A second table sends "." and "/" and expects the focus to move at most, with no
// text changed. The plain tests at the end cover selection on entering a field and the limit of
// three characters.
enum class Act {
    Type,  // click into the field (when named), then type key by key into the focus
    Paste, // Ctrl+V into the field
    Erase, // select all and Backspace
    Write, // a program write of the text
};

struct Step {
    Field field;
    Act act;
    // Erase reads no text, so its steps leave this out.
    const char *text = "";
};

struct RuleCase {
    const char *name;
    Texts before;
    std::vector<Step> steps;
    Texts after;
    // Every box shown: a message with what the changed field showed while it
    // was open, or "error: " and the error report's text.
    std::vector<std::string> boxes;
    // Object name of the widget that holds the focus after the last step; "adapterChoice" means
    // that no step moved it, since the test puts it there first.
    const char *focus;
    // Null skips the check, while "" demands that nothing is selected, as in the empty field
    // entered after 255.
    const char *selected = nullptr; // the focus field's selection, when it matters
};

void PrintTo(const RuleCase &c, std::ostream *out)
{
    *out << c.name;
}

const Texts kEmpty = {"", "", "", "", "", "", "", "", "1"};

const RuleCase kRuleCases[] = {
    {"LetterIntoEmptyField", kEmpty, {{Destination1, Act::Type, "a"}}, kEmpty, {}, "destinationOctet1"},
    {"BlankThenDigit", kEmpty, {{Destination1, Act::Type, " 1"}},
     {"1", "", "", "", "", "", "", "", "1"}, {}, "destinationOctet1"},
    {"ThirdDigitMovesTheFocusAndSelects", {"", "55", "", "", "", "", "", "", "1"},
     {{Destination1, Act::Type, "192"}},
     {"192", "55", "", "", "", "", "", "", "1"}, {}, "destinationOctet2", "55"},
    {"TooLargeShowsTheMessageThenDropsTheLastDigit", kEmpty, {{Destination2, Act::Type, "300"}},
     {"", "30", "", "", "", "", "", "", "1"}, {"Number > 255 [300]"}, "destinationOctet2"},
    {"LimitIsAccepted", kEmpty, {{Destination3, Act::Type, "255"}},
     {"", "", "255", "", "", "", "", "", "1"}, {}, "destinationOctet4", ""},
    {"JustAboveTheLimit", kEmpty, {{Destination4, Act::Type, "256"}},
     {"", "", "", "25", "", "", "", "", "1"}, {"Number > 255 [256]"}, "destinationOctet4"},
    {"LeadingZerosStay", kEmpty, {{Destination1, Act::Type, "007"}},
     {"007", "", "", "", "", "", "", "", "1"}, {}, "destinationOctet2"},
    {"PasteDropsEachNonDigit", kEmpty, {{Mask1, Act::Paste, "1a2"}},
     {"", "", "", "", "12", "", "", "", "1"}, {}, "maskOctet1"},
    {"PasteOfLettersOnly", kEmpty, {{Mask2, Act::Paste, "ab"}}, kEmpty, {}, "maskOctet2"},
    {"LongPasteIsCutAndMovesTheFocus", kEmpty, {{Destination1, Act::Paste, "12345"}},
     {"123", "", "", "", "", "", "", "", "1"}, {}, "destinationOctet2"},
    {"MaskFollowsTheDestination", {"10", "0", "0", "", "", "", "", "", "1"},
     {{Destination4, Act::Type, "0"}},
     {"10", "0", "0", "0", "255", "0", "0", "0", "1"}, {}, "destinationOctet4"},
    {"ZeroWithThreeDigits", {"192", "168", "1", "", "", "", "", "", "1"},
     {{Destination4, Act::Type, "000"}},
     {"192", "168", "1", "000", "255", "255", "255", "0", "1"}, {}, "destinationOctet4"},
    {"MetricChangeRefillsTheMask", {"10", "1", "0", "0", "1", "2", "3", "4", "1"},
     {{Metric, Act::Type, "5"}},
     {"10", "1", "0", "0", "255", "255", "0", "0", "15"}, {}, "metricField"},
    {"ClearedDestinationFieldStopsTheMask", {"10", "1", "2", "3", "1", "2", "3", "4", "1"},
     {{Destination3, Act::Erase}, {Metric, Act::Type, "2"}, {Destination1, Act::Type, "0"}},
     {"100", "1", "", "3", "1", "2", "3", "4", "12"}, {}, "destinationOctet2"},
    {"RefilledDestinationFieldRestartsTheMask", {"10", "1", "", "3", "1", "2", "3", "4", "1"},
     {{Destination3, Act::Type, "0"}},
     {"10", "1", "0", "3", "255", "255", "0", "255", "1"}, {}, "destinationOctet3"},
    {"BlankDestinationFieldFailsEveryChange", {"10", "20", "", "", "", "", "", "", "1"},
     {{Destination3, Act::Type, " "}, {Destination4, Act::Type, "5"}, {Metric, Act::Type, "2"}},
     {"10", "20", " ", "5", "255", "255", "", "", "12"},
     {"error: ' ' is not a valid integer value", "error: ' ' is not a valid integer value"}, "metricField"},
    {"ReplacedBlankEndsTheFailures", {"10", "20", " ", "5", "", "", "", "", "1"},
     {{Destination3, Act::Type, "7"}},
     {"10", "20", "7", "5", "255", "255", "255", "255", "1"}, {}, "destinationOctet3"},
    {"LastDestinationOctetNeverMovesTheFocus", kEmpty, {{Destination4, Act::Type, "123"}},
     {"", "", "", "123", "", "", "", "", "1"}, {}, "destinationOctet4"},
    {"MaskFieldNeverMovesTheFocus", kEmpty, {{Mask3, Act::Type, "123"}},
     {"", "", "", "", "", "", "123", "", "1"}, {}, "maskOctet3"},
    {"MetricNeverMovesTheFocus", {"", "", "", "", "", "", "", "", ""}, {{Metric, Act::Type, "123"}},
     {"", "", "", "", "", "", "", "", "123"}, {}, "metricField"},
    {"EditedMaskFieldKeepsTheEdit", {"10", "0", "0", "0", "255", "0", "0", "0", "1"},
     {{Mask2, Act::Type, "5"}},
     {"10", "0", "0", "0", "255", "05", "0", "0", "1"}, {}, "maskOctet2"},
    {"EditedMaskFieldAboveTheLimit", {"10", "0", "0", "0", "255", "0", "0", "0", "1"},
     {{Mask1, Act::Erase}, {Mask1, Act::Type, "300"}},
     // The mask step has put the automatic value back before the message.
     {"10", "0", "0", "0", "30", "0", "0", "0", "1"}, {"Number > 255 [255]"}, "maskOctet1"},
    {"ProgramWriteRunsTheRule", kEmpty, {{Destination2, Act::Write, "1x3"}},
     {"", "13", "", "", "", "", "", "", "1"}, {}, "adapterChoice"},
    {"ProgramWriteMovesTheFocus", kEmpty, {{Destination2, Act::Write, "123"}},
     {"", "123", "", "", "", "", "", "", "1"}, {}, "destinationOctet3", ""},
    {"ProgramWriteOfTheSameTextRunsNothing", {"10", "20", " ", "1", "", "", "", "", "1"},
     {{Metric, Act::Write, "1"}, {Metric, Act::Write, "2"}},
     {"10", "20", " ", "1", "255", "255", "", "", "2"}, {"error: ' ' is not a valid integer value"}, "adapterChoice"},
    {"AddressTypedWithDotsAndSlash", kEmpty, {{Destination1, Act::Type, "10.2.0.1/"}},
     {"10", "2", "0", "1", "255", "255", "0", "255", "1"}, {}, "maskOctet1", "255"},
};

class ChangeRule : public EntryWindow, public ::testing::WithParamInterface<RuleCase> {
protected:
    // Performs one step on its field and collects the boxes it brings up. The hook is set anew for
    // each step because it reads the text of that step's field.
    void run(const Step &step)
    {
        QLineEdit *target = field(step.field);
        const QString text = QString::fromUtf8(step.text);
        // Runs while the box is still open, before the rule drops the last digit: typing 300 is
        // recorded as "Number > 255 [300]" although the field ends as 30.
        dialogs.onShow = [this, target](const DialogRequest &request) {
            boxes.push_back(request.icon == DialogIcon::Error
                                ? "error: " + request.text.toStdString()
                                : request.text.toStdString() + " [" + target->text().toStdString() + "]");
        };
        switch (step.act) {
        case Act::Type:
            // Two pixels from the right edge, so the cursor lands behind the text: 5 typed into a
            // metric of 1 gives 15. A click also selects nothing, so the old text is not replaced.
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(target->width() - 2, target->height() / 2));
            typeIntoFocus(text);
            break;
        case Act::Paste:
            // QLineEdit selects its whole text when entered by Tab but not for this reason, so the
            // paste does not start on a selection made by the focus change.
            target->setFocus(Qt::MouseFocusReason);
            pasteInto(target, text);
            break;
        case Act::Erase:
            target->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(target, Qt::Key_Backspace);
            break;
        case Act::Write:
            // Leaves the focus alone unless the rule moves it. Writing the text a field already
            // has emits no change, which is why the row that writes 1 over 1 and then 2 expects a
            // single error box.
            target->setText(text);
            break;
        }
    }

    // Filled by the hook during the steps, because the field's text may have changed again by the
    // time a step returns.
    std::vector<std::string> boxes;
};

TEST_P(ChangeRule, KeepsTheFieldsToTheirRule)
{
    const RuleCase &c = GetParam();
    preset(c.before);
    // Parks the focus outside the entry fields, so that a move made by the rule can be told from
    // no move at all.
    form().adapterChoice->setFocus();
    for (const Step &step : c.steps)
        run(step);
    EXPECT_EQ(texts(), c.after);
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(focusName(), c.focus);
    if (c.selected) {
        auto *focus = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        // The focus may be on something other than a line edit, and the next line would then use a
        // null pointer.
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->selectedText().toStdString(), c.selected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangeRule, ::testing::ValuesIn(kRuleCases),
                         [](const auto &info) { return std::string(info.param.name); });

// "." and "/" typed into a field that holds text, the cursor at its end: the
// focus moves (or stays) and no field changes, so the change rule never ran.
struct JumpCase {
    const char *name;
    Field from;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Object name of the field expected to hold the focus afterwards; the same as the starting
    // field when the key must not move it.
    const char *focus;
};

void PrintTo(const JumpCase &c, std::ostream *out)
{
    *out << c.name;
}

// A dot leads to the next octet of the same address and stays put in its last octet and in the
// metric. A slash leads to the first mask octet, whether typed in the first destination octet or
// the last.
const JumpCase kJumpCases[] = {
    {"DotInDestination1", Destination1, Qt::Key_Period, {}, "destinationOctet2"},
    {"DotInDestination2", Destination2, Qt::Key_Period, {}, "destinationOctet3"},
    {"DotInDestination3", Destination3, Qt::Key_Period, {}, "destinationOctet4"},
    {"DotInDestination4StaysPut", Destination4, Qt::Key_Period, {}, "destinationOctet4"},
    {"DotInMask1", Mask1, Qt::Key_Period, {}, "maskOctet2"},
    {"DotInMask2", Mask2, Qt::Key_Period, {}, "maskOctet3"},
    {"DotInMask3", Mask3, Qt::Key_Period, {}, "maskOctet4"},
    {"DotInMask4StaysPut", Mask4, Qt::Key_Period, {}, "maskOctet4"},
    {"DotInMetricStaysPut", Metric, Qt::Key_Period, {}, "metricField"},
    {"KeypadDot", Destination2, Qt::Key_Period, Qt::KeypadModifier, "destinationOctet3"},
    {"SlashInDestination1", Destination1, Qt::Key_Slash, {}, "maskOctet1"},
    {"SlashInDestination4", Destination4, Qt::Key_Slash, {}, "maskOctet1"},
};

class FieldJump : public EntryWindow, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(FieldJump, MovesTheFocusAndWritesNothing)
{
    const JumpCase &c = GetParam();
    const Texts start = {"10", "20", "30", "40", "255", "254", "252", "0", "7"};
    preset(start);
    QLineEdit *from = field(c.from);
    QTest::mouseClick(from, Qt::LeftButton, {}, QPoint(from->width() - 2, from->height() / 2));
    // Without the focus in the starting field, the checks below would say nothing about a move
    // from it.
    ASSERT_EQ(QApplication::focusWidget(), from);
    QTest::keyClick(from, c.key, c.modifiers);
    EXPECT_EQ(texts(), start);
    EXPECT_EQ(focusName(), c.focus);
    auto *focus = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(focus, nullptr);
    // A field entered by the move is selected whole; one the focus stays in is not.
    EXPECT_EQ(focus->selectedText(), focus == from ? QString() : focus->text());
    EXPECT_TRUE(dialogs.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, FieldJump, ::testing::ValuesIn(kJumpCases),
                         [](const auto &info) { return std::string(info.param.name); });

using EntryFields = EntryWindow;

TEST_F(EntryFields, TabSelectsTheWholeTextAndAClickDoesNot)
{
    preset({"1", "12", "34", "", "", "", "", "", "1"});
    // Gives the first field the focus without selecting it, so that the Tab key below is what
    // enters the second field.
    form().destinationOctets[0]->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(form().destinationOctets[0], Qt::Key_Tab);
    EXPECT_EQ(focusName(), "destinationOctet2");
    EXPECT_EQ(form().destinationOctets[1]->selectedText(), QStringLiteral("12"));

    QTest::mouseClick(form().destinationOctets[2], Qt::LeftButton);
    EXPECT_EQ(focusName(), "destinationOctet3");
    EXPECT_TRUE(form().destinationOctets[2]->selectedText().isEmpty());
}

// The first three digits fill the field with 102 and move the focus, which selects 99. The 0 then
// replaces that selection and the 3 is added behind it, giving 03 and not 9903.
TEST_F(EntryFields, TypedDigitReplacesTheSelectionAfterTheMove)
{
    preset({"", "99", "", "", "", "", "", "", "1"});
    form().destinationOctets[0]->setFocus(Qt::MouseFocusReason);
    typeIntoFocus(QStringLiteral("10203"));
    EXPECT_EQ(texts(), (Texts{"102", "03", "", "", "", "", "", "", "1"}));
}

TEST_F(EntryFields, EveryFieldHoldsAtMostThreeCharacters)
{
    for (Field f : kFields) {
        field(f)->setText(QStringLiteral("12345"));
        // Compared right after the field's own write, because filling the last destination octet
        // also makes the rule write the mask fields.
        EXPECT_EQ(field(f)->text(), QStringLiteral("123")) << field(f)->objectName().toStdString();
    }
}

} // namespace
