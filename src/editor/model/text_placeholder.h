#pragma once

#include <cstdint>
#include <memory>

#include "editor/model/data_range.h"
#include "editor/model/text_segment.h"

// A segment standing for a placeholder token; textRange is the label shown in its place, in
// the same line positions as the segment.
class TextPlaceholder : public TextSegment {
public:
    static constexpr std::uint32_t DefaultLabelFill = 0xE9EFFA;

    // A label fill of 0 becomes DefaultLabelFill; the segment itself never has a background.
    TextPlaceholder(std::int64_t offset, std::int64_t length, std::int64_t labelOffset,
                    std::int64_t labelLength, std::uint32_t textColor, std::uint32_t labelFillColor,
                    bool bold, bool italic, bool underline);
    ~TextPlaceholder() override = default;

    // Stricter than a plain range: the first position and the end are both outside, so a
    // caret at either edge of a placeholder is not inside it.
    bool InRange(std::int64_t offset) const override;
    // A placeholder with its own label range and the same label fill.
    std::shared_ptr<TextSegment> Clone() const override;

    std::uint32_t placeholderBackgroundColor = DefaultLabelFill;
    DataRange textRange;
};
