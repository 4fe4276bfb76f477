#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics.h"

namespace controls {

// What a ZListbox draws is chosen by these properties alone; the window sets them in its
// design and nothing changes them later.
struct ZListboxProperties {
    // Row backgrounds: 0, 1, 2 and 3 fixed schemes, 20 BGPlainColor, anything else none.
    std::int64_t Theme = 0;
    platform::Color BGPlainColor = 0x000000;
    // The control paints the selected row and the row borders; the toolkit draws no highlight.
    bool OverrideSelectedColors = false;
    bool SelectedGradient = false;
    platform::Color SelectedRowColor1 = 0x3875D7;
    platform::Color SelectedRowColor2 = 0x3875D7;
    bool RowBorderSelected = false;
    bool RowBorderAllways = false;
    bool TopBorderRowVisible = false;
    platform::Color RowBorderTop = 0x000000;
    bool BotBorderRowVisible = false;
    platform::Color RowBorderBottom = 0x000000;
    // The control draws the cell text itself.
    bool ColorText = false;
    platform::Color TextColor = 0x202020;
    platform::Color TextColorSelected = 0xFFFFFF;
    std::int64_t TextMargin = 5;
};

// Paints one cell's background on g (the cell's own surface). Returns the event's answer:
// false when the toolkit should still add its selection highlight.
bool PaintCellBackground(const ZListboxProperties& properties, platform::Graphics& g, int row,
                         bool selected, int rowHeight);

// Draws the cell's text twice at TextMargin on baseline y: white without anti-aliasing, then
// in the row's text colour.
void PaintCellText(const ZListboxProperties& properties, platform::Graphics& g,
                   const std::string& text, bool selected, double y);

}  // namespace controls
