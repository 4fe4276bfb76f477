#pragma once

#include "platform/graphics.h"

namespace controls {

// The colour of one line of a vertical gradient from c1 at the top (position 0) to c2 at
// position height; each byte is mixed in double precision and truncated.
platform::Color GradientColor(platform::Color c1, platform::Color c2, int position, double height);

// Draws the gradient as horizontal one-pixel lines from the bottom position (the height,
// truncated) up to 0, both included, each as wide as the width; so a band of height H gets
// H + 1 lines, the last one just below it. A height of 0 draws nothing.
void DrawVerticalGradient(platform::Graphics& g, platform::Color c1, platform::Color c2,
                          double width, double height);

}  // namespace controls
