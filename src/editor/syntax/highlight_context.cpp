/*
 * Builds and runs the nested highlighting contexts of a syntax definition. Adding a sub-context
 * gives it a group number and rebuilds the combined scanner over all sub-contexts, so that
 * groupToSubContext can tell which sub-context a match belongs to. Highlight colours one
 * occurrence: it finds the span up to the end expression, splits that span into plain text and
 * nested occurrences, and reports a span left open at the line's end, together with the nested
 * context still open inside it, so the next line can carry both on. LoadFromXmlNode and
 * appendToXMLNode read and write the same attributes and elements.
 */
#include "editor/syntax/highlight_context.h"

#include <algorithm>
#include <pugixml.hpp>

#include "editor/syntax/arranged_keywords.h"
#include "editor/syntax/capturing_groups.h"
#include "editor/syntax/later_occurrence.h"
#include "editor/syntax/start_word.h"
#include "editor/syntax/syntax_xml.h"
#include "platform/thread.h"

namespace {

std::string_view trimmed(std::string_view text) {
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    // A text of blanks only gives an empty view.
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Applies a style attribute: "true" in any case turns it on, another non-empty value off,
// an absent or empty one leaves it.
void applyStyle(const pugi::xml_node& node, const char* name, bool& field) {
    std::string value = syntax_xml::Attribute(node, name);
    if (!value.empty()) field = syntax_xml::EqualsIgnoringCase(value, "true");
}

// Line breaks and indentation standing alone in an otherwise empty element.
bool isLayout(const pugi::xml_node& node) {
    return node.type() == pugi::node_pcdata && trimmed(node.value()).empty();
}

}  // namespace

// Only index 0 can be the built-in context; a context of the same name elsewhere is one that was
// loaded.
bool HighlightContext::IsBuiltInWhitespace(std::size_t index, const HighlightContext& context) {
    return index == 0 && syntax_xml::EqualsIgnoringCase(context.Name(), WhitespaceName);
}

HighlightContext::HighlightContext(bool caseSensitive, bool withWhitespace)
    : mScanner("", caseSensitive, true), mLaterScanner("", caseSensitive, true) {
    if (withWhitespace) {
        // The whitespace context is made case-insensitive and without a whitespace context of its
        // own, so it does not nest another.
        auto whitespace = std::make_shared<HighlightContext>(false, false);
        whitespace->SetEntryRegEx(std::string(WhitespacePattern));
        whitespace->SetName(std::string(WhitespaceName));
        addSubContext(whitespace);
    }
}

void HighlightContext::SetBackgroundColor(std::uint32_t color) {
    mBackgroundcolor = color;
    // Blanks get the same background: the whitespace context at the front follows this context's
    // colour.
    if (!subContexts.empty() &&
        syntax_xml::EqualsIgnoringCase(subContexts.front()->Name(), WhitespaceName))
        subContexts.front()->SetBackgroundColor(color);
    mHasbackgroundcolor = color != 0;
}

std::string HighlightContext::EndRegEx() const {
    return mEndRegex ? mEndPattern : std::string();
}

void HighlightContext::SetEndRegEx(const std::string& pattern) {
    // An empty pattern removes the end search altogether, in both compiled forms.
    if (pattern.empty()) {
        mEndPattern.clear();
        mEndRegex.reset();
        mEndRegexCaseSensitive.reset();
        refreshSearchForm();
        return;
    }
    mEndPattern = pattern;
    // rfind at position 0 tests for a leading \G; highlightSpan searches such an end from where
    // the occurrence's text continues.
    mEndAnchored = pattern.rfind("\\G", 0) == 0;
    mEndRefersToStart = pattern.find(StartWordToken) != std::string::npos;
    // The start word is not known at compile time, so its token becomes (?!), which never matches;
    // mEndRefersToStart records that the token was there.
    const std::string compiled =
        mEndRefersToStart ? ReplaceStartWordToken(pattern, "(?!)") : pattern;
    // Compiled both ways, so endExpression can follow the case sensitivity of the calling context.
    mEndRegex = std::make_unique<RegularExpression>(compiled, false, true);
    mEndRegexCaseSensitive = std::make_unique<RegularExpression>(compiled, true, true);
    refreshSearchForm();
}

void HighlightContext::SetPlaceholderContextDef(const HighlightContextPtr& placeholders) {
    // Set only once: this guard also ends the recursion into sub-contexts, which all receive the
    // same placeholder context. Sub-contexts added later are not given it.
    if (mPlaceholderContextDef || !placeholders) return;
    mPlaceholderContextDef = placeholders;
    addSubContext(placeholders);
    for (const HighlightContextPtr& sub : subContexts)
        if (sub != placeholders) sub->SetPlaceholderContextDef(placeholders);
}

void HighlightContext::addKeyword(const std::string& keyword) {
    if (!keyword.empty()) keywords.push_back(keyword);
}

void HighlightContext::addRegEx(const std::string& regex) {
    if (!regex.empty()) regexes.push_back(regex);
}

void HighlightContext::addSubContext(const HighlightContextPtr& context) {
    if (!context) return;
    subContexts.push_back(context);
    // The parenthesis wrapped round the sub-context takes the next group number, and its own
    // groups follow. Example, with the count at 0: a first sub-context with no groups gets 1, and
    // a keyword list \b(if|else)\b then gets 2 and brings the count to 3, so groupToSubContext
    // becomes [-1, 0, 1, -1].
    ++subExpressionCount;
    subExpressionIndex.push_back(subExpressionCount);
    // These cached forms depend on the sub-contexts, so they are cleared here and rebuilt on next
    // use.
    _subContextPattern.clear();
    _contextPattern.clear();
    _arrangedPattern.clear();
    const std::string pattern = context->ContextSearchPattern();
    if (!mSearchPattern.empty()) mSearchPattern += '|';
    mSearchPattern += '(';
    mSearchPattern += pattern;
    mSearchPattern += ')';
    // Counted on the pattern the sub-context has at this moment; later changes to it are not seen
    // here.
    subExpressionCount += context->PatternGroups();
    mScanner.SetPattern(MatchAlternation(subContexts, 0));
    // The later scanner leaves out the first alternative, so it needs whitespace there and only
    // sub-contexts that SearchesAlike accepts after it.
    mLaterUsable = subContexts.size() > 1 && subContexts.front()->IsPlainWhitespace();
    for (std::size_t i = 1; i < subContexts.size() && mLaterUsable; ++i)
        mLaterUsable = SearchesAlike(subContexts[i]->ContextSearchPattern());
    // Group numbers in the later scanner run lower by the groups the left-out first alternative
    // takes, and this shift adds them back.
    mLaterGroupShift =
        mLaterUsable ? static_cast<int>(subExpressionIndex[1] - subExpressionIndex[0]) : 0;
    mLaterScanner.SetPattern(mLaterUsable ? MatchAlternation(subContexts, 1) : std::string());
    refreshSearchForm();

    // Only wrapper groups map to a sub-context; groups inside a sub-context's own pattern stay -1.
    groupToSubContext.assign(static_cast<std::size_t>(subExpressionCount) + 1, -1);
    for (std::size_t i = 0; i < subExpressionIndex.size(); ++i)
        groupToSubContext[static_cast<std::size_t>(subExpressionIndex[i])] = static_cast<int>(i);
}

std::string HighlightContext::subContextPattern() {
    if (!_subContextPattern.empty()) return _subContextPattern;
    if (subContexts.empty()) return {};
    // All sub-context patterns in one capturing group: the form a context searches with when it
    // has no keywords or expressions of its own.
    std::string pattern = "(";
    for (std::size_t i = 0; i < subContexts.size(); ++i) {
        if (i > 0) pattern += '|';
        pattern += subContexts[i]->ContextSearchPattern();
        platform::Thread::Yield();
    }
    pattern += ')';
    _subContextPattern = pattern;
    return pattern;
}

std::string HighlightContext::ContextSearchPattern() {
    // Until the word is known the token matches nothing, as in end expressions.
    if (!mStartRegex.empty()) return ReplaceStartWordToken(mStartRegex, "(?!)");
    if (!mEntryRegex.empty()) return ReplaceStartWordToken(mEntryRegex, "(?!)");
    // Only the keyword, expression and sub-context forms are cached, and only addSubContext clears
    // that cache.
    if (!_contextPattern.empty()) return _contextPattern;
    std::string pattern;
    if (!keywords.empty()) {
        pattern = "\\b(";
        for (std::size_t i = 0; i < keywords.size(); ++i) {
            if (i > 0) pattern += '|';
            pattern += keywords[i];
            platform::Thread::Yield();
        }
        pattern += ")\\b";
        // Example: if, in, else give \b(if|in|else)\b here and \b(i(?:f|n)|else)\b as the arranged
        // form. Both have one capturing group, so the numbering from PatternGroups holds for
        // either.
        _arrangedPattern = ArrangeKeywords(keywords);
    } else if (!regexes.empty()) {
        pattern = "(";
        for (std::size_t i = 0; i < regexes.size(); ++i) {
            if (i > 0) pattern += '|';
            pattern += regexes[i];
            platform::Thread::Yield();
        }
        pattern += ')';
    } else {
        pattern = subContextPattern();
    }
    _contextPattern = pattern;
    return pattern;
}

std::int64_t HighlightContext::PatternGroups() {
    // Every rebuild of an alternation counts the groups of each pattern in it again.
    const std::string pattern = ContextSearchPattern();
    // Recounted only when the pattern text has changed, since counting compiles it.
    if (!mCountedKnown || pattern != mCountedPattern) {
        mCountedGroups = CountPatternGroups(pattern, &mCountedWhole);
        mCountedPattern = pattern;
        mCountedKnown = true;
    }
    return mCountedGroups;
}

bool HighlightContext::PatternIsWhole() {
    PatternGroups();
    return mCountedWhole;
}

const HighlightContext::MatchForm& HighlightContext::matchForm() {
    std::string pattern = ContextSearchPattern();
    // Only a context matched by its keywords uses the arranged form; a start or entry expression
    // takes precedence over keywords.
    const bool keywordList =
        mStartRegex.empty() && mEntryRegex.empty() && !_arrangedPattern.empty();
    if (keywordList) pattern = _arrangedPattern;
    if (pattern != mMatchForm.pattern || !mMatchFormKnown) {
        // A search tries every context at each position; a look at the character first
        // spares the whole attempt where the context cannot begin. Only a few characters
        // make the look worth its cost.
        const std::string starts = StartCharacterClass(pattern, 12);
        // The guard is a lookahead on the possible first characters. starts keeps the class
        // without its first and last character, so that MatchAlternation can put several of them
        // into one bracket.
        mMatchForm.guard = starts.empty() ? std::string() : "(?=" + starts + ")";
        mMatchForm.starts = starts.empty() ? std::string() : starts.substr(1, starts.size() - 2);
        mMatchForm.pattern = pattern;
        mMatchForm.keywordList = keywordList;
        mMatchFormKnown = true;
    }
    return mMatchForm;
}

std::string HighlightContext::MatchAlternation(const std::vector<HighlightContextPtr>& contexts,
                                               std::size_t first) {
    // Guards, the shared \b and (?: add no capturing groups, so each wrapper keeps the number
    // addSubContext gave it.
    std::string alternation;
    for (std::size_t i = first; i < contexts.size();) {
        if (!alternation.empty()) alternation += '|';
        std::size_t end = i;
        while (end < contexts.size() && contexts[end]->matchForm().keywordList) ++end;
        if (end - i >= 2) {
            // Keyword lists in a row share the word boundary they all begin with.
            alternation += "\\b(?:";
            for (std::size_t k = i; k < end; ++k) {
                const MatchForm& form = contexts[k]->matchForm();
                if (k > i) alternation += '|';
                alternation += form.guard + '(' + form.pattern.substr(2) + ')';
            }
            alternation += ')';
            i = end;
            continue;
        }
        // A single keyword list ends this run at once and is written on its own below, with its
        // full pattern.
        end = i;
        while (end < contexts.size() && !contexts[end]->matchForm().keywordList &&
               !contexts[end]->matchForm().guard.empty())
            ++end;
        if (end - i >= 2) {
            // Contexts in a row that each begin with one of a few characters are passed over
            // at once where none of their characters stands.
            std::string characters;
            for (std::size_t k = i; k < end; ++k) characters += contexts[k]->matchForm().starts;
            // Example: starts ab and xy give (?=[abxy]) before the run, one test for the whole
            // run.
            alternation += "(?=[" + characters + "])(?:";
            for (std::size_t k = i; k < end; ++k) {
                const MatchForm& form = contexts[k]->matchForm();
                if (k > i) alternation += '|';
                alternation += form.guard + '(' + form.pattern + ')';
            }
            alternation += ')';
            i = end;
            continue;
        }
        const MatchForm& form = contexts[i]->matchForm();
        alternation += form.guard + '(' + form.pattern + ')';
        ++i;
    }
    return alternation;
}

std::vector<HighlightContextPtr> HighlightContext::Contexts() const {
    std::vector<HighlightContextPtr> list;
    // Leaves out disabled sub-contexts and every one named like the whitespace context, not only
    // the built-in one.
    for (const HighlightContextPtr& sub : subContexts)
        if (sub->Enabled() && !syntax_xml::EqualsIgnoringCase(sub->Name(), WhitespaceName))
            list.push_back(sub);
    return list;
}

void HighlightContext::ListKeywords(std::vector<std::string>& list) const {
    // Depth-first: this context's own keywords come first, then each sub-context's keywords in
    // order.
    list.insert(list.end(), keywords.begin(), keywords.end());
    for (const HighlightContextPtr& sub : subContexts) sub->ListKeywords(list);
}

const RegularExpression& HighlightContext::endExpression(bool caseSensitive) const {
    // Both forms exist whenever mEndRegex does, because SetEndRegEx sets and clears them together.
    return caseSensitive ? *mEndRegexCaseSensitive : *mEndRegex;
}

// The end expression is checked with the caller's case sensitivity, as highlightSpan searches it.
// Sub-contexts are checked with this scanner's sensitivity, which is the one passed to them when
// highlighting; placeholders are skipped.
void HighlightContext::Validate(bool callerCaseSensitive) const {
    if (hasEndSearch()) endExpression(callerCaseSensitive).Validate32();
    if (mSearchPattern.empty()) return;
    mScanner.Validate32();
    for (const HighlightContextPtr& sub : subContexts)
        if (!sub->isPlaceholder) sub->Validate(mScanner.CaseSensitive());
}

void HighlightContext::AppendPlaceholder(std::size_t base, const RegexMatch& match,
                                         std::size_t start, std::size_t length,
                                         SegmentList& segments,
                                         PlaceholderList& placeholders) const {
    // An empty match marks nothing; the caller's search moves on past it.
    if (length == 0) return;
    // The match's last group is the label, and the placeholder keeps both the whole match and that
    // group's range, moved into line coordinates by base.
    const int label = match.Count() - 1;
    auto placeholder = std::make_shared<TextPlaceholder>(
        static_cast<std::int64_t>(base + start), static_cast<std::int64_t>(length),
        static_cast<std::int64_t>(base + match.Start(label)),
        static_cast<std::int64_t>(match.Length(label)), mForeColor, mBackgroundcolor, mBold,
        mItalic, mUnderline);
    segments.push_back(*placeholder);
    placeholders.push_back(placeholder);
}

void HighlightContext::refreshSearchForm() {
    // An end search needs both an end expression and a start expression that is not blank; an
    // entry expression alone never opens a span.
    mHasEndSearch = mEndRegex && !trimmed(mStartRegex).empty();
    // With neither an end search nor sub-context patterns, an occurrence is coloured as one whole
    // piece.
    mColouredWhole = !mHasEndSearch && mSearchPattern.empty();
    mPlainWhitespace = mEntryRegex == WhitespacePattern && mStartRegex.empty() && !mEndRegex &&
                       mSearchPattern.empty() && _name == WhitespaceName;
}

void HighlightContext::appendSpanWithBlanks(SegmentList& segments, std::size_t spanBase,
                                            std::u32string_view span) const {
    // Splits the span into runs, the blank runs styled by the whitespace context: "a", two blanks,
    // "b" gives text 0 to 1, whitespace 1 to 3 and text 3 to 4.
    const HighlightContext& whitespace = *subContexts.front();
    std::size_t covered = 0;
    for (std::size_t at = 0; at < span.size();) {
        if (!IsBlank(span[at])) {
            ++at;
            continue;
        }
        if (at > covered) {
            segments.Append(static_cast<std::int64_t>(spanBase + covered),
                            static_cast<std::int64_t>(at - covered), TextSegment::TypeText,
                            styleIndex(true));
        }
        const std::size_t length = BlankLength(span, at);
        whitespace.appendSegment(segments, spanBase + at, span.substr(at, length));
        at += length;
        covered = at;
    }
    if (span.size() > covered) {
        segments.Append(static_cast<std::int64_t>(spanBase + covered),
                        static_cast<std::int64_t>(span.size() - covered), TextSegment::TypeText,
                        styleIndex(true));
    }
}

bool HighlightContext::Highlight(std::u32string_view searched, std::size_t base,
                                 std::size_t entryStart, std::size_t entryLength,
                                 bool callerCaseSensitive, SegmentList& segments,
                                 PlaceholderList& placeholders, std::size_t& resume,
                                 HighlightContextPtr* openInner) const {
    if (mColouredWhole && !mCarriedOuter) {
        // Keywords and the like, most occurrences of a line: no span to search.
        if (openInner) openInner->reset();
        // resume moves to the occurrence's end, and nothing stays open.
        resume = entryStart + entryLength;
        appendSegment(segments, base + entryStart, searched.substr(entryStart, entryLength));
        return false;
    }
    // When this object carries an occurrence over from the previous line, the outer context
    // searches its span, with the inner occurrence carried in from the start.
    if (mCarriedOuter)
        return mCarriedOuter->highlightSpan(searched, base, entryStart, entryLength,
                                            callerCaseSensitive, segments, placeholders, resume,
                                            mCarriedInner, openInner);
    return highlightSpan(searched, base, entryStart, entryLength, callerCaseSensitive, segments,
                         placeholders, resume, nullptr, openInner);
}

bool HighlightContext::highlightSpan(std::u32string_view searched, std::size_t base,
                                     std::size_t entryStart, std::size_t entryLength,
                                     bool callerCaseSensitive, SegmentList& segments,
                                     PlaceholderList& placeholders, std::size_t& resume,
                                     const HighlightContextPtr& carried,
                                     HighlightContextPtr* openInner) const {
    if (openInner) openInner->reset();
    // The span of the occurrence, in `searched`.
    const std::size_t spanStart = entryStart;
    std::size_t spanEnd = entryStart + entryLength;
    bool open = false;
    // An end expression anchored where its search begins reads the occurrence's text from
    // there, so it takes up only where a nested occurrence left open goes on to its end; one
    // that is not anchored finds its end wherever it stands, and cuts the nested one short.
    const bool carriedFirst = carried && mEndAnchored;
    std::size_t endFrom = entryStart + entryLength;
    bool carriedOpen = false;
    HighlightContextPtr carriedDeeper;
    // The carried occurrence has no entry text on this line, hence length 0; endFrom becomes the
    // point where it stops, so the anchored end is searched from there.
    if (carriedFirst) {
        carriedOpen = carried->Highlight(searched, base, entryStart, 0, mScanner.CaseSensitive(),
                                         segments, placeholders, endFrom, &carriedDeeper);
    }
    if (hasEndSearch()) {
        RegexMatch end;
        // A carried occurrence that is still open leaves this one open too, and no end is searched
        // for.
        if (!carriedOpen && endExpression(callerCaseSensitive).Search(searched, endFrom, end)) {
            spanEnd = end.End();
        } else {
            // No end on this line: the span runs to the end of the searched text and is reported
            // open.
            spanEnd = searched.size();
            open = true;
        }
    }
    resume = spanEnd;
    const std::u32string_view span = searched.substr(spanStart, spanEnd - spanStart);
    const std::size_t spanBase = base + spanStart;

    if (mSearchPattern.empty()) {
        appendSegment(segments, spanBase, span);
        return open;
    }

    // With only the whitespace sub-context, a direct scan for blanks takes the place of the regex
    // search.
    if (!carried && subContexts.size() == 1 && subContexts.front()->IsPlainWhitespace()) {
        appendSpanWithBlanks(segments, spanBase, span);
        return open;
    }

    // The span is searched as a text of its own, so anchors work at its edges.
    std::size_t covered = 0;
    // The nested occurrence open at the span's end, if any.
    HighlightContextPtr stillOpen;
    RegexMatch match;
    LaterOccurrence later;
    std::size_t start = 0;
    std::size_t length = 0;
    int index = -1;
    bool found = false;
    if (carried) {
        // The nested occurrence the previous line left open goes on from the span's start.
        std::size_t next = 0;
        HighlightContextPtr deeper;
        bool stays = false;
        if (carriedFirst) {
            // endFrom is measured in searched; subtracting spanStart makes it relative to the
            // span.
            next = std::min(endFrom, spanEnd) - spanStart;
            stays = carriedOpen;
            deeper = std::move(carriedDeeper);
        } else {
            // Otherwise the carried occurrence is coloured inside the span first, and the end
            // found above cuts it short.
            stays = carried->Highlight(span, spanBase, 0, 0, mScanner.CaseSensitive(), segments,
                                       placeholders, next, &deeper);
        }
        if (stays) stillOpen = deeper ? WithOpenInner(carried, deeper) : Plain(carried);
        covered = next;
        found = nextOccurrence(span, next, next == 0, match, start, length, index, later);
    } else {
        found = nextOccurrence(span, 0, false, match, start, length, index, later);
    }
    while (found) {
        const HighlightContextPtr& subPointer = subContexts[static_cast<std::size_t>(index)];
        const HighlightContext& sub = *subPointer;
        if (start > covered) {
            segments.Append(static_cast<std::int64_t>(spanBase + covered),
                            static_cast<std::int64_t>(start - covered), TextSegment::TypeText,
                            styleIndex(true));
        }
        std::size_t next = start + length;
        // A later occurrence means any earlier open one closed before it, so only the last
        // occurrence can stay open.
        stillOpen.reset();
        if (sub.isPlaceholder) {
            sub.AppendPlaceholder(spanBase, match, start, length, segments, placeholders);
        } else if (index == 0 && sub.IsPlainWhitespace()) {
            sub.AppendWhitespace(span, spanBase, start, length, segments, next);
        } else {
            // A nested occurrence still open at the span's end goes on in the next line only
            // when this occurrence does too; otherwise it simply ends with this span.
            HighlightContextPtr deeper;
            if (sub.Highlight(span, spanBase, start, length, mScanner.CaseSensitive(), segments,
                              placeholders, next, &deeper))
                stillOpen = deeper ? WithOpenInner(subPointer, deeper) : subPointer;
        }
        covered = next;
        // An occurrence that took no characters must not be found again at the same place.
        found = nextOccurrence(span, next, next == start, match, start, length, index, later);
    }
    if (span.size() > covered) {
        segments.Append(static_cast<std::int64_t>(spanBase + covered),
                        static_cast<std::int64_t>(span.size() - covered), TextSegment::TypeText,
                        styleIndex(true));
    }
    if (open && openInner) *openInner = std::move(stillOpen);
    return open;
}

bool HighlightContext::nextOccurrence(std::u32string_view span, std::size_t from,
                                      bool notEmptyAtStart, RegexMatch& match, std::size_t& start,
                                      std::size_t& length, int& index,
                                      LaterOccurrence& later) const {
    if (mLaterUsable && !later.off) {
        try {
            Occurrence found;
            const bool any = NextOccurrencePastBlanks(
                mLaterScanner, mLaterGroupShift, groupToSubContext,
                static_cast<int>(subExpressionIndex.front()), span, from, notEmptyAtStart, match,
                found, later, [this](int at) {
                    return subContexts[static_cast<std::size_t>(at)]->isPlaceholder;
                });
            start = found.start;
            length = found.length;
            index = found.index;
            return any;
        } catch (const RegexLimitError&) {
            // It searched further than the scanner would have; the scanner decides for the
            // rest of the span, at its own limits.
            later.off = true;
        }
    }
    // The whitespace sub-context comes first in the scanner, so a blank where the search
    // starts is its match; no search is needed to tell.
    if (from < span.size() && IsBlank(span[from]) && subContexts.front()->IsPlainWhitespace()) {
        start = from;
        length = BlankLength(span, from);
        index = 0;
        return true;
    }
    if (!mScanner.Search(span, from, match, notEmptyAtStart)) return false;
    start = match.Start();
    length = match.Length();
    // Guards and the shared \b are zero-width and stand outside each wrapper, so the wrapper of
    // the alternative that matched spans exactly the match. Inner groups come after their wrapper,
    // so the first equal group is the wrapper itself.
    const int group = match.FirstGroupEqualToMatch();
    index = group > 0 && static_cast<std::size_t>(group) < groupToSubContext.size()
                ? groupToSubContext[static_cast<std::size_t>(group)]
                : -1;
    // A group that maps to no sub-context ends the search as if nothing were found.
    return index >= 0;
}

void HighlightContext::LoadFromXmlNode(const pugi::xml_node& node, int depth) {
    using namespace syntax_xml;
    // depth counts nesting levels from the caller's value; past MaxNesting, loading throws instead
    // of recursing further.
    if (depth > MaxNesting) throw FormatError("Highlight contexts are nested too deeply");
    SetName(Attribute(node, "name"));
    SetHighlightColor(ParseColor(Attribute(node, "highlightColor")));
    std::string background = Attribute(node, "backgroundColor");
    if (!background.empty()) SetBackgroundColor(ParseColor(background));
    applyStyle(node, "bold", mBold);
    applyStyle(node, "italic", mItalic);
    applyStyle(node, "underline", mUnderline);
    // Enabled unless the attribute says false in any letter case; an absent attribute means
    // enabled.
    SetEnabled(!EqualsIgnoringCase(Attribute(node, "enabled"), "false"));

    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (NameIs(child, "startRegEx")) {
            SetStartRegEx(ElementText(child));
        } else if (NameIs(child, "endRegEx")) {
            SetEndRegEx(ElementText(child));
        } else if (NameIs(child, "entryRegEx")) {
            SetEntryRegEx(ElementText(child));
        } else if (NameIs(child, "keywords") || NameIs(child, "regExes")) {
            const bool isKeywords = NameIs(child, "keywords");
            for (pugi::xml_node entry = child.first_child(); entry; entry = entry.next_sibling()) {
                if (entry.type() == pugi::node_comment || isLayout(entry)) continue;
                if (isKeywords)
                    addKeyword(ElementText(entry));
                else
                    addRegEx(ElementText(entry));
                platform::Thread::Yield();
            }
        } else if (NameIs(child, "highlightContext")) {
            // A nested context takes this scanner's case sensitivity and gets its own whitespace
            // context.
            auto sub = std::make_shared<HighlightContext>(mScanner.CaseSensitive(), true);
            // Loaded in full before addSubContext, which reads its search pattern and group count
            // at that moment.
            sub->LoadFromXmlNode(child, depth + 1);
            addSubContext(sub);
        }
        platform::Thread::Yield();
    }
}

