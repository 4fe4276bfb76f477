/*
 * Enforces the preference number fields' rules. Text is read by the preferences store's number
 * parser, an arrow step moves the value by one only while it is inside the bounds, and the margin
 * text is pinned to its two ends.
 */
#include "ui/tools/preference_ranges.h"

#include "store/vell_easy_prefs.h"

namespace tools {

std::int64_t FieldNumber(const std::string& text) {
    return VellEasyPrefs::ParseNumber(text);
}

std::optional<std::string> StepField(const std::string& text, int direction, std::int64_t low,
                                     std::int64_t high) {
    const std::int64_t value = FieldNumber(text);
    if (direction < 0 && value > low) return std::to_string(value - 1);
    if (direction > 0 && value < high) return std::to_string(value + 1);
    return std::nullopt;
}

std::string ClampedMarginText(const std::string& text) {
    const std::int64_t value = FieldNumber(text);
    // At either end a fresh text comes back, so "35" becomes "20"; a value inside returns the
    // caller's text untouched.
    if (value <= kMinEdgeMargin) return std::to_string(kMinEdgeMargin);
    if (value >= kMaxEdgeMargin) return std::to_string(kMaxEdgeMargin);
    return text;
}

}  // namespace tools
