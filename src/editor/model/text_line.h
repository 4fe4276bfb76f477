#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/model/boxed_shared.h"
#include "editor/model/i_syntax_definition.h"
#include "editor/model/line_placeholders.h"
#include "editor/model/segment_store.h"
#include "editor/model/shared_handle.h"
#include "editor/model/text_line_attributes.h"
#include "editor/model/text_placeholder.h"
#include "editor/model/text_segment.h"
#include "platform/graphics.h"

class CharSelection;
class GapBuffer;

// One line of the document: a range of the gap buffer (its delimiter included) plus what the
// editor knows about it: segments and placeholders of the last highlighting, the context open
// at its end, its symbols, block and indentation state, attributes and folding flags. It holds
// no copy of its text. Its Width is the total of its last paint, and its Bold, Italic and
// Underline are added to every segment it paints. Its Offset is the one the line manager gave
// it when it last handed the line out. It is no segment object itself: a text has a line per
// line, and the segment's colours, kind and virtual functions would cost every one of them.
class TextLine {
public:
    // The kinds of segment, as TextSegment names them.
    static constexpr std::int64_t TypeText = TextSegment::TypeText;
    static constexpr std::int64_t TypeSpace = TextSegment::TypeSpace;
    static constexpr std::int64_t TypeTab = TextSegment::TypeTab;
    static constexpr std::int64_t TypeLineEnd = TextSegment::TypeLineEnd;
    static constexpr std::int64_t TypePlaceholder = TextSegment::TypePlaceholder;

    // Offset and length are stored without marking the line dirty.
    TextLine(std::int64_t offset, std::int64_t length, std::int64_t delimiterLength,
             std::int64_t tabWidth, std::int64_t indent, std::int64_t continuedFromLine);

    // --- The line's range of the buffer ---

    std::int64_t Offset() const { return mOffset; }
    // Leaves the line clean.
    void SetOffset(std::int64_t offset) { mOffset = offset; }
    std::int64_t Length() const { return mLength; }
    // Marks the line dirty only when the length really changes.
    void SetLength(std::int64_t length) {
        if (length == mLength) return;
        mLength = length;
        isDirty = true;
    }
    std::int64_t EndOffset() const { return mOffset + mLength; }
    // True for Offset <= offset < EndOffset; an empty line holds nothing.
    bool InRange(std::int64_t offset) const {
        return mOffset <= offset && offset < mOffset + mLength;
    }

    // Replaces the segments by the plain split (spaces, tabs, line ends, text between) in the
    // colour; placeholders stay.
    void ParseLine(GapBuffer& storage, platform::Color color);
    // Replaces segments, placeholders, symbols and Context from the definition; without one,
    // the plain split. Returns the context open at the line's end.
    // New room for the segments comes from the arena when one is given.
    std::shared_ptr<HighlightContext> Highlight(ISyntaxDefinition* definition, GapBuffer& storage,
                                                const std::shared_ptr<HighlightContext>& start,
                                                platform::Color color,
                                                SegmentArena* arena = nullptr);
    // Empties the segments; placeholders, symbols and Context stay until the next Highlight.
    void InvalidateWords() { words.clear(); }
    // Takes over the other line's attributes object, block and indentation state and
    // continuation, then drops its own segments.
    void AdoptLine(const TextLine& other);
    // One range (document offsets, LosesFocus true) per segment that has a background.
    void AppendHighlightedWords(std::vector<std::shared_ptr<CharSelection>>& target,
                                std::int64_t lineIndex) const;

    bool HasPlaceholders() const { return !placeholders.empty(); }
    // The placeholder strictly containing the document offset, or nullptr.
    std::shared_ptr<TextPlaceholder> PlaceholderForOffset(std::int64_t offset) const;
    // The first placeholder starting after the document offset, or nullptr.
    std::shared_ptr<TextPlaceholder> NextPlaceholderFromOffset(std::int64_t offset) const;

    // Recomputes the block and indentation state from the line's text (without its line end
    // and leading white space). A missing definition has no rules.
    void UpdateIndentationState(ISyntaxDefinition* definition, const std::string& stateIn,
                                const std::string& text);
    // Empty rule: any rule.
    bool isBlockStart(const BlockRule& rule = nullptr) const;
    bool isBlockEnd(const BlockRule& rule = nullptr) const;
    const BlockRule& BlockStartRule() const { return block().startRule; }
    const BlockRule& BlockEndRule() const { return block().endRule; }
    bool ChangedIndentStateAndReset();
    std::int64_t blockIndentation() const { return block().indent; }
    const std::string& IndentationStateIn() const { return block().stateIn; }
    const std::string& IndentationStateOut() const { return block().stateOut; }
    std::int64_t VisualIndent(bool indentVisually) const { return indentVisually ? mIndent : 0; }

    std::int64_t indent() const { return mIndent; }
    // Also clears NeedsIndentation.
    void setIndent(std::int64_t value);

    // Made on first request: most lines never carry an icon.
    const std::shared_ptr<TextLineAttributes>& getAttributes() const;
    void setAttributes(std::shared_ptr<TextLineAttributes> attributes);
    std::shared_ptr<platform::Picture> icon() const;
    void setIcon(std::shared_ptr<platform::Picture> picture);

    // Builds TABCHAR and marks every segment for measuring again.
    void SetTabWidth(std::int64_t count);

    // --- Painting and measuring ---

