/*
 * Checks that HighlightDefinition writes itself out as XML in one fixed layout and that the
 * written text reads back as the same definition. The layout is an XML declaration, version "1.4",
 * tab indentation and a set order of elements and attributes. Most tests load the sample Rich with
 * LoadFromXml, write it with ToXML or SaveAsXml, and load the result again. The two loaded
 * definitions are compared through DescribeDefinition, and often also by writing the reloaded one
 * a second time. Other cases build small documents around edge values: character references, empty
 * CDATA texts, oversized or fractional indents, and markers of several states. The static colour
 * and yes/no converters, and how SaveAsXml treats an existing file and bad paths, are checked too.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "editor/syntax/highlight_definition.h"
#include "editor/syntax/syntax_test_support.h"
#include "support/temp_folders.h"

namespace {

using syntax_testing::DescribeDefinition;

// Reads the file in binary mode so no line-end translation happens, which lets the saved bytes be
// compared exactly with the ToXML string.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Two block pairs (one under a state), an unclosed start, continuation rules, symbols,
// placeholders and nested contexts with every attribute.
const char* const Rich = R"(<highlightDefinition version="1.2">
  <name>Rich &amp; "quoted"</name>
  <blockStartMarker indent="1">\{</blockStartMarker>
  <blockEndMarker>\}</blockEndMarker>
  <blockStartMarker condition="comment" indent="0" newstate="">\*/</blockStartMarker>
  <blockEndMarker condition="x" newstate="code">end</blockEndMarker>
  <blockStartMarker indent="-2">open</blockStartMarker>
  <lineContinuationMarker indent="2">\\$</lineContinuationMarker>
  <lineContinuationMarker>_$</lineContinuationMarker>
  <symbols>
    <symbol type="function"><entryRegEx>(?&lt;=def )\w+</entryRegEx></symbol>
    <symbol><entryRegEx>class</entryRegEx></symbol>
  </symbols>
  <placeholders highlightColor="#112233" backgroundColor="#445566" bold="true" italic="true"
                underline="true" enabled="false">\$\{(\w+)\}</placeholders>
  <contexts defaultColor="#010203" caseSensitive="yes">
    <highlightContext name="Comment" highlightColor="#008000" backgroundColor="#F0F0F0"
                      italic="true">
      <startRegEx>/\*</startRegEx>
      <endRegEx>\*/</endRegEx>
      <highlightContext name="Todo" highlightColor="#FF0000" underline="true" bold="true">
        <keywords><string>TODO</string><string>a&lt;b</string></keywords>
      </highlightContext>
    </highlightContext>
    <highlightContext name="Number" highlightColor="#0000AA" enabled="false">
      <regExes><string>\d+</string><string>0x[0-9a-f]+</string></regExes>
    </highlightContext>
    <highlightContext name="Blank"><entryRegEx> </entryRegEx></highlightContext>
  </contexts>
</highlightDefinition>)";

// A definition that has only a name still gets empty symbols and contexts elements. Their
// attributes are written from the defaults: colour #000000 and caseSensitive "no".
TEST(DefinitionWriter, EmptyDefinitionIsWrittenWithItsFixedElements) {
    HighlightDefinition definition;
    definition.SetName("X");
    // Every element sits on its own line, indented by tabs, and the text has no newline after the
    // closing root tag.
    EXPECT_EQ(definition.ToXML(),
              "<?xml version=\"1.0\"?>\n"
              "<highlightDefinition version=\"1.4\">\n"
              "\t<name>X</name>\n"
              "\t<symbols>\n"
              "\t</symbols>\n"
              "\t<contexts defaultColor=\"#000000\" caseSensitive=\"no\">\n"
              "\t</contexts>\n"
              "</highlightDefinition>");
    // Even this minimal output must be accepted by the reader and describe the same definition.
    HighlightDefinition reread;
    ASSERT_TRUE(reread.LoadFromXml(definition.ToXML()));
    EXPECT_EQ(DescribeDefinition(reread), DescribeDefinition(definition));
}

