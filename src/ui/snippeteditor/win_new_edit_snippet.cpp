/*
 * Runs the window that creates a snippet or edits a stored one. It has a title canvas, a foldable
 * details panel and a code editor, all placed inside the central widget. Create builds the window
 * and lets Event_Open restore its bounds, set up the editor, fill the categories and syntaxes, and
 * then load the edited snippet or select the main window's category; when the categories cannot be
 * read, the window is discarded. An event filter on the whole application handles content resizes,
 * Return, F4 and Control+S. metSaveSnippet checks the form, stores it and closes.
 * ShowHideSnippetDetails, PlaceContent and the resize handlers share the fold state, the panel
 * height and the editor's top and bottom gap.
 */
#include "ui/snippeteditor/win_new_edit_snippet.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "editor/control/code_editor.h"
#include "editor/control/container_defaults.h"
#include "editor/syntax/highlight_definition.h"
#include "editor/syntax/load_syntaxes.h"
#include "editor/widget/code_editor_view.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/qt/qt_graphics.h"
#include "store/m_snippet.h"
#include "store/mod_extra.h"
#include "store/mod_setari.h"
#include "store/msg_box_extra.h"
#include "store/text_case.h"
#include "store/vell_easy_prefs.h"
#include "ui/controls/installed_fonts.h"
#include "ui/controls/menu_bar.h"
#include "ui/controls/on_top.h"
#include "ui/controls/picture_constants.h"
#include "ui/controls/window_helpers.h"

namespace snippeteditor {

namespace {

using controls::LockedLayout;
constexpr int Left = LockedLayout::Left, Top = LockedLayout::Top, Right = LockedLayout::Right,
              Bottom = LockedLayout::Bottom;
constexpr int kPanelLeft = 20;
constexpr int kPanelTop = 65;
constexpr int kArrowWidth = 31;
constexpr int kArrowHeight = 10;
constexpr const char* kNoAttachment = "Click to attach a file";
constexpr const char* kDeleteAttachment = "Delete Attachement";
// These are keys of heldKeys_. HandleMonitoredKey uses 0 for a key that is neither.
enum MonitoredKey { kFoldKey = 1, kSaveKey = 2 };

controls::PictureConstant checkbox_yes("checkbox_yes.png");
controls::PictureConstant checkbox_no("checkbox_no.png");

int menuBarHeight(const QMainWindow& window) {
    const QMenuBar* bar = window.menuBar();
    // A missing or hidden bar counts as 0, so the content size then equals the window size.
    return bar && !bar->isHidden() ? bar->sizeHint().height() : 0;
}

// The window's bounds as the preferences keep them: its place and its content area's size.
class EditorBounds : public VellEasyPrefs::PrefWindow {
public:
    explicit EditorBounds(winNewEditSnippet& window) : window_(window) {}
    VellEasyPrefs::WindowBounds Bounds() const override {
        const QSize content = window_.ContentSize();
        return {window_.x(), window_.y(), content.width(), content.height()};
    }
    std::int64_t MinWidth() const override { return winNewEditSnippet::kMinimumWidth; }
    std::int64_t MinHeight() const override { return winNewEditSnippet::kMinimumHeight; }
    // The window is moved first, then sized with the bar height added back: stored bounds of
    // 800×500 with a 24-pixel bar give an 800×524 window.
    void SetBounds(const VellEasyPrefs::WindowBounds& bounds) override {
        window_.move(static_cast<int>(bounds.left), static_cast<int>(bounds.top));
        window_.SetContentSize(
            QSize(static_cast<int>(bounds.width), static_cast<int>(bounds.height)));
    }
    std::int64_t MainScreenHeight() const override {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a primary screen the height reported is 0.
        return screen ? screen->geometry().height() : 0;
    }

private:
    winNewEditSnippet& window_;
};

QLabel* makeLabel(QWidget* parent, const char* name, const char* text, Qt::Alignment align) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setStyleSheet("color: #3C3C3C; background: transparent;");
    return label;
}

QLineEdit* makeField(QWidget* parent, const char* name, const char* hint, int maxLength) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(QString::fromUtf8(hint));
    field->setMaxLength(maxLength);
    platform_qt::SetPaletteColor(*field, QPalette::Text, 0x0F0F0F);
    platform_qt::SetPaletteColor(*field, QPalette::Base, 0xFFFFFF);
    return field;
}

// The length limit is for typing: a longer stored text is shown whole.
void setFieldText(QLineEdit& field, const std::string& text) {
    const QString value = QString::fromStdString(text);
    // With a 150-character limit, a stored title of 180 characters raises the limit to 180, and
    // the field keeps that limit afterwards.
    if (value.size() > field.maxLength()) field.setMaxLength(static_cast<int>(value.size()));
    field.setText(value);
    // One wider than the field shows from its start.
    field.setCursorPosition(0);
}

