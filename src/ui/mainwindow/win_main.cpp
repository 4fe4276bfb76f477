/*
 * Builds and runs the main window: the category tree, the snippet list, the search field, the
 * details panel and the code viewer, laid out by a LockedLayout in design coordinates. Instance
 * creates one window at a time and keeps it in instance_. The constructor lays out the window,
 * creates the controls, binds the menu items and runs the controls' Open events. Instance then
 * runs Event_Open, which restores the stored bounds and fills the tree, and shows the window.
 * Online requests from the store reach this window's XML-RPC client through
 * mSnippet::SnipplrRequests while the window lives. Closing stores the bounds and may quit.
 */
#include "ui/mainwindow/win_main.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QUrl>

#include "editor/control/code_editor.h"
#include "editor/control/container_defaults.h"
#include "editor/widget/code_editor_view.h"
#include "net/cls_auto_update.h"
#include "net/m_snipplr.h"
#include "net/service_addresses.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/qt/qt_graphics.h"
#include "platform/url_opener.h"
#include "store/debug_tools.h"
#include "store/line_ends.h"
#include "store/m_snippet.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "store/vell_easy_prefs.h"
#include "ui/controls/dropped_files.h"
#include "ui/controls/installed_fonts.h"
#include "ui/controls/picture_constants.h"
#include "ui/controls/picture_pixmap.h"
#include "ui/controls/snippet_editor_opener.h"
#include "ui/controls/window_helpers.h"
#include "ui/controls/window_openers.h"
#include "ui/mainwindow/menu_bar.h"
#include "ui/mainwindow/snippet_list_box.h"
#include "ui/mainwindow/win_new_category.h"
#include "ui/mainwindow/window_bounds.h"

