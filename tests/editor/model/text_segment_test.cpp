/*
 * Checks the value behaviour of TextSegment and TextPlaceholder: construction defaults, the
 * background flag, Clone, SplitAtLength, and the placeholder's strict range and separate label
 * fill. Segment constructor arguments run offset, length, type, text colour, background, bold,
 * italic and underline. Placeholders take offset and length, then label offset and length, then
 * the same colours and styles.
 */
#include "editor/model/text_segment.h"

#include <gtest/gtest.h>

#include <memory>

#include "editor/model/text_placeholder.h"

namespace {

// HasBackgroundColor depends only on the background being non-zero, so even 1 counts. Default and
// two-argument segments are text with no measured width (-1).
TEST(TextSegmentTest, BackgroundIsPaintedOnlyForANonZeroColour) {
    EXPECT_FALSE(TextSegment(0, 1, 0, 0x112233, 0, false, false, false).HasBackgroundColor);
    EXPECT_TRUE(TextSegment(0, 1, 0, 0x112233, 0x000001, false, false, false).HasBackgroundColor);
    for (const TextSegment& plain : {TextSegment(), TextSegment(4, 2)}) {
        EXPECT_EQ(plain.Width, -1.0);
        EXPECT_EQ(plain.Type, TextSegment::TypeText);
        EXPECT_FALSE(plain.HasBackgroundColor);
    }
    EXPECT_EQ(TextSegment(4, 2).EndOffset(), 6);
}

// Clone copies range, type, colours, styles, cached width and font key, but leaves ID empty; its
// range is separate from the source's.
TEST(TextSegmentTest, CloneKeepsStyleAndWidthCacheButNotId) {
    TextSegment source(4, 6, TextSegment::TypeTab, 0xFF0000, 0x00FF00, true, false, true);
    source.ID = "word";
    source.Width = 42.5;
    source.lastFontKey = FontKeys::Key("Arial", 12);
    std::shared_ptr<TextSegment> clone = source.Clone();
    EXPECT_EQ(clone->Offset(), 4);
    EXPECT_EQ(clone->Length(), 6);
    EXPECT_EQ(clone->Type, TextSegment::TypeTab);
    EXPECT_EQ(clone->TextColor, 0xFF0000u);
    EXPECT_EQ(clone->BackgroundColor, 0x00FF00u);
    EXPECT_TRUE(clone->HasBackgroundColor);
    EXPECT_TRUE(clone->Bold);
    EXPECT_FALSE(clone->Italic);
    EXPECT_TRUE(clone->Underline);
    EXPECT_EQ(clone->Width, 42.5);
    EXPECT_EQ(clone->lastFontKey, FontKeys::Key("Arial", 12));
    EXPECT_NE(FontKeys::Key("Arial", 12), FontKeys::Key("Arial", 13));
    EXPECT_TRUE(clone->ID.empty());
    clone->SetLength(1);
    EXPECT_EQ(source.Length(), 6);  // independent of its source
}

// Splitting 10..18 at 3 keeps 10..13 and returns 13..18. At 0 the original becomes empty, and at 8
// the rest is empty at 18. Both pieces forget their width, and the rest inherits colours and
// styles.
TEST(TextSegmentTest, SplitAtLengthCutsAndForgetsWidths) {
    struct Case {
        std::int64_t at, keptLength, restOffset, restLength;
    };
    const Case cases[] = {{3, 3, 13, 5}, {0, 0, 10, 8}, {8, 8, 18, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        TextSegment segment(10, 8, 0, 0x0000FF, 0xABCDEF, false, true, false);
        segment.Width = 80.0;
        std::shared_ptr<TextSegment> rest = segment.SplitAtLength(c.at);
        EXPECT_EQ(segment.Offset(), 10);
        EXPECT_EQ(segment.Length(), c.keptLength);
        EXPECT_EQ(rest->Offset(), c.restOffset);
        EXPECT_EQ(rest->Length(), c.restLength);
        EXPECT_EQ(segment.Width, -1.0);
        EXPECT_EQ(rest->Width, -1.0);
        EXPECT_EQ(rest->TextColor, 0x0000FFu);
        EXPECT_EQ(rest->BackgroundColor, 0xABCDEFu);
        EXPECT_TRUE(rest->Italic);
    }
}

// Offsets 3 and 7 are the edges of 3..7 and are excluded; a DataRange reference to the placeholder
// applies the same rule.
TEST(TextPlaceholderTest, InRangeExcludesBothEdges) {
    TextPlaceholder placeholder(3, 4, 5, 2, 0, 0, false, false, false);
    for (std::int64_t x : {2, 3, 7, 8}) EXPECT_FALSE(placeholder.InRange(x)) << x;
    for (std::int64_t x : {4, 5, 6}) EXPECT_TRUE(placeholder.InRange(x)) << x;
    // Through the base class the placeholder's own rule still applies.
    const DataRange& asRange = placeholder;
    EXPECT_FALSE(asRange.InRange(3));
}

// The given background goes to placeholderBackgroundColor, not the segment background; when 0 is
// given, a default fill is used.
TEST(TextPlaceholderTest, IsTypeFourWithoutSegmentBackground) {
    TextPlaceholder placeholder(0, 9, 2, 5, 0x123456, 0xFF00FF, true, false, false);
    EXPECT_EQ(placeholder.Type, TextSegment::TypePlaceholder);
    EXPECT_FALSE(placeholder.HasBackgroundColor);
    EXPECT_EQ(placeholder.BackgroundColor, 0u);
    EXPECT_EQ(placeholder.placeholderBackgroundColor, 0xFF00FFu);
    EXPECT_EQ(placeholder.textRange.Offset(), 2);
    EXPECT_EQ(placeholder.textRange.Length(), 5);
    EXPECT_EQ(TextPlaceholder(0, 9, 2, 5, 0, 0, false, false, false).placeholderBackgroundColor,
              0xE9EFFAu);
}

// Clone and SplitAtLength both return TextPlaceholder objects. A clone keeps a changed fill and
// owns its label range. Splitting 1..11 at 4 leaves a rest at 5 with length 6.
TEST(TextPlaceholderTest, CloneAndSplitYieldPlaceholdersWithTheirOwnLabel) {
    TextPlaceholder source(1, 10, 3, 4, 0x111111, 0x222222, false, true, false);
    source.Width = 30.0;
    std::shared_ptr<TextSegment> clone = source.Clone();
    auto* copy = dynamic_cast<TextPlaceholder*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->placeholderBackgroundColor, 0x222222u);
    EXPECT_EQ(copy->Width, 30.0);
    EXPECT_TRUE(copy->Italic);
    copy->textRange.SetLength(1);
    EXPECT_EQ(source.textRange.Length(), 4);  // the label range is not shared

    TextPlaceholder defaultFill(0, 4, 1, 2, 0, 0, false, false, false);
    defaultFill.placeholderBackgroundColor = 0x333333;
    auto cloned = defaultFill.Clone();
    EXPECT_EQ(dynamic_cast<TextPlaceholder&>(*cloned).placeholderBackgroundColor, 0x333333u);

    std::shared_ptr<TextSegment> rest = source.SplitAtLength(4);
    EXPECT_NE(dynamic_cast<TextPlaceholder*>(rest.get()), nullptr);
    EXPECT_EQ(rest->Offset(), 5);
    EXPECT_EQ(rest->Length(), 6);
}

}  // namespace