// Runs an edit menu command on a focused line edit or plain text area. It returns true for either
// kind of widget even when the name matches nothing, so RunEditCommand never passes such a command
// on to the code editor's actions. Clear deletes the selection in both, and in a line edit with no
// selection it deletes the character after the cursor.
bool runTextFieldCommand(QWidget* focus, const QString& name) {
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        if (name == "EditUndo")
            line->undo();
        else if (name == "EditRedo")
            line->redo();
        else if (name == "EditCut")
            line->cut();
        else if (name == "EditCopy")
            line->copy();
        else if (name == "EditPaste")
            line->paste();
        else if (name == "EditClear")
            line->del();
        else if (name == "EditSelectAll")
            line->selectAll();
        return true;
    }
    if (auto* area = qobject_cast<QPlainTextEdit*>(focus)) {
        if (name == "EditUndo")
            area->undo();
        else if (name == "EditRedo")
            area->redo();
        else if (name == "EditCut")
            area->cut();
        else if (name == "EditCopy")
            area->copy();
        else if (name == "EditPaste")
            area->paste();
        else if (name == "EditClear")
            area->textCursor().removeSelectedText();
        else if (name == "EditSelectAll")
            area->selectAll();
        return true;
    }
    return false;
}

}  // namespace

winNewEditSnippet* winNewEditSnippet::Create() {
    // The unique_ptr deletes the window when Event_Open fails; WA_DeleteOnClose only takes over
    // once the window has been shown and closed.
    std::unique_ptr<winNewEditSnippet> window(new winNewEditSnippet());
    // Without its categories the window could store nothing; the box has said why.
    if (!window->Event_Open()) return nullptr;
    window->show();
    return window.release();
}

winNewEditSnippet::winNewEditSnippet() {
    setAttribute(Qt::WA_DeleteOnClose);
    // The global edit mode and snippet ID are copied now, so later changes to those globals leave
    // this window's mode and target unchanged.
    editMode_ = mSnippet::pSnippetEditMode;
    snipID_ = mSnippet::Snippet.SnipID;
    // Layout comes first because CreateControls places its controls in the central widget that
    // Layout makes.
    Layout();
    CreateControls();
    AddMenuHandlers();
    // The controls' open events come before the window's.
    topCanvas_->Open();
    canvasSnipDetailsBG_->Open();
    chkShellApp_->Open();
    btnAttachedFile_->Open();
    cZ_->Open();
    resizeEnd_.setSingleShot(true);
    // Every resize step restarts this 200 ms single-shot timer, so Event_Resized runs once, 200 ms
    // after the last step.
    resizeEnd_.setInterval(200);
    connect(&resizeEnd_, &QTimer::timeout, this, [this] { Event_Resized(); });
    // F4 and Control+S reach this window whichever of its controls has the focus.
    qApp->installEventFilter(this);
}

winNewEditSnippet::~winNewEditSnippet() {
    // The focus leaves a window only once its members are gone, from ~QWidget.
    disconnect(focusWatch_);
}

void winNewEditSnippet::Layout() {
    setMenuBar(controls::EditMenuBar().MakeWidget(this));
    setWindowTitle("New Snippet");
    auto* content = new QWidget(this);
    setCentralWidget(content);
    // The filter sees the content's Resize events, and eventFilter answers each one with
    // PlaceContent.
    content->installEventFilter(this);
    const int bar = menuBar()->sizeHint().height();
    // The bar height is added, so the content area, not the whole window, meets the minimum and
    // design sizes.
    setMinimumSize(kMinimumWidth, kMinimumHeight + bar);
    setMaximumSize(32000, 32000);
    resize(kDesignWidth, kDesignHeight + bar);
    // Over the window the user works in, else in the middle of the main screen.
    const QWidget* over = QApplication::activeWindow();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // rect().center() is in the window's own coordinates, so subtracting it from the target centre
    // gives the top-left corner that centres the window there.
    if (over)
        move(over->geometry().center() - rect().center());
    else if (screen)
        move(screen->geometry().center() - rect().center());
}

