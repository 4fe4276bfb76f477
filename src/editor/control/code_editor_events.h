#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics.h"

class AutocompleteOptions;
class TextLine;
class TextPlaceholder;

namespace platform {
class ContextMenu;
}

// The 32 events of the code editor, in the order of the control's event table. The host
// assigns a handler to each event it handles; the editor raises an event only when a handler
// is assigned, and an event without one answers False or nothing, so the editor does its own
// handling. Handlers run on the thread that raises the event: LineCountChanged can come from
// the highlighter's thread (after a fold toggle made while highlighting), every other event
// from the main thread.
struct CodeEditorEvents {
    using Int = std::int64_t;

    // The completions of the word around the caret, or nullptr.
    std::function<std::shared_ptr<AutocompleteOptions>(const std::string& prefix)>
        AutocompleteOptionsForPrefix;
    // Opening bracket and its offset, then closing bracket and its offset.
    std::function<void(const std::string&, Int, const std::string&, Int)> BlockCharsMatched;
    std::function<void()> Close;
    // True: the host's menu is used.
    std::function<bool(platform::ContextMenu& menu, Int x, Int y)> ConstructContextualMenu;
    std::function<void()> EnableMenuItems;
    std::function<void()> GotFocus;
    std::function<void(Int line, Int x, Int y)> GutterClicked;
    std::function<void()> HighlightingComplete;
    std::function<void()> HorizontalScrollValueChanged;
    // True consumes the key.
    std::function<bool(const std::string& key)> KeyDown;
    std::function<void(Int count)> LineCountChanged;
    std::function<void()> LostFocus;
    std::function<void(float widthInPixels)> MaxLineLengthChanged;
    // True: the host has dealt with the press.
    std::function<bool(Int x, Int y)> MouseDown;
    std::function<void()> MouseExit;
    std::function<void(Int x, Int y)> MouseMove;
    std::function<void(Int x, Int y)> MouseUp;
    std::function<void()> Open;
    // Line index, graphics, and x, y, width, height of the line's text area.
    std::function<void(Int line, platform::Graphics& g, Int x, Int y, Int width, Int height)>
        PaintAboveLine;
    std::function<void(Int line, platform::Graphics& g, Int x, Int y, Int width, Int height)>
        PaintBelowLine;
    std::function<void(platform::Graphics& g, Int gutterWidth)> PaintOver;
    std::function<void(const std::string& label, Int line, const std::shared_ptr<TextLine>&,
                       const std::shared_ptr<TextPlaceholder>&, bool byDoubleClick)>
        PlaceholderSelected;
    std::function<void()> ScrollValuesChanged;
    // Line number counted from 1, column of the selection start, selection length.
    std::function<void(Int lineNumber, Int column, Int length)> SelChanged;
    // True: the (possibly changed) position is used.
    std::function<bool(Int& x, Int& y)> ShouldDisplaySuggestionWindowAtPos;
    // True opens the completion pop-up.
    std::function<bool(const std::string& key, bool hasOptions)> ShouldTriggerAutocomplete;
    std::function<void()> TextChanged;
    std::function<void(Int offset, const std::string& text)> TextInserted;
    std::function<void(Int offset, const std::string& text)> TextRemoved;
    // True: the given colour replaces the background colour.
    std::function<bool(Int line, platform::Color& color)> UseBackgroundColorForLine;
    // The picture for a bookmarked line, nullptr for the shared bookmark picture.
    std::function<std::shared_ptr<platform::Picture>(Int line)> UseBookmarkIconForLine;
    std::function<void()> VerticalScrollValueChanged;
};
