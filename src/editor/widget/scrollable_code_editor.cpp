/*
 * Hosts a code editor inside a Qt widget together with its view and two scroll bars, keeps their
 * geometry in step with the container's size, and passes the editor's events on to the container's
 * own events table. The container's methods and properties go straight through to the shared
 * editor. The editor opens on the first show: Open lays out the children and raises Event_Open,
 * whose handler attaches the bars, applies the defaults and watches the window for its close. That
 * close, or the destructor, raises Event_Close at most once. Work that reaches the container off
 * the main thread is posted there behind the mAlive flag, and selection changes are merged by a
 * zero-delay timer unless a selection setter is running.
 */
#include "editor/widget/scrollable_code_editor.h"

#include <QEvent>
#include <QResizeEvent>
#include <QShowEvent>

#include "editor/control/code_editor.h"
#include "editor/control/container_defaults.h"
#include "editor/widget/code_editor_printer.h"
#include "editor/widget/code_editor_view.h"
#include "editor/widget/editor_scroll_bar.h"

// The editor as the container holds it: the container recomputes the vertical range itself
// when a line-count change reaches it from the highlighter thread, where the editor leaves
// the bar alone, and recomputes both ranges when it gives the editor a new size.
class HostedCodeEditor : public CodeEditor {
public:
    using CodeEditor::CalculateMaxHorizontalSB;
    using CodeEditor::CalculateMaxVerticalSB;
};

namespace {

// This is the width of the vertical bar and the height of the horizontal bar, and layoutChildren
// takes it off both sizes. With the design size of 208 by 118, the editor gets 192 by 102, which
// matches the sizes set in createControls.
constexpr int BarThickness = 16;

// Holds the flag while a selection setter hands its value to the editor; a handler that
// throws must not leave every later selection change raised at once.
class SettingSelection {
public:
    // Raising the flag makes contentField_SelChanged raise SelChanged at once instead of deferring
    // it to the timer.
    explicit SettingSelection(bool& flag) : flag_(flag) { flag_ = true; }
    // The destructor also runs during stack unwinding, so a throwing handler still leaves the flag
    // lowered.
    ~SettingSelection() { flag_ = false; }
    SettingSelection(const SettingSelection&) = delete;
    // A copy would lower the shared flag a second time, while the first guard still expects it
    // raised.
    SettingSelection& operator=(const SettingSelection&) = delete;

private:
    bool& flag_;
};

// With no event loop there is no other thread to hand work to, so the caller counts as the main
// thread.
bool onMainThreadNow() {
    return !platform::hasEventLoop() || platform::eventLoop().IsMainThread();
}

}  // namespace

// These design geometry values match the child sizes that createControls sets, so the children
// line up before the first resize event arrives.
ScrollableCodeEditor::ScrollableCodeEditor(QWidget* parent) : QWidget(parent) {
    // The container's own design values: it takes no focus itself; its children do.
    setGeometry(32, 32, 208, 118);
    setFocusPolicy(Qt::NoFocus);
    createControls();
}

// The alive flag is lowered first, so any work the highlighter thread has already posted through
// onMainThread finds it false and is dropped.
ScrollableCodeEditor::~ScrollableCodeEditor() {
    *mAlive = false;
    // The window may outlive the container; without removing the filter, its later events would
    // reach a destroyed object.
    if (mWatchedWindow) mWatchedWindow->removeEventFilter(this);
    // The window's handlers may belong to objects already gone: nothing is raised any more.
    events = {};
    // The editor's handlers capture this, so clearing them keeps Event_Close below from calling
    // back into the container while it is being torn down.
    mEditor->events = {};
    // The close is raised only when the editor was opened and eventFilter has not already closed
    // it, so the editor sees Event_Close at most once.
    if (mOpened && !mClosed) {
        mClosed = true;
        mEditor->Event_Close();
    }
    // Both EditorScrollBar objects hold callbacks that capture this; detaching them from the
    // editor stops the editor from moving them from here on.
    mEditor->SetScrollbars(nullptr, nullptr);
    // The timer's action captures this, so the timer is destroyed here rather than left to fire
    // later.
    mSelChangeDeferrer.reset();
}

