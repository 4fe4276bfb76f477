#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A colour written &cRRGGBB: blue in bits 0-7, green 8-15, red 16-23, alpha in the top byte
// (0 is opaque, 255 fully transparent).
using Color = std::uint32_t;

constexpr Color RGB(int red, int green, int blue, int alpha = 0) {
    return (static_cast<Color>(alpha & 0xFF) << 24) | (static_cast<Color>(red & 0xFF) << 16) |
           (static_cast<Color>(green & 0xFF) << 8) | static_cast<Color>(blue & 0xFF);
}
constexpr int Red(Color color) {
    return static_cast<int>((color >> 16) & 0xFF);
}
constexpr int Green(Color color) {
    return static_cast<int>((color >> 8) & 0xFF);
}
constexpr int Blue(Color color) {
    return static_cast<int>(color & 0xFF);
}
constexpr int Alpha(Color color) {
    return static_cast<int>((color >> 24) & 0xFF);
}

// What a graphics context draws text with. A size of 0 or less means the system's default.
struct Font {
    std::string name;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const Font&) const = default;
};

class Picture;

// A 2-D drawing surface: a canvas on screen, an off-screen picture or a printed page.
// Coordinates are in pixels from the top left; text is drawn on its baseline. Lines, frames and
// text use the current colour, pen size, transparency and font.
class Graphics {
public:
    virtual ~Graphics() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;

    virtual Color ForeColor() const = 0;
    virtual void SetForeColor(Color color) = 0;
    virtual int PenSize() const = 0;
    virtual void SetPenSize(int pixels) = 0;
    virtual bool AntiAlias() const = 0;
    virtual void SetAntiAlias(bool on) = 0;
    // 0 draws opaque, 100 draws nothing.
    virtual double Transparency() const = 0;
    virtual void SetTransparency(double percent) = 0;

    virtual std::string TextFont() const = 0;
    virtual void SetTextFont(const std::string& name) = 0;
    virtual double TextSize() const = 0;
    virtual void SetTextSize(double points) = 0;
    virtual bool Bold() const = 0;
    virtual void SetBold(bool on) = 0;
    virtual bool Italic() const = 0;
    virtual void SetItalic(bool on) = 0;
    virtual bool Underline() const = 0;
    virtual void SetUnderline(bool on) = 0;
    Font CurrentFont() const { return {TextFont(), TextSize(), Bold(), Italic(), Underline()}; }
    void SetFont(const Font& font);

    // Metrics of the current font; text is UTF-8.
    virtual double StringWidth(const std::string& text) = 0;
    virtual double TextAscent() = 0;
    virtual double TextHeight() = 0;

    virtual void DrawLine(double x1, double y1, double x2, double y2) = 0;
    virtual void DrawRect(double x, double y, double width, double height) = 0;
    virtual void FillRect(double x, double y, double width, double height) = 0;
    virtual void DrawRoundRect(double x, double y, double width, double height, double arcWidth,
                               double arcHeight) = 0;
    virtual void FillRoundRect(double x, double y, double width, double height, double arcWidth,
                               double arcHeight) = 0;
    virtual void DrawOval(double x, double y, double width, double height) = 0;
    virtual void FillOval(double x, double y, double width, double height) = 0;
    // y is the baseline of the text.
    virtual void DrawString(const std::string& text, double x, double y) = 0;
    // Draws the picture at its own size, honouring its mask.
    virtual void DrawPicture(const Picture& picture, double x, double y) = 0;
    // Draws the source rectangle of the picture scaled into the destination rectangle.
    virtual void DrawPicture(const Picture& picture, double x, double y, double width,
                             double height, double sourceX, double sourceY, double sourceWidth,
                             double sourceHeight) = 0;

    virtual Color Pixel(int x, int y) const = 0;
    virtual void SetPixel(int x, int y, Color color) = 0;
};

// An off-screen picture with its own graphics. Its optional mask is a grey picture of the same
// size whose grey level sets the picture's transparency: black opaque, white transparent.
class Picture {
public:
    virtual ~Picture() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual Graphics& graphics() = 0;
    // The mask, made (all black, so fully opaque) on first request when create is true;
    // nullptr when the picture has none and create is false.
    virtual Picture* Mask(bool create = true) = 0;
};

// Makes pictures and answers what the system's look decides.
class GraphicsSystem {
public:
    virtual ~GraphicsSystem() = default;

    // A new picture filled with white, or fully transparent when it has 32 bits per pixel.
    virtual std::unique_ptr<Picture> NewPicture(int width, int height, int depth = 32) = 0;
    // A picture read from an image file; nullptr when the file is missing or unreadable.
    virtual std::unique_ptr<Picture> OpenPicture(const std::filesystem::path& file) = 0;
    // The colour the system uses behind selected text.
    virtual Color HighlightColor() = 0;
    virtual std::vector<std::string> FontNames() = 0;
};

// The process-wide instance; set once by the application (or a test) before use.
GraphicsSystem& graphicsSystem();
void setGraphicsSystem(GraphicsSystem* system);
bool hasGraphicsSystem();

}  // namespace platform
