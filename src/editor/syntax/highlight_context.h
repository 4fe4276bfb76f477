#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/segment_store.h"
#include "editor/model/text_placeholder.h"
#include "editor/model/text_segment.h"
#include "editor/syntax/regular_expression.h"

namespace pugi {
class xml_node;
}

class HighlightContext;
struct LaterOccurrence;
using HighlightContextPtr = std::shared_ptr<HighlightContext>;
// A line's styled runs, in the order of the text; placeholders are segments too.
using SegmentList = SegmentStore;
using PlaceholderList = std::vector<std::shared_ptr<TextPlaceholder>>;

// One kind of highlighted text (a comment, a string, a group of keywords): how it is found,
// how it is coloured and which nested contexts are looked for inside it.
class HighlightContext {
public:
    static constexpr std::string_view WhitespaceName = "fieldwhitespace";
    // One blank, one tab, one line feed, or one carriage return with an optional line feed.
    static constexpr std::string_view WhitespacePattern = "([ ]|\\t|\\x0A|(?:\\x0D\\x0A?))";
    // Nesting deeper than this is refused by the reader; it keeps every walk of the tree short.
    static constexpr int MaxNesting = 32;
    // The whitespace context a definition or context makes for itself, first in its list; a
    // context of the file that carries the same name is written like any other.
    static bool IsBuiltInWhitespace(std::size_t index, const HighlightContext& context);

    // The scanner that finds nested contexts matches case-sensitively with the first flag;
    // the second adds the whitespace sub-context that gives blanks segments of their own.
    HighlightContext(bool caseSensitive, bool withWhitespace);
    virtual ~HighlightContext() = default;
    HighlightContext(const HighlightContext&) = delete;
    HighlightContext& operator=(const HighlightContext&) = delete;

    // Marks a definition's placeholder context.
    bool isPlaceholder = false;

