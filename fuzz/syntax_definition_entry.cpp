// A syntax definition file: what the reader accepts, the writer writes so that it reads back
// the same, and every context's pattern is a whole expression on its own.

#include "editor/syntax/highlight_definition.h"
#include "editor/syntax/regular_expression.h"
#include "editor/syntax/syntax_test_support.h"
#include "fuzz_entries.h"

namespace fuzzing {

namespace {

// A context's pattern that only compiles inside the combined alternation would match there
// differently from the context's own scanner.
void checkStandsAlone(const HighlightContextPtr& context) {
    if (context->isPlaceholder) return;
    const std::string pattern = context->ContextSearchPattern();
    try {
        RegularExpression(pattern, false, true).Validate32();
    } catch (const RegexError& error) {
        Fail("context '" + Escaped(context->Name()) + "' has a pattern that is no expression " +
             "by itself: " + Escaped(pattern) + " (" + error.what() + ")");
    }
    for (const HighlightContextPtr& sub : context->SubContexts()) checkStandsAlone(sub);
}

}  // namespace

void SyntaxDefinition(const std::uint8_t* data, std::size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    HighlightDefinition definition;
    if (!definition.LoadFromXml(xml)) return;

    for (const HighlightContextPtr& context : definition.SubContexts()) checkStandsAlone(context);
    for (const auto& symbol : definition.Symbols()) {
        try {
            RegularExpression(symbol->EntryRegex()).Validate32();
        } catch (const RegexError& error) {
            Fail("symbol pattern is no expression by itself: " + Escaped(symbol->EntryRegex()) +
                 " (" + error.what() + ")");
        }
    }

    const std::string written = definition.ToXML();
    HighlightDefinition reread;
    if (!reread.LoadFromXml(written))
        Fail("the written definition is refused: " + Escaped(written));
    const std::string before = syntax_testing::DescribeDefinition(definition);
    const std::string after = syntax_testing::DescribeDefinition(reread);
    if (after != before)
        Fail("the written definition reads back different:\n" + Escaped(before) + "\nbecame\n" +
             Escaped(after));
    const std::string rewritten = reread.ToXML();
    if (rewritten != written)
        Fail("writing the reread definition gives another file:\n" + Escaped(written) +
             "\nbecame\n" + Escaped(rewritten));
}

}  // namespace fuzzing