void ScrollableCodeEditor::createControls() {
    // The editor, its design values, then its events.
    mEditor = std::make_shared<HostedCodeEditor>();
    mView = new CodeEditorView(mEditor, this);
    mView->setObjectName("contentField");
    mView->setGeometry(0, 0, 192, 102);
    // The editor keeps its own size, apart from the view's geometry, so it is given the same 192
    // by 102.
    mEditor->Resize(192, 102);
    ContainerDefaults::ApplyDesignValues(*mEditor);
    mView->setFocusPolicy(Qt::NoFocus);
    // Every editor event is routed through the container from here on, so the editor's events
    // table must not be overwritten later.
    hookEditorEvents();

    // With tracking on, valueChanged fires during a drag and not only on release, and StrongFocus
    // lets the bars take focus by tab and by click.
    auto makeBar = [this](Qt::Orientation orientation, const char* name) {
        auto* bar = new QScrollBar(orientation, this);
        bar->setObjectName(name);
        bar->setTracking(true);
        bar->setFocusPolicy(Qt::StrongFocus);
        return bar;
    };
    mVScrollBar = makeBar(Qt::Vertical, "vScrollBar");
    mVScrollBar->setGeometry(192, 0, BarThickness, 102);
    // The wrapper turns the Qt bar's moves into onValueChanged calls, and those set the editor's
    // scroll position.
    mVerticalBar = std::make_shared<EditorScrollBar>(mVScrollBar);
    mVerticalBar->onValueChanged = [this](Int value) { vScrollBar_ValueChanged(value); };

    mHScrollBar = makeBar(Qt::Horizontal, "hScrollBar");
    mHScrollBar->setGeometry(0, 102, 192, BarThickness);
    mHorizontalBar = std::make_shared<EditorScrollBar>(mHScrollBar);
    mHorizontalBar->onValueChanged = [this](Int value) { hScrollBar_ValueChanged(value); };

    // This sets the tab chain to the view, then the vertical bar, then the horizontal bar.
    setTabOrder(mView, mVScrollBar);
    setTabOrder(mVScrollBar, mHScrollBar);
}

// Each editor event is forwarded to the container's event of the same name when a handler is set.
// With no handler, events that return a result give false or nullptr. HighlightingComplete and
// MaxLineLengthChanged go through onMainThread, and LineCountChanged and SelChanged have handlers
// of their own.
void ScrollableCodeEditor::hookEditorEvents() {
    CodeEditorEvents& e = mEditor->events;
    e.TextChanged = [this] {
        if (events.TextChanged) events.TextChanged();
    };
    // The container's SelChanged takes no arguments, so the three values the editor passes are
    // dropped here.
    e.SelChanged = [this](Int, Int, Int) { contentField_SelChanged(); };
    e.UseBackgroundColorForLine = [this](Int line, platform::Color& color) {
        return events.UseBackgroundColorForLine && events.UseBackgroundColorForLine(line, color);
    };
    e.GotFocus = [this] { contentField_GotFocus(); };
    e.LostFocus = [this] { contentField_LostFocus(); };
    e.Open = [this] { contentField_Open(); };
    e.EnableMenuItems = [this] {
        if (events.EnableMenuItems) events.EnableMenuItems();
    };
    // The result is false when no KeyDown handler is set.
    e.KeyDown = [this](const std::string& key) { return events.KeyDown && events.KeyDown(key); };
    e.AutocompleteOptionsForPrefix =
        [this](const std::string& prefix) -> std::shared_ptr<AutocompleteOptions> {
        if (!events.AutocompleteOptionsForPrefix) return nullptr;
        return events.AutocompleteOptionsForPrefix(prefix);
    };
    e.Close = [this] { contentField_Close(); };
    e.ConstructContextualMenu = [this](platform::ContextMenu& menu, Int x, Int y) {
        return events.ConstructContextualMenu && events.ConstructContextualMenu(menu, x, y);
    };
    e.HighlightingComplete = [this] {
        // This event may arrive off the main thread, so onMainThread either runs it now or posts
        // it to the loop.
        onMainThread([this] {
            if (events.HighlightingComplete) events.HighlightingComplete();
        });
    };
    e.LineCountChanged = [this](Int count) { contentField_LineCountChanged(count); };
    e.MaxLineLengthChanged = [this](float width) {
        onMainThread([this, width] {
            if (events.MaxLineLengthChanged) events.MaxLineLengthChanged(width);
        });
    };
    e.MouseDown = [this](Int x, Int y) { return events.MouseDown && events.MouseDown(x, y); };
    e.MouseMove = [this](Int x, Int y) {
        if (events.MouseMove) events.MouseMove(x, y);
    };
    e.MouseUp = [this](Int x, Int y) {
        if (events.MouseUp) events.MouseUp(x, y);
    };
    e.ScrollValuesChanged = [this] {
        if (events.ScrollValuesChanged) events.ScrollValuesChanged();
    };
    e.ShouldTriggerAutocomplete = [this](const std::string& key, bool hasOptions) {
        return events.ShouldTriggerAutocomplete &&
               events.ShouldTriggerAutocomplete(key, hasOptions);
    };
    e.TextInserted = [this](Int offset, const std::string& text) {
        if (events.TextInserted) events.TextInserted(offset, text);
    };
    e.TextRemoved = [this](Int offset, const std::string& text) {
        if (events.TextRemoved) events.TextRemoved(offset, text);
    };
    // The menu action comes from the view, not from the editor's events table.
    mView->onContextualMenuAction = [this](QAction* item) {
        // The container's event has no result: the canvas is always told False.
        if (events.ContextualMenuAction) events.ContextualMenuAction(item);
    };
    e.PaintAboveLine = [this](Int line, platform::Graphics& g, Int x, Int y, Int w, Int h) {
        if (events.PaintAboveLine) events.PaintAboveLine(line, g, x, y, w, h);
    };
    e.PaintBelowLine = [this](Int line, platform::Graphics& g, Int x, Int y, Int w, Int h) {
        if (events.PaintBelowLine) events.PaintBelowLine(line, g, x, y, w, h);
    };
    e.PaintOver = [this](platform::Graphics& g, Int gutterWidth) {
        if (events.PaintOver) events.PaintOver(g, gutterWidth);
    };
    e.VerticalScrollValueChanged = [this] {
        if (events.VerticalScrollValueChanged) events.VerticalScrollValueChanged();
    };
    e.HorizontalScrollValueChanged = [this] {
        if (events.HorizontalScrollValueChanged) events.HorizontalScrollValueChanged();
    };
    e.UseBookmarkIconForLine = [this](Int line) -> std::shared_ptr<platform::Picture> {
        if (!events.UseBookmarkIconForLine) return nullptr;
        return events.UseBookmarkIconForLine(line);
    };
    e.GutterClicked = [this](Int line, Int x, Int y) {
        if (events.GutterClicked) events.GutterClicked(line, x, y);
    };
    e.BlockCharsMatched = [this](const std::string& open, Int openAt, const std::string& close,
                                 Int closeAt) {
        if (events.BlockCharsMatched) events.BlockCharsMatched(open, openAt, close, closeAt);
    };
    // The line object, the placeholder and the flag are dropped, and the container's event takes
    // the line before the label.
    e.PlaceholderSelected = [this](const std::string& label, Int line,
                                   const std::shared_ptr<TextLine>&,
                                   const std::shared_ptr<TextPlaceholder>&, bool) {
        if (events.PlaceholderSelected) events.PlaceholderSelected(line, label);
    };
    // DragExit, KeyUp and MouseEnter are reported by the view, not by the editor's events table.
    mView->onDragExit = [this] {
        if (events.DragExit) events.DragExit();
    };
    mView->onKeyUp = [this](const std::string& key) {
        if (events.KeyUp) events.KeyUp(key);
    };
    mView->onMouseEnter = [this] {
        if (events.MouseEnter) events.MouseEnter();
    };
    e.MouseExit = [this] {
        if (events.MouseExit) events.MouseExit();
    };
    // The position is passed by reference, so the handler can move it before it returns true.
    e.ShouldDisplaySuggestionWindowAtPos = [this](Int& x, Int& y) {
        return events.ShouldDisplaySuggestionWindowAtPos &&
               events.ShouldDisplaySuggestionWindowAtPos(x, y);
    };
}

