// The syntax definition files shipped in resources/syntaxes, and highlighting with them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "editor/syntax/highlight_definition.h"
#include "editor/syntax/line_driver.h"
#include "editor/syntax/syntax_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace syntax_testing;

// Resolves against SourceDir(), so the tests read the syntax files from the source tree and not
// from any installed copy.
fs::path syntaxFolder() {
    return SourceDir() / "resources" / "syntaxes";
}
fs::path goldenFolder() {
    return SourceDir() / "tests" / "editor" / "syntax" / "golden";
}

// Only ".lst" files count as definitions. directory_iterator gives no set order, so the list is
// sorted to keep test order and failure messages the same on every run.
std::vector<fs::path> shippedFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(syntaxFolder()))
        if (entry.path().extension() == ".lst") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Binary mode keeps "\r\n" as written, which the line-end segments and the byte-for-byte golden
// comparison depend on.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Uses EXPECT rather than ASSERT because gtest's ASSERT needs a void function. A failed load is
// reported, and the definition is still returned so the caller goes on with it.
std::shared_ptr<HighlightDefinition> loadShipped(const std::string& stem) {
    auto definition = std::make_shared<HighlightDefinition>();
    EXPECT_TRUE(definition->LoadFromXml(syntaxFolder() / (stem + ".lst"))) << stem;
    return definition;
}

// Walks the context tree depth first. The set drops duplicate names, so a name used by several
// nested contexts counts once.
void collectNames(const HighlightContext& context, std::set<std::string>& names) {
    names.insert(context.Name());
    for (const auto& sub : context.SubContexts()) collectNames(*sub, names);
}

// Round trip: each file is loaded, written back with ToXML, loaded again, and both descriptions
// must be equal. The floor of 16 files stops an empty or wrong folder from passing with nothing
// checked.
TEST(ShippedSyntaxes, EveryFileLoadsAndReadsBackEqualAfterWriting) {
    const auto files = shippedFiles();
    ASSERT_GE(files.size(), 16u);
    for (const fs::path& file : files) {
        HighlightDefinition definition;
        ASSERT_TRUE(definition.LoadFromXml(file)) << file;
        HighlightDefinition reread;
        ASSERT_TRUE(reread.LoadFromXml(definition.ToXML())) << file;
        EXPECT_EQ(DescribeDefinition(reread), DescribeDefinition(definition)) << file;
    }
}

TEST(ShippedSyntaxes, TheLanguagesTheProgramNamesExistWithTheirKindsOfText) {
    std::map<std::string, std::shared_ptr<HighlightDefinition>> byName;
    for (const fs::path& file : shippedFiles()) {
        auto definition = std::make_shared<HighlightDefinition>();
        ASSERT_TRUE(definition->LoadFromXml(file));
        // Checked before the insert: a second file with the same Name() would silently replace the
        // first in the map.
        EXPECT_EQ(byName.count(definition->Name()), 0u) << "two files named " << definition->Name();
        byName[definition->Name()] = definition;
    }
    // Every language of the list, the targets of the online-language table among them.
    const char* languages[] = {
        "ActionScript", "Bash", "C",   "C#",     "CSS",  "HTML", "Java",         "JavaScript",
        "Objective-C",  "Perl", "PHP", "Python", "Ruby", "SQL",  "Visual Basic", "XML"};
    for (const char* language : languages) {
        // Each listed language must have exactly one definition. The lookup below would otherwise
        // create an empty entry and dereference a null pointer.
        ASSERT_EQ(byName.count(language), 1u) << language;
        const HighlightDefinition& definition = *byName[language];
        std::set<std::string> names;
        for (const auto& context : definition.SubContexts()) collectNames(*context, names);
        // Substring tests, so "omment" matches both "Comment" and "Line comment" whatever the case
        // of the first letter.
        auto hasNameWith = [&](const std::string& part) {
            return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
                return name.find(part) != std::string::npos;
            });
        };
        EXPECT_TRUE(hasNameWith("omment")) << language;
        // Markup languages may name their quoted text "attribute value" instead of a string
        // context, so either name satisfies the check.
        EXPECT_TRUE(hasNameWith("tring") || hasNameWith("ttribute value")) << language;
        EXPECT_TRUE(hasNameWith("Number")) << language;
        EXPECT_TRUE(hasNameWith("Keyword")) << language;
        EXPECT_FALSE(definition.Symbols().empty()) << language;
        // Python alone is excused from code-block support; every other listed language must have
        // it.
        if (std::string(language) != "Python") {
            EXPECT_TRUE(definition.SupportsCodeBlocks()) << language;
        }
    }
}

