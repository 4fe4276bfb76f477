#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The rules of the preferences window's two number fields, kept apart from the widgets.
namespace tools {

inline constexpr std::int64_t kMinEditorFontSize = 10;
inline constexpr std::int64_t kMaxEditorFontSize = 18;
inline constexpr std::int64_t kMinEdgeMargin = 0;
inline constexpr std::int64_t kMaxEdgeMargin = 20;

// A field's text read as a decimal number and cut toward zero; 0 when it is not a number.
std::int64_t FieldNumber(const std::string& text);

// The field's text after one arrow click (direction +1 or -1) within [low, high]; nullopt
// when the click does nothing because the value already stands at or past that end.
std::optional<std::string> StepField(const std::string& text, int direction, std::int64_t low,
                                     std::int64_t high);

// The margin field's text after a change: "0" at or below 0, "20" at or above 20, else as is.
std::string ClampedMarginText(const std::string& text);

}  // namespace tools
