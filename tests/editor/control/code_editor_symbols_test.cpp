/*
 * Checks how the symbols that highlighting finds under the block definition are handed out. The
 * tests cover the document set and the symbol count, the conversion of line-relative offsets to
 * document offsets, how those offsets follow edits above a symbol's line, and how SymbolAtLine
 * searches through enclosing blocks. MakeHighlightedEditor loads a text under that definition and
 * waits for highlighting; when asked for blocks, it also reindents and waits for a second pass.
 * Describe flattens a symbol to name@offset:type so that the sets can be sorted and compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/control/control_test_support.h"
#include "editor/syntax/document_symbol.h"

namespace {

using control_test::ControlTest;
using control_test::MakeBlockDefinition;
using control_test::TestEditor;

class SymbolTest : public ControlTest {
protected:
    std::shared_ptr<TestEditor> MakeHighlightedEditor(const std::string& text, bool blocks) {
        auto editor = MakeOpenEditor();
        editor->Resize(600, 400);
        editor->SetSyntaxDefinition(MakeBlockDefinition());
        editor->SetText(text);
        EXPECT_TRUE(WaitForHighlighting(*editor));
        if (blocks) {
            editor->ReindentText();
            EXPECT_TRUE(WaitForHighlighting(*editor));
        }
        return editor;
    }

    static std::string Describe(const std::shared_ptr<DocumentSymbol>& symbol) {
        if (!symbol) return "none";
        return symbol->Name + "@" + std::to_string(symbol->Offset) + ":" + symbol->Type.str();
    }
};

TEST_F(SymbolTest, SymbolsAreHandedOutWithDocumentOffsets) {
    auto fresh = MakeOpenEditor();
    // A never-highlighted editor has no symbol set at all, which is distinct from an empty set.
    EXPECT_FALSE(fresh->DocumentSymbols().has_value());
    EXPECT_EQ(fresh->SymbolCount(), 0);

    // Line 1 starts at offset 100.
    auto editor =
        MakeHighlightedEditor(std::string(99, 'x') + "\ncls Foo\nfunc a; func b\nz", false);
    EXPECT_EQ(editor->SymbolCount(), 2);
    const auto symbols = editor->DocumentSymbols();
    ASSERT_TRUE(symbols.has_value());
    std::vector<std::string> described;
    for (const auto& symbol : *symbols) described.push_back(Describe(symbol));
    // Sorting the descriptions makes the comparison independent of the set's order.
    std::sort(described.begin(), described.end());
    EXPECT_EQ(described,
              (std::vector<std::string>{"Foo@104:class", "a@113:function", "b@121:function"}));
    // The line's own symbol keeps its offset from the line start.
    EXPECT_EQ(editor->lines()->getLine(1)->LineSymbols->begin()->Offset, 4);

    // Another definition empties the set until its symbols are found.
    editor->SetSyntaxDefinition(MakeBlockDefinition());
    ASSERT_TRUE(editor->DocumentSymbols().has_value());
    EXPECT_TRUE(editor->DocumentSymbols()->empty());
    EXPECT_EQ(editor->SymbolCount(), 0);
    // Once the new definition has highlighted the text, the same lines count again.
    ASSERT_TRUE(WaitForHighlighting(*editor));
    EXPECT_EQ(editor->SymbolCount(), 2);
    EXPECT_EQ(editor->DocumentSymbols()->size(), 3u);
}

// Lines below an edit keep their symbols without being highlighted again; what is handed out
// must still count from where those lines now start.
TEST_F(SymbolTest, HandedOutOffsetsFollowEditsAboveTheLine) {
    auto editor = MakeHighlightedEditor("x\nfunc a\ny\nfunc b", false);
    // "a" starts at 7 and "b" at 16. "12345" at 0 moves both by 5, and the two newlines at 1 move
    // both by 2 more. "zz" at 16 lands before "y", so it moves only "b", to 25.
    const struct {
        const char* inserted;
        std::int64_t at;
        std::vector<std::string> expected;
    } edits[] = {
        {"12345", 0, {"a@12:function", "b@21:function"}},
        {"\n\n", 1, {"a@14:function", "b@23:function"}},
        {"zz", 16, {"a@14:function", "b@25:function"}},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.inserted);
        // Each edit is followed by a wait so that the highlighting pass it starts finishes before
        // the offsets are read.
        editor->Insert(edit.at, edit.inserted);
        ASSERT_TRUE(WaitForHighlighting(*editor));
        const auto symbols = editor->DocumentSymbols();
        ASSERT_TRUE(symbols.has_value());
        std::vector<std::string> described;
        for (const auto& symbol : *symbols) described.push_back(Describe(symbol));
        std::sort(described.begin(), described.end());
        EXPECT_EQ(described, edit.expected);
    }
    // A line taken out takes its symbols with it.
    editor->Replace(editor->LineOffset(3), editor->LineOffset(4) - editor->LineOffset(3), "",
                    false);
    ASSERT_TRUE(WaitForHighlighting(*editor));
    EXPECT_EQ(editor->SymbolCount(), 1);
    EXPECT_EQ(editor->DocumentSymbols()->size(), 1u);
    editor->Insert(editor->LineOffset(3), "func a\n");
    ASSERT_TRUE(WaitForHighlighting(*editor));
    EXPECT_EQ(editor->SymbolCount(), 2);
    // The line the caret is on is looked up through the manager's own starts.
    editor->SetCaretPos(editor->LineOffset(editor->LineCount() - 1));
    // The caret on the last line, "func b", reports the same document offset of 25 as the
    // handed-out set.
    ASSERT_TRUE(editor->CaretSymbol());
    EXPECT_EQ(editor->CaretSymbol()->Offset, 25);
}

TEST_F(SymbolTest, SymbolAtLineLooksThroughEnclosingBlocks) {
    const char* text = "func outer {\nx\nif {\ny\n}\n}\nfunc decl\n{\nz\n}\nw";
    auto editor = MakeHighlightedEditor(text, true);
    struct Case {
        std::int64_t line;
        const char* symbol;
    };
    const Case cases[] = {
        {0, "outer"}, {1, "outer"}, {3, "outer"}, {4, "outer"}, {6, "decl"},
        {7, "decl"},  {8, "decl"},  {10, "none"}, {-1, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto symbol = editor->SymbolAtLine(c.line);
        EXPECT_EQ(symbol ? symbol->Name : "none", c.symbol);
    }
    editor->SetCaretPos(editor->LineOffset(3));
    ASSERT_TRUE(editor->CaretSymbol());
    EXPECT_EQ(editor->CaretSymbol()->Name, "outer");
    EXPECT_EQ(editor->CaretSymbol()->Offset, 5);
}

}  // namespace
