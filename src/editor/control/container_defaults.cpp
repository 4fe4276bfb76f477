/*
 * Sets up an editor from three fixed lists of values, each applied through the editor's setters
 * or, for a few options, by assigning the field directly. ApplyDesignValues gives the full design
 * state, which includes emptying the text and selection and dropping one repaint suspension.
 * ApplyWindowDesignValues zeroes or turns off almost every display value. SetDefaults restores the
 * display look without touching the text, selection or caret.
 */
#include "editor/control/container_defaults.h"

#include "editor/control/code_editor.h"

namespace ContainerDefaults {

void ApplyDesignValues(CodeEditor& editor) {
    editor.SetThickInsertionPoint(true);
    // Zero is written for size, selection colour and height alike.
    editor.SetTextSize(0);
    editor.SetTextSelectionColor(0);
    editor.SetTextHeight(0);
    editor.SetTextFont("System");
    editor.SetTextColor(0x000000);
    // Clearing the text comes before the selection and caret are set to 0, so those values refer
    // to the empty text.
    editor.SetText("");
    editor.SetTabWidth(0);
    editor.SetSelText("");
    editor.SetSelStart(0);
    editor.SetSelLength(0);
    editor.SetScrollPositionX(0);
    editor.SetScrollPosition(0);
    // RightScrollMargin and IndentPixels are plain fields, so assigning them has no setter side
    // effects.
    editor.RightScrollMargin = 150;
    editor.SetRightMarginAtPixel(0);
    editor.SetReadOnly(false);
    editor.SetLineNumbersTextSize(9);
    editor.SetLineNumbersTextFont("System");
    editor.SetLineNumbersColor(0x5A5A5A);
    editor.SetLeftMarginOffset(4);
    // KeepEntireTextIndented and IndentVisually False: a new editor has both off already,
    // and setting either to the value it has does nothing.
    editor.IndentPixels = 16;
    // Removes one level of repaint suspension, if any is held.
    editor.SetIgnoreRepaint(false);
    editor.HighlightMatchingBracketsMode = 0;
    editor.HighlightMatchingBrackets = true;
    editor.HighlightBlocksOnMouseOverGutter = true;
    editor.SetGutterSeparationLineColor(0x888888);
    editor.SetGutterBackgroundColor(0xEEEEEE);
    // The stored folding setting is cleared before SetEnableLineFoldings(false) is called.
    editor.enableLineFoldingSetting = false;
    editor.SetEnableLineFoldings(false);
    editor.EnableAutocomplete = true;
    editor.SetDisplayRightMarginMarker(false);
    editor.SetDisplayLineNumbers(true);
    editor.SetDisplayInvisibleCharacters(false);
    editor.SetDisplayDirtyLines(true);
    editor.disableReset = false;
    editor.SetDirtyLinesColor(0xFF9999);
    editor.ClearHighlightedRangesOnTextChange = true;
    editor.SetCaretPos(0);
    editor.SetCaretColor(0x000000);
    editor.BracketHighlightColor = 0xFFFF00;
    editor.SetBorderColor(0x888888);
    editor.SetBorder(true);
    editor.SetBackColor(0xFFFFFF);
    // Auto-indent is on here, but SetDefaults turns it off.
    editor.AutoIndentNewLines = true;
    editor.AutocompleteAppliesStandardCase = true;
    editor.AutoCloseBrackets = false;
}

// Only the listed values are set, so background colour, folding, autocomplete and bracket options
// keep whatever they had.
void ApplyWindowDesignValues(CodeEditor& editor) {
    editor.SetBorder(false);
    editor.SetBorderColor(0);
    editor.SetCaretColor(0);
    editor.SetDirtyLinesColor(0);
    editor.SetDisplayDirtyLines(false);
    editor.SetDisplayInvisibleCharacters(false);
    editor.SetDisplayLineNumbers(false);
    editor.SetDisplayRightMarginMarker(false);
    editor.SetGutterBackgroundColor(0);
    editor.SetGutterSeparationLineColor(0);
    editor.SetLeftMarginOffset(0);
    editor.SetLineNumbersColor(0);
    editor.SetLineNumbersTextFont("");
    editor.SetLineNumbersTextSize(0);
    editor.SetRightMarginAtPixel(0);
    editor.RightScrollMargin = 0;
    editor.SetTabWidth(0);
    editor.SetTextColor(0);
    editor.SetTextFont("System");
    editor.SetTextHeight(0);
    editor.SetTextSelectionColor(0);
    editor.SetTextSize(0);
    // The thick insertion point is turned off here; both other lists turn it on.
    editor.SetThickInsertionPoint(false);
    editor.SetText("");
    editor.SetSelText("");
    editor.SetSelStart(0);
    editor.SetSelLength(0);
    editor.SetCaretPos(0);
}

// Sets no text, selection, caret or scroll position, so opening an editor keeps its content.
void SetDefaults(CodeEditor& editor) {
    editor.SetBackColor(0xFFFFFF);
    editor.SetBorder(true);
    editor.SetBorderColor(0x888888);
    editor.SetCaretColor(0x000000);
    editor.SetDirtyLinesColor(0xFF9999);
    editor.SetDisplayDirtyLines(true);
    editor.SetDisplayLineNumbers(true);
    editor.SetDisplayRightMarginMarker(false);
    editor.SetGutterBackgroundColor(0xEEEEEE);
    editor.SetGutterSeparationLineColor(0x888888);
    editor.SetLeftMarginOffset(4);
    editor.SetLineNumbersColor(0x5A5A5A);
    editor.SetRightMarginAtPixel(0);
    editor.SetTextColor(0x000000);
    // An empty text font, where ApplyDesignValues uses "System".
    editor.SetTextFont("");
    editor.SetTextSize(0);
    editor.SetTextSelectionColor(0);
    editor.SetThickInsertionPoint(true);
    editor.AutoCloseBrackets = false;
    editor.AutocompleteAppliesStandardCase = true;
    editor.AutoIndentNewLines = false;
    editor.ClearHighlightedRangesOnTextChange = true;
    editor.SetDisplayInvisibleCharacters(false);
    editor.EnableAutocomplete = true;
    editor.SetEnableLineFoldings(false);
    editor.HighlightMatchingBrackets = true;
    editor.HighlightMatchingBracketsMode = 0;
    editor.BracketHighlightColor = 0xFFFF00;
    editor.SetLineNumbersTextFont("System");
    editor.SetLineNumbersTextSize(9);
}

}  // namespace ContainerDefaults