    std::uint32_t BackgroundColor() const { return mBackgroundcolor; }
    // Also gives the whitespace sub-context the same background.
    void SetBackgroundColor(std::uint32_t color);
    bool HasBackgroundColor() const { return mHasbackgroundcolor; }
    std::uint32_t HighlightColor() const { return mForeColor; }
    void SetHighlightColor(std::uint32_t color) { mForeColor = color; }
    bool Bold() const { return mBold; }
    void SetBold(bool value) { mBold = value; }
    bool Italic() const { return mItalic; }
    void SetItalic(bool value) { mItalic = value; }
    bool Underline() const { return mUnderline; }
    void SetUnderline(bool value) { mUnderline = value; }
    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool value) { mEnabled = value; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) {
        _name = std::move(name);
        refreshSearchForm();
    }
    const std::string& StartRegEx() const { return mStartRegex; }
    void SetStartRegEx(std::string pattern) {
        mStartRegex = std::move(pattern);
        refreshSearchForm();
    }
    const std::string& EntryRegEx() const { return mEntryRegex; }
    void SetEntryRegEx(std::string pattern) {
        mEntryRegex = std::move(pattern);
        refreshSearchForm();
    }
    // Empty when the context has no end expression.
    std::string EndRegEx() const;
    // An empty pattern drops the end expression.
    void SetEndRegEx(const std::string& pattern);

    // An end expression may name the word that the start expression's first capturing group
    // took, so that a here-document ends at its own word and not at any word like it. Until
    // the word is known the token matches nothing.
    static constexpr std::string_view StartWordToken = "\\k<start>";
    bool EndRefersToStart() const { return mEndRefersToStart; }
    // Whether this context or one nested in it names the start word of the occurrence it is
    // found in; WithStartWord makes such nested contexts concrete for the word as well.
    bool MentionsStartWord() const;
    // The same context with the token of its end expression replaced by the word. One object
    // per word, kept, so that a line can carry it over as its open context.
    HighlightContextPtr WithStartWord(std::u32string_view word) const;
    // A context nested in an occurrence that is still open at a line's end (a comment inside
    // an embedded style sheet) is carried into the next line with it: the line's open context
    // is then one object standing for the pair, kept so that the same pair is the same object
    // while a line holds it. `context` may itself stand for a pair; `inner` is what is still
    // open inside its occurrence.
    static HighlightContextPtr WithOpenInner(const HighlightContextPtr& context,
                                             const HighlightContextPtr& inner);
    // For an object standing for a pair: the context whose occurrence goes on, and the nested
    // one open inside it; both empty for a plain context.
    const HighlightContextPtr& CarriedOuter() const { return mCarriedOuter; }
    const HighlightContextPtr& CarriedInner() const { return mCarriedInner; }
    // The context itself, or the outer one of a pair.
    static const HighlightContextPtr& Plain(const HighlightContextPtr& context);
    const HighlightContextPtr& PlaceholderContextDef() const { return mPlaceholderContextDef; }
    // Only the first value sticks; it is added as the last sub-context and handed down to
    // every sub-context, so the whole tree recognises placeholders.
    void SetPlaceholderContextDef(const HighlightContextPtr& placeholders);

    // Empty values are not added.
    void addKeyword(const std::string& keyword);
    void addRegEx(const std::string& regex);
    void addSubContext(const HighlightContextPtr& context);

    // The pattern that finds this context (remembered once built from keywords, expressions
    // or sub-contexts).
    std::string ContextSearchPattern();
    // What the scanners compile for the contexts from `first` on: the alternation of their
    // ContextSearchPattern, each in its group, written to find the same matches faster. A
    // plain keyword list is arranged so that a search tries only the words that begin with
    // the character at hand, keyword lists in a row test their word boundary once, and a
    // context that can begin with only a few characters is tried only where one stands.
    static std::string MatchAlternation(const std::vector<HighlightContextPtr>& contexts,
                                        std::size_t first);
    // The capturing groups of ContextSearchPattern as the engine numbers them, and whether
    // the pattern compiles on its own; worked out once for each pattern.
    std::int64_t PatternGroups();
    bool PatternIsWhole();
    // The enabled sub-contexts other than the whitespace one.
    std::vector<HighlightContextPtr> Contexts() const;
    // This context's keywords, then those of its sub-contexts, depth first.
    void ListKeywords(std::vector<std::string>& list) const;

    // Fills the context from a "highlightContext" element; throws on a malformed element.
    virtual void LoadFromXmlNode(const pugi::xml_node& node, int depth = 1);
    // Appends a "highlightContext" element with its subtree to the parent.
    virtual void appendToXMLNode(pugi::xml_node& parent, int level) const;

    // Colours one occurrence that the caller found at entryStart (entryLength characters) in
    // `searched`, whose first character stands at line position `base`. Segments go to the
    // lists at line positions. `resume` receives where the caller's search goes on. Returns
    // true when the occurrence is still open at the end of `searched`; then `openInner`, when
    // given, receives the nested context still open inside it (or nothing).
    bool Highlight(std::u32string_view searched, std::size_t base, std::size_t entryStart,
                   std::size_t entryLength, bool callerCaseSensitive, SegmentList& segments,
                   PlaceholderList& placeholders, std::size_t& resume,
                   HighlightContextPtr* openInner = nullptr) const;

    // For the placeholder context: marks its match of `length` characters at `start` in a
    // text whose first character stands at line position `base`, labelled by the match's last
    // group that took part. An empty match marks nothing.
    void AppendPlaceholder(std::size_t base, const RegexMatch& match, std::size_t start,
                           std::size_t length, SegmentList& segments,
                           PlaceholderList& placeholders) const;

    // The characters the whitespace context matches, and the length of its match at `at`
    // (a carriage return takes the line feed after it).
    static bool IsBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; }
    static std::size_t BlankLength(std::u32string_view text, std::size_t at) {
        return text[at] == U'\r' && at + 1 < text.size() && text[at + 1] == U'\n' ? 2 : 1;
    }

    // True for the whitespace context as the constructor makes it: one blank per match. Every
    // scanner lists it first, so a blank is always its match and a run of blanks needs no
    // search per blank.
    bool IsPlainWhitespace() const { return mPlainWhitespace; }
    // A match of the plain whitespace context at `at`, `length` characters: appends its
    // segment, then, after a single character, the blanks (spaces and tabs) that follow as
    // their own matches would give them, and moves `next` past all of them.
    void AppendWhitespace(std::u32string_view searched, std::size_t base, std::size_t at,
                          std::size_t length, SegmentList& segments, std::size_t& next) const {
        appendSegment(segments, base + at, searched.substr(at, length));
        next = at + length;
        if (length != 1) return;
        while (next < searched.size() && (searched[next] == U' ' || searched[next] == U'\t')) {
            const char32_t blank = searched[next];
            std::size_t end = next + 1;
            while (end < searched.size() && searched[end] == blank) ++end;
            segments.AppendBlanks(
                static_cast<std::int64_t>(base + next), static_cast<std::int64_t>(end - next),
                blank == U' ' ? TextSegment::TypeSpace : TextSegment::TypeTab, styleIndex(false));
            next = end;
        }
    }

    // Compiles every expression of the subtree for the searches it will do; throws RegexError.
    void Validate(bool callerCaseSensitive) const;

    // Read access for the writer, the definition and tests.
    const std::vector<std::string>& Keywords() const { return keywords; }
    const std::vector<std::string>& RegExes() const { return regexes; }
    const std::vector<HighlightContextPtr>& SubContexts() const { return subContexts; }
    const std::vector<std::int64_t>& SubExpressionIndex() const { return subExpressionIndex; }
    std::int64_t SubExpressionCount() const { return subExpressionCount; }
    const std::string& SearchPattern() const { return mSearchPattern; }
    bool ScannerCaseSensitive() const { return mScanner.CaseSensitive(); }

