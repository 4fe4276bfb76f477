// The symbol scan's line filter never hides a symbol: the scan with it finds what the combined
// search over every line finds, on the golden samples of every shipped language and on lines
// made to trip it up.

#include "editor/syntax/line_prefilter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "editor/syntax/highlight_definition.h"
#include "editor/syntax/line_driver.h"
#include "editor/syntax/syntax_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace syntax_testing;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A last rule the filter cannot read makes every line pass; it never matches, so the symbols
// are those of the unfiltered search.
std::string unfiltered(std::string xml) {
    // Inserts the rule before the last "</symbols>" found by rfind. Without that tag the XML comes
    // back unchanged, so both definitions in a Pair would be alike. "(?!)" fails at every
    // position, so the added rule adds no symbols.
    const std::string close = "</symbols>";
    const std::size_t at = xml.rfind(close);
    if (at == std::string::npos) return xml;
    return xml.insert(at, "<symbol type=\"never\"><entryRegEx>(?!)</entryRegEx></symbol>");
}

// "name@offset:type" per symbol, in the dictionary's order.
std::string describe(const std::shared_ptr<SymbolDictionary>& symbols) {
    // A null dictionary prints "-", which is kept apart from an empty one, which prints "". For
    // example, one symbol main at offset 4 of type function prints "main@4:function".
    if (!symbols) return "-";
    std::string text;
    for (const DocumentSymbol& symbol : *symbols) {
        if (!text.empty()) text += ' ';
        text += symbol.Name + '@' + std::to_string(symbol.Offset) + ':' + symbol.Type.str();
    }
    return text;
}

// Holds the same XML loaded twice: once as shipped, and once with the unreadable last rule that
// turns filtering off. The second one's scans are the reference.
struct Pair {
    HighlightDefinition filtered;
    HighlightDefinition reference;

    explicit Pair(const std::string& xml) {
        EXPECT_TRUE(filtered.LoadFromXml(xml));
        EXPECT_TRUE(reference.LoadFromXml(unfiltered(xml)));
    }
};

const fs::path syntaxFolder() {
    return SourceDir() / "resources" / "syntaxes";
}

TEST(LinePrefilter, ScanFindsTheSameSymbolsOnEveryGoldenSample) {
    const fs::path golden = SourceDir() / "tests" / "editor" / "syntax" / "golden";
    std::vector<std::string> samples;
    // Every file in the golden folder except the recorded .segments files is treated as sample
    // text.
    for (const auto& entry : fs::directory_iterator(golden))
        if (entry.path().extension() != ".segments") samples.push_back(readFile(entry.path()));
    ASSERT_GE(samples.size(), 10u);
    std::size_t symbols = 0;
    std::size_t filteredRules = 0;
    for (const auto& entry : fs::directory_iterator(syntaxFolder())) {
        if (entry.path().extension() != ".lst") continue;
        SCOPED_TRACE(entry.path().filename().string());
        Pair pair(readFile(entry.path()));
        // First the filter of each rule is checked on its own. Any line on which the rule's entry
        // expression finds a match must pass MayMatch, and ASSERT stops at the first such line,
        // printing the pattern and the line.
        for (const auto& rule : pair.filtered.Symbols()) {
            const LinePrefilter filter(rule->EntryRegex());
            // Counts only the rules the filter could read; the rest pass every line and prove
            // nothing here.
            filteredRules += filter.Filters() ? 1 : 0;
            const RegularExpression alone(rule->EntryRegex());
            RegexMatch match;
            // Every language's rules against every sample: more kinds of lines than its own.
            for (const std::string& sample : samples) {
                for (const std::u32string& line : SplitLines(ToUtf32(sample))) {
                    if (alone.Search(line, 0, match)) {
                        ASSERT_TRUE(filter.MayMatch(line))
                            << rule->EntryRegex() << " on: " << ToUtf8(line);
                    }
                }
            }
        }
        // Then whole scans are compared as describe strings, so names, offsets, types and order
        // must all agree between the filtered and the reference definition.
        for (const std::string& sample : samples) {
            for (const std::u32string& line : SplitLines(ToUtf32(sample))) {
                const auto found = pair.filtered.ScanSymbols(line);
                // A null scan result adds nothing to the symbol count.
                symbols += found ? found->Count() : 0;
                ASSERT_EQ(describe(found), describe(pair.reference.ScanSymbols(line)))
                    << ToUtf8(line);
            }
        }
    }
    // The shipped rules are understood by the filter, and the samples do hold symbols.
    EXPECT_GE(filteredRules, 40u);
    // Enough symbols must turn up, so the equality checks above did not pass merely on empty
    // scans.
    EXPECT_GE(symbols, 100u);
}

