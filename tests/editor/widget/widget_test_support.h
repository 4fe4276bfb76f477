#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <functional>
#include <string>

#include "platform/printer_setup.h"
#include "platform/qt/qt_screen.h"

namespace widget_test {

// A default printer whose page is 612 points wide.
class FixedPrinterSetup : public platform::PrinterSetup {
public:
    static constexpr int Width = 612;
    int DefaultPrintableWidth() override { return Width; }
};

// The real main screen, which tests that fake one put back.
inline platform_qt::QtScreen& RealScreen() {
    static platform_qt::QtScreen screen;
    return screen;
}

// Serves the event loop until done() holds or two seconds have passed.
inline bool PumpUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 2000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Serves what the event loop has waiting now, 0 ms timers included.
inline void Pump() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A text of count lines, "line 0" to "line count-1".
inline std::string NumberedLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += "\n";
        text += "line " + std::to_string(i);
    }
    return text;
}

}  // namespace widget_test