CodeEditor& ScrollableCodeEditor::contentField() const {
    return *mEditor;
}

// The timer is created on first use from the event loop. contentField_SelChanged reaches this only
// after checking that a loop exists.
platform::Timer& ScrollableCodeEditor::SelChangeDeferrer() {
    if (!mSelChangeDeferrer)
        mSelChangeDeferrer =
            platform::eventLoop().CreateTimer([this] { SelChangeDeferrer_Action(); });
    return *mSelChangeDeferrer;
}

void ScrollableCodeEditor::Open() {
    // A second show, or a second call, does nothing, so Event_Open is raised only once.
    if (mOpened) return;
    mOpened = true;
    // A hidden container has not had its resize event yet: the editor opens at its size.
    layoutChildren();
    // Event_Open raises the editor's Open event, which runs contentField_Open to attach the bars
    // and watch the window.
    mEditor->Event_Open();
}

// --- Layout and lifecycle ---

void ScrollableCodeEditor::layoutChildren() {
    // The editor is locked on all four edges, the vertical bar on top, right and bottom, the
    // horizontal bar on left, right and bottom; the bottom-right square stays empty.
    const int editorWidth = std::max(width() - BarThickness, 0);
    // Both sizes are clamped at zero, so a container narrower or shorter than a bar gives the
    // editor 0 and never a negative size.
    const int editorHeight = std::max(height() - BarThickness, 0);
    mView->setGeometry(0, 0, editorWidth, editorHeight);
    mVScrollBar->setGeometry(editorWidth, 0, BarThickness, editorHeight);
    mHScrollBar->setGeometry(0, editorHeight, editorWidth, BarThickness);
    // The editor is resized separately from the view's geometry, because it keeps its own size.
    mEditor->Resize(editorWidth, editorHeight);
    // Before opening, the editor has no bars attached (contentField_Open attaches them), so the
    // ranges are recomputed only once it is open.
    if (mOpened) {
        mEditor->CalculateMaxVerticalSB();
        mEditor->CalculateMaxHorizontalSB();
    }
}

void ScrollableCodeEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Every resize lays the children out again, with the editor filling everything except the bar
    // strips.
    layoutChildren();
}

