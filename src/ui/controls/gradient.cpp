/*
 * Mixes two colours linearly per channel and paints a vertical gradient one line at a time.
 */
#include "ui/controls/gradient.h"

#include "platform/thread.h"

namespace controls {

platform::Color GradientColor(platform::Color c1, platform::Color c2, int position, double height) {
    auto mix = [&](int top, int bottom) {
        // Example: top 0xE4 (228) and bottom 0xB7 (183) at position 50 of height 100 give 114 +
        // 91.5 = 205.5, truncated to 205.
        return static_cast<int>(top * (height - position) / height + bottom * position / height);
    };
    return platform::RGB(mix(platform::Red(c1), platform::Red(c2)),
                         mix(platform::Green(c1), platform::Green(c2)),
                         mix(platform::Blue(c1), platform::Blue(c2)));
}

void DrawVerticalGradient(platform::Graphics& g, platform::Color c1, platform::Color c2,
                          double width, double height) {
    // The mix divides by the height.
    if (height <= 0) return;
    for (int position = static_cast<int>(height); position >= 0; --position) {
        g.SetForeColor(GradientColor(c1, c2, position, height));
        g.DrawLine(0, position, width, position);
        // Yields between lines, so other threads get a turn during a tall band.
        platform::Thread::Yield();
    }
}

}  // namespace controls
