#pragma once

#include <memory>

#include "editor/control/code_editor.h"
#include "editor/model/char_selection.h"

// The values one paint computes once and its line, gutter and overlay steps share.
struct CodeEditor::PaintPass {
    // The screen's graphics, and the surface lines are painted on (the back buffer's).
    platform::Graphics* g = nullptr;
    platform::Graphics* gr = nullptr;
    // The gutter picture's graphics; nullptr without line numbers.
    platform::Graphics* gG = nullptr;
    // gr's text height in the editor's font, and the row height.
    double h = 0;
    double rowHeight = 0;
    // Where every line's text starts, and the running line reference: the bottom of the row
    // being painted sits at y - h + rowHeight.
    double x0 = 0;
    double y = 0;
    Int gutterWidth = 0;
    // The width of the fold strip at the gutter's right end; 0 without folding.
    Int foldStrip = 0;
    // Every visible line is repainted, with the gutter background.
    bool full = false;
    // The selection of this paint; a range with no lines when nothing is selected.
    std::shared_ptr<CharSelection> selection;
};
