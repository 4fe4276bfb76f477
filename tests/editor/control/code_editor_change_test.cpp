/*
 * Checks edits on an open editor: how Replace, Insert, AppendText, SetSelText, private_remove,
 * Backspace and DeleteChars change the text, the caret and the undo history. It also checks which
 * events these calls raise and in what order. Record hooks the change and selection events into
 * the log and selections vectors as strings, so a test can compare a whole sequence at once. The
 * cases also cover conversion of inserted line ends, refusal of read-only and out-of-range
 * changes, bracket partners, kept indentation, placeholders and the normalising selection setters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/control/control_test_support.h"
#include "editor/model/out_of_bounds_exception.h"
#include "editor/model/text_placeholder.h"

namespace {

using control_test::ControlTest;
using control_test::TestEditor;

class ChangeTest : public ControlTest {
protected:
    // Records the change events in the order they come.
    void Record(TestEditor& editor) {
        // Each change event is logged as "changed", "removed offset text" or "inserted offset
        // text". Selections are logged as "line:column+length", with lines counted from 1.
        editor.events.TextChanged = [this] { log.push_back("changed"); };
        editor.events.TextRemoved = [this](std::int64_t offset, const std::string& text) {
            log.push_back("removed " + std::to_string(offset) + " " + text);
        };
        editor.events.TextInserted = [this](std::int64_t offset, const std::string& text) {
            log.push_back("inserted " + std::to_string(offset) + " " + text);
        };
        editor.events.SelChanged = [this](std::int64_t line, std::int64_t column,
                                          std::int64_t length) {
            selections.push_back(std::to_string(line) + ":" + std::to_string(column) + "+" +
                                 std::to_string(length));
        };
    }

    std::vector<std::string> log;
    std::vector<std::string> selections;
};

TEST_F(ChangeTest, ReplacementRaisesChangedRemovedInsertedInThatOrder) {
    auto editor = MakeOpenEditor();
    editor->SetText("abcdef");
    Record(*editor);
    // Replacing "cd" at 2 with "XY" gives "abXYef" and leaves the caret after the insert, at 4.
    // The events come as changed, removed, then inserted, followed by one selection event,
    // "1:4+0".
    editor->Replace(2, 2, "XY", true);
    EXPECT_EQ(editor->Text(), "abXYef");
    EXPECT_EQ(editor->CaretPos(), 4);
    EXPECT_EQ(editor->SelLength(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"changed", "removed 2 cd", "inserted 2 XY"}));
    EXPECT_EQ(selections, (std::vector<std::string>{"1:4+0"}));
}

TEST_F(ChangeTest, InsertingAndRemovingRaiseTheirOwnEvents) {
    auto editor = MakeOpenEditor();
    editor->SetText("abc");
    Record(*editor);
    editor->Insert(1, "Z");
    EXPECT_EQ(log, (std::vector<std::string>{"changed", "inserted 1 Z"}));
    log.clear();
    // A replacement with empty text still reports an insert with empty text.
    editor->Replace(0, 2, "", true);
    EXPECT_EQ(log, (std::vector<std::string>{"changed", "removed 0 aZ", "inserted 0 "}));
    log.clear();
    // private_remove with false reports the removal before "changed", the reverse of Replace's
    // order.
    editor->private_remove(0, 1, false);
    EXPECT_EQ(editor->Text(), "c");
    EXPECT_EQ(log, (std::vector<std::string>{"removed 0 b", "changed"}));
}

TEST_F(ChangeTest, LineEndsBecomeTheDocumentsDelimiter) {
    struct Case {
        const char* document;
        const char* inserted;
        const char* stored;
    };
    // A document that uses LF turns an inserted CR LF or lone CR into LF. A document that uses CR
    // LF turns an inserted LF or CR into CR LF.
    const Case cases[] = {
        {"x\ny", "a\r\nb", "a\nb"},
        {"x\ny",
         "a\rb\x03"
         "c",
         "a\nb\nc"},
        {"x\r\ny", "a\nb\rc", "a\r\nb\r\nc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inserted);
        auto editor = MakeOpenEditor();
        editor->SetText(c.document);
        std::string reported;
        editor->events.TextInserted = [&](std::int64_t, const std::string& text) {
            reported = text;
        };
        editor->Insert(0, c.inserted);
        EXPECT_EQ(reported, c.stored);
        EXPECT_EQ(editor->Text(0, static_cast<std::int64_t>(std::string(c.stored).size())),
                  c.stored);
    }
    auto editor = MakeOpenEditor();
    editor->SetText("x\ny");
    editor->Insert(0, "a\r\nb");
    // "a\r\nb" goes into "x\ny" as "a\nb", so the length is 3 + 3 = 6.
    EXPECT_EQ(editor->TextLength(), 3 + 3);
}

TEST_F(ChangeTest, AReadOnlyEditorRefusesEveryChangePathWithABeep) {
    const std::vector<std::pair<const char*, std::function<void(TestEditor&)>>> paths = {
        {"Insert", [](TestEditor& e) { e.Insert(1, "x"); }},
        {"Replace", [](TestEditor& e) { e.Replace(0, 2, "x", true); }},
        {"AppendText", [](TestEditor& e) { e.AppendText("x"); }},
        {"SelText", [](TestEditor& e) { e.SetSelText("x"); }},
        {"private_remove", [](TestEditor& e) { e.private_remove(0, 1, false); }},
        {"Backspace", [](TestEditor& e) { e.Backspace(); }},
        {"Delete", [](TestEditor& e) { e.DeleteChars(true); }},
    };
    // For every path the editor, set read-only after the caret is placed, must beep once and keep
    // its text, caret, empty history and silent events.
    for (const auto& [name, change] : paths) {
        SCOPED_TRACE(name);
        auto editor = MakeOpenEditor();
        editor->SetText("abc");
        editor->SetCaretPos(2);
        editor->SetReadOnly(true);
        Record(*editor);
        log.clear();
        selections.clear();
        const int beeps = host.beeps;
        change(*editor);
        EXPECT_EQ(host.beeps, beeps + 1);
        EXPECT_EQ(editor->Text(), "abc");
        EXPECT_EQ(editor->CaretPos(), 2);
        EXPECT_FALSE(editor->CanUndo());
        EXPECT_TRUE(log.empty());
        EXPECT_TRUE(selections.empty());
    }
}

TEST_F(ChangeTest, AChangeOutsideTheTextFailsAndLeavesNothingBehind) {
    const std::vector<std::pair<const char*, std::function<void(TestEditor&)>>> changes = {
        {"Insert past the end", [](TestEditor& e) { e.Insert(10, "x"); }},
        {"Replace before the start", [](TestEditor& e) { e.Replace(-1, 0, "x", true); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        auto editor = MakeOpenEditor();
        editor->SetText("abc");
        // The typed "d" at caret 0 makes "dabc" and is the only undo step.
        editor->Type("d");
        Record(*editor);
        log.clear();
        // Offset 10 is past the end of "dabc" and -1 is before its start. Both throw
        // OutOfBoundsException before any text, event or history changes.
        EXPECT_THROW(change(*editor), OutOfBoundsException);
        EXPECT_EQ(editor->Text(), "dabc");
        EXPECT_TRUE(log.empty());
        // The history still holds the typed key alone.
        editor->Undo();
        EXPECT_EQ(editor->Text(), "abc");
        EXPECT_FALSE(editor->CanUndo());
        EXPECT_FALSE(editor->IsDirty());
    }
}

TEST_F(ChangeTest, KeptSelectionShiftsAcrossAChange) {
    auto editor = MakeOpenEditor();
    editor->SetText("0123456789abcdefghijklmnop");
    editor->SetSelStart(10);
    editor->SetSelLength(5);
    // Putting six characters in place of two before the selection shifts it by 4, from 10 to 14,
    // with the same length.
    editor->private_replace(2, 2, "ABCDEF", false, -1, true, true);
    EXPECT_EQ(editor->SelStart(), 14);
    EXPECT_EQ(editor->SelLength(), 5);
    // A replacement of equal length leaves the kept selection at 14.
    editor->private_replace(2, 2, "xy", false, -1, true, true);
    EXPECT_EQ(editor->SelStart(), 14);
    EXPECT_EQ(editor->SelLength(), 5);
}

TEST_F(ChangeTest, ATypedBracketShowsItsPartner) {
    auto editor = MakeOpenEditor();
    editor->SetText("a(b(c)d)e");
    std::vector<std::string> matches;
    editor->events.BlockCharsMatched = [&](const std::string& open, std::int64_t openAt,
                                           const std::string& close, std::int64_t closeAt) {
        matches.push_back(open + std::to_string(openAt) + close + std::to_string(closeAt));
    };
    std::string partner;
    // NextBlockChar finds the "(" at 1's partner at 7 and writes ")" into partner. For a
    // non-bracket it returns -1 and clears partner.
    EXPECT_EQ(editor->NextBlockChar("(", 1, partner), 7);
    EXPECT_EQ(partner, ")");
    EXPECT_EQ(editor->PreviousBlockChar(")", 7, partner), 1);
    EXPECT_EQ(editor->NextBlockChar("x", 1, partner), -1);
    EXPECT_EQ(partner, "");

    // The new ")" at 9 has no open partner, which costs one beep.
    editor->Insert(9, ")");  // "a(b(c)d)e)": no partner left
    EXPECT_EQ(host.beeps, 1);
    editor->Insert(0, "(");
    // "(" typed at 0 makes "(a(b(c)d)e)", and its partner is found at 10.
    EXPECT_EQ(matches, (std::vector<std::string>{"(0)10"}));
    // Only single-character inserts are matched, and setting HighlightMatchingBrackets to false
    // stops matching too.
    editor->Insert(0, "()");  // two characters: no matching
    EXPECT_EQ(matches.size(), 1u);
    editor->HighlightMatchingBrackets = false;
    editor->Insert(0, "(");
    EXPECT_EQ(matches.size(), 1u);
}

TEST_F(ChangeTest, BackspaceAndDeleteAtTheEdges) {
    auto editor = MakeOpenEditor();
    editor->SetText("ab cd");
    editor->SetCaretPos(0);
    // Backspace at 0 and Delete at the end change nothing, and neither beeps.
    editor->Backspace();
    EXPECT_EQ(editor->Text(), "ab cd");
    editor->SetCaretPos(5);
    editor->DeleteChars(true);
    EXPECT_EQ(editor->Text(), "ab cd");
    EXPECT_EQ(host.beeps, 0);

    host.modifiers.alt = true;
    // With Alt held, Backspace from 5 removes "cd" back to the space, leaving "ab " with the caret
    // at 3.
    editor->Backspace();  // back to the previous non-word character
    EXPECT_EQ(editor->Text(), "ab ");
    EXPECT_EQ(editor->CaretPos(), 3);
    host.modifiers.alt = false;
    editor->SetCaretPos(1);
    editor->SetSelLength(2);
    // Caret 1 with length 2 selects "b ", and Delete removes just that selection.
    editor->DeleteChars(true);  // a selection goes as a whole
    EXPECT_EQ(editor->Text(), "a");
}

// While the whole text is kept indented, the indentation before the caret goes as one piece
// with the line end before it, and Delete refuses to eat into it.
TEST_F(ChangeTest, BackspaceAndDeleteInKeptIndentation) {
    struct Case {
        const char* text;
        std::int64_t caret;
        bool forward;
        const char* after;
        int beeps;
    };
    const Case cases[] = {
        {"ab\n  cd", 5, false, "abcd", 0},     // joins the line to the one above
        {"ab\r\n  cd", 6, false, "abcd", 0},   // the whole CR LF goes too
        {"ab\n  cd", 3, true, "ab\n  cd", 1},  // Delete before a space
        {"ab\n  cd", 5, true, "ab\n  d", 0},   // Delete after the indentation
        {"  ab", 2, false, "  ab", 0},         // no line above: nothing, quietly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.caret));
        auto editor = MakeOpenEditor();
        editor->SetText(c.text);
        // The flag is set directly, so only DeleteChars' handling of kept indentation is tested.
        editor->mKeepEntireTextIndented = true;
        editor->SetCaretPos(c.caret);
        const int beeps = host.beeps;
        editor->DeleteChars(c.forward);
        EXPECT_EQ(editor->Text(), c.after);
        EXPECT_EQ(host.beeps, beeps + c.beeps);
    }
}

TEST_F(ChangeTest, AnEmptyInsertionIsNoStepToUndo) {
    // The empty insert still raises changed and inserted, but adds no undo step and leaves the
    // editor clean.
    auto editor = MakeOpenEditor();
    editor->SetText("abc");
    Record(*editor);
    editor->Insert(1, "");
    EXPECT_EQ(log, (std::vector<std::string>{"changed", "inserted 1 "}));
    EXPECT_FALSE(editor->CanUndo());
    EXPECT_FALSE(editor->IsDirty());
}

TEST_F(ChangeTest, SelectionSetterNormalisesAndReportsLinesFromOne) {
    auto editor = MakeOpenEditor();
    editor->SetText("0123456789\r\nabcdef");
    Record(*editor);
    editor->changeSelection(10, -4, false);
    EXPECT_EQ(editor->SelStart(), 6);
    EXPECT_EQ(editor->SelLength(), 4);
    EXPECT_EQ(selections.back(), "1:6+4");
    selections.clear();
    // Setting an unchanged selection raises no event.
    editor->changeSelection(6, 4, false);
    EXPECT_TRUE(selections.empty());

    // Out-of-range values are clamped to the text, 0..18, where 18 is the length including the CR
    // LF.
    editor->changeSelection(-5, 100, false);
    EXPECT_EQ(editor->SelStart(), 0);
    EXPECT_EQ(editor->SelLength(), 18);

    editor->SetCaretPos(10);
    editor->SetCaretPos(11);  // between CR and LF, coming from the left
    EXPECT_EQ(editor->CaretPos(), 12);
    EXPECT_EQ(editor->CaretLine(), 1);
    EXPECT_EQ(selections.back(), "2:0+0");
    editor->SetCaretPos(11);  // coming from the right
    EXPECT_EQ(editor->CaretPos(), 10);
    EXPECT_EQ(editor->CaretLine(), 0);

    editor->SetCaretPos(3);
    editor->changeSelection(2, 1, false);
    EXPECT_EQ(editor->CaretPos(), 3) << "a caret inside the new selection stays";
    // A caret at 3 lies outside 5..8, so it moves to the new start, 5.
    editor->changeSelection(5, 3, false);
    EXPECT_EQ(editor->CaretPos(), 5);
}

TEST_F(ChangeTest, APlaceholderIsSelectedAndDeletedWhole) {
    auto editor = MakeOpenEditor();
    // "${name}" spans 5..11 and ")" is at 12.
    editor->SetText("call(${name}) x");
    // The placeholder "${name}" at 5, its label "name" at 7, as highlighting makes it.
    const auto line = editor->lines()->getLine(0);
    const auto placeholder =
        std::make_shared<TextPlaceholder>(5, 7, 7, 4, 0, 0, false, false, false);
    line->placeholders.push_back(placeholder);
    Record(*editor);
    std::vector<std::string> order;
    editor->events.SelChanged = [&](std::int64_t, std::int64_t, std::int64_t) {
        order.push_back("sel");
    };
    std::string label;
    editor->events.PlaceholderSelected = [&](const std::string& text, std::int64_t lineIndex,
                                             const std::shared_ptr<TextLine>& textLine,
                                             const std::shared_ptr<TextPlaceholder>& selected,
                                             bool byDoubleClick) {
        order.push_back("placeholder");
        label = text;
        EXPECT_EQ(lineIndex, 0);
        EXPECT_EQ(textLine, line);
        EXPECT_EQ(selected, placeholder);
        EXPECT_FALSE(byDoubleClick);
    };

    // An offset on the placeholder's first position does not count as inside, so nothing is
    // selected.
    editor->SetCaretPos(5);  // at its edge: not inside
    EXPECT_EQ(editor->SelLength(), 0);
    editor->SetCaretPos(8);
    EXPECT_EQ(editor->SelStart(), 5);
    EXPECT_EQ(editor->SelLength(), 7);
    EXPECT_EQ(label, "name");
    // Moving inside raises a selection event, expanding to the whole placeholder raises another,
    // and PlaceholderSelected comes last.
    EXPECT_EQ(order, (std::vector<std::string>{"sel", "sel", "placeholder"}));

    editor->SetCaretPos(12);
    // The caret at 12 is right after "}", so Backspace takes the whole "${name}".
    editor->Backspace();  // the character before the caret belongs to the placeholder
    EXPECT_EQ(editor->Text(), "call() x");
    editor->Undo();
    EXPECT_EQ(editor->Text(), "call(${name}) x");

    // Delete on the placeholder's first character takes it whole as well.
    editor->lines()->getLine(0)->placeholders.assign(1, placeholder);
    editor->SetCaretPos(5);
    editor->DeleteChars(true);
    EXPECT_EQ(editor->Text(), "call() x");
}

TEST_F(ChangeTest, SelectionProperties) {
    auto editor = MakeOpenEditor();
    editor->SetText("one\r\ntwo\r\nthree");
    Record(*editor);
    editor->SetCaretPos(0);
    // The caret is already at 0 after SetText, so no selection event fires.
    EXPECT_TRUE(selections.empty()) << "an equal caret position changes nothing";

    editor->SelectLine(1, false);
    EXPECT_EQ(editor->SelText(), "two");
    editor->SelectLine(2, false);
    EXPECT_EQ(editor->SelText(), "three");
    const int beeps = host.beeps;
    editor->SelectLine(3, false);
    editor->SelectLine(-1, false);
    EXPECT_EQ(host.beeps, beeps + 2);
    EXPECT_EQ(editor->SelText(), "three");

    editor->SetSelStart(3);
    editor->SetSelLength(2);
    EXPECT_EQ(editor->SelText(), "\r\n");
    editor->SetSelStart(10);
    // A negative length selects back from 10 to 7..10, "o\r\n".
    editor->SetSelLength(-3);
    EXPECT_EQ(editor->SelStart(), 7);
    EXPECT_EQ(editor->SelLength(), 3);

    // The inserted LF becomes CR LF, giving "one\r\ntwa\r\nbthree" with the caret after it at 7 +
    // 4 = 11.
    editor->SetSelText("a\nb");
    EXPECT_EQ(editor->Text(), "one\r\ntwa\r\nbthree");
    EXPECT_EQ(editor->CaretPos(), 11);
    // The undo entry is stamped with the fixture's ticks value.
    EXPECT_EQ(editor->CurrentUndoEventID(), ticks);
    editor->SelectAll();
    EXPECT_EQ(editor->SelLength(), editor->TextLength());
}

}  // namespace
