#pragma once

#include <cstdint>
#include <functional>

#include "platform/scroll_bar.h"

namespace testing_support {

// A scroll bar that keeps its numbers and calls onValueChanged for every value set, as a
// toolkit bar reports moves to its owner.
class FakeScrollBar : public platform::ScrollBar {
public:
    std::int64_t Value() const override { return value; }
    void SetValue(std::int64_t newValue) override {
        value = newValue;
        if (onValueChanged) onValueChanged(newValue);
    }
    std::int64_t Maximum() const override { return maximum; }
    void SetMaximum(std::int64_t newMaximum) override { maximum = newMaximum; }
    std::int64_t PageStep() const override { return pageStep; }
    void SetPageStep(std::int64_t step) override { pageStep = step; }
    std::int64_t LineStep() const override { return lineStep; }
    void SetLineStep(std::int64_t step) override { lineStep = step; }
    bool Enabled() const override { return enabled; }
    void SetEnabled(bool on) override { enabled = on; }

    std::int64_t value = 0;
    std::int64_t maximum = 100;
    std::int64_t pageStep = 20;
    std::int64_t lineStep = 1;
    bool enabled = true;
    std::function<void(std::int64_t)> onValueChanged;
};

}  // namespace testing_support
