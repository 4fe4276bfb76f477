#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/segment_store.h"
#include "editor/model/text_placeholder.h"
#include "editor/model/text_segment.h"

// Defined by the syntax engine. The text model only stores them, hands them back and compares
// them by identity.
class HighlightContext;
class RegularExpression;
class SymbolDictionary;

// The expression object of a block rule: the start line of a block and the end lines that
// close it carry the same object. Empty means none.
using BlockRule = std::shared_ptr<RegularExpression>;

// What a text line asks of a syntax definition. The syntax engine's HighlightDefinition
// implements it; the text model cannot link the engine, which sits above it.
class ISyntaxDefinition {
public:
    virtual ~ISyntaxDefinition() = default;

    // Appends to segments the segments of the whole text in text order, offsets in characters
    // from the text's start: unmatched runs as type 0, each space, tab and line end (LF, CR or
    // CR LF) as a segment of its own. Each placeholder match is appended to both lists.
    // Returns the context still open at the end of the text, or nullptr.
    virtual std::shared_ptr<HighlightContext> Highlight(
        std::u32string_view text, SegmentStore& segments,
        std::vector<std::shared_ptr<TextPlaceholder>>& placeholders,
        const std::shared_ptr<HighlightContext>& open) = 0;

    // The symbols of one line's text, or nullptr when it holds none (never an empty one).
    virtual std::shared_ptr<SymbolDictionary> ScanSymbols(std::u32string_view text) = 0;

    // The indent step of the first block-start rule of the state that matches the UTF-8 text,
    // 0 when none does. newState is first set to state, then to the rule's new state when it
    // names one; rule is written only on a match.
    virtual std::int64_t IsBlockStart(std::string_view text, const std::string& state,
                                      std::string& newState, BlockRule& rule) const = 0;
    // True when a block-end rule of the state matches; newState as for IsBlockStart, rule the
    // expression of the start rule that the end closes, written only on a match.
    virtual bool IsBlockEnd(std::string_view text, const std::string& state, std::string& newState,
                            BlockRule& rule) const = 0;
};
