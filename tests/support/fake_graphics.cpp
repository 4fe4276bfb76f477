/*
 * Backs the fake graphics: every drawing call is recorded as a DrawCall stamped with the current
 * color and font, and only FillRect and SetPixel change the pixel grid, which starts white.
 * FakePicture wraps a FakeGraphics of its own size and makes its mask when first asked.
 * FakeGraphicsSystem makes such pictures, installs itself while it lives, and opens a file only
 * when its name has a registered size.
 */
#include "support/fake_graphics.h"

#include <algorithm>
#include <cmath>

namespace testing_support {

// Negative sizes become 0, giving an empty grid; the pixel count is multiplied as size_t.
FakeGraphics::FakeGraphics(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0xFFFFFF) {}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "aț" has 3 bytes but 2
// characters and measures 14 at the default width of 7.
double FakeGraphics::StringWidth(const std::string& text) {
    ++measureCount;
    std::int64_t characters = 0;
    for (unsigned char byte : text)
        if ((byte & 0xC0) != 0x80) ++characters;
    return static_cast<double>(characters) * charWidth;
}

// The color and font are copied when the call is made, so later state changes leave recorded calls
// as they were.
DrawCall FakeGraphics::makeCall(DrawCall::Kind kind, double x, double y, double width,
                                double height) const {
    DrawCall call;
    call.kind = kind;
    call.x = x;
    call.y = y;
    call.width = width;
    call.height = height;
    call.color = color_;
    call.font = font_;
    return call;
}

// Both edges are floored and clipped to the grid: x 1.5 with width 2 gives columns 1 and 2 (from 1
// up to floor 3.5 = 3, exclusive); a zero or negative size fills nothing. Only the low 24 bits of
// the color are stored.
void FakeGraphics::fillPixels(double x, double y, double width, double height) {
    const int left = std::max(0, static_cast<int>(std::floor(x)));
    const int top = std::max(0, static_cast<int>(std::floor(y)));
    const int right = std::min(width_, static_cast<int>(std::floor(x + width)));
    const int bottom = std::min(height_, static_cast<int>(std::floor(y + height)));
    for (int row = top; row < bottom; ++row)
        for (int column = left; column < right; ++column)
            pixels_[static_cast<size_t>(row) * width_ + column] = color_ & 0xFFFFFF;
}

void FakeGraphics::DrawLine(double x1, double y1, double x2, double y2) {
    // A line keeps zero width and height; its second end goes in x2 and y2.
    DrawCall call = makeCall(DrawCall::Kind::Line, x1, y1, 0, 0);
    call.x2 = x2;
    call.y2 = y2;
    calls.push_back(call);
}

void FakeGraphics::DrawRect(double x, double y, double width, double height) {
    calls.push_back(makeCall(DrawCall::Kind::Rect, x, y, width, height));
}

void FakeGraphics::FillRect(double x, double y, double width, double height) {
    calls.push_back(makeCall(DrawCall::Kind::FillRect, x, y, width, height));
    fillPixels(x, y, width, height);
}

void FakeGraphics::DrawRoundRect(double x, double y, double width, double height, double arcWidth,
                                 double arcHeight) {
    // The arcs are stored after makeCall, which leaves them at 0.
    DrawCall call = makeCall(DrawCall::Kind::RoundRect, x, y, width, height);
    call.arcWidth = arcWidth;
    call.arcHeight = arcHeight;
    calls.push_back(call);
}

void FakeGraphics::FillRoundRect(double x, double y, double width, double height, double arcWidth,
                                 double arcHeight) {
    // Recorded only; the pixel grid is not filled.
    DrawCall call = makeCall(DrawCall::Kind::FillRoundRect, x, y, width, height);
    call.arcWidth = arcWidth;
    call.arcHeight = arcHeight;
    calls.push_back(call);
}

void FakeGraphics::DrawOval(double x, double y, double width, double height) {
    calls.push_back(makeCall(DrawCall::Kind::Oval, x, y, width, height));
}

void FakeGraphics::FillOval(double x, double y, double width, double height) {
    // Recorded only, like FillRoundRect.
    calls.push_back(makeCall(DrawCall::Kind::FillOval, x, y, width, height));
}

void FakeGraphics::DrawString(const std::string& text, double x, double y) {
    DrawCall call = makeCall(DrawCall::Kind::String, x, y, 0, 0);
    call.text = text;
    calls.push_back(call);
}

void FakeGraphics::DrawPicture(const platform::Picture& picture, double x, double y) {
    // The plain form draws the whole picture at its own size, so the destination and source sizes
    // are the same and the source starts at 0, 0.
    DrawCall call = makeCall(DrawCall::Kind::Picture, x, y, picture.Width(), picture.Height());
    // Only the address is kept, so the picture must outlive any test reading the call.
    call.picture = &picture;
    call.sourceWidth = picture.Width();
    call.sourceHeight = picture.Height();
    calls.push_back(call);
}

void FakeGraphics::DrawPicture(const platform::Picture& picture, double x, double y, double width,
                               double height, double sourceX, double sourceY, double sourceWidth,
                               double sourceHeight) {
    DrawCall call = makeCall(DrawCall::Kind::Picture, x, y, width, height);
    call.picture = &picture;
    call.sourceX = sourceX;
    call.sourceY = sourceY;
    call.sourceWidth = sourceWidth;
    call.sourceHeight = sourceHeight;
    calls.push_back(call);
}

platform::Color FakeGraphics::Pixel(int x, int y) const {
    // Outside the grid it gives 0 instead of reading.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void FakeGraphics::SetPixel(int x, int y, platform::Color color) {
    // The call records the given color, not the current one, and is recorded even off the grid,
    // where the pixel write is skipped.
    DrawCall call = makeCall(DrawCall::Kind::Pixel, x, y, 1, 1);
    call.color = color;
    calls.push_back(call);
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = color & 0xFFFFFF;
}

std::vector<std::string> FakeGraphics::DrawnStrings() const {
    std::vector<std::string> strings;
    for (const DrawCall& call : calls)
        if (call.kind == DrawCall::Kind::String) strings.push_back(call.text);
    return strings;
}

FakePicture::FakePicture(int width, int height, std::string pictureName)
    : name(std::move(pictureName)), graphics_(width, height) {}

platform::Picture* FakePicture::Mask(bool create) {
    // The first call that may create builds a same-size picture filled with color 0, then clears
    // its calls so the fill is not seen as drawing; later calls return the same mask, and with
    // create false and no mask the result is null.
    if (!mask_ && create) {
        mask_ = std::make_unique<FakePicture>(Width(), Height());
        mask_->graphics().SetForeColor(0);
        mask_->graphics().FillRect(0, 0, Width(), Height());
        mask_->graphics().ClearCalls();
    }
    return mask_.get();
}

FakeGraphicsSystem::FakeGraphicsSystem() {
    platform::setGraphicsSystem(this);
}

FakeGraphicsSystem::~FakeGraphicsSystem() {
    platform::setGraphicsSystem(nullptr);
}

// The depth is not used.
std::unique_ptr<platform::Picture> FakeGraphicsSystem::NewPicture(int width, int height, int) {
    return std::make_unique<FakePicture>(width, height);
}

// Every attempt counts, failed ones too; only the file name is looked up, so any folder holding
// that name opens the same registered size, and an unregistered name gives nullptr.
std::unique_ptr<platform::Picture> FakeGraphicsSystem::OpenPicture(
    const std::filesystem::path& file) {
    ++openCount;
    auto found = files.find(file.filename().string());
    if (found == files.end()) return nullptr;
    return std::make_unique<FakePicture>(found->second.first, found->second.second,
                                         file.filename().string());
}

}  // namespace testing_support