    // The text that stands on screen for the character at the line-relative offset.
    std::string CharToDisplayAt(GapBuffer& storage, std::int64_t offset, bool showInvisible) const;
    // The segment under x (pixels from the text start); the last one when x lies beyond the
    // line or is negative; nullptr without segments.
    std::shared_ptr<TextSegment> LocalSegmentForXPos(std::int64_t x) const;
    // Width of the first length characters (negative: the whole line). The caller has set the
    // font name and size of g.
    float TextWidth(GapBuffer& storage, platform::Graphics& g, bool showInvisible,
                    std::int64_t length);
    std::int64_t TotalWidth() const { return static_cast<std::int64_t>(Width); }
    std::int64_t ScreenWidth() const { return TotalWidth(); }
    // Draws the line with its first character at x and its text on baseline y.
    void Paint(GapBuffer& storage, platform::Graphics& g, double x, double y,
               platform::Color textColor, bool showInvisible, std::int64_t selStart,
               std::int64_t selLength, bool drawLeadingWhitespace, bool indentVisually);
    // Draws the line on a page within width pixels, cut or wrapped; returns the rows used.
    std::int64_t PrinterPaint(GapBuffer& storage, platform::Graphics& g, double x, double y,
                              std::int64_t width, platform::Color textColor, bool showInvisible,
                              bool wrap, bool indentVisually);

    // The context still open at the line's end after the last highlighting with a definition.
    // A text's lines share a few contexts, so each holds a handle of a pointer's size.
    SharedHandle<HighlightContext> Context;
    // The context the line was last highlighted from, valid while StartStamp equals the stamp
    // of the highlighter run state that wrote it (0: never highlighted since it was made).
    SharedHandle<HighlightContext> StartContext;
    // Symbols found on the line, or nullptr when it has none.
    BoxedShared<SymbolDictionary> LineSymbols;
    // In text order; placeholders are among the words too.
    LinePlaceholders placeholders;
    // The segments in text order, offsets relative to the line, held inline as packed values.
    SegmentStore words;
    // As many spaces as the tab width.
    std::string TABCHAR() const { return std::string(static_cast<std::size_t>(mTabWidth), ' '); }

    // The small fields sit together: a text has a line object per line.

    // Pixel width of the last paint.
    float Width = 0;
    // See StartContext.
    std::uint32_t StartStamp = 0;
    // First line of the statement this line continues, -1 for none.
    std::int32_t isContinuedFromLine = -1;
    // The font (a key of FontKeys) Width was measured with; 0 for none.
    std::uint32_t lastFontKey = 0;
    // The flags are bits: only the thread that holds the lines writes them.
    // 0 (last line), 1 (CR or LF) or 2 (CR LF).
    std::uint8_t delimiterLength : 2 = 0;
    // The block starting here is folded.
    bool folded : 1 = false;
    // The segments come from a syntax definition; until then all text paints in the default
    // colour.
    bool highlighted : 1 = false;
    // The length changed since the mark was last cleared.
    bool isDirty : 1 = false;
    bool NeedsIndentation : 1 = false;
    // The show-invisible setting of the last paint or print: part of the width cache's key.
    bool showInvisible : 1 = false;
    // False while the line is hidden inside a folded block.
    bool visible : 1 = true;
    // Held in its editor's set of lines that carry document symbols; the editor keeps their
    // number. A mark on the line costs no memory, where a set would grow with every such line.
    bool inSymbolLines : 1 = false;
    // Added to every segment the line paints.
    bool Bold : 1 = false;
    bool Italic : 1 = false;
    bool Underline : 1 = false;

private:
    // The segments as values to measure or paint, placeholders as their own objects, each
    // carrying the line's font key.
    std::vector<std::shared_ptr<TextSegment>> segmentsToPaint() const;
    // Keeps the widths measured with g's font; the rest are measured again next time.
    void keepMeasuredWidths(const std::vector<std::shared_ptr<TextSegment>>& work,
                            const platform::Graphics& g);
    // The display text used for measuring, as TextWidth measures it.
    std::string measuredText(GapBuffer& storage, const TextSegment& segment, bool showInvisible,
                             std::int64_t characters) const;
    std::string placeholderLabel(GapBuffer& storage, const TextSegment& segment) const;

    // Until the first request the line has its own, not yet made, attributes object.
    mutable bool mAttributesPending : 1 = true;
    bool mChangedIndentState : 1 = true;
    std::uint16_t mTabWidth = 0;
    // The font name and size the stored segment widths were measured with.
    std::uint32_t mSegmentFontKey = 0;
    std::int32_t mIndent = 0;
    std::int64_t mOffset;
    std::int64_t mLength;
    // The block and indentation state, kept apart because most lines have none: a line
    // without it reads as the empty state.
    struct BlockState {
        BlockRule endRule;
        std::int64_t indent = 0;
        BlockRule startRule;
        std::string stateIn;
        std::string stateOut;
        bool isEnd = false;
        bool isStart = false;
    };
    const BlockState& block() const;
    BlockState& blockForWriting();
    // A state equal to the empty one is not kept.
    void dropEmptyBlockState();

    // What few lines carry, in one object made on first need: the block state and the
    // attributes object.
    struct Rare {
        BlockState block;
        std::shared_ptr<TextLineAttributes> attributes;
        bool hasBlock = false;
    };
    Rare& rare() const;
    // Lets the object go once it holds nothing.
    void dropEmptyRare() const;

    mutable std::unique_ptr<Rare> mRare;
};
