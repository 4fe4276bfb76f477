#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace testing_support {

// One recorded drawing call with the graphics state it was made in.
struct DrawCall {
    enum class Kind {
        Line,
        Rect,
        FillRect,
        RoundRect,
        FillRoundRect,
        Oval,
        FillOval,
        String,
        Picture,
        Pixel
    };
    Kind kind = Kind::String;
    std::string text;  // DrawString only
    double x = 0, y = 0, width = 0, height = 0;
    double arcWidth = 0, arcHeight = 0;          // round rectangles
    double x2 = 0, y2 = 0;                       // second end of a line
    const platform::Picture* picture = nullptr;  // DrawPicture only
    // The part of the picture drawn (DrawPicture only): all of it for the plain form.
    double sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    platform::Color color = 0;
    platform::Font font;
};

// Graphics with exact metrics: every character is CharWidth wide whatever the font, and every
// text row is TextHeight high. It keeps a pixel grid (filled rectangles and set pixels land in
// it) and records every drawing call in order.
class FakeGraphics : public platform::Graphics {
public:
    static constexpr double DefaultCharWidth = 7;
    static constexpr double DefaultTextHeight = 15;
    static constexpr double DefaultTextAscent = 12;

    FakeGraphics(int width, int height);

    int Width() const override { return width_; }
    int Height() const override { return height_; }

    platform::Color ForeColor() const override { return color_; }
    void SetForeColor(platform::Color color) override { color_ = color; }
    int PenSize() const override { return penSize_; }
    void SetPenSize(int pixels) override { penSize_ = pixels; }
    bool AntiAlias() const override { return antiAlias_; }
    void SetAntiAlias(bool on) override { antiAlias_ = on; }
    double Transparency() const override { return transparency_; }
    void SetTransparency(double percent) override { transparency_ = percent; }

    std::string TextFont() const override { return font_.name; }
    void SetTextFont(const std::string& name) override { font_.name = name; }
    double TextSize() const override { return font_.size; }
    void SetTextSize(double points) override { font_.size = points; }
    bool Bold() const override { return font_.bold; }
    void SetBold(bool on) override { font_.bold = on; }
    bool Italic() const override { return font_.italic; }
    void SetItalic(bool on) override { font_.italic = on; }
    bool Underline() const override { return font_.underline; }
    void SetUnderline(bool on) override { font_.underline = on; }

    // Counts characters (code points) of the UTF-8 text.
    double StringWidth(const std::string& text) override;
    double TextAscent() override { return textAscent; }
    double TextHeight() override { return textHeight; }

    void DrawLine(double x1, double y1, double x2, double y2) override;
    void DrawRect(double x, double y, double width, double height) override;
    void FillRect(double x, double y, double width, double height) override;
    void DrawRoundRect(double x, double y, double width, double height, double arcWidth,
                       double arcHeight) override;
    void FillRoundRect(double x, double y, double width, double height, double arcWidth,
                       double arcHeight) override;
    void DrawOval(double x, double y, double width, double height) override;
    void FillOval(double x, double y, double width, double height) override;
    void DrawString(const std::string& text, double x, double y) override;
    void DrawPicture(const platform::Picture& picture, double x, double y) override;
    void DrawPicture(const platform::Picture& picture, double x, double y, double width,
                     double height, double sourceX, double sourceY, double sourceWidth,
                     double sourceHeight) override;

    platform::Color Pixel(int x, int y) const override;
    void SetPixel(int x, int y, platform::Color color) override;

    // What was drawn, in order; the texts of the DrawString calls alone.
    std::vector<DrawCall> calls;
    std::vector<std::string> DrawnStrings() const;
    void ClearCalls() { calls.clear(); }
    // How many times StringWidth was asked.
    int measureCount = 0;

    double charWidth = DefaultCharWidth;
    double textHeight = DefaultTextHeight;
    double textAscent = DefaultTextAscent;

private:
    DrawCall makeCall(DrawCall::Kind kind, double x, double y, double width, double height) const;
    void fillPixels(double x, double y, double width, double height);

    int width_;
    int height_;
    std::vector<platform::Color> pixels_;
    platform::Color color_ = 0;
    int penSize_ = 1;
    bool antiAlias_ = false;
    double transparency_ = 0;
    platform::Font font_{"Arial", 12};
};

class FakePicture : public platform::Picture {
public:
    FakePicture(int width, int height, std::string name = {});

    int Width() const override { return graphics_.Width(); }
    int Height() const override { return graphics_.Height(); }
    FakeGraphics& graphics() override { return graphics_; }
    platform::Picture* Mask(bool create = true) override;

    // The file it was opened from, for tests that check which picture was drawn.
    std::string name;

private:
    FakeGraphics graphics_;
    std::unique_ptr<FakePicture> mask_;
};

// Makes fake pictures and installs itself as the graphics system while it lives. Files
// "open" only when a test registered a size for their file name.
class FakeGraphicsSystem : public platform::GraphicsSystem {
public:
    FakeGraphicsSystem();
    ~FakeGraphicsSystem() override;

    std::unique_ptr<platform::Picture> NewPicture(int width, int height, int depth) override;
    std::unique_ptr<platform::Picture> OpenPicture(const std::filesystem::path& file) override;
    platform::Color HighlightColor() override { return highlightColor; }
    std::vector<std::string> FontNames() override { return {"Arial", "Courier New"}; }

    // File name (without folder) -> width and height of the picture it holds.
    std::map<std::string, std::pair<int, int>> files;
    int openCount = 0;
    platform::Color highlightColor = 0x3875D7;
};

}  // namespace testing_support
