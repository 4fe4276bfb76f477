/*
 * Draws one list box cell from its properties alone. themeColor picks a row background by theme
 * and row parity, and fill covers the whole cell surface with one colour. PaintCellBackground
 * layers the theme, then the selection, then the row borders, so each later layer covers the
 * earlier. Nothing is kept between cells.
 */
#include "ui/controls/zlistbox_painting.h"

#include <optional>

#include "ui/controls/gradient.h"

namespace controls {

namespace {

// Even rows take the first colour of a two-colour theme. Themes 1 and 20 give one colour for every
// row, and an unknown theme gives nothing, so the cell keeps what lies beneath.
std::optional<platform::Color> themeColor(std::int64_t theme, platform::Color plain, int row) {
    const bool even = row % 2 == 0;
    switch (theme) {
        case 0:
            return even ? 0xF3F6FA : 0xFFFFFF;
        case 1:
            return 0xDFE4EB;
        case 2:
            return even ? 0xF5F6F7 : 0xFFFFFF;
        case 3:
            return even ? 0x626262 : 0x5A5A5A;
        case 20:
            return plain;
        default:
            return std::nullopt;
    }
}

void fill(platform::Graphics& g, platform::Color color) {
    g.SetForeColor(color);
    g.FillRect(0, 0, g.Width(), g.Height());
}

}  // namespace

bool PaintCellBackground(const ZListboxProperties& p, platform::Graphics& g, int row, bool selected,
                         int rowHeight) {
    const double width = g.Width();
    if (auto color = themeColor(p.Theme, p.BGPlainColor, row)) fill(g, *color);
    if (!p.OverrideSelectedColors) return false;
    if (selected) {
        if (p.SelectedGradient)
            DrawVerticalGradient(g, p.SelectedRowColor1, p.SelectedRowColor2, width, g.Height());
        else
            fill(g, p.SelectedRowColor1);
    }
    // Borders need OverrideSelectedColors. RowBorderAllways puts them on every row, otherwise only
    // the selected row gets them. A rowHeight of 20 puts the bottom line at 19.
    if ((selected && p.RowBorderSelected) || p.RowBorderAllways) {
        if (p.TopBorderRowVisible) {
            g.SetForeColor(p.RowBorderTop);
            g.DrawLine(0, 1, width, 1);
        }
        if (p.BotBorderRowVisible) {
            g.SetForeColor(p.RowBorderBottom);
            g.DrawLine(0, rowHeight - 1, width, rowHeight - 1);
        }
    }
    return true;
}

void PaintCellText(const ZListboxProperties& p, platform::Graphics& g, const std::string& text,
                   bool selected, double y) {
    const double x = static_cast<double>(p.TextMargin);
    g.SetAntiAlias(false);
    g.SetForeColor(0xFFFFFF);
    g.DrawString(text, x, y);
    g.SetAntiAlias(true);
    if (selected) {
        g.SetForeColor(p.TextColorSelected);
    } else {
        g.SetForeColor(p.TextColor);
        g.SetTransparency(0);
    }
    g.DrawString(text, x, y);
}

}  // namespace controls
