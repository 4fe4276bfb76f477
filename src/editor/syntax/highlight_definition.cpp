/*
 * Joins a language's enabled top-level contexts into one alternation and splits each line into
 * coloured segments and placeholders with it, carrying the context left open at a line's end into
 * the next line. Symbol rules are joined the same way and searched only on lines their prefilters
 * let through. Block-start, block-end and line-continuation queries are answered from rule lists
 * filed per block state. refreshSearchString must run after any change to the contexts or their
 * Enabled flags, because Highlight and nextOccurrence index enabledContexts through groupToContext
 * and the compiled expressions. A RegexLimitError is caught where it arises and only cuts work
 * short.
 */
#include "editor/syntax/highlight_definition.h"

#include <utf8.h>

#include <algorithm>

#include "editor/syntax/capturing_groups.h"
#include "editor/syntax/syntax_xml.h"
#include "platform/thread.h"

namespace {

// Linear search by exact, case-sensitive state name. Returns a pointer into the table, valid while
// the table is unchanged, or nullptr when no rules were filed under that state.
template <class Rule>
const std::vector<Rule>* findRules(const RuleTable<Rule>& table, const std::string& state) {
    for (const auto& [name, rules] : table)
        if (name == state) return &rules;
    return nullptr;
}

// Strips ASCII blanks from both ends and converts the rest to UTF-8, so U"  foo\r\n" gives "foo".
// Text made only of blanks gives an empty string.
std::string trimmedUtf8(std::u32string_view text) {
    auto isBlank = [](char32_t c) {
        return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == U'\f' || c == U'\v';
    };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlank(text[first])) ++first;
    while (last > first && isBlank(text[last - 1])) --last;
    std::string name;
    // The unchecked conversion does no validation of the code points it is given.
    utf8::unchecked::utf32to8(text.begin() + static_cast<std::ptrdiff_t>(first),
                              text.begin() + static_cast<std::ptrdiff_t>(last),
                              std::back_inserter(name));
    return name;
}

// A rule whose search gives up at the engine's limits counts as not matching, so one
// pathological rule cannot break the indentation of a line.
bool ruleMatches(const RegularExpression& expression, std::string_view text) {
    try {
        return expression.Matches(text);
    } catch (const RegexLimitError&) {
        return false;
    }
}

// Folds only ASCII A-Z and compares bytes as unsigned. A shorter common prefix sorts first. Texts
// that are equal when folded fall back to plain comparison, so "ABC" ('A' is 65) sorts before
// "abc" ('a' is 97) and the order stays fixed.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

}  // namespace

// The whitespace context is added before any other. It is therefore first in subContexts and,
// while enabled, first in enabledContexts, which is what the IsPlainWhitespace checks against
// front() in refreshSearchString, Highlight and nextOccurrence rely on.
HighlightDefinition::HighlightDefinition()
    : mContextRegex("", false, true), mLaterRegex("", false, true) {
    auto whitespace = std::make_shared<HighlightContext>(false, false);
    whitespace->SetEntryRegEx(std::string(HighlightContext::WhitespacePattern));
    whitespace->SetName(std::string(HighlightContext::WhitespaceName));
    addContext(whitespace);
}

// Only the flags change here; the patterns themselves are not rebuilt.
void HighlightDefinition::SetCaseSensitive(bool value) {
    _caseSensitive = value;
    mContextRegex.SetCaseSensitive(value);
    mLaterRegex.SetCaseSensitive(value);
}

// A null context is ignored. The placeholder context is not given a pointer to itself. Each call
// rebuilds the whole search string, so adding n contexts costs n rebuilds.
void HighlightDefinition::addContext(const HighlightContextPtr& context) {
    if (!context) return;
    subContexts.push_back(context);
    if (context != mPlaceholderContextDef)
        context->SetPlaceholderContextDef(mPlaceholderContextDef);
    refreshSearchString();
}

