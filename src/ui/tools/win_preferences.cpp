/*
 * Builds the preferences window as one instance with three pages in a stacked panel under a
 * toolbar. It loads the stored settings into the controls and only then connects handlers, so
 * loading writes nothing back, while each later change writes at once to modSetari::Setari and,
 * for editor options, to the main viewer's editor. The toolbar switches pages and resizes the
 * window to fit the chosen page. OK stores a changed database location and the API key and
 * refreshes the main window's categories; Cancel only closes, leaving changes already written by
 * the handlers in place.
 */
#include "ui/tools/win_preferences.h"

#include <QAction>
#include <QEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>

#include "editor/control/code_editor.h"
#include "editor/widget/scrollable_code_editor.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/qt/qt_graphics.h"
#include "platform/special_folders.h"
#include "platform/thread.h"
#include "store/mod_extra.h"
#include "store/mod_setari.h"
#include "ui/controls/installed_fonts.h"
#include "ui/controls/label_sizes.h"
#include "ui/controls/plain_label.h"
#include "ui/controls/window_openers.h"
#include "ui/tools/preference_ranges.h"

namespace tools {

namespace {

using controls::LockedLayout;

// The page panel lies one pixel below the window's top: its pages place their controls in
// window coordinates, as the layout gives them.
constexpr int kPanelTop = 1;

// Text colours of the database-location field while the pointer is over it and while it is not.
constexpr QRgb kLocationHoverColor = 0x2937CE;
constexpr QRgb kLocationColor = 0x4F4D48;

// The content area under the toolbar: keeps the locked controls in place when its height
// follows the page.
class ContentArea : public QWidget {
public:
    explicit ContentArea(QWidget* parent) : QWidget(parent) {}
    // Set once in CreateControls; until then a resize places nothing.
    LockedLayout* layout = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override {
        if (layout) layout->Apply(event->size());
    }
};

// Moves a design place given in window coordinates into the page panel's coordinates by lifting it
// kPanelTop pixels; onPage(20, 16, 412, 20) gives (20, 15, 412, 20).
QRect onPage(int left, int top, int width, int height) {
    return QRect(left, top - kPanelTop, width, height);
}

QCheckBox* makeCheckBox(QWidget* parent, const char* name, const char* text, QRect place) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(name);
    box->setGeometry(place);
    return box;
}

QFrame* makeSeparator(QWidget* parent, const char* name, QRect place) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(place);
    return line;
}

// Auto-default is off, so a button that takes the focus does not claim the default-button role.
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, QRect place) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setGeometry(place);
    return button;
}

void setPointSize(QWidget& widget, int points) {
    QFont font = widget.font();
    font.setPointSize(points);
    widget.setFont(font);
}

void setTextColor(QWidget& widget, QRgb color) {
    platform_qt::SetPaletteColor(widget, QPalette::Text, color);
}

std::string textOf(const QLineEdit* field) {
    return field->text().toStdString();
}

// The folder dialog used when chooseFolder is not set. It returns nullopt when the user cancels or
// nothing is selected, else the first selected path.
std::optional<std::filesystem::path> toolkitFolderChooser() {
    QFileDialog dialog(nullptr, "Select a folder");
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, "Select");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

}  // namespace

// The parent counts only when a new window is built; while instance_ holds a window, that window
// is returned whatever parent is passed.
winPreferences* winPreferences::Instance(QWidget* parent) {
    if (!instance_) instance_ = new winPreferences(parent);
    return instance_;
}

winPreferences* winPreferences::Existing() {
    return instance_;
}

winPreferences::winPreferences(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Preferences");
    CreateControls();
    popFonts_Open();
    PagePanel1_Open();
    Event_Open();
    // Handlers run for the user's changes only: the loading above leaves the settings alone.
    ConnectHandlers();
    okCancel_->Open();

    // Over its parent window, or the main screen when it has none.
    QRect over = parent ? parent->frameGeometry() : QRect();
    if (over.isEmpty())
        if (QScreen* screen = QGuiApplication::primaryScreen()) over = screen->geometry();
    if (!over.isEmpty()) move(over.center() - rect().center());
}

int winPreferences::ContentHeight() const {
    return content_->height();
}

QLabel* winPreferences::Label(const QString& name) const {
    return findChild<QLabel*>(name);
}

