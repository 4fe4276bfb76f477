#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics.h"

class CodeEditor;
class DataRange;
class GapBuffer;
class LineManager;

// Draws a run of an editor's lines onto a surface, typically a printer page, keeping the
// editor's highlighting colours, invisible characters and visual indentation. It shares the
// editor's buffer and line list and owns nothing.
class CodeEditorPrinter {
public:
    using Int = std::int64_t;

    // g may be null: then nothing is drawn.
    CodeEditorPrinter(platform::Graphics* g, std::shared_ptr<GapBuffer> textStorage,
                      std::shared_ptr<LineManager> lines, platform::Color defaultColor,
                      bool displayInvisible, bool indentVisually);

    // A printer of the editor's lines; the page gets the editor's font and size in plain style.
    static std::shared_ptr<CodeEditorPrinter> ForEditor(CodeEditor& editor,
                                                        platform::Graphics& page);

    // Draws the lines of the range (offset to offset + length, both included; null for the
    // whole document) in the block, optionally wrapped and with numbered lines. A line is drawn
    // only whole: the run stops before a line that would pass the block's or the surface's
    // bottom, so the next call can start with it, but the block's first line is always drawn.
    // Returns the last line drawn (the range's last index when all was done), -1 without
    // graphics or lines.
    Int DrawBlock(Int x, Int y, Int width, Int height, const DataRange* range, bool wrap,
                  bool lineNumbers);

private:
    platform::Graphics* g;
    std::shared_ptr<GapBuffer> TextStorage;
    std::shared_ptr<LineManager> lines;
    platform::Color defaultColor;
    bool displayInvisible;
    bool indentVisually;
};
