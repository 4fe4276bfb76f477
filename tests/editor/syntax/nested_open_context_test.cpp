// A context nested in an occurrence that stays open at a line's end goes on in the next line:
// a comment inside an embedded style sheet or script.

#include <gtest/gtest.h>

#include "editor/syntax/highlight_definition.h"
#include "editor/syntax/line_driver.h"

namespace {

using namespace syntax_testing;

// A block "<b>…</b>" holding notes "(…)" that hold asides "[…]", each over any lines.
const char* const Nested = R"(<highlightDefinition>
  <name>Nested</name>
  <contexts caseSensitive="yes" defaultColor="#000000">
    <highlightContext name="Block" highlightColor="#0000BB">
      <startRegEx>&lt;b&gt;</startRegEx>
      <endRegEx>&lt;/b&gt;</endRegEx>
      <highlightContext name="Note" highlightColor="#00AA00">
        <startRegEx>\(</startRegEx>
        <endRegEx>\)</endRegEx>
        <highlightContext name="Aside" highlightColor="#DD0000">
          <startRegEx>\[</startRegEx>
          <endRegEx>\]</endRegEx>
        </highlightContext>
      </highlightContext>
    </highlightContext>
  </contexts>
</highlightDefinition>)";

// A quoted text "…" holding commands "$(…)" that hold quoted words of their own. The text's
// end expression reads the text from where its search begins, so it cannot begin inside a
// command.
const char* const Quoted = R"xml(<highlightDefinition>
  <name>Quoted</name>
  <contexts caseSensitive="yes" defaultColor="#000000">
    <highlightContext name="Text" highlightColor="#0000BB">
      <startRegEx>"</startRegEx>
      <endRegEx>\G(?:[^"$]|\$\((?:[^()"]|"[^"]*")*\)|\$(?!\())*"</endRegEx>
      <highlightContext name="Command" highlightColor="#00AA00">
        <startRegEx>\$\(</startRegEx>
        <endRegEx>\G(?:[^()"]|"[^"]*")*\)</endRegEx>
        <highlightContext name="Word" highlightColor="#DD0000">
          <entryRegEx>"[^"]*"</entryRegEx>
        </highlightContext>
      </highlightContext>
    </highlightContext>
  </contexts>
</highlightDefinition>)xml";

std::string openName(const HighlightContext& context) {
    if (context.CarriedOuter())
        return openName(*context.CarriedOuter()) + '>' + openName(*context.CarriedInner());
    return context.Name();
}

// One letter per character of the line without its line end: its context by colour; blanks
// are "-", as they have no colour of their own.
std::string colours(const HighlightedLine& line) {
    std::string letters(line.text.size(), '?');
    for (const auto& segment : line.segments) {
        char letter = '-';
        if (segment->TextColor == 0x0000BB) letter = 'B';
        if (segment->TextColor == 0x00AA00) letter = 'N';
        if (segment->TextColor == 0xDD0000) letter = 'A';
        for (std::int64_t i = 0; i < segment->Length(); ++i)
            letters[static_cast<std::size_t>(segment->Offset() + i)] = letter;
    }
    while (!letters.empty() && (line.text[letters.size() - 1] == U'\n')) letters.pop_back();
    return letters;
}

TEST(NestedOpenContext, NestedOccurrencesGoOnInTheNextLines) {
    const struct {
        const char* definition;
        const char* text;
        std::vector<std::string> open;     // per line, "-" for none
        std::vector<std::string> colours;  // per line, without its line end
    } cases[] = {
        // A note over three lines keeps its colour on the middle one.
        {Nested,
         "<b>x (one\ntwo\nthree) y</b> z\n",
         {"Block>Note", "Block>Note", "-", "-"},
         {"BBBB-NNNN", "NNN", "NNNNNN-BBBBB--", ""}},
        // Three levels; closing the inner ones leaves the outer ones open.
        {Nested,
         "<b>(a [b\nc\nd] e) f\ng</b>\n",
         {"Block>Note>Aside", "Block>Note>Aside", "Block", "-", "-"},
         {"BBBNN-AA", "A", "AA-NN-B", "BBBBB", ""}},
        // The block's end closes what is open inside it.
        {Nested,
         "<b>(a\nb</b> c\nd\n",
         {"Block>Note", "-", "-", "-"},
         {"BBBNN", "NNNNN--", "-", ""}},
        // A note cut by the block's end on its own line is not carried.
        {Nested, "<b>(a</b>\nz\n", {"-", "-", "-"}, {"BBBNNNNNN", "-", ""}},
        // A command inside a quoted text goes on first, with its own quoted words; the text's
        // end is looked for only after the command's.
        {Quoted,
         "x=\"$(\n  cmd \"a\" b\n)\" y\n",
         {"Text>Command", "Text>Command", "-", "-"},
         {"--BNN", "--NNN-AAA-N", "NB--", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        HighlightDefinition definition;
        ASSERT_TRUE(definition.LoadFromXml(c.definition));
        const auto lines = HighlightText(definition, ToUtf32(c.text));
        ASSERT_EQ(lines.size(), c.open.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(lines[i].openContext ? openName(*lines[i].openContext) : "-", c.open[i]);
            EXPECT_EQ(colours(lines[i]), c.colours[i]);
        }
    }
}

TEST(NestedOpenContext, TheSamePairIsTheSameObjectAndReadsLikeItsOuterContext) {
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(Nested));
    const auto lines = HighlightText(definition, ToUtf32("<b>(a\nb\nc) d\ne</b>\n<b>(f\n"));
    const HighlightContextPtr& block = definition.SubContexts()[1];
    ASSERT_TRUE(lines[0].openContext);
    // The editor compares a line's start context by identity to know whether to go on.
    EXPECT_EQ(lines[0].openContext, lines[1].openContext);
    EXPECT_EQ(lines[5].openContext, lines[0].openContext);
    EXPECT_EQ(lines[0].openContext->CarriedOuter(), block);
    EXPECT_EQ(lines[0].openContext->CarriedInner(), block->SubContexts()[1]);
    EXPECT_EQ(lines[0].openContext->Name(), "Block");
    EXPECT_EQ(lines[0].openContext->HighlightColor(), block->HighlightColor());
    // Once the note closes, the line carries the block itself.
    EXPECT_EQ(lines[2].openContext, block);
    EXPECT_EQ(HighlightContext::Plain(lines[0].openContext), block);
}

}  // namespace