// A C source of the usual kinds of line, repeated with variations to the wanted length.
std::string generatedCSource(int minimumLines) {
    // The head is eight lines, counted by its eight "\n", which is why the line count below starts
    // at 8.
    const char* const head =
        "/*\n"
        " * Generated sample: comments, strings, preprocessor lines and functions.\n"
        " */\n"
        "#include <stdio.h>\n"
        "#include \"local.h\"\n"
        "#define SQUARE(x) ((x) * (x)) \\\n"
        "    /* continued */\n"
        "\n";
    // Each chunk is 21 lines. It mixes a tab, a "\r\n" ending, UTF-8 of two to four bytes, an
    // unterminated string and two comments left open across lines.
    const char* const body =
        "/* Function @N: a block comment\n"
        "   that spans lines, with a TODO inside */\n"
        "static int function_@N(const char *text, size_t length)\n"
        "{\n"
        "\tint count = 0x1F + @N; // line comment with \"quotes\" and 'ticks'\n"
        "    double ratio = 3.25e-2f * length;\n"
        "    char quote = '\\'', tab = '\\t';\r\n"
        "    const char *s = \"escaped \\\"quote\\\" and \\\\ and \\x41 and \\u00e9\";\n"
        "    const char *u = \"Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80 unterminated;\n"
        "    for (size_t i = 0; i < length; ++i) {\n"
        "        if (text[i] == '\\n' || text[i] == ' ') count++; /* inline */ else {\n"
        "            count += SQUARE(2);  /* open comment\n"
        "             still comment */ count--;\n"
        "        }\n"
        "    }\n"
        "#if defined(DEBUG) && DEBUG > 1\n"
        "    printf(\"%d\\n\", count);\n"
        "#endif\n"
        "    return count ? count : -1;\n"
        "}\n"
        "\n";
    std::string source = head;
    int lines = 8;
    // Adds whole chunks until the count reaches the minimum. For 200: 8 + 21·10 = 218 lines. For
    // 20000: 8 + 21·952 = 20000 exactly, so the loop stops there.
    for (int n = 0; lines < minimumLines; ++n) {
        std::string chunk = body;
        // Rewrites every "@N" in the chunk, three per chunk, so each generated function gets its
        // own name and numbers.
        for (std::size_t at; (at = chunk.find("@N")) != std::string::npos;)
            chunk.replace(at, 2, std::to_string(n));
        source += chunk;
        lines += 21;
    }
    return source;
}

// Each line's segments cover it exactly, in order; blank segments hold what their type says.
void expectExactCover(const std::vector<HighlightedLine>& lines) {
    // Failures stop being collected after ten, so a badly broken definition does not flood the
    // output with one report per line.
    std::size_t faults = 0;
    for (std::size_t index = 0; index < lines.size() && faults < 10; ++index) {
        const HighlightedLine& line = lines[index];
        std::int64_t covered = 0;
        for (const auto& segment : line.segments) {
            // A segment is accepted only if it starts where the previous one ended and is not
            // empty. This rejects both gaps and overlaps.
            const bool ok = segment->Offset() == covered && segment->Length() > 0;
            std::u32string_view text;
            if (ok) {
                // substr is reached only for accepted segments. An offset past the end would make
                // substr throw out_of_range instead of failing the check.
                text = std::u32string_view(line.text).substr(
                    static_cast<std::size_t>(segment->Offset()),
                    static_cast<std::size_t>(segment->Length()));
            }
            // A blank segment must hold exactly one space, one tab or one line end. A text segment
            // may hold anything.
            const bool typeOk = (segment->Type == TextSegment::TypeSpace && text == U" ") ||
                                (segment->Type == TextSegment::TypeTab && text == U"\t") ||
                                (segment->Type == TextSegment::TypeLineEnd &&
                                 (text == U"\n" || text == U"\r" || text == U"\r\n")) ||
                                segment->Type == TextSegment::TypeText;
            if (!ok || !typeOk) {
                ADD_FAILURE() << "line " << index + 1 << ": segment " << segment->Offset() << '+'
                              << segment->Length() << " type " << segment->Type << " after "
                              << covered << " in \"" << ToUtf8(line.text) << '"';
                ++faults;
                // Stops at the first bad segment of the line, since every later offset would then
                // mismatch as well.
                break;
            }
            covered = segment->EndOffset();
        }
        // Coverage must reach the full length of the text, line end included, so a segment missing
        // at the end is caught too.
        if (covered != static_cast<std::int64_t>(line.text.size())) {
            ADD_FAILURE() << "line " << index + 1 << " covered to " << covered << " of "
                          << line.text.size();
            ++faults;
        }
    }
}

