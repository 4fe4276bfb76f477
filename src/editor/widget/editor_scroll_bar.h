#pragma once

#include <QPointer>
#include <QScrollBar>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/scroll_bar.h"

// A QScrollBar lent to the editor. A value set in code is reported through onValueChanged just
// as a user's move is, even when it equals the value shown, because that report carries the
// editor's repaint. The editor may set the range from its highlighter thread; the numbers are
// kept at once and reach the widget on the main thread.
class EditorScrollBar : public platform::ScrollBar {
public:
    explicit EditorScrollBar(QScrollBar* bar);
    ~EditorScrollBar() override;

    std::int64_t Value() const override { return mValue; }
    void SetValue(std::int64_t value) override;
    std::int64_t Maximum() const override { return mMaximum; }
    void SetMaximum(std::int64_t maximum) override;
    std::int64_t PageStep() const override { return mPageStep; }
    void SetPageStep(std::int64_t step) override;
    std::int64_t LineStep() const override { return mLineStep; }
    void SetLineStep(std::int64_t step) override;
    bool Enabled() const override { return mEnabled; }
    void SetEnabled(bool enabled) override;

    QScrollBar* widget() const { return mBar; }
    // The bar's ValueChanged, with the bar's value.
    std::function<void(std::int64_t)> onValueChanged;

private:
    // Runs fn now on the main thread, else posts it there.
    void onMainThread(std::function<void()> fn);
    void applyRange();

    QPointer<QScrollBar> mBar;
    std::int64_t mValue = 0;
    std::int64_t mMaximum = 100;
    std::int64_t mPageStep = 20;
    std::int64_t mLineStep = 1;
    bool mEnabled = true;
    bool mSettingInCode = false;
    // Posted work tests it, so a bar that has gone is left alone.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