// Each enabled context gets one wrapping group, followed by its own groups. For example,
// whitespace with 0 groups, then a context with 2 groups, then one with 0 gives indices 1, 2 and 5
// and a count of 5. groupToContext is then [-1, 0, 1, -1, -1, 2].
void HighlightDefinition::refreshSearchString() {
    subExpressionCount = 0;
    subExpressionIndex.clear();
    enabledContexts.clear();
    std::string pattern;
    bool laterUsable = true;
    for (const HighlightContextPtr& context : subContexts) {
        if (!context->Enabled()) continue;
        ++subExpressionCount;
        subExpressionIndex.push_back(subExpressionCount);
        enabledContexts.push_back(context);
        const std::string contextPattern = context->ContextSearchPattern();
        if (!pattern.empty()) pattern += '|';
        pattern += '(';
        pattern += contextPattern;
        pattern += ')';
        // SearchesAlike is asked only about the contexts after the first; the whitespace context's
        // own pattern is not checked.
        if (enabledContexts.size() > 1) laterUsable = laterUsable && SearchesAlike(contextPattern);
        subExpressionCount += context->PatternGroups();
    }
    mCombinedPattern = pattern;
    mContextRegex.SetPattern(HighlightContext::MatchAlternation(enabledContexts, 0));
    // Blanks are the whitespace context's wherever a search reaches them, so the others can
    // be searched past them, once for a run of blanks and words, as long as a match found
    // from one place is the match found from any later place before it.
    mLaterUsable =
        laterUsable && enabledContexts.size() > 1 && enabledContexts.front()->IsPlainWhitespace();
    // The gap between the first two wrapping groups is 1 plus the whitespace context's inner
    // groups, for example 1 when it has none.
    mLaterGroupShift =
        mLaterUsable ? static_cast<int>(subExpressionIndex[1] - subExpressionIndex[0]) : 0;
    mLaterRegex.SetPattern(mLaterUsable ? HighlightContext::MatchAlternation(enabledContexts, 1)
                                        : std::string());
    // Inner groups and group 0 stay at -1, so only a context's wrapping group maps back to its
    // position.
    groupToContext.assign(static_cast<std::size_t>(subExpressionCount) + 1, -1);
    for (std::size_t i = 0; i < subExpressionIndex.size(); ++i)
        groupToContext[static_cast<std::size_t>(subExpressionIndex[i])] = static_cast<int>(i);
}

// Only the first context with that name (ignoring case) counts; later ones with the same name are
// ignored. An unknown name gives false.
bool HighlightDefinition::ContextEnabled(std::string_view name) const {
    for (const HighlightContextPtr& context : subContexts)
        if (syntax_xml::EqualsIgnoringCase(context->Name(), name)) return context->Enabled();
    return false;
}

// The rebuild happens only when the flag actually changes. An unknown name does nothing.
void HighlightDefinition::SetContextEnabled(std::string_view name, bool value) {
    for (const HighlightContextPtr& context : subContexts) {
        if (!syntax_xml::EqualsIgnoringCase(context->Name(), name)) continue;
        if (context->Enabled() != value) {
            context->SetEnabled(value);
            refreshSearchString();
        }
        return;
    }
}

// The whitespace context is filtered out by its name, not by its position.
std::vector<HighlightContextPtr> HighlightDefinition::Contexts() const {
    std::vector<HighlightContextPtr> list;
    for (const HighlightContextPtr& context : subContexts)
        if (context->Enabled() &&
            !syntax_xml::EqualsIgnoringCase(context->Name(), HighlightContext::WhitespaceName))
            list.push_back(context);
    return list;
}

// ListKeywords appends to the list, so a keyword found in two contexts appears twice.
std::vector<std::string> HighlightDefinition::Keywords() const {
    std::vector<std::string> list;
    for (const HighlightContextPtr& context : subContexts) context->ListKeywords(list);
    std::sort(list.begin(), list.end(), lessIgnoringCase);
    return list;
}