TEST(ShippedSyntaxes, LargeCSourceHasNoSegmentGapsOrOverlaps) {
    auto c = loadShipped("c");
    const std::string source = generatedCSource(20000);
    const auto lines = HighlightText(*c, ToUtf32(source));
    ASSERT_GE(lines.size(), 20000u);
    expectExactCover(lines);

    // The comments that stay open are carried into the next line and closed there.
    std::size_t carried = 0;
    // The last line is skipped, so only comments carried into a following line are counted.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].openContext) {
            EXPECT_EQ(lines[i].openContext->Name(), "Comment") << "line " << i + 1;
            ++carried;
        }
    }
    // Each chunk leaves two comments open: the one spanning its first two lines and the one opened
    // after SQUARE(2). The unterminated string must close at its line end, since only "Comment"
    // may be carried.
    EXPECT_GE(carried, 2 * (lines.size() / 21));
}

// A long string literal (generated tables, embedded data) is one match of the string rule; it
// must be coloured to its closing quote however long it is, and the code after it too.
TEST(ShippedSyntaxes, LongStringLiteralsAreColouredToTheirEnd) {
    auto c = loadShipped("c");
    for (const std::size_t length : {40'000u, 60'000u, 200'000u, 1'000'000u}) {
        SCOPED_TRACE(length);
        std::string body;
        body.reserve(length);
        while (body.size() < length) body += "abc \\x41 %d ";
        const std::string source = "char *s = \"" + body + "\"; int x = 1;\nint y;";
        const auto lines = HighlightText(*c, ToUtf32(source));
        // The source has exactly one line break, so anything other than two lines means the long
        // line was split or lost.
        ASSERT_EQ(lines.size(), 2u);
        expectExactCover({lines[0]});
        const auto& segments = lines[0].segments;
        // The segment holding the closing quote is the string's colour, and the type name
        // after it has its own.
        const std::size_t quote = ToUtf32(source).find(U"\"; int");
        std::optional<TextSegment> closing;
        std::optional<TextSegment> keyword;
        for (const auto& segment : segments) {
            const auto start = static_cast<std::size_t>(segment->Offset());
            // Keeps the segment whose range contains the closing quote, wherever the string's
            // segments are split.
            if (start <= quote && quote < static_cast<std::size_t>(segment->EndOffset()))
                closing = *segment;
            // The quote, ";" and a space come first, so "int" starts three positions after the
            // quote.
            if (start == quote + 3) keyword = *segment;
        }
        ASSERT_TRUE(closing.has_value());
        EXPECT_EQ(Hex(closing->TextColor), "A31515");
        ASSERT_TRUE(keyword.has_value());
        EXPECT_EQ(Hex(keyword->TextColor), "2B91AF") << "the type after the string";
    }
}

TEST(ShippedSyntaxes, EveryDefinitionCoversMixedTextExactly) {
    // Text of many languages at once, through every definition: whatever a definition
    // recognises, each line must still be covered exactly.
    const std::string mixed = generatedCSource(200) +
                              "<html lang=\"en\"><!-- c --><p id='x'>&amp; &#65;</p>\n"
                              "def f(x): return \"\"\"doc\n more\"\"\" # c\n"
                              "SELECT 'it''s' FROM [t] -- c\n"
                              "Dim s As String = \"a\"\"b\" ' c\n"
                              "echo \"$HOME ${x}\" `date` # c\n"
                              "my %h = (a => 1); $s =~ s/a/b/g;\n"
                              "\tbody { color: #fff; margin: -1.5em !important }\n"
                              "=begin\ncomment\n=end\n"
                              "@\"objc\" @interface X @end\n"
                              "x = `template ${1 + 2}\n`; /re[g]/gi\n"
                              "<?php $a = \"{$b} $c\"; ?>\r\n"
                              "\"unterminated\n'also\n";
    const std::u32string text = ToUtf32(mixed);
    for (const fs::path& file : shippedFiles()) {
        HighlightDefinition definition;
        ASSERT_TRUE(definition.LoadFromXml(file));
        SCOPED_TRACE(file.filename().string());
        expectExactCover(HighlightText(definition, text));
    }
}

// Colour names for the golden dumps: the shortest name among the contexts of each colour.
void legendOf(const HighlightContext& context, std::map<std::uint32_t, std::string>& legend) {
    // Contexts without a name, and those named "fieldwhitespace", give no legend entry. emplace
    // keeps the first name met for a colour. A shorter later name replaces it, so "Comment" beats
    // "Line comment"; on a tie the first in depth-first order stays.
    if (!context.Name().empty() && context.Name() != "fieldwhitespace") {
        auto [entry, added] = legend.emplace(context.HighlightColor(), context.Name());
        if (!added && context.Name().size() < entry->second.size()) entry->second = context.Name();
    }
    for (const auto& sub : context.SubContexts()) legendOf(*sub, legend);
}

// A context open inside another's occurrence shows as "Outer > Inner".
std::string openName(const HighlightContext& context) {
    if (context.CarriedOuter())
        return openName(*context.CarriedOuter()) + " > " + openName(*context.CarriedInner());
    return context.Name();
}

// Builds one text line per highlighted line, e.g. "1: Keyword\"int\" . text\"x\" $" for "int x\n".
// The colour names come from the legend, and an open context is added at the end of its line.
std::string goldenDump(HighlightDefinition& definition, const std::string& source) {
    std::map<std::uint32_t, std::string> legend;
    for (const auto& context : definition.SubContexts()) legendOf(*context, legend);
    std::string out;
    const auto lines = HighlightText(definition, ToUtf32(source));
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const HighlightedLine& line = lines[index];
        // Lines with empty text give no output, but numbering still follows the index, so the
        // numbers stay those of the sample file.
        if (line.text.empty()) continue;
        out += std::to_string(index + 1) + ':';
        for (const auto& segment : line.segments) {
            const auto text =
                std::u32string_view(line.text).substr(static_cast<std::size_t>(segment->Offset()),
                                                      static_cast<std::size_t>(segment->Length()));
            if (segment->Type == TextSegment::TypeSpace) {
                out += " .";
            } else if (segment->Type == TextSegment::TypeTab) {
                out += " ->";
            } else if (segment->Type == TextSegment::TypeLineEnd) {
                out += " $";
            } else {
                const auto name = legend.find(segment->TextColor);
                // The definition's default colour reads "text". A colour with no legend name falls
                // back to "#" and its hex value, so a colour change always shows in the dump.
                const std::string colour = segment->TextColor == definition.DefaultColor() ? "text"
                                           : name != legend.end() ? name->second
                                                                  : "#" + Hex(segment->TextColor);
                out += " " + colour + "\"" + ToUtf8(text) + "\"";
            }
        }
        if (line.openContext) out += "   [open: " + openName(*line.openContext) + "]";
        out += '\n';
    }
    return out;
}

