/*
 * Gives the clipboard interface a Qt implementation: every call does its work through
 * onMainThread, which runs it directly on the main thread and otherwise queues it there and
 * blocks, with the run baton given up. Text turns the clipboard's UTF-16 text into UTF-8 with
 * utf8Of, which measures the exact length in one pass and writes in a second, skipping ASCII runs
 * four units at a time with asciiRun. PublicText returns nothing when there is no text or when the
 * data under kSecretHint reads "secret".
 */
#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/run_baton.h"

namespace platform_qt {

namespace {

template <class F>
auto onMainThread(F fn) -> decltype(fn()) {
    auto* app = QCoreApplication::instance();
    // On the main thread the work runs at once; a blocking queued call to the thread's own event
    // loop would never return.
    if (QThread::currentThread() == app->thread()) return fn();
    // The result type must be default-constructible; this holds it until the main thread writes
    // it.
    decltype(fn()) result{};
    // The baton stays given up while the worker blocks below, until this scope ends.
    platform::BatonRelease release;
    // The lambda captures result and fn by reference, which holds because the worker waits until
    // the main thread has run it.
    QMetaObject::invokeMethod(
        app, [&] { result = fn(); }, Qt::BlockingQueuedConnection);
    return result;
}

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The length of the ASCII run at the start, read four characters at a time.
qsizetype asciiRun(const char16_t* text, qsizetype size) {
    qsizetype i = 0;
    for (; i + 4 <= size; i += 4) {
        std::uint64_t four;
        // memcpy reads the eight bytes at any alignment.
        std::memcpy(&four, text + i, sizeof four);
        // The mask keeps bits 7 to 15 of each of the four 16-bit units, so any set bit means a
        // unit of 0x80 or more. For "abcé" the é is 0x00E9, bit 7 is set and the block stops.
        if ((four & 0xFF80FF80FF80FF80ULL) != 0) break;
    }
    while (i < size && text[i] < 0x80) ++i;
    return i;
}

// The text as UTF-8, byte for byte what QString::toStdString makes (a lone surrogate becomes
// "?"), written once into a string of its exact size: a pasted text can be 50 MB, and the
// usual way encodes it into a buffer three times its size and then copies it.
std::string utf8Of(const QString& text) {
    const auto* in = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    std::size_t bytes = 0;
    for (qsizetype i = 0; i < size;) {
        // When the run stops short of the end, in[i] is 0x80 or more, so each branch below handles
        // a non-ASCII unit.
        const qsizetype run = asciiRun(in + i, size - i);
        bytes += static_cast<std::size_t>(run);
        i += run;
        if (i == size) break;
        const char16_t c = in[i++];
        // Units from 0x80 to 0x7FF take two bytes.
        if (c < 0x800) {
            bytes += 2;
        } else if (isHighSurrogate(c) && i < size && isLowSurrogate(in[i])) {
            bytes += 4;
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            // A lone surrogate becomes the single byte '?'.
            bytes += 1;
        } else {
            bytes += 3;
        }
    }
    // Sized exactly, so the second pass writes in place and the string never grows.
    std::string out(bytes, '\0');
    char* o = out.data();
    for (qsizetype i = 0; i < size;) {
        const qsizetype run = asciiRun(in + i, size - i);
        for (qsizetype k = 0; k < run; ++k) o[k] = static_cast<char>(in[i + k]);
        o += run;
        i += run;
        if (i == size) break;
        const char32_t c = in[i++];
        // Two-byte form: U+00E9 becomes 0xC3 0xA9.
        if (c < 0x800) {
            *o++ = static_cast<char>(0xC0 | (c >> 6));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (isHighSurrogate(static_cast<char16_t>(c)) && i < size && isLowSurrogate(in[i])) {
            // For the pair D83D DE00 the scalar is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
            // written below as F0 9F 98 80.
            const char32_t scalar = 0x10000 + ((c - 0xD800) << 10) + (in[i++] - 0xDC00);
            *o++ = static_cast<char>(0xF0 | (scalar >> 18));
            *o++ = static_cast<char>(0x80 | ((scalar >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (scalar & 0x3F));
        } else if (isHighSurrogate(static_cast<char16_t>(c)) ||
                   isLowSurrogate(static_cast<char16_t>(c))) {
            *o++ = '?';
        } else {
            *o++ = static_cast<char>(0xE0 | (c >> 12));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

std::string QtClipboard::Text() {
    return onMainThread([] { return utf8Of(QGuiApplication::clipboard()->text()); });
}

void QtClipboard::SetText(const std::string& text) {
    // Returns true only because onMainThread needs a non-void result to hold.
    onMainThread([&] {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
        return true;
    });
}

bool QtClipboard::HasText() {
    return onMainThread([] {
        // Without clipboard data, HasText reports false.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasText();
    });
}

std::string QtClipboard::Data(const std::string& mimeType) {
    return onMainThread([&] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // The raw bytes held under that format; empty when the clipboard has no data.
        return data ? data->data(QString::fromStdString(mimeType)).toStdString() : std::string();
    });
}

std::optional<std::string> QtClipboard::PublicText() {
    return onMainThread([]() -> std::optional<std::string> {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasText()) return std::nullopt;
        // A text marked this way is withheld even though it is there.
        if (data->data(kSecretHint) == "secret") return std::nullopt;
        return data->text().toStdString();
    });
}

}  // namespace platform_qt
