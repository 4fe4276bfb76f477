// Text drag and drop: dragging the selection out, and taking text dropped on the editor.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/control/code_editor.h"
#include "editor/model/gap_buffer.h"

namespace {

// The drag picture shows at most this many characters of the selection.
constexpr CodeEditor::Int DragImageCharacters = 200;

// The text broken into rows no wider than width: at its line ends, and before a character
// that would pass the width.
std::vector<std::string> wrapText(const std::string& text, double width, platform::Graphics& g) {
    std::vector<std::string> rows(1);
    for (std::size_t i = 0; i < text.size();) {
        std::size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) {
            ++next;
        }
        const std::string character = text.substr(i, next - i);
        i = next;
        if (character == "\r" || character == "\n") {
            if (character == "\r" && i < text.size() && text[i] == '\n') ++i;
            rows.emplace_back();
            continue;
        }
        if (!rows.back().empty() && g.StringWidth(rows.back() + character) > width) {
            rows.emplace_back();
        }
        rows.back() += character;
    }
    return rows;
}

}  // namespace

void CodeEditor::HandleTextDrag(Int x, Int y) {
    DragTextSelection = std::make_shared<DataRange>(mSelStart, mSelLength);
    const auto picture = SelectedTextDragImage();
    const int width = picture ? picture->Width() : 0;
    const int height = picture ? picture->Height() : 0;
    const std::string text = SelText();
    DragSource = weak_from_this();
    if (mHost) {
        mHost->RunTextDrag(text, static_cast<int>(x), static_cast<int>(y), width, height);
    }
    // The toolkit's drag swallows the release, so the drag's end is the only sure place to
    // stop every editor from painting a drop caret for it.
    Dragging = false;
    DragTextOnDrag = false;
    endTextDrag();
}

void CodeEditor::endTextDrag() {
    if (DragSource.lock().get() == this) DragSource.reset();
    DragTextSelection = nullptr;
    InvalidateAllLines();
    Redraw(false);
}

std::unique_ptr<platform::Picture> CodeEditor::SelectedTextDragImage() {
    platform::Picture* measuring = tmpPicture();
    if (!measuring) return nullptr;
    std::string s = TextStorage()->getText(mSelStart, std::min(mSelLength, DragImageCharacters));
    s += " ";
    if (mSelLength > DragImageCharacters) s += "...";
    platform::Graphics& g = measuring->graphics();
    const auto width =
        static_cast<int>(std::min(g.StringWidth(s + " "), static_cast<double>(mWidth)));
    const auto rows = wrapText(s, width, g);
    const double rowHeight = g.TextHeight();
    const auto height = static_cast<int>(static_cast<double>(rows.size()) * rowHeight);
    auto picture =
        platform::graphicsSystem().NewPicture(std::max(width, 1), std::max(height, 1), 32);
    platform::Graphics& pg = picture->graphics();
    pg.SetTextSize(static_cast<double>(mTextSize));
    pg.SetTextFont(mTextFont);
    const double ascent = pg.TextAscent();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        pg.DrawString(rows[i], 0, ascent + static_cast<double>(i) * rowHeight);
    }
    return picture;
}

bool CodeEditor::Event_DragEnter() {
    if (mHost) mHost->SetFocus();
    return false;
}

bool CodeEditor::Event_DragOver(Int x, Int y) {
    DragTextPos = std::max<Int>(CharPosAtXY(x, y), 0);
    // A drag from elsewhere moves the caret with the mouse; this editor's own keeps its
    // selection and shows the drop caret instead.
    if (!DragTextSelection) changeSelection(DragTextPos, 0, false);
    CaretState = true;
    Redraw(false);
    return false;
}

void CodeEditor::Event_DropObject(const std::optional<std::string>& text) {
    if (!text) return;
    CurrentEventID = Ticks();
    RepaintSuspension suspension(*this);
    const bool own = DragSource.lock().get() == this;
    const auto range = DragTextSelection;
    if (own && range && range->Offset() <= DragTextPos &&
        DragTextPos <= range->Offset() + range->Length()) {
        return;
    }
    if (own && range) private_remove(range->Offset(), range->Length(), false);
    // The inserted length, not the dropped one: line ends may change on the way in, and a
    // read-only editor inserts nothing.
    const Int before = TextLength();
    if (!range || DragTextPos < range->Offset()) {
        Insert(DragTextPos, *text);
    } else if (DragTextPos > range->Offset() + range->Length()) {
        Insert(DragTextPos - range->Length(), *text);
    }
    changeSelection(mSelStart, before - TextLength(), false);
    suspension.Release();
    if (!own) {
        DragTextOnDrag = false;
        DragSource.reset();
        DragTextSelection = nullptr;
        InvalidateAllLines();
    }
    if (mHost) mHost->SetFocus();
    Redraw(false);
}