TEST(ShippedSyntaxes, GoldenFilesHighlightAsRecorded) {
    // ZORVIK_UPDATE_GOLDEN=1 rewrites the expected dumps after a deliberate change.
    const bool update = std::getenv("ZORVIK_UPDATE_GOLDEN") != nullptr;
    int samples = 0;
    for (const auto& entry : fs::directory_iterator(goldenFolder())) {
        const fs::path sample = entry.path();
        // Every file in the folder other than a dump is a sample. Its stem chooses the definition,
        // so "perl.pl" and "perl.pm" both use "perl".
        if (sample.extension() == ".segments") continue;
        ++samples;
        SCOPED_TRACE(sample.filename().string());
        auto definition = loadShipped(sample.stem().string());
        const std::string dump = goldenDump(*definition, readFile(sample));
        fs::path expectedFile = sample;
        // The suffix is appended to the full name, giving for example "c.c.segments" beside "c.c".
        expectedFile += ".segments";
        if (update) {
            // In update mode the dump is written and the comparison is skipped, so that run cannot
            // fail on a difference.
            std::ofstream(expectedFile, std::ios::binary) << dump;
            continue;
        }
        ASSERT_TRUE(fs::exists(expectedFile)) << expectedFile;
        EXPECT_EQ(dump, readFile(expectedFile));
    }
    // Guards against an empty or wrong golden folder passing with nothing compared.
    EXPECT_GE(samples, 6);
}

