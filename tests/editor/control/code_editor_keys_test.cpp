#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "editor/control/autocomplete_options.h"
#include "editor/control/input_test_support.h"
#include "editor/control/suggestion_window.h"
#include "editor/model/message.h"
#include "editor/model/message_center.h"
#include "editor/model/message_kinds.h"

namespace {

using input_test::Alt;
using input_test::Control;
using input_test::InputEditor;
using input_test::InputTest;
using input_test::Shift;
namespace Keys = EditorKeys;

// A pop-up that hands keys on to the editor as the real one does.
class KeyPassingWindow : public SuggestionWindow {
public:
    void show(std::int64_t, std::int64_t) override { ++shown; }
    void PassKey(const std::string& key) {
        const MessageValue self = MessageType();
        auto message = std::make_shared<Message>(self, self);
        message->AddInfo(Message::KindKey, SuggestionWindowMessage::KeyTyped);
        message->AddInfo(Message::FirstArgumentKey, key);
        MessageCenter::sendMessage(message);
    }
    int shown = 0;
};

class PopupHost : public control_test::RecordingHost {
public:
    std::shared_ptr<SuggestionWindow> NewSuggestionWindow() override {
        windows.push_back(std::make_shared<KeyPassingWindow>());
        return windows.back();
    }
    std::vector<std::shared_ptr<KeyPassingWindow>> windows;
};

class KeysTest : public InputTest {};

TEST(EditorKeys, KeyStringsAndCodes) {
    EXPECT_EQ(EditorKeys::KeyString(EditorKeys::Left), "\x1C");
    EXPECT_EQ(EditorKeys::KeyCode(EditorKeys::KeyString(EditorKeys::Delete)), EditorKeys::Delete);
    EXPECT_EQ(EditorKeys::KeyCode("\xC3\xA9x"), U'\u00E9') << "the first character counts";
    EXPECT_EQ(EditorKeys::KeyCode(""), 0u);
    EXPECT_EQ(EditorKeys::KeyCode("\xFF"), 0xFFFDu) << "bytes that are no UTF-8";
    EXPECT_EQ(EditorKeys::KeyString(0xD800), "");
    EXPECT_EQ(EditorKeys::KeyString(0x110000), "");
}

TEST_F(KeysTest, UndoGroupsFollowTypingDeletingAndTime) {
    // Typing, Backspace, typing: three groups.
    auto editor = MakeInputEditor("");
    TypeKeys(*editor, "abc");
    ++ticks;
    Press(*editor, Keys::Backspace);
    EXPECT_FALSE(editor->typing);
    TypeKeys(*editor, "de");
    EXPECT_TRUE(editor->typing);
    EXPECT_EQ(editor->Text(), "abde");
    EXPECT_EQ(UndoSteps(*editor), 3);
    EXPECT_EQ(editor->Text(), "");

    // Four seconds of typing without a pause: a group ages from its first key, so the keys
    // after 180 ticks start a second one.
    editor = MakeInputEditor("");
    for (int i = 0; i <= 40; ++i) {
        PressKey(*editor, "x");
        ticks += 6;
    }
    EXPECT_EQ(editor->TextLength(), 41);
    EXPECT_EQ(UndoSteps(*editor), 2);

    // Exactly 180 ticks after the first key still joins; one more tick does not.
    editor = MakeInputEditor("");
    PressKey(*editor, "a");
    ticks += 180;
    PressKey(*editor, "b");
    ticks += 1;
    PressKey(*editor, "c");
    EXPECT_EQ(UndoSteps(*editor), 2);
    EXPECT_EQ(editor->Text(), "");
}

TEST_F(KeysTest, ArrowKeysCloseTheGroupAndOtherCaretKeysDoNot) {
    struct Case {
        char32_t key;
        input_test::Modifiers held;
        int steps;
    };
    const Case cases[] = {
        {Keys::Left, {}, 2},     {Keys::Right, {}, 2},    {Keys::Up, {}, 2},
        {Keys::Down, {}, 2},     {Keys::Home, {}, 1},     {Keys::End, {}, 1},
        {Keys::PageUp, {}, 1},   {Keys::PageDown, {}, 1}, {Keys::Home, Control, 1},
        {Keys::End, Control, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        auto editor = MakeInputEditor("");
        TypeKeys(*editor, "ab");
        ++ticks;
        Press(*editor, c.key, c.held);
        TypeKeys(*editor, "cd");
        EXPECT_EQ(UndoSteps(*editor), c.steps);
    }
}

TEST_F(KeysTest, TypedTextReplacesTheSelectionAndClosesBrackets) {
    auto editor = MakeInputEditor("xy");
    editor->AutoCloseBrackets = true;
    editor->SetCaretPos(1);
    EXPECT_TRUE(PressKey(*editor, "("));
    EXPECT_EQ(editor->Text(), "x()y");
    EXPECT_EQ(Selection(*editor), "2+0 caret 2");
    PressKey(*editor, ")");
    EXPECT_EQ(editor->Text(), "x())y") << "a closing bracket is typed like any character";
    PressKey(*editor, "[");
    PressKey(*editor, "{");
    EXPECT_EQ(editor->Text(), "x()[{}])y");
    EXPECT_EQ(UndoSteps(*editor), 1) << "one burst of typing";

    // Over a selection the bracket replaces it, alone.
    editor = MakeInputEditor("abcd");
    editor->AutoCloseBrackets = true;
    editor->SetSelStart(1);
    editor->SetSelLength(2);
    PressKey(*editor, "(");
    EXPECT_EQ(editor->Text(), "a(d");
    EXPECT_EQ(Selection(*editor), "2+0 caret 2");

    // Without the setting a bracket is one character; a key of several bytes is one character.
    editor = MakeInputEditor("");
    PressKey(*editor, "(");
    PressKey(*editor, "\xC3\xA9");
    EXPECT_EQ(editor->Text(), "(\xC3\xA9");
    EXPECT_EQ(editor->CaretPos(), 2);
}

TEST_F(KeysTest, TabIndentsASelectionOrIsTypedOrIsLeftToTheToolkit) {
    // Tab and Shift+Tab on a selection indent and outdent its lines; a selection ending just
    // after a line end takes the next line too.
    auto editor = MakeInputEditor("a\nb\nc");
    editor->SetSelStart(0);
    editor->SetSelLength(2);
    EXPECT_TRUE(Press(*editor, Keys::Tab));
    EXPECT_EQ(editor->Text(), "\ta\n\tb\nc");
    editor->SetSelStart(0);
    editor->SetSelLength(5);
    EXPECT_TRUE(Press(*editor, Keys::Tab, Shift));
    EXPECT_EQ(editor->Text(), "a\nb\nc");

    // Without a selection a tab character is typed, Shift or not.
    editor->SetCaretPos(1);
    Press(*editor, Keys::Tab);
    Press(*editor, Keys::Tab, Shift);
    EXPECT_EQ(editor->Text(), "a\t\t\nb\nc");

    // While the text is indented for the user, Tab is not the editor's.
    for (const bool visually : {true, false}) {
        for (const bool selected : {true, false}) {
            SCOPED_TRACE(std::string(visually ? "visually" : "kept") +
                         (selected ? " with a selection" : ""));
            auto indented = MakeInputEditor("a\nb");
            indented->mIndentVisually = visually;
            indented->mKeepEntireTextIndented = !visually;
            if (selected) indented->SelectAll();
            const int invalidations = host.invalidations;
            EXPECT_FALSE(Press(*indented, Keys::Tab));
            EXPECT_EQ(indented->Text(), "a\nb");
            EXPECT_EQ(host.invalidations, invalidations);
        }
    }
}

TEST_F(KeysTest, ControlKeysOutsideTheTableAreLeftToTheToolkit) {
    auto editor = MakeInputEditor("ab");
    editor->SetCaretPos(1);
    for (char32_t code = 2; code <= 31; ++code) {
        if (code == Keys::Enter || code == Keys::End || code == Keys::Backspace ||
            code == Keys::Tab || code == Keys::PageUp || code == Keys::PageDown ||
            code == Keys::Return || (code >= Keys::Left && code <= Keys::Down))
            continue;
        SCOPED_TRACE(static_cast<int>(code));
        const int invalidations = host.invalidations;
        EXPECT_FALSE(Press(*editor, code));
        EXPECT_EQ(host.invalidations, invalidations) << "no repaint";
        EXPECT_FALSE(editor->IgnoreRepaint()) << "the suspension is given back";
    }
    EXPECT_FALSE(PressKey(*editor, ""));
    EXPECT_EQ(editor->Text(), "ab");
    EXPECT_EQ(editor->CaretPos(), 1);
    EXPECT_FALSE(editor->CanUndo());
}

TEST_F(KeysTest, ReturnAndEnterStartAnIndentedLine) {
    for (const char32_t key : {Keys::Return, Keys::Enter}) {
        SCOPED_TRACE(static_cast<int>(key));
        auto editor = MakeInputEditor("");
        editor->SetSyntaxDefinition(control_test::MakeBlockDefinition());
        editor->AutoIndentNewLines = true;
        editor->SetText("a {\nb");
        editor->ReindentText();
        ASSERT_EQ(editor->Text(), "a {\n\tb");
        editor->SetCaretPos(3);
        EXPECT_TRUE(Press(*editor, key));
        EXPECT_EQ(editor->Text(), "a {\n\t\n\tb");
        EXPECT_EQ(Selection(*editor), "5+0 caret 5");

        // Without the setting the new line is left as typed.
        editor->SetText("a {\nb");
        editor->ReindentText();
        editor->SetCaretPos(3);
        editor->AutoIndentNewLines = false;
        Press(*editor, key);
        EXPECT_EQ(editor->Text(), "a {\n\n\tb");
    }

    // A CR LF document gets CR LF.
    auto editor = MakeInputEditor("ab\r\ncd");
    editor->SetCaretPos(1);
    Press(*editor, Keys::Return);
    EXPECT_EQ(editor->Text(), "a\r\nb\r\ncd");
}

TEST_F(KeysTest, BackspaceAndDeleteThroughTheKeys) {
    auto editor = MakeInputEditor("abc def");
    editor->SetCaretPos(7);
    Press(*editor, Keys::Backspace, Alt);
    EXPECT_EQ(editor->Text(), "abc ");
    editor->SetCaretPos(0);
    Press(*editor, Keys::Delete);
    EXPECT_EQ(editor->Text(), "bc ");

    // In kept indentation Backspace takes the white space with the whole CR LF before it,
    // and on the first line, with no line end before it, deletes nothing.
    editor = MakeInputEditor("ab\r\n\t\tcd");
    editor->mKeepEntireTextIndented = true;
    editor->SetCaretPos(6);
    Press(*editor, Keys::Backspace);
    EXPECT_EQ(editor->Text(), "abcd");
    editor = MakeInputEditor("\t\tab");
    editor->mKeepEntireTextIndented = true;
    editor->SetCaretPos(2);
    Press(*editor, Keys::Backspace);
    EXPECT_EQ(editor->Text(), "\t\tab");
    // At a line's start there is no indentation to take: only the line end before it goes.
    for (const char* text : {"ab\ncd\nef", "ab\r\ncd\r\nef"}) {
        SCOPED_TRACE(text);
        editor = MakeInputEditor(text);
        editor->mKeepEntireTextIndented = true;
        editor->SetCaretPos(editor->LineOffset(2));
        Press(*editor, Keys::Backspace);
        EXPECT_EQ(editor->GetLine(1), "cdef");
        EXPECT_EQ(editor->LineCount(), 2);
    }
}

// A CR LF goes as a whole, whichever key and step reaches into it.
TEST_F(KeysTest, DeletingNeverSplitsACrLf) {
    struct Case {
        std::int64_t caret;
        char32_t key;
        input_test::Modifiers held;
        const char* after;
    };
    const Case cases[] = {
        {4, Keys::Backspace, {}, "abcd"},    {2, Keys::Delete, {}, "abcd"},
        {4, Keys::Backspace, Alt, "abcd"},   {2, Keys::Delete, Alt, "abcd"},
        {5, Keys::Backspace, {}, "ab\r\nd"}, {1, Keys::Delete, {}, "a\r\ncd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.caret) + " key " + std::to_string(static_cast<int>(c.key)));
        auto editor = MakeInputEditor("ab\r\ncd");
        editor->SetCaretPos(c.caret);
        Press(*editor, c.key, c.held);
        EXPECT_EQ(editor->Text(), c.after);
        editor->Undo();
        EXPECT_EQ(editor->Text(), "ab\r\ncd");
    }
}

TEST_F(KeysTest, TheOwnersKeyDownComesFirst) {
    auto editor = MakeInputEditor("ab");
    editor->SetCaretPos(1);
    std::vector<std::string> seen;
    editor->events.KeyDown = [&seen](const std::string& key) {
        seen.push_back(key);
        return key == "x";
    };
    // A consumed key repaints and does nothing else: no edit, no move, no blink restart.
    loop.Advance(400);
    const int invalidations = host.invalidations;
    EXPECT_TRUE(PressKey(*editor, "x"));
    EXPECT_EQ(host.invalidations, invalidations + 1);
    EXPECT_EQ(editor->Text(), "ab");
    EXPECT_EQ(editor->CaretPos(), 1);
    loop.Advance(200);
    EXPECT_EQ(host.invalidations, invalidations + 2) << "the caret blinked on time";

    // A declined key restarts the blink period and goes to the key table.
    loop.Advance(400);
    const int before = host.invalidations;
    EXPECT_FALSE(Press(*editor, Keys::Escape));
    loop.Advance(200);
    EXPECT_EQ(host.invalidations, before) << "the blink waits a whole period after a key";
    loop.Advance(400);
    EXPECT_EQ(host.invalidations, before + 1);
    EXPECT_TRUE(PressKey(*editor, "y"));
    EXPECT_EQ(editor->Text(), "ayb");
    EXPECT_EQ(seen, (std::vector<std::string>{"x", "\x1B", "y"}));
}

TEST_F(KeysTest, TheAutocompleteTriggerAndKeysFromThePopup) {
    PopupHost popupHost;
    auto editor = MakeInputEditor("x print");
    editor->SetHost(&popupHost);
    editor->EnableAutocomplete = true;
    std::vector<std::string> prefixes;
    editor->events.AutocompleteOptionsForPrefix = [&prefixes](const std::string& prefix) {
        prefixes.push_back(prefix);
        auto options = std::make_shared<AutocompleteOptions>();
        options->Options = {"println"};
        return options;
    };
    std::vector<std::string> triggers;
    editor->events.ShouldTriggerAutocomplete = [&triggers](const std::string& key,
                                                           bool hasOptions) {
        triggers.push_back(key + (hasOptions ? "+" : "-"));
        return key == ".";
    };
    int keyDowns = 0;
    editor->events.KeyDown = [&keyDowns](const std::string&) {
        ++keyDowns;
        return false;
    };
    editor->SetCaretPos(5);
    prefixes.clear();

    // The trigger keeps its key from being typed; the options were those of the text before.
    EXPECT_TRUE(PressKey(*editor, "."));
    EXPECT_EQ(editor->Text(), "x print");
    EXPECT_EQ(triggers, (std::vector<std::string>{".+"}));
    EXPECT_EQ(prefixes.front(), "pri");
    ASSERT_EQ(popupHost.windows.size(), 1u);
    EXPECT_EQ(popupHost.windows[0]->shown, 1);

    // A key passed on by the pop-up reaches the key table without the KeyDown event and
    // without restarting the blink.
    popupHost.windows[0]->PassKey("z");
    EXPECT_EQ(editor->Text(), "x priznt");
    EXPECT_EQ(keyDowns, 1);
    popupHost.windows[0]->PassKey(EditorKeys::KeyString(Keys::Left));
    EXPECT_EQ(editor->CaretPos(), 5);
    loop.Advance(400);
    const int invalidations = popupHost.invalidations;
    popupHost.windows[0]->PassKey(EditorKeys::KeyString(Keys::Escape));
    EXPECT_EQ(popupHost.invalidations, invalidations);
    loop.Advance(200);
    EXPECT_EQ(popupHost.invalidations, invalidations + 1) << "the caret blinked on time";
    EXPECT_EQ(keyDowns, 1);

    // Without a handler, or with autocomplete off, the trigger is not asked.
    triggers.clear();
    editor->EnableAutocomplete = false;
    PressKey(*editor, "q");
    EXPECT_TRUE(triggers.empty());
    EXPECT_EQ(editor->Text(), "x priqznt");
}

TEST_F(KeysTest, AFailingHandlerLeavesRepaintingOn) {
    auto editor = MakeInputEditor("ab");
    editor->events.TextChanged = [] { throw std::runtime_error("handler failed"); };
    EXPECT_THROW(PressKey(*editor, "x"), std::runtime_error);
    EXPECT_FALSE(editor->IgnoreRepaint());
}

TEST_F(KeysTest, AReadOnlyEditorMovesTheCaretAndRefusesEdits) {
    auto editor = MakeInputEditor("abc");
    editor->SetReadOnly(true);
    editor->SetCaretPos(1);
    EXPECT_TRUE(Press(*editor, Keys::Right));
    EXPECT_EQ(editor->CaretPos(), 2);
    EXPECT_TRUE(PressKey(*editor, "x"));
    Press(*editor, Keys::Backspace);
    EXPECT_EQ(editor->Text(), "abc");
    EXPECT_EQ(host.beeps, 2);
    // A refused bracket pair leaves the caret where it was.
    editor->AutoCloseBrackets = true;
    PressKey(*editor, "(");
    EXPECT_EQ(editor->Text(), "abc");
    EXPECT_EQ(editor->CaretPos(), 2);
}

}  // namespace