void HighlightContext::appendToXMLNode(pugi::xml_node& parent, int level) const {
    using namespace syntax_xml;
    // Writes the same names that LoadFromXmlNode reads.
    pugi::xml_node element = parent.append_child("highlightContext");
    element.append_attribute("name").set_value(_name.c_str());
    element.append_attribute("highlightColor").set_value(("#" + ColorToText(mForeColor)).c_str());
    // Colours are written as # followed by ColorToText; the background is written only when set,
    // because a background of 0 means none.
    if (mHasbackgroundcolor)
        element.append_attribute("backgroundColor")
            .set_value(("#" + ColorToText(mBackgroundcolor)).c_str());
    // Styles are written only when on; on loading, an absent style attribute leaves the field
    // unchanged.
    if (mBold) element.append_attribute("bold").set_value("true");
    if (mItalic) element.append_attribute("italic").set_value("true");
    if (mUnderline) element.append_attribute("underline").set_value("true");
    if (!mEnabled) element.append_attribute("enabled").set_value("false");

    if (!mStartRegex.empty())
        syntax_xml::AppendTextElement(element, "startRegEx", mStartRegex, level + 1);
    if (!EndRegEx().empty())
        syntax_xml::AppendTextElement(element, "endRegEx", EndRegEx(), level + 1);
    if (!mEntryRegex.empty())
        syntax_xml::AppendTextElement(element, "entryRegEx", mEntryRegex, level + 1);
    const std::pair<const char*, const std::vector<std::string>*> lists[] = {
        {"keywords", &keywords}, {"regExes", &regexes}};
    for (const auto& [name, list] : lists) {
        if (list->empty()) continue;
        pugi::xml_node container = element.append_child(name);
        for (const std::string& entry : *list)
            syntax_xml::AppendTextElement(container, "string", entry, level + 2);
        IndentNode(container, level + 1, true);
    }
    // Placeholders and the built-in whitespace context are left out: on loading, the constructor
    // makes the whitespace context and SetPlaceholderContextDef adds the placeholders.
    for (std::size_t i = 0; i < subContexts.size(); ++i)
        if (!subContexts[i]->isPlaceholder && !IsBuiltInWhitespace(i, *subContexts[i]))
            subContexts[i]->appendToXMLNode(element, level + 1);
    IndentNode(element, level, true);
}
