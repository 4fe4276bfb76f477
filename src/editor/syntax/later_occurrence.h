#pragma once

// Searching an alternation whose first alternative is the plain whitespace context without
// stopping at every blank: blanks are that context's wherever a search reaches them, so the
// other alternatives are searched past them and blanks are told apart here. A match found from
// one place stays the answer for later searches up to it. The caller makes sure the other
// alternatives search alike from any place (SearchesAlike).

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "editor/syntax/highlight_context.h"
#include "editor/syntax/regular_expression.h"

// What the alternation without the whitespace context last found in one text.
struct LaterOccurrence {
    bool known = false;
    // It gave up at a limit: this text goes on with the whole alternation.
    bool off = false;
    std::size_t from = 0;
    bool notEmptyAtStart = false;
    bool found = false;
    std::size_t start = 0;
    std::size_t length = 0;
    int group = -1;
    int index = -1;
};

// One search's answer, as the whole alternation gives it: where, how long, the group in
// `match` and the alternative's index (0 for the whitespace context).
struct Occurrence {
    std::size_t start = 0;
    std::size_t length = 0;
    int group = -1;
    int index = -1;
};

// `later` is the alternation without its first alternative, whose groups come `groupShift`
// before the whole one's; `groupToIndex` maps the whole one's groups to alternatives and
// `whitespaceGroup` is the first alternative's group. `readsGroups(index)` tells whether the
// caller reads the groups of `match` for that alternative, which are then searched afresh
// when the answer was found earlier. Throws RegexLimitError.
template <class ReadsGroups>
bool NextOccurrencePastBlanks(const RegularExpression& later, int groupShift,
                              const std::vector<int>& groupToIndex, int whitespaceGroup,
                              std::u32string_view text, std::size_t from, bool notEmptyAtStart,
                              RegexMatch& match, Occurrence& occurrence, LaterOccurrence& state,
                              ReadsGroups readsGroups) {
    const auto whitespaceAt = [&](std::size_t at) {
        occurrence.start = at;
        occurrence.length = HighlightContext::BlankLength(text, at);
        occurrence.group = whitespaceGroup;
        occurrence.index = 0;
        return true;
    };
    if (from < text.size() && HighlightContext::IsBlank(text[from])) return whitespaceAt(from);

    // What was found from an earlier place holds from here unless it lies behind, or it was
    // an empty match (which the empty-match rule may treat differently at the start).
    const bool reuse =
        state.known &&
        (state.from < from || (state.from == from && state.notEmptyAtStart == notEmptyAtStart)) &&
        (!state.found || (state.start >= from && state.length > 0));
    bool fresh = false;
    if (!reuse) {
        state = LaterOccurrence{};
        state.known = true;
        state.from = from;
        state.notEmptyAtStart = notEmptyAtStart;
        state.found = from <= text.size() && later.Search(text, from, match, notEmptyAtStart);
        if (state.found) {
            state.start = match.Start();
            state.length = match.Length();
            state.group = match.FirstGroupEqualToMatch();
            const int whole = state.group > 0 ? state.group + groupShift : -1;
            state.index = whole > 0 && static_cast<std::size_t>(whole) < groupToIndex.size()
                              ? groupToIndex[static_cast<std::size_t>(whole)]
                              : -1;
        }
        fresh = true;
    }
    // The first blank from here, looked for only as far as the match: the match stands unless
    // a blank comes first (or where it starts).
    const std::size_t last = state.found ? std::min(state.start + 1, text.size()) : text.size();
    std::size_t blank = from;
    while (blank < last && !HighlightContext::IsBlank(text[blank])) ++blank;
    if (state.found && (blank == last && (blank > state.start || blank == text.size()))) {
        if (state.index < 0) return false;
        // A search at the match itself finds it again, with its groups.
        if (!fresh && readsGroups(state.index)) later.Search(text, state.start, match, false);
        occurrence.start = state.start;
        occurrence.length = state.length;
        occurrence.group = state.group;
        occurrence.index = state.index;
        return true;
    }
    if (blank < text.size()) return whitespaceAt(blank);
    return false;
}
