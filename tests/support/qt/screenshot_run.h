#pragma once

#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <cstdio>

#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_graphics.h"

namespace testing_support {

// What a screenshot program's windows need of the platform (the toolkit's event loop and
// graphics) while it lives, and the folder its pictures go to.
class ScreenshotRun {
public:
    explicit ScreenshotRun(const char* outputFolder)
        : output_(QString::fromLocal8Bit(outputFolder)) {
        platform::setEventLoop(&eventLoop_);
        platform::setGraphicsSystem(&graphics_);
        QDir().mkpath(output_);
    }
    ~ScreenshotRun() {
        platform::setGraphicsSystem(nullptr);
        platform::setEventLoop(nullptr);
    }
    ScreenshotRun(const ScreenshotRun&) = delete;
    ScreenshotRun& operator=(const ScreenshotRun&) = delete;

    // Saves the window as the screen shows it (as it draws itself where the screen cannot be
    // read) under the name, and says which file it saved or could not.
    bool Save(QWidget& window, const QString& name) const {
        QPixmap shot = window.screen()->grabWindow(window.winId());
        if (shot.isNull()) shot = window.grab();
        const QString file = output_ + "/" + name;
        const bool saved = shot.save(file);
        std::printf("%s %s\n", saved ? "saved" : "could not save", file.toLocal8Bit().constData());
        return saved;
    }

private:
    platform_qt::QtEventLoop eventLoop_;
    platform_qt::QtGraphicsSystem graphics_;
    QString output_;
};

}  // namespace testing_support
