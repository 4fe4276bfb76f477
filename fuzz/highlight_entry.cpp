// A syntax definition and a text through the highlighter: every line is covered by segments
// exactly, placeholders hold text, the fast alternation finds what the plain combined pattern
// finds, and the symbol prefilters let through every line the symbol pattern matches.

#include <utf8.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "editor/syntax/highlight_definition.h"
#include "editor/syntax/line_driver.h"
#include "editor/syntax/regular_expression.h"
#include "fuzz_entries.h"

namespace fuzzing {

namespace {

namespace fs = std::filesystem;

// A definition with the expressions the checks compare it with, compiled once.
struct Prepared {
    // The definition field is declared first and so is set first; the other three initialisers
    // read it, and reordering the fields would break that.
    explicit Prepared(std::shared_ptr<HighlightDefinition> loaded)
        : definition(std::move(loaded)),
          plain(definition->CombinedPattern(), definition->CaseSensitive(), true),
          fast(HighlightContext::MatchAlternation(enabledContexts(*definition), 0),
               definition->CaseSensitive(), true),
          symbols(definition->SymbolPattern()) {}

    // Keeps the enabled top-level contexts in their order in SubContexts; the fast alternation is
    // built from exactly these.
    static std::vector<HighlightContextPtr> enabledContexts(const HighlightDefinition& loaded) {
        std::vector<HighlightContextPtr> enabled;
        for (const HighlightContextPtr& context : loaded.SubContexts())
            if (context->Enabled()) enabled.push_back(context);
        return enabled;
    }

    std::shared_ptr<HighlightDefinition> definition;
    RegularExpression plain;
    RegularExpression fast;
    RegularExpression symbols;
};

// The files are sorted so that a selector byte picks the same definition on every run; if the
// folder cannot be read, the error code leaves the list empty and every input brings its own
// definition.
std::vector<std::unique_ptr<Prepared>> loadShipped() {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(SourceTree() / "resources" / "syntaxes", error))
        if (entry.path().extension() == ".lst") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::unique_ptr<Prepared>> definitions;
    for (const fs::path& file : files) {
        auto definition = std::make_shared<HighlightDefinition>();
        // A shipped definition the reader refuses is a finding, raised by the first input because
        // this runs once.
        if (!definition->LoadFromXml(file))
            Fail("a shipped definition is refused: " + file.string());
        definitions.push_back(std::make_unique<Prepared>(std::move(definition)));
    }
    return definitions;
}

std::u32string decodeText(std::string_view bytes) {
    std::string valid;
    // Invalid UTF-8 sequences are replaced before conversion, so every input yields some text.
    utf8::replace_invalid(bytes.begin(), bytes.end(), std::back_inserter(valid));
    return syntax_testing::ToUtf32(valid);
}

// Segments must follow one another with no gap or overlap, each at least one character, and
// together span the line: for a 5-character line, 0+2 then 2+3 passes, while 0+2 then 3+2 fails at
// 2. Placeholders are only checked to be non-empty and inside the line.
void checkCover(const syntax_testing::HighlightedLine& line, std::size_t number) {
    auto where = [&] {
        return " in line " + std::to_string(number) + " '" + Escaped(line.text) + "'";
    };
    std::int64_t covered = 0;
    for (const auto& segment : line.segments) {
        if (segment->Offset() != covered || segment->Length() <= 0)
            Fail("segments leave a gap, overlap or are empty at " + std::to_string(covered) +
                 where());
        covered += segment->Length();
    }
    if (covered != static_cast<std::int64_t>(line.text.size()))
        Fail("segments cover " + std::to_string(covered) + " characters" + where());
    for (const auto& placeholder : line.placeholders) {
        const std::int64_t start = placeholder->Offset();
        const std::int64_t end = start + placeholder->Length();
        if (placeholder->Length() <= 0 || start < 0 ||
            end > static_cast<std::int64_t>(line.text.size()))
            Fail("a placeholder of " + std::to_string(placeholder->Length()) + " characters at " +
                 std::to_string(start) + where());
    }
}

// The context whose group is the match, as a position in the enabled contexts; -1 for none.
int contextOf(const RegexMatch& match, const std::vector<std::int64_t>& groups) {
    // The group number is looked up in the definition's sub-expression list; its position there is
    // the context index, and a group absent from the list gives -1.
    const int group = match.FirstGroupEqualToMatch();
    const auto found = std::find(groups.begin(), groups.end(), group);
    return found == groups.end() ? -1 : static_cast<int>(found - groups.begin());
}

// Walks the line as the highlighter's search does and compares both expressions at each stop.
void checkAlternation(HighlightDefinition& definition, const RegularExpression& plain,
                      const RegularExpression& fast, std::u32string_view text) {
    std::size_t from = 0;
    bool notEmpty = false;
    // The bound includes the text's end, so an empty match there is still compared.
    while (from <= text.size()) {
        RegexMatch match;
        bool foundPlain = false;
        std::size_t start = 0, length = 0;
        int context = -1;
        try {
            // Both searches share one match object, so the plain result is copied out before the
            // fast search overwrites it.
            foundPlain = plain.Search(text, from, match, notEmpty);
            if (foundPlain) {
                start = match.Start();
                length = match.Length();
                context = contextOf(match, definition.SubExpressionIndex());
            }
            const bool foundFast = fast.Search(text, from, match, notEmpty);
            const int fastContext =
                foundFast ? contextOf(match, definition.SubExpressionIndex()) : -1;
            // A finding when only one of them matches, or when both match but differ in start,
            // length or the context owning the match.
            if (foundFast != foundPlain ||
                (foundFast &&
                 (match.Start() != start || match.Length() != length || fastContext != context))) {
                auto describe = [](bool found, std::size_t at, std::size_t size, int index) {
                    return found ? std::to_string(at) + "+" + std::to_string(size) + " context " +
                                       std::to_string(index)
                                 : std::string("none");
                };
                Fail("the combined pattern and its fast alternation differ from " +
                     std::to_string(from) + " in '" + Escaped(text) + "': plain " +
                     describe(foundPlain, start, length, context) + ", fast " +
                     describe(foundFast, match.Start(), match.Length(), fastContext) +
                     "\nplain: " + Escaped(plain.Pattern()) + "\nfast: " + Escaped(fast.Pattern()));
            }
        } catch (const RegexLimitError&) {
            return;  // either may give up first; the highlighter then leaves the rest plain
        }
        // By the check above the fast search missed too, so the line is done.
        if (!foundPlain) return;
        // After an empty match the next search starts at the same position; asking for a non-empty
        // match there keeps the loop from finding the same empty match forever.
        notEmpty = length == 0;
        from = start + length;
    }
}

// A line the symbol pattern finds a name in must pass the symbol prefilters.
void checkSymbolFilter(HighlightDefinition& definition, const RegularExpression& symbols,
                       std::u32string_view line) {
    // Only lines the prefilter rejects are checked; a definition without a symbol pattern has
    // nothing to check.
    if (definition.SymbolPattern().empty() || definition.SymbolMayOccur(line)) return;
    try {
        RegexMatch match;
        bool more = symbols.Search(line, 0, match);
        while (more) {
            const std::size_t start = match.Start(), end = match.End();
            // A rejected line may still yield matches made only of whitespace; a match holding any
            // other character is a finding.
            for (std::size_t i = start; i < end; ++i) {
                const char32_t c = line[i];
                const bool blank =
                    c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == U'\f' || c == U'\v';
                if (!blank)
                    Fail("the symbol prefilters stop '" + Escaped(line) +
                         "' where the pattern finds '" + Escaped(line.substr(start, end - start)) +
                         "'\npattern: " + Escaped(definition.SymbolPattern()));
            }
            // The next search starts at this match's end, and must not be empty there if this
            // match was.
            more = symbols.Search(line, end, match, end == start);
        }
    } catch (const RegexLimitError&) {
    }
}

}  // namespace