// Perl reads a quote-like operator to its closing delimiter on whatever line that stands. A
// delimiter that is also an operator must close on its line unless =~ or !~ makes the quote
// certain, so that a word like s or y before an operator is not taken for a quote.
TEST(ShippedSyntaxes, PerlQuotesRunOverLinesToTheirDelimiter) {
    auto perl = loadShipped("perl");
    const std::string operators[] = {"q", "qq", "qw", "qx", "qr", "m", "s", "tr", "y"};
    // A two-character delimiter is an opening and closing pair. A one-character delimiter both
    // opens and closes.
    const std::string delimiters[] = {"/", "|",  "!", "~", "^",  "%",  "&",  "?",
                                      "@", "\"", "'", "#", "{}", "()", "[]", "<>"};
    // These delimiters are also operators. They are tried only after a blank and only for m, qr
    // and the substitutions.
    const std::string operatorDelimiters[] = {";", ",", ":", "=", ".", "+", "*", "-"};
    std::vector<std::string> quotes;
    for (const std::string& op : operators) {
        const bool substitution = op == "s" || op == "tr" || op == "y";
        auto add = [&](const std::string& delimiter, const std::string& blank) {
            const std::string open(1, delimiter.front());
            const std::string close(1, delimiter.back());
            std::string quote = op + blank + open + "ab\ncd" + close;
            // A substitution has a second part. With a pair it reopens, as in "s{ab\ncd}{ab\ncd}";
            // with one character the middle delimiter is shared, as in "s/ab\ncd/ab\ncd/". Each
            // part spans a line break.
            if (substitution) quote += (delimiter.size() == 2 ? open : "") + "ab\ncd" + close;
            quotes.push_back("$x =~ " + quote + ";\n");
        };
        for (const std::string& delimiter : delimiters) {
            add(delimiter, "");
            // After a blank, # starts a comment.
            if (delimiter != "#") add(delimiter, " ");
        }
        if (op == "m" || op == "qr" || substitution)
            for (const std::string& delimiter : operatorDelimiters) add(delimiter, " ");
    }
    for (const std::string& quote : quotes) {
        SCOPED_TRACE(quote);
        const auto lines = HighlightText(*perl, ToUtf32(quote + "my $after = 1;\n"));
        ASSERT_GE(lines.size(), 4u);
        // The checks count the empty line after the final line break as the last one. For
        // "q/ab\ncd/;" that leaves the opening line as the only one that must stay open, and the
        // closing line and the "my $after" line must close.
        for (std::size_t i = 0; i + 3 < lines.size(); ++i)
            EXPECT_NE(lines[i].openContext, nullptr) << "line " << i + 1;
        EXPECT_EQ(lines[lines.size() - 3].openContext, nullptr);
        EXPECT_EQ(lines[lines.size() - 2].openContext, nullptr);
    }

    // Hash keys, the -s file test, a method named y, the call &m and "q," are ordinary code, so no
    // line of these may leave a quote open.
    const char* const code[] = {
        "my %opt = (s => 1, y => 2, q => 3);\n",
        "$opt{y} = $opt{s} - 1;\n",
        "my $size = -s $file; $point->y(2); &m;\n",
        "print q, 1;\n",
    };
    for (const char* line : code) {
        SCOPED_TRACE(line);
        const auto lines = HighlightText(*perl, ToUtf32(std::string(line) + "my $after = 1;\n"));
        for (const HighlightedLine& highlighted : lines)
            EXPECT_EQ(highlighted.openContext, nullptr);
    }
}

