#pragma once

#include <cstdint>

namespace platform {

// A scroll bar that a container lends to the control it scrolls. Setting Value reports the
// new value to the bar's owner, as a user's move would.
class ScrollBar {
public:
    virtual ~ScrollBar() = default;

    virtual std::int64_t Value() const = 0;
    virtual void SetValue(std::int64_t value) = 0;
    virtual std::int64_t Maximum() const = 0;
    virtual void SetMaximum(std::int64_t maximum) = 0;
    virtual std::int64_t PageStep() const = 0;
    virtual void SetPageStep(std::int64_t step) = 0;
    virtual std::int64_t LineStep() const = 0;
    virtual void SetLineStep(std::int64_t step) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

}  // namespace platform