TEST(DefinitionWriter, ElementsAndAttributesInTheirFixedOrderAndForms) {
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(Rich));
    const std::string xml = definition.ToXML();
    const std::string expected =
        "<?xml version=\"1.0\"?>\n"
        "<highlightDefinition version=\"1.4\">\n"
        "\t<name>Rich &amp; \"quoted\"</name>\n"
        "\t<blockStartMarker indent=\"1\">\\{</blockStartMarker>\n"
        "\t<blockEndMarker>\\}</blockEndMarker>\n"
        "\t<blockStartMarker condition=\"comment\" indent=\"0\" newstate=\"\">\\*/"
        "</blockStartMarker>\n"
        "\t<blockEndMarker condition=\"x\" newstate=\"code\">end</blockEndMarker>\n"
        "\t<blockStartMarker indent=\"-2\">open</blockStartMarker>\n"
        "\t<lineContinuationMarker indent=\"2\">\\\\$</lineContinuationMarker>\n"
        "\t<lineContinuationMarker indent=\"0\">_$</lineContinuationMarker>\n"
        "\t<symbols>\n"
        "\t\t<symbol type=\"function\">\n"
        "\t\t\t<entryRegEx>(?&lt;=def )\\w+</entryRegEx>\n"
        "\t\t</symbol>\n"
        "\t\t<symbol type=\"\">\n"
        "\t\t\t<entryRegEx>class</entryRegEx>\n"
        "\t\t</symbol>\n"
        "\t</symbols>\n"
        "\t<placeholders highlightColor=\"#112233\" backgroundColor=\"#445566\" bold=\"true\" "
        "italic=\"true\" underline=\"true\" enabled=\"false\">\\$\\{(\\w+)\\}</placeholders>\n"
        "\t<contexts defaultColor=\"#010203\" caseSensitive=\"yes\">\n"
        "\t\t<highlightContext name=\"Comment\" highlightColor=\"#008000\" "
        "backgroundColor=\"#F0F0F0\" italic=\"true\">\n"
        "\t\t\t<startRegEx>/\\*</startRegEx>\n"
        "\t\t\t<endRegEx>\\*/</endRegEx>\n"
        "\t\t\t<highlightContext name=\"Todo\" highlightColor=\"#FF0000\" bold=\"true\" "
        "underline=\"true\">\n"
        "\t\t\t\t<keywords>\n"
        "\t\t\t\t\t<string>TODO</string>\n"
        "\t\t\t\t\t<string>a&lt;b</string>\n"
        "\t\t\t\t</keywords>\n"
        "\t\t\t</highlightContext>\n"
        "\t\t</highlightContext>\n"
        "\t\t<highlightContext name=\"Number\" highlightColor=\"#0000AA\" enabled=\"false\">\n"
        "\t\t\t<regExes>\n"
        "\t\t\t\t<string>\\d+</string>\n"
        "\t\t\t\t<string>0x[0-9a-f]+</string>\n"
        "\t\t\t</regExes>\n"
        "\t\t</highlightContext>\n"
        "\t\t<highlightContext name=\"Blank\" highlightColor=\"#000000\">\n"
        "\t\t\t<entryRegEx> </entryRegEx>\n"
        "\t\t</highlightContext>\n"
        "\t</contexts>\n"
        "</highlightDefinition>";
    // The comparison is of the whole string, so any change in spacing, attribute order or escaping
    // fails here.
    EXPECT_EQ(xml, expected);
}

// Round trip of the rich sample. The first comparison covers everything DescribeDefinition
// reports, and the lines after it check the start–end pairing directly.
TEST(DefinitionWriter, WrittenDefinitionReadsBackEqual) {
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(Rich));
    HighlightDefinition reread;
    ASSERT_TRUE(reread.LoadFromXml(definition.ToXML()));
    EXPECT_EQ(DescribeDefinition(reread), DescribeDefinition(definition));
    // The pairs survive: each end still closes its own start.
    const auto& ends = reread.BlockEndDef();
    // BlockEndDef and BlockStartDef return groups whose second member lists markers. The first
    // marker of each of the first two end groups must still name, as its startExpression, the
    // expression of the start in the matching group.
    EXPECT_EQ(ends[0].second[0].startExpression, reread.BlockStartDef()[0].second[0].expression);
    EXPECT_EQ(ends[1].second[0].startExpression, reread.BlockStartDef()[1].second[0].expression);
    // A definition written, read and written again gives the same text, so writing is stable after
    // one round.
    EXPECT_EQ(reread.ToXML(), definition.ToXML());
}

