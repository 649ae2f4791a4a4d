/*
 * Drives a text field the way a keyboard would and checks its text, its labels and what its
 * delegate hears. Opening the keyboard gives a box the focus of the one shared TextInput; text,
 * backspace and Done sent to that input then reach the focused box, which edits itself and calls
 * its delegate. Edits end through Done, a typed return, loss of focus, hiding or removal, and
 * after that input must reach no box. Most checks need no frame, because the effects are
 * immediate; only the release of a removed box waits for one.
 */
#include "engine/ui/EditBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "engine/base/Utf8.h"
#include "engine/nodes/Label.h"
#include "engine/scene/TextInput.h"

using namespace engine;
using engine::ui::EditBox;
using engine::ui::EditBoxDelegate;
using engine::ui::Widget;
using widget_test::SceneTest;

namespace {

// Writes down every delegate call as "began", "changed:<text>", "return", "ended".
class RecordingDelegate : public EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { calls.push_back("began"); }
    // The call is recorded before the hook runs, so whatever the hook does to the box appears
    // after "ended" in the list.
    void editBoxEditingDidEnd(EditBox* box) override {
        calls.push_back("ended");
        if (onEnd) onEnd(box);
    }
    void editBoxTextChanged(EditBox*, const std::string& text) override { calls.push_back("changed:" + text); }
    void editBoxReturn(EditBox*) override { calls.push_back("return"); }
    std::vector<std::string> calls;
    std::function<void(EditBox*)> onEnd;
};

class EditBoxTest : public SceneTest {
protected:
    // The base set-up must come first: it chooses the folder that the picture is written into and
    // puts it on the search path.
    void SetUp() override {
        SceneTest::SetUp();
        widget_test::writeOpaquePicture("editbox_bg.png", 30, 30);
    }
    // The box reports to `delegate` and sits at (290, 662), the point the tap test aims at. A
    // limit of 0 means no limit.
    EditBox* addBox(int maxLength = 25) {
        EditBox* box = EditBox::create(Size(482, 110), "editbox_bg.png");
        box->setPosition(290, 662);
        box->setFont("Arial", 60);
        box->setPlaceHolder("Enter Your Name");
        box->setPlaceholderFontColor(Color3B(96, 190, 226));
        box->setFontColor(Color3B(229, 100, 79));
        box->setMaxLength(maxLength);
        box->setReturnType(EditBox::KeyboardReturnType::DONE);
        box->setInputMode(EditBox::InputMode::SINGLE_LINE);
        box->setDelegate(&delegate);
        scene->addChild(box, 1000);
        return box;
    }
    // One input object serves all boxes and tests, so an edit left open in one place would receive
    // text typed in another.
    TextInput& input = TextInput::getInstance();
    // Delegates outlive the fields that call them (the screen layer holds its own field).
    RecordingDelegate delegate, other;
};

