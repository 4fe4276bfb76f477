/*
 * Provides the advanced search window: a bar holding a search field and an icon above a list of
 * snippet names, each row tagged with its SnipID. Opening fills the list with every snippet,
 * sorted as the settings say. Each key released in the field runs a query for the field's text;
 * Escape clears the field and lists the whole library again. Clicking a row reads that snippet's
 * content into pContinutSnippet and, when the setting is on, onto the clipboard. A drag or the
 * context menu reads the content anew through selectedContent. LockedLayout moves the controls on
 * resize, and the window's bounds are restored on open and saved once on close under kBoundsKey.
 */
#include "ui/tools/win_z_search.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/qt/qt_context_menu.h"
#include "platform/qt/qt_graphics.h"
#include "platform/url_opener.h"
#include "store/line_ends.h"
#include "store/mail_link.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "store/msg_box_extra.h"
#include "store/vell_easy_prefs.h"
#include "ui/controls/on_top.h"
#include "ui/controls/picture_constants.h"
#include "ui/controls/picture_pixmap.h"
#include "ui/tools/window_pref_bounds.h"

namespace tools {

namespace {

// The same key is read in Event_Open and written in Event_Close.
constexpr const char* kBoundsKey = "advSearch";
constexpr platform::Color kBackground = 0xEDEDED;

void showPlainMessage(const std::string& message) {
    platform::MessageBoxRequest request;
    request.message = message;
    platform::dialogs().ShowMessage(request);
}

// The search picture at the canvas's top left.
class PictureCanvas : public QWidget {
public:
    explicit PictureCanvas(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const QPixmap pixmap = controls::ToPixmap(pictures::_x_search());
        // A picture that converts to a null pixmap leaves the canvas blank.
        if (!pixmap.isNull()) QPainter(this).drawPixmap(0, 0, pixmap);
    }
};

// The field tells the window of every key released in it.
class SearchField : public QLineEdit {
public:
    SearchField(QWidget* parent, winZSearch& window) : QLineEdit(parent), window_(window) {}

protected:
    void keyReleaseEvent(QKeyEvent* event) override {
        // The base class runs first, so the field's text already holds the key when the window
        // searches for it.
        QLineEdit::keyReleaseEvent(event);
        // Auto-repeated releases are ignored, so holding a key down runs one search, not one per
        // repeat.
        if (!event->isAutoRepeat()) window_.txtSearchField_KeyUp(event->key());
    }

private:
    winZSearch& window_;
};

// The list with the window's click, drag and context-menu handlers.
class SearchList : public controls::ZListbox {
public:
    SearchList(QWidget* parent, winZSearch& window) : ZListbox(parent), window_(window) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            // The row comes from the press position, before ZListbox handles the press; a press
            // that RowOf places on no row (negative) reaches no handler.
            const int row = RowOf(indexAt(event->position().toPoint()));
            if (row >= 0) window_.lstContinutFolder_CellClick(row);
        }
        ZListbox::mousePressEvent(event);
    }

    QStringList mimeTypes() const override { return {"text/plain"}; }

    // The items passed in are ignored: the drag carries the selected snippet's content, read anew,
    // not the row's name, and is empty when no row is selected or its snippet is gone.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>&) const override {
        auto* data = new QMimeData;
        data->setText(QString::fromStdString(window_.lstContinutFolder_DragRow()));
        return data;
    }

    void contextMenuEvent(QContextMenuEvent* event) override {
        QMenu menu(this);
        platform_qt::QtContextMenu items(menu);
        // A false answer shows no menu at all; otherwise the chosen action's object name is handed
        // on as the item name.
        if (!window_.lstContinutFolder_ConstructContextualMenu(items)) return;
        if (QAction* chosen = menu.exec(event->globalPos()))
            window_.lstContinutFolder_ContextualMenuAction(chosen->objectName().toStdString());
    }

private:
    winZSearch& window_;
};

}  // namespace

winZSearch* winZSearch::Instance() {
    if (!instance_) {
        instance_ = new winZSearch();
        instance_->show();
        // A new window is shown before Event_Open, so the saved bounds are applied to a window
        // already on screen, and the field gets the focus.
        instance_->Event_Open();
    }
    // New or open already, the window takes the keyboard: a word typed at once is searched.
    instance_->show();
    instance_->raise();
    instance_->activateWindow();
    return instance_;
}

winZSearch* winZSearch::Existing() {
    return instance_;
}

winZSearch::winZSearch() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Advanced Search");
    // A floating tool window with a close box only.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(209, 233);
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight);
    platform_qt::SetPaletteColor(*this, QPalette::Window, kBackground);
    setAutoFillBackground(true);
    CreateControls();
    // CreateControls must run first: both Open calls act on the controls it made.
    frameSearch_->Open();
    lstContinutFolder_->Open();
}

