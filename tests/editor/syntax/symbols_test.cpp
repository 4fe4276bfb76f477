/*
 * Tests how a definition's symbol rules are joined into one expression, scanned over text and kept
 * per line. withSymbols builds a definition from XML rule fragments. The tests check the joined
 * pattern and its group numbers, the symbols ScanSymbols finds and their character offsets, and
 * which rule wins when two match at one place. They also check that a returned dictionary holds
 * one SymbolDictionaryPool cell until its last shared pointer goes, and how SymbolDictionary
 * orders and replaces entries.
 */
#include <gtest/gtest.h>

#include "editor/model/cell_pool.h"
#include "editor/syntax/document_symbol.h"
#include "editor/syntax/highlight_definition.h"

namespace {

// EXPECT_TRUE rather than ASSERT_TRUE, because gtest's ASSERT macros can only be used in functions
// returning void.
std::unique_ptr<HighlightDefinition> withSymbols(const std::string& symbols) {
    auto definition = std::make_unique<HighlightDefinition>();
    EXPECT_TRUE(definition->LoadFromXml("<highlightDefinition><name>S</name><symbols>" + symbols +
                                        "</symbols></highlightDefinition>"));
    return definition;
}

TEST(Symbols, RulesJoinIntoOneExpressionWithGroupNumbers) {
    auto definition = withSymbols(
        "<symbol type=\"a\"><entryRegEx>(x)(?:y)</entryRegEx></symbol>"
        "<symbol type=\"b\"><entryRegEx>\\(z[(]</entryRegEx></symbol>"
        "<symbol type=\"c\"><entryRegEx>[](]w</entryRegEx></symbol>");
    // Each rule becomes its own group. Rule a's group is 1 and its "(x)" is 2, while "(?:y)"
    // captures nothing. The escaped "\(" and the classes "[(]" and "[](]" open no group, so b is 3
    // and c is 4, four groups in all.
    EXPECT_EQ(definition->SymbolPattern(), "((x)(?:y))|(\\(z[(])|([](]w)");
    EXPECT_EQ(definition->SymbolIndex(), (std::vector<std::int64_t>{1, 3, 4}));
    EXPECT_EQ(definition->SymbolCount(), 4);
}

TEST(Symbols, ScanFindsNamesTypesAndCharacterOffsets) {
    auto definition = withSymbols(
        "<symbol type=\"function\"><entryRegEx>(?&lt;=def )\\w+</entryRegEx></symbol>"
        "<symbol type=\"class\"><entryRegEx>(?&lt;=class)\\s+\\w+</entryRegEx></symbol>"
        "<symbol type=\"blank\"><entryRegEx>\\s+(?=!)</entryRegEx></symbol>");
    // A four-byte character first: offsets count characters.
    auto found = definition->ScanSymbols(U"\U0001D11E def run; class  Box; def run; \t!");
    // Offsets: the first character is 0, "run" starts at 6 and again at 27, and the class match "
    // Box" starts at 16. Counted in UTF-8 bytes, the first character alone would add 3 to each.
    ASSERT_NE(found, nullptr);
    // Two entries, not three or four: both "run" matches share one entry, and the blank rule's "
    // \t" adds none.
    ASSERT_EQ(found->Count(), 2u);
    // Lookup ignores case: "RUN" finds the symbol spelled "run".
    auto run = found->Find("RUN");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->Name, "run");
    EXPECT_EQ(run->Type, "function");
    EXPECT_EQ(run->Offset, 27);  // the later of the two
    auto box = found->Find("Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Name, "Box");  // leading blanks trimmed
    EXPECT_EQ(box->Offset, 16);
    EXPECT_EQ(box->Type, "class");

    // No match, and a definition with no rules, both give a null pointer rather than an empty
    // dictionary.
    EXPECT_EQ(definition->ScanSymbols(U"nothing here"), nullptr);
    EXPECT_EQ(withSymbols("")->ScanSymbols(U"def x"), nullptr);
}

TEST(Symbols, FirstRuleWinsAtTheSamePosition) {
    auto definition = withSymbols(
        "<symbol type=\"first\"><entryRegEx>\\bmain\\b</entryRegEx></symbol>"
        "<symbol type=\"second\"><entryRegEx>\\w+</entryRegEx></symbol>");
    // Both rules match "main" at 0. The first alternative of the joined expression is tried first,
    // so its type is kept.
    auto found = definition->ScanSymbols(U"main");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Find("main")->Type, "first");
}

// A line's dictionary takes one cell of the dictionaries' pool (the shared count included),
// and gives it back with the last pointer.
TEST(Symbols, ALinesDictionaryTakesOnePoolCell) {
    auto definition = withSymbols("<symbol type=\"f\"><entryRegEx>(?&lt;=def )\\w+</entryRegEx></symbol>");
    const std::size_t before = SymbolDictionaryPool().LiveCells();
    auto found = definition->ScanSymbols(U"def run");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SymbolDictionaryPool().LiveCells(), before + 1);
    // The copy shares ownership, so resetting found alone keeps the cell alive.
    auto copy = found;
    found.reset();
    EXPECT_EQ(SymbolDictionaryPool().LiveCells(), before + 1);
    copy.reset();
    EXPECT_EQ(SymbolDictionaryPool().LiveCells(), before);
}

// The first entry is kept apart from the others: order, replacement in place and lookups must
// not tell the two apart. A replacing symbol brings its own spelling of the name.
TEST(Symbols, DictionaryKeepsFirstFoundOrderAndReplacesInPlace) {
    // Names are set with offset equal to their insertion index. order and offsets give the
    // expected iteration, and names differing only in case replace each other.
    const struct {
        std::vector<std::string> names;
        std::vector<std::string> order;
        std::vector<int> offsets;
    } cases[] = {
        {{}, {}, {}},
        {{"a"}, {"a"}, {0}},
        {{"a", "A"}, {"A"}, {1}},
        {{"a", "b", "c"}, {"a", "b", "c"}, {0, 1, 2}},
        {{"a", "b", "B", "A", "c"}, {"A", "B", "c"}, {3, 2, 4}},
        {{"a", "b", "c", "B", "d"}, {"a", "B", "c", "d"}, {0, 3, 2, 4}},
    };
    for (const auto& test : cases) {
        SymbolDictionary dictionary;
        // In {"a","b","B","A","c"}, "B" (offset 2) takes b's slot and "A" (offset 3) takes a's
        // first slot, giving A, B, c with offsets 3, 2, 4.
        for (std::size_t i = 0; i < test.names.size(); ++i)
            dictionary.Set(DocumentSymbol(test.names[i], static_cast<std::int64_t>(i), "t"));
        std::vector<std::string> order;
        std::vector<int> offsets;
        for (const DocumentSymbol& symbol : dictionary) {
            order.push_back(symbol.Name);
            offsets.push_back(static_cast<int>(symbol.Offset));
        }
        EXPECT_EQ(order, test.order);
        EXPECT_EQ(offsets, test.offsets);
        EXPECT_EQ(dictionary.Count(), test.order.size());
        EXPECT_EQ(dictionary.Empty(), test.order.empty());
        for (std::size_t i = 0; i < test.order.size(); ++i) {
            ASSERT_NE(dictionary.Find(test.order[i]), nullptr);
            EXPECT_EQ(dictionary.Find(test.order[i])->Offset, test.offsets[i]);
        }
        EXPECT_EQ(dictionary.Find("missing"), nullptr);
    }
}

}  // namespace