// The toolbar takes its preferred height at the top, the content area the given height below it,
// and the window is fixed to their sum; a 40-pixel bar and a height of 600 make a 640-pixel
// window.
void winPreferences::SetContentHeight(int height) {
    const int bar = toolbar_->sizeHint().height();
    toolbar_->setGeometry(0, 0, kWidth, bar);
    content_->setGeometry(0, bar, kWidth, height);
    setFixedSize(kWidth, bar + height);
}

void winPreferences::CreateControls() {
    const int Left = LockedLayout::Left, Top = LockedLayout::Top, Right = LockedLayout::Right,
              Bottom = LockedLayout::Bottom;
    toolbar_ = new controls::preferencesToolbar(this);
    toolbar_->setObjectName("preferencesToolbar1");
    auto* content = new ContentArea(this);
    content_ = content;
    // The layout is designed at kWidth by kHeight; ContentArea applies it on every resize, so the
    // panel stretches with the height and OK/Cancel stay pinned right and bottom.
    layout_ = std::make_unique<LockedLayout>(QSize(kWidth, kHeight));
    content->layout = layout_.get();

    layout_->Add(makeSeparator(content, "Separator1", {}), QRect(0, 0, kWidth, 4),
                 Left | Top | Right);
    pagePanel_ = new QStackedWidget(content);
    pagePanel_->setObjectName("PagePanel1");
    // The panel, pinned on all four sides, stretches with the content area. Its design height of
    // 547 leaves the rest of kHeight for the OK/Cancel row, a difference ShowPage uses as kHeight
    // - 547.
    layout_->Add(pagePanel_, QRect(0, kPanelTop, kWidth, 547), Left | Top | Right | Bottom);
    okCancel_ = new controls::OKCancelControl(content);
    okCancel_->setObjectName("OKCancelControl1");
    layout_->Add(okCancel_, QRect(240, 549, 212, 54), Right | Bottom);

    // Pages are built in toolbar order, general at index 0, other at 1 and the OS settings at 2;
    // ShowPage and the toolbar handler rely on those indexes.
    for (auto create : {&winPreferences::CreateGeneralPage, &winPreferences::CreateOtherPage,
                        &winPreferences::CreateWinOSPage}) {
        auto* page = new QWidget(pagePanel_);
        pagePanel_->addWidget(page);
        (this->*create)(page);
    }
    pagePanel_->setCurrentIndex(0);
    // These controls are placed by plain geometry at x 480 and beyond, not through the layout, so
    // resizing leaves them where they are.
    CreateUnseenControls(content);
    // Runs once the toolbar exists, since the toolbar's preferred height sets where the content
    // area begins.
    SetContentHeight(kHeight);
}