void winNewEditSnippet::CreateControls() {
    QWidget* content = centralWidget();

    topCanvas_ = new controls::IntelliCanvas(content);
    topCanvas_->setObjectName("topCanvas");
    topCanvas_->Theme = 10;
    topCanvas_->BackColor1 = 0xF5F6F7;
    topCanvas_->BackColor2 = 0xF5F6F7;
    topCanvas_->BorderColor = 0xE2E3E4;
    topCanvas_->BottomBorder = true;
    topCanvas_->Gradient = false;
    topCanvas_->setFocusPolicy(Qt::NoFocus);
    // The top canvas's controls are placed against a kDesignWidth×65 design, and Follow ties this
    // layout to topCanvas_.
    topLayout_ = std::make_unique<LockedLayout>(QSize(kDesignWidth, 65));
    topLayout_->Follow(topCanvas_);

    txtSnippetTitle_ = makeField(topCanvas_, "txtSnippetTitle", "Snippet Title", 150);
    // The title keeps its left, top and right gaps and widens with the window; Save, locked top
    // and right, keeps its gap to the right edge.
    topLayout_->Add(txtSnippetTitle_, {20, 19, 680, 24}, Left | Top | Right);
    btnSave_ = new QPushButton("Save", topCanvas_);
    btnSave_->setObjectName("btnSave");
    btnSave_->setDefault(true);
    topLayout_->Add(btnSave_, {712, 18, 80, 24}, Top | Right);
    connect(btnSave_, &QPushButton::clicked, this, [this] { metSaveSnippet(); });

    canvasSnipDetailsBG_ = new controls::IntelliCanvas(content);
    canvasSnipDetailsBG_->setObjectName("canvasSnipDetailsBG");
    canvasSnipDetailsBG_->Theme = 10;
    canvasSnipDetailsBG_->BackColor1 = 0xF5F6F7;
    canvasSnipDetailsBG_->BackColor2 = 0x2D2D2D;
    canvasSnipDetailsBG_->BorderColor = 0xE2E3E4;
    canvasSnipDetailsBG_->LeftBorder = true;
    canvasSnipDetailsBG_->RightBorder = true;
    canvasSnipDetailsBG_->BottomBorder = true;
    canvasSnipDetailsBG_->Gradient = false;
    canvasSnipDetailsBG_->setFocusPolicy(Qt::NoFocus);
    CreatePanelControls();

    cZ_ = new ScrollableCodeEditor(content);
    cZ_->setObjectName("cZ");
    cZ_->SetAllowFocusRing(false);
    ContainerDefaults::ApplyWindowDesignValues(cZ_->TheEditor());
    // Text and selection changes in the editor update the edit menu's enabled items.
    cZ_->events.TextChanged = [this] { Event_EnableMenuItems(); };
    cZ_->events.SelChanged = [this] { Event_EnableMenuItems(); };

    // Keyboard order: title, Save, the panel's fields, then the code editor.
    setTabOrder(txtSnippetTitle_, btnSave_);
    setTabOrder(btnSave_, cmbCategories_);
    setTabOrder(cmbCategories_, cmbSyntaxHighlight_);
    setTabOrder(cmbSyntaxHighlight_, VS11TextFieldTags_);
    setTabOrder(VS11TextFieldTags_, chkShellApp_);
    setTabOrder(chkShellApp_, VS11TextFieldLink_);
    setTabOrder(VS11TextFieldLink_, txtComments_);
    setTabOrder(txtComments_, cZ_->view());

    // Return in a one-line field saves, as the window's default button.
    for (QLineEdit* field : {txtSnippetTitle_, VS11TextFieldTags_, VS11TextFieldLink_})
        connect(field, &QLineEdit::returnPressed, this, [this] { metSaveSnippet(); });
}

void winNewEditSnippet::CreatePanelControls() {
    QWidget* panel = canvasSnipDetailsBG_;
    // The panel's controls are placed against a 772-wide design at the unfolded panel's height.
    panelLayout_ = std::make_unique<LockedLayout>(QSize(772, kPanelUnfolded));
    panelLayout_->Follow(panel);
    // Design places are in window coordinates: the panel's own start at its corner.
    const auto add = [this](QWidget* control, QRect place, int locks) {
        // A design place at window (169, 73) becomes (149, 8) inside the panel.
        panelLayout_->Add(control, place.translated(-kPanelLeft, -kPanelTop), locks);
    };
    const Qt::Alignment right = Qt::AlignRight, left = Qt::AlignLeft;

    Label2_ = makeLabel(panel, "Label2", "category", right);
    add(Label2_, {32, 73, 107, 20}, Left | Bottom);
    cmbCategories_ = new controls::PopupMenuBox(panel);
    cmbCategories_->setObjectName("cmbCategories");
    add(cmbCategories_, {169, 73, 169, 24}, Left | Bottom);
    Label6_ = makeLabel(panel, "Label6", "notes", left);
    add(Label6_, {463, 73, 41, 20}, Left | Bottom);
    lineSeparator_ = new SeparatorLine(panel);
    add(lineSeparator_, {30, 103, 421, 2}, Left | Bottom);
    Label3_ = makeLabel(panel, "Label3", "syntax definition", right);
    add(Label3_, {32, 117, 107, 20}, Left | Bottom);
    cmbSyntaxHighlight_ = new controls::PopupMenuBox(panel);
    cmbSyntaxHighlight_->setObjectName("cmbSyntaxHighlight");
    add(cmbSyntaxHighlight_, {169, 117, 169, 20}, Left | Bottom);
    connect(cmbSyntaxHighlight_, &QComboBox::currentIndexChanged, this,
            [this] { cmbSyntaxHighlight_Change(); });
    // The pop-ups keep the fields' font: a larger one stood out beside them.
    lineSeparator1_ = new SeparatorLine(panel);
    add(lineSeparator1_, {30, 149, 421, 2}, Left | Bottom);
    lineSeparator12_ = new SeparatorLine(panel);
    add(lineSeparator12_, {463, 149, 321, 2}, Left | Right | Bottom);
    Label4_ = makeLabel(panel, "Label4", "tags (keywords)", right);
    add(Label4_, {32, 163, 107, 20}, Left | Bottom);
    VS11TextFieldTags_ = makeField(panel, "VS11TextFieldTags", "Empty. Add some...", 100);
    add(VS11TextFieldTags_, {169, 162, 218, 20}, Left | Top);

    chkShellApp_ = new controls::zCheckbox(panel);
    chkShellApp_->setObjectName("chkShellApp");
    chkShellApp_->Caption = "ShellSnippet";
    chkShellApp_->picUnchecked = checkbox_no();
    chkShellApp_->picChecked = checkbox_yes();
    chkShellApp_->TextColor = 0x3C3C3C;
    chkShellApp_->BackgroundColor = 0xF5F6F7;
    chkShellApp_->setFocusPolicy(Qt::StrongFocus);
    add(chkShellApp_, {474, 163, 85, 20}, Left | Bottom);

    lineSeparator11_ = new SeparatorLine(panel);
    add(lineSeparator11_, {30, 195, 421, 2}, Left | Bottom);
    lineSeparator121_ = new SeparatorLine(panel);
    add(lineSeparator121_, {463, 195, 321, 2}, Left | Right | Bottom);
    Label5_ = makeLabel(panel, "Label5", "url (website)", right);
    add(Label5_, {32, 209, 107, 20}, Left | Bottom);
    VS11TextFieldLink_ = makeField(panel, "VS11TextFieldLink", "Empty. Add some...", 150);
    add(VS11TextFieldLink_, {169, 210, 218, 20}, Left | Top);

    // Placed by the window: its left follows the panel's width, not a lock.
    btnShowCloseDetails_ = new DetailsArrow(panel);
    btnShowCloseDetails_->setObjectName("btnShowCloseDetails");
    // The arrow starts at arrowLeft_ on the unfolded panel's bottom edge. PlaceContent and
    // ShowHideSnippetDetails move it down to the panel's current bottom.
    btnShowCloseDetails_->setGeometry(arrowLeft_, kPanelUnfolded - kArrowHeight, kArrowWidth,
                                      kArrowHeight);
    // Any press on the arrow folds or unfolds the panel.
    btnShowCloseDetails_->MouseDown = [this] { ShowHideSnippetDetails(); };

    btnAttachedFile_ = new controls::LabelButton(panel);
    btnAttachedFile_->setObjectName("btnAttachedFile");
    btnAttachedFile_->setText(kNoAttachment);
    btnAttachedFile_->TextColorNormal = 0x424242;
    btnAttachedFile_->TextColorHover = 0x1E1E1E;
    add(btnAttachedFile_, {582, 163, 194, 20}, Left | Right | Bottom);
    btnAttachedFile_->events.Action = [this] { btnAttachedFile_Action(); };
    btnAttachedFile_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(btnAttachedFile_, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        QMenu menu(this);
        btnAttachedFile_ConstructContextualMenu(menu);
        // The chosen item's text is passed on; a dismissed menu passes nothing.
        if (QAction* chosen = menu.exec(btnAttachedFile_->mapToGlobal(at)))
            btnAttachedFile_ContextualMenuAction(chosen->text().toStdString());
    });

    txtComments_ = new controls::IntelliTextArea(panel);
    txtComments_->setObjectName("txtComments");
    txtComments_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtComments_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    add(txtComments_, {516, 77, 268, 60}, Left | Right | Bottom);

    // Every control in the panel except the arrow; ShowHideSnippetDetails shows or hides them all
    // together.
    foldingControls_ = {Label2_,
                        Label3_,
                        Label4_,
                        Label5_,
                        Label6_,
                        cmbCategories_,
                        cmbSyntaxHighlight_,
                        VS11TextFieldTags_,
                        VS11TextFieldLink_,
                        txtComments_,
                        chkShellApp_,
                        btnAttachedFile_,
                        lineSeparator_,
                        lineSeparator1_,
                        lineSeparator11_,
                        lineSeparator12_,
                        lineSeparator121_};
}