void winZSearch::CreateControls() {
    using controls::LockedLayout;
    const int Left = LockedLayout::Left, Top = LockedLayout::Top, Right = LockedLayout::Right,
              Bottom = LockedLayout::Bottom;
    // Each control's rectangle is given in the kWidth by kHeight design size, and its anchors
    // decide which window edges it follows on resize.
    layout_ = std::make_unique<LockedLayout>(QSize(kWidth, kHeight));

    frameSearch_ = new controls::IntelliCanvas(this);
    frameSearch_->setObjectName("frameSearch");
    frameSearch_->Theme = 10;
    frameSearch_->BackColor1 = kBackground;
    frameSearch_->BackColor2 = 0x505050;
    frameSearch_->Gradient = false;
    frameSearch_->BorderColor = platform::RGB(0xDC, 0xDD, 0xDD, 13);
    frameSearch_->BottomBorder = true;
    frameSearch_->setFocusPolicy(Qt::NoFocus);
    layout_->Add(frameSearch_, {0, 0, 292, 50}, Top | Left | Right);

    // On the bar, which starts at the window's corner: its places are the window's.
    txtSearchField_ = new SearchField(frameSearch_, *this);
    txtSearchField_->setObjectName("txtSearchField");
    txtSearchField_->setPlaceholderText("Find a snippet");
    txtSearchField_->setMaxLength(32767 * 1024);
    layout_->Add(txtSearchField_, {20, 15, 244, 22}, Top | Left | Right);

    canvasSearchIcon_ = new PictureCanvas(frameSearch_);
    canvasSearchIcon_->setObjectName("canvasSearchIcon");
    canvasSearchIcon_->setFocusPolicy(Qt::NoFocus);
    // Clicks on the icon go through to the bar beneath it.
    canvasSearchIcon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout_->Add(canvasSearchIcon_, {269, 18, 16, 16}, Top | Right);

    auto* list = new SearchList(this, *this);
    lstContinutFolder_ = list;
    list->setObjectName("lstContinutFolder");
    list->SetColumnCount(1);
    list->setHeaderHidden(true);
    list->setFrameShape(QFrame::NoFrame);
    list->SetRowHeight(50);
    QFont font = list->font();
    font.setPointSize(12);
    font.setBold(true);
    list->setFont(font);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setDragEnabled(true);
    // Rows can be dragged out, but nothing can be dropped onto the list.
    list->setDragDropMode(QAbstractItemView::DragOnly);
    list->Theme = 20;
    list->BGPlainColor = kBackground;
    QPalette listPalette = list->palette();
    listPalette.setColor(QPalette::Base, platform_qt::ToQColor(kBackground));
    list->setPalette(listPalette);
    list->ColorText = true;
    list->TextColor = 0x000000;
    list->TextColorSelected = 0xFFFFFF;
    list->TextMargin = 5;
    list->OverrideSelectedColors = true;
    list->SelectedGradient = false;
    list->SelectedRowColor1 = 0x2C56CE;
    list->SelectedRowColor2 = 0x3875D7;
    list->RowBorderTop = 0xDDDDDD;
    list->RowBorderBottom = 0xDDDDDD;
    list->TopBorderRowVisible = false;
    list->BotBorderRowVisible = true;
    list->RowBorderAllways = true;
    list->RowBorderSelected = false;
    // The list's Open event reloads the whole library.
    list->events.Open = [this] { lstContinutFolder_Open(); };
    layout_->Add(list, {0, 53, 292, 296}, Top | Left | Right | Bottom);
}

void winZSearch::resizeEvent(QResizeEvent* event) {
    // Every control added to layout_ is placed anew against the new size.
    layout_->Apply(event->size());
    QWidget::resizeEvent(event);
}

void winZSearch::Event_Open() {
    modAlwaysOnTop::OnTop(*this, modSetari::Setari.alwaysOnTop);
    WindowPrefBounds bounds(*this);
    // Reads the bounds Event_Close saved under kBoundsKey back into the window through
    // WindowPrefBounds.
    VellEasyPrefs::GetPrefWindow(kBoundsKey, bounds);
    txtSearchField_->setFocus(Qt::OtherFocusReason);
}

void winZSearch::lstContinutFolder_Open() {
    LoadSnipps();
}

void winZSearch::LoadSnipps() {
    if (!modBazaDeDate::ConnectDatabase()) {
        modExtra::MsgBoxExtra(modBazaDeDate::DatabaseErrorReport(), "", 2, modExtra::kProblemTitle);
        platform::dialogs().Quit();
    }
    // Emptied first, so rows from an earlier search never mix with the new ones.
    lstContinutFolder_->DeleteAllRows();
    const SearchRows rows = AllSnippets(modSetari::Setari.sortType);
    fill(rows);
    // Unlike PerformSearch, the rows read before a read error stay listed, and the message comes
    // after them.
    if (rows.error) showPlainMessage(*rows.error);
}

