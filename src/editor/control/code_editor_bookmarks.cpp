// Bookmarks (line indexes) and line icons (pictures on the line objects).

#include "editor/control/code_editor.h"
#include "editor/model/line_manager.h"
#include "editor/model/text_line.h"

namespace {

// Any index is kept; one that names no line is painted nowhere, so only a line is repainted.
void invalidateBookmarkedLine(CodeEditor& editor, CodeEditor::Int line) {
    if (line >= 0 && line < editor.LineCount()) editor.InvalidateLine(line);
}

}  // namespace

void CodeEditor::AddBookmark(Int line) {
    // Adding a line that already has a bookmark leaves a single entry for it.
    BookmarkTable()[line] = false;
    invalidateBookmarkedLine(*this, line);
    Redraw(false);
}

void CodeEditor::ClearBookmark(Int line) {
    // erase returns 0 when the line had no bookmark, and then nothing is repainted.
    if (BookmarkTable().erase(line) == 0) return;
    invalidateBookmarkedLine(*this, line);
    Redraw(false);
}

void CodeEditor::ClearBookmarks() {
    BookmarkTable().clear();
    // Every line is repainted, since any of them may have shown a bookmark.
    InvalidateAllLines();
    Redraw(false);
}

bool CodeEditor::LineHasBookmark(Int line) {
    return BookmarkTable().count(line) > 0;
}

std::vector<CodeEditor::Int> CodeEditor::BookmarkList() {
    std::vector<Int> list;
    for (const auto& [line, unused] : BookmarkTable()) list.push_back(line);
    return list;
}

std::shared_ptr<platform::Picture> CodeEditor::LineIcon(Int line) {
    const auto textLine = lines()->getLine(line);
    // An index that names no line gives null.
    return textLine ? textLine->icon() : nullptr;
}

void CodeEditor::SetLineIcon(Int line, std::shared_ptr<platform::Picture> picture) {
    const auto textLine = lines()->getLine(line);
    // Setting an icon on an index that names no line does nothing.
    if (!textLine) return;
    textLine->setIcon(std::move(picture));
    InvalidateLine(line);
    Redraw(false);
}

void CodeEditor::ClearLineIcons() {
    const auto lineManager = lines();
    for (Int i = 0; i < lineManager->Count(); ++i)
        if (const auto line = lineManager->getLine(i)) line->setIcon(nullptr);
    InvalidateAllLines();
}
