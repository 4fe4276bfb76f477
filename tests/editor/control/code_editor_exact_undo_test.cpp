// Undo and redo put back exactly the characters a change took, whatever line ends the text
// mixes, and the line list stays what a fresh split of the text gives.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "editor/control/control_test_support.h"
#include "support/fresh_split.h"

namespace {

using control_test::ControlTest;
using control_test::LineShapes;
using control_test::TestEditor;

using testing_support::FreshSplit;

// What the change path makes of typed or pasted text: every line end becomes the delimiter.
std::string withDelimiter(const std::string& text, const std::string& delimiter) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            result += delimiter;
        } else {
            result += text[i];
        }
    }
    return result;
}

class ExactUndoTest : public ControlTest {};

TEST_F(ExactUndoTest, UndoPutsBackTheLineEndsTheChangeTook) {
    struct Case {
        const char* what;
        std::string text;
        std::int64_t offset, length;
    };
    const std::vector<Case> cases = {
        {"deleting a text of mixed line ends", "a\nb\r\nc", 0, 6},
        {"deleting the CR of a CR LF", "a\r\nb", 1, 1},
        {"deleting the LF of a CR LF", "a\r\nb", 2, 1},
        {"deleting a lone CR in a CR LF text", "a\r\nb\rc", 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = MakeOpenEditor();
        editor->SetText(c.text);
        editor->Replace(c.offset, c.length, "", true);
        const std::string changed = editor->Text();
        ASSERT_NO_THROW(editor->Undo());
        EXPECT_EQ(editor->Text(), c.text);
        EXPECT_EQ(LineShapes(*editor), FreshSplit(c.text));
        ASSERT_NO_THROW(editor->Redo());
        EXPECT_EQ(editor->Text(), changed);
        EXPECT_EQ(LineShapes(*editor), FreshSplit(changed));
    }
}

TEST_F(ExactUndoTest, RedoPutsBackTheConvertedTextEvenAfterTheDelimiterChanged) {
    auto editor = MakeOpenEditor();
    editor->SetText("x\r\ny\nz");
    editor->Insert(3, "\n");  // pasted as CR LF, the document's delimiter
    ASSERT_EQ(editor->Text(), "x\r\n\r\ny\nz");
    editor->Undo();
    ASSERT_EQ(editor->Text(), "x\r\ny\nz");
    ASSERT_EQ(editor->LineDelimiter(), "\n");  // the undo re-created the LF line
    editor->Redo();
    EXPECT_EQ(editor->Text(), "x\r\n\r\ny\nz");
}

// Seeded random changes through every change path, over texts mixing all three delimiters:
// each step keeps the text equal to a reference string and the lines to a fresh split; undoing
// everything gives every earlier text back byte for byte, redoing everything the last one.
TEST_F(ExactUndoTest, RandomChangesUndoAndRedoExactly) {
    const std::vector<std::string> pieces = {"\r",   "\n",   "\r\n", "x",    "yz", "\r\r",
                                             "\n\n", "a\rb", "c\nd", "\n\r", " ",  "\t\r\n"};
    for (unsigned seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto pick = [&](std::int64_t below) {
            return std::uniform_int_distribution<std::int64_t>(0, below - 1)(random);
        };
        auto editor = MakeOpenEditor();
        std::string reference;
        for (int k = 0; k < 10; ++k) reference += pieces[pick(pieces.size())];
        editor->SetText(reference);
        std::vector<std::string> history = {reference};
        for (int step = 0; step < 120; ++step) {
            const auto size = static_cast<std::int64_t>(reference.size());
            const std::int64_t offset = pick(size + 1);
            const std::int64_t length = std::min(pick(5), size - offset);
            const std::string piece = pieces[pick(pieces.size())];
            const std::string delimiter = editor->LineDelimiter();
            editor->CurrentEventID = step + 1;
            ticks += 1000;  // SetSelText opens a group of its own at the current tick
            switch (pick(4)) {
                case 0:
                    editor->Replace(offset, length, piece, true);
                    reference.replace(offset, length, withDelimiter(piece, delimiter));
                    break;
                case 1:
                    editor->Insert(offset, piece);
                    reference.insert(offset, withDelimiter(piece, delimiter));
                    break;
                case 2:
                    if (length == 0) continue;
                    editor->private_remove(offset, length, false);
                    reference.erase(offset, length);
                    break;
                default:
                    editor->changeSelection(offset, length, false);
                    editor->SetSelText(piece);
                    // The selection avoids the middle of a CR LF; read back what it took.
                    reference = editor->Text();
                    break;
            }
            ASSERT_EQ(editor->Text(), reference) << "step " << step;
            ASSERT_EQ(LineShapes(*editor), FreshSplit(reference)) << "step " << step;
            // Every path above recorded a step, even one that left the text as it was.
            history.push_back(reference);
        }
        for (std::size_t k = history.size() - 1; k > 0; --k) {
            ASSERT_TRUE(editor->CanUndo());
            ASSERT_NO_THROW(editor->Undo());
            ASSERT_EQ(editor->Text(), history[k - 1]) << "undo to " << k - 1;
            ASSERT_EQ(LineShapes(*editor), FreshSplit(history[k - 1]));
        }
        EXPECT_FALSE(editor->CanUndo());
        for (std::size_t k = 1; k < history.size(); ++k) {
            ASSERT_NO_THROW(editor->Redo());
            ASSERT_EQ(editor->Text(), history[k]) << "redo to " << k;
            ASSERT_EQ(LineShapes(*editor), FreshSplit(history[k]));
        }
        EXPECT_FALSE(editor->CanRedo());
    }
}

TEST_F(ExactUndoTest, CaretLineAndColumnFollowEveryChange) {
    struct Case {
        const char* what;
        std::string text;
        std::int64_t caret;
        std::int64_t offset, length;
        std::string inserted;
        std::int64_t line, column;
    };
    const std::vector<Case> cases = {
        {"a join ending at the caret", "ab\ncd", 3, 0, 3, "xyz", 0, 3},
        {"a split ending at the caret", "abcd", 3, 1, 2, "\nq", 1, 1},
        {"lines removed before the caret, which stays", "a\nb\nc\nd", 6, 0, 6, "abcdef", 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = MakeOpenEditor();
        editor->SetText(c.text);
        editor->SetCaretPos(c.caret);
        editor->Replace(c.offset, c.length, c.inserted, true);
        ASSERT_EQ(editor->CaretPos(), c.caret);
        EXPECT_EQ(editor->CaretLine(), c.line);
        EXPECT_EQ(editor->CaretColumn(), c.column);
    }

    // Undo gives the caret its offset back unchanged, while its line moves again.
    auto editor = MakeOpenEditor();
    editor->SetText("ab\ncd");
    editor->SetCaretPos(3);
    editor->Replace(0, 3, "xyz", true);
    editor->Undo();
    ASSERT_EQ(editor->CaretPos(), 3);
    EXPECT_EQ(editor->CaretLine(), 1);
    EXPECT_EQ(editor->CaretColumn(), 0);

    // Backspace then works on the caret's real line.
    editor->Redo();
    editor->Backspace();
    EXPECT_EQ(editor->Text(), "xycd");
}

}  // namespace