void winPreferences::CreateGeneralPage(QWidget* page) {
    controls::MakePlainLabel(page, "Label22", "General Settings", onPage(20, 16, 412, 20), false,
                             true);
    chkAutoClipboard_ =
        makeCheckBox(page, "chkAutoClipboard", "Auto clipboard code.", onPage(20, 48, 412, 20));
    controls::MakePlainLabel(
        page, "Label23",
        "If this option is enabled, when the user clicks/selects a snippet from the main "
        "window or from advanced search, the source code of the snippet will automatically "
        "be placed in the clipboard.",
        onPage(40, 74, 392, 63), true);
    chkSortSnippets_ = makeCheckBox(page, "chkSortSnippets", "Sort snippets by last access",
                                    onPage(20, 149, 412, 20));
    controls::MakePlainLabel(
        page, "Label24",
        "If this option is enabled, Zorvik will sort your snippets library by their last "
        "access date instead of sorting the snippets by their name. This option if usefull "
        "when you're using a few snippets daily.",
        onPage(40, 176, 392, 63), true);
    chkAutoCheckUpdates_ = makeCheckBox(page, "chkAutoCheckUpdates", "Check for updates at startup",
                                        onPage(20, 251, 411, 20));
    controls::MakePlainLabel(page, "Label34", "Database Location", onPage(20, 292, 412, 20), false,
                             true);
    lblDatabaseLocation_ =
        controls::MakePlainLabel(page, "lblDatabaseLocation", "This is the database location",
                                 onPage(20, 324, 412, 20), true);
    lblDatabaseLocation_->setAutoFillBackground(true);
    makeSeparator(page, "Separator2", onPage(0, 356, 452, 4));
    controls::MakePlainLabel(page, "Label25", "Editor Settings", onPage(20, 372, 412, 20), false,
                             true);

    auto* group = new QGroupBox("Font Style", page);
    group->setObjectName("GroupBox1");
    const QRect groupPlace = onPage(20, 404, 412, 97);
    group->setGeometry(groupPlace);
    // The group's controls are given in window coordinates too.
    const auto inGroup = [&](int left, int top, int width, int height) {
        return onPage(left, top, width, height).translated(-groupPlace.topLeft());
    };
    controls::MakePlainLabel(group, "Label8", "Font Name:", inGroup(41, 430, 81, 22))
        ->setAlignment(Qt::AlignRight | Qt::AlignTop);
    popFonts_ = new controls::PopupMenuBox(group);
    popFonts_->setObjectName("popFonts");
    popFonts_->setGeometry(inGroup(134, 428, 244, 22));
    controls::MakePlainLabel(group, "Label9", "Font Size:", inGroup(41, 465, 81, 20))
        ->setAlignment(Qt::AlignRight | Qt::AlignTop);
    txtEditorFontSize_ = new QLineEdit("12", group);
    txtEditorFontSize_->setObjectName("txtEditorFontSize");
    // The size text is read-only, so only the arrows change it, within kMinEditorFontSize to
    // kMaxEditorFontSize and at most two digits.
    txtEditorFontSize_->setReadOnly(true);
    txtEditorFontSize_->setAlignment(Qt::AlignCenter);
    txtEditorFontSize_->setMaxLength(2);
    txtEditorFontSize_->setAttribute(Qt::WA_MacShowFocusRect, false);
    txtEditorFontSize_->setFont(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont));
    txtEditorFontSize_->setGeometry(inGroup(134, 464, 36, 22));
    fontSizeArrows_ = new UpDownArrows(group);
    fontSizeArrows_->setObjectName("EditorFontSizeUpDownArrows");
    fontSizeArrows_->setGeometry(inGroup(172, 464, 13, 23));

    chkAutoCloseBrackets_ = makeCheckBox(page, "chkAutoCloseBrackets",
                                         "Auto-close matching brackets", onPage(20, 515, 210, 20));
    setPointSize(*chkAutoCloseBrackets_, 11);
    chkDisableSH_ = makeCheckBox(page, "chkDisableSH", "Disable Syntax Highlighting",
                                 onPage(221, 515, 210, 20));
    setPointSize(*chkDisableSH_, 11);
}

void winPreferences::CreateOtherPage(QWidget* page) {
    controls::MakePlainLabel(page, "Label26", "ActiveEdges Settings", onPage(20, 16, 412, 20),
                             false, true);
    chkActiveEdges_ = makeCheckBox(page, "chkActiveEdges", "Enable", onPage(20, 48, 412, 20));
    chkActiveEdges_->setToolTip(
        "Simply move your cursor to the top/right margins of your main monitor to trigger "
        "different Zorvik features.\n\nTop edge: Opens the New Snippet window;\nRight edge: Opens "
        "the ZSearch window;");
    controls::MakePlainLabel(
        page, "Label27",
        "Simply move your cursor to the top/right margins of your main monitor to trigger "
        "different Zorvik features.\n\nTop edge: Opens the New Snippet window;\nRight edge: "
        "Opens the ZSearch window.\n\nRegion margin: The lower you set the margin, the "
        "closer to the screen edge your must place the mouse pointer.",
        onPage(40, 74, 392, 132), true);
    controls::MakePlainLabel(page, "Label20", "Region Margin:", onPage(20, 219, 124, 20));
    txtMargin_ = new QLineEdit("0", page);
    txtMargin_->setObjectName("txtActiveEdgesRegionMargin");
    txtMargin_->setAlignment(Qt::AlignCenter);
    txtMargin_->setMaxLength(2);
    // The validator accepts at most two digits, so the text is empty or 0 to 99; the change
    // handler then pins it to the margin range.
    txtMargin_->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]{0,2}"), txtMargin_));
    txtMargin_->setGeometry(onPage(122, 219, 38, 22));
    // The field and its arrows start disabled; PagePanel1_Open and the Active Edges check box
    // enable them along with that setting.
    txtMargin_->setEnabled(false);
    marginArrows_ = new UpDownArrows(page);
    marginArrows_->setObjectName("UpDownActiveEdgesMargin");
    marginArrows_->setGeometry(onPage(162, 218, 13, 23));
    marginArrows_->setEnabled(false);
    controls::MakePlainLabel(page, "Label28", "pixels.", onPage(180, 218, 124, 20));
}

