#pragma once

#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/widget/scrollable_code_editor_events.h"
#include "platform/event_loop.h"
#include "platform/graphics.h"

class CodeEditor;
class CodeEditorPrinter;
class CodeEditorView;
class DocumentSymbol;
class EditorScrollBar;
class HighlightDefinition;
class HostedCodeEditor;

// The code editor as windows place it: the editor's view with a vertical and a horizontal
// scroll bar, tied to the editor in both directions. It raises the editor's events as its own
// (in `events`) and passes the editor's methods and properties through; windows reach the
// editor itself with TheEditor. The editor opens on the container's first show, or earlier
// through Open.
class ScrollableCodeEditor : public QWidget {
    Q_OBJECT

public:
    using Int = std::int64_t;

    explicit ScrollableCodeEditor(QWidget* parent = nullptr);
    ~ScrollableCodeEditor() override;

    ScrollableCodeEditorEvents events;

    // --- Children ---

    CodeEditor& contentField() const;
    CodeEditor& TheEditor() const { return contentField(); }
    CodeEditorView* view() const { return mView; }
    QScrollBar* vScrollBar() const { return mVScrollBar; }
    QScrollBar* hScrollBar() const { return mHScrollBar; }
    // Re-raises the editor's selection changes on the next pass of the event loop.
    platform::Timer& SelChangeDeferrer();

    // Runs the editor's opening once: the bars are attached, SetDefaults applied and Open
    // raised from inside it.
    void Open();
    bool IsOpen() const { return mOpened; }

    // --- Focus ---

    // The editor has the focus by the last focus change and is the last editor focused.
    bool HasFocus() const;
    // The focus flag alone, as the focus changes set it.
    bool FocusFlag() const { return mHasFocus; }
    // Gives the focus to the editor.
    void SetFocus();
    bool AllowFocusRing() const { return mAllowFocusRing; }
    void SetAllowFocusRing(bool on) { mAllowFocusRing = on; }
    void UpdateFocusRing(platform::Graphics& g);
    bool HadFocusRing() const { return mHadFocusRing; }

    // --- Methods passed to the editor ---

    void AddBookmark(Int line);
    void AppendText(const std::string& text);
    bool CanRedo();
    bool CanUndo();
    std::shared_ptr<DocumentSymbol> CaretSymbol();
    Int CharPosAtLineNum(Int line);
    Int CharPosAtXY(Int x, Int y);
    void ClearBookmark(Int line);
    void ClearBookmarks();
    void ClearDirtyLines();
    void ClearHighlightedCharacterRanges();
    void ClearLineIcons();
    // A printer of the editor's lines onto the page, in the editor's font.
    std::shared_ptr<::CodeEditorPrinter> CodeEditorPrinter(platform::Graphics& page);
    std::optional<std::vector<std::shared_ptr<DocumentSymbol>>> DocumentSymbols();
    Int Find(const std::string& text, bool ignoreCase, bool wrapAround, bool redraw,
             Int startOffset);
    void FoldAllLines();
    void FoldBlockAtCaretPos();
    std::string GetLine(Int line);
    void Insert(Int offset, const std::string& text);
    void InvalidateAllLines();
    void InvalidateLine(Int line);
    bool IsDirty();
    Int LineCount();
    std::shared_ptr<platform::Picture> LineIcon(Int line);
    void LineIcon(Int line, std::shared_ptr<platform::Picture> picture);
    Int LineNumAtCharPos(Int offset);
    void Redo();
    // An ordinary repaint request, dropped while the editor suspends repainting.
    void Redraw();
    void ReHighlight();
    void ReindentText();
    void ReindentText(Int firstLine, Int lastLine);
    void ResetUndo();
    void ResetUndoDirtyFlag();
    bool Save(const std::string& file, const std::string& fileType, const std::string& encoding);
    // Saves with the file type "Text".
    bool Save(const std::string& file, const std::string& encoding);
    void SelectAll();
    void SelectLine(Int line, bool redraw);
    void Copy();
    void Paste();
    void HighlightCharacterRange(Int offset, Int length, platform::Color color, bool rounded);
    void SetDefaults();
    std::shared_ptr<DocumentSymbol> SymbolAtLine(Int line);
    Int SymbolCount();
    void ToggleLineFold(Int line);
    // The container's top edge in the coordinates of its window.
    Int TopInWindow() const;
    void Undo();
    void UnfoldAllLines();
    // The line's top edge (lineTop) or last pixel row in the editor after scrolling; 0 for a
    // negative index, the last line's bottom edge for a line past the end.
    Int VerticalOffset(Int line, bool lineTop);
    void XYAtCharPos(Int offset, double& x, double& y);

    // --- Properties passed to the editor ---