// covered is the end of the text already given segments, and every gap before an occurrence is
// filled in the default style. A context carried in from the previous line is handled first, as an
// occurrence at 0 of length 0; the first search runs only when nothing is carried in.
HighlightContextPtr HighlightDefinition::Highlight(std::u32string_view text, SegmentList& segments,
                                                   PlaceholderList& placeholders,
                                                   const HighlightContextPtr& open) {
    const std::size_t firstSegment = segments.size();
    std::size_t covered = 0;
    HighlightContextPtr result;
    HighlightContextPtr pending = open;
    // What an occurrence cut short by a limit error must take back.
    std::size_t segmentMark = segments.size();
    std::size_t placeholderMark = placeholders.size();
    try {
        RegexMatch match;
        std::size_t start = 0;
        std::size_t length = 0;
        int group = -1;
        int index = -1;
        LaterOccurrence later;
        bool found =
            !pending && nextOccurrence(text, 0, false, match, start, length, group, index, later);
        // Holds a context not kept in enabledContexts (carried in, or made for a start word).
        HighlightContextPtr held;
        while (pending || found) {
            const HighlightContextPtr* context = nullptr;
            // Starting at 0 with length 0 lets the carried context's Highlight continue it from
            // the start of the line.
            if (pending) {
                held = std::move(pending);
                pending.reset();
                context = &held;
                start = 0;
                length = 0;
            } else {
                context = &enabledContexts[static_cast<std::size_t>(index)];
                // A here-document ends at its own word: the first group of the start that
                // took part names it, and the line carries the context made for that word.
                if ((*context)->EndRefersToStart()) {
                    std::u32string_view word;
                    // The loop takes the first group after the context's wrapping group that took
                    // part with non-empty text. When there is none, the context is used without a
                    // start word.
                    for (int inner = group + 1; inner < match.Count(); ++inner) {
                        if (match.TookPart(inner) && match.Length(inner) > 0) {
                            word = text.substr(match.Start(inner), match.Length(inner));
                            break;
                        }
                    }
                    if (!word.empty()) {
                        held = (*context)->WithStartWord(word);
                        context = &held;
                    }
                }
            }
            const HighlightContext& current = **context;
            // Text between the previous occurrence and this one gets the default colour.
            if (start > covered) {
                segments.Append(static_cast<std::int64_t>(covered),
                                static_cast<std::int64_t>(start - covered), TextSegment::TypeText,
                                defaultStyle());
                covered = start;
            }
            // The marks are set just before the occurrence, so a limit error inside it removes
            // only that occurrence's segments and placeholders.
            segmentMark = segments.size();
            placeholderMark = placeholders.size();
            std::size_t next = start + length;
            HighlightContextPtr inner;
            if (current.isPlaceholder) {
                current.AppendPlaceholder(0, match, start, length, segments, placeholders);
            } else if (context == &enabledContexts.front() && current.IsPlainWhitespace()) {
                current.AppendWhitespace(text, 0, start, length, segments, next);
            } else if (current.Highlight(text, 0, start, length, _caseSensitive, segments,
                                         placeholders, next, &inner)) {
                // A nested occurrence open with it goes on in the next line as well.
                result = inner ? HighlightContext::WithOpenInner(*context, inner)
                               : HighlightContext::Plain(*context);
            }
            covered = next;
            segmentMark = segments.size();
            placeholderMark = placeholders.size();
            // After an empty occurrence the next search may not accept another empty match at the
            // same place; without this, a pattern that can match empty text would loop forever at
            // one position.
            const bool emptyOccurrence = next == start;
            found = nextOccurrence(text, next, emptyOccurrence, match, start, length, group, index,
                                   later);
        }
    } catch (const RegexLimitError&) {
        // The occurrence in progress is dropped; the rest of the line stays uncoloured.
        segments.resize(segmentMark);
        placeholders.resize(placeholderMark);
    }
    // The rest of the line after the last occurrence, including text left after a limit error,
    // gets the default colour.
    if (text.size() > covered) {
        segments.Append(static_cast<std::int64_t>(covered),
                        static_cast<std::int64_t>(text.size() - covered), TextSegment::TypeText,
                        defaultStyle());
    }
    // The caller drops the last segment as the added carriage return's: when that character
    // ended up inside a longer run, it gets a segment of its own so no text is dropped with it.
    if (!text.empty() && text.back() == U'\r' && segments.size() > firstSegment) {
        // Example: for "ab\r" ending in one run at offset 0 with length 3, the run becomes length
        // 2 and a line-end segment of length 1 is added at offset 2. Placeholder segments are
        // never split, and a run of length 1 already stands alone.
        PackedSegment last = segments.Last();
        const auto end = static_cast<std::int64_t>(text.size());
        if (last.type != TextSegment::TypePlaceholder && last.offset + last.length == end &&
            last.length > 1) {
            last.length -= 1;
            segments.SetBack(last);
            // The line end keeps the run's colours but none of its styles.
            SegmentStyle style = SegmentStyles::At(last.style);
            style.bold = style.italic = style.underline = false;
            segments.Append(end - 1, 1, TextSegment::TypeLineEnd, mLineEndStyle.IndexOf(style));
        }
    }
    return result;
}