void winNewEditSnippet::AddMenuHandlers() {
    for (const char* name : {"EditClear", "EditCopy", "EditCut", "EditPaste", "EditRedo",
                             "EditSelectAll", "EditUndo"}) {
        const QString item = QString::fromUtf8(name);
        // Each edit item of the shared menu bar runs RunEditCommand under its own name.
        connect(MenuItem(item), &QAction::triggered, this, [this, item] { RunEditCommand(item); });
    }
    QAction* menu = MenuItem("EditMenu");
    // The Edit menu refreshes its items just before it opens.
    if (menu && menu->menu())
        connect(menu->menu(), &QMenu::aboutToShow, this, [this] { Event_EnableMenuItems(); });
    focusWatch_ =
        connect(qApp, &QApplication::focusChanged, this, [this] { Event_EnableMenuItems(); });
}

QAction* winNewEditSnippet::MenuItem(const QString& name) {
    return controls::EditMenuBar().Item(name);
}

QSize winNewEditSnippet::ContentSize() const {
    // The content height leaves out a visible menu bar.
    return {width(), height() - menuBarHeight(*this)};
}

void winNewEditSnippet::SetContentSize(QSize size) {
    resize(size.width(), size.height() + menuBarHeight(*this));
}

void winNewEditSnippet::PlaceContent() {
    const QSize size = centralWidget()->size();
    // The top canvas spans the full width at 65 high. The panel starts at (20, 65), leaves 20
    // pixels on either side and is panelHeight_ high.
    topCanvas_->setGeometry(0, 0, size.width(), 65);
    canvasSnipDetailsBG_->setGeometry(kPanelLeft, kPanelTop, size.width() - 2 * kPanelLeft,
                                      panelHeight_);
    // The arrow's top sits kArrowHeight above the panel's bottom. The editor starts 3 pixels in
    // and is 7 narrower than the content, and a negative bottom gap counts as 0.
    btnShowCloseDetails_->move(arrowLeft_, panelHeight_ - kArrowHeight);
    // Never past the window's bottom edge, where the editor's last line would be cut.
    cZ_->setGeometry(3, editorTop_, size.width() - 7,
                     size.height() - editorTop_ - std::max(0, editorBottomGap_));
}

