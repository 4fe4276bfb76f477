/*
 * Tests of zCheckbox covering three things: where it paints its picture and caption onto a fake
 * surface, how mouse presses change State and raise Action, and how StrToPic turns a raw or base64
 * picture blob into a picture with a mask. findCall returns the first recorded call of a given
 * kind, or null. The blob helpers build a four-character tag followed by three big-endian 32-bit
 * fields and then the pixel bytes. StrToPicTest keeps a FakeGraphicsSystem alive, so the pictures
 * are made through it and its reads are counted.
 */
#include "ui/controls/z_checkbox.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtTest/QTest>
#include <limits>

#include "platform/qt/qt_graphics.h"
#include "support/fake_graphics.h"

namespace {

using controls::zCheckbox;
using testing_support::DrawCall;
using testing_support::FakeGraphics;
using testing_support::FakeGraphicsSystem;
using testing_support::FakePicture;

const DrawCall* findCall(const FakeGraphics& g, DrawCall::Kind kind) {
    for (const DrawCall& call : g.calls)
        if (call.kind == kind) return &call;
    return nullptr;
}

TEST(zCheckbox, PlacesThePictureCentredAndTheCaptionBesideIt) {
    struct Case {
        int pictureSize, boxHeight, pictureTop;
    };
    // The picture is centred vertically: (20 - 16) / 2 = 2 and (20 - 13) / 2 = 3 in integer
    // division.
    for (const Case& c : {Case{16, 20, 2}, Case{13, 20, 3}}) {
        SCOPED_TRACE(c.pictureSize);
        FakePicture unchecked(c.pictureSize, c.pictureSize), checked(c.pictureSize, c.pictureSize);
        zCheckbox box;
        box.picUnchecked = &unchecked;
        box.picChecked = &checked;
        box.Caption = "ShellSnippet";
        box.BackgroundColor = 0xEEEEEE;
        box.TextColor = 0x101010;
        box.TextFont = "Courier New";
        box.TextSize = 9;
        box.TextBold = true;
        FakeGraphics g(120, c.boxHeight);
        box.Paint(g);
        EXPECT_EQ(g.Pixel(119, c.boxHeight - 1), 0xEEEEEEu);
        const DrawCall* picture = findCall(g, DrawCall::Kind::Picture);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->picture, &unchecked);
        EXPECT_EQ(picture->x, 0);
        EXPECT_EQ(picture->y, c.pictureTop);
        const DrawCall* caption = findCall(g, DrawCall::Kind::String);
        ASSERT_NE(caption, nullptr);
        // The caption starts 4 pixels right of the picture, and its baseline sits 2 pixels below
        // the font's ascent.
        EXPECT_EQ(caption->x, c.pictureSize + 4);
        EXPECT_EQ(caption->y, FakeGraphics::DefaultTextAscent + 2);
        EXPECT_EQ(caption->color, 0x101010u);
        EXPECT_EQ(caption->font, (platform::Font{"Courier New", 9, true, false, false}));
    }
}

TEST(zCheckbox, APressRaisesActionBeforeTheStateFlips) {
    // The box is painted on screen, so its pictures are the toolkit's.
    platform_qt::QtPicture unchecked(16, 16), checked(16, 16);
    zCheckbox box;
    box.picUnchecked = &unchecked;
    box.picChecked = &checked;
    box.resize(100, 20);
    std::vector<std::int64_t> seen;
    // Records State as it is when Action runs, so seen shows whether Action came before or after
    // the flip.
    box.events.Action = [&] { seen.push_back(box.State); };
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_EQ(box.State, 1);
    FakeGraphics g(100, 20);
    box.Paint(g);
    EXPECT_EQ(findCall(g, DrawCall::Kind::Picture)->picture, &checked);
    QTest::mouseClick(&box, Qt::LeftButton);
    // A second left click flips State back from 1 to 0.
    EXPECT_EQ(box.State, 0);

    box.State = 2;
    // A right press still raises Action, but a State other than 0 or 1 is left as it is.
    QTest::mouseClick(&box, Qt::RightButton);
    EXPECT_EQ(box.State, 2) << "another state stays";
    FakeGraphics none(100, 20);
    box.Paint(none);
    // State 2 has no picture of its own, so none is drawn.
    EXPECT_EQ(findCall(none, DrawCall::Kind::Picture), nullptr);
    // 0 and 1 are the states seen before each flip; 2 is the state the right press left alone.
    EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 1, 2}));
}