TEST(ShippedSyntaxes, SymbolsOfCommonDeclarations) {
    const struct {
        const char* stem;
        const char32_t* line;
        const char* name;
        const char* type;
    } cases[] = {
        {"c", U"static int parse_line(const char *text)\n", "parse_line", "function"},
        {"c", U"struct point {\n", "point", "struct"},
        {"python", U"    def run(self):\n", "run", "function"},
        {"python", U"class Worker(Base):\n", "Worker", "class"},
        {"ruby", U"  def valid?\n", "valid?", "method"},
        {"javascript", U"const add = (a, b) => a + b;\n", "add", "function"},
        {"java", U"    public static void main(String[] args) {\n", "main", "method"},
        {"csharp", U"namespace Zorvik.Tools\n", "Zorvik.Tools", "namespace"},
        {"php", U"function &getRef($x) {\n", "&getRef", "function"},
        {"perl", U"sub handler {\n", "handler", "sub"},
        {"bash", U"cleanup() {\n", "cleanup", "function"},
        {"sql", U"CREATE TABLE IF NOT EXISTS snippets (\n", "snippets", "table"},
        {"visual_basic", U"Public Function Total(ByVal x As Integer) As Integer\n", "Total",
         "function"},
        {"objective_c", U"@interface Snippet : NSObject\n", "Snippet", "interface"},
        {"actionscript", U"public function get size():int {\n", "get size", "function"},
        {"css", U"body .note > p {\n", "body .note > p", "selector"},
        {"html", U"<div id=\"main\">\n", "main", "id"},
    };
    for (const auto& c : cases) {
        auto definition = loadShipped(c.stem);
        // ScanSymbols returns null when a line declares nothing, as the last two checks expect.
        // Find then looks the symbol up by its name.
        auto symbols = definition->ScanSymbols(c.line);
        ASSERT_NE(symbols, nullptr) << c.stem << ": " << ToUtf8(c.line);
        auto symbol = symbols->Find(c.name);
        ASSERT_NE(symbol, nullptr) << c.stem << ": " << c.name;
        EXPECT_EQ(symbol->Type, c.type) << c.stem;
    }
    // Calls and control statements are no declarations.
    auto c = loadShipped("c");
    EXPECT_EQ(c->ScanSymbols(U"    if (x > 0) {\n"), nullptr);
    EXPECT_EQ(c->ScanSymbols(U"    printf(\"%d\", x);\n"), nullptr);
}

TEST(ShippedSyntaxes, BlockRulesOfBraceLanguagesAndKeywordLanguages) {
    auto c = loadShipped("c");
    std::string state;
    RuleExpression rule;
    // The return value is a step. 1 opens a block, and 0 means none opened, as with a brace
    // initialiser that closes on its own line.
    EXPECT_EQ(c->IsBlockStart("int main(void) {", "", state, rule), 1);
    EXPECT_EQ(c->IsBlockStart("x = { 1, 2 };", "", state, rule), 0);
    // "} else {" both ends a block and starts one, and the balance walk below relies on that.
    EXPECT_TRUE(c->IsBlockEnd("} else {", "", state, rule));
    EXPECT_EQ(c->IsBlockStart("} else {", "", state, rule), 1);
    EXPECT_EQ(c->IsLineContinuation("#define A \\\n"), 1);

    auto vb = loadShipped("visual_basic");
    EXPECT_EQ(vb->IsBlockStart("Public Shared Function F() As Integer", "", state, rule), 1);
    EXPECT_TRUE(vb->IsBlockEnd("End Function", "", state, rule));
    EXPECT_EQ(vb->IsBlockStart("If x Then", "", state, rule), 1);
    // A one-line If with its statement after Then opens no block.
    EXPECT_EQ(vb->IsBlockStart("If x Then y = 1", "", state, rule), 0);
    EXPECT_EQ(vb->IsLineContinuation("x = a + _\r\n"), 1);

    auto ruby = loadShipped("ruby");
    EXPECT_EQ(ruby->IsBlockStart("items.each do |item|", "", state, rule), 1);
    // A def closed by end on the same line opens no block. The same holds for "<p>text</p>" in
    // HTML below.
    EXPECT_EQ(ruby->IsBlockStart("def short; end", "", state, rule), 0);
    EXPECT_TRUE(ruby->IsBlockEnd("end", "", state, rule));

    auto html = loadShipped("html");
    EXPECT_EQ(html->IsBlockStart("<div class=\"x\">", "", state, rule), 1);
    EXPECT_EQ(html->IsBlockStart("<br>", "", state, rule), 0);
    EXPECT_EQ(html->IsBlockStart("<p>text</p>", "", state, rule), 0);
    EXPECT_TRUE(html->IsBlockEnd("</div>", "", state, rule));
}

