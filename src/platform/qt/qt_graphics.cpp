/*
 * Draws with Qt. A QtGraphics either opens its own QPainter on a QtPicture's QImage at the first
 * drawing call, or uses a painter the caller keeps open, and sets pen, brush, opacity and font on
 * it before each call. A QtPicture owns its image, its graphics and an optional mask. Reading the
 * image ends its painter first, so pixels, copies and compositing see all the drawing done so far.
 */
#include "platform/qt/qt_graphics.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace platform_qt {

namespace {

// 96 dots per inch, the resolution the program's point sizes were chosen for.
constexpr int DotsPerMeter = 3780;

}  // namespace

// The platform colour's fourth value is 255 minus Qt's alpha: an opaque Qt colour (alpha 255)
// gives 0, and a fully transparent one gives 255.
platform::Color ToColor(const QColor& color) {
    return platform::RGB(color.red(), color.green(), color.blue(), 255 - color.alpha());
}

QColor ToQColor(platform::Color color) {
    return QColor(platform::Red(color), platform::Green(color), platform::Blue(color),
                  255 - platform::Alpha(color));
}

void SetPaletteColor(QWidget& widget, QPalette::ColorRole role, platform::Color color) {
    QPalette palette = widget.palette();
    palette.setColor(role, ToQColor(color));
    widget.setPalette(palette);
}

QtGraphics::QtGraphics(QtPicture& picture) : picture_(&picture) {}

QtGraphics::QtGraphics(QPainter& painter, int width, int height)
    : borrowed_(&painter), width_(width), height_(height) {}

QtGraphics::~QtGraphics() {
    Flush();
}

int QtGraphics::Width() const {
    return picture_ ? picture_->Width() : width_;
}

int QtGraphics::Height() const {
    return picture_ ? picture_->Height() : height_;
}

void QtGraphics::SetTransparency(double percent) {
    transparency_ = std::clamp(percent, 0.0, 100.0);
}

// A borrowed painter always wins; otherwise a painter is opened on the picture's image on first
// use and kept until Flush.
QPainter& QtGraphics::painter() {
    if (borrowed_) return *borrowed_;
    if (!own_) own_ = std::make_unique<QPainter>(&picture_->image());
    return *own_;
}

// Ending the painter writes its pending drawing into the image; a later drawing call opens a new
// painter through painter().
void QtGraphics::Flush() {
    if (own_) {
        own_->end();
        own_.reset();
    }
}

QFont QtGraphics::CurrentQFont() const {
    // Starts from the application's font, so an empty name, System or SmallSystem keeps its
    // family, and a size of zero or less keeps its size.
    QFont font = QGuiApplication::font();
    if (!font_.name.empty() && font_.name != "System" && font_.name != "SmallSystem")
        font.setFamily(QString::fromStdString(font_.name));
    if (font_.size > 0) font.setPointSizeF(font_.size);
    font.setBold(font_.bold);
    font.setItalic(font_.italic);
    font.setUnderline(font_.underline);
    return font;
}

const QFontMetricsF& QtGraphics::metrics() {
    const platform::Font current = CurrentFont();
    // Metrics are rebuilt only when the font settings differ from those they were made for, and on
    // the device drawn to, so their sizes follow its resolution.
    if (!metrics_ || !(metricsFont_ == current)) {
        QPaintDevice* device = borrowed_ ? borrowed_->device() : &picture_->image();
        metrics_.emplace(CurrentQFont(), device);
        metricsFont_ = current;
    }
    return *metrics_;
}

double QtGraphics::StringWidth(const std::string& text) {
    return metrics().horizontalAdvance(QString::fromStdString(text));
}

double QtGraphics::TextAscent() {
    return metrics().ascent();
}

double QtGraphics::TextHeight() {
    return metrics().height();
}

void QtGraphics::prepareStroke() {
    // Every stroke sets the whole pen state again, because fills and pictures change the same
    // painter between calls.
    QPainter& p = painter();
    QPen pen(ToQColor(color_));
    pen.setWidth(penSize_);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, antiAlias_);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Transparency in percent becomes opacity: 25 gives 0.75.
    p.setOpacity(1.0 - transparency_ / 100.0);
}

