/*
 * Implements the placeholder segment. It is built with a text range for its label and a fill that
 * defaults when 0. It counts as containing only the positions strictly inside it, and it clones
 * into a new object that keeps its cached width.
 */
#include "editor/model/text_placeholder.h"

TextPlaceholder::TextPlaceholder(std::int64_t offset, std::int64_t length, std::int64_t labelOffset,
                                 std::int64_t labelLength, std::uint32_t textColor,
                                 std::uint32_t labelFillColor, bool bold, bool italic,
                                 bool underline)
    : TextSegment(offset, length, TypePlaceholder, textColor, 0, bold, italic, underline),
      placeholderBackgroundColor(labelFillColor == 0 ? DefaultLabelFill : labelFillColor),
      textRange(labelOffset, labelLength) {}

bool TextPlaceholder::InRange(std::int64_t offset) const {
    // For a placeholder at offset 5 of length 3, only 6 and 7 are inside.
    return Offset() < offset && offset < Offset() + Length();
}

std::shared_ptr<TextSegment> TextPlaceholder::Clone() const {
    auto clone = std::make_shared<TextPlaceholder>(Offset(), Length(), textRange.Offset(),
                                                   textRange.Length(), TextColor, BackgroundColor,
                                                   Bold, Italic, Underline);
    clone->lastFontKey = lastFontKey;
    // The clone's fill argument is overwritten here, and its font key, type and width are copied
    // so that cached measurements carry over.
    clone->Type = Type;
    clone->Width = Width;
    clone->placeholderBackgroundColor = placeholderBackgroundColor;
    return clone;
}