// Walks the lines as the indentation pass does (leading blanks and line end cut off, block
// states chained) and pairs each block end with the open start of its kind. Returns the faults.
std::string unbalancedBlocks(const HighlightDefinition& definition, const std::string& source) {
    std::string faults;
    std::vector<RuleExpression> open;
    std::vector<int> openLines;
    std::string state;
    int number = 0;
    std::istringstream lines(source);
    for (std::string line; std::getline(lines, line);) {
        ++number;
        // A "\r" left by getline on a CRLF line is dropped, so rules anchored at the line end
        // still match.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        const std::string text = first == std::string::npos ? "" : line.substr(first);
        std::string after;
        RuleExpression startRule, endRule;
        // state lasts from line to line, while after is new for each line. Both go through the
        // start call and then the end call, so a construct spread over lines is tracked.
        const std::int64_t step = definition.IsBlockStart(text, state, after, startRule);
        const bool ends = definition.IsBlockEnd(text, after, state, endRule);
        // The end is applied before the start is pushed, so "} else {" first closes the open block
        // and then opens a new one.
        if (ends) {
            // An end must match the rule of the innermost open start, so an "End Sub" that closes
            // an If counts as a fault.
            if (open.empty() || open.back() != endRule) {
                faults += "line " + std::to_string(number) + " ends no open block: " + line + '\n';
            } else {
                open.pop_back();
                openLines.pop_back();
            }
        }
        if (step != 0) {
            open.push_back(startRule);
            openLines.push_back(number);
        }
    }
    // Every start still open after the last line is reported by the line it began on.
    for (int line : openLines) faults += "block of line " + std::to_string(line) + " never ends\n";
    return faults;
}

TEST(ShippedSyntaxes, BlocksOfCommonConstructsBalance) {
    const struct {
        const char* stem;
        const char* source;
    } cases[] = {
        {"c", "int f(void) {\n  if (a) {\n  } else if (b) {\n  } else {\n  }\n}\n"},
        {"csharp", "#region Fields\nclass A {\n}\n#endregion\n"},
        {"visual_basic",
         "Public MustInherit Class Shape\n"
         "    Public MustOverride Function Area() As Double\n"
         "    Public Property Name As String\n"
         "    Public Property Size() As Integer\n        Get\n        End Get\n"
         "    End Property\n"
         "    Public Shared Widening Operator CType(s As Shape) As String\n"
         "    End Operator\n"
         "    Sub Draw()\n"
         "        If x Then\n        ElseIf z Then\n        Else\n        End If\n"
         "        If x Then y = 1 Else y = 2\n"
         "    End Sub\n"
         "End Class\n"},
        {"bash",
         "if [ -e x ]; then\n  a\nelif [ -e y ]; then\n  b\nelse\n  c\nfi\n"
         "while true\ndo\n  x\ndone\ncase $a in\n  1) x;;\nesac\n"},
        {"ruby",
         "x = if a\n  1\nelse\n  2\nend\ny = case z\nwhen 1 then 2\nend\n"
         "def f\n  items.each do |i|\n  end\nend\nclass A; end\n"},
        {"sql",
         "BEGIN TRY\n  SELECT\n    CASE\n      WHEN a THEN 1\n    END AS x\n  FROM t\n"
         "END TRY\nBEGIN CATCH\nEND CATCH\n"},
    };
    for (const auto& c : cases) {
        auto definition = loadShipped(c.stem);
        EXPECT_EQ(unbalancedBlocks(*definition, c.source), "") << c.stem;
    }
    // The recorded samples balance too.
    for (const auto& entry : fs::directory_iterator(goldenFolder())) {
        const fs::path sample = entry.path();
        if (sample.extension() == ".segments") continue;
        auto definition = loadShipped(sample.stem().string());
        EXPECT_EQ(unbalancedBlocks(*definition, readFile(sample)), "") << sample.filename();
    }
}

}  // namespace