TEST_F(EditBoxTest, MaximumLengthCountsCharactersNotBytes) {
    struct Case {
        const char* what;
        int max;
        std::vector<std::string> typed;
        std::string expected;
    };
    // The accent case types seven characters and keeps five, which take seven bytes because é and
    // ö need two each. The four-byte case fills two of three places first, so just one character
    // of the second insert fits. In the broken case a lone lead byte ends the first insert; it is
    // dropped there and does not swallow the "c" that follows.
    const Case cases[] = {
        {"ascii", 5, {"abcdefg"}, "abcde"},
        {"accents cut whole", 5, {"h\xC3\xA9ll\xC3\xB6 w"}, "h\xC3\xA9ll\xC3\xB6"},
        {"four-byte characters", 3, {"\xF0\x9F\x98\x80\xF0\x9F\x98\x81", "\xF0\x9F\x98\x82\xF0\x9F\x98\x83"},
         "\xF0\x9F\x98\x80\xF0\x9F\x98\x81\xF0\x9F\x98\x82"},
        {"one at a time", 2, {"\xE4\xB8\xAD", "\xE6\x96\x87", "\xE5\xAD\x97"}, "\xE4\xB8\xAD\xE6\x96\x87"},
        {"broken bytes dropped", 10, {"a\xFF" "b\xC3", "c"}, "abc"},
        {"no limit", 0, {std::string(300, 'x')}, std::string(300, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditBox* box = addBox(c.max);
        box->openKeyboard();
        for (const std::string& t : c.typed) input.insertText(t);
        EXPECT_EQ(box->getText(), c.expected);
        // Removal ends this box's edit, so the next case starts with nobody in focus.
        box->removeFromParent();
    }
}

// Setting text from code passes the same limit and the same removal of line breaks as typing, but
// silently. Lowering the limit also cuts text already held: "lineone" becomes "line" at 4.
TEST_F(EditBoxTest, TextSetFromCodeIsCutTooAndNotReported) {
    EditBox* box = addBox(25);
    const std::string long26(26, 'n');
    box->setText(long26);
    EXPECT_EQ(box->getText(), std::string(25, 'n'));
    box->setText("line\none");
    EXPECT_EQ(box->getText(), "lineone");
    box->setMaxLength(4);
    EXPECT_EQ(box->getText(), "line");
    EXPECT_TRUE(delegate.calls.empty());
}

TEST_F(EditBoxTest, DelegateHearsBeginChangesReturnAndEnd) {
    EditBox* box = addBox(5);
    box->openKeyboard();
    EXPECT_EQ(input.focused(), box);
    EXPECT_TRUE(input.isKeyboardOpen());
    input.insertText("ab");
    input.insertText("cdefg");  // only "cde" fits
    input.insertText("h");      // full: nothing changes, nothing reported
    input.deleteBackward();
    // Done is reported as "return" first and "ended" after it, so a delegate can act on the return
    // while the edit still counts as its own.
    input.pressDone();
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string>{"began", "changed:ab", "changed:abcde", "changed:abcd", "return", "ended"}));
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(input.focused(), nullptr);

    // With the edit over, typing reaches nobody.
    input.insertText("zz");
    EXPECT_EQ(box->getText(), "abcd");
}

TEST_F(EditBoxTest, BackspaceRemovesWholeCharacters) {
    EditBox* box = addBox();
    box->openKeyboard();
    // Three characters in seven bytes: one for "a", two for the accent, four for the emoji.
    // Removing single bytes would leave invalid text after the first backspace.
    input.insertText("a\xC3\xA9\xF0\x9F\x98\x80");
    input.deleteBackward();
    EXPECT_EQ(box->getText(), "a\xC3\xA9");
    input.deleteBackward();
    input.deleteBackward();
    input.deleteBackward();  // empty: not reported
    EXPECT_EQ(box->getText(), "");
    // One "began", one change for the insert, and three for the backspaces that removed something.
    EXPECT_EQ(delegate.calls.size(), 1u + 1 + 3);
}

TEST_F(EditBoxTest, PlaceholderShowsOnlyWhileTheTextIsEmpty) {
    EditBox* box = addBox();
    NodeDescription d;
    box->describe(d);
    EXPECT_EQ(d.text, "Enter Your Name");
    box->setText("Ravi");
    // Cleared before each description, so text left from the previous one cannot satisfy the
    // check.
    d = {};
    box->describe(d);
    EXPECT_EQ(d.text, "Ravi");
    box->setText("");
    d = {};
    box->describe(d);
    EXPECT_EQ(d.text, "Enter Your Name");
}

// The label a person sees, among the field's children: exactly one of the two shows.
const Label* shownLabel(const EditBox* box) {
    // Hidden labels are skipped. Null means that no label shows; if two do, the test fails and the
    // later one is returned.
    const Label* shown = nullptr;
    for (const Node* child : box->getChildren()) {
        const auto* label = dynamic_cast<const Label*>(child);
        if (!label || !label->isShownOnScreen()) continue;
        EXPECT_EQ(shown, nullptr) << "two labels show";
        shown = label;
    }
    return shown;
}