// Uses the search past blanks while it is usable. Otherwise it tries a quick blank check, then the
// combined expression. start and length receive the character range, group the context's wrapping
// group and index its position in enabledContexts.
bool HighlightDefinition::nextOccurrence(std::u32string_view text, std::size_t from,
                                         bool notEmptyAtStart, RegexMatch& match,
                                         std::size_t& start, std::size_t& length, int& group,
                                         int& index, LaterOccurrence& later) const {
    // later belongs to one Highlight call, so once off is set the faster search stays off for the
    // rest of that line only.
    if (mLaterUsable && !later.off) {
        try {
            Occurrence found;
            const bool any = NextOccurrencePastBlanks(
                mLaterRegex, mLaterGroupShift, groupToContext,
                static_cast<int>(subExpressionIndex.front()), text, from, notEmptyAtStart, match,
                found, later, [this](int at) {
                    // Tells the helper which contexts are placeholders or build their end from the
                    // start word.
                    const HighlightContext& context =
                        *enabledContexts[static_cast<std::size_t>(at)];
                    return context.isPlaceholder || context.EndRefersToStart();
                });
            start = found.start;
            length = found.length;
            group = found.group;
            index = found.index;
            return any;
        } catch (const RegexLimitError&) {
            // It searched further than the combined expression would have; that one decides
            // for the rest of the line, at its own limits.
            later.off = true;
        }
    }
    // The whitespace context comes first in the combined expression, so a blank where the
    // search starts is its match; no search is needed to tell.
    if (from < text.size() && HighlightContext::IsBlank(text[from]) && !enabledContexts.empty() &&
        enabledContexts.front()->IsPlainWhitespace()) {
        // A run of blanks is returned as the whitespace context's occurrence, with its wrapping
        // group as the group.
        start = from;
        length = HighlightContext::BlankLength(text, from);
        group = static_cast<int>(subExpressionIndex.front());
        index = 0;
        return true;
    }
    // notEmptyAtStart is passed on, so an empty match exactly at `from` is refused.
    if (!mContextRegex.Search(text, from, match, notEmptyAtStart)) return false;
    start = match.Start();
    length = match.Length();
    group = match.FirstGroupEqualToMatch();
    // A group with no mapping gives -1 and false, which ends the search of the line as if nothing
    // more were found.
    index = group > 0 && static_cast<std::size_t>(group) < groupToContext.size()
                ? groupToContext[static_cast<std::size_t>(group)]
                : -1;
    return index >= 0;
}

// Only the text colour is set; CachedStyle gives the index of that style in its table.
std::uint16_t HighlightDefinition::defaultStyle() {
    SegmentStyle style;
    style.textColor = _defaultColor;
    return mDefaultStyle.IndexOf(style);
}

// Numbers groups the same way refreshSearchString does, but adds one rule at a time. The combined
// symbol expression is recompiled and groupToSymbol is rebuilt on every addition.
void HighlightDefinition::addSymbol(const std::shared_ptr<SymbolsDefinition>& rule) {
    if (!rule) return;
    symbols.push_back(rule);
    ++symbolCount;
    symbolIndex.push_back(symbolCount);
    if (!symbolPattern.empty()) symbolPattern += '|';
    symbolPattern += '(';
    symbolPattern += rule->EntryRegex();
    symbolPattern += ')';
    symbolCount += CountPatternGroups(rule->EntryRegex());
    mSymbolRegex.SetPattern(symbolPattern);
    groupToSymbol.assign(static_cast<std::size_t>(symbolCount) + 1, -1);
    for (std::size_t i = 0; i < symbolIndex.size(); ++i)
        groupToSymbol[static_cast<std::size_t>(symbolIndex[i])] = static_cast<int>(i);
    // One filter per rule; SymbolMayOccur lets a line through when any of them may match.
    symbolFilters.Add(LinePrefilter(rule->EntryRegex()));
}

bool HighlightDefinition::SymbolMayOccur(std::u32string_view text) const {
    return symbolFilters.MayMatchAny(text);
}

