/*
 * Exercises the Qt picture and graphics: filling, reading and setting pixels, font metrics, text
 * placement, masks, scaled drawing, and opening pictures from files. newPicture paints each
 * picture white first, so a test can tell drawn pixels from untouched ones by comparing with
 * 0xFFFFFF. Colours are passed and read back as 0xRRGGBB values.
 */
#include "platform/qt/qt_graphics.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

using platform_qt::QtGraphicsSystem;
using platform_qt::QtPicture;

std::unique_ptr<QtPicture> newPicture(int width, int height) {
    auto picture = std::make_unique<QtPicture>(width, height);
    picture->graphics().SetForeColor(0xFFFFFF);
    picture->graphics().FillRect(0, 0, width, height);
    return picture;
}

TEST(QtGraphics, FillsRectanglesAndReadsPixelsBack) {
    auto picture = newPicture(20, 10);
    platform::Graphics& g = picture->graphics();
    g.SetForeColor(0xFF0000);
    // FillRect takes x, y, width and height: 4 by 3 from (5,2) covers x 5 to 8 and y 2 to 4, so
    // (8,4) is inside while (9,4) and (4,2) are outside.
    g.FillRect(5, 2, 4, 3);
    EXPECT_EQ(g.Pixel(5, 2), 0xFF0000u);
    EXPECT_EQ(g.Pixel(8, 4), 0xFF0000u);
    EXPECT_EQ(g.Pixel(9, 4), 0xFFFFFFu);
    EXPECT_EQ(g.Pixel(4, 2), 0xFFFFFFu);
    g.SetPixel(0, 0, 0x00FF00);
    EXPECT_EQ(g.Pixel(0, 0), 0x00FF00u);
    // A drawing call after reading still lands.
    g.FillRect(0, 9, 1, 1);
    // The fill colour is still the red set earlier, as the expected value shows.
    EXPECT_EQ(g.Pixel(0, 9), 0xFF0000u);
}

TEST(QtGraphics, TextMetricsFollowTheFont) {
    auto picture = newPicture(4, 4);
    platform::Graphics& g = picture->graphics();
    g.SetTextFont("Liberation Sans");
    g.SetTextSize(12);
    const double small = g.StringWidth("Hello");
    const double ascent = g.TextAscent();
    EXPECT_GT(small, 0);
    EXPECT_GT(ascent, 0);
    // The full text height must exceed the ascent alone.
    EXPECT_GT(g.TextHeight(), ascent);
    EXPECT_DOUBLE_EQ(g.StringWidth(""), 0);
    g.SetTextSize(24);
    // Doubling the size must widen the text by more than half, which leaves room for rounding in
    // the metrics.
    EXPECT_GT(g.StringWidth("Hello"), small * 1.5);
    g.SetBold(true);
    EXPECT_EQ(g.CurrentFont().bold, true);
}

TEST(QtGraphics, DrawStringPutsInkOnTheBaseline) {
    auto picture = newPicture(60, 30);
    platform::Graphics& g = picture->graphics();
    g.SetTextSize(14);
    g.SetForeColor(0x000000);
    // DrawString's y is the baseline; capitals have no descent, so all ink must end within a pixel
    // of row 20.
    g.DrawString("WWW", 2, 20);
    int ink = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            if (g.Pixel(x, y) != 0xFFFFFFu) {
                ++ink;
                EXPECT_LE(y, 21) << "ink below the baseline of capitals";
            }
    EXPECT_GT(ink, 10);
}

TEST(QtGraphics, MaskMakesWhiteTransparentAndBlackOpaque) {
    auto red = newPicture(4, 2);
    red->graphics().SetForeColor(0xFF0000);
    red->graphics().FillRect(0, 0, 4, 2);
    // Mask() makes the mask on first use; Mask(false) returns it without making one, which is why
    // a fresh picture gives nullptr below.
    platform::Picture* mask = red->Mask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(red->Mask(false), mask);
    mask->graphics().SetForeColor(0xFFFFFF);
    // White in the mask makes columns 2 and 3 of the red picture transparent.
    mask->graphics().FillRect(2, 0, 2, 2);

    auto canvas = newPicture(10, 4);
    canvas->graphics().DrawPicture(*red, 3, 1);
    EXPECT_EQ(canvas->graphics().Pixel(3, 1), 0xFF0000u);
    EXPECT_EQ(canvas->graphics().Pixel(4, 2), 0xFF0000u);
    // Drawn at (3,1), the masked columns 2 and 3 land at canvas x 5 and 6, which stay white.
    EXPECT_EQ(canvas->graphics().Pixel(5, 1), 0xFFFFFFu);
    EXPECT_EQ(canvas->graphics().Pixel(6, 2), 0xFFFFFFu);
}

TEST(QtGraphics, DrawsASourceRectangleScaled) {
    auto source = newPicture(2, 1);
    source->graphics().SetPixel(1, 0, 0x0000FF);
    auto canvas = newPicture(10, 10);
    // The 1 by 1 source rectangle at (1,0), the blue pixel, is stretched to 3 by 5 at the origin,
    // so (2,4) is blue and (3,0) is not.
    canvas->graphics().DrawPicture(*source, 0, 0, 3, 5, 1, 0, 1, 1);
    EXPECT_EQ(canvas->graphics().Pixel(0, 0), 0x0000FFu);
    EXPECT_EQ(canvas->graphics().Pixel(2, 4), 0x0000FFu);
    EXPECT_EQ(canvas->graphics().Pixel(3, 0), 0xFFFFFFu);
}

TEST(QtGraphicsSystem, OpensOnlyReadableImages) {
    QtGraphicsSystem system;
    EXPECT_EQ(system.OpenPicture("/nonexistent/folder/marker.png"), nullptr);

    const std::string file = testing::TempDir() + "qt_graphics_test.png";
    QImage image(6, 3, QImage::Format_ARGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(QString::fromStdString(file)));
    auto picture = system.OpenPicture(file);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 6);
    EXPECT_EQ(picture->Height(), 3);
    // The green fill reads back as 0x00FF00, with alpha dropped.
    EXPECT_EQ(picture->graphics().Pixel(5, 2), 0x00FF00u);

    auto fresh = system.NewPicture(3, 2, 32);
    EXPECT_EQ(fresh->Width(), 3);
    EXPECT_EQ(fresh->Mask(false), nullptr);
}

}  // namespace