private:
    // Highlight's work; `carried` is the nested occurrence the previous line left open, which
    // goes on first.
    bool highlightSpan(std::u32string_view searched, std::size_t base, std::size_t entryStart,
                       std::size_t entryLength, bool callerCaseSensitive, SegmentList& segments,
                       PlaceholderList& placeholders, std::size_t& resume,
                       const HighlightContextPtr& carried, HighlightContextPtr* openInner) const;
    // The next occurrence of a sub-context in the span from `from`: where, how long and which
    // (its position in subContexts). False when there is none.
    bool nextOccurrence(std::u32string_view span, std::size_t from, bool notEmptyAtStart,
                        RegexMatch& match, std::size_t& start, std::size_t& length, int& index,
                        LaterOccurrence& later) const;
    const RegularExpression& endExpression(bool caseSensitive) const;
    // Remembers what the patterns make of the context (the plain whitespace one, one with an
    // end search, one that colours its occurrence whole); every change to them calls it.
    void refreshSearchForm();
    // Colours a span whose only sub-context is the plain whitespace one as its search would:
    // each blank and line end a segment of its own, the text between in this context's look.
    void appendSpanWithBlanks(SegmentList& segments, std::size_t spanBase,
                              std::u32string_view span) const;
    bool hasEndSearch() const { return mHasEndSearch; }
    // Inline, as the look below: every segment of a line goes through them.
    void appendSegment(SegmentList& segments, std::size_t offset, std::u32string_view text) const {
        const auto at = static_cast<std::int64_t>(offset);
        const auto length = static_cast<std::int64_t>(text.size());
        if (length == 0) return;
        const char32_t first = text.front();
        if (length == 1 && first == U' ') {
            segments.Append(at, 1, TextSegment::TypeSpace, styleIndex(false));
        } else if (length == 1 && first == U'\t') {
            segments.Append(at, 1, TextSegment::TypeTab, styleIndex(false));
        } else if ((length == 1 && (first == U'\n' || first == U'\r')) ||
                   (length == 2 && first == U'\r' && text[1] == U'\n')) {
            segments.Append(at, length, TextSegment::TypeLineEnd, styleIndex(false));
        } else {
            segments.Append(at, length, TextSegment::TypeText, styleIndex(true));
        }
    }
    // The table index of this context's look, with its styles or without (blanks and line
    // ends); remembered while the look stays the same.
    std::uint16_t styleIndex(bool withStyles) const {
        SegmentStyle style;
        style.textColor = mForeColor;
        style.backgroundColor = mBackgroundcolor;
        if (!withStyles) return mPlainStyle.IndexOf(style);
        style.bold = mBold;
        style.italic = mItalic;
        style.underline = mUnderline;
        return mStyledStyle.IndexOf(style);
    }
    std::string subContextPattern();

    std::vector<std::string> keywords;
    std::uint32_t mBackgroundcolor = 0;
    bool mBold = false;
    bool mEnabled = true;
    std::string mEndPattern;
    bool mEndRefersToStart = false;
    // The end expression begins with "\G": it reads the occurrence from where it is searched.
    bool mEndAnchored = false;
    mutable std::mutex mStartWordLock;
    mutable std::map<std::u32string, HighlightContextPtr> mStartWordContexts;
    // Pairs made with this context as the outer one, by their inner context. Weak, since a
    // pair holds its outer context.
    mutable std::mutex mOpenInnerLock;
    mutable std::map<const HighlightContext*, std::weak_ptr<HighlightContext>> mOpenInnerContexts;
    HighlightContextPtr mCarriedOuter;
    HighlightContextPtr mCarriedInner;
    // The end expression is searched with the caller's options; one per case setting.
    std::unique_ptr<RegularExpression> mEndRegex;
    std::unique_ptr<RegularExpression> mEndRegexCaseSensitive;
    std::string mEntryRegex;
    std::uint32_t mForeColor = 0;
    bool mHasbackgroundcolor = false;
    bool mItalic = false;
    HighlightContextPtr mPlaceholderContextDef;
    RegularExpression mScanner;
    // The scanner without the whitespace sub-context, searched past blanks where the other
    // sub-contexts allow it (see later_occurrence.h), and how many groups come before theirs.
    RegularExpression mLaterScanner;
    bool mLaterUsable = false;
    int mLaterGroupShift = 0;
    std::string mSearchPattern;
    std::string mStartRegex;
    bool mUnderline = false;
    std::vector<std::string> regexes;
    std::vector<HighlightContextPtr> subContexts;
    std::int64_t subExpressionCount = 0;
    std::vector<std::int64_t> subExpressionIndex;
    // Group number of the scanner's pattern -> position in subContexts, or -1.
    std::vector<int> groupToSubContext;
    // What PatternGroups worked out, and for which pattern.
    std::string mCountedPattern;
    std::int64_t mCountedGroups = 0;
    bool mCountedWhole = false;
    bool mCountedKnown = false;
    std::string _contextPattern;
    std::string _name;
    std::string _subContextPattern;
    // The keyword pattern as MatchPattern gives it; empty when not arranged.
    std::string _arrangedPattern;
    // How MatchAlternation writes this context: a look at the first character (or nothing),
    // the pattern (an arranged keyword list is "\\b(...)\\b"), and whether it is one.
    struct MatchForm {
        std::string guard;
        // The guard's characters, as the inside of a class.
        std::string starts;
        std::string pattern;
        bool keywordList = false;
    };
    const MatchForm& matchForm();
    MatchForm mMatchForm;
    bool mMatchFormKnown = false;
    bool mPlainWhitespace = false;
    bool mHasEndSearch = false;
    // Neither an end search nor sub-contexts: an occurrence is its match, coloured whole.
    bool mColouredWhole = false;
    mutable CachedStyle mPlainStyle;
    mutable CachedStyle mStyledStyle;
};
