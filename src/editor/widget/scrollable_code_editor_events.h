#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics.h"

class AutocompleteOptions;
class QAction;

namespace platform {
class ContextMenu;
}

// The 36 events the container raises to the window that places it: the editor's 32 and four
// of the view's own. A handler left empty answers False (Boolean results) or nullptr (object
// results). Every handler runs on the main thread.
struct ScrollableCodeEditorEvents {
    using Int = std::int64_t;

    std::function<void()> TextChanged;
    // Without arguments, and usually on the next pass of the event loop.
    std::function<void()> SelChanged;
    std::function<bool(Int line, platform::Color& color)> UseBackgroundColorForLine;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    std::function<void()> Open;
    std::function<void()> EnableMenuItems;
    std::function<bool(const std::string& key)> KeyDown;
    std::function<std::shared_ptr<AutocompleteOptions>(const std::string& prefix)>
        AutocompleteOptionsForPrefix;
    std::function<void()> Close;
    std::function<bool(platform::ContextMenu& menu, Int x, Int y)> ConstructContextualMenu;
    std::function<void()> HighlightingComplete;
    std::function<void(Int count)> LineCountChanged;
    std::function<void(float widthInPixels)> MaxLineLengthChanged;
    std::function<bool(Int x, Int y)> MouseDown;
    std::function<void(Int x, Int y)> MouseMove;
    std::function<void(Int x, Int y)> MouseUp;
    std::function<void()> ScrollValuesChanged;
    std::function<bool(const std::string& key, bool hasOptions)> ShouldTriggerAutocomplete;
    std::function<void(Int offset, const std::string& text)> TextInserted;
    std::function<void(Int offset, const std::string& text)> TextRemoved;
    // The editor is always told False.
    std::function<void(QAction* item)> ContextualMenuAction;
    std::function<void(Int line, platform::Graphics& g, Int x, Int y, Int width, Int height)>
        PaintAboveLine;
    std::function<void(Int line, platform::Graphics& g, Int x, Int y, Int width, Int height)>
        PaintBelowLine;
    std::function<void(platform::Graphics& g, Int gutterWidth)> PaintOver;
    std::function<void()> VerticalScrollValueChanged;
    std::function<void()> HorizontalScrollValueChanged;
    std::function<std::shared_ptr<platform::Picture>(Int line)> UseBookmarkIconForLine;
    std::function<void(Int line, Int x, Int y)> GutterClicked;
    std::function<void(const std::string&, Int, const std::string&, Int)> BlockCharsMatched;
    // The line index first, then the placeholder's label.
    std::function<void(Int line, const std::string& label)> PlaceholderSelected;
    // Qt's drag-leave carries neither the dragged item nor the action.
    std::function<void()> DragExit;
    std::function<void(const std::string& key)> KeyUp;
    std::function<void()> MouseEnter;
    std::function<void()> MouseExit;
    // True: the (possibly changed) position is used.
    std::function<bool(Int& x, Int& y)> ShouldDisplaySuggestionWindowAtPos;
};