void ScrollableCodeEditor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first show opens the editor, and later shows return early inside Open.
    Open();
}

bool ScrollableCodeEditor::eventFilter(QObject* watched, QEvent* event) {
    // Only the watched window's Close is acted on, and only once: mClosed shares its guard with
    // the destructor.
    if (watched == mWatchedWindow && event->type() == QEvent::Close && mOpened && !mClosed) {
        mClosed = true;
        mEditor->Event_Close();
    }
    // The base result is returned, so the filter never swallows the close and the window still
    // closes.
    return QWidget::eventFilter(watched, event);
}

// The function runs at once on the main thread, or when there is no loop; otherwise it is posted
// to the loop.
void ScrollableCodeEditor::onMainThread(std::function<void()> fn) {
    if (onMainThreadNow()) {
        fn();
        return;
    }
    // The lambda holds only a weak reference to the flag, so a posted call does not keep the
    // container's state alive.
    platform::eventLoop().Post([alive = std::weak_ptr<bool>(mAlive), fn = std::move(fn)] {
        // The lock fails once the flag itself is freed, and the flag reads false once the
        // destructor has started; either case drops the call.
        if (const auto token = alive.lock(); token && *token) fn();
    });
}

void ScrollableCodeEditor::invalidateWindow() {
    // The whole top-level window is repainted, not just this widget.
    if (QWidget* holder = window()) holder->update();
}

// --- The editor's events with work of their own ---

void ScrollableCodeEditor::contentField_SelChanged() {
    // A change made by the container's own selection setter is reported synchronously, so the
    // caller sees the event before the setter returns.
    if (mSettingSelection) {
        if (events.SelChanged) events.SelChanged();
        return;
    }
    // Without an event loop no timer can run, so the event is raised immediately.
    if (!platform::hasEventLoop()) {
        if (events.SelChanged) events.SelChanged();
        return;
    }
    // Changes made before the loop comes round again give one event, after they are done.
    platform::Timer& deferrer = SelChangeDeferrer();
    // The timer starts only if it is not already running. For example, three changes in one pass
    // of the loop start it once and give one SelChanged.
    if (!deferrer.IsActive()) deferrer.Start(0, platform::Timer::Mode::Single);
}

void ScrollableCodeEditor::SelChangeDeferrer_Action() {
    if (events.SelChanged) events.SelChanged();
}

void ScrollableCodeEditor::contentField_GotFocus() {
    // The flag is set before the handler runs, so HasFocus already answers true inside GotFocus.
    mHasFocus = true;
    if (events.GotFocus) events.GotFocus();
    invalidateWindow();
}

void ScrollableCodeEditor::contentField_LostFocus() {
    mHasFocus = false;
    // The repaint is requested before the handler runs, with the flag already cleared.
    invalidateWindow();
    if (events.LostFocus) events.LostFocus();
}

void ScrollableCodeEditor::contentField_Open() {
    // Attaching the bars here comes before any range calculation, which is why layoutChildren
    // waits for mOpened.
    mEditor->SetScrollbars(mHorizontalBar, mVerticalBar);
    SetDefaults();
    // The window's close ends the editor too.
    if (QWidget* holder = window(); holder && holder != this) {
        mWatchedWindow = holder;
        holder->installEventFilter(this);
    }
    if (events.Open) events.Open();
}

void ScrollableCodeEditor::contentField_Close() {
    if (events.Close) events.Close();
}

void ScrollableCodeEditor::contentField_LineCountChanged(Int count) {
    // On the main thread, the editor's range handling is left to the editor itself and only the
    // event is forwarded.
    if (onMainThreadNow()) {
        if (events.LineCountChanged) events.LineCountChanged(count);
        return;
    }
    // From the highlighter thread the editor leaves the bar's range alone; both the range and
    // the event reach the main thread.
    onMainThread([this, count] {
        // Called from another thread, the editor leaves the bar's range alone, so the vertical
        // range is recomputed here on the main thread before the event is raised.
        mEditor->CalculateMaxVerticalSB();
        if (events.LineCountChanged) events.LineCountChanged(count);
    });
}

void ScrollableCodeEditor::vScrollBar_ValueChanged(Int value) {
    // Also for the echo of the editor's own move: the setter's repaint shows that move.
    mEditor->SetScrollPosition(value);
}

void ScrollableCodeEditor::hScrollBar_ValueChanged(Int value) {
    mEditor->SetScrollPositionX(value);
}

// --- Focus ---

bool ScrollableCodeEditor::HasFocus() const {
    // Both the container's flag and the editor being the globally current focused field must hold.
    if (!mHasFocus) return false;
    return CodeEditor::CurrentFocusedField().get() == mEditor.get();
}

void ScrollableCodeEditor::SetFocus() {
    // Focus goes to the editor's view, because the container itself takes none.
    mView->SetFocus();
}