TEST(LinePrefilter, ScanFindsTheSameSymbolsOnTrickyLines) {
    struct Case {
        const char* stem;
        const char32_t* line;
        const char* symbols;
    };
    const Case cases[] = {
        {"c", U"int main(void)\n", "main@4:function"},
        {"c", U"static int f(int a) const {\r\n", "f@11:function"},
        {"c", U"void *g(char *s)  {  ", "g@6:function"},
        {"c", U"x = f(a);\n", "-"},
        {"c", U"if (x)\n", "-"},
        {"c", U"int h(a) // no symbol after a comment\n", "-"},
        {"c", U"#define MAX 10\n", "MAX@8:macro"},
        {"c", U"#DEFINE LOUD 1", "LOUD@8:macro"},
        {"c", U"#  define SPACED 1", "-"},
        {"c", U"STRUCT Up\r", "Up@7:struct"},
        {"c", U"typedef struct node node_t;\n", "-"},
        {"c", U"class Box : public Base {", "Box@6:class"},
        {"c", U"\u00e9t\u00e9 = x(y)\n", "x@6:function"},
        {"python", U"def run(self):\n", "run@4:function"},
        {"python", U"    async def\tfetch(url):\r\n", "fetch@14:function"},
        {"python", U"class Tree(Node):\n", "Tree@6:class"},
        // Caseless matching pairs s with the long s: the filter must let it through.
        {"python", U"cla\u017Fs Leaf:\n", "Leaf@6:class"},
        {"python", U"undefined = classy\n", "-"},
        {"python", U"DEF Upper():", "Upper@4:function"},
        {"python", U"", "-"},
    };
    // Caches one Pair per stem. operator[] inserts a null pointer for a new stem, so each .lst
    // file is loaded only once.
    std::map<std::string, std::unique_ptr<Pair>> pairs;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stem) + ": " + ToUtf8(c.line));
        auto& pair = pairs[c.stem];
        if (!pair)
            pair =
                std::make_unique<Pair>(readFile(syntaxFolder() / (c.stem + std::string(".lst"))));
        const auto found = pair->filtered.ScanSymbols(c.line);
        // Agreement with the reference shows the filter hid nothing; the next check pins the
        // actual symbols.
        EXPECT_EQ(describe(found), describe(pair->reference.ScanSymbols(c.line)));
        EXPECT_EQ(describe(found), c.symbols);
    }
}

// Every pattern here must be readable by the filter, and its answer must equal the expected one.
TEST(LinePrefilter, PassesWhatThePatternMayMatchAndStopsWhatItCannot) {
    struct Case {
        const char* pattern;
        const char32_t* line;
        bool mayMatch;
    };
    const Case cases[] = {
        {R"((?<=#define\s)\w+)", U"int x;", false},
        {R"((?<=#define\s)\w+)", U"#Define x", true},
        {R"((?<=\bpackage\s)\w+)", U"pac\u212Aage lib", true},  // the Kelvin sign is a k
        {R"((?<=\bpackage\s)\w+)", U"pack age", false},
        {R"(\w+(?=\s*\([^;]*\)\s*\{?\s*$))", U"f(x);", false},
        {R"(\w+(?=\s*\([^;]*\)\s*\{?\s*$))", U"f(x) {\r\n", true},
        {R"(\w+(?=\s*\([^;]*\)\s*\{?\s*$))", U"f(x)\n", true},
        {R"(\w+(?=\s*\([^;]*\)\s*\{?\s*$))", U"f(x) {}", false},
        {R"((?<=\bid=")[^"]+|(?<=\bname=")[^"]+)", U"<a NAME=\"top\">", true},
        {R"((?<=\bid=")[^"]+|(?<=\bname=")[^"]+)", U"<a href=\"x\">", false},
        {R"(x\x{41}[\]b-d]{2,3}\.)", U"XAbc.", true},
        {R"(x\x{41}[\]b-d]{2,3}\.)", U"xa bc", false},
        {R"(a{2}b)", U"aab", true},
        {R"(a{2}b)", U"xyz", false},
        {R"((?:abc)?d)", U"d", true},
        // Strings at either end of the line, split, or with a long s in them.
        {R"((?<=\bdef\s)\w+)", U"def", true},
        {R"((?<=\bdef\s)\w+)", U"x = 1 if a else b; d = e; xdef", true},
        {R"((?<=\bdef\s)\w+)", U"de f = d ef", false},
        {R"((?<=\bclass\s)\w+)", U"cla\u017Fs Leaf:", true},
        {R"((?<=\bclass\s)\w+)", U"clas", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + ToUtf8(c.line));
        const LinePrefilter filter(c.pattern);
        EXPECT_TRUE(filter.Filters());
        EXPECT_EQ(filter.MayMatch(c.line), c.mayMatch);
        RegexMatch match;
        // Never stricter than the engine.
        if (RegularExpression(c.pattern).Search(c.line, 0, match)) {
            EXPECT_TRUE(c.mayMatch);
        }
        // Adds a member that passes none of these lines, so the set's answer must equal this
        // filter's answer, which shows the set passes a line when any member does.
        LinePrefilterSet set;
        set.Add(LinePrefilter("(?<=\\bnever-here\\s)x"));
        set.Add(filter);
        EXPECT_EQ(set.MayMatchAny(c.line), c.mayMatch);
    }
}

// For each pattern the filter cannot read, Filters is false and the filter passes an unrelated
// line. Placed in a set beside a readable rule, it still makes the set pass that line.
TEST(LinePrefilter, PatternsItCannotReadLetEveryLineThrough) {
    for (const char* pattern :
         {"(?i)abc", R"(\p{L}+def)", R"(a\Qb\E)", R"((a)\1)", "(?(1)a|b)", "x{,3}y",
          "[[:alpha:]]+z", "(*UTF)abc", "abc)", R"(\N{U+41}bc)", "a{ 2}bc", "x{yz"}) {
        SCOPED_TRACE(pattern);
        const LinePrefilter filter(pattern);
        EXPECT_FALSE(filter.Filters());
        EXPECT_TRUE(filter.MayMatch(U"nothing alike"));
        LinePrefilterSet set;
        set.Add(LinePrefilter("(?<=\\bdef\\s)\\w+"));
        set.Add(filter);
        EXPECT_TRUE(set.MayMatchAny(U"nothing alike"));
    }
}

}  // namespace
