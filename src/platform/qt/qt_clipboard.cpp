#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

#include "platform/run_baton.h"

namespace platform_qt {

namespace {

template <class F>
auto onMainThread(F fn) -> decltype(fn()) {
    auto* app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread()) return fn();
    decltype(fn()) result{};
    platform::BatonRelease release;
    QMetaObject::invokeMethod(
        app, [&] { result = fn(); }, Qt::BlockingQueuedConnection);
    return result;
}

}  // namespace

std::string QtClipboard::Text() {
    return onMainThread([] { return QGuiApplication::clipboard()->text().toStdString(); });
}

void QtClipboard::SetText(const std::string& text) {
    onMainThread([&] {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
        return true;
    });
}

bool QtClipboard::HasText() {
    return onMainThread([] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasText();
    });
}

std::string QtClipboard::Data(const std::string& mimeType) {
    return onMainThread([&] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data ? data->data(QString::fromStdString(mimeType)).toStdString() : std::string();
    });
}

std::optional<std::string> QtClipboard::PublicText() {
    return onMainThread([]() -> std::optional<std::string> {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasText()) return std::nullopt;
        if (data->data(kSecretHint) == "secret") return std::nullopt;
        return data->text().toStdString();
    });
}

}  // namespace platform_qt