void ScrollableCodeEditor::UpdateFocusRing(platform::Graphics& g) {
    // A ring is drawn only while allowed and focused; otherwise the record of a drawn ring is just
    // cleared.
    if (mAllowFocusRing && mHasFocus)
        mHadFocusRing = drawFocusRing(true, g);
    else if (mHadFocusRing)
        mHadFocusRing = false;
}

bool ScrollableCodeEditor::drawFocusRing(bool, platform::Graphics&) {
    // It draws nothing and reports that no ring was drawn, so mHadFocusRing stays false.
    return false;
}

// --- Methods ---

void ScrollableCodeEditor::AddBookmark(Int line) {
    // From here to XYAtCharPos, each method passes straight to the editor unless a comment says
    // otherwise.
    mEditor->AddBookmark(line);
}
void ScrollableCodeEditor::AppendText(const std::string& text) {
    mEditor->AppendText(text);
}
bool ScrollableCodeEditor::CanRedo() {
    return mEditor->CanRedo();
}
bool ScrollableCodeEditor::CanUndo() {
    return mEditor->CanUndo();
}
std::shared_ptr<DocumentSymbol> ScrollableCodeEditor::CaretSymbol() {
    return mEditor->CaretSymbol();
}
ScrollableCodeEditor::Int ScrollableCodeEditor::CharPosAtLineNum(Int line) {
    return mEditor->CharPosAtLineNum(line);
}
ScrollableCodeEditor::Int ScrollableCodeEditor::CharPosAtXY(Int x, Int y) {
    return mEditor->CharPosAtXY(x, y);
}
void ScrollableCodeEditor::ClearBookmark(Int line) {
    mEditor->ClearBookmark(line);
}
void ScrollableCodeEditor::ClearBookmarks() {
    mEditor->ClearBookmarks();
}
void ScrollableCodeEditor::ClearDirtyLines() {
    mEditor->ClearDirtyLines();
}
void ScrollableCodeEditor::ClearHighlightedCharacterRanges() {
    mEditor->ClearHighlightedCharacterRanges();
}
void ScrollableCodeEditor::ClearLineIcons() {
    mEditor->ClearLineIcons();
}
std::shared_ptr<::CodeEditorPrinter> ScrollableCodeEditor::CodeEditorPrinter(
    platform::Graphics& page) {
    // The printer is built for this container's editor on the given page.
    return ::CodeEditorPrinter::ForEditor(*mEditor, page);
}
std::optional<std::vector<std::shared_ptr<DocumentSymbol>>>
ScrollableCodeEditor::DocumentSymbols() {
    return mEditor->DocumentSymbols();
}
ScrollableCodeEditor::Int ScrollableCodeEditor::Find(const std::string& text, bool ignoreCase,
                                                     bool wrapAround, bool redraw,
                                                     Int startOffset) {
    return mEditor->Find(text, ignoreCase, wrapAround, redraw, startOffset);
}
void ScrollableCodeEditor::FoldAllLines() {
    mEditor->FoldAllLines();
}
void ScrollableCodeEditor::FoldBlockAtCaretPos() {
    mEditor->FoldBlockAtCaretPos();
}
std::string ScrollableCodeEditor::GetLine(Int line) {
    return mEditor->GetLine(line);
}
void ScrollableCodeEditor::Insert(Int offset, const std::string& text) {
    mEditor->Insert(offset, text);
}
void ScrollableCodeEditor::InvalidateAllLines() {
    mEditor->InvalidateAllLines();
}
void ScrollableCodeEditor::InvalidateLine(Int line) {
    mEditor->InvalidateLine(line);
}
bool ScrollableCodeEditor::IsDirty() {
    return mEditor->IsDirty();
}
ScrollableCodeEditor::Int ScrollableCodeEditor::LineCount() {
    return mEditor->LineCount();
}
std::shared_ptr<platform::Picture> ScrollableCodeEditor::LineIcon(Int line) {
    return mEditor->LineIcon(line);
}
void ScrollableCodeEditor::LineIcon(Int line, std::shared_ptr<platform::Picture> picture) {
    // The setting overload maps onto the editor's SetLineIcon.
    mEditor->SetLineIcon(line, std::move(picture));
}
ScrollableCodeEditor::Int ScrollableCodeEditor::LineNumAtCharPos(Int offset) {
    return mEditor->LineNumAtCharPos(offset);
}
void ScrollableCodeEditor::Redo() {
    mEditor->Redo();
}
void ScrollableCodeEditor::Redraw() {
    mEditor->Redraw(false);
}
void ScrollableCodeEditor::ReHighlight() {
    mEditor->ReHighlight();
}
void ScrollableCodeEditor::ReindentText() {
    mEditor->ReindentText();
}
void ScrollableCodeEditor::ReindentText(Int firstLine, Int lastLine) {
    mEditor->ReindentText(firstLine, lastLine);
}
void ScrollableCodeEditor::ResetUndo() {
    mEditor->ResetUndo();
}
void ScrollableCodeEditor::ResetUndoDirtyFlag() {
    mEditor->ResetUndoDirtyFlag();
}
bool ScrollableCodeEditor::Save(const std::string& file, const std::string& fileType,
                                const std::string& encoding) {
    return mEditor->Save(file, fileType, encoding);
}
bool ScrollableCodeEditor::Save(const std::string& file, const std::string& encoding) {
    // The two-argument form saves with the file type "Text".
    return mEditor->Save(file, "Text", encoding);
}
void ScrollableCodeEditor::SelectAll() {
    mEditor->SelectAll();
}
void ScrollableCodeEditor::Copy() {
    mEditor->Copy();
}
void ScrollableCodeEditor::Paste() {
    mEditor->Paste();
}
void ScrollableCodeEditor::HighlightCharacterRange(Int offset, Int length, platform::Color color,
                                                   bool rounded) {
    mEditor->HighlightCharacterRange(offset, length, color, rounded);
}
void ScrollableCodeEditor::SelectLine(Int line, bool redraw) {
    mEditor->SelectLine(line, redraw);
}
void ScrollableCodeEditor::SetDefaults() {
    // contentField_Open calls this after attaching the bars, so it runs on every opening path.
    ContainerDefaults::SetDefaults(*mEditor);
}
std::shared_ptr<DocumentSymbol> ScrollableCodeEditor::SymbolAtLine(Int line) {
    return mEditor->SymbolAtLine(line);
}
ScrollableCodeEditor::Int ScrollableCodeEditor::SymbolCount() {
    return mEditor->SymbolCount();
}
void ScrollableCodeEditor::ToggleLineFold(Int line) {
    mEditor->ToggleLineFold(line);
}
ScrollableCodeEditor::Int ScrollableCodeEditor::TopInWindow() const {
    Int total = y();
    // The y of each ancestor is added, up to but not including the window. For example, a
    // container at y 10 in a group at y 40 gives 50.
    for (const QWidget* parent = parentWidget(); parent && !parent->isWindow();
         parent = parent->parentWidget())
        total += parent->y();
    return total;
}
void ScrollableCodeEditor::Undo() {
    mEditor->Undo();
}
void ScrollableCodeEditor::UnfoldAllLines() {
    mEditor->UnfoldAllLines();
}
ScrollableCodeEditor::Int ScrollableCodeEditor::VerticalOffset(Int line, bool lineTop) {
    // A negative line gives 0.
    if (line < 0) return 0;
    double x = 0;
    double y = 0;
    Int position = mEditor->CharPosAtLineNum(line);
    // A line past the end gives a negative offset, so the last line's position is used instead,
    // with no lineTop adjustment.
    if (position < 0) {
        position = mEditor->CharPosAtLineNum(mEditor->LineCount() - 1);
        // If even the last line has no offset, the result is 0.
        if (position < 0) return 0;
        mEditor->XYAtCharPos(position, x, y);
        return static_cast<Int>(y);
    }
    mEditor->XYAtCharPos(position, x, y);
    // One TextHeight is taken off the reported y. For example, with y of 42 and a height of 14,
    // this gives 28; without lineTop it gives 41.
    if (lineTop) return static_cast<Int>(y - mEditor->TextHeight());
    return static_cast<Int>(y - 1);
}
void ScrollableCodeEditor::XYAtCharPos(Int offset, double& x, double& y) {
    mEditor->XYAtCharPos(offset, x, y);
}