bool winNewEditSnippet::Event_Open() {
    EditorBounds bounds(*this);
    // Bounds are restored while opened_ is still false, so the moves and resizes this causes are
    // not written back by Event_Moved or Event_Resized.
    VellEasyPrefs::GetPrefWindow("editSnip", bounds);
    modAlwaysOnTop::OnTop(*this, modSetari::Setari.alwaysOnTop);

    CodeEditor& editor = cZ_->TheEditor();
    editor.SetTextFont(controls::CodeFontFamily(modSetari::Setari.EditorFont));
    editor.SetTextSize(modSetari::Setari.editorFontSize);
    editor.SetReadOnly(false);
    cZ_->SetAutoCloseBrackets(modSetari::Setari.autoCloseBrackets);

    // False here makes Create discard the window.
    if (!RefreshCategorii()) return false;
    RefreshSyntaxe();
    if (editMode_) {
        setWindowTitle("Snippet Edit Mode");
        IncarcaDateleLaSnippet();
    } else {
        // The tree's selection by its row tag: category names may repeat.
        if (const auto& reach = controls::openers().winMain) reach();
        modExtra::SetPopupMenuSelection(*cmbCategories_, mSnippet::pIDCategorieSelectata);
    }

    QFont notes = txtComments_->font();
    // The notes take the editor font's family when one is set, always at 11 points.
    if (!modSetari::Setari.EditorFont.empty())
        notes.setFamily(QString::fromStdString(modSetari::Setari.EditorFont));
    notes.setPointSize(11);
    txtComments_->setFont(notes);

    // Toggles the panel once, and through PlaceContent gives the editor its first place.
    ShowHideSnippetDetails();
    // Set near the end, so bounds are saved and the arrow adjusted only for moves and resizes from
    // now on.
    opened_ = true;
    Event_EnableMenuItems();
    return true;
}

bool winNewEditSnippet::RefreshCategorii() {
    // The selected row's tag is kept and the same tag is selected again after the reload. With
    // nothing selected before, the selection stays as LoadCategories leaves it.
    const int selected = cmbCategories_->ListIndex();
    const platform::PopupTag kept =
        selected >= 0 ? cmbCategories_->RowTag(selected) : platform::PopupTag();
    // A failed reload returns false, whether it comes from Event_Open or from the
    // categoriesChanged opener.
    if (!modExtra::LoadCategories(*cmbCategories_)) return false;
    if (selected >= 0) modExtra::SetPopupMenuSelection(*cmbCategories_, kept);
    return true;
}

void winNewEditSnippet::RefreshSyntaxe() {
    // Only a new snippet takes the selected category's default syntax.
    if (!editMode_) syntaxa_ = snippetStoring::DefaultSyntaxOf(mSnippet::pIDCategorieSelectata);
    modExtra::LoadSyntaxes(*cmbSyntaxHighlight_);
    // The last definition of the default syntax's name, letter case ignored.
    for (int row = cmbSyntaxHighlight_->RowCount() - 1; row > 0; --row) {
        if (textCase::Equals(cmbSyntaxHighlight_->RowText(row), syntaxa_)) {
            cmbSyntaxHighlight_->SetListIndex(row);
            break;
        }
    }
}

void winNewEditSnippet::IncarcaDateleLaSnippet() {
    snippetStoring::StoredSnippet snippet;
    // The snippet is read by its ID; when that fails, the global selection record fills the form
    // instead.
    if (auto stored = snippetStoring::ReadSnippet(snipID_)) {
        snippet = std::move(*stored);
    } else {
        // The row is gone: the selection's record is all there is.
        const mSnippet::strucSnippet& record = mSnippet::Snippet;
        snippet = {
            record.SnipID, record.CatID, record.Name, record.Content,      record.Notes,
            record.Syntax, record.Tags,  record.URL,  record.ShellCommand, record.AttachedFileName,
            std::nullopt};
        // The global attached content is taken only when the record names a file.
        if (!record.AttachedFileName.empty())
            snippet.attachedFileContent = mSnippet::AttachedFileContent;
    }
    // These temporary attachment fields are what ReadForm stores.
    tempAttachedFileName_ = snippet.attachedFileName;
    tempAttachedFileContents_ = snippet.attachedFileContent;
    setFieldText(*txtSnippetTitle_, snippet.name);
    setFieldText(*VS11TextFieldTags_, snippet.tags);
    setFieldText(*VS11TextFieldLink_, snippet.url);
    cZ_->TheEditor().SetText(snippet.content);
    txtComments_->SetText(snippet.notes);
    // The category is selected by its ID, the syntax by its text.
    modExtra::SetPopupMenuSelection(*cmbCategories_, snippet.catID);
    modExtra::PopupSetText(*cmbSyntaxHighlight_, snippet.syntax);
    // A non-empty shell command checks the box; otherwise its state is left untouched.
    if (!snippet.shellCommand.empty()) {
        chkShellApp_->State = 1;
        chkShellApp_->update();
    }
    if (!tempAttachedFileName_.empty()) ShowAttachment(tempAttachedFileName_);
}

