/*
 * Tests for the editor's cut, copy, paste, clear and select-all. They cover how text changes on
 * its way to and from the clipboard, how the Edit menu items are enabled and filled into context
 * menus, and how focus affects the caret and undo grouping. Each test builds an editor with
 * MakeInputEditor and drives it through menu-item names or direct calls. It then checks the text,
 * the selection string, the fake clipboard and the shared menu bar. The shared menu bar is reset
 * in both SetUp and TearDown, so a test that leaves items disabled cannot affect the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/control/edit_menu_bar.h"
#include "editor/control/input_test_support.h"
#include "support/fake_clipboard.h"
#include "support/fake_context_menu.h"

namespace {

using input_test::InputTest;

// Fixture that adds a fake clipboard and a way to read the shared Edit menu's enabled flags to the
// input-test base.
class ClipboardTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // EditMenuBar::Shared() is one object for every editor and test, so all items are
        // re-enabled before and after each test.
        EditMenuBar::Shared().EnableAll();
    }
    void TearDown() override {
        EditMenuBar::Shared().EnableAll();
        InputTest::TearDown();
    }

    static bool Enabled(const std::string& name) {
        // Dereferences the looked-up item, so the name must be one the shared menu bar holds.
        return EditMenuBar::Shared().Item(name)->enabled;
    }

    // Clipboard the editor's copy and paste go through in these tests; its Text() is checked after
    // each copy or cut.
    testing_support::FakeClipboard clipboard;
};

TEST_F(ClipboardTest, CopyGivesCrLfAndCutKeepsTheDocumentsLineEnds) {
    auto editor = MakeInputEditor("ab\rcd\ref");
    ASSERT_EQ(editor->LineDelimiter(), "\r");
    // Selects offsets 1 to 6, "b\rcd\re", which spans both CR line ends.
    editor->changeSelection(1, 6, false);
    editor->Copy();
    // Copy rewrites each CR as CR LF, while the cut below puts the text on the clipboard with the
    // document's own CR.
    EXPECT_EQ(clipboard.Text(), "b\r\ncd\r\ne");

    EXPECT_TRUE(editor->HandleEditMenuItem("EditCut"));
    EXPECT_EQ(clipboard.Text(), "b\rcd\re");
    EXPECT_EQ(editor->Text(), "af");
}

TEST_F(ClipboardTest, ChrOneLeavesAsChrZeroWithoutCuttingTheTextShort) {
    // The literal is split after each \x01 so that the following letter is not read as part of the
    // hex escape.
    auto editor =
        MakeInputEditor(std::string("a\x01"
                                    "b\x01"
                                    "c"));
    editor->changeSelection(0, 5, false);
    editor->Copy();
    // The length is given because a C string would stop at the first NUL and the check would then
    // compare only "a".
    EXPECT_EQ(clipboard.Text(), std::string("a\0b\0c", 5));

    EXPECT_TRUE(editor->EditCut());
    EXPECT_EQ(clipboard.Text(), std::string("a\0b\0c", 5));
    EXPECT_EQ(editor->Text(), "");
}

TEST_F(ClipboardTest, PasteTurnsChrZeroIntoChrOneAsOneUndoStep) {
    auto editor = MakeInputEditor("xy");
    // An empty selection at offset 1, so the paste inserts between x and y.
    editor->changeSelection(1, 0, false);
    clipboard.SetText(
        std::string("1\0"
                    "2",
                    3));
    editor->Paste();
    EXPECT_EQ(editor->Text(), std::string("x1\x01"
                                          "2y"));
    // The three pasted characters leave the caret at 1 + 3 = 4 with nothing selected.
    EXPECT_EQ(Selection(*editor), "4+0 caret 4");
    // A single Undo removes the whole paste, including the character it converted.
    editor->Undo();
    EXPECT_EQ(editor->Text(), "xy");
}

// Every line as the editor holds it: its offset and its text with the line end.
std::vector<std::string> LineIndex(CodeEditor& editor) {
    // Each entry is "offset:line text", so a line at the wrong offset or with the wrong ending
    // shows up as a difference.
    std::vector<std::string> index;
    for (CodeEditor::Int i = 0; i < editor.LineCount(); ++i)
        index.push_back(std::to_string(editor.LineOffset(i)) + ":" + editor.GetLine(i));
    return index;
}

// Many short lines ending as given: enough for the lines to be made in a block of their own.
std::string ManyLines(const std::string& end, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + end;
    return text;
}

// Every line end (CR LF, CR or LF) of the text as the delimiter, one character at a time.
std::string EndedWith(const std::string& text, const std::string& delimiter) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR directly followed by LF is skipped to its LF, so the pair produces one delimiter
        // rather than two.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (text[i] == '\r' || text[i] == '\n')
            result += delimiter;
        else
            result += text[i];
    }
    return result;
}

TEST_F(ClipboardTest, PasteKeepsTheLineIndexTrueAndUndoesAsOneExactStep) {
    struct Case {
        const char* name;
        std::string text;
        // The at value is an offset that may fall inside a CR LF; the editor moves it, and the
        // test reads back where it landed.
        int at;  // -1: the end of the text
        std::string pasted;
    };
    const std::string mixed = "one\r\ntwo\rthree\nfour";
    const std::vector<Case> cases = {
        {"empty text, CR LF", "", 0, "a\r\nb\r\nc"},
        {"empty text, many LF lines", "", 0, ManyLines("\n", 600)},
        {"start, CR", "x\ry", 0, "a\rb\r"},
        {"start, many CR LF lines", "x\r\ny", 0, ManyLines("\r\n", 600)},
        {"middle, LF", "abc\ndef", 2, "1\n2\n3"},
        {"middle, mixed", "abc\r\ndef", 1, mixed},
        {"middle, many mixed lines", "abc\ndef\nghi", 5, ManyLines("\r", 300) + mixed},
        {"end, CR LF after CR", "abc\r", -1, "\nz\r\n"},
        {"end, LF without a line end", "abc", -1, "\nlast"},
        {"end, many lines ending in a lone CR", "a\nb", -1, ManyLines("\n", 400) + "\r"},
        {"between CR and LF", "ab\r\ncd", 3, "1\n2"},
        {"CR pasted before an LF", "ab\rcd\nef", 5, "x\r"},
        {"non-ASCII lines", "αβ\nγ", 1, "€\n𝄞\r\nü"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = MakeInputEditor(c.text);
        const std::string before = editor->Text();
        const auto indexBefore = LineIndex(*editor);
        // The caret goes first to the far end, so that the paste moves the buffer's gap; a
        // place inside a CR LF takes the caret to its start.
        editor->changeSelection(editor->TextLength(), 0, false);
        editor->changeSelection(c.at < 0 ? editor->TextLength() : c.at, 0, false);
        // The real insertion point is read back: in "ab\r\ncd", asking for 3 gives 2, the start of
        // the CR LF.
        const CodeEditor::Int at = editor->SelStart();
        const std::string head = editor->Text(0, at);
        const std::string tail = editor->Text(at, editor->TextLength() - at);
        // The delimiter is read before the paste, since the expected text converts each pasted
        // line end to it.
        const std::string delimiter = editor->LineDelimiter();
        clipboard.SetText(c.pasted);
        EXPECT_TRUE(editor->HandleEditMenuItem("EditPaste"));
        const std::string after = editor->Text();
        EXPECT_EQ(after, head + EndedWith(c.pasted, delimiter) + tail);

        // A fresh editor split from the result gives the reference line index that the pasted
        // editor's updated index must equal.
        auto fresh = MakeInputEditor(after);
        EXPECT_EQ(LineIndex(*editor), LineIndex(*fresh));
        // Undo and Redo must each restore both the text and the exact line index, in one step.
        editor->Undo();
        EXPECT_EQ(editor->Text(), before);
        EXPECT_EQ(LineIndex(*editor), indexBefore);
        editor->Redo();
        EXPECT_EQ(editor->Text(), after);
        EXPECT_EQ(LineIndex(*editor), LineIndex(*fresh));
    }
}

TEST_F(ClipboardTest, PasteWithAnEmptyClipboardChangesNothing) {
    auto editor = MakeInputEditor("xy");
    editor->changeSelection(0, 1, false);
    const int invalidations = host.invalidations;
    // Pending work is run before and after the paste, so any redraw the paste queued would be
    // counted.
    loop.RunPending();
    editor->Paste();
    loop.RunPending();
    EXPECT_EQ(host.invalidations, invalidations);
    // An empty string on the clipboard is also a no-op: the selection stays and no undo step is
    // recorded.
    clipboard.SetText("");
    editor->Paste();
    EXPECT_EQ(editor->Text(), "xy");
    EXPECT_EQ(Selection(*editor), "0+1 caret 0");
    EXPECT_FALSE(editor->CanUndo());
}

TEST_F(ClipboardTest, PasteWithVisualIndentationDropsLeadingWhiteSpace) {
    auto editor = MakeInputEditor("");
    editor->SetIndentVisually(true);
    clipboard.SetText("\ta\n  b");
    editor->Paste();
    // Both the tab and the two spaces leading the pasted lines are dropped, and the line end
    // becomes the editor's delimiter.
    EXPECT_EQ(editor->Text(), "a" + editor->LineDelimiter() + "b");
}

TEST_F(ClipboardTest, CutInAReadOnlyEditorStillCopies) {
    auto editor = MakeInputEditor("hello");
    editor->SetReadOnly(true);
    editor->changeSelection(1, 3, false);
    const int beeps = host.beeps;
    // In a read-only editor the cut still reports success and copies the selection, but leaves the
    // text as it was and beeps.
    EXPECT_TRUE(editor->EditCut());
    EXPECT_EQ(clipboard.Text(), "ell");
    EXPECT_EQ(editor->Text(), "hello");
    EXPECT_GT(host.beeps, beeps);
}

TEST_F(ClipboardTest, ClearSelectAllAndUnknownItems) {
    auto editor = MakeInputEditor("hello");
    clipboard.SetText("kept");
    editor->changeSelection(1, 2, false);
    // Clear deletes "el" from "hello" without touching the clipboard.
    EXPECT_TRUE(editor->HandleEditMenuItem("EditClear"));
    EXPECT_EQ(editor->Text(), "hlo");
    EXPECT_EQ(clipboard.Text(), "kept");
    EXPECT_TRUE(editor->HandleEditMenuItem("EditSelectAll"));
    // Select all covers the three characters left, while the caret stays at 1, where the clear
    // left it.
    EXPECT_EQ(Selection(*editor), "0+3 caret 1");
    EXPECT_TRUE(editor->HandleEditMenuItem("EditPaste"));
    EXPECT_EQ(editor->Text(), "kept");
    // EditUndo is not one of the items this handler takes, so it returns false.
    EXPECT_FALSE(editor->HandleEditMenuItem("EditUndo"));
}

TEST_F(ClipboardTest, CutWithoutASelectionLeavesTheClipboard) {
    auto editor = MakeInputEditor("hello");
    clipboard.SetText("kept");
    // With nothing selected the cut still reports success but leaves the clipboard's earlier text
    // in place.
    EXPECT_TRUE(editor->EditCut());
    EXPECT_EQ(clipboard.Text(), "kept");
    EXPECT_EQ(editor->Text(), "hello");
}

TEST_F(ClipboardTest, MenuUpdateFollowsSelectionTextAndClipboard) {
    struct Case {
        const char* text;
        bool readOnly;
        int selLength;
        bool clipboardHasText;
        // Expected enabled state of each Edit item after the editor updates the menu.
        bool cut, copy, clear, paste;
    };
    const std::vector<Case> cases = {
        {"abc", false, 0, false, false, false, false, false},
        {"abc", false, 2, true, true, true, true, true},
        {"abc", true, 2, true, true, true, true, true},
        {"abc", true, 0, true, false, false, false, true},
    };
    for (const auto& c : cases) {
        // Each case gets its own clipboard, holding text only when the case says so.
        testing_support::FakeClipboard local;
        if (c.clipboardHasText) local.SetText("x");
        auto editor = MakeInputEditor(c.text);
        editor->SetReadOnly(c.readOnly);
        editor->changeSelection(0, c.selLength, false);
        int raised = 0;
        // The check inside the handler shows the menu items are already updated when the
        // EnableMenuItems event is raised.
        editor->events.EnableMenuItems = [&] {
            ++raised;
            EXPECT_EQ(Enabled("EditCopy"), c.copy);
        };
        editor->Event_EnableMenuItems();
        // The handler runs exactly once per update.
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(Enabled("EditCut"), c.cut) << c.selLength;
        EXPECT_EQ(Enabled("EditCopy"), c.copy);
        EXPECT_EQ(Enabled("EditClear"), c.clear);
        EXPECT_EQ(Enabled("EditPaste"), c.paste);
        EXPECT_TRUE(Enabled("EditSelectAll"));
    }
}

TEST_F(ClipboardTest, ContextMenuCopiesTheEditItems) {
    auto editor = MakeInputEditor("abc");
    testing_support::FakeContextMenu empty;
    // On an empty menu the editor adds its six items, with a separator before Select All.
    EXPECT_TRUE(editor->Event_ConstructContextualMenu(empty, 5, 5));
    const std::vector<std::string> items = {"Cu&t",    "&Copy", "&Paste",
                                            "&Delete", "-",     "Select &All"};
    EXPECT_EQ(empty.Texts(), items);
    EXPECT_EQ(empty.items.front().name, "EditCut");
    EXPECT_EQ(empty.items.back().name, "EditSelectAll");

    testing_support::FakeContextMenu owned;
    owned.Append({"Mine", "Mine", "", true});
    // When the menu already holds an item, a separator is placed between it and the editor's
    // items.
    EXPECT_TRUE(editor->Event_ConstructContextualMenu(owned, 5, 5));
    std::vector<std::string> withOwner = {"Mine", "-"};
    withOwner.insert(withOwner.end(), items.begin(), items.end());
    EXPECT_EQ(owned.Texts(), withOwner);

    testing_support::FakeContextMenu built;
    // A handler returning true means it built the menu itself, so the editor adds nothing.
    editor->events.ConstructContextualMenu = [](platform::ContextMenu&, auto, auto) {
        return true;
    };
    EXPECT_TRUE(editor->Event_ConstructContextualMenu(built, 5, 5));
    EXPECT_EQ(built.ItemCount(), 0);
}

TEST_F(ClipboardTest, FocusStartsAndStopsTheCaretAndEndsTheUndoGroup) {
    auto first = MakeInputEditor("abc");
    auto second = MakeInputEditor("xyz");
    std::vector<std::string> seen;
    first->events.GotFocus = [&] { seen.push_back("got"); };
    first->events.LostFocus = [&] { seen.push_back("lost"); };

    first->Event_GotFocus();
    EXPECT_TRUE(first->hasFocus);
    EXPECT_TRUE(first->CaretState);
    EXPECT_EQ(CodeEditor::CurrentFocusedField(), first);

    TypeKeys(*first, "q");
    // Typing opens an undo group, whose id is non-zero until focus is lost.
    EXPECT_NE(first->CurrentEventID, 0);
    first->Event_LostFocus();
    EXPECT_FALSE(first->hasFocus);
    EXPECT_FALSE(first->CaretState);
    EXPECT_EQ(first->CurrentEventID, 0);
    // Losing focus clears the flags and the group, but the editor is still recorded as the last
    // focused field.
    EXPECT_EQ(CodeEditor::CurrentFocusedField(), first);
    EXPECT_EQ((std::vector<std::string>{"got", "lost"}), seen);

    first->Event_GotFocus();
    TypeKeys(*first, "r");
    // The letters typed before and after the focus change stay separate, giving two undo steps.
    EXPECT_EQ(UndoSteps(*first), 2);

    second->changeSelection(0, 2, false);
    second->Event_GotFocus();
    // With a selection, gaining focus does not turn the caret on.
    EXPECT_FALSE(second->CaretState);
    EXPECT_EQ(CodeEditor::CurrentFocusedField(), second);
}

}  // namespace
