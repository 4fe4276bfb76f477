#pragma once

#include <memory>

#include "platform/event_loop.h"

class CodeEditor;

// The caret's blink timer: every 500 ms, while repeating, it asks its editor to repaint the
// caret. It holds the editor weakly, so a tick after the editor has gone does nothing.
// Without an event loop (a program that never shows the editor) it never ticks.
class CaretBlinker {
public:
    static constexpr int PeriodMs = 500;

    // Starts repeating at once.
    explicit CaretBlinker(std::weak_ptr<CodeEditor> editor);
    ~CaretBlinker();
    CaretBlinker(const CaretBlinker&) = delete;
    CaretBlinker& operator=(const CaretBlinker&) = delete;

    platform::Timer::Mode Mode() const { return mMode; }
    // Off or repeating; setting the mode it already has changes nothing.
    void SetMode(platform::Timer::Mode mode);
    // Starts the current period anew, keeping the mode.
    void Reset();

private:
    std::weak_ptr<CodeEditor> mEditor;
    std::unique_ptr<platform::Timer> mTimer;
    platform::Timer::Mode mMode = platform::Timer::Mode::Off;
};