// Each value is placed in every kind of slot the writer fills: the name, a condition attribute,
// marker text, symbol type, an entry expression, a context name and a keyword. Together the values
// cover lone and paired CR/LF references, a lone tab, all five markup characters, and blanks or a
// carriage return at the edges.
TEST(DefinitionWriter, TextsWithLineEndsAndMarkupReadBackUnchanged) {
    // Texts a file can only hold as character references; the reader turns a raw carriage
    // return into a line feed.
    for (const char* text :
         {"a&#13;b", "a&#13;&#10;b", "a&#10;b", "&#9;", "&lt;&amp;&gt;&quot;'", " lead&#13;"}) {
        // The value goes into the document unescaped, so the reader decodes its references and
        // entities before the writer must re-encode them.
        const std::string value = text;
        const std::string xml =
            "<highlightDefinition><name>" + value +
            "</name>"
            "<blockStartMarker condition=\"" +
            value + "\">" + value +
            "</blockStartMarker>"
            "<symbols><symbol type=\"" +
            value + "\"><entryRegEx>" + value +
            "</entryRegEx></symbol></symbols><contexts><highlightContext name=\"" + value +
            "\"><keywords><string>" + value +
            "</string></keywords></highlightContext>"
            "</contexts></highlightDefinition>";
        HighlightDefinition definition;
        ASSERT_TRUE(definition.LoadFromXml(xml)) << text;
        HighlightDefinition reread;
        ASSERT_TRUE(reread.LoadFromXml(definition.ToXML())) << text;
        EXPECT_EQ(DescribeDefinition(reread), DescribeDefinition(definition)) << text;
        // The name is also compared directly, and streaming the case text into each assertion
        // shows which value failed.
        EXPECT_EQ(reread.Name(), definition.Name()) << text;
    }
}

// Each document below holds a value that is easy to lose when written. Examples are a missing
// name, empty texts given as CDATA, indents outside int range or with fractions, and block markers
// of several states. Others are placeholders placed before or after contexts, several contexts
// elements, and user contexts named like the built-in whitespace one.
TEST(DefinitionWriter, EmptyTextsAndHugeIndentsReadBackEqual) {
    // An element written empty has no text to read, which refuses the file.
    for (const char* xml : {
             "<highlightDefinition><contexts></contexts></highlightDefinition>",
             "<highlightDefinition><name><![CDATA[]]></name></highlightDefinition>",
             "<highlightDefinition><name>P</name><placeholders><![CDATA[]]></placeholders>"
             "</highlightDefinition>",
             "<highlightDefinition><name>B</name><blockStartMarker><![CDATA[]]>"
             "</blockStartMarker><blockEndMarker><![CDATA[]]></blockEndMarker>"
             "<lineContinuationMarker><![CDATA[]]></lineContinuationMarker>"
             "</highlightDefinition>",
             // An indent past what a whole number can hold is written as the largest one.
             "<highlightDefinition><name>I</name><lineContinuationMarker "
             "indent=\"22222222222222222222222222\">x</lineContinuationMarker>"
             "<blockStartMarker indent=\"-1e30\">a</blockStartMarker></highlightDefinition>",
             // A fraction of an indent is never used: it is written rounded.
             "<highlightDefinition><name>F</name><blockStartMarker indent=\".4\">/"
             "</blockStartMarker><lineContinuationMarker indent=\"-2.5\">x"
             "</lineContinuationMarker></highlightDefinition>",
             "<highlightDefinition><name>K</name><contexts><highlightContext name=\"k\">"
             "<keywords><string><![CDATA[]]></string></keywords></highlightContext>"
             "</contexts></highlightDefinition>",
             // Ends of one state keep their order across starts of other states.
             "<highlightDefinition><name>E</name>"
             "<blockStartMarker condition=\"a\">s1</blockStartMarker>"
             "<blockEndMarker condition=\"x\">e1</blockEndMarker>"
             "<blockStartMarker condition=\"b\">s2</blockStartMarker>"
             "<blockEndMarker condition=\"x\">e</blockEndMarker>"
             "<blockStartMarker condition=\"a\">s3</blockStartMarker>"
             "<blockEndMarker condition=\"x\">e</blockEndMarker></highlightDefinition>",
             // A placeholders element reaches only the contexts after it; each context keeps
             // the letter case of its own contexts element; a context of the file named like
             // the built-in whitespace context is written too.
             "<highlightDefinition><name>T</name><placeholders>a</placeholders>"
             "<placeholders>b</placeholders></highlightDefinition>",
             "<highlightDefinition><name>L</name><contexts><highlightContext name=\"k\">"
             "<entryRegEx>k</entryRegEx></highlightContext></contexts>"
             "<placeholders>p</placeholders></highlightDefinition>",
             "<highlightDefinition><name>C</name><contexts caseSensitive=\"yes\">"
             "<highlightContext name=\"k\"><entryRegEx>k</entryRegEx></highlightContext>"
             "</contexts><contexts/></highlightDefinition>",
             "<highlightDefinition><name>W</name><contexts><highlightContext "
             "name=\"FieldWhitespace\"><entryRegEx>k</entryRegEx><highlightContext "
             "name=\"fieldwhitespace\"><entryRegEx>n</entryRegEx></highlightContext>"
             "</highlightContext></contexts></highlightDefinition>",
         }) {
        // Loading through std::string selects the text overload of LoadFromXml rather than the
        // path overload that SaveAsXmlReplacesTheFileWhole uses.
        HighlightDefinition definition;
        ASSERT_TRUE(definition.LoadFromXml(std::string(xml))) << xml;
        HighlightDefinition reread;
        // If the written text is refused, the assertion prints it instead of the source document,
        // since the written form is what failed to load.
        ASSERT_TRUE(reread.LoadFromXml(definition.ToXML())) << definition.ToXML();
        EXPECT_EQ(DescribeDefinition(reread), DescribeDefinition(definition)) << xml;
        // Writing the reloaded definition again must give the same text. This catches a value that
        // survives one reload only because both sides lost it the same way.
        EXPECT_EQ(reread.ToXML(), definition.ToXML());
    }
}