void winNewEditSnippet::cmbSyntaxHighlight_Change() {
    const int index = cmbSyntaxHighlight_->ListIndex();
    if (index < 0) return;
    const std::shared_ptr<HighlightDefinition> definition =
        modExtra::SyntaxDefinitionOf(cmbSyntaxHighlight_->RowTag(index));
    CodeEditor& editor = cZ_->TheEditor();
    // Picking the same definition again does nothing. Folding is turned on only for a definition
    // that supports code blocks, so "None", with no definition, turns it off.
    if (definition == editor.SyntaxDefinition()) return;
    editor.SetSyntaxDefinition(definition);
    editor.SetEnableLineFoldings(definition && definition->SupportsCodeBlocks());
}

void winNewEditSnippet::Fill(const controls::SnippetEditorFields& fields) {
    setFieldText(*txtSnippetTitle_, fields.txtSnippetTitle);
    // An empty syntax keeps the current choice, while the other fields are always overwritten.
    if (!fields.cmbSyntaxHighlight.empty())
        modExtra::PopupSetText(*cmbSyntaxHighlight_, fields.cmbSyntaxHighlight);
    setFieldText(*VS11TextFieldLink_, fields.VS11TextFieldLink);
    setFieldText(*VS11TextFieldTags_, fields.VS11TextFieldTags);
    cZ_->TheEditor().SetText(fields.cZ);
    txtComments_->SetText(fields.txtComments);
    Event_EnableMenuItems();
}

snippetStoring::SnippetForm winNewEditSnippet::ReadForm() const {
    snippetStoring::SnippetForm form;
    const platform::PopupTag category = cmbCategories_->RowTag(cmbCategories_->ListIndex());
    // form.catID is set only when the row's tag holds an integer ID.
    if (const auto* id = std::get_if<std::int64_t>(&category)) form.catID = *id;
    form.title = txtSnippetTitle_->text().toStdString();
    form.content = cZ_->TheEditor().Text();
    form.notes = txtComments_->Text();
    const int syntax = cmbSyntaxHighlight_->ListIndex();
    // No syntax row chosen gives an empty name.
    form.syntax = syntax >= 0 ? cmbSyntaxHighlight_->RowText(syntax) : "";
    form.tags = VS11TextFieldTags_->text().toStdString();
    form.url = VS11TextFieldLink_->text().toStdString();
    // Only State 1 counts as a shell snippet.
    form.shellApp = chkShellApp_->State == 1;
    form.attachedFileName = tempAttachedFileName_;
    form.attachedFileContents = tempAttachedFileContents_;
    return form;
}

