#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/syntax/document_symbol.h"
#include "editor/syntax/highlight_context.h"
#include "editor/syntax/later_occurrence.h"
#include "editor/syntax/line_prefilter.h"
#include "editor/syntax/regular_expression.h"
#include "editor/syntax/symbols_definition.h"

namespace pugi {
class xml_node;
}

// An expression object of a block rule; its identity names the kind of block.
using RuleExpression = std::shared_ptr<RegularExpression>;

struct BlockStartRule {
    RuleExpression expression;
    double indent = 0;
    bool hasNewState = false;
    std::string newState;
};

struct BlockEndRule {
    RuleExpression expression;
    // The very expression object of the block-start rule that this rule closes.
    RuleExpression startExpression;
    bool hasNewState = false;
    std::string newState;
};

struct LineContinuationRule {
    RuleExpression expression;
    double indent = 0;
};

// Rule lists filed under the block state in which they apply (the empty name for rules
// without a condition), in the order the states were first filed.
template <class Rule>
using RuleTable = std::vector<std::pair<std::string, std::vector<Rule>>>;

// One language's syntax definition: highlight contexts joined into one combined expression,
// block and line-continuation rules, symbol rules and the placeholder context.
class HighlightDefinition {
public:
    HighlightDefinition();
    virtual ~HighlightDefinition() = default;
    HighlightDefinition(const HighlightDefinition&) = delete;
    HighlightDefinition& operator=(const HighlightDefinition&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    bool CaseSensitive() const { return _caseSensitive; }
    // Also switches the combined expression's case sensitivity.
    void SetCaseSensitive(bool value);
    std::uint32_t DefaultColor() const { return _defaultColor; }
    void SetDefaultColor(std::uint32_t color) { _defaultColor = color; }
    const HighlightContextPtr& PlaceholderContextDef() const { return mPlaceholderContextDef; }

    // The Enabled flag of the first top-level context of that name (any letter case).
    bool ContextEnabled(std::string_view name) const;
    // Switches that context and rebuilds the combined expression.
    void SetContextEnabled(std::string_view name, bool value);
    // The enabled top-level contexts other than the whitespace one.
    std::vector<HighlightContextPtr> Contexts() const;
    // The keywords of every context, sorted; one entry per occurrence.
    std::vector<std::string> Keywords() const;

    // Splits one line (its own line end and one added carriage return included) into
    // segments and placeholders, starting inside the context the previous line left open.
    // The last segment appended is always that of the added carriage return alone, so the
    // caller can drop it. Returns the context still open at the end, or nullptr. A search
    // that reaches the engine's limits leaves the rest of the line in the default colour.
    HighlightContextPtr Highlight(std::u32string_view text, SegmentList& segments,
                                  PlaceholderList& placeholders, const HighlightContextPtr& open);

    // Block rules see the line's UTF-8 text. The indent step of the first block-start rule of
    // the state that matches, 0 when none does; newState gets the state after the rule, rule
    // the matching rule's expression (left alone when none matches).
    std::int64_t IsBlockStart(std::string_view text, const std::string& state,
                              std::string& newState, RuleExpression& rule) const;
    // Whether a block-end rule of the state matches; rule gets the start expression it closes.
    bool IsBlockEnd(std::string_view text, const std::string& state, std::string& newState,
                    RuleExpression& rule) const;
    // The first line-continuation rule's indent when it matches the text, else 0.
    std::int64_t IsLineContinuation(std::string_view text) const;
    // The indent step of the first block-start rule without a condition, else 0.
    std::int64_t LineContinuationIndent() const;
    bool SupportsCodeBlocks() const;

    // The symbols of one line (its line end included, the added carriage return not), or
    // nullptr when it has none.
    std::shared_ptr<SymbolDictionary> ScanSymbols(std::u32string_view text);
    // False when no symbol rule can match in the line (worked out from the rules' patterns).
    bool SymbolMayOccur(std::u32string_view text) const;

    // Reads a definition file as UTF-8; false when it cannot be read or is refused.
    bool LoadFromXml(const std::filesystem::path& file);
    // Reads a definition from XML text; false (never an exception) when it is refused.
    bool LoadFromXml(const std::string& xmlText);
    bool LoadFromXml(const char* xmlText) { return LoadFromXml(std::string(xmlText)); }
    // Why the last load refused the definition; empty after a load that succeeded.
    const std::string& LoadError() const { return mLoadError; }
    // The definition as the text of a definition file.
    std::string ToXML() const;
    // Writes ToXML to the file through a temporary file and a rename, so a failure never
    // leaves a half-written file; false on any error or an empty path.
    bool SaveAsXml(const std::filesystem::path& file) const;

    static std::string ColorToText(std::uint32_t color);
    static std::string bool2YN(bool value) { return value ? "yes" : "no"; }
    static bool YN2Bool(std::string_view text);

    // Read access for the writer, the editor and tests.
    const std::vector<HighlightContextPtr>& SubContexts() const { return subContexts; }
    const std::string& CombinedPattern() const { return mCombinedPattern; }
    const std::vector<std::int64_t>& SubExpressionIndex() const { return subExpressionIndex; }
    std::int64_t SubExpressionCount() const { return subExpressionCount; }
    const RuleTable<BlockStartRule>& BlockStartDef() const { return blockStartDef; }
    const RuleTable<BlockEndRule>& BlockEndDef() const { return blockEndDef; }
    const std::vector<LineContinuationRule>& LineContinuationDef() const {
        return lineContinuationDef;
    }
    const std::vector<std::shared_ptr<SymbolsDefinition>>& Symbols() const { return symbols; }
    const std::string& SymbolPattern() const { return symbolPattern; }
    const std::vector<std::int64_t>& SymbolIndex() const { return symbolIndex; }
    std::int64_t SymbolCount() const { return symbolCount; }

private:
    void addContext(const HighlightContextPtr& context);
    // The table index of the default colour's look.
    // The next occurrence of an enabled context in the line from `from`: where, how long, its
    // group in `match` and its position in enabledContexts. False when there is none.
    bool nextOccurrence(std::u32string_view text, std::size_t from, bool notEmptyAtStart,
                        RegexMatch& match, std::size_t& start, std::size_t& length, int& group,
                        int& index, LaterOccurrence& later) const;
    std::uint16_t defaultStyle();
    void refreshSearchString();
    void addSymbol(const std::shared_ptr<SymbolsDefinition>& rule);
    void loadElements(const pugi::xml_node& root);
    void validate() const;

    std::string _name;
    bool _caseSensitive = false;
    std::uint32_t _defaultColor = 0;
    std::vector<HighlightContextPtr> subContexts;
    HighlightContextPtr mPlaceholderContextDef;
    std::string mCombinedPattern;
    // Compiles the contexts' MatchPattern: the combined pattern's matches, found faster.
    RegularExpression mContextRegex;
    // The combined expression without its first context, the whitespace one, where the
    // contexts' patterns allow searching it instead (see refreshSearchString).
    RegularExpression mLaterRegex;
    bool mLaterUsable = false;
    // Groups of the whitespace context's alternative, ahead of the others' in the combined
    // expression.
    int mLaterGroupShift = 0;
    std::int64_t subExpressionCount = 0;
    std::vector<std::int64_t> subExpressionIndex;
    // The enabled contexts in the order of subExpressionIndex, and group number -> position.
    std::vector<HighlightContextPtr> enabledContexts;
    std::vector<int> groupToContext;
    RuleTable<BlockStartRule> blockStartDef;
    RuleTable<BlockEndRule> blockEndDef;
    std::vector<LineContinuationRule> lineContinuationDef;
    std::vector<std::shared_ptr<SymbolsDefinition>> symbols;
    std::string symbolPattern;
    RegularExpression mSymbolRegex;
    std::int64_t symbolCount = 0;
    std::vector<std::int64_t> symbolIndex;
    std::vector<int> groupToSymbol;
    // The symbol rules' filters: a line that none lets through holds no symbol and is not
    // searched.
    LinePrefilterSet symbolFilters;
    std::string mLoadError;
    CachedStyle mDefaultStyle;
    CachedStyle mLineEndStyle;
};