void winPreferences::CreateWinOSPage(QWidget* page) {
    controls::MakePlainLabel(page, "Label30", "General Windows OS Settings",
                             onPage(21, 16, 412, 20), false, true);
    chkOnTop_ = makeCheckBox(page, "chkOnTop", "Always on top", onPage(21, 48, 412, 20));
    controls::MakePlainLabel(
        page, "Label31",
        "Enable this setting to have the New/Edit Snippet window on top of all other "
        "windows from your desktop.",
        onPage(41, 74, 392, 43), true);
    chkGlobalHK_ =
        makeCheckBox(page, "chkGlobalHK", "Enable global hotkeys.", onPage(21, 129, 411, 20));
    controls::MakePlainLabel(
        page, "Label32",
        "Keeping enabled the Global Hot keys option, will allow the use to access some of "
        "Zorvik features from anywhere. Here are the shortcuts:\n\nCONTROL + ALT + N: "
        "Create a new snippet;\nCONTROL + ALT + F: Access to ZSearch;\nCONTROL + ALT + Z: "
        "Activates the Clipboard Monitor window.",
        onPage(40, 157, 392, 106), true);
    chkCloseToTray_ =
        makeCheckBox(page, "chkCloseToTray", "Close to system tray.", onPage(21, 275, 412, 20));
    controls::MakePlainLabel(
        page, "Label33",
        "Closing the main window, will not quit running Zorvik, instead it will minimize it "
        "to the system tray.",
        onPage(40, 302, 392, 43), true);
}

// Builds the database-location group, its reset, change and help buttons, and the API key field on
// the content area. They are hidden or disabled here, yet OK still reads the location field and
// the key field.
void winPreferences::CreateUnseenControls(QWidget* content) {
    btnResetLocatieDB_ =
        makeButton(content, "btnResetLocatieDB", "&Reset Location", QRect(480, 40, 152, 22));
    btnResetLocatieDB_->setVisible(false);
    btnResetLocatieDB_->setEnabled(false);
    groupBox7_ = new QGroupBox("Database location:", content);
    groupBox7_->setObjectName("GroupBox7");
    groupBox7_->setGeometry(480, 90, 369, 101);
    groupBox7_->setVisible(false);
    groupBox7_->setEnabled(false);
    txtLocatieDB_ = new QLineEdit(groupBox7_);
    txtLocatieDB_->setObjectName("txtLocatieDB");
    txtLocatieDB_->setReadOnly(true);
    QFont bold = txtLocatieDB_->font();
    bold.setBold(true);
    bold.setUnderline(true);
    txtLocatieDB_->setFont(bold);
    // A child's place is its design position in the window minus the group's: 492 - 480 = 12
    // across and 124 - 90 = 34 down.
    txtLocatieDB_->setGeometry(492 - 480, 124 - 90, 347, 22);
    // The window watches this field's enter, leave and press events in eventFilter to give it a
    // link-like look and a click action.
    txtLocatieDB_->installEventFilter(this);
    btnHelp21111_ = makeButton(groupBox7_, "btnHelp21111", "?", QRect(827 - 480, 0, 22, 22));
    btnChangeDBLocation_ = makeButton(groupBox7_, "btnChangeDBLocation", "&Select New Location",
                                      QRect(678 - 480, 158 - 90, 161, 22));

    makeSeparator(content, "Separator3", QRect(480, 203, 452, 4));
    controls::MakePlainLabel(content, "Label29", "Snipplr Settings", QRect(500, 219, 412, 20),
                             false, true);
    controls::MakePlainLabel(
        content, "Label21",
        "If you have a Snipplr account, you can access all your favorited snippets from "
        "Snipplr right in Zorvik.\nHow to use: go to the snipplr website and from the "
        "settings page, copy and paste the api key in the field bellow.",
        QRect(500, 251, 412, 68), true);
    controls::MakePlainLabel(content, "Label1",
                             "Paste your Snipplr API key here:", QRect(500, 331, 412, 20))
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    txtAPIKey_ = new QLineEdit(content);
    txtAPIKey_->setObjectName("txtAPIKey");
    txtAPIKey_->setGeometry(500, 363, 412, 22);
    // The key is a secret: the field lies out of sight and is also hidden and masked, so that
    // neither the keyboard focus nor a copy command can reach it.
    txtAPIKey_->setEchoMode(QLineEdit::Password);
    txtAPIKey_->setVisible(false);
}

