/*
 * Clipboard and Edit menu handling for the editor. Copy, Cut and Paste exchange the editor's
 * Chr(1) with the clipboard's Chr(0); Copy alone also turns the document's line delimiter into CR
 * LF. HandleEditMenuItem routes an item name to the Edit methods, and each of them returns true
 * once the name is handled. Event_EnableMenuItems sets item states from the selection and the
 * clipboard, using the window's menu bar before the shared EditMenuBar, and the contextual menu
 * copies the same items. The focus events keep hasFocus and the caret blinker in step.
 */
#include <string>
#include <utility>

#include "editor/control/code_editor.h"
#include "editor/control/edit_menu_bar.h"
#include "platform/clipboard.h"
#include "platform/context_menu.h"

namespace {

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // An empty or identical pattern, or one not found, returns the text unchanged. Otherwise
    // matches are replaced left to right without overlap: "a--b--" with "--" to "+" gives "a+b+".
    if (from.empty() || from == to || text.find(from) == std::string::npos) return text;
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        result.append(text, start, at - start);
        result += to;
        start = at + from.size();
    }
    result.append(text, start, std::string::npos);
    return result;
}

// The editor keeps Chr(1) where the clipboard has Chr(0), which would end a C string.
std::string toClipboard(const std::string& text) {
    return replaceAll(text, std::string(1, '\x01'), std::string(1, '\0'));
}

std::string fromClipboard(std::string text) {
    return replaceAll(std::move(text), std::string(1, '\0'), std::string(1, '\x01'));
}

// The item of the window's bar, else the application's of that name.
std::optional<platform::MenuItem> menuItem(MenuBarItems* windowBar, const std::string& name) {
    if (windowBar) {
        if (auto item = windowBar->Item(name)) return item;
    }
    return EditMenuBar::Shared().Item(name);
}

void setEnabled(MenuBarItems* windowBar, const std::string& name, bool enabled) {
    if (windowBar && windowBar->SetEnabled(name, enabled)) return;
    EditMenuBar::Shared().SetEnabled(name, enabled);
}

}  // namespace

void CodeEditor::Copy() {
    if (mSelLength == 0) return;
    // Chr(1) becomes Chr(0) first, then each document delimiter becomes CR LF.
    platform::clipboard().SetText(replaceAll(toClipboard(SelText()), LineDelimiter(), "\r\n"));
}

void CodeEditor::Paste() {
    auto& clipboard = platform::clipboard();
    if (!clipboard.HasText()) return;
    std::string text = clipboard.Text();
    // An empty text would only remove the selection: there is nothing to paste.
    if (text.empty()) return;
    if (IndentVisually()) text = LTrimLines(text);
    // As SetSelText, handing the text on without copying it.
    CurrentEventID = Ticks();
    // The whole selection is replaced by the converted text, and every line is repainted, since a
    // paste may span many of them.
    changeText(mSelStart, mSelLength, fromClipboard(std::move(text)), true, -1, false, false, true);
    InvalidateAllLines();
    Redraw(false);
}

bool CodeEditor::EditCut() {
    // With nothing selected there is nothing to cut, and no undo group to open.
    if (mSelLength == 0) return true;
    // Unlike Copy the document's own line ends go to the clipboard.
    platform::clipboard().SetText(toClipboard(SelText()));
    SetSelText("");
    Redraw(false);
    return true;
}

bool CodeEditor::EditCopy() {
    Copy();
    return true;
}

bool CodeEditor::EditPaste() {
    Paste();
    return true;
}

bool CodeEditor::EditClear() {
    if (mSelLength == 0) return true;
    SetSelText("");
    Redraw(false);
    return true;
}

bool CodeEditor::EditSelectAll() {
    SelectAll();
    Redraw(false);
    return true;
}

bool CodeEditor::HandleEditMenuItem(const std::string& name) {
    if (name == "EditCut") return EditCut();
    if (name == "EditCopy") return EditCopy();
    if (name == "EditPaste") return EditPaste();
    if (name == "EditClear") return EditClear();
    if (name == "EditSelectAll") return EditSelectAll();
    return false;
}

void CodeEditor::Event_EnableMenuItems() {
    MenuBarItems* bar = mHost ? mHost->WindowMenuBar() : nullptr;
    const bool selection = mSelLength > 0;
    // Delete and Cut take the state of Copy.
    for (const char* name : {"EditCopy", "EditClear", "EditCut"}) setEnabled(bar, name, selection);
    // Select All is enabled only when there is text; with none its state is left as it was.
    if (TextLength() > 0) setEnabled(bar, "EditSelectAll", true);
    setEnabled(bar, "EditPaste", platform::clipboard().HasText());
    if (events.EnableMenuItems) events.EnableMenuItems();
}

bool CodeEditor::Event_ConstructContextualMenu(platform::ContextMenu& base, Int x, Int y) {
    // An owner handler that returns true takes over the menu, and no default items are added.
    if (events.ConstructContextualMenu && events.ConstructContextualMenu(base, x, y)) return true;
    MenuBarItems* bar = mHost ? mHost->WindowMenuBar() : nullptr;
    const auto appendCopy = [&](const char* name) {
        if (const auto item = menuItem(bar, name)) base.Append(*item);
    };
    // The leading separator is added only when the menu already has items.
    if (base.ItemCount() > 0) base.Append({"", "-", "", true});
    for (const char* name : {"EditCut", "EditCopy", "EditPaste", "EditClear"}) appendCopy(name);
    base.Append({"", "-", "", true});
    appendCopy("EditSelectAll");
    return true;
}

void CodeEditor::Event_GotFocus() {
    hasFocus = true;
    if (events.GotFocus) events.GotFocus();
    // The blinker runs only with no selection, matching PaintCaret, which draws no caret over a
    // selection.
    enableBlinker(mSelLength == 0);
    Redraw(false);
    mCurrentfocusedfield = weak_from_this();
}

void CodeEditor::Event_LostFocus() {
    // The event id is reset when the focus leaves.
    CurrentEventID = 0;
    hasFocus = false;
    if (events.LostFocus) events.LostFocus();
    enableBlinker(false);
    Redraw(false);
}

void CodeEditor::loseFocus() {
    Event_LostFocus();
}