namespace mainwindow {

namespace {

using controls::LockedLayout;

// The content area: keeps the locked controls at their places when the window changes size.
class ContentArea : public QWidget {
public:
    explicit ContentArea(QWidget* parent) : QWidget(parent) {}
    // Not owned: it points at winMain::layout_, set by Layout. While it is null, the area's resize
    // and layout events change nothing.
    controls::LockedLayout* layout = nullptr;

protected:
    // Moves and sizes every locked control for the new content size.
    void resizeEvent(QResizeEvent* event) override {
        if (layout) layout->Apply(event->size());
    }
    // The details panel asks for more height when its buttons take more lines.
    bool event(QEvent* event) override {
        if (layout && event->type() == QEvent::LayoutRequest) layout->Apply(size());
        return QWidget::event(event);
    }
};

// The magnifier of the search field: its picture drawn at its top left.
class PictureCanvas : public QWidget {
public:
    explicit PictureCanvas(QWidget* parent) : QWidget(parent) {}
    platform::Picture* Backdrop = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        const QPixmap pixmap = controls::ToPixmap(Backdrop);
        // Without a picture nothing is drawn.
        if (pixmap.isNull()) return;
        QPainter(this).drawPixmap(0, 0, pixmap);
    }
};

// The search field raises its pointer and released-key events to the window.
class SearchField : public QLineEdit {
public:
    explicit SearchField(QWidget* parent) : QLineEdit(parent) {}
    // Any of these handlers may be left unset; each one is checked before it is called.
    std::function<void()> MouseEnter;
    std::function<void()> MouseExit;
    std::function<void(int key)> KeyUp;

protected:
    void enterEvent(QEnterEvent* event) override {
        // The window's handler runs before the line edit's own handling.
        if (MouseEnter) MouseEnter();
        QLineEdit::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override {
        if (MouseExit) MouseExit();
        QLineEdit::leaveEvent(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        // A held key repeats its release; only the real one counts.
        if (!event->isAutoRepeat() && KeyUp) KeyUp(KeyCharacterCode(event->key()));
        QLineEdit::keyReleaseEvent(event);
    }
};

// The settings both lists share; colours are 0xRRGGBB values. Each list allows one selected row at
// a time, lets its rows be dragged and has no horizontal scroll bar.
void applyListDesign(controls::ZListbox& list, platform::Color background) {
    list.BGPlainColor = background;
    // Below the last row the list shows its own plain colour too.
    platform_qt::SetPaletteColor(list, QPalette::Base, background);
    list.Theme = 20;
    // A little room between the list's edge and its texts.
    list.TextMargin = 6;
    list.TextColor = 0x303030;
    list.TextColorSelected = 0x303030;
    list.ColorText = true;
    list.OverrideSelectedColors = true;
    list.SelectedGradient = false;
    list.setHeaderHidden(true);
    list.setFrameShape(QFrame::NoFrame);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setDragEnabled(true);
}

// The design's flat selection colour is nearly the list's own background; the selected row
// takes the design's second selection colour with white text, both readable against it.
void readableSelection(controls::ZListbox& list) {
    // It copies SelectedRowColor2 as set at the time of the call, so it must run after that colour
    // is assigned.
    list.SelectedRowColor1 = list.SelectedRowColor2;
    list.TextColorSelected = 0xFFFFFF;
}

// Used to convert between the window's size and its content's size: with a 24-pixel bar, a
// 700-pixel-high window has 676 pixels of content.
int menuBarHeight(const QMainWindow& window) {
    const QMenuBar* bar = window.menuBar();
    // Before the window shows, the bar is not visible yet but will take its place.
    return bar && !bar->isHidden() ? bar->sizeHint().height() : 0;
}

}  // namespace

winMain* winMain::Instance() {
    // Returns the existing window when there is one; otherwise builds one.
    if (instance_) return instance_;
    auto* window = new winMain();
    // instance_ is set before Event_Open runs, so any code it reaches that asks for the main
    // window gets this one instead of building a second.
    instance_ = window;
    window->Event_Open();
    window->show();
    return window;
}

winMain* winMain::Existing() {
    // Never builds a window; returns null when none is open.
    return instance_;
}

winMain::winMain() {
    // The window is deleted once it closes, which runs the destructor below.
    setAttribute(Qt::WA_DeleteOnClose);
    // Layout comes first, because CreateControls places its controls in the central widget and in
    // the layout_ that Layout creates.
    Layout();
    CreateControls();
    AddMenuHandlers();
    // The controls' open events, then the window's own (run by Instance).
    lstCategorii_->Open();
    topBar_->Open();
    txtSearchField_Open();
    snippetDetails_->Open();
    // The viewer's opening raises its Open event, handled by cZ_Open.
    cZ_->Open();
}

winMain::~winMain() {
    // The store's online requests went through this window's client.
    mSnippet::SnipplrRequests = nullptr;
}

void winMain::Layout() {
    setMenuBar(mainMenuBar().MakeWidget(this));
    setWindowTitle("Zorvik");
    auto* content = new ContentArea(this);
    setCentralWidget(content);
    layout_ = std::make_unique<LockedLayout>(QSize(kDesignWidth, kDesignHeight));
    content->layout = layout_.get();
    const int bar = menuBar()->sizeHint().height();
    // The limits add the bar's height so they bound the content: the content keeps at least
    // kMinimumWidth by kMinimumHeight.
    setMinimumSize(kMinimumWidth, kMinimumHeight + bar);
    setMaximumSize(32000, 32000);
    resize(kDesignWidth, kDesignHeight + bar);
    // It has no parent window to open over: it opens centred until a place is stored.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

// Design rectangles are {x, y, width, height} within the content's design size, and the anchors
// name the edges a control keeps its distance to. For example, the snippet list at {159, 0, 307,
// 613} starts where the 159-wide tree ends, and its right edge at 466 is where the details panel
// and viewer begin.
void winMain::CreateControls() {
    QWidget* content = centralWidget();
    const int Left = LockedLayout::Left, Top = LockedLayout::Top, Right = LockedLayout::Right,
              Bottom = LockedLayout::Bottom;

    auto* snippetList = new SnippetListBox(content);
    // The list's callbacks are bound right after the list is built, before any of its setup runs.
    snippetList->DragRow = [this](int row) { return lstContinutFolder_DragRow(row); };
    snippetList->KeyUp = [this](int key) { lstContinutFolder_KeyUp(key); };
    snippetList->ContextMenu = [this](const QPoint& at) { lstContinutFolder_ContextMenu(at); };
    lstContinutFolder_ = snippetList;
    lstContinutFolder_->setObjectName("lstContinutFolder");
    lstContinutFolder_->SetColumnCount(2);
    // Column 0 is hidden and zero wide, so only column 1 shows.
    lstContinutFolder_->setColumnWidth(0, 0);
    lstContinutFolder_->setColumnHidden(0, true);
    applyListDesign(*lstContinutFolder_, 0xFFFFFF);
    lstContinutFolder_->SetRowHeight(32);
    lstContinutFolder_->SelectedRowColor1 = 0xF0F0F0;
    lstContinutFolder_->SelectedRowColor2 = 0x3875D7;
    lstContinutFolder_->RowBorderTop = 0xEAEAEA;
    lstContinutFolder_->RowBorderBottom = 0xEAEAEA;
    lstContinutFolder_->RowBorderSelected = true;
    lstContinutFolder_->RowBorderAllways = true;
    lstContinutFolder_->TopBorderRowVisible = false;
    lstContinutFolder_->BotBorderRowVisible = true;
    // Runs after both selection colours are set, as readableSelection requires.
    readableSelection(*lstContinutFolder_);
    // No design row: the list starts empty rather than with a row that is no snippet.
    layout_->Add(lstContinutFolder_, {159, 0, 307, 613}, Left | Top | Bottom);
    lstContinutFolder_->events.Change = [this] { lstContinutFolder_Change(); };
    lstContinutFolder_->events.DoubleClick = [this] { lstContinutFolder_DoubleClick(); };

    lstCategorii_ = new controls::ZListbox(content);
    lstCategorii_->setObjectName("lstCategorii");
    lstCategorii_->SetColumnCount(1);
    applyListDesign(*lstCategorii_, 0xF0F0F0);
    lstCategorii_->SetRowHeight(48);
    QFont bold = lstCategorii_->font();
    bold.setBold(true);
    lstCategorii_->setFont(bold);
    lstCategorii_->SelectedRowColor1 = 0xFFFFFF;
    lstCategorii_->SelectedRowColor2 = 0x0080C0;
    lstCategorii_->RowBorderTop = 0x2D2D2D;
    lstCategorii_->RowBorderBottom = 0x2D2D2D;
    readableSelection(*lstCategorii_);
    layout_->Add(lstCategorii_, {0, 0, 159, 613}, Left | Top | Bottom);
    lstCategorii_->events.Change = [this] { lstCategorii_Change(); };
    lstCategorii_->events.Open = [this] { lstCategorii_Open(); };
    lstCategorii_->events.ExpandRow = [this](int row) { lstCategorii_ExpandRow(row); };
    lstCategorii_->events.DoubleClick = [this] { lstCategorii_DoubleClick(); };
    SetUpCategoryTree();

    cmbSyntaxHighlight_ = new controls::PopupMenuBox(content);
    cmbSyntaxHighlight_->setObjectName("cmbSyntaxHighlight");
    // The syntax popup sits above the content's top edge, at y -57, and stays hidden; changes to
    // its index still reach cmbSyntaxHighlight_Change.
    layout_->Add(cmbSyntaxHighlight_, {229, -57, 83, 20}, Left | Top | Right);
    cmbSyntaxHighlight_->setVisible(false);
    // Connected before cmbSyntaxHighlight_Open runs, so any index change that opening makes also
    // reaches the handler.
    connect(cmbSyntaxHighlight_, &QComboBox::currentIndexChanged, this,
            [this] { cmbSyntaxHighlight_Change(); });
    cmbSyntaxHighlight_Open();

    snipplr_ = std::make_unique<XMLRPC::Client>();
    // The client's events call the window's handlers; the result of the error handler is returned
    // to the client.
    snipplr_->events.Error = [this](std::int64_t code, const std::string& message) {
        return Snipplr_Error(code, message);
    };
    snipplr_->events.ResponseReceived = [this](const std::string& method,
                                               const XMLRPC::Variant& value) {
        Snipplr_ResponseReceived(method, value);
    };
    snipplr_->events.SendComplete = [this](const XMLRPC::Client::MessagePtr& message) {
        Snipplr_SendComplete(message);
    };
    // Requests the store makes go through this window's SendSnipplrRequest until the destructor
    // clears this hook.
    mSnippet::SnipplrRequests = [this](std::int64_t kind, const std::string& id) {
        SendSnipplrRequest(kind, id);
    };

    topBar_ = new controls::IntelliCanvas(content);
    topBar_->setObjectName("topBar");
    topBar_->Theme = 10;
    topBar_->Gradient = true;
    topBar_->BackColor1 = 0xFFFFFF;
    topBar_->BackColor2 = 0xF3F3F3;
    topBar_->BorderColor = 0xF0F0F0;
    // Anchored left and bottom only: the bar keeps its design width and height and follows the
    // bottom edge.
    layout_->Add(topBar_, {0, 613, 466, 45}, Left | Bottom);

    // The search frame and what it holds move with the bar, which keeps its size.
    frameSearch_ = new RoundRectangle(topBar_);
    frameSearch_->setObjectName("frameSearch");
    // A child's geometry is in its parent's coordinates, so the design's y of 623 becomes 10
    // within the bar, which starts at 613.
    frameSearch_->setGeometry(16, 623 - 613, 440, 24);

    auto* searchField = new SearchField(frameSearch_);
    searchField->MouseEnter = [this] { txtSearchField_MouseEnter(); };
    searchField->MouseExit = [this] { txtSearchField_MouseExit(); };
    searchField->KeyUp = [this](int key) { txtSearchField_KeyUp(key); };
    txtSearchField_ = searchField;
    txtSearchField_->setObjectName("txtSearchField");
    // Relative to the frame at design (16, 623): x is 33 - 16 = 17, y is 627 - 623 = 4, and the
    // width is 423 - 17 = 406.
    txtSearchField_->setGeometry(33 - 16, 627 - 623, 423 - 17, 19);
    txtSearchField_->setPlaceholderText("Search");
    txtSearchField_->setToolTip("Quickly find a snippet");
    txtSearchField_->setFrame(false);
    QFont searchFont = txtSearchField_->font();
    searchFont.setPointSize(11);
    txtSearchField_->setFont(searchFont);

    auto* icon = new PictureCanvas(frameSearch_);
    icon->Backdrop = pictures::_x_search();
    canvasSearchIcon_ = icon;
    canvasSearchIcon_->setObjectName("canvasSearchIcon");
    // Within the frame, x is 17 - 16 = 1 and y is 626 - 623 = 3.
    canvasSearchIcon_->setGeometry(17 - 16, 626 - 623, 16, 19);
    // The icon takes no focus, so tabbing passes it by.
    canvasSearchIcon_->setFocusPolicy(Qt::NoFocus);

    snippetDetails_ = new controls::ccSnipDetails(content);
    snippetDetails_->setObjectName("SnippetDetails");
    snippetDetails_->Border = true;
    snippetDetails_->BorderColor = 0xB5B5B5;
    snippetDetails_->SeparatorColor = 0xB8B8B8;
    layout_->Add(snippetDetails_, {466, 0, 515, 103}, Left | Top | Right);

    cZ_ = new ScrollableCodeEditor(content);
    cZ_->setObjectName("cZ");
    // Anchored on all four sides, the viewer grows and shrinks with the window.
    layout_->Add(cZ_, {466, 115, 535, 543}, Left | Top | Right | Bottom);
    cZ_->SetAllowFocusRing(false);
    ContainerDefaults::ApplyWindowDesignValues(cZ_->TheEditor());
    // Bound before the constructor calls cZ_->Open, which raises this event.
    cZ_->events.Open = [this] { cZ_Open(); };

    // Keyboard order: tree, snippet list, search field, viewer.
    setTabOrder(lstCategorii_, lstContinutFolder_);
    setTabOrder(lstContinutFolder_, txtSearchField_);
    setTabOrder(txtSearchField_, cZ_->view());
}

void winMain::txtSearchField_Open() {
    // The frame's fill and a longer cue than the design's hint.
    QPalette palette = txtSearchField_->palette();
    // Reads the frame's fill colour, so it must run after frameSearch_ is created.
    palette.setColor(QPalette::Base, frameSearch_->FillColor);
    palette.setColor(QPalette::Text, QColor(0x33, 0x34, 0x30));
    txtSearchField_->setPalette(palette);
    txtSearchField_->setPlaceholderText("Search (CTRL + F)");
}

void winMain::cZ_Open() {
    // An empty name or a size of 0 becomes the editor's own default when its opening ends.
    CodeEditor& editor = cZ_->TheEditor();
    // Read-only: the main window only shows snippets and does not edit them.
    editor.SetReadOnly(true);
    editor.SetTextFont(controls::CodeFontFamily(modSetari::Setari.EditorFont));
    editor.SetTextSize(modSetari::Setari.editorFontSize);
}

void winMain::AddMenuHandlers() {
    // Each handler returns whether it handled its action; the connected lambda ignores that
    // result.
    const std::pair<const char*, bool (winMain::*)()> table[] = {
        {"EditCopy", &winMain::_EditCopy_Action},
        {"EditSelectAll", &winMain::_EditSelectAll_Action},
        {"FileNewCategory", &winMain::_FileNewCategory_Action},
        {"FileNewSnippet", &winMain::_FileNewSnippet_Action},
        {"HelpAboutZorvik", &winMain::_HelpAboutZorvik_Action},
        {"InvisibleMenuFindSnippets", &winMain::_InvisibleMenuFindSnippets_Action},
        {"mnuCheckForUpdate", &winMain::_mnuCheckForUpdate_Action},
        {"mnuHelpOnline", &winMain::_mnuHelpOnline_Action},
        {"mnuPreferences", &winMain::_mnuPreferences_Action},
        {"ToolsCleanOptimizeDB", &winMain::_ToolsCleanOptimizeDB_Action},
        {"ToolsZMonitor", &winMain::_ToolsZMonitor_Action},
        {"ToolsZSearch", &winMain::_ToolsZSearch_Action},
    };
    // The connections end with this window; a later window binds its own.
    for (const auto& [name, handler] : table) {
        QAction* item = mainMenuBar().Item(name);
        connect(item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    }
    QAction* quit = mainMenuBar().Item("FileQuit");
    // Quit has no entry in the table; it calls the dialogs' Quit directly.
    connect(quit, &QAction::triggered, this, [] { platform::dialogs().Quit(); });
}

QAction* winMain::MenuItem(const QString& name) const {
    return mainMenuBar().Item(name);
}

QSize winMain::ContentSize() const {
    // The menu bar's height is taken off the window's height.
    return {width(), height() - menuBarHeight(*this)};
}

void winMain::SetContentSize(QSize size) {
    resize(size.width(), size.height() + menuBarHeight(*this));
}

void winMain::Event_Open() {
    // Event_Close saves the bounds under the same "mainPos" key, with the same minimums and bar
    // height.
    WindowBounds bounds(*this, {kMinimumWidth, kMinimumHeight}, menuBarHeight(*this));
    VellEasyPrefs::GetPrefWindow("mainPos", bounds);

    const DebugTools::AppVersionData& version = DebugTools::CurrentAppVersion();
    // Only a beta build gets the suffix: major 2, minor 1 and nonRelease 5 give " Beta 2.1.5".
    if (version.stageCode == DebugTools::kStageBeta)
        setWindowTitle(windowTitle() + QString(" Beta %1.%2.%3")
                                           .arg(version.major)
                                           .arg(version.minor)
                                           .arg(version.nonRelease));
    // Text files and text.
    setAcceptDrops(true);

    RefreshCategorii();
    // The first category is selected when the tree has rows; an empty tree selects nothing.
    if (lstCategorii_->RowCount() > 0) lstCategorii_->SetListIndex(0);

    // Starts the check and returns at once; the check never reaches back into this window.
    modExtra::CheckForUpdates();
}

void winMain::closeEvent(QCloseEvent* event) {
    // closed_ makes a second close event go straight to the base class, so the bounds are stored
    // and the quit decision is made only once.
    if (!closed_) {
        closed_ = true;
        event->accept();
        // Reaching the main window from now on builds a new one, even before this one is gone.
        if (instance_ == this) instance_ = nullptr;
        Event_Close();
    }
    QMainWindow::closeEvent(event);
}

void winMain::Event_Close() {
    WindowBounds bounds(*this, {kMinimumWidth, kMinimumHeight}, menuBarHeight(*this));
    // Saved under the key that Event_Open restores from.
    VellEasyPrefs::SetPrefWindow("mainPos", &bounds);
    // Without a tray icon nothing could bring a window back: closing quits.
    if (!modSetari::Setari.closeToTray || !trayIconShown) platform::dialogs().Quit();
}

namespace {

// The drop's own text and its local files. The toolkit also offers a file list as text; only a
// real text part counts as dropped text.
DropPlan planOf(const QMimeData* data) {
    std::vector<std::string> files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
    std::optional<std::string> text;
    for (const QString& format : data->formats())
        if (format == "text/plain" || format.startsWith("text/plain;")) {
            text = data->text().toStdString();
            break;
        }
    return PlanDrop(text, files);
}

}  // namespace

void winMain::dragEnterEvent(QDragEnterEvent* event) {
    // The drag is taken only when PlanDrop accepts what it carries.
    if (planOf(event->mimeData()).Accepted())
        event->acceptProposedAction();
    else
        event->ignore();
}

void winMain::dragMoveEvent(QDragMoveEvent* event) {
    // Accepts every move; dropEvent plans the drop again and ignores anything the plan refuses.
    event->acceptProposedAction();
}

void winMain::dropEvent(QDropEvent* event) {
    const DropPlan plan = planOf(event->mimeData());
    if (!plan.Accepted()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Event_DropObject(plan);
}

void winMain::Event_DropObject(const DropPlan& plan) {
    // Cleared first, so a list left by an earlier drop does not remain when this drop is text or a
    // single file.
    modExtra::arDroppedFiles.clear();
    const controls::WindowOpeners& open = controls::openers();
    controls::SnippetEditorFields fields;
    // Text wins over files: a drop that carries both opens an editor with the text.
    if (plan.text) {
        fields.cZ = *plan.text;
    } else if (plan.files.size() == 1) {
        // A file that cannot be read opens nothing.
        const std::optional<std::string> content = platform::ReadWholeFile(plan.files.front());
        if (!content) return;
        // The editor's title is the file's name without its folder, and its text is the file's
        // content.
        fields.txtSnippetTitle = std::filesystem::path(plan.files.front()).filename().string();
        fields.cZ = *content;
    } else {
        // Any other number of files goes to the dropped files window; when no opener is set,
        // nothing opens.
        modExtra::arDroppedFiles = plan.files;
        if (open.winDroppedFiles) open.winDroppedFiles(this);
        return;
    }
    controls::OpenSnippetEditor(false, &fields);
}

bool winMain::_EditCopy_Action() {
    // Without a selection the clipboard keeps its text.
    const std::string selection = cZ_->TheEditor().SelText();
    // Line ends become CR LF through WithCrLf before the text reaches the clipboard.
    if (!selection.empty()) platform::clipboard().SetText(modExtra::WithCrLf(selection));
    return true;
}

bool winMain::_EditSelectAll_Action() {
    CodeEditor& editor = cZ_->TheEditor();
    editor.SelectAll();
    editor.Redraw(false);
    return true;
}

bool winMain::_FileNewCategory_Action() {
    winNewCategory::ShowWithin(this);
    return true;
}

bool winMain::_FileNewSnippet_Action() {
    // Handled whether or not an editor opened.
    controls::OpenSnippetEditor(false);
    return true;
}

bool winMain::_HelpAboutZorvik_Action() {
    const controls::WindowOpeners& open = controls::openers();
    // With no about-window opener, the item does nothing but still counts as handled, like every
    // action here.
    if (!open.winAbout) return true;
    if (QWidget* about = open.winAbout()) {
        about->setWindowModality(Qt::WindowModal);
        about->show();
        about->raise();
    }
    return true;
}

bool winMain::_InvisibleMenuFindSnippets_Action() {
    txtSearchField_->setFocus(Qt::ShortcutFocusReason);
    return true;
}

bool winMain::_mnuCheckForUpdate_Action() {
    // Reports in every case without touching the user's silentUpdate.
    net::StartUpdateCheck(true);
    return true;
}

std::string winMain::HelpUrl() {
    // The site address from net::SiteUrl, with the help path and its query appended.
    return net::SiteUrl() + "/help/?utm_source=Software&utm_medium=Help%2BMenu&utm_campaign=Zorvik";
}

bool winMain::_mnuHelpOnline_Action() {
    platform::urlOpener().OpenURL(HelpUrl());
    return true;
}

bool winMain::_mnuPreferences_Action() {
    const controls::WindowOpeners& open = controls::openers();
    if (!open.winPreferences) return true;
    // The preferences window gets this window as its argument, and unlike the about and search
    // windows it is also activated.
    if (QWidget* preferences = open.winPreferences(this)) {
        preferences->show();
        preferences->raise();
        preferences->activateWindow();
    }
    return true;
}

bool winMain::_ToolsCleanOptimizeDB_Action() {
    platform::MessageBoxRequest ask;
    ask.icon = platform::MessageIcon::Question;
    ask.message = "This action will clean and optimize the Zorvik database.";
    ask.explanation = "It is recommanded to run this command once a week.";
    ask.buttons = {"Yes", "Cancel"};
    // Only button 0, "Yes", goes on; any other answer leaves the database as it is.
    if (platform::dialogs().ShowMessage(ask) != 0) return true;

    bool cleaned = false;
    {
        // Rebuilding the file blocks the window; say so with the cursor.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor when the block ends, before the result message shows, and
        // also if Vacuum throws.
        struct RestoreCursor {
            ~RestoreCursor() { QGuiApplication::restoreOverrideCursor(); }
        } restore;
        cleaned = modBazaDeDate::Vacuum();
    }
    platform::MessageBoxRequest told;
    // Vacuum's result picks which message is shown.
    told.message = cleaned ? "Database cleaned and optimized succefully!"
                           : "There was a problem. Please contact us and tell us about this "
                             "problem.";
    platform::dialogs().ShowMessage(told);
    return true;
}

bool winMain::_ToolsZMonitor_Action() {
    const controls::WindowOpeners& open = controls::openers();
    if (!open.winZMonitor) return true;
    // The monitor window is moved to the bottom right; when the opener gives null, nothing
    // happens.
    if (QWidget* monitor = open.winZMonitor()) modExtra::WindowToBottomRight(*monitor);
    return true;
}

bool winMain::_ToolsZSearch_Action() {
    const controls::WindowOpeners& open = controls::openers();
    if (!open.winZSearch) return true;
    // Shown and raised but not activated.
    if (QWidget* search = open.winZSearch()) {
        search->show();
        search->raise();
    }
    return true;
}

}  // namespace mainwindow
