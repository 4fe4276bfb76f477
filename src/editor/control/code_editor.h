#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "editor/control/code_editor_events.h"
#include "editor/control/code_editor_host.h"
#include "editor/control/line_marks.h"
#include "editor/model/data_range.h"
#include "editor/model/i_code_editor.h"
#include "editor/model/message_receiver.h"
#include "platform/event_loop.h"
#include "platform/graphics.h"

class AutocompleteOptions;
class CaretBlinker;
class CharSelection;
class CharSelectionManager;
class DocumentSymbol;
class GapBuffer;
class HighlightDefinition;
class ISyntaxDefinition;
class IndentRewrites;
class LineHighlighter;
class LineManager;
class Message;
class ModifiedLineRangeManager;
class RegularExpression;
class SuggestionWindow;
class TextLine;
class TextPlaceholder;
class TextSegment;
class UndoManager;

namespace platform {
class ContextMenu;
class ScrollBar;
}  // namespace platform

// The code editor control: one document (text, lines, undo history) kept highlighted from a
// background thread, painted through platform::Graphics and fed abstract input by its host.
// It knows nothing of the toolkit: it reaches the widget that shows it through
// CodeEditorHost and tells it what happens through the handlers in `events`.
//
// Make it with std::make_shared: the highlighter and the undo records hold it weakly.
// Everything runs on the main thread except where a comment says otherwise; the highlighter
// thread reaches only InvalidateLine, Redraw, MaxVisibleLines, VisibleLineRange,
// IndentVisually and EnableLineFoldings.
class CodeEditor : public MessageReceiver,
                   public ICodeEditor,
                   public std::enable_shared_from_this<CodeEditor> {
public:
    using Int = std::int64_t;

    // A text of more lines than this switches line folding off while it is loaded.
    static constexpr Int LargeTextLineCount = 15000;
    // Ticks (1/60 s) after which a run of typing or deleting starts a new undo group.
    static constexpr Int UndoGroupTicks = 180;

    CodeEditor();
    ~CodeEditor() override;
    CodeEditor(const CodeEditor&) = delete;
    CodeEditor& operator=(const CodeEditor&) = delete;

    // --- Host, size and time ---

    // The widget showing the editor; nullptr for none. Not owned.
    void SetHost(CodeEditorHost* host) { mHost = host; }
    CodeEditorHost* Host() const { return mHost; }
    // The handlers of the host; an event is raised only when its handler is set.
    CodeEditorEvents events;
    // The control's size in pixels, as the host lays it out.
    void Resize(int width, int height);
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    // The tick counter (1/60 s) that dates undo groups; tests give their own.
    void SetTickSource(std::function<Int()> ticks);
    Int Ticks() const;

    // --- Lifecycle ---

    // The canvas's open and close events.
    void Event_Open();
    void Event_Close();

    // The model, each made on first read. The first read of TextStorage also starts the caret
    // blinker; the first read of lines registers the editor for the line manager's messages.
    std::shared_ptr<GapBuffer> TextStorage();
    void SetTextStorage(std::shared_ptr<GapBuffer> storage) { mTextStorage = std::move(storage); }
    std::shared_ptr<LineManager> lines();
    void SetLines(std::shared_ptr<LineManager> lineManager) { mLines = std::move(lineManager); }
    std::shared_ptr<UndoManager> UndoMgr();
    void SetUndoMgr(std::shared_ptr<UndoManager> manager) { mUndoMgr = std::move(manager); }
    std::shared_ptr<ModifiedLineRangeManager> modifiedLines();
    void SetModifiedLines(std::shared_ptr<ModifiedLineRangeManager> set) {
        mModifiedLines = std::move(set);
    }
    // Bookmarked line indexes (keys); made empty on first read.
    std::map<Int, bool>& BookmarkTable();
    std::shared_ptr<LineManager> private_lines() override { return lines(); }

    bool ReadOnly() const { return mReadOnly; }
    void SetReadOnly(bool value);
    // The editor that most recently gained the keyboard focus, or nullptr.
    static std::shared_ptr<CodeEditor> CurrentFocusedField();

    // --- Document properties ---

    // Loads a new document: a clean history (unless disableReset), caret at 0.
    std::string Text();
    void SetText(const std::string& text);
    // The characters of a range; "" for a negative offset or a length of 0 or less.
    std::string Text(Int offset, Int length);
    Int TextLength() override;

    std::shared_ptr<HighlightDefinition> SyntaxDefinition() const { return mSyntaxDefinition; }
    void SetSyntaxDefinition(std::shared_ptr<HighlightDefinition> definition);

    bool EnableLineFoldings() const { return mEnableLineFoldings.load(); }
    // Switching it off unfolds every line.
    void SetEnableLineFoldings(bool value);
    bool IndentVisually() const { return mIndentVisually.load(); }
    bool KeepEntireTextIndented() const { return mKeepEntireTextIndented; }

    // True makes the next Text assignment one undoable step.
    bool disableReset = false;
    // Folding was on when a text of more than LargeTextLineCount lines switched it off; the
    // next smaller text switches it on again and clears this, and so does the host's setting.
    bool enableLineFoldingSetting = false;
    bool ClearHighlightedRangesOnTextChange = true;
    bool AutoIndentNewLines = true;
    Int IndentPixels = 16;
    bool AutoCloseBrackets = false;
    bool HighlightMatchingBrackets = true;
    Int HighlightMatchingBracketsMode = 0;
    platform::Color BracketHighlightColor = 0xFFFF00;
    bool EnableAutocomplete = false;
    bool AutocompleteAppliesStandardCase = true;
    bool HighlightBlocksOnMouseOverGutter = false;
    Int RightScrollMargin = 150;

    // The outline of the foldable block under the mouse, in pixels from the text area's
    // left edge; nullptr while none is shown.
    struct BlockOutline {
        Int startLine = 0;
        Int x = 0;
        double y = 0;
        Int w = 0;
        double h = 0;
    };
    std::shared_ptr<BlockOutline> MouseOverBlock;

    // --- Display properties ---

    platform::Color BackColor() const { return mBackColor; }
    void SetBackColor(platform::Color color);
    platform::Color TextColor() const { return mTextColor; }
    void SetTextColor(platform::Color color);
    const std::string& TextFont() const { return mTextFont; }
    void SetTextFont(const std::string& name);
    Int TextSize() const { return mTextSize; }
    void SetTextSize(Int size);
    // The line height: the measured text height + 1; measured when the cache is 0.
    double TextHeight();
    void SetTextHeight(double height);
    platform::Color TextSelectionColor() const { return mTextselectioncolor; }
    void SetTextSelectionColor(platform::Color color);
    bool ThickInsertionPoint() const { return mThickInsertionPoint; }
    void SetThickInsertionPoint(bool on) { mThickInsertionPoint = on; }
    platform::Color CaretColor() const { return mCaretColor; }
    void SetCaretColor(platform::Color color);
    bool Border() const { return mDrawFrame; }
    void SetBorder(bool on);
    platform::Color BorderColor() const { return mFrameColor; }
    void SetBorderColor(platform::Color color);
    bool DisplayLineNumbers() const { return mDisplayLineNumbers; }
    void SetDisplayLineNumbers(bool on);
    platform::Color LineNumbersColor() const { return mLineNumbersColor; }
    void SetLineNumbersColor(platform::Color color);
    const std::string& LineNumbersTextFont() const { return mLinenumberstextfont; }
    void SetLineNumbersTextFont(const std::string& name);
    Int LineNumbersTextSize() const { return mLinenumberstextsize; }
    void SetLineNumbersTextSize(Int size);
    platform::Color GutterBackgroundColor() const { return mGutterBackgroundColor; }
    void SetGutterBackgroundColor(platform::Color color);
    platform::Color GutterSeparationLineColor() const { return mGutterSeparationLineColor; }
    void SetGutterSeparationLineColor(platform::Color color);
    bool DisplayDirtyLines() const { return mDisplaydirtylines; }
    void SetDisplayDirtyLines(bool on);
    platform::Color DirtyLinesColor() const { return mDirtylinescolor; }
    void SetDirtyLinesColor(platform::Color color);
    bool DisplayInvisibleCharacters() const { return mDisplayInvisibleCharacters; }
    void SetDisplayInvisibleCharacters(bool on);
    bool DisplayRightMarginMarker() const { return mDisplayrightmarginmarker; }
    void SetDisplayRightMarginMarker(bool on);
    // The position of the right-margin line from the start of the text. While 0 is stored, the
    // first read takes the printable width of the default printer's page once; a write makes
    // the next read ask again. Showing the marker reads it at once, so the paint, which reads
    // it only while the marker is shown, never waits on a printer.
    Int RightMarginAtPixel();
    void SetRightMarginAtPixel(Int pixels);
    Int LeftMarginOffset() const { return mLeftMarginOffset; }
    void SetLeftMarginOffset(Int pixels);
    Int TabWidth() const { return mTabwidth; }
    // Values below 1 become 1.
    void SetTabWidth(Int width);
    // The gutter width; 0 without line numbers. Writing any value clears the cache.
    Int LineNumOffset();
    void SetLineNumOffset(Int ignored);
    Int GutterWidth() { return LineNumOffset(); }
    // Whole lines that fit the control's height, at most the line count. On a worker thread
    // the value of the last main-thread read.
    Int MaxVisibleLines();
    // First line and count of the lines painted last; the paint updates it in place.
    std::shared_ptr<DataRange> VisibleLineRange();
    void SetVisibleLineRange(std::shared_ptr<DataRange> range);
    Int ScrollPosition() const { return mscrollPosition; }
    void SetScrollPosition(Int row);
    Int ScrollPositionX() const { return mScrollPositionX; }
    void SetScrollPositionX(Int pixels);
    // A screen down or up, the first row, the last full screen.
    void PageDown();
    void PageUp();
    void ScrollHome();
    void ScrollEnd();

    // --- Marker pictures, shared by every editor of the process ---

    // Each is read from its file in the resources folder (the left half the picture, the
    // right half its mask) at the first read that finds the file; nullptr until then.
    static platform::Picture* BlockStartImage();
    static platform::Picture* BlockEndImage();
    static platform::Picture* BlockFoldedImage();
    static platform::Picture* BookmarkImage();
    // One red pixel drawn at one third opacity, stretched into the right-margin line.
    static platform::Picture* RightMarginLineImage();

    // --- Repainting ---

    // True while a level of repaint suspension is held.
    bool IgnoreRepaint() const { return mIgnoreRepaintCount > 0; }
    void SetIgnoreRepaint(bool value);
    void ForceHonorRepaint();
    // Asks for a repaint; skipped while suspended unless forced. Callable from any thread.
    void Redraw(bool force);
    void RedrawCaret();
    // Marks a line for the next paint; a negative index marks all. Callable from any thread.
    void InvalidateLine(Int lineIndex);
    // Marks count lines from first, as one range.
    void InvalidateLines(Int first, Int count);
    void InvalidateAllLines() { InvalidateLine(-1); }
    // The lines marked for repainting (-1: all).
    LineMarks& invalidLines();
    void SetInvalidLines(std::unique_ptr<LineMarks> lines);
    bool FullRefresh() const { return fullRefresh; }
    bool RedrawEverything() const { return mRedrawEverything; }
    // The toolkit's immediate repaints, which the editor turns off.
    void Refresh(bool eraseBackground);
    void RefreshRect(Int x, Int y, Int width, Int height, bool eraseBackground);
    // Removes every highlighted range and marks all lines; nothing when there is none.
    void ClearHighlightedCharacterRanges();
    // The highlighted ranges, made empty on first read; the setter marks nothing.
    CharSelectionManager& HighlightedRanges();
    void SetHighlightedRanges(std::unique_ptr<CharSelectionManager> ranges);

    // --- Caret and selection ---

    Int CaretPos() override { return mCaretPos; }
    // Moves the caret with nothing selected, when the value differs.
    void SetCaretPos(Int offset);
    Int CaretLine() const { return mCaretline; }
    Int CaretColumn();
    Int SelStart() const { return mSelStart; }
    void SetSelStart(Int offset) override;
    Int SelLength() const { return mSelLength; }
    void SetSelLength(Int length);
    std::string SelText();
    // Replaces the selection as an undo group of its own.
    void SetSelText(const std::string& text);
    void SelectAll();
    void SelectLine(Int line, bool redraw);

    // --- Text access and line queries ---

    Int LineCount();
    // The line's text with its delimiter; "" for a missing line.
    std::string GetLine(Int line);
    // 0 for a missing line.
    Int LineOffset(Int line);
    // -1 for a missing line.
    Int CharPosAtLineNum(Int line);
    Int LineNumAtCharPos(Int offset);
    std::string LineDelimiter();

    // --- Changing the text ---

    void Insert(Int offset, const std::string& text) override;
    void Replace(Int offset, Int length, const std::string& text, bool markForIndentation);
    void AppendText(const std::string& text);
    void private_replace(Int offset, Int length, const std::string& text, bool markForIndentation,
                         Int eventID, bool keepSelection, bool noBracketMatching) override;
    void private_remove(Int offset, Int length, bool moveCaretBack) override;
    void private_replaceVerbatim(Int offset, Int length, const std::string& text) override;

    // --- Highlighting ---

    bool HighLighterTaskBusy();
    void ReHighlight();
    // Clears the changed-line marks of the gutter.
    void ClearDirtyLines();

    // --- Undo and saving ---

    void Undo();
    void Redo();
    bool CanUndo();
    bool CanRedo();
    bool IsDirty();
    bool IsUndoing();
    void ResetUndo();
    void ResetUndoDirtyFlag();
    void DisableUndoHandling();
    Int CurrentUndoEventID() const { return CurrentEventID; }
    // Writes the text to the file; false for an empty path. The file is replaced whole or
    // not at all. Only UTF-8 is written; the file type has no effect.
    bool Save(const std::string& file, const std::string& fileType, const std::string& encoding);
    bool Save(const std::string& file, const std::string& encoding);

    // --- Geometry ---

    // The document offset under a point of the control; -1 when there is no line for it.
    Int CharPosAtXY(Int x, Int y);
    // x: the left edge of the offset's character; y: the bottom edge of its line's row.
    void XYAtCharPos(Int offset, double& x, double& y);
    // The control's top-left corner on the screen.
    void getFieldXY(double& x, double& y);
    void SetScrollbars(std::shared_ptr<platform::ScrollBar> horizontal,
                       std::shared_ptr<platform::ScrollBar> vertical);

    // --- Brackets ---

    bool IsBlockChar(const std::string& text);
    Int NextBlockChar(const std::string& bracket, Int offset, std::string& partner);
    Int PreviousBlockChar(const std::string& bracket, Int offset, std::string& partner);

    // --- Keys ---

    // The control's key event: the owner's KeyDown handler sees the key first. True when the
    // key was consumed.
    bool Event_KeyDown(const std::string& key);
    // The key table (EditorKeys codes, or text to type); also the entry of keys that the
    // autocomplete pop-up passes on. False leaves the key to the toolkit.
    bool HandleKeyDown(const std::string& key);

    void CreateMouseOverBlockHighlight(Int line);
    void HighlightCharacterRange(Int offset, Int length, platform::Color color, bool rounded);

    // --- Clipboard, Edit menu, context menu and focus ---

    // Copy puts the selection on the clipboard with CR LF line ends; Paste replaces the
    // selection with the clipboard's text. Chr(0) on the clipboard stands for Chr(1) here.
    void Copy();
    void Paste();
    // The menu update while the editor has the focus: enables the Edit items of the menu bar
    // its window shows (the application's for items that bar lacks).
    void Event_EnableMenuItems();
    // Appends the Edit items unless the owner's handler builds the menu; true: show it.
    bool Event_ConstructContextualMenu(platform::ContextMenu& base, Int x, Int y);
    // The handler of a chosen Edit item (of the menu bar or a context menu's copy) by its
    // name; false for a name the editor does not handle.
    bool HandleEditMenuItem(const std::string& name);
    bool EditCut();
    bool EditCopy();
    bool EditPaste();
    bool EditClear();
    bool EditSelectAll();
    void Event_GotFocus();
    void Event_LostFocus();
    void loseFocus();

    // --- Mouse ---

    // Points are pixels of the control, the gutter from x = 0. True: the editor takes the
    // press and wants its drags and release. A contextual click is left to the context menu.
    bool Event_MouseDown(Int x, Int y, bool contextualClick = false);
    void Event_MouseUp(Int x, Int y);
    // A move with the button held after a press the editor took.
    void Event_MouseDrag(Int x, Int y);
    void Event_MouseMove(Int x, Int y);
    void Event_MouseExit();
    // deltaY in lines, deltaX in steps of 5 pixels. Always false.
    bool Event_MouseWheel(Int x, Int y, Int deltaX, Int deltaY);

    // --- Text drag and drop ---

    // Neither refuses the drag.
    bool Event_DragEnter();
    bool Event_DragOver(Int x, Int y);
    // text: the dropped item's text; nullopt when it carries none.
    void Event_DropObject(const std::optional<std::string>& text);

    // --- Painting ---

    // The paint event: repaints the marked lines, the selection's lines old and new, and
    // every line after a request for all, into the back buffer, then lays the gutter, frame,
    // block outline, bracket ring, right-margin line, caret and PaintOver on g.
    void Event_Paint(platform::Graphics& g);
    void drawContents(platform::Graphics& g);
    // Draws the caret at the offset on every second call while it may show; leftX is the
    // gutter's right edge, left of which no caret is drawn.
    void PaintCaret(Int offset, platform::Graphics& g, Int leftX);
    // The ring around the bracket at blockBeginPosX and blockBeginPosY.
    void PaintHighlightedBlock(platform::Graphics& g);

    // --- Indentation ---

    // Indents every line (or the range) by the block rules, leading white space replaced.
    void ReindentText();
    void ReindentText(Int firstLine, Int lastLine);
    // Setting either re-indents the whole text when the value changes.
    void SetIndentVisually(bool value);
    void SetKeepEntireTextIndented(bool value);
    // The text with every line's leading white space removed, lines joined by EndOfLine.
    static std::string LTrimLines(const std::string& text);

    // --- Folding ---

    // Each does nothing while EnableLineFoldings is off.
    void ToggleLineFold(Int line);
    void FoldBlockAtCaretPos();
    void FoldAllLines();
    void UnfoldAllLines();
    // The start line of the innermost block enclosing the line, else the line itself when it
    // starts a block; -1 for none.
    Int OpeningBlockLineForLine(Int line);

    // --- Find ---

    // Finds findText literally from startOffset (negative: after the selection), selects it
    // and returns its start; -1 when not found. wrapAround beeps and searches from the top.
    Int Find(const std::string& findText, bool ignoreCase, bool wrapAround, bool redraw,
             Int startOffset);
    // The characters of the text in reverse order.
    static std::string Reverse(const std::string& text);

    // --- Document symbols ---

    // Offsets count from the document start. Nothing until a line with symbols was found.
    std::optional<std::vector<std::shared_ptr<DocumentSymbol>>> DocumentSymbols();
    // The number of lines that carry symbols.
    Int SymbolCount();
    std::shared_ptr<DocumentSymbol> SymbolAtLine(Int line);
    std::shared_ptr<DocumentSymbol> CaretSymbol();

    // --- Autocomplete ---

    void AutocompleteManual();

    // --- Placeholders ---

    void SelectNextPlaceholder();

    // --- Bookmarks and line icons ---

    // Any index is kept, also one past the last line: it marks whatever line later has it.
    void AddBookmark(Int line);
    void ClearBookmark(Int line);
    void ClearBookmarks();
    bool LineHasBookmark(Int line);
    // Ascending.
    std::vector<Int> BookmarkList();
    // nullptr for a line without an icon or a missing line.
    std::shared_ptr<platform::Picture> LineIcon(Int line);
    // Does nothing for a missing line.
    void SetLineIcon(Int line, std::shared_ptr<platform::Picture> picture);
    void ClearLineIcons();

    // MessageReceiver: the line manager's, the highlighter's and the pop-up's messages.
    void receiveMessage(const std::shared_ptr<Message>& message) override;

protected:
    friend class LineHighlighter;
    friend class CaretBlinker;

    // --- Highlighting ---

    // Asks for highlighting: starts a run unless one is going on.
    void Highlight();
    void HighlightNow(platform::Timer* unused);
    // The highlighter, made first when create is true and there is none.
    std::shared_ptr<LineHighlighter> highLighterTask(bool create);
    // Stops a running highlighter; returns once its run has ended.
    void StopHighlighter();
    void LineHighlighted(Int lineIndex);
    // Keeps the line among the document's symbol lines when it carries symbols.
    void noteLineSymbols(Int lineIndex);
    // The same on a manager the caller holds; true when the line was noted, which yields.
    bool noteLineSymbols(LineManager& lineManager, Int lineIndex);
    void LineSymbolsRemoved(const std::vector<std::shared_ptr<TextLine>>& removed);
    // Empties the set of lines that carry document symbols, marks included.
    void clearSymbolLines();

    // --- Change path ---

    // Backspace (forward false) and Delete (forward true).
    void DeleteChars(bool forward);
    void HandleTextChanged();
    // The undo-group rule of the keys: a key that types (typingKey) or deletes opens a new
    // group when the previous key was of the other kind, when no group is open, or when the
    // open group began more than UndoGroupTicks ago.
    void OpenUndoGroupForKey(bool typingKey);

    // --- Brackets ---

    void HighlightClosingBlock(const std::string& bracket, Int offset);
    void HighlightOpeningBlock(const std::string& bracket, Int offset);

    // --- Autocomplete ---

    std::shared_ptr<TextSegment> CurrentWord();
    bool fetchAutocompleteOptions();
    void AutocompleteEOL();
    std::shared_ptr<AutocompleteOptions> CurrentAutocompleteOptions() const {
        return mCurrentAutocompleteOptions;
    }
    // Inserts the chosen completion in place of the word's part before the caret.
    void AutocompleteOptionSelected(const std::string& completion);
    void AutocompleteCancelled(bool focusBack);
    // The messages of the open suggestion window.
    void receiveSuggestionWindowMessage(const std::shared_ptr<Message>& message);
    // The open suggestion window, nullptr for none.
    std::shared_ptr<SuggestionWindow> currentSuggestionWindow;

    // --- Indentation ---

    // Indents one line: replace mode rewrites its leading white space, keep mode puts the
    // level's tabs in front of it. carried hands the block state from line to line. True when
    // the line's state, indent or text changed, and for a missing line.
    bool private_indentline(Int lineIndex, bool replaceMode, std::optional<std::string>& carried);
    // With KeepEntireTextIndented, indents the lines waiting for it and those that follow.
    void updateIndentation();
    // Adds (or removes) one leading tab on every line of the range.
    void IndentLines(Int firstLine, Int lastLine, bool add);
    // count tabs, at most 256; "" for a count below 1.
    std::string indentStr(Int count);

    // --- Character scans ---

    bool matchesRegex(const std::string& pattern, const std::string& text);
    Int previousCharInSet(Int position, const std::string& pattern);
    Int nextCharInSet(Int position, const std::string& pattern);
    // Word characters are letters, digits and "_"; each test takes a one-character string.
    bool IsAlpha(const std::string& character);
    bool IsWhitespace(const std::string& character);
    // Forward scans look from offset + 1 and give the first position that passes, else the
    // text length (nextNonWhitespace: the limit, a negative limit meaning the text length).
    Int nextAlpha(Int offset);
    Int nextNonAlpha(Int offset);
    Int nextNonWhitespace(Int offset, Int limit);
    // Backward scans skip the character before offset and give the position just after the
    // nearest earlier one that passes, else 0.
    Int previousAlpha(Int offset);
    Int previousNonAlpha(Int offset);
    Int previousNonWhitespace(Int offset);
    // The position just after the nearest whole line delimiter so found.
    Int previousLineDelimiter(Int offset);

    // --- Caret movement ---

    // Line mode goes to the line's start or end; Alt held makes a word step. Shift held moves
    // the selection's far end and keeps the caret as the anchor.
    void moveCaretLeft(bool lineMode);
    void moveCaretRight(bool lineMode);
    // page: a screen less one line; document: to the start or end of the text.
    void moveCaretUp(bool page, bool document);
    void moveCaretDown(bool page, bool document);

    // --- Selection, geometry and scrolling ---

    void changeSelection(Int start, Int length, bool byDoubleClick);
    // Remembers the offset (negative: the caret) for vertical caret moves.
    void updateDesiredColumn(Int offset);
    // That offset's position in pixels from the text area's left edge.
    Int caretDesiredColumn();
    void enableBlinker(bool on);
    // The editor's own measuring picture, set to TextFont and TextSize in plain style;
    // nullptr without a graphics system.
    platform::Picture* tmpPicture();
    // The offset in the line for x in pixels from the text origin; found by a binary search
    // over the line's widths, so a point on a very long line costs a few measurements.
    Int offsetForXPos(const std::shared_ptr<TextLine>& line, Int x);
    float XposForOffset(const std::shared_ptr<TextLine>& line, Int offset);
    void XYAtCharPos(Int offset, Int lineIndex, double& x, double& y);
    Int FoldingOffset();
    Int visibleAndHiddenLines();
    void changeScrollValues(Int newX, Int newTop);
    void ViewToCharPos(Int offset);
    void ViewToCharPos(Int lineIndex, Int offset);
    void CalculateMaxHorizontalSB();
    void CalculateMaxVerticalSB();
    void LineCountChanged(Int count);
    void MaxLineLengthChanged(Int lineIndex);
    void redrawThreadSafe();
    void redrawNow();

    // --- Mouse clicks, drags and text drag and drop ---

    // Each tests a release against the last one; true when it made its selection.
    bool checkTripleClick(Int x, Int y);
    bool checkDoubleClick(Int x, Int y);
    // Select around the caret, and the caret's line.
    virtual void handleDoubleClick();
    virtual void handleTripleClick();
    // The toolkit's double-click time in ticks; 20 when it gives less than one.
    Int getDoubleClickTimeTicks();
    virtual void HandleDragOnGutter(Int x, Int y);
    virtual void HandleVerticalMouseDrag(Int x, Int y);
    virtual void HandleHorizontalMouseDrag(Int x, Int y);
    // Hands the selected text to the host's drag; returns when the drag has ended.
    virtual void HandleTextDrag(Int x, Int y);
    // The selected text (200 characters at most) wrapped at the control's width.
    virtual std::unique_ptr<platform::Picture> SelectedTextDragImage();
    Int lastMouseDownX = 0;
    Int lastMouseDownY = 0;
    Int lastMouseUpX = 0;
    Int lastMouseUpY = 0;
    Int lastClickTicks = 0;
    Int lastTripleClickTicks = 0;
    bool isDoubleClick = false;
    // The line last pressed in the gutter, the fixed end of a line drag; -1 after a press
    // in the text.
    Int selectedLine = 0;
    Int lastDragTicks = 0;
    // The last press fell inside the selection: a drag moves the text.
    bool DragTextOnDrag = false;

    // --- Paint state ---

    // The whole control as last painted; the gutter as last painted.
    std::unique_ptr<platform::Picture> mBackBuffer;
    std::unique_ptr<platform::Picture> Gutter;
    // The ScrollPosition at which the gutter background was last painted whole.
    Int lastDrawnTopLine = 0;
    // The selection the last completed paint drew; its lines are repainted by the next.
    std::shared_ptr<CharSelection> previouslyDrawnSelection;
    // The editor whose text is being dragged, shared by all; the drop position under the
    // mouse; the dragged range of this editor's text.
    static std::weak_ptr<CodeEditor> DragSource;
    Int DragTextPos = 0;
    std::shared_ptr<DataRange> DragTextSelection;

    // --- State read by the other parts of the control ---

    // The undo group stamped on new records; 0: none open.
    Int CurrentEventID = 0;
    bool typing = false;
    bool hasFocus = false;
    bool cursorIsIbeam = true;
    double blockBeginPosX = 0;
    double blockBeginPosY = 0;
    std::shared_ptr<CharSelection> MatchingBlockHighlight;
    bool loadingDocument = false;
    std::atomic<bool> mWindowIsClosing{false};
    bool CaretState = false;
    // Set while the mouse drags with the button down: a placeholder then gives its nearer edge.
    bool Dragging = false;
    bool mRedrawCaret = false;
    // The offset whose horizontal position vertical caret moves aim for.
    Int desiredColumnCharPos = 0;
    std::string trailingSuggestion;
    std::string OptionForTrailingSuggestion;
    double AutocompleteSuggestionInsertionX = 0;
    // The set of lines that carry document symbols, by its number of lines: each member is
    // marked on itself (TextLine::inSymbolLines). Nothing until the first is reported.
    std::optional<Int> CurrentDocumentSymbols;
    // Set by the indentation code; the highlighter reads it at the start of each run.
    std::atomic<bool> mIndentVisually{false};
    bool mKeepEntireTextIndented = false;

    // The model objects as held, without making them.
    std::shared_ptr<GapBuffer> mTextStorage;
    std::shared_ptr<LineManager> mLines;
    std::shared_ptr<UndoManager> mUndoMgr;
    std::shared_ptr<ModifiedLineRangeManager> mModifiedLines;
    std::shared_ptr<LineHighlighter> mHighlighter;

private:
    // One level of repaint suspension held by a bulk operation; a handler that throws in the
    // middle must not leave the editor suspended for good.
    class RepaintSuspension {
    public:
        explicit RepaintSuspension(CodeEditor& editor) : mEditor(editor) {
            mEditor.SetIgnoreRepaint(true);
        }
        ~RepaintSuspension() { Release(); }
        RepaintSuspension(const RepaintSuspension&) = delete;
        RepaintSuspension& operator=(const RepaintSuspension&) = delete;
        void Release() {
            if (mHeld) mEditor.SetIgnoreRepaint(false);
            mHeld = false;
        }

    private:
        CodeEditor& mEditor;
        bool mHeld = true;
    };

    void raiseSelChanged(Int lineIndex, Int column, Int length);
    // Ends a text drag of this editor: no editor paints a drop caret for it any longer.
    void endTextDrag();

    // One paint's values, shared by the line, gutter and overlay steps.
    struct PaintPass;
    void paintLineBand(PaintPass& pass, Int lineIndex, TextLine& line);
    void prepareGutter(PaintPass& pass);
    void paintGutterCell(PaintPass& pass, Int lineIndex, TextLine& line);
    void paintMouseOverBlock(PaintPass& pass);

    // The scans of the character classes; see nextNonAlpha and previousNonAlpha.
    Int nextMatching(Int offset, Int limit, bool (*passes)(char32_t));
    Int previousMatching(Int offset, bool (*passes)(char32_t));
    // Caret movement: the matching-bracket check of a one-step move, the row of a line as the
    // view shows it, and the line a vertical move aims for, counted in rows.
    void checkBracketAt(Int offset);
    Int rowOfLine(Int lineIndex);
    Int lineAtRowsFrom(Int lineIndex, Int rows);
    // Types a key that the key table does not take: replaces the selection, indents it (Tab),
    // or inserts the key, closing an opening bracket when asked to.
    void typeKey(const std::string& key, char32_t code, bool shift);
    // True for an offset between the CR and the LF of a CR LF delimiter.
    bool splitsLineDelimiter(Int offset);
    // Shows the bracket at offset as the partner of a typed one, in the matching mode.
    void showMatchingBracket(Int offset);
    // Undo and Redo: one replay of the history in either direction.
    void replayHistory(bool redo);
    void switchLineFoldings(bool value);
    // Measures the longest line anew, as after a change of font or size.
    void remeasureLongestLine();
    void changedRange(Int first, Int count);
    // Brings the line list up to date after a change of the buffer, keeping the dirty-line
    // set in step, and then highlights the caret line when a run is under way.
    void updateLines(Int offset, Int removed, const std::string& inserted, bool markForIndentation,
                     Int editedLine);
    // private_replace with the text taken as it is (convertLineEnds false) or with its line
    // ends turned into the document's delimiter. The text is taken over: the undo record keeps
    // it without another copy.
    void changeText(Int offset, Int length, std::string text, bool markForIndentation, Int eventID,
                    bool keepSelection, bool noBracketMatching, bool convertLineEnds);
    // The caret line after the lines changed: the caret's offset may stay while its line moves.
    void followCaretLine();
    bool isWorkerThread() const;

    CodeEditorHost* mHost = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    std::function<Int()> mTicks;

    std::unique_ptr<std::map<Int, bool>> mBookmarktable;
    std::unique_ptr<CharSelectionManager> mHighlightedRanges;
    std::shared_ptr<HighlightDefinition> mSyntaxDefinition;
    std::unique_ptr<CaretBlinker> caretBlinker;
    std::shared_ptr<AutocompleteOptions> mCurrentAutocompleteOptions;

    // Indentation: the run of tabs indentStr cuts from, the block rules of the definition as
    // the lines read them, and the pass collecting its rewrites while one runs.
    friend class IndentRewrites;
    std::string mIndentString;
    std::shared_ptr<ISyntaxDefinition> mIndentRules;
    const HighlightDefinition* mIndentRulesFor = nullptr;
    IndentRewrites* mIndentRewrites = nullptr;
    ISyntaxDefinition* indentationRules();
    // Replaces the first count characters of the line by text, as an indentation rewrite.
    void rewriteLineStart(Int lineIndex, Int count, const std::string& text);
    // Runs pass over lines with its rewrites collected and applied to the line list at once.
    void runIndentationPass(const std::function<void()>& pass);
    std::unique_ptr<RegularExpression> mMatchRegex;
    std::string blockCharsPattern;

    bool mReadOnly = false;
    std::atomic<bool> mEnableLineFoldings{false};

    // Display.
    platform::Color mBackColor = 0;
    platform::Color mTextColor = 0;
    platform::Color mTextselectioncolor = 0;
    platform::Color mCaretColor = 0;
    platform::Color mDirtylinescolor = 0xFF9999;
    platform::Color mGutterBackgroundColor = 0;
    platform::Color mGutterSeparationLineColor = 0;
    platform::Color mLineNumbersColor = 0;
    platform::Color mFrameColor = 0;
    bool mDrawFrame = false;
    bool mDisplaydirtylines = false;
    bool mDisplayInvisibleCharacters = false;
    bool mDisplayLineNumbers = false;
    bool mDisplayrightmarginmarker = false;
    bool mThickInsertionPoint = true;
    std::string mTextFont;
    Int mTextSize = 0;
    std::string mLinenumberstextfont = "System";
    Int mLinenumberstextsize = 9;
    Int mLeftMarginOffset = 0;
    Int mTabwidth = 4;
    Int mRightmargin = 0;
    // The printer setup was asked since 0 was last written.
    bool mRightMarginAsked = false;
    Int mTextHeight = 0;
    Int mlineNumOffset = 0;
    std::atomic<Int> mMaxVisibleLines{0};
    std::unique_ptr<platform::Picture> sharedTmpPicture;

    // Scrolling.
    Int mscrollPosition = 0;
    Int mScrollPositionX = 0;
    std::shared_ptr<platform::ScrollBar> horizontalSB;
    std::shared_ptr<platform::ScrollBar> verticalSB;
    Int lastLongestLineLength = 0;
    float lastLongestLinePixels = 0;
    std::shared_ptr<DataRange> mVisibleLineRange;

    // Repainting. The highlighter thread marks lines too, so the marks have a lock.
    std::atomic<Int> mIgnoreRepaintCount{0};
    std::mutex mInvalidLinesMutex;
    std::unique_ptr<LineMarks> mInvalidlines;
    std::atomic<bool> fullRefresh{false};
    std::atomic<bool> mRedrawEverything{false};
    std::unique_ptr<platform::Timer> mRedrawTimer;
    platform::EventLoop* mRedrawTimerLoop = nullptr;
    std::atomic<bool> mRedrawRequested{false};

    // Set while the line list is being updated: its change messages come from the middle of
    // the update, when later lines may not have their new offsets yet.
    bool mUpdatingLines = false;
    Int mCaretLineToHighlight = -1;

    // Selection.
    Int mSelStart = 0;
    Int mSelLength = 0;
    Int mCaretPos = 0;
    Int mCaretline = 0;

    static std::weak_ptr<CodeEditor> mCurrentfocusedfield;
};
