/*
 * Mirrors the editor's 64-bit scroll numbers onto a QScrollBar whose numbers are int. Every setter
 * stores its number at once, so the getters answer right away, then pushes the state to the widget
 * through onMainThread. mSettingInCode keeps a value set in code from being reported a second time
 * by the widget's signal, and mAlive lets posted work skip a bar that has been destroyed.
 */
#include "editor/widget/editor_scroll_bar.h"

#include <algorithm>
#include <limits>

#include "platform/event_loop.h"

namespace {

// Clamps into int's range before the widget sees a number: 5000000000 becomes 2147483647 and
// -5000000000 becomes the int minimum.
int toInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

EditorScrollBar::EditorScrollBar(QScrollBar* bar) : mBar(bar) {
    mBar->setRange(0, toInt(mMaximum));
    mBar->setPageStep(toInt(mPageStep));
    mBar->setSingleStep(toInt(mLineStep));
    mBar->setValue(0);
    QObject::connect(mBar, &QScrollBar::valueChanged, mBar, [this](int value) {
        if (mSettingInCode) return;
        // A user's move, or the widget pulling its value into a smaller range.
        mValue = value;
        if (onValueChanged) onValueChanged(mValue);
    });
}

EditorScrollBar::~EditorScrollBar() {
    *mAlive = false;
    // The connected lambda captures this, so it is cut here in case the widget outlives this
    // object.
    if (mBar) QObject::disconnect(mBar, &QScrollBar::valueChanged, mBar, nullptr);
}

void EditorScrollBar::onMainThread(std::function<void()> fn) {
    if (!platform::hasEventLoop() || platform::eventLoop().IsMainThread()) {
        fn();
        return;
    }
    // The weak token has expired, or reads false, once destruction has started, so work posted
    // before that point does nothing.
    platform::eventLoop().Post([alive = std::weak_ptr<bool>(mAlive), fn = std::move(fn)] {
        if (const auto token = alive.lock(); token && *token) fn();
    });
}

void EditorScrollBar::SetValue(std::int64_t value) {
    mValue = value;
    onMainThread([this] {
        if (mBar) {
            mSettingInCode = true;
            // The widget clamps the value to its range while mValue keeps the number given: with
            // maximum 100, SetValue(150) shows 100 and Value() returns 150.
            mBar->setValue(toInt(mValue));
            mSettingInCode = false;
        }
        if (onValueChanged) onValueChanged(mValue);
    });
}

void EditorScrollBar::applyRange() {
    onMainThread([this] {
        if (!mBar) return;
        // A negative maximum shows as 0. Lowering the maximum below the shown value makes the
        // widget pull its value down and emit valueChanged, which the constructor's handler stores
        // as the new mValue.
        mBar->setMaximum(toInt(std::max<std::int64_t>(mMaximum, 0)));
        mBar->setPageStep(toInt(mPageStep));
        mBar->setSingleStep(toInt(mLineStep));
        mBar->setEnabled(mEnabled);
    });
}

void EditorScrollBar::SetMaximum(std::int64_t maximum) {
    mMaximum = maximum;
    applyRange();
}

void EditorScrollBar::SetPageStep(std::int64_t step) {
    mPageStep = step;
    applyRange();
}

void EditorScrollBar::SetLineStep(std::int64_t step) {
    mLineStep = step;
    applyRange();
}

void EditorScrollBar::SetEnabled(bool enabled) {
    mEnabled = enabled;
    applyRange();
}