// ColorToText gives six uppercase hex digits without a "#" and keeps only the low 24 bits. For
// example, 0xFF123456 drops its top byte to give "123456", and 0x5 is zero-padded to "000005".
// YN2Bool accepts "YES" in capitals but rejects "true", "y", "no" and the empty string.
TEST(DefinitionWriter, ValueConverters) {
    EXPECT_EQ(HighlightDefinition::ColorToText(0x123456), "123456");
    EXPECT_EQ(HighlightDefinition::ColorToText(0xFF123456), "123456");
    EXPECT_EQ(HighlightDefinition::ColorToText(0x5), "000005");
    EXPECT_EQ(HighlightDefinition::bool2YN(true), "yes");
    EXPECT_EQ(HighlightDefinition::bool2YN(false), "no");
    EXPECT_TRUE(HighlightDefinition::YN2Bool("YES"));
    for (const char* text : {"no", "true", "", "y"})
        EXPECT_FALSE(HighlightDefinition::YN2Bool(text)) << text;
}

// The target is first filled with 100000 'x' characters, far longer than the definition's XML. A
// save that overwrote only the start of the file would leave a tail, and the equality check after
// it would fail.
TEST(DefinitionWriter, SaveAsXmlReplacesTheFileWhole) {
    testing_support::TempFolders folders;
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(Rich));
    const auto file = folders.root() / "rich.lst";
    {
        // The inner scope closes the stream, so the filler is flushed and the file released before
        // SaveAsXml runs.
        std::ofstream out(file);
        out << std::string(100000, 'x');
    }
    ASSERT_TRUE(definition.SaveAsXml(file));
    EXPECT_EQ(readFile(file), definition.ToXML());

    HighlightDefinition reread;
    // A std::filesystem::path argument selects the overload that reads the file from disk.
    ASSERT_TRUE(reread.LoadFromXml(file));
    EXPECT_EQ(DescribeDefinition(reread), DescribeDefinition(definition));

    // An empty path and a path inside a folder that does not exist must both fail. The second must
    // not create the folder on the way.
    EXPECT_FALSE(definition.SaveAsXml(std::filesystem::path()));
    EXPECT_FALSE(definition.SaveAsXml(folders.root() / "missing" / "x.lst"));
    EXPECT_FALSE(std::filesystem::exists(folders.root() / "missing"));
    // No temporary file is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(folders.root()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

}  // namespace