// Each check box is connected through a table of box and member-handler pairs on toggled, so every
// toggle writes its setting at once.
void winPreferences::ConnectHandlers() {
    const std::pair<QCheckBox*, void (winPreferences::*)()> boxes[] = {
        {chkAutoClipboard_, &winPreferences::chkAutoClipboard_Action},
        {chkSortSnippets_, &winPreferences::chkSortSnippets_Action},
        {chkAutoCheckUpdates_, &winPreferences::chkAutoCheckUpdates_Action},
        {chkAutoCloseBrackets_, &winPreferences::chkAutoCloseBrackets_Action},
        {chkDisableSH_, &winPreferences::chkDisableSH_Action},
        {chkActiveEdges_, &winPreferences::chkActiveEdges_Action},
        {chkOnTop_, &winPreferences::chkOnTop_Action},
        {chkGlobalHK_, &winPreferences::chkGlobalHK_Action},
        {chkCloseToTray_, &winPreferences::chkCloseToTray_Action},
    };
    for (const auto& [box, handler] : boxes) connect(box, &QCheckBox::toggled, this, handler);

    connect(toolbar_, &controls::preferencesToolbar::Action, this,
            &winPreferences::preferencesToolbar1_Action);
    // The OK/Cancel control calls plain callbacks held in its events member, not Qt signals.
    okCancel_->events.OKButtonClicked = [this] { OKCancelControl1_OKButtonClicked(); };
    okCancel_->events.CancelButtonClicked = [this] { OKCancelControl1_CancelButtonClicked(); };
    // Connected after popFonts_Open, so the rows and the selection it sets raise no font change.
    connect(popFonts_, &QComboBox::currentIndexChanged, this, &winPreferences::popFonts_Change);
    connect(fontSizeArrows_, &UpDownArrows::Down, this,
            &winPreferences::EditorFontSizeUpDownArrows_Down);
    connect(fontSizeArrows_, &UpDownArrows::Up, this,
            &winPreferences::EditorFontSizeUpDownArrows_Up);
    connect(marginArrows_, &UpDownArrows::Down, this,
            &winPreferences::UpDownActiveEdgesMargin_Down);
    connect(marginArrows_, &UpDownArrows::Up, this, &winPreferences::UpDownActiveEdgesMargin_Up);
    // textChanged also fires for setText, so the arrows' steps and the clamp's own corrections
    // come back through the margin handler.
    connect(txtMargin_, &QLineEdit::textChanged, this,
            &winPreferences::txtActiveEdgesRegionMargin_TextChange);
    connect(btnResetLocatieDB_, &QPushButton::clicked, this,
            &winPreferences::btnResetLocatieDB_Action);
    connect(btnChangeDBLocation_, &QPushButton::clicked, this,
            &winPreferences::btnChangeDBLocation_Action);
    connect(btnHelp21111_, &QPushButton::clicked, this, &winPreferences::btnHelp21111_Action);
}

void winPreferences::chkAutoClipboard_Action() {
    modSetari::Setari.autoClipboard = chkAutoClipboard_->isChecked();
}

void winPreferences::chkSortSnippets_Action() {
    modSetari::Setari.sortType = chkSortSnippets_->isChecked();
}

void winPreferences::chkAutoCheckUpdates_Action() {
    modSetari::Setari.silentUpdate = chkAutoCheckUpdates_->isChecked();
}

// Also applies the setting to the main viewer's editor at once when the main window provides one.
void winPreferences::chkAutoCloseBrackets_Action() {
    modSetari::Setari.autoCloseBrackets = chkAutoCloseBrackets_->isChecked();
    if (CodeEditor* editor = viewerEditor())
        editor->AutoCloseBrackets = modSetari::Setari.autoCloseBrackets;
}

void winPreferences::chkDisableSH_Action() {
    modSetari::Setari.disableSyntaxHighlight = chkDisableSH_->isChecked();
}