void winZSearch::PerformSearch(const std::string& text) {
    if (!modBazaDeDate::ConnectDatabase()) {
        modExtra::MsgBoxExtra(modBazaDeDate::DatabaseErrorReport(), "", 1, modExtra::kProblemTitle);
        return;
    }
    // Counted once the database is connected and before the query, so a search whose query fails
    // still counts.
    ++searchesRun_;
    lstContinutFolder_->DeleteAllRows();
    const SearchRows rows = SnippetsMatching(text);
    // A failed search leaves the list empty rather than showing a partial answer.
    if (rows.error) {
        showPlainMessage(*rows.error);
        return;
    }
    fill(rows);
}

void winZSearch::fill(const SearchRows& rows) {
    controls::ZListbox& list = *lstContinutFolder_;
    // Repainting is held off during the loop, so the list redraws once, not once per row.
    list.setUpdatesEnabled(false);
    for (const SearchRow& row : rows.rows) {
        list.AddRow(row.name);
        // RowCount() - 1 is the index of the row just added, so each row carries its own SnipID.
        list.SetRowTag(list.RowCount() - 1, row.id);
    }
    list.setUpdatesEnabled(true);
}

void winZSearch::GetSnipContent(const std::string& id) {
    std::int64_t snipID = 0;
    try {
        // An id that is not a number throws and is ignored, leaving pContinutSnippet as it was;
        // "42" gives 42, and so does "42x", since stoll stops at the first non-digit.
        snipID = std::stoll(id);
    } catch (const std::exception&) {
        return;
    }
    if (!modBazaDeDate::ConnectDatabase()) {
        modExtra::MsgBoxExtra(modBazaDeDate::DatabaseErrorReport(), "", 1, modExtra::kProblemTitle);
        return;
    }
    // A snippet deleted since the list was filled has no content to hand on.
    const std::optional<std::string> content = SnippetContent(snipID);
    // A snippet that is gone empties pContinutSnippet; the clipboard copy happens only when
    // content was found and the setting is on.
    pContinutSnippet = content.value_or("");
    if (content && modSetari::Setari.autoClipboard) modBazaDeDate::CopySnippetToClipboard(snipID);
}

void winZSearch::lstContinutFolder_CellClick(int row) {
    // The tag goes through its decimal string and back to a number in GetSnipContent.
    idSnippetSelectat = std::to_string(lstContinutFolder_->RowTag(row));
    GetSnipContent(idSnippetSelectat);
}

std::optional<std::string> winZSearch::selectedContent() {
    // A negative ListIndex means no selection.
    const int row = lstContinutFolder_->ListIndex();
    if (row < 0) return std::nullopt;
    return SnippetContent(lstContinutFolder_->RowTag(row));
}

std::string winZSearch::lstContinutFolder_DragRow() {
    return selectedContent().value_or("");
}

bool winZSearch::lstContinutFolder_ConstructContextualMenu(platform::ContextMenu& base) {
    const int row = lstContinutFolder_->ListIndex();
    // The menu needs a selected row with a non-empty name.
    if (row < 0 || lstContinutFolder_->CellText(row, 0).empty()) return false;
    base.Append({"Copy", "Copy to Clipboard", "", true});
    base.Append({"Mail", "Email this snippet", "", true});
    return true;
}

void winZSearch::lstContinutFolder_ContextualMenuAction(const std::string& itemName) {
    const int row = lstContinutFolder_->ListIndex();
    // A snippet deleted since the list was filled leaves the clipboard as it was.
    const std::optional<std::string> content = selectedContent();
    if (row < 0 || !content) return;
    if (itemName == "Copy") {
        // WithCrLf converts the line ends before the text reaches the clipboard.
        platform::clipboard().SetText(modExtra::WithCrLf(*content));
    } else if (itemName == "Mail") {
        const std::string subject =
            "Check out this snippet: " + lstContinutFolder_->CellText(row, 0);
        platform::urlOpener().OpenURL(modExtra::MailtoLink(subject, *content));
    }
}

void winZSearch::txtSearchField_KeyUp(int key) {
    if (key == Qt::Key_Escape) {
        txtSearchField_->clear();
        LoadSnipps();
        return;
    }
    // Every other key, arrows and Shift included, runs a full query for the whole text.
    PerformSearch(txtSearchField_->text().toStdString());
}

void winZSearch::closeEvent(QCloseEvent* event) {
    // closed_ makes the bounds save once even if closeEvent comes again, and instance_ is cleared
    // only while it still points at this window.
    if (!closed_) {
        closed_ = true;
        if (instance_ == this) instance_ = nullptr;
        Event_Close();
    }
    QWidget::closeEvent(event);
}

void winZSearch::Event_Close() {
    WindowPrefBounds bounds(*this);
    VellEasyPrefs::SetPrefWindow(kBoundsKey, &bounds);
}

}  // namespace tools
