#pragma once

#include <string>

#include "platform/graphics.h"

namespace controls {

// The text as it fits the width in the canvas's font: whole when it fits, else cut at a
// character and ended with "…".
std::string ElidedToWidth(platform::Graphics& g, const std::string& text, double width);

}  // namespace controls
