#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <memory>
#include <optional>

#include "platform/graphics.h"

class QWidget;

namespace platform_qt {

class QtPicture;

// Graphics over a QPainter: either its own painter on a picture's image, or a painter that the
// caller owns (a widget's paint event, a printer page) for the caller's lifetime of it.
class QtGraphics : public platform::Graphics {
public:
    // Draws on the picture's image; the painter is opened on first use.
    explicit QtGraphics(QtPicture& picture);
    // Draws with a painter the caller keeps alive and open; width and height are the surface's.
    QtGraphics(QPainter& painter, int width, int height);
    ~QtGraphics() override;
    QtGraphics(const QtGraphics&) = delete;
    QtGraphics& operator=(const QtGraphics&) = delete;

    int Width() const override;
    int Height() const override;

    platform::Color ForeColor() const override { return color_; }
    void SetForeColor(platform::Color color) override { color_ = color; }
    int PenSize() const override { return penSize_; }
    void SetPenSize(int pixels) override { penSize_ = pixels < 1 ? 1 : pixels; }
    bool AntiAlias() const override { return antiAlias_; }
    void SetAntiAlias(bool on) override { antiAlias_ = on; }
    double Transparency() const override { return transparency_; }
    void SetTransparency(double percent) override;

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

    double StringWidth(const std::string& text) override;
    double TextAscent() override;
    double TextHeight() override;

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

    // Ends the picture's own painter so its image can be read or copied; the next drawing
    // call opens a new one.
    void Flush();
    // The QFont for the current font settings, as text is drawn and measured with it.
    QFont CurrentQFont() const;

private:
    QPainter& painter();
    void prepareStroke();
    void prepareFill();
    const QFontMetricsF& metrics();

    QtPicture* picture_ = nullptr;
    QPainter* borrowed_ = nullptr;
    std::unique_ptr<QPainter> own_;
    int width_ = 0;
    int height_ = 0;
    platform::Color color_ = 0;
    int penSize_ = 1;
    bool antiAlias_ = false;
    double transparency_ = 0;
    platform::Font font_{"", 12};
    // Metrics are cached for the font they were made for.
    std::optional<QFontMetricsF> metrics_;
    platform::Font metricsFont_;
};

// A picture over a QImage in ARGB32 (premultiplied) at 96 dots per inch, so a point size
// measures the same on every picture; the mask is a second picture.
class QtPicture : public platform::Picture {
public:
    QtPicture(int width, int height, int depth = 32);
    explicit QtPicture(QImage image);
    ~QtPicture() override;

    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    QtGraphics& graphics() override;
    platform::Picture* Mask(bool create = true) override;

    // The image as drawn so far (ends the painter of this picture and of its mask).
    QImage& image();
    // The image with the mask applied as alpha; the image itself when there is no mask.
    QImage Composed();

private:
    QImage image_;
    std::unique_ptr<QtGraphics> graphics_;
    std::unique_ptr<QtPicture> mask_;
};

class QtGraphicsSystem : public platform::GraphicsSystem {
public:
    std::unique_ptr<platform::Picture> NewPicture(int width, int height, int depth) override;
    std::unique_ptr<platform::Picture> OpenPicture(const std::filesystem::path& file) override;
    platform::Color HighlightColor() override;
    std::vector<std::string> FontNames() override;
};

platform::Color ToColor(const QColor& color);
QColor ToQColor(platform::Color color);
// Sets one colour of the widget's palette, keeping the others.
void SetPaletteColor(QWidget& widget, QPalette::ColorRole role, platform::Color color);

}  // namespace platform_qt
