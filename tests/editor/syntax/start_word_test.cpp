// End expressions that name the word their start took: here-documents.

#include "editor/syntax/start_word.h"

#include <gtest/gtest.h>

#include "editor/syntax/highlight_definition.h"
#include "editor/syntax/line_driver.h"

namespace {

using namespace syntax_testing;

// Here-documents as the shell writes them: "<<WORD" or "<<'WORD'", ended by WORD alone.
const char* const HereDocuments = R"(<highlightDefinition>
  <name>Here</name>
  <contexts caseSensitive="yes">
    <highlightContext name="Here document" highlightColor="#A31515">
      <startRegEx>&lt;&lt;(?:'([^'\r\n]+)'|(\w+))</startRegEx>
      <endRegEx>^\k&lt;start&gt;(?=[\r\n]|$)</endRegEx>
    </highlightContext>
    <highlightContext name="Keyword" highlightColor="#0000FF">
      <keywords><k>echo</k></keywords>
    </highlightContext>
  </contexts>
</highlightDefinition>)";

std::string openNames(const std::vector<HighlightedLine>& lines) {
    std::string names;
    for (const HighlightedLine& line : lines) names += line.openContext ? 'H' : '-';
    return names;
}

TEST(StartWord, HereDocumentEndsOnlyAtItsOwnWord) {
    const struct {
        const char* text;
        const char* open;  // per line: H carried into the next line, - not
    } cases[] = {
        // Another word alone on a line, even one in capitals, does not end it.
        {"cat <<END\nEOF\nNAME\nEND\necho x\n", "HHH---"},
        // The word is taken literally: "a.b" is not "axb".
        {"cat <<'a.b'\naxb\na.b\necho\n", "HH---"},
        // Two documents with different words, one after the other.
        {"x <<ONE\nTWO\nONE\ny <<TWO\nONE\nTWO\n", "HH-HH--"},
        // The end on the start's own line does not count: the end word must start a line.
        {"cat <<END END\nEND\n", "H--"},
    };
    for (const auto& c : cases) {
        HighlightDefinition definition;
        ASSERT_TRUE(definition.LoadFromXml(HereDocuments));
        const auto lines = HighlightText(definition, ToUtf32(c.text));
        EXPECT_EQ(openNames(lines), c.open) << c.text;
    }
}

TEST(StartWord, LinesOfOneDocumentCarryTheSameContextAndTheFileReadsBackUnchanged) {
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(HereDocuments));
    const auto lines = HighlightText(definition, ToUtf32("cat <<END\none\ntwo\nEND\n"));
    ASSERT_TRUE(lines[0].openContext && lines[1].openContext && lines[2].openContext);
    EXPECT_EQ(lines[0].openContext, lines[1].openContext);
    EXPECT_EQ(lines[1].openContext, lines[2].openContext);
    EXPECT_EQ(lines[0].openContext->Name(), "Here document");
    // The definition's own context keeps the token; only the carried one knows the word.
    const auto& here = definition.SubContexts()[1];
    EXPECT_TRUE(here->EndRefersToStart());
    EXPECT_EQ(here->EndRegEx(), "^\\k<start>(?=[\\r\\n]|$)");
    EXPECT_EQ(lines[0].openContext->EndRegEx(), "^END(?=[\\r\\n]|$)");
    HighlightDefinition reread;
    ASSERT_TRUE(reread.LoadFromXml(definition.ToXML()));
    EXPECT_EQ(reread.SubContexts()[1]->EndRegEx(), here->EndRegEx());
}

// Tags "<word>…</word>" inside which the tag's own word is marked, and "[word …]" notes that
// end at the word's first letter; nested contexts name the word of the occurrence they are in.
const char* const Tags = R"(<highlightDefinition>
  <name>Tags</name>
  <contexts caseSensitive="yes">
    <highlightContext name="Tag" highlightColor="#0000BB">
      <startRegEx>&lt;(\w+)&gt;</startRegEx>
      <endRegEx>&lt;/\k&lt;start&gt;&gt;</endRegEx>
      <highlightContext name="Own word" highlightColor="#DD0000">
        <entryRegEx>\b\k&lt;start&gt;\b</entryRegEx>
      </highlightContext>
      <highlightContext name="Note" highlightColor="#00AA00">
        <startRegEx>\[\k&lt;start&gt;</startRegEx>
        <endRegEx>\]</endRegEx>
      </highlightContext>
    </highlightContext>
  </contexts>
</highlightDefinition>)";

TEST(StartWord, NestedContextsNameTheWordOfTheirOccurrence) {
    const struct {
        const char* text;
        std::vector<std::string> colours;  // per line: O own word, N note, T tag, - other
    } cases[] = {
        {"<ab> a ab b </ab> ab\n", {"TOOT-T-OO-T-TTOOT---", ""}},
        // Over lines: the carried occurrence still knows its word.
        {"<x>\nx y [x z]\n[y]</x>\n", {"TOT", "O-T-NN-NN", "TTTTTOT", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        HighlightDefinition definition;
        ASSERT_TRUE(definition.LoadFromXml(Tags)) << definition.LoadError();
        const auto lines = HighlightText(definition, ToUtf32(c.text));
        ASSERT_EQ(lines.size(), c.colours.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string letters(lines[i].text.size(), '?');
            for (const auto& segment : lines[i].segments) {
                const char letter = segment->TextColor == 0xDD0000   ? 'O'
                                    : segment->TextColor == 0x00AA00 ? 'N'
                                    : segment->TextColor == 0x0000BB ? 'T'
                                                                     : '-';
                for (std::int64_t k = 0; k < segment->Length(); ++k)
                    letters[static_cast<std::size_t>(segment->Offset() + k)] = letter;
            }
            if (!letters.empty() && lines[i].text.back() == U'\n') letters.pop_back();
            EXPECT_EQ(letters, c.colours[i]) << "line " << i + 1;
        }
    }
}

TEST(StartWord, WordsBecomeLiteralPatterns) {
    const struct {
        const char32_t* word;
        const char* pattern;
    } cases[] = {
        {U"EOF", "EOF"},
        {U"end_1", "end_1"},
        {U"a.b", "a\\x{2E}b"},
        {U"  ERR", "\\x{20}\\x{20}ERR"},
        {U"\u00e9t\u00e9", "\\x{E9}t\\x{E9}"},
    };
    for (const auto& c : cases) EXPECT_EQ(StartWordPattern(c.word), c.pattern);
    EXPECT_EQ(ReplaceStartWordToken("^\\k<start>|\\k<start>$", "W"), "^W|W$");
    EXPECT_EQ(ReplaceStartWordToken("^END$", "W"), "^END$");
}

}  // namespace