void QtGraphics::prepareFill() {
    QPainter& p = painter();
    // With no pen, a fill covers exactly the given area and has no outline around it.
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(color_));
    p.setRenderHint(QPainter::Antialiasing, antiAlias_);
    p.setOpacity(1.0 - transparency_ / 100.0);
}

void QtGraphics::DrawLine(double x1, double y1, double x2, double y2) {
    prepareStroke();
    painter().drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// Frames lie inside the rectangle, as the pen of the original framework drew them.
void QtGraphics::DrawRect(double x, double y, double width, double height) {
    if (width <= 0 || height <= 0) return;
    prepareStroke();
    // The pen is centred on the path, so moving it in by half the pen size keeps the frame inside:
    // pen 3 on (0, 0, 10, 10) strokes (1.5, 1.5, 7, 7), which covers 0 to 10.
    const double inset = penSize_ / 2.0;
    painter().drawRect(QRectF(x + inset, y + inset, width - penSize_, height - penSize_));
}

void QtGraphics::FillRect(double x, double y, double width, double height) {
    if (width <= 0 || height <= 0) return;
    prepareFill();
    painter().drawRect(QRectF(x, y, width, height));
}

void QtGraphics::DrawRoundRect(double x, double y, double width, double height, double arcWidth,
                               double arcHeight) {
    if (width <= 0 || height <= 0) return;
    prepareStroke();
    const double inset = penSize_ / 2.0;
    // Arc width and height are diameters of the corner ellipse, while Qt takes radii, hence the
    // halving.
    painter().drawRoundedRect(QRectF(x + inset, y + inset, width - penSize_, height - penSize_),
                              arcWidth / 2.0, arcHeight / 2.0);
}

void QtGraphics::FillRoundRect(double x, double y, double width, double height, double arcWidth,
                               double arcHeight) {
    if (width <= 0 || height <= 0) return;
    prepareFill();
    painter().drawRoundedRect(QRectF(x, y, width, height), arcWidth / 2.0, arcHeight / 2.0);
}

void QtGraphics::DrawOval(double x, double y, double width, double height) {
    prepareStroke();
    const double inset = penSize_ / 2.0;
    painter().drawEllipse(QRectF(x + inset, y + inset, width - penSize_, height - penSize_));
}

void QtGraphics::FillOval(double x, double y, double width, double height) {
    prepareFill();
    painter().drawEllipse(QRectF(x, y, width, height));
}

void QtGraphics::DrawString(const std::string& text, double x, double y) {
    if (text.empty()) return;
    prepareStroke();
    QPainter& p = painter();
    // Text takes the pen's colour from prepareStroke, and the point is on the baseline.
    p.setFont(CurrentQFont());
    p.drawText(QPointF(x, y), QString::fromStdString(text));
}

void QtGraphics::DrawPicture(const platform::Picture& picture, double x, double y) {
    DrawPicture(picture, x, y, picture.Width(), picture.Height(), 0, 0, picture.Width(),
                picture.Height());
}

// A picture of another kind makes the dynamic_cast throw std::bad_cast.
void QtGraphics::DrawPicture(const platform::Picture& picture, double x, double y, double width,
                             double height, double sourceX, double sourceY, double sourceWidth,
                             double sourceHeight) {
    // Only pictures of this toolkit can be drawn here.
    auto& source = const_cast<QtPicture&>(dynamic_cast<const QtPicture&>(picture));
    if (&source == picture_) return;
    // Composed() ends the source's own painter first, so its drawing so far is included, and it
    // applies the source's mask.
    const QImage image = source.Composed();
    QPainter& p = painter();
    p.setOpacity(1.0 - transparency_ / 100.0);
    p.setRenderHint(QPainter::SmoothPixmapTransform, antiAlias_);
    p.drawImage(QRectF(x, y, width, height), image,
                QRectF(sourceX, sourceY, sourceWidth, sourceHeight));
}

platform::Color QtGraphics::Pixel(int x, int y) const {
    // Only a picture can be read; on a borrowed painter, and outside the image, the answer is 0.
    if (!picture_) return 0;
    // image() ends the picture's painter, so drawing not yet written is read too.
    const QImage& image = const_cast<QtPicture*>(picture_)->image();
    if (!image.valid(x, y)) return 0;
    return ToColor(image.pixelColor(x, y));
}

void QtGraphics::SetPixel(int x, int y, platform::Color color) {
    // With no image at hand the point is drawn, and save and restore leave the painter's pen as it
    // was.
    if (!picture_) {
        QPainter& p = painter();
        p.save();
        p.setPen(ToQColor(color));
        p.drawPoint(x, y);
        p.restore();
        return;
    }
    QImage& image = picture_->image();
    // image() has ended the painter before this direct write, and points outside the image are
    // ignored.
    if (image.valid(x, y)) image.setPixelColor(x, y, ToQColor(color));
}

// Depth 32 gives a transparent premultiplied ARGB image, and any other depth an opaque one filled
// white; negative sizes become 0.
QtPicture::QtPicture(int width, int height, int depth)
    : image_(std::max(width, 0), std::max(height, 0),
             depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32) {
    image_.setDotsPerMeterX(DotsPerMeter);
    image_.setDotsPerMeterY(DotsPerMeter);
    image_.fill(depth == 32 ? Qt::transparent : Qt::white);
}

QtPicture::QtPicture(QImage image)
    : image_(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)) {
    image_.setDotsPerMeterX(DotsPerMeter);
    image_.setDotsPerMeterY(DotsPerMeter);
}