    bool AutoCloseBrackets() const;
    void SetAutoCloseBrackets(bool on);
    bool AutocompleteAppliesStandardCase() const;
    void SetAutocompleteAppliesStandardCase(bool on);
    bool AutoIndentNewLines() const;
    void SetAutoIndentNewLines(bool on);
    bool Border() const;
    void SetBorder(bool on);
    platform::Color BorderColor() const;
    void SetBorderColor(platform::Color color);
    platform::Color CaretColor() const;
    void SetCaretColor(platform::Color color);
    Int CaretPos() const;
    void SetCaretPos(Int offset);
    bool ClearHighlightedRangesOnTextChange() const;
    void SetClearHighlightedRangesOnTextChange(bool on);
    platform::Color DirtyLinesColor() const;
    void SetDirtyLinesColor(platform::Color color);
    bool DisplayDirtyLines() const;
    void SetDisplayDirtyLines(bool on);
    bool DisplayInvisibleCharacters() const;
    void SetDisplayInvisibleCharacters(bool on);
    bool DisplayLineNumbers() const;
    void SetDisplayLineNumbers(bool on);
    bool DisplayRightMarginMarker() const;
    void SetDisplayRightMarginMarker(bool on);
    bool EnableAutocomplete() const;
    void SetEnableAutocomplete(bool on);
    bool EnableLineFoldings() const;
    void SetEnableLineFoldings(bool on);
    platform::Color GutterBackgroundColor() const;
    void SetGutterBackgroundColor(platform::Color color);
    platform::Color GutterSeparationLineColor() const;
    void SetGutterSeparationLineColor(platform::Color color);
    Int GutterWidth() const;
    bool HighlightMatchingBrackets() const;
    void SetHighlightMatchingBrackets(bool on);
    Int HighlightMatchingBracketsMode() const;
    void SetHighlightMatchingBracketsMode(Int mode);
    Int LeftMarginOffset() const;
    void SetLeftMarginOffset(Int pixels);
    platform::Color LineNumbersColor() const;
    void SetLineNumbersColor(platform::Color color);
    std::string LineNumbersTextFont() const;
    void SetLineNumbersTextFont(const std::string& name);
    Int LineNumbersTextSize() const;
    void SetLineNumbersTextSize(Int size);
    Int MaxVisibleLines() const;
    // The editor's RightScrollMargin, under the name windows give it.
    Int RighScrollMargin() const;
    void SetRighScrollMargin(Int pixels);
    Int RightMarginAtPixel() const;
    void SetRightMarginAtPixel(Int pixels);
    Int ScrollPosition() const;
    void SetScrollPosition(Int row);
    Int ScrollPositionX() const;
    void SetScrollPositionX(Int pixels);
    // Both setters raise the container's SelChanged before they return.
    Int SelLength() const;
    void SetSelLength(Int length);
    Int SelStart() const;
    void SetSelStart(Int offset);
    std::string SelText() const;
    void SetSelText(const std::string& text);
    std::shared_ptr<HighlightDefinition> SyntaxDefinition() const;
    void SetSyntaxDefinition(std::shared_ptr<HighlightDefinition> definition);
    Int TabWidth() const;
    void SetTabWidth(Int width);
    std::string Text() const;
    void SetText(const std::string& text);
    platform::Color TextColor() const;
    void SetTextColor(platform::Color color);
    std::string TextFont() const;
    void SetTextFont(const std::string& name);
    // Whole pixels: the editor's line height truncated; setting h makes it read h + 1.
    Int TextHeight() const;
    void SetTextHeight(Int height);
    Int TextLength() const;
    platform::Color TextSelectionColor() const;
    void SetTextSelectionColor(platform::Color color);
    Int TextSize() const;
    void SetTextSize(Int size);
    bool ThickInsertionPoint() const;
    void SetThickInsertionPoint(bool on);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void hookEditorEvents();
    void layoutChildren();
    // Marks the whole window holding the container for repainting, background erased.
    void invalidateWindow();
    bool drawFocusRing(bool focused, platform::Graphics& g);
    // Runs fn on the main thread: at once there, else posted while the container lives.
    void onMainThread(std::function<void()> fn);

    void contentField_SelChanged();
    void contentField_GotFocus();
    void contentField_LostFocus();
    void contentField_Open();
    void contentField_Close();
    void contentField_LineCountChanged(Int count);
    void vScrollBar_ValueChanged(Int value);
    void hScrollBar_ValueChanged(Int value);
    void SelChangeDeferrer_Action();

    std::shared_ptr<HostedCodeEditor> mEditor;
    CodeEditorView* mView = nullptr;
    QScrollBar* mVScrollBar = nullptr;
    QScrollBar* mHScrollBar = nullptr;
    std::shared_ptr<EditorScrollBar> mVerticalBar;
    std::shared_ptr<EditorScrollBar> mHorizontalBar;
    std::unique_ptr<platform::Timer> mSelChangeDeferrer;
    QPointer<QWidget> mWatchedWindow;
    // Work posted from another thread tests it, so a container that has gone is left alone.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);

    bool mHasFocus = false;
    bool mHadFocusRing = false;
    bool mSettingSelection = false;
    bool mAllowFocusRing = false;
    bool mOpened = false;
    bool mClosed = false;
};
