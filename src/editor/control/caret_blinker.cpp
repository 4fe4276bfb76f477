/*
 * Caret blinking runs on an event-loop timer that calls back into the editor through a weak
 * pointer. The mode kept in mMode decides whether Reset may restart that timer.
 */
#include "editor/control/caret_blinker.h"

#include "editor/control/code_editor.h"

CaretBlinker::CaretBlinker(std::weak_ptr<CodeEditor> editor) : mEditor(std::move(editor)) {
    if (platform::hasEventLoop()) {
        mTimer = platform::eventLoop().CreateTimer([weak = mEditor] {
            if (auto owner = weak.lock()) owner->RedrawCaret();
        });
    }
    // mMode starts Off, so this call always differs and starts the timer; with no timer, only the
    // mode is recorded.
    SetMode(platform::Timer::Mode::Multiple);
}

CaretBlinker::~CaretBlinker() = default;

void CaretBlinker::SetMode(platform::Timer::Mode mode) {
    if (mode == mMode) return;
    mMode = mode;
    if (!mTimer) return;
    if (mode == platform::Timer::Mode::Off)
        mTimer->Stop();
    else
        mTimer->Start(PeriodMs, platform::Timer::Mode::Multiple);
}

void CaretBlinker::Reset() {
    if (mTimer && mMode != platform::Timer::Mode::Off)
        mTimer->Start(PeriodMs, platform::Timer::Mode::Multiple);
}