// Checks the title, then the category, then the content. Each failure focuses the control to fix
// and returns false without storing anything.
bool winNewEditSnippet::metSaveSnippet() {
    // A title of blanks alone would be stored as no name at all.
    if (snippetStoring::Trimmed(txtSnippetTitle_->text().toStdString()).empty()) {
        txtSnippetTitle_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const int category = cmbCategories_->ListIndex();
    // A usable category row needs a selection, non-empty text and an integer tag.
    if (category < 0 || cmbCategories_->RowText(category).empty() ||
        !std::holds_alternative<std::int64_t>(cmbCategories_->RowTag(category))) {
        // The pop-up to look at lies in the details panel.
        if (!isDetailsBoxVisible_) ShowHideSnippetDetails();
        cmbCategories_->setFocus(Qt::OtherFocusReason);
        // Nothing else would tell why Save did nothing.
        if (cmbCategories_->RowCount() == 0) {
            platform::MessageBoxRequest box;
            box.icon = platform::MessageIcon::Note;
            box.title = "New Snippet";
            box.message = "The snippet needs a category, and there is no category yet.";
            box.explanation =
                "Create one in the main window (File > New Category...): it appears in this "
                "window's category list, and what you typed here stays.";
            platform::dialogs().ShowMessage(box);
        }
        return false;
    }
    // An empty editor is not stored; it gets the focus instead.
    if (cZ_->TheEditor().TextLength() == 0) {
        cZ_->SetFocus();
        return false;
    }
    const snippetStoring::SnippetForm form = ReadForm();
    // A failed store keeps the window and all the user entered.
    const bool stored =
        editMode_ ? snippetStoring::metModificaSnippet(snipID_, form)
                  : snippetStoring::metAdaugaSnippet(form, snippetStoring::CurrentDateTime());
    if (!stored) return false;
    // Once stored, the main list reloads if that opener is set, and close then runs Event_Close.
    if (const auto& reload = controls::openers().reloadSnippetList) reload();
    close();
    return true;
}

void winNewEditSnippet::ShowAttachment(const std::string& name) {
    QFont font = btnAttachedFile_->font();
    font.setBold(true);
    btnAttachedFile_->setFont(font);
    btnAttachedFile_->setText(QString::fromStdString(name));
}

void winNewEditSnippet::btnAttachedFile_Action() {
    // A contextual click only brings up the menu.
    if (QGuiApplication::mouseButtons() & Qt::RightButton) return;
    std::optional<std::filesystem::path> file;
    // A set chooseFile takes the place of the toolkit's file dialog.
    if (chooseFile) {
        file = chooseFile(this);
    } else {
        const QString chosen = QFileDialog::getOpenFileName(this);
        if (!chosen.isEmpty()) file = std::filesystem::path(chosen.toStdString());
    }
    if (!file) return;
    const std::string name = file->filename().string();
    snippetStoring::FileRead read = snippetStoring::ReadFileBytes(*file);
    // A file that cannot be read shows its reason and leaves the current attachment in place.
    if (!read.bytes) {
        modExtra::MsgBoxExtra("This file could not be attached: " + name, read.reason, 0,
                              modExtra::kProblemTitle);
        return;
    }
    // Only the file name, not its folder, is shown and stored.
    ShowAttachment(name);
    tempAttachedFileName_ = name;
    tempAttachedFileContents_ = std::move(read.bytes);
}

void winNewEditSnippet::btnAttachedFile_ConstructContextualMenu(QMenu& base) {
    base.addAction(kDeleteAttachment);
}

bool winNewEditSnippet::btnAttachedFile_ContextualMenuAction(const std::string& itemText) {
    if (itemText == kDeleteAttachment) {
        // The content becomes an empty string rather than nullopt.
        tempAttachedFileContents_ = std::string();
        tempAttachedFileName_.clear();
        QFont font = btnAttachedFile_->font();
        font.setBold(false);
        btnAttachedFile_->setFont(font);
        btnAttachedFile_->setText(kNoAttachment);
    }
    // Every item reports true, the delete item and any other.
    return true;
}

void winNewEditSnippet::ShowHideSnippetDetails() {
    // The target state is the opposite of the current one.
    const bool unfold = !isDetailsBoxVisible_;
    btnShowCloseDetails_->SetFacing(unfold ? DetailsArrow::kFacingUp : DetailsArrow::kFacingDown);
    panelHeight_ = unfold ? kPanelUnfolded : kPanelFolded;
    canvasSnipDetailsBG_->resize(canvasSnipDetailsBG_->width(), panelHeight_);
    btnShowCloseDetails_->move(arrowLeft_, panelHeight_ - kArrowHeight);
    isDetailsBoxVisible_ = unfold;
    for (QWidget* control : foldingControls_) control->setVisible(unfold);
    // The editor sits 2 below the panel and its height changes by 165, not by the panel's
    // 167: its bottom edge moves by 2 at each fold. Kept as a gap to the content's bottom,
    // which holds while the window has not laid out its content yet.
    const int oldTop = editorTop_;
    editorTop_ = kPanelTop + panelHeight_ + 2;
    // Unfolding moves the top down by 167, so the gap becomes gap − 167 + 165 = gap − 2, and
    // folding gives gap + 2. A gap of 10 becomes 8 when unfolding and 10 again after folding.
    editorBottomGap_ = oldTop + editorBottomGap_ - editorTop_ + (unfold ? 165 : -165);
    PlaceContent();
}

void winNewEditSnippet::AdjustShowCloseHandlerPos() {
    // During a resize the arrow sits at width / 2 − 5, which is 381 for a 772-wide panel;
    // Event_Resized later moves it to 370.
    arrowLeft_ = canvasSnipDetailsBG_->width() / 2 - 5;
    btnShowCloseDetails_->move(arrowLeft_, btnShowCloseDetails_->y());
}

void winNewEditSnippet::Event_Resized() {
    // Nothing is saved before the window has opened or after it has closed.
    if (!opened_ || closed_) return;
    EditorBounds bounds(*this);
    VellEasyPrefs::SetPrefWindow("editSnip", &bounds);
    // Fractions cut toward zero: 772 / 2 - 31 / 2 = 370.5 gives 370.
    arrowLeft_ = static_cast<int>(canvasSnipDetailsBG_->width() / 2.0 - kArrowWidth / 2.0);
    btnShowCloseDetails_->move(arrowLeft_, btnShowCloseDetails_->y());
}

void winNewEditSnippet::Event_Moved() {
    if (!opened_ || closed_) return;
    EditorBounds bounds(*this);
    VellEasyPrefs::SetPrefWindow("editSnip", &bounds);
}

void winNewEditSnippet::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Before Event_Open has finished, resizes only lay out; they neither move the arrow nor start
    // the timer.
    if (!opened_) return;
    // Every step of a resize; the end of it, once no step has followed for a moment.
    AdjustShowCloseHandlerPos();
    resizeEnd_.start();
}

void winNewEditSnippet::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    Event_Moved();
}

void winNewEditSnippet::closeEvent(QCloseEvent* event) {
    // closed_ keeps Event_Close to a single run across repeated close events.
    if (!closed_) {
        Event_Close();
        closed_ = true;
    }
    QMainWindow::closeEvent(event);
}

void winNewEditSnippet::Event_Close() {
    EditorBounds bounds(*this);
    VellEasyPrefs::SetPrefWindow("editSnip", &bounds);
    mSnippet::pSnippetEditMode = false;
    // Clearing the flag lets the editor opener build a new editor.
    modExtra::pWinNewEditVisible = false;
}

void winNewEditSnippet::changeEvent(QEvent* event) {
    // A key released while another window had the keyboard never reaches us.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) heldKeys_.clear();
    QMainWindow::changeEvent(event);
}

bool winNewEditSnippet::eventFilter(QObject* watched, QEvent* event) {
    // Returning false lets the content handle its resize as usual.
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        PlaceContent();
        return false;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto& key = *static_cast<QKeyEvent*>(event);
        // The filter sees key events sent to any object of the application. Return is tried first,
        // then F4 and Control+S, and true swallows the event.
        return HandleReturn(watched, key) || HandleMonitoredKey(key);
    }
    return false;
}

