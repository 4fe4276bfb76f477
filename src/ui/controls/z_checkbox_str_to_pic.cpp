/*
 * Rebuilds a picture from a serialised blob. The blob has a 16-byte header: a four-byte tag, then
 * big-endian width, height and depth. Four bytes follow for each pixel, row by row. The first byte
 * of each pixel also sets the mask's grey, and the whole four bytes set the pixel's colour. Any
 * blob that is too short or has a non-positive size gives nullptr before a picture is made.
 */
#include <QByteArray>
#include <cstdint>

#include "ui/controls/z_checkbox.h"

namespace controls {

namespace {

// Reads four bytes big-endian from the offset; the caller must have checked that they exist.
std::int32_t readInt32(const QByteArray& blob, qsizetype offset) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(blob.constData()) + offset;
    return static_cast<std::int32_t>((std::uint32_t(bytes[0]) << 24) |
                                     (std::uint32_t(bytes[1]) << 16) |
                                     (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]));
}

}  // namespace

std::unique_ptr<platform::Picture> zCheckbox::StrToPic(const std::string& s) {
    constexpr qsizetype HeaderSize = 16;
    QByteArray blob;
    if (s.compare(0, 4, "V3hp") == 0) {
        // The Base64 form of "Wxi"; the decoded magic is not checked again.
        blob = QByteArray::fromBase64(QByteArray::fromStdString(s));
    } else if (s.compare(0, 4, "Wxim") == 0) {
        blob = QByteArray::fromStdString(s);
    } else {
        return nullptr;
    }
    // Shorter than the header: there is no size to read.
    if (blob.size() < HeaderSize) return nullptr;
    const std::int32_t width = readInt32(blob, 4);
    const std::int32_t height = readInt32(blob, 8);
    const std::int32_t depth = readInt32(blob, 12);
    // A positive height also makes the division below safe.
    if (width <= 0 || height <= 0 || depth <= 0) return nullptr;
    // The pixels must all be there: width × height ≤ available / 4, tested by division so that
    // no product can overflow.
    const std::uint64_t pixelsAvailable = static_cast<std::uint64_t>(blob.size() - HeaderSize) / 4;
    // For example, a 40-byte blob has 6 pixels available: 2×3 passes (6/3 = 2 ≥ 2), while 3×3
    // fails.
    if (static_cast<std::uint64_t>(width) > pixelsAvailable / static_cast<std::uint64_t>(height))
        return nullptr;

    auto picture = platform::graphicsSystem().NewPicture(width, height, depth);
    platform::Graphics& g = picture->graphics();
    // The mask is drawn alongside the colours, one grey value for each pixel.
    platform::Graphics& mask = picture->Mask(true)->graphics();
    const auto* bytes = reinterpret_cast<const unsigned char*>(blob.constData());
    qsizetype offset = HeaderSize;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, offset += 4) {
            // The first byte of each pixel doubles as its opacity: 0 gives a black mask pixel and
            // 255 a white one.
            const unsigned char alpha = bytes[offset];
            // All four bytes, taken as one big-endian number, become the colour.
            g.SetPixel(x, y, static_cast<platform::Color>(readInt32(blob, offset)));
            mask.SetPixel(x, y, platform::RGB(alpha, alpha, alpha));
        }
    }
    return picture;
}

}  // namespace controls