// The margin field and its arrows are enabled only while Active Edges is on.
void winPreferences::chkActiveEdges_Action() {
    modSetari::Setari.enableActiveEdges = chkActiveEdges_->isChecked();
    txtMargin_->setEnabled(modSetari::Setari.enableActiveEdges);
    marginArrows_->setEnabled(modSetari::Setari.enableActiveEdges);
}

void winPreferences::chkOnTop_Action() {
    modSetari::Setari.alwaysOnTop = chkOnTop_->isChecked();
}

void winPreferences::chkGlobalHK_Action() {
    modSetari::Setari.enableGlobalHotkeys = chkGlobalHK_->isChecked();
}

void winPreferences::chkCloseToTray_Action() {
    modSetari::Setari.closeToTray = chkCloseToTray_->isChecked();
}

// Fills the font pop-up with the installed families, yielding the thread after each family and
// each added row. The names are sorted with QString's case-sensitive comparison, so "Zapf" comes
// before "arial".
void winPreferences::popFonts_Open() {
    QStringList names;
    for (const QString& family : QFontDatabase::families()) {
        names.append(family);
        platform::Thread::Yield();
    }
    std::sort(names.begin(), names.end());
    for (const QString& name : names) {
        popFonts_->AddRow(name.toStdString());
        platform::Thread::Yield();
    }
    // The box selects its first row by itself; a font that is not installed selects none.
    popFonts_->SetListIndex(-1);
    // The font the editor draws with: a name that is not installed shows its stand-in.
    modExtra::PopupSetText(*popFonts_, controls::CodeFontFamily(modSetari::Setari.EditorFont));
}

// Copies the stored settings into the controls while no handler is connected, so nothing is
// written back. locatieDBVeche_ keeps the folder shown now, and OK compares the field against it
// to tell whether the location changed.
void winPreferences::PagePanel1_Open() {
    const modSetari::strucSetari& s = modSetari::Setari;
    txtLocatieDB_->setText(QString::fromStdString(modSetari::dbFolder.string()));
    locatieDBVeche_ = modSetari::dbFolder.string();
    txtEditorFontSize_->setText(QString::number(s.editorFontSize));
    txtAPIKey_->setText(QString::fromStdString(s.SnipplrApi));
    chkAutoCheckUpdates_->setChecked(s.silentUpdate);
    chkAutoClipboard_->setChecked(s.autoClipboard);
    chkAutoCloseBrackets_->setChecked(s.autoCloseBrackets);
    chkGlobalHK_->setChecked(s.enableGlobalHotkeys);
    chkDisableSH_->setChecked(s.disableSyntaxHighlight);
    chkActiveEdges_->setChecked(s.enableActiveEdges);
    txtMargin_->setEnabled(s.enableActiveEdges);
    marginArrows_->setEnabled(s.enableActiveEdges);
    txtMargin_->setText(QString::number(s.activeEdgeMargin));
    chkCloseToTray_->setChecked(s.closeToTray);
    chkOnTop_->setChecked(s.alwaysOnTop);
    chkSortSnippets_->setChecked(s.sortType);
}

void winPreferences::Event_Open() {
    modExtra::StandardizeLabelsTextSize(*this);
    // A long path wraps at its separators rather than running out of the page.
    QString location = QString::fromStdString(modSetari::Setari.LocatieDB);
    // A zero-width space after each slash gives the label a line-break point there; "/data/lib"
    // gains one after each of its two slashes.
    location.replace('/', QStringLiteral("/\u200B"));
    lblDatabaseLocation_->setText(location);
    // Runs after the label sizes are standardized, since the page layouts record the controls'
    // geometry as it then stands.
    MakeRoomOnPages();
    ShowPage(0, kHeight);
}

