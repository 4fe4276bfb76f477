/*
 * Tests HighlightDefinition::LoadFromXml on text and on files. It covers the values read from
 * elements and attributes, the version check, block marker pairing and grouping, and refusal of
 * malformed input. It checks that LoadError names the context or symbol whose pattern breaks the
 * combined expression, and that a failed load keeps what was read before it failed. It also covers
 * entity handling and reading files as UTF-8. definitionWith wraps the children in the root
 * element.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "editor/syntax/highlight_definition.h"
#include "support/temp_folders.h"

namespace {

// A non-empty rootAttributes must start with a space, since it is appended straight after the
// element name.
std::string definitionWith(const std::string& children, const std::string& rootAttributes = "") {
    return "<highlightDefinition" + rootAttributes + ">" + children + "</highlightDefinition>";
}

const char* const WorkedExample = R"(<?xml version="1.0" encoding="UTF-8"?>
<highlightDefinition version="1.4">
  <name>Sample</name>
  <blockStartMarker indent="1">^\s*begin\b</blockStartMarker>
  <blockEndMarker>^\s*end\b</blockEndMarker>
  <lineContinuationMarker indent="2">_\s*$</lineContinuationMarker>
  <symbols>
    <symbol type="function"><entryRegEx>^\s*function\s+(\w+)</entryRegEx></symbol>
  </symbols>
  <contexts defaultColor="#1E1E1E" caseSensitive="yes">
    <highlightContext name="Keyword" highlightColor="#0000FF" bold="TRUE">
      <keywords>
        <string>if</string>
        <!-- a comment between keywords adds nothing -->
        <string>else</string>
      </keywords>
    </highlightContext>
    <highlightContext name="Text" highlightColor="#A31515" enabled="false">
      <startRegEx>"</startRegEx>
      <endRegEx>"</endRegEx>
    </highlightContext>
  </contexts>
</highlightDefinition>
)";

// The context list holds three entries for two declared contexts, so the declared ones start at
// index 1. The keyword context also gets a "fieldwhitespace" subcontext first.
// ContextEnabled("text") finds "Text", so that lookup ignores letter case.
TEST(DefinitionReader, WorkedExampleLoadsWithItsValues) {
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(WorkedExample));
    EXPECT_EQ(definition.Name(), "Sample");
    EXPECT_TRUE(definition.SupportsCodeBlocks());

    ASSERT_EQ(definition.BlockStartDef().size(), 1u);
    EXPECT_EQ(definition.BlockStartDef()[0].first, "");
    const BlockStartRule& start = definition.BlockStartDef()[0].second.at(0);
    EXPECT_EQ(start.expression->Pattern(), "^\\s*begin\\b");
    EXPECT_EQ(start.indent, 1.0);
    EXPECT_FALSE(start.hasNewState);
    const BlockEndRule& end = definition.BlockEndDef().at(0).second.at(0);
    EXPECT_EQ(end.expression->Pattern(), "^\\s*end\\b");
    EXPECT_EQ(end.startExpression, start.expression);

    ASSERT_EQ(definition.LineContinuationDef().size(), 1u);
    EXPECT_EQ(definition.LineContinuationDef()[0].indent, 2.0);
    ASSERT_EQ(definition.Symbols().size(), 1u);
    EXPECT_EQ(definition.Symbols()[0]->Type(), "function");
    EXPECT_EQ(definition.Symbols()[0]->EntryRegex(), "^\\s*function\\s+(\\w+)");

    // "#1E1E1E" is read as the hexadecimal value 0x1E1E1E.
    EXPECT_EQ(definition.DefaultColor(), 0x1E1E1Eu);
    EXPECT_TRUE(definition.CaseSensitive());
    const auto& contexts = definition.SubContexts();
    ASSERT_EQ(contexts.size(), 3u);
    const HighlightContext& keyword = *contexts[1];
    EXPECT_EQ(keyword.Name(), "Keyword");
    EXPECT_EQ(keyword.HighlightColor(), 0x0000FFu);
    EXPECT_TRUE(keyword.Bold());
    EXPECT_TRUE(keyword.Enabled());
    EXPECT_TRUE(keyword.ScannerCaseSensitive());
    EXPECT_EQ(keyword.Keywords(), (std::vector<std::string>{"if", "else"}));
    EXPECT_EQ(keyword.SubContexts().at(0)->Name(), "fieldwhitespace");

    const HighlightContext& text = *contexts[2];
    EXPECT_FALSE(text.Enabled());
    EXPECT_FALSE(definition.ContextEnabled("text"));
    EXPECT_EQ(text.StartRegEx(), "\"");
    EXPECT_EQ(text.EndRegEx(), "\"");
    // Kept, but left out of the combined expression while disabled.
    EXPECT_EQ(definition.SubExpressionIndex(), (std::vector<std::int64_t>{1, 3}));
}

// Colours parse with or without '#'. The context flag bold="yes" stays false, while bold="TRUE" in
// the worked example gives true. enabled="no" leaves a context enabled. A context without
// backgroundColor reports HasBackgroundColor false.
TEST(DefinitionReader, ValueSyntaxesFollowTheirOwnRules) {
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(definitionWith(
        "<name>V</name><contexts defaultColor=\"00FF00\" caseSensitive=\"true\">"
        "<highlightContext name=\"A\" highlightColor=\"0000FF\" bold=\"yes\" italic=\"\" "
        "Underline=\"true\" enabled=\"no\"/>"
        "<highlightContext name=\"B\" highlightColor=\"#0000FF\" backgroundColor=\"#102030\"/>"
        "</contexts>")));
    EXPECT_EQ(definition.DefaultColor(), 0x00FF00u);
    EXPECT_FALSE(definition.CaseSensitive());  // only "yes" means yes
    const HighlightContext& a = *definition.SubContexts()[1];
    const HighlightContext& b = *definition.SubContexts()[2];
    EXPECT_FALSE(a.Bold());
    EXPECT_FALSE(a.Italic());
    EXPECT_FALSE(a.Underline());  // attribute names are matched exactly
    EXPECT_TRUE(a.Enabled());
    EXPECT_EQ(a.HighlightColor(), b.HighlightColor());
    EXPECT_EQ(b.BackgroundColor(), 0x102030u);
    EXPECT_FALSE(a.HasBackgroundColor());
}

// Version 1.4, a missing version and values that do not read as a number all load. Only 1.5 and 2,
// the numeric values above 1.4, are refused.
TEST(DefinitionReader, VersionsUpToTheNewestAreAccepted) {
    const struct {
        const char* attributes;
        bool loads;
    } cases[] = {
        {" version=\"1.4\"", true},  {"", true},
        {" version=\"abc\"", true},  {" version=\"1.0x\"", true},
        {" version=\"1.5\"", false}, {" version=\"2\"", false},
    };
    for (const auto& c : cases) {
        HighlightDefinition definition;
        EXPECT_EQ(definition.LoadFromXml(definitionWith("<name>X</name>", c.attributes)), c.loads)
            << c.attributes;
    }
}

// Element names match in any letter case, both at the root and inside contexts.
TEST(DefinitionReader, ElementNamesIgnoreLetterCase) {
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(
        "<HIGHLIGHTDEFINITION><NAME>Up</NAME><BLOCKSTARTMARKER indent=\"2\">a</BLOCKSTARTMARKER>"
        "<BlockEndMarker>b</BlockEndMarker><Contexts><HighlightContext name=\"C\">"
        "<ENTRYREGEX>x</ENTRYREGEX></HighlightContext></Contexts></HIGHLIGHTDEFINITION>"));
    EXPECT_EQ(definition.Name(), "Up");
    EXPECT_TRUE(definition.SupportsCodeBlocks());
    EXPECT_EQ(definition.SubContexts().at(1)->EntryRegEx(), "x");
}

// Each end marker must follow an unpaired start. Other elements may appear between the two. A
// start left unpaired at the end still loads, but SupportsCodeBlocks reports false.
TEST(DefinitionReader, BlockMarkersAlternateStartingWithAStart) {
    const struct {
        const char* children;
        bool loads;
    } cases[] = {
        {"<blockStartMarker>a</blockStartMarker><blockStartMarker>b</blockStartMarker>", false},
        {"<blockEndMarker>a</blockEndMarker>", false},
        {"<blockStartMarker>a</blockStartMarker><name>n</name><blockEndMarker>b</blockEndMarker>",
         true},
        {"<blockStartMarker>a</blockStartMarker>", true},
    };
    for (const auto& c : cases) {
        HighlightDefinition definition;
        EXPECT_EQ(definition.LoadFromXml(definitionWith(c.children)), c.loads) << c.children;
    }
    HighlightDefinition unclosed;
    ASSERT_TRUE(unclosed.LoadFromXml(definitionWith("<blockStartMarker>a</blockStartMarker>")));
    EXPECT_FALSE(unclosed.SupportsCodeBlocks());
}

// Rules are grouped by condition in order of first appearance, so s1 and s3 share the empty state
// even though s2 lies between them. newstate="" sets hasNewState with an empty target, which
// differs from having no newstate attribute.
TEST(DefinitionReader, BlockStatesFileRulesApartInFileOrder) {
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(definitionWith(
        "<blockStartMarker indent=\"1\">s1</blockStartMarker><blockEndMarker>e1</blockEndMarker>"
        "<blockStartMarker condition=\"c\" newstate=\"\">s2</blockStartMarker>"
        "<blockEndMarker condition=\"c\" newstate=\"d\">e2</blockEndMarker>"
        "<blockStartMarker "
        "indent=\"-1\">s3</blockStartMarker><blockEndMarker>e3</blockEndMarker>")));
    const auto& starts = definition.BlockStartDef();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].first, "");
    ASSERT_EQ(starts[0].second.size(), 2u);
    EXPECT_EQ(starts[0].second[0].expression->Pattern(), "s1");
    EXPECT_EQ(starts[0].second[1].expression->Pattern(), "s3");
    EXPECT_EQ(starts[0].second[1].indent, -1.0);
    EXPECT_FALSE(starts[0].second[0].hasNewState);
    EXPECT_EQ(starts[1].first, "c");
    EXPECT_TRUE(starts[1].second[0].hasNewState);
    EXPECT_EQ(starts[1].second[0].newState, "");
    const auto& ends = definition.BlockEndDef();
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1].second[0].newState, "d");
    EXPECT_EQ(ends[1].second[0].startExpression, starts[1].second[0].expression);
}

// The empty second name stops the load before the end marker is read. The first name and the start
// rule stay, and the end list stays empty.
TEST(DefinitionReader, FailedLoadKeepsWhatWasReadBefore) {
    HighlightDefinition definition;
    EXPECT_FALSE(definition.LoadFromXml(
        definitionWith("<name>Kept</name><blockStartMarker>a</blockStartMarker><name></name>"
                       "<blockEndMarker>b</blockEndMarker>")));
    EXPECT_EQ(definition.Name(), "Kept");
    EXPECT_EQ(definition.BlockStartDef().size(), 1u);
    EXPECT_TRUE(definition.BlockEndDef().empty());
}

TEST(DefinitionReader, MalformedFilesAreRefused) {
    // About 10 MB of highlight contexts nested inside each other.
    const std::string open = "<highlightContext>";
    const std::string close = "</highlightContext>";
    // Each open and close pair takes 18 plus 19 bytes, giving 10485760 / 37 = 283398 levels.
    const std::size_t levels = 10 * 1024 * 1024 / (open.size() + close.size());
    std::string deep = "<highlightDefinition><name>Deep</name><contexts>";
    for (std::size_t i = 0; i < levels; ++i) deep += open;
    for (std::size_t i = 0; i < levels; ++i) deep += close;
    deep += "</contexts></highlightDefinition>";
    std::string deepUnknown;
    // 600000 opening tags that are never closed, which must fail without exhausting the stack.
    for (int i = 0; i < 600000; ++i) deepUnknown += "<x>";
    std::string nestedElements;
    // 200000 properly closed levels, which must load as in the last check below.
    for (int i = 0; i < 200000; ++i) nestedElements += "<a>";
    for (int i = 0; i < 200000; ++i) nestedElements += "</a>";

    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not XML", "this is not XML"},
        {"empty text", ""},
        {"unclosed element", "<highlightDefinition><name>x</name>"},
        {"wrong root", "<definition><name>x</name></definition>"},
        {"empty name", definitionWith("<name></name>")},
        {"self-closed name", definitionWith("<name/>")},
        {"keywords as bare text",
         definitionWith("<contexts><highlightContext><keywords>if</keywords>"
                        "</highlightContext></contexts>")},
        {"empty entry expression",
         definitionWith("<contexts><highlightContext><entryRegEx/></highlightContext></contexts>")},
        {"empty symbol expression",
         definitionWith("<symbols><symbol type=\"f\"><entryRegEx/></symbol></symbols>")},
        {"empty placeholders", definitionWith("<placeholders/>")},
        {"entry regex does not compile",
         definitionWith("<contexts><highlightContext><entryRegEx>(a</entryRegEx>"
                        "</highlightContext></contexts>")},
        {"keyword does not compile",
         definitionWith("<contexts><highlightContext><keywords><string>+</string></keywords>"
                        "</highlightContext></contexts>")},
        {"end regex does not compile",
         definitionWith("<contexts><highlightContext><startRegEx>a</startRegEx>"
                        "<endRegEx>[b</endRegEx></highlightContext></contexts>")},
        {"disabled context does not compile",
         definitionWith("<contexts><highlightContext enabled=\"false\"><entryRegEx>)"
                        "</entryRegEx></highlightContext></contexts>")},
        {"block marker does not compile", definitionWith("<blockStartMarker>(</blockStartMarker>")},
        {"continuation does not compile",
         definitionWith("<lineContinuationMarker>*</lineContinuationMarker>")},
        {"symbol does not compile",
         definitionWith("<symbols><symbol><entryRegEx>a)</entryRegEx></symbol></symbols>")},
        {"10 MB of nested contexts", deep},
        {"deeply nested unknown elements, never closed", definitionWith(deepUnknown)},
    };
    // A fresh definition for each case keeps one failure from affecting the next.
    for (const auto& c : cases) {
        HighlightDefinition definition;
        EXPECT_FALSE(definition.LoadFromXml(c.text)) << c.what;
    }
    // A pattern that only compiles together with the pattern of the context after it.
    const struct {
        const char* what;
        std::string contexts;
        const char* named;
    } halves[] = {
        {"unclosed class",
         "<highlightContext name=\"Open class\"><entryRegEx>[a</entryRegEx></highlightContext>"
         "<highlightContext name=\"Closer\"><entryRegEx>b]</entryRegEx></highlightContext>",
         "Open class"},
        {"unclosed group",
         "<highlightContext name=\"Opener\"><entryRegEx>a)|(b</entryRegEx></highlightContext>",
         "Opener"},
        {"nested context",
         "<highlightContext name=\"Outer\"><entryRegEx>o</entryRegEx>"
         "<highlightContext name=\"Inner (a\"><entryRegEx>(a</entryRegEx></highlightContext>"
         "<highlightContext name=\"Inner b\"><entryRegEx>b)</entryRegEx></highlightContext>"
         "</highlightContext>",
         "Inner (a"},
    };
    // Each pattern compiles only when joined with its neighbour. LoadError must quote the name of
    // the context whose pattern first breaks the combined expression.
    for (const auto& c : halves) {
        HighlightDefinition definition;
        EXPECT_FALSE(
            definition.LoadFromXml(definitionWith("<contexts>" + c.contexts + "</contexts>")))
            << c.what;
        EXPECT_NE(definition.LoadError().find(std::string("\"") + c.named + "\""),
                  std::string::npos)
            << c.what << ": " << definition.LoadError();
    }
    // The same for symbols, whose patterns are joined into one alternation.
    for (const char* symbols : {"<symbol><entryRegEx>(x)</entryRegEx></symbol>"
                                "<symbol><entryRegEx>(?&lt;=def )\\2+</entryRegEx></symbol>",
                                "<symbol><entryRegEx>a)|(b</entryRegEx></symbol>"}) {
        // For symbols, LoadError only has to mention the word "symbol".
        HighlightDefinition definition;
        EXPECT_FALSE(definition.LoadFromXml(
            definitionWith("<symbols>" + std::string(symbols) + "</symbols>")))
            << symbols;
        EXPECT_NE(definition.LoadError().find("symbol"), std::string::npos)
            << definition.LoadError();
    }
    // Deeply nested elements the reader does not know are no reason to refuse a file.
    HighlightDefinition unknown;
    // The 200000 closed unknown levels load, unlike the unclosed 600000 above.
    EXPECT_TRUE(unknown.LoadFromXml(definitionWith("<name>U</name>" + nestedElements)));
}

// Whitespace such as "\n\t\t", a space, "\r\n" or a tab inside a list adds no entry.
TEST(DefinitionReader, ListsHoldingOnlyLayoutAreEmpty) {
    // A list emptied by hand keeps its line break and indentation; that is no entry.
    for (const char* list : {"<keywords>\n\t\t</keywords>", "<regExes> </regExes>",
                             "<keywords>\r\n</keywords><regExes>\t</regExes>"}) {
        HighlightDefinition definition;
        ASSERT_TRUE(definition.LoadFromXml(
            definitionWith("<contexts><highlightContext name=\"A\">" + std::string(list) +
                           "<entryRegEx>a</entryRegEx></highlightContext></contexts>")))
            << list;
        const HighlightContext& context = *definition.SubContexts().at(1);
        EXPECT_TRUE(context.Keywords().empty()) << list;
        EXPECT_TRUE(context.RegExes().empty()) << list;
    }
}

// The internal DTD is skipped. &amp; and &#65; are replaced, while &secret; and &word; are kept as
// literal text.
TEST(DefinitionReader, NoExternalEntityOrDocumentTypeIsProcessed) {
    const std::string xml =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE highlightDefinition [\n"
        "  <!ENTITY secret SYSTEM \"file:///etc/passwd\">\n"
        "  <!ENTITY word \"expanded\">\n"
        "]>\n"
        "<highlightDefinition><name>&secret;&word;&amp;&#65;</name></highlightDefinition>";
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(xml));
    // Only the predefined entities and character references are replaced.
    EXPECT_EQ(definition.Name(), "&secret;&word;&A");
}

// A repeated name, or a repeated entryRegEx inside one symbol, keeps the last value. Unknown
// elements, unknown attributes and stray text are skipped. The result is the added first context
// plus "C".
TEST(DefinitionReader, UnknownElementsAndAttributesAreIgnored) {
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(definitionWith(
        "<author>me</author><name>A</name><name>B</name>"
        "<symbols><other/><symbol type=\"t\" x=\"y\"><note/><entryRegEx>a</entryRegEx>"
        "<entryRegEx>b</entryRegEx></symbol></symbols>"
        "<contexts>stray<highlightContext name=\"C\"><unknown/></highlightContext></contexts>")));
    EXPECT_EQ(definition.Name(), "B");
    ASSERT_EQ(definition.Symbols().size(), 1u);
    EXPECT_EQ(definition.Symbols()[0]->EntryRegex(), "b");
    // The context without any expression is read without complaint; stray text makes none.
    ASSERT_EQ(definition.SubContexts().size(), 2u);
    EXPECT_EQ(definition.SubContexts()[1]->Name(), "C");
}

// The second contexts element sets the default colour back to 0 and case sensitivity back to
// false. Each context keeps the case sensitivity of the contexts element it sat in.
TEST(DefinitionReader, ALaterContextsElementResetsColourAndCase) {
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(definitionWith(
        "<contexts defaultColor=\"#111111\" caseSensitive=\"yes\"><highlightContext name=\"A\">"
        "<entryRegEx>a</entryRegEx></highlightContext></contexts>"
        "<contexts><highlightContext name=\"B\"><entryRegEx>b</entryRegEx></highlightContext>"
        "</contexts>")));
    EXPECT_EQ(definition.DefaultColor(), 0u);
    EXPECT_FALSE(definition.CaseSensitive());
    EXPECT_TRUE(definition.SubContexts()[1]->ScannerCaseSensitive());
    EXPECT_FALSE(definition.SubContexts()[2]->ScannerCaseSensitive());
}

// The declared ISO-8859-1 encoding is ignored. The name's bytes come back unchanged, as UTF-8.
TEST(DefinitionReader, FilesAreReadAsUtf8) {
    testing_support::TempFolders folders;
    const auto file = folders.root() / "sample.lst";
    {
        std::ofstream out(file, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><highlightDefinition>"
               "<name>Gr\xc3\xbc\xc3\x9f</name></highlightDefinition>";
    }
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(file));
    EXPECT_EQ(definition.Name(), "Gr\xc3\xbc\xc3\x9f");

    HighlightDefinition missing;
    // A missing file, an empty path and a directory each make the load fail.
    EXPECT_FALSE(missing.LoadFromXml(folders.root() / "missing.lst"));
    EXPECT_FALSE(missing.LoadFromXml(std::filesystem::path()));
    std::filesystem::create_directory(folders.root() / "folder.lst");
    EXPECT_FALSE(missing.LoadFromXml(folders.root() / "folder.lst"));
}

}  // namespace