std::string int32(std::int32_t value) {
    // Cast to unsigned so the shifts yield the two's-complement bytes of negative values too, most
    // significant byte first; -1 gives four 0xFF bytes.
    const auto v = static_cast<std::uint32_t>(value);
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

std::string blob(std::int32_t width, std::int32_t height, std::int32_t depth,
                 const std::string& pixels) {
    // Header order: tag, width, height, depth, then the pixels at four bytes each for depth 32.
    return "Wxim" + int32(width) + int32(height) + int32(depth) + pixels;
}

class StrToPicTest : public ::testing::Test {
protected:
    FakeGraphicsSystem graphics;
};

TEST_F(StrToPicTest, ReadsPixelsAndMaskFromTheBlobAndItsBase64Form) {
    // Pixel 0: alpha 0x00, red 0x11, green 0x22, blue 0x33; pixel 1: alpha 0x80, 0xAABBCC.
    const std::string data = blob(2, 1, 32, std::string("\x00\x11\x22\x33\x80\xAA\xBB\xCC", 8));
    const std::string base64 = QByteArray::fromStdString(data).toBase64().toStdString();
    // The encoded text does not begin with the raw tag, so the two passes of the loop take
    // different paths through StrToPic.
    ASSERT_EQ(base64.substr(0, 4), "V3hp");
    for (const std::string& text : {data, base64}) {
        auto picture = zCheckbox::StrToPic(text);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Width(), 2);
        EXPECT_EQ(picture->Height(), 1);
        // StrToPic draws each pixel onto the picture's own fake graphics, one call per pixel, and
        // each call's colour packs alpha, red, green and blue in that order.
        auto& pixels = static_cast<FakePicture&>(*picture).graphics();
        ASSERT_EQ(pixels.calls.size(), 2u);
        EXPECT_EQ(pixels.calls[0].color, 0x00112233u);
        EXPECT_EQ(pixels.calls[1].color, 0x80AABBCCu);
        // The mask holds each pixel's alpha as a grey: alpha 0x00 gives black and alpha 0x80 gives
        // 0x808080.
        platform::Picture* mask = picture->Mask(false);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->graphics().Pixel(0, 0), 0x000000u);
        EXPECT_EQ(mask->graphics().Pixel(1, 0), 0x808080u);
    }
}

TEST_F(StrToPicTest, BlobsThatAreNotWholeGiveNothing) {
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    const std::string fourBytes(4, '\x01');
    struct Case {
        const char* name;
        std::string text;
    };
    // Each blob fails for its own reason: a zero or negative field, a pixel count whose byte size
    // overflows 32 bits, 4 pixel bytes where 2 × 1 × 4 = 8 are needed, a header cut after width,
    // another tag, or empty text.
    const Case cases[] = {
        {"width 0", blob(0, 1, 32, fourBytes)},
        {"height 0", blob(1, 0, 32, fourBytes)},
        {"depth 0", blob(1, 1, 0, fourBytes)},
        {"negative width", blob(-1, 1, 32, fourBytes)},
        {"65536 squared", blob(65536, 65536, 32, fourBytes)},
        {"int max squared", blob(Max, Max, 32, fourBytes)},
        {"one pixel short", blob(2, 1, 32, fourBytes)},
        {"header cut", std::string("Wxim\0\0\0\x01", 8)},
        {"base64 of a cut header", "V3hpbQ=="},
        {"other magic", blob(1, 1, 32, fourBytes).replace(0, 4, "WXIM")},
        {"empty", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(zCheckbox::StrToPic(c.text), nullptr) << c.name;
    // Refused blobs make StrToPic read nothing through the graphics system.
    EXPECT_EQ(graphics.openCount, 0);
}

}  // namespace