std::shared_ptr<SymbolDictionary> HighlightDefinition::ScanSymbols(std::u32string_view text) {
    if (symbolPattern.empty()) return nullptr;
    // The combined search runs on a line only where some rule could match; a line that none
    // lets through would give nothing anyway.
    if (!SymbolMayOccur(text)) return nullptr;
    // Made on the first symbol: most lines have none, and the scan runs on every line.
    std::shared_ptr<SymbolDictionary> found;
    try {
        RegexMatch match;
        // Each match's text becomes a symbol named by its trimmed text at the match's start, with
        // the type of the rule whose wrapping group matched.
        bool more = mSymbolRegex.Search(text, 0, match);
        while (more) {
            const std::size_t start = match.Start();
            const std::size_t end = match.End();
            const int group = match.FirstGroupEqualToMatch();
            const int index = group > 0 && static_cast<std::size_t>(group) < groupToSymbol.size()
                                  ? groupToSymbol[static_cast<std::size_t>(group)]
                                  : -1;
            // An unmapped group stops the scan; the symbols found so far are kept.
            if (index < 0 || static_cast<std::size_t>(index) >= symbols.size()) break;
            std::string name = trimmedUtf8(text.substr(start, end - start));
            // A match made only of blanks adds no symbol.
            if (!name.empty()) {
                if (!found) found = SymbolDictionary::Make();
                found->Set(DocumentSymbol(std::move(name), static_cast<std::int64_t>(start),
                                          symbols[static_cast<std::size_t>(index)]->Type()));
            }
            // Yields to other threads between matches, since a long line can hold many of them.
            platform::Thread::Yield();
            // When the match was empty, an empty match is refused at the same place, so the scan
            // always moves on.
            more = mSymbolRegex.Search(text, end, match, end == start);
        }
    } catch (const RegexLimitError&) {
        // Keep the symbols found before the limit.
    }
    // The caller gets nullptr rather than an empty dictionary.
    if (found && found->Empty()) return nullptr;
    return found;
}

// newState is first set to the state, so it keeps that value unless a rule that matches names
// another. Rules are tried in file order and the first match wins; its indent is converted by
// IndentToInteger.
std::int64_t HighlightDefinition::IsBlockStart(std::string_view text, const std::string& state,
                                               std::string& newState, RuleExpression& rule) const {
    newState = state;
    const std::vector<BlockStartRule>* rules = findRules(blockStartDef, state);
    if (!rules) return 0;
    for (const BlockStartRule& candidate : *rules) {
        platform::Thread::Yield();
        // A rule that hits the engine's limits counts as not matching, and the next rule is tried.
        if (!ruleMatches(*candidate.expression, text)) continue;
        if (candidate.hasNewState) newState = candidate.newState;
        rule = candidate.expression;
        return syntax_xml::IndentToInteger(candidate.indent);
    }
    return 0;
}

// Works like IsBlockStart, but rule gets the start expression that this end rule closes, so the
// caller can pair the end with its start by identity.
bool HighlightDefinition::IsBlockEnd(std::string_view text, const std::string& state,
                                     std::string& newState, RuleExpression& rule) const {
    newState = state;
    const std::vector<BlockEndRule>* rules = findRules(blockEndDef, state);
    if (!rules) return false;
    for (const BlockEndRule& candidate : *rules) {
        platform::Thread::Yield();
        if (!ruleMatches(*candidate.expression, text)) continue;
        if (candidate.hasNewState) newState = candidate.newState;
        rule = candidate.startExpression;
        return true;
    }
    return false;
}

// Only the first line-continuation rule is consulted; any others are never tried here.
std::int64_t HighlightDefinition::IsLineContinuation(std::string_view text) const {
    if (lineContinuationDef.empty()) return 0;
    const LineContinuationRule& first = lineContinuationDef.front();
    if (!ruleMatches(*first.expression, text)) return 0;
    return syntax_xml::IndentToInteger(first.indent);
}

// Rules without a condition are filed under the empty state name; the first one's indent is
// returned.
std::int64_t HighlightDefinition::LineContinuationIndent() const {
    const std::vector<BlockStartRule>* rules = findRules(blockStartDef, std::string());
    if (!rules || rules->empty()) return 0;
    return syntax_xml::IndentToInteger(rules->front().indent);
}

// Both start and end rules must be present; rules of only one kind do not count.
bool HighlightDefinition::SupportsCodeBlocks() const {
    return !blockStartDef.empty() && !blockEndDef.empty();
}