// Gives each page, and then the font group, its own locked layout with every direct child pinned
// left and top at its current place. pageLayouts_ holds them in page order followed by the
// group's, so ShowPage can index a page's layout by its page number.
void winPreferences::MakeRoomOnPages() {
    // The design's places stay where the texts fit in the fonts set above.
    std::vector<QWidget*> holders;
    for (int page = 0; page < pagePanel_->count(); ++page)
        holders.push_back(pagePanel_->widget(page));
    holders.push_back(findChild<QGroupBox*>("GroupBox1"));
    for (QWidget* holder : holders) {
        auto layout = std::make_unique<LockedLayout>(holder->size());
        for (QWidget* control : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            layout->Add(control, control->geometry(), LockedLayout::Left | LockedLayout::Top);
        layout->Apply(holder->size());
        layout->Follow(holder);
        pageLayouts_.push_back(std::move(layout));
    }
}

// Sizes the window for a page. The panel gets the design height minus the space outside it, the
// page's layout gives the height it needs at that size, and the content grows by the difference.
// Example: with design height H the panel is H - (kHeight - 547); a page needing 20 pixels more
// than that makes the content H + 20.
void winPreferences::ShowPage(int page, int designHeight) {
    const int panelHeight = designHeight - (kHeight - 547);
    const int needed = pageLayouts_[page]->HeightFor({kWidth, panelHeight});
    SetContentHeight(designHeight + needed - panelHeight);
    pagePanel_->setCurrentIndex(page);
}

// Matches the toolbar item by object name. The OS settings page uses its own design height
// kWinOSHeight and the others kHeight; a null item or an unknown name does nothing.
void winPreferences::preferencesToolbar1_Action(QAction* item) {
    if (!item) return;
    const QString name = item->objectName();
    if (name == "GeneralButton")
        ShowPage(0, kHeight);
    else if (name == "OtherSettingsButton")
        ShowPage(1, kHeight);
    else if (name == "WinSettingsButton")
        ShowPage(2, kWinOSHeight);
}

void winPreferences::OKCancelControl1_CancelButtonClicked() {
    close();
}

void winPreferences::OKCancelControl1_OKButtonClicked() {
    const std::string location = textOf(txtLocatieDB_);
    // The location field is compared with the folder it showed when the window opened; only a
    // changed location is stored, then a message is shown and the application is asked to quit.
    if (location != locatieDBVeche_) {
        modSetari::Setari.LocatieDB = location;
        platform::MessageBoxRequest told;
        told.message =
            "Zorvik will now close to apply the new database location at the next start-up.";
        platform::dialogs().ShowMessage(told);
        // The close sequence writes the settings, the new location among them.
        platform::dialogs().Quit();
    }
    const controls::WindowOpeners& open = controls::openers();
    // Rows are found again by what they hold: the rebuilt tree is collapsed, so positions
    // would point elsewhere.
    std::optional<controls::MainSelection> selected;
    // The main window's selection is read before the categories are rebuilt and restored
    // afterwards, each step only when the main window has set that opener.
    if (open.currentSelection) selected = open.currentSelection();
    // The API key is stored only on OK, unlike the check boxes, which store on each toggle.
    modSetari::Setari.SnipplrApi = textOf(txtAPIKey_);
    if (open.refreshCategories) open.refreshCategories();
    if (selected && open.restoreSelection) open.restoreSelection(*selected);
    close();
}

// The main viewer's code editor, or nullptr when no main-viewer opener is registered or it returns
// no viewer; every editor-affecting handler checks for it.
CodeEditor* winPreferences::viewerEditor() {
    const controls::WindowOpeners& open = controls::openers();
    if (!open.mainViewer) return nullptr;
    ScrollableCodeEditor* viewer = open.mainViewer();
    return viewer ? &viewer->TheEditor() : nullptr;
}

void winPreferences::popFonts_Change() {
    const int row = popFonts_->ListIndex();
    // A row below 0 means nothing is selected, as after popFonts_Open's SetListIndex(-1), and
    // changes nothing.
    if (row < 0) return;
    const std::string name = popFonts_->RowText(row);
    CodeEditor* editor = viewerEditor();
    if (editor) editor->SetTextFont(name);
    modSetari::Setari.EditorFont = name;
    // The index counts rows in the sorted family list built by popFonts_Open.
    modSetari::Setari.editorFontIndex = row;
    if (editor) editor->Redraw(false);
}

// Steps the size by one within 10 to 18, stores it and applies it to the viewer's editor. "18"
// with +1 gives nullopt and nothing changes; "12" with -1 gives "11", stored as 11.
void winPreferences::StepFontSize(int direction) {
    const auto next =
        StepField(textOf(txtEditorFontSize_), direction, kMinEditorFontSize, kMaxEditorFontSize);
    if (!next) return;
    txtEditorFontSize_->setText(QString::fromStdString(*next));
    // The stored size is read back from the field just set, so the setting matches what the field
    // shows.
    const std::int64_t size = FieldNumber(textOf(txtEditorFontSize_));
    modSetari::Setari.editorFontSize = size;
    if (CodeEditor* editor = viewerEditor()) {
        editor->SetTextSize(size);
        editor->Redraw(false);
    }
}

void winPreferences::EditorFontSizeUpDownArrows_Down() {
    StepFontSize(-1);
}

void winPreferences::EditorFontSizeUpDownArrows_Up() {
    StepFontSize(+1);
}

// Steps the margin within 0 to 20. The setText below raises textChanged, so the clamp handler
// stores the value too before the next line stores it again.
void winPreferences::StepMargin(int direction) {
    const auto next = StepField(textOf(txtMargin_), direction, kMinEdgeMargin, kMaxEdgeMargin);
    if (!next) return;
    txtMargin_->setText(QString::fromStdString(*next));
    modSetari::Setari.activeEdgeMargin = FieldNumber(textOf(txtMargin_));
}

void winPreferences::UpDownActiveEdgesMargin_Down() {
    StepMargin(-1);
}

void winPreferences::UpDownActiveEdgesMargin_Up() {
    StepMargin(+1);
}

// Example: typing "35" gives "20", clearing the field gives "0", and "7" stays; the setting then
// takes the field's number.
void winPreferences::txtActiveEdgesRegionMargin_TextChange() {
    const std::string text = textOf(txtMargin_);
    const std::string clamped = ClampedMarginText(text);
    // Setting the same text again raises no change, so the chain ends here.
    if (clamped != text) txtMargin_->setText(QString::fromStdString(clamped));
    modSetari::Setari.activeEdgeMargin = FieldNumber(textOf(txtMargin_));
}

// dbFolder changes at once, while the LocatieDB setting is written only when OK finds the field's
// path changed.
void winPreferences::btnResetLocatieDB_Action() {
    // The application-data folder of this platform is the preferences folder.
    modSetari::dbFolder = platform::SpecialFolders::Preferences() / "Zorvik";
    txtLocatieDB_->setText(QString::fromStdString(modSetari::dbFolder.string()));
}

void winPreferences::btnChangeDBLocation_Action() {
    // chooseFolder, when set, is used instead of the toolkit's folder dialog; a cancelled choice
    // leaves the field as it was.
    const auto chooser = chooseFolder ? chooseFolder : toolkitFolderChooser;
    const std::optional<std::filesystem::path> chosen = chooser();
    if (!chosen) return;
    txtLocatieDB_->setText(QString::fromStdString(chosen->string()));
}

void winPreferences::btnHelp21111_Action() {
    // The paragraphs are joined with the platform's end-of-line sequence, with a blank line before
    // the last one.
    const std::string end(platform::EndOfLine);
    platform::MessageBoxRequest help;
    help.message =
        "Zorvik uses a single file database, zk2.db, to store and organize your entire "
        "collection of snippets." +
        end +
        "If you want to change the location of your database, please click on the Browse button "
        "below and choose the desired location." +
        end + end +
        "If you want to syncronize the database across all your computers, make sure to select a "
        "folder that belongs to a 3rd party syncronization application.";
    platform::dialogs().ShowMessage(help);
}

void winPreferences::txtLocatieDB_MouseEnter() {
    // While the pointer is over it, the location field takes a link look: the hover colour and a
    // pointing-hand cursor.
    setTextColor(*txtLocatieDB_, kLocationHoverColor);
    txtLocatieDB_->setCursor(Qt::PointingHandCursor);
    txtLocatieDB_->update();
}

void winPreferences::txtLocatieDB_MouseExit() {
    setTextColor(*txtLocatieDB_, kLocationColor);
    setCursor(Qt::ArrowCursor);
    txtLocatieDB_->update();
}

bool winPreferences::txtLocatieDB_MouseDown() {
    // A press opens the database folder with the system launcher; returning false lets the field
    // still receive the press.
    platform::launcher().OpenFile(modSetari::dbFolder);
    return false;
}

// Only the location field is watched here; after these handlers each event goes on to QWidget's
// own handling.
bool winPreferences::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtLocatieDB_) {
        if (event->type() == QEvent::Enter) txtLocatieDB_MouseEnter();
        if (event->type() == QEvent::Leave) txtLocatieDB_MouseExit();
        if (event->type() == QEvent::MouseButtonPress) return txtLocatieDB_MouseDown();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tools