// The first input byte chooses the definition, the remaining bytes are decoded as the text, and
// each highlighted line then goes through every check.
void Highlight(const std::uint8_t* data, std::size_t size) {
    // Loaded once per process, so the shipped files are read and compiled only for the first
    // input.
    static const auto shipped = loadShipped();
    InputReader input(data, size);
    // A selector below 0x80 picks a shipped definition; any other is followed by a
    // definition of the input's own, ended by a NUL.
    const std::uint8_t selector = input.Byte();
    std::unique_ptr<Prepared> own;
    Prepared* prepared = nullptr;
    // With, say, 12 shipped definitions, selector 0x11 (17) picks index 5. With none shipped, even
    // a low selector is followed by a definition of the input's own.
    if (selector < 0x80 && !shipped.empty()) {
        prepared = shipped[selector % shipped.size()].get();
    } else {
        auto definition = std::make_shared<HighlightDefinition>();
        // The definition runs up to the first NUL or the input's end, and the text is whatever
        // follows; a definition the reader refuses ends the run without a finding.
        if (!definition->LoadFromXml(std::string(input.Until('\0')))) return;
        own = std::make_unique<Prepared>(std::move(definition));
        // The definition is held in own, so it lives until the checks end.
        prepared = own.get();
    }
    HighlightDefinition* definition = prepared->definition.get();
    const std::u32string text = decodeText(input.Rest());

    const auto lines = syntax_testing::HighlightText(*definition, text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& line = lines[i];
        checkCover(line, i);
        // An empty line is only checked for cover.
        if (line.text.empty()) continue;
        std::u32string searched = line.text;
        searched.push_back(U'\r');  // what the highlighter searches
        checkAlternation(*definition, prepared->plain, prepared->fast, searched);
        checkSymbolFilter(*definition, prepared->symbols, line.text);
        const std::string utf8 = syntax_testing::ToUtf8(line.text);
        std::string state;
        RuleExpression rule;
        // Their results are ignored; the calls only run the block and continuation tests on every
        // line, so any crash or exception in them surfaces, with one state string passed to both.
        definition->IsBlockStart(utf8, "", state, rule);
        definition->IsBlockEnd(utf8, "", state, rule);
        definition->IsLineContinuation(utf8);
    }
}

}  // namespace fuzzing