// A badge at the left and a frame's edge at the right keep their room; a long name shows its
// end, where the cursor is, and a long placeholder its beginning.
TEST_F(EditBoxTest, TheShownTextIsAChildLabelInsideThePaddedArea) {
    EditBox* box = addBox();
    box->setTextPadding(73, 13);
    // 396 units remain for text once both paddings are taken off the width.
    const float area = 482 - 73 - 13;
    struct Case {
        const char* text;
        const char* shownEnd;    // the shown text ends so...
        const char* shownStart;  // ...or starts so
    } cases[] = {
        {"Ravi", "Ravi", "Ravi"},
        {"Guest0430Samantha", "Samantha", ""},
        {"ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ", "É", ""},
        {"", "", "Enter"},
    };
    // The checks accept any cut that leaves valid UTF-8 and an unbroken part of the full text, so
    // they do not depend on how many characters the font fits. An empty expected start or end
    // matches everything, which leaves that side open.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        box->setText(c.text);
        const Label* label = shownLabel(box);
        ASSERT_NE(label, nullptr);
        const std::string shown = label->getString();
        const std::string full = *c.text ? c.text : "Enter Your Name";
        EXPECT_FALSE(shown.empty());
        EXPECT_TRUE(utf8IsValid(shown));
        EXPECT_NE(full.find(shown), std::string::npos);  // a whole part of it
        const std::string end = c.shownEnd;
        EXPECT_TRUE(shown.size() >= end.size() && shown.compare(shown.size() - end.size(), end.size(), end) == 0);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(shown.rfind(c.shownStart, 0), 0u);
        EXPECT_FLOAT_EQ(label->getPositionX(), 73);
        EXPECT_LE(label->getContentSize().width, area);
    }
    // The long name is cut: it is wider than the area in full.
    box->setText("Guest0430Samantha");
    EXPECT_NE(shownLabel(box)->getString(), "Guest0430Samantha");
    // New padding moves the label that is already shown, without a new text or a frame.
    box->setTextPadding(10, 10);
    EXPECT_FLOAT_EQ(shownLabel(box)->getPositionX(), 10);
}

// Only the end of a touch opens the keyboard, whether the action is called directly or a tap comes
// through the dispatcher. Closing in between makes the tap's own "began" visible in the list.
TEST_F(EditBoxTest, TapOrTouchDownActionWithEndedOpensTheKeyboard) {
    EditBox* box = addBox();
    box->touchDownAction(box, Widget::TouchEventType::BEGAN);
    EXPECT_FALSE(box->isEditing());
    box->touchDownAction(box, Widget::TouchEventType::ENDED);
    EXPECT_TRUE(box->isEditing());
    box->closeKeyboard();

    tap(Vec2(290, 662));
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"began", "ended", "began"}));
}

TEST_F(EditBoxTest, AnotherFieldTakingTheFocusEndsTheFirstEdit) {
    EditBox* first = addBox();
    EditBox* second = EditBox::create(Size(200, 60), "editbox_bg.png");
    // A delegate of its own keeps the second field's "began" out of the list checked for the
    // first.
    second->setDelegate(&other);
    scene->addChild(second);
    first->openKeyboard();
    second->openKeyboard();
    EXPECT_FALSE(first->isEditing());
    EXPECT_TRUE(second->isEditing());
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"began", "ended"}));
    input.insertText("x");
    EXPECT_EQ(first->getText(), "");
    EXPECT_EQ(second->getText(), "x");
}

TEST_F(EditBoxTest, HidingRemovingOrDestroyingTheFieldEndsTheEdit) {
    EditBox* box = addBox();
    box->openKeyboard();
    box->setVisible(false);
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(input.focused(), nullptr);

    box->setVisible(true);
    box->openKeyboard();
    // The focus must go at the moment of removal, while the object still exists; the frame below
    // then releases it.
    box->removeFromParent();  // released at the end of the frame
    EXPECT_EQ(input.focused(), nullptr);
    frames(1);
    input.insertText("after");  // must not reach the freed field
    input.pressDone();
    // Two complete edits and nothing more: the text and Done sent after the removal reported
    // nothing.
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"began", "ended", "began", "ended"}));
}

// The name editor of the profile screens: the end of the edit hides the field and empties it.
TEST_F(EditBoxTest, DelegateMayHideAndEmptyTheFieldWhenTheEditEnds) {
    EditBox* box = addBox(10);
    box->setVisible(false);
    std::string label;
    // Hiding also ends an edit, so this hook calls back into the field while the field is
    // reporting its end. The text is copied before it is emptied. The hook writes to a local, so
    // the edit has to be over before the test body returns.
    delegate.onEnd = [&](EditBox* b) {
        label = b->getText();
        b->setVisible(false);
        b->setText("");
    };
    box->setText("Player 1");
    box->setVisible(true);
    box->openKeyboard();
    input.deleteBackward();
    input.insertText("7");
    input.pressDone();
    EXPECT_EQ(label, "Player 7");
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->getText(), "");
    EXPECT_FALSE(box->isEditing());
}

// The line break acts as Done and is not stored, so the text stays "ok".
TEST_F(EditBoxTest, ReturnTypedIntoASingleLineFieldEndsTheEdit) {
    EditBox* box = addBox();
    box->openKeyboard();
    input.insertText("ok");
    input.insertText("\n");
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(box->getText(), "ok");
}

}  // namespace
