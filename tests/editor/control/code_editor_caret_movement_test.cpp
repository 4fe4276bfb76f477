/*
 * Drives caret and selection movement through key presses on an input editor. Each test builds an
 * editor from text with MakeInputEditor, places the caret or a selection, and sends a key with a
 * modifier set through Press. It then reads the result from Selection's "start+length caret n"
 * string, from CaretLine and CaretColumn, or from ScrollPosition. The cases cover Shift extending
 * a selection, plain keys collapsing it, the desired column kept across vertical moves, word and
 * line steps, bracket matching, paging and scrolling, and folded blocks.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/control/input_test_support.h"

namespace {

using input_test::Alt;
using input_test::Control;
using input_test::InputEditor;
using input_test::InputTest;
using input_test::Shift;
using input_test::ShiftControl;
namespace Keys = EditorKeys;

// The fixture adds only NumberedLines, which forwards to render_test's generator so tests can
// build documents of many lines for paging and scrolling.
class CaretMovementTest : public InputTest {
protected:
    static std::string NumberedLines(int count) {
        return render_test::RenderTest::NumberedLines(count);
    }
};

TEST_F(CaretMovementTest, ShiftGrowsAndShrinksTheSelectionAroundTheCaret) {
    auto editor = MakeInputEditor("0123456789");
    editor->SetCaretPos(5);
    Press(*editor, Keys::Right, Shift);
    Press(*editor, Keys::Right, Shift);
    // Two Shift+Right from 5 select 5..7, while the caret figure in the string stays at 5, the
    // fixed end.
    EXPECT_EQ(Selection(*editor), "5+2 caret 5");
    Press(*editor, Keys::Left, Shift);
    Press(*editor, Keys::Left, Shift);
    EXPECT_EQ(Selection(*editor), "5+0 caret 5");
    Press(*editor, Keys::Left, Shift);
    // Going one step past the fixed end turns the selection to the left side: start 4, length 1.
    EXPECT_EQ(Selection(*editor), "4+1 caret 5");

    // At either end of the text a Shift step changes nothing.
    editor->SetCaretPos(0);
    Press(*editor, Keys::Left, Shift);
    EXPECT_EQ(Selection(*editor), "0+0 caret 0");
    editor->SetCaretPos(10);
    Press(*editor, Keys::Right, Shift);
    EXPECT_EQ(Selection(*editor), "10+0 caret 10");
}

TEST_F(CaretMovementTest, WithoutShiftASelectionCollapsesToTheSideOfTheKey) {
    struct Case {
        char32_t key;
        input_test::Modifiers held;
        std::int64_t caret;
    };
    const Case cases[] = {
        {Keys::Left, {}, 6},       {Keys::Left, Control, 6}, {Keys::Left, Alt, 6},
        {Keys::Right, {}, 9},      {Keys::Right, Alt, 9},    {Keys::Up, {}, 6},
        {Keys::Down, {}, 9},       {Keys::Home, {}, 6},      {Keys::End, {}, 9},
        {Keys::Right, Control, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        auto editor = MakeInputEditor("line zero\nline one\nline two");
        editor->SetSelStart(6);
        editor->SetSelLength(3);
        // The scroll is taken before the press to show that collapsing never scrolls the view.
        const std::int64_t scroll = editor->ScrollPosition();
        Press(*editor, c.key, c.held);
        EXPECT_EQ(Selection(*editor),
                  "" + std::to_string(c.caret) + "+0 caret " + std::to_string(c.caret));
        EXPECT_EQ(editor->CaretLine(), 0);
        EXPECT_EQ(editor->ScrollPosition(), scroll);
    }
}

// "0123456789abcdef" spans 0..15 with its line end at 16. "xyz" spans 17..19 with its end at 20,
// and the last line starts at 21.
TEST_F(CaretMovementTest, VerticalMovesKeepTheDesiredColumn) {
    auto editor = MakeInputEditor("0123456789abcdef\nxyz\n0123456789abcdef");
    editor->SetCaretPos(12);
    Press(*editor, Keys::Right);
    Press(*editor, Keys::Left);  // a horizontal move makes the caret the desired column
    Press(*editor, Keys::Down);
    EXPECT_EQ(editor->CaretPos(), 20) << "the end of the short line";
    Press(*editor, Keys::Down);
    EXPECT_EQ(editor->CaretPos(), 21 + 12);
    EXPECT_EQ(editor->CaretColumn(), 12);
    Press(*editor, Keys::Up);
    Press(*editor, Keys::Up);
    EXPECT_EQ(editor->CaretPos(), 12);

    // Up on the first line goes to the start of the text, Down on the last to its end.
    Press(*editor, Keys::Up);
    EXPECT_EQ(editor->CaretPos(), 0);
    // 22 is on the last line, so Down has no line to go to and jumps to the end of the text.
    editor->SetCaretPos(22);
    Press(*editor, Keys::Down);
    EXPECT_EQ(editor->CaretPos(), editor->TextLength());
}

TEST_F(CaretMovementTest, ShiftDownOntoAShorterLineSelectsToItsEnd) {
    auto editor = MakeInputEditor("0123456789\nab\ncdef");
    editor->SetCaretPos(8);
    editor->updateDesiredColumn(-1);
    Press(*editor, Keys::Down, Shift);
    EXPECT_EQ(Selection(*editor), "8+5 caret 8");
    Press(*editor, Keys::Up, Shift);
    EXPECT_EQ(Selection(*editor), "8+0 caret 8");
    Press(*editor, Keys::Up, Shift);
    EXPECT_EQ(Selection(*editor), "0+8 caret 8") << "the first line's Up goes to 0";
}

// Each case starts a fresh editor at `from`, presses one key and expects a collapsed selection at
// `to`.
TEST_F(CaretMovementTest, HorizontalStepsByCharacterWordAndLine) {
    struct Case {
        const char* text;
        std::int64_t from;
        char32_t key;
        input_test::Modifiers held;
        std::int64_t to;
    };
    const Case cases[] = {
        // Alt steps over words: from 7 to 4 and then to 0, from 0 to 3 and then to 7.
        {"abc def", 7, Keys::Left, Alt, 4},
        {"abc def", 4, Keys::Left, Alt, 0},
        {"abc def", 0, Keys::Right, Alt, 3},
        {"abc def", 3, Keys::Right, Alt, 7},
        {"a+-b", 1, Keys::Right, Alt, 2},
        // Home and End go to the line's first position and to the position before its end.
        {"  ab\ncd", 3, Keys::Home, {}, 0},
        {"  ab\ncd", 1, Keys::End, {}, 4},
        {"  ab\ncd", 5, Keys::End, {}, 7},
        {"  ab\r\ncd", 1, Keys::End, {}, 4},
        {"  ab\ncd", 3, Keys::Left, Control, 0},
        {"  ab\ncd", 3, Keys::Right, Control, 4},
        // One step across a CR LF goes over both characters.
        {"ab\r\ncd", 2, Keys::Right, {}, 4},
        {"ab\r\ncd", 4, Keys::Left, {}, 2},
        // At the ends of the text the caret stays.
        {"ab", 0, Keys::Left, {}, 0},
        {"ab", 2, Keys::Right, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.from) + " key " +
                     std::to_string(static_cast<int>(c.key)));
        auto editor = MakeInputEditor(c.text);
        editor->SetCaretPos(c.from);
        Press(*editor, c.key, c.held);
        EXPECT_EQ(Selection(*editor), std::to_string(c.to) + "+0 caret " + std::to_string(c.to));
    }
}

TEST_F(CaretMovementTest, ShiftWithLineModeAndWordSteps) {
    auto editor = MakeInputEditor("first line\nsecond");
    // The anchor on the later line: the far end goes to the end of its own line.
    editor->SetCaretPos(14);
    // changeSelection takes a start and a length, so this selects 3..14 with the caret at 14.
    editor->changeSelection(3, 11, false);
    Press(*editor, Keys::Right, ShiftControl);
    EXPECT_EQ(Selection(*editor), "10+4 caret 14");
    // The far end at a line start stays there.
    editor->SetCaretPos(14);
    editor->changeSelection(11, 3, false);
    Press(*editor, Keys::Left, ShiftControl);
    EXPECT_EQ(Selection(*editor), "11+3 caret 14");
    // Shift+End selects to the line's end, Shift+Home back past the anchor to its start.
    editor->SetCaretPos(2);
    Press(*editor, Keys::End, Shift);
    EXPECT_EQ(Selection(*editor), "2+8 caret 2");
    Press(*editor, Keys::Home, Shift);
    EXPECT_EQ(Selection(*editor), "0+2 caret 2");
    // Alt with Shift selects by words.
    editor->SetCaretPos(0);
    // The brace-built modifier set is the Shift-with-Alt combination the comment above names. From
    // 0, the first step selects "first", 0..5, and the second goes over " line" to 10.
    Press(*editor, Keys::Right, {true, false, true});
    EXPECT_EQ(Selection(*editor), "0+5 caret 0");
    Press(*editor, Keys::Right, {true, false, true});
    EXPECT_EQ(Selection(*editor), "0+10 caret 0");
    Press(*editor, Keys::Left, {true, false, true});
    // Alt+Shift+Left from 10 pulls the end back to the start of "line", at 6.
    EXPECT_EQ(Selection(*editor), "0+6 caret 0");
}

// In ")a(b", Left at 0 cannot move, and the unmatched ")" under the caret beeps once.
TEST_F(CaretMovementTest, StepsOntoBracketsLookForTheirPartners) {
    auto editor = MakeInputEditor(")a(b");
    editor->SetCaretPos(0);
    Press(*editor, Keys::Left);
    EXPECT_EQ(host.beeps, 1) << "an unmatched \")\" at the caret";
    editor->SetCaretPos(2);
    // Right from 2 steps over "(", which has no partner, and the beep count stays 1.
    Press(*editor, Keys::Right);
    EXPECT_EQ(host.beeps, 1) << "an unmatched \"(\" is silent";
    editor->SetCaretPos(4);
    // At the end of the text Right does nothing, so there is no beep either.
    Press(*editor, Keys::Right);
    EXPECT_EQ(host.beeps, 1);

    std::vector<std::int64_t> matched;
    // BlockCharsMatched reports the open offset and then the close offset. Both steps in "(ab)"
    // report 0 and 3, whichever bracket the caret passes.
    editor->events.BlockCharsMatched = [&](const std::string&, std::int64_t open,
                                           const std::string&, std::int64_t close) {
        matched = {open, close};
    };
    editor->SetText("(ab)");
    editor->SetCaretPos(4);
    Press(*editor, Keys::Left);
    EXPECT_EQ(matched, (std::vector<std::int64_t>{0, 3}));
    matched.clear();
    editor->SetCaretPos(0);
    Press(*editor, Keys::Right);
    EXPECT_EQ(matched, (std::vector<std::int64_t>{0, 3}));
}

TEST_F(CaretMovementTest, PagesMoveAScreenLessOneLineAndScrollTheTargetIntoView) {
    auto editor = MakeInputEditor(NumberedLines(100));  // 10 rows fit
    ASSERT_EQ(editor->MaxVisibleLines(), 10);
    editor->SetCaretPos(editor->LineOffset(2) + 3);
    editor->updateDesiredColumn(-1);
    Press(*editor, Keys::PageDown);
    EXPECT_EQ(editor->CaretLine(), 11);
    EXPECT_EQ(editor->CaretColumn(), 3);
    EXPECT_GE(editor->ScrollPosition() + 9, 11) << "the target is among the rows shown";
    Press(*editor, Keys::Down, Alt);
    EXPECT_EQ(editor->CaretLine(), 20);
    Press(*editor, Keys::PageUp);
    EXPECT_EQ(editor->CaretLine(), 11);
    Press(*editor, Keys::Up, Alt);
    EXPECT_EQ(editor->CaretLine(), 2);
    EXPECT_EQ(editor->ScrollPosition(), 2) << "a target above the view becomes the top row";

    // Where exactly one line fits, a page step stays on the caret's line.
    auto small = MakeInputEditor(NumberedLines(5), 600, render_test::RowHeight + 4);
    ASSERT_EQ(small->MaxVisibleLines(), 1);
    small->SetCaretPos(small->LineOffset(2) + 4);
    Press(*small, Keys::PageDown);
    EXPECT_EQ(small->CaretLine(), 2);
    // And where not even one fits, it stays there too.
    auto tiny = MakeInputEditor(NumberedLines(5), 600, 4);
    tiny->SetCaretPos(tiny->LineOffset(2));
    Press(*tiny, Keys::PageUp);
    Press(*tiny, Keys::PageDown);
    EXPECT_EQ(tiny->CaretLine(), 2);
}

// Down keeps its target no lower than the second-to-last row of those the last paint showed
// (before any paint, of those that fit).
TEST_F(CaretMovementTest, DownScrollsTheTargetToTheSecondToLastRow) {
    struct Case {
        std::int64_t paintedRows;
        std::int64_t scroll;
    };
    for (const Case& c : {Case{0, 1}, Case{11, 0}, Case{10, 1}}) {
        SCOPED_TRACE(c.paintedRows);
        auto editor = MakeInputEditor(NumberedLines(30));
        // SetVisibleLineRange stands for what the last paint showed; Down reads its limit from it.
        editor->SetVisibleLineRange(std::make_shared<DataRange>(0, c.paintedRows));
        for (int i = 0; i < 9; ++i) Press(*editor, Keys::Down);
        EXPECT_EQ(editor->CaretLine(), 9);
        EXPECT_EQ(editor->ScrollPosition(), c.scroll);
    }
}

// The document moves reach the start and the end of the text whatever the view shows.
TEST_F(CaretMovementTest, DocumentMovesReachBothEndsFromAnyScrollPosition) {
    struct Case {
        char32_t key;
        input_test::Modifiers held;
        bool toEnd;
    };
    // Control with Home, Up or PageUp goes to offset 0, and with End, Down or PageDown to
    // TextLength.
    const Case cases[] = {
        {Keys::Home, Control, false},   {Keys::End, Control, true},
        {Keys::Up, Control, false},     {Keys::Down, Control, true},
        {Keys::PageUp, Control, false}, {Keys::PageDown, Control, true},
    };
    for (const Case& c : cases) {
        for (const std::int64_t scroll : {0, 40, 90}) {
            for (const int caretLine : {0, 5, 50, 99}) {
                SCOPED_TRACE("key " + std::to_string(static_cast<int>(c.key)) + " scroll " +
                             std::to_string(scroll) + " caret line " + std::to_string(caretLine));
                auto editor = MakeInputEditor(NumberedLines(100));
                editor->SetCaretPos(editor->LineOffset(caretLine) + 2);
                editor->updateDesiredColumn(-1);
                editor->SetScrollPosition(scroll);
                Press(*editor, c.key, c.held);
                const std::int64_t target = c.toEnd ? editor->TextLength() : 0;
                EXPECT_EQ(Selection(*editor),
                          std::to_string(target) + "+0 caret " + std::to_string(target));
                const std::int64_t row = editor->CaretLine();
                // These bounds hold the target row inside the 10 shown rows: scroll <= row <=
                // scroll + 9.
                EXPECT_LE(editor->ScrollPosition(), row);
                EXPECT_GE(editor->ScrollPosition() + 9, row);
            }
        }
    }
    // With Shift the document move selects from the caret.
    auto editor = MakeInputEditor(NumberedLines(3));
    editor->SetCaretPos(8);
    Press(*editor, Keys::End, ShiftControl);
    // From 8, Shift+Ctrl+End selects 8..TextLength, and Shift+Ctrl+Home turns it to 0..8.
    EXPECT_EQ(Selection(*editor), "8+" + std::to_string(editor->TextLength() - 8) + " caret 8");
    Press(*editor, Keys::Home, ShiftControl);
    EXPECT_EQ(Selection(*editor), "0+8 caret 8");
}

TEST_F(CaretMovementTest, FoldedBlocksAreOneStepAndTheTargetStaysInView) {
    auto editor = MakeInputEditor("a {\nb\nc\n}\nd {\ne\n}\nf");
    render_test::MarkBlocks(*editor);
    editor->SetEnableLineFoldings(true);
    editor->ToggleLineFold(0);  // lines 1 to 3 hidden
    ASSERT_FALSE(editor->lines()->getLine(1)->visible);
    editor->SetCaretPos(1);
    editor->updateDesiredColumn(-1);
    Press(*editor, Keys::Down);
    EXPECT_EQ(editor->CaretLine(), 4);
    EXPECT_EQ(editor->CaretColumn(), 1);
    Press(*editor, Keys::Up);
    EXPECT_EQ(editor->CaretLine(), 0);
    Press(*editor, Keys::End, Control);
    EXPECT_EQ(editor->CaretPos(), editor->TextLength());
    Press(*editor, Keys::Home, Control);
    EXPECT_EQ(editor->CaretPos(), 0);
}

// The desired column is in pixels, not characters. Offset 3 gives 3 * CharWidth, while CaretColumn
// counts characters.
TEST_F(CaretMovementTest, DesiredColumnAndCaretColumn) {
    auto editor = MakeInputEditor("abc\nxy");
    EXPECT_EQ(editor->caretDesiredColumn(), 0) << "a new field aims at offset 0";
    EXPECT_EQ(editor->CaretColumn(), 0);
    editor->SetCaretPos(3);
    EXPECT_EQ(editor->CaretColumn(), 3);
    editor->updateDesiredColumn(-1);
    EXPECT_EQ(editor->caretDesiredColumn(), 3 * render_test::CharWidth);
    editor->SetScrollPositionX(0);
    // Offset 4 is the start of "xy", so CaretColumn is 0, yet the pixel desired column keeps its
    // old value.
    editor->SetCaretPos(4);
    EXPECT_EQ(editor->CaretColumn(), 0);
    EXPECT_EQ(editor->caretDesiredColumn(), 3 * render_test::CharWidth)
        << "selection changes leave the desired column";
}

}  // namespace