bool winNewEditSnippet::HandleReturn(QObject* watched, QKeyEvent& key) {
    if (key.type() != QEvent::KeyPress || closed_) return false;
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
    // Any modifier other than the keypad's leaves Return alone.
    if (key.modifiers() & ~Qt::KeypadModifier) return false;
    auto* control = qobject_cast<QWidget*>(watched);
    // Only the focused widget of this window counts, so the event's other stops and other windows
    // pass through.
    if (!control || control != QApplication::focusWidget() || control->window() != this)
        return false;
    // The code editor and the notes take Return as a line end; the one-line fields save
    // through their own Return.
    if (control == cZ_->view() || txtComments_->isAncestorOf(control) || control == txtComments_ ||
        qobject_cast<QLineEdit*>(control))
        return false;
    // Return on any other control of the window, such as a button, a pop-up or the check box,
    // saves.
    metSaveSnippet();
    return true;
}

bool winNewEditSnippet::HandleMonitoredKey(QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers =
        key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (key.type() == QEvent::KeyRelease) {
        // Repeated releases are ignored, so the key stays held until it is really released.
        if (key.isAutoRepeat()) return false;
        if (key.key() == Qt::Key_F4) heldKeys_.erase(kFoldKey);
        if (key.key() == Qt::Key_S) heldKeys_.erase(kSaveKey);
        return false;
    }
    int which = 0;
    if (key.key() == Qt::Key_F4 && modifiers == Qt::NoModifier) which = kFoldKey;
    if (key.key() == Qt::Key_S && modifiers == Qt::ControlModifier) which = kSaveKey;
    // Only while this window is active; elsewhere the keys pass on.
    if (which == 0 || closed_ || QApplication::activeWindow() != this) return false;
    // A held key repeats its press: it acts once, on the first.
    if (key.isAutoRepeat() || heldKeys_.count(which)) return true;
    heldKeys_.insert(which);
    if (which == kFoldKey)
        ShowHideSnippetDetails();
    else
        metSaveSnippet();
    return true;
}

void winNewEditSnippet::Event_EnableMenuItems() {
    if (closed_) return;
    CodeEditor& editor = cZ_->TheEditor();
    const bool editorFocused = QApplication::focusWidget() == cZ_->view();
    const bool selection = editor.SelLength() > 0;
    for (const char* name : {"EditCut", "EditCopy", "EditClear"})
        MenuItem(name)->setEnabled(!editorFocused || selection);
    MenuItem("EditPaste")->setEnabled(!editorFocused || platform::clipboard().HasText());
    MenuItem("EditSelectAll")->setEnabled(true);
    // Undo and Redo follow the code editor alone, even while a text field has the focus.
    MenuItem("EditUndo")->setEnabled(editor.CanUndo());
    MenuItem("EditRedo")->setEnabled(editor.CanRedo());
}

void winNewEditSnippet::RunEditCommand(const QString& name) {
    if (closed_) return;
    QWidget* focus = QApplication::focusWidget();
    // A focused control of this window goes first: text fields take any command, then the code
    // editor's own handler is tried. Whatever is left runs the code editor actions below.
    if (focus && focus->window() == this) {
        if (runTextFieldCommand(focus, name)) return;
        if (focus == cZ_->view() && cZ_->TheEditor().HandleEditMenuItem(name.toStdString())) return;
    }
    if (name == "EditClear")
        _EditClear_Action();
    else if (name == "EditCopy")
        _EditCopy_Action();
    else if (name == "EditCut")
        _EditCut_Action();
    else if (name == "EditPaste")
        _EditPaste_Action();
    else if (name == "EditRedo")
        _EditRedo_Action();
    else if (name == "EditSelectAll")
        _EditSelectAll_Action();
    else if (name == "EditUndo")
        _EditUndo_Action();
    // The menu state is refreshed after every command.
    Event_EnableMenuItems();
}

bool winNewEditSnippet::_EditClear_Action() {
    CodeEditor& editor = cZ_->TheEditor();
    // Without a selection Clear changes nothing.
    if (editor.SelLength() == 0) return true;
    editor.SetSelText("");
    editor.Redraw(false);
    return true;
}

bool winNewEditSnippet::_EditCopy_Action() {
    cZ_->TheEditor().Copy();
    return true;
}

bool winNewEditSnippet::_EditCut_Action() {
    CodeEditor& editor = cZ_->TheEditor();
    // Without a selection the clipboard keeps what it holds.
    if (editor.SelLength() == 0) return true;
    // The selection is copied to the clipboard, then replaced by nothing.
    platform::clipboard().SetText(editor.SelText());
    editor.SetSelText("");
    editor.Redraw(false);
    return true;
}

bool winNewEditSnippet::_EditPaste_Action() {
    cZ_->TheEditor().Paste();
    return true;
}

bool winNewEditSnippet::_EditRedo_Action() {
    cZ_->TheEditor().Redo();
    return true;
}

bool winNewEditSnippet::_EditSelectAll_Action() {
    CodeEditor& editor = cZ_->TheEditor();
    editor.SelectAll();
    editor.Redraw(false);
    return true;
}

bool winNewEditSnippet::_EditUndo_Action() {
    cZ_->TheEditor().Undo();
    return true;
}

}  // namespace snippeteditor
