/*
 * Tests for the shared helpers that the editor's drawing relies on: colour shading and inversion,
 * a case-insensitive common-prefix count, and the marker pictures. Each marker file stores its
 * picture in the left half and its mask in the right half. loadMaskedPicture turns such a file
 * into a 16 by 16 picture with a mask. The marker and margin pictures are read once and returned
 * as the same object on every call, and each editor has its own measuring picture. A final test
 * reads the shipped PNG headers directly to check each marker file's width is even and its height
 * fits a row.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/control/render_test_support.h"
#include "editor/model/code_editor_globals.h"
#include "editor/model/code_editor_pictures.h"

namespace {

using render_test::RenderTest;
using testing_support::DrawCall;
using testing_support::FakeGraphics;
using testing_support::FakePicture;

TEST(ColourShades, ChannelsMoveWithinTheirRangeAndComeOutOpaque) {
    struct Case {
        const char* name;
        // The shading function is a plain function pointer, so DarkerColor and LighterColor can
        // share one table.
        std::uint32_t (*shade)(std::uint32_t, std::int64_t);
        std::uint32_t color;
        std::int64_t amount;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"darker, floored", CodeEditorGlobals::DarkerColor, 0x102030, 30, 0x000212},
        {"darker", CodeEditorGlobals::DarkerColor, 0xFFFFFF, 30, 0xE1E1E1},
        {"lighter, capped", CodeEditorGlobals::LighterColor, 0xF0F0F0, 20, 0xFFFFFF},
        {"lighter", CodeEditorGlobals::LighterColor, 0x102030, 10, 0x1A2A3A},
        {"darker by 0", CodeEditorGlobals::DarkerColor, 0x80123456, 0, 0x123456},
        {"lighter by 0", CodeEditorGlobals::LighterColor, 0xFF123456, 0, 0x123456},
        {"darker, transparent", CodeEditorGlobals::DarkerColor, 0x40102030, 16, 0x001020},
        {"huge amount", CodeEditorGlobals::LighterColor, 0x102030, INT64_MAX, 0xFFFFFF},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shade(c.color, c.amount), c.expected) << c.name;
    // Each channel is subtracted from 0xFF: 0xFF - 0x38 = 0xC7, 0xFF - 0x75 = 0x8A, 0xFF - 0xD7 =
    // 0x28.
    EXPECT_EQ(CodeEditorGlobals::InvertColor(0x3875D7), 0xC78A28u);
    EXPECT_EQ(CodeEditorGlobals::InvertColor(0xFF3875D7), 0xC78A28u) << "the result is opaque";
}

TEST(LongestCommonPrefix, CountsSharedLeadingCharactersIgnoringCase) {
    struct Case {
        const char* a;
        const char* b;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"Print", "pri", 3},
        {"abc", "abd", 2},
        {"", "abc", 0},
        {"abc", "abc", 3},
        {"xyz", "abc", 0},
        {"\xC3\x84rger", "\xC3\xA4rgern", 5},
        {"na\xC3\xAFve", "NA\xC3\x8FVETY", 5},  // characters, not bytes, are counted
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodeEditorGlobals::LongestCommonPrefixIndex(c.a, c.b), c.expected)
            << c.a << " / " << c.b;
}

TEST_F(RenderTest, AMarkerFileSplitsIntoAPictureAndItsMask) {
    // A missing source picture gives no picture rather than a failure.
    EXPECT_EQ(CodeEditorGlobals::loadMaskedPicture(nullptr), nullptr);
    // An odd width checks that the mask starts at the exact half, 16.5, for a width of 33.
    for (const int width : {32, 33}) {
        SCOPED_TRACE(width);
        FakePicture source(width, 16);
        const auto picture = CodeEditorGlobals::loadMaskedPicture(&source);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Width(), 16);
        EXPECT_EQ(picture->Height(), 16);

        // The whole file lands at the left edge: its right half falls outside the picture.
        const auto& drawn = static_cast<FakeGraphics&>(picture->graphics()).calls;
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].picture, &source);
        EXPECT_EQ(drawn[0].x, 0);
        // The whole source is drawn unscaled at x 0, so only its left 16 pixels land inside the
        // 16-pixel picture.
        EXPECT_EQ(drawn[0].width, width);

        // The mask is the file's right half, unscaled.
        auto* mask = static_cast<FakePicture*>(picture->Mask(false));
        ASSERT_NE(mask, nullptr);
        const auto& masked = mask->graphics().calls;
        ASSERT_EQ(masked.size(), 1u);
        EXPECT_EQ(masked[0].picture, &source);
        EXPECT_EQ(masked[0].x, 0);
        EXPECT_EQ(masked[0].width, 16);
        EXPECT_EQ(masked[0].height, 16);
        // The mask is drawn from half the source width, so the right half fills it.
        EXPECT_EQ(masked[0].sourceX, width / 2.0);
        EXPECT_EQ(masked[0].sourceWidth, 16);
    }
}

TEST_F(RenderTest, MarkerPicturesAreReadOnceAndSharedByEveryEditor) {
    auto first = MakeEditor();
    auto second = MakeEditor();
    const int opened = graphics.openCount;
    platform::Picture* const start = CodeEditor::BlockStartImage();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->Width(), render_test::FoldMarkerWidth);
    EXPECT_EQ(start->Height(), 9);
    EXPECT_NE(start->Mask(false), nullptr);
    EXPECT_EQ(CodeEditor::BlockStartImage(), start);
    // The marker file may be opened once, on the first call, or not at all if an earlier test
    // already read it.
    EXPECT_LE(graphics.openCount, opened + 1) << "the file is read at most once";

    const std::array<platform::Picture* (*)(), 4> others = {
        CodeEditor::BlockEndImage, CodeEditor::BlockFoldedImage, CodeEditor::BookmarkImage,
        CodeEditorGlobals::BlockFoldedTrailImage};
    // Each other marker is a distinct picture from the block-start one and is cached in the same
    // way.
    for (auto read : others) {
        platform::Picture* const picture = read();
        ASSERT_NE(picture, nullptr);
        EXPECT_NE(picture, start);
        EXPECT_EQ(read(), picture);
    }
    // Both editors' gutters make room for the same fold marker.
    first->SetEnableLineFoldings(true);
    second->SetEnableLineFoldings(true);
    // The folding gutter is the block-start marker's width plus two pixels, the same for every
    // editor.
    EXPECT_EQ(first->FoldingOffset(), start->Width() + 2);
    EXPECT_EQ(second->FoldingOffset(), first->FoldingOffset());
}

TEST_F(RenderTest, TheRightMarginPictureIsOneRedPixelAtAThirdOfItsStrength) {
    platform::Picture* const line = CodeEditor::RightMarginLineImage();
    ASSERT_NE(line, nullptr);
    // The margin line picture is cached: a second call returns the same object.
    EXPECT_EQ(CodeEditor::RightMarginLineImage(), line);
    EXPECT_EQ(line->Width(), 1);
    EXPECT_EQ(line->Height(), 1);
    EXPECT_EQ(line->graphics().Pixel(0, 0), 0xFF0000u);
    ASSERT_NE(line->Mask(false), nullptr);
    // The mask's single pixel is grey 0xAA on each channel.
    EXPECT_EQ(line->Mask(false)->graphics().Pixel(0, 0), 0xAAAAAAu);
}

TEST_F(RenderTest, EachEditorMeasuresOnItsOwnPictureInItsFontAndPlainStyle) {
    auto first = MakeEditor();
    auto second = MakeEditor();
    first->SetTextFont("Courier New");
    first->SetTextSize(15);
    platform::Picture* const picture = first->tmpPicture();
    // Each editor gets a separate measuring picture.
    EXPECT_NE(picture, second->tmpPicture());
    picture->graphics().SetBold(true);
    picture->graphics().SetItalic(true);
    // Asking again returns the same picture, with the bold and italic just set cleared back to
    // plain in the editor's font and size.
    EXPECT_EQ(first->tmpPicture(), picture);
    const platform::Font font = picture->graphics().CurrentFont();
    EXPECT_EQ(font, (platform::Font{"Courier New", 15, false, false, false}));
}

// The program ships the five marker files: each holds its picture in the left half and the
// mask in the right half, so its width is even.
TEST(MarkerFiles, EveryMarkerFileIsAPngOfPictureAndMask) {
    // The tree's root can be given by this variable; an unset or empty value falls back to the
    // path of this source file.
    const char* named = std::getenv("ZORVIK_SOURCE_DIR");
    // Run by hand: this file sits three folders below the tree's root.
    const std::filesystem::path source = named && *named ? std::filesystem::path(named)
                                                         : std::filesystem::path(__FILE__)
                                                               .parent_path()
                                                               .parent_path()
                                                               .parent_path()
                                                               .parent_path();
    for (const char* name : {"blockStartMarker.png", "blockEndMarker.png", "blockFoldedMarker.png",
                             "blockFoldedTrailMarker.png", "bookmarksimg.png"}) {
        SCOPED_TRACE(name);
        std::ifstream file(source / "resources" / name, std::ios::binary);
        ASSERT_TRUE(file.good());
        // The 8-byte PNG signature is followed by the IHDR chunk's length and type, then its width
        // and height as 4-byte big-endian numbers at 16 and 20.
        std::array<unsigned char, 24> header{};
        file.read(reinterpret_cast<char*>(header.data()), header.size());
        ASSERT_TRUE(file.good());
        // Bytes 1 to 3 of the signature spell "PNG".
        EXPECT_EQ(std::string(header.begin() + 1, header.begin() + 4), "PNG");
        EXPECT_EQ(std::string(header.begin() + 12, header.begin() + 16), "IHDR");
        const auto number = [&](int at) {
            // Joins four bytes with the most significant first.
            return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) |
                   header[at + 3];
        };
        const int width = number(16);
        const int height = number(20);
        EXPECT_GE(width, 2);
        // An odd width could not be split into equal picture and mask halves.
        EXPECT_EQ(width % 2, 0);
        EXPECT_GE(height, 1);
        EXPECT_LE(height, 16) << "a marker fits a text row";
    }
}

}  // namespace