// --- Properties ---

bool ScrollableCodeEditor::AutoCloseBrackets() const {
    // The properties below read and write the editor's fields or accessors directly, and nothing
    // is cached in the container.
    return mEditor->AutoCloseBrackets;
}
void ScrollableCodeEditor::SetAutoCloseBrackets(bool on) {
    mEditor->AutoCloseBrackets = on;
}
bool ScrollableCodeEditor::AutocompleteAppliesStandardCase() const {
    return mEditor->AutocompleteAppliesStandardCase;
}
void ScrollableCodeEditor::SetAutocompleteAppliesStandardCase(bool on) {
    mEditor->AutocompleteAppliesStandardCase = on;
}
bool ScrollableCodeEditor::AutoIndentNewLines() const {
    return mEditor->AutoIndentNewLines;
}
void ScrollableCodeEditor::SetAutoIndentNewLines(bool on) {
    mEditor->AutoIndentNewLines = on;
}
bool ScrollableCodeEditor::Border() const {
    return mEditor->Border();
}
void ScrollableCodeEditor::SetBorder(bool on) {
    mEditor->SetBorder(on);
}
platform::Color ScrollableCodeEditor::BorderColor() const {
    return mEditor->BorderColor();
}
void ScrollableCodeEditor::SetBorderColor(platform::Color color) {
    mEditor->SetBorderColor(color);
}
platform::Color ScrollableCodeEditor::CaretColor() const {
    return mEditor->CaretColor();
}
void ScrollableCodeEditor::SetCaretColor(platform::Color color) {
    mEditor->SetCaretColor(color);
}
ScrollableCodeEditor::Int ScrollableCodeEditor::CaretPos() const {
    return mEditor->CaretPos();
}
void ScrollableCodeEditor::SetCaretPos(Int offset) {
    mEditor->SetCaretPos(offset);
}
bool ScrollableCodeEditor::ClearHighlightedRangesOnTextChange() const {
    return mEditor->ClearHighlightedRangesOnTextChange;
}
void ScrollableCodeEditor::SetClearHighlightedRangesOnTextChange(bool on) {
    mEditor->ClearHighlightedRangesOnTextChange = on;
}
platform::Color ScrollableCodeEditor::DirtyLinesColor() const {
    return mEditor->DirtyLinesColor();
}
void ScrollableCodeEditor::SetDirtyLinesColor(platform::Color color) {
    mEditor->SetDirtyLinesColor(color);
}
bool ScrollableCodeEditor::DisplayDirtyLines() const {
    return mEditor->DisplayDirtyLines();
}
void ScrollableCodeEditor::SetDisplayDirtyLines(bool on) {
    mEditor->SetDisplayDirtyLines(on);
}
bool ScrollableCodeEditor::DisplayInvisibleCharacters() const {
    return mEditor->DisplayInvisibleCharacters();
}
void ScrollableCodeEditor::SetDisplayInvisibleCharacters(bool on) {
    mEditor->SetDisplayInvisibleCharacters(on);
}
bool ScrollableCodeEditor::DisplayLineNumbers() const {
    return mEditor->DisplayLineNumbers();
}
void ScrollableCodeEditor::SetDisplayLineNumbers(bool on) {
    mEditor->SetDisplayLineNumbers(on);
}
bool ScrollableCodeEditor::DisplayRightMarginMarker() const {
    return mEditor->DisplayRightMarginMarker();
}
void ScrollableCodeEditor::SetDisplayRightMarginMarker(bool on) {
    mEditor->SetDisplayRightMarginMarker(on);
}
bool ScrollableCodeEditor::EnableAutocomplete() const {
    return mEditor->EnableAutocomplete;
}
void ScrollableCodeEditor::SetEnableAutocomplete(bool on) {
    mEditor->EnableAutocomplete = on;
}
bool ScrollableCodeEditor::EnableLineFoldings() const {
    return mEditor->EnableLineFoldings();
}
void ScrollableCodeEditor::SetEnableLineFoldings(bool on) {
    mEditor->SetEnableLineFoldings(on);
}
platform::Color ScrollableCodeEditor::GutterBackgroundColor() const {
    return mEditor->GutterBackgroundColor();
}
void ScrollableCodeEditor::SetGutterBackgroundColor(platform::Color color) {
    mEditor->SetGutterBackgroundColor(color);
}
platform::Color ScrollableCodeEditor::GutterSeparationLineColor() const {
    return mEditor->GutterSeparationLineColor();
}
void ScrollableCodeEditor::SetGutterSeparationLineColor(platform::Color color) {
    mEditor->SetGutterSeparationLineColor(color);
}
ScrollableCodeEditor::Int ScrollableCodeEditor::GutterWidth() const {
    return mEditor->GutterWidth();
}
bool ScrollableCodeEditor::HighlightMatchingBrackets() const {
    return mEditor->HighlightMatchingBrackets;
}
void ScrollableCodeEditor::SetHighlightMatchingBrackets(bool on) {
    mEditor->HighlightMatchingBrackets = on;
}
ScrollableCodeEditor::Int ScrollableCodeEditor::HighlightMatchingBracketsMode() const {
    return mEditor->HighlightMatchingBracketsMode;
}
void ScrollableCodeEditor::SetHighlightMatchingBracketsMode(Int mode) {
    mEditor->HighlightMatchingBracketsMode = mode;
}
ScrollableCodeEditor::Int ScrollableCodeEditor::LeftMarginOffset() const {
    return mEditor->LeftMarginOffset();
}
void ScrollableCodeEditor::SetLeftMarginOffset(Int pixels) {
    mEditor->SetLeftMarginOffset(pixels);
}
platform::Color ScrollableCodeEditor::LineNumbersColor() const {
    return mEditor->LineNumbersColor();
}
void ScrollableCodeEditor::SetLineNumbersColor(platform::Color color) {
    mEditor->SetLineNumbersColor(color);
}
std::string ScrollableCodeEditor::LineNumbersTextFont() const {
    return mEditor->LineNumbersTextFont();
}
void ScrollableCodeEditor::SetLineNumbersTextFont(const std::string& name) {
    mEditor->SetLineNumbersTextFont(name);
}
ScrollableCodeEditor::Int ScrollableCodeEditor::LineNumbersTextSize() const {
    return mEditor->LineNumbersTextSize();
}
void ScrollableCodeEditor::SetLineNumbersTextSize(Int size) {
    mEditor->SetLineNumbersTextSize(size);
}
ScrollableCodeEditor::Int ScrollableCodeEditor::MaxVisibleLines() const {
    return mEditor->MaxVisibleLines();
}
ScrollableCodeEditor::Int ScrollableCodeEditor::RighScrollMargin() const {
    return mEditor->RightScrollMargin;
}
void ScrollableCodeEditor::SetRighScrollMargin(Int pixels) {
    mEditor->RightScrollMargin = pixels;
}
ScrollableCodeEditor::Int ScrollableCodeEditor::RightMarginAtPixel() const {
    return mEditor->RightMarginAtPixel();
}
void ScrollableCodeEditor::SetRightMarginAtPixel(Int pixels) {
    mEditor->SetRightMarginAtPixel(pixels);
}
ScrollableCodeEditor::Int ScrollableCodeEditor::ScrollPosition() const {
    return mEditor->ScrollPosition();
}
void ScrollableCodeEditor::SetScrollPosition(Int row) {
    mEditor->SetScrollPosition(row);
}
ScrollableCodeEditor::Int ScrollableCodeEditor::ScrollPositionX() const {
    return mEditor->ScrollPositionX();
}
void ScrollableCodeEditor::SetScrollPositionX(Int pixels) {
    mEditor->SetScrollPositionX(pixels);
}
ScrollableCodeEditor::Int ScrollableCodeEditor::SelLength() const {
    return mEditor->SelLength();
}
void ScrollableCodeEditor::SetSelLength(Int length) {
    // The guard makes the SelChanged that follows from this setter fire synchronously instead of
    // waiting for the timer.
    const SettingSelection setting(mSettingSelection);
    mEditor->SetSelLength(length);
}
ScrollableCodeEditor::Int ScrollableCodeEditor::SelStart() const {
    return mEditor->SelStart();
}
void ScrollableCodeEditor::SetSelStart(Int offset) {
    // The same guard applies here, so a SelChanged from setting the start arrives before this
    // returns.
    const SettingSelection setting(mSettingSelection);
    mEditor->SetSelStart(offset);
}
std::string ScrollableCodeEditor::SelText() const {
    return mEditor->SelText();
}
void ScrollableCodeEditor::SetSelText(const std::string& text) {
    // There is no guard here, so any selection change this causes goes through the deferred timer
    // path.
    mEditor->SetSelText(text);
}
std::shared_ptr<HighlightDefinition> ScrollableCodeEditor::SyntaxDefinition() const {
    return mEditor->SyntaxDefinition();
}
void ScrollableCodeEditor::SetSyntaxDefinition(std::shared_ptr<HighlightDefinition> definition) {
    mEditor->SetSyntaxDefinition(std::move(definition));
}
ScrollableCodeEditor::Int ScrollableCodeEditor::TabWidth() const {
    return mEditor->TabWidth();
}
void ScrollableCodeEditor::SetTabWidth(Int width) {
    mEditor->SetTabWidth(width);
}
std::string ScrollableCodeEditor::Text() const {
    return mEditor->Text();
}
void ScrollableCodeEditor::SetText(const std::string& text) {
    mEditor->SetText(text);
}
platform::Color ScrollableCodeEditor::TextColor() const {
    return mEditor->TextColor();
}
void ScrollableCodeEditor::SetTextColor(platform::Color color) {
    mEditor->SetTextColor(color);
}
std::string ScrollableCodeEditor::TextFont() const {
    return mEditor->TextFont();
}
void ScrollableCodeEditor::SetTextFont(const std::string& name) {
    mEditor->SetTextFont(name);
}
ScrollableCodeEditor::Int ScrollableCodeEditor::TextHeight() const {
    // The editor's height is a double, and the cast drops the fraction, so 14.6 reads back as 14.
    return static_cast<Int>(mEditor->TextHeight());
}
void ScrollableCodeEditor::SetTextHeight(Int height) {
    // The whole-number height is widened to the editor's double, so no fraction can be set through
    // this property.
    mEditor->SetTextHeight(static_cast<double>(height));
}
ScrollableCodeEditor::Int ScrollableCodeEditor::TextLength() const {
    return mEditor->TextLength();
}
platform::Color ScrollableCodeEditor::TextSelectionColor() const {
    return mEditor->TextSelectionColor();
}
void ScrollableCodeEditor::SetTextSelectionColor(platform::Color color) {
    mEditor->SetTextSelectionColor(color);
}
ScrollableCodeEditor::Int ScrollableCodeEditor::TextSize() const {
    return mEditor->TextSize();
}
void ScrollableCodeEditor::SetTextSize(Int size) {
    mEditor->SetTextSize(size);
}
bool ScrollableCodeEditor::ThickInsertionPoint() const {
    return mEditor->ThickInsertionPoint();
}
void ScrollableCodeEditor::SetThickInsertionPoint(bool on) {
    mEditor->SetThickInsertionPoint(on);
}