QtPicture::~QtPicture() {
    // The painter must end before the image it paints on goes.
    graphics_.reset();
}

QtGraphics& QtPicture::graphics() {
    if (!graphics_) graphics_ = std::make_unique<QtGraphics>(*this);
    return *graphics_;
}

platform::Picture* QtPicture::Mask(bool create) {
    // A new mask is black, which Composed leaves fully opaque; with create false the result is
    // null while there is none.
    if (!mask_ && create) {
        mask_ = std::make_unique<QtPicture>(Width(), Height(), 24);
        mask_->image_.fill(Qt::black);
    }
    return mask_.get();
}

QImage& QtPicture::image() {
    if (graphics_) graphics_->Flush();
    return image_;
}

QImage QtPicture::Composed() {
    QImage& own = image();
    if (!mask_) return own;
    // The image is made non-premultiplied so that scaling alpha alone keeps each colour right.
    QImage result = own.convertToFormat(QImage::Format_ARGB32);
    const QImage& mask = mask_->image();
    // Only the area both images share is masked; pixels beyond the mask keep their alpha.
    const int rows = std::min(result.height(), mask.height());
    const int columns = std::min(result.width(), mask.width());
    for (int y = 0; y < rows; ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < columns; ++x) {
            // White in the mask is transparent, black opaque, grey in between.
            const int opacity = 255 - qGray(mask.pixel(x, y));
            // A mask grey of 128 gives opacity 127, so an opaque pixel's alpha becomes 255 * 127 /
            // 255 = 127.
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]),
                            qAlpha(line[x]) * opacity / 255);
        }
    }
    return result;
}

std::unique_ptr<platform::Picture> QtGraphicsSystem::NewPicture(int width, int height, int depth) {
    return std::make_unique<QtPicture>(width, height, depth);
}

std::unique_ptr<platform::Picture> QtGraphicsSystem::OpenPicture(
    const std::filesystem::path& file) {
    QImage image;
    if (!image.load(QString::fromStdString(file.string()))) return nullptr;
    return std::make_unique<QtPicture>(image);
}

platform::Color QtGraphicsSystem::HighlightColor() {
    return ToColor(QGuiApplication::palette().color(QPalette::Highlight)) & 0xFFFFFF;
}

std::vector<std::string> QtGraphicsSystem::FontNames() {
    std::vector<std::string> names;
    for (const QString& family : QFontDatabase::families()) names.push_back(family.toStdString());
    return names;
}

}  // namespace platform_qt
