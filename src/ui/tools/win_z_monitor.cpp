/*
 * Lists the texts that pass over the clipboard while the window is open. A repeating timer starts
 * the reader thread every kReadingPeriodMs unless a reading is still under way. The thread takes
 * one snapshot of the clipboard's public text and skips any text already in listed_. A new text
 * goes into aArray_ and listed_, and the thread posts its row to the main thread, where a weak
 * pointer to alive_ drops it if the window is gone. Closing or destroying the window stops the
 * timer and waits for the reader. A double click opens the selected text in a new snippet.
 */
#include "ui/tools/win_z_monitor.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QResizeEvent>

#include "platform/clipboard.h"
#include "platform/qt/qt_graphics.h"
#include "store/m_snippet.h"
#include "store/mod_setari.h"
#include "ui/controls/on_top.h"
#include "ui/controls/snippet_editor_opener.h"
#include "ui/controls/window_helpers.h"
#include "ui/controls/window_openers.h"

namespace tools {

namespace {

// Used both for the list's own plain colour and for its palette Base, so empty space below the
// rows matches the rows.
constexpr platform::Color kBackground = 0xEDEDED;

}  // namespace

winZMonitor* winZMonitor::Instance() {
    if (instance_) return instance_;
    auto* window = new winZMonitor();
    instance_ = window;
    // Event_Open runs before show, so the always-on-top setting and the seed text are in place
    // before the window first appears.
    window->Event_Open();
    window->show();
    return window;
}

winZMonitor* winZMonitor::Existing() {
    return instance_;
}

winZMonitor::winZMonitor() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Clipboard Monitor Utility");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(209, 233);
    // Width is capped at 500; height is effectively unbounded.
    setMaximumSize(500, 32000);
    resize(kWidth, kHeight);
    CreateControls();
    lstContinutFolder_->Open();
    // The thread is only built here; the timer starts each run, and its priority is set before the
    // first one.
    threadMonitorClipboard_ =
        std::make_unique<platform::Thread>([this] { threadMonitorClipboard_Run(); });
    threadMonitorClipboard_->SetPriority(5);
    timerMonitorClipboard_ =
        platform::eventLoop().CreateTimer([this] { timerMonitorClipboard_Action(); });
    // Repeats every 1500 ms until endReader stops it.
    timerMonitorClipboard_->Start(kReadingPeriodMs, platform::Timer::Mode::Multiple);
}

winZMonitor::~winZMonitor() {
    // Covers a window deleted without a closeEvent: the reader's function captures this, so the
    // members must outlive any reading under way.
    endReader();
}

void winZMonitor::CreateControls() {
    auto* list = new controls::ZListbox(this);
    lstContinutFolder_ = list;
    list->setObjectName("lstContinutFolder");
    list->SetColumnCount(1);
    list->setHeaderHidden(true);
    list->setFrameShape(QFrame::NoFrame);
    list->SetRowHeight(50);
    QFont font = list->font();
    font.setPointSize(12);
    list->setFont(font);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setDragEnabled(false);
    list->Theme = 20;
    list->BGPlainColor = kBackground;
    platform_qt::SetPaletteColor(*list, QPalette::Base, kBackground);
    list->ColorText = true;
    list->TextColor = 0x000000;
    list->TextColorSelected = 0xFFFFFF;
    list->TextMargin = 5;
    list->OverrideSelectedColors = true;
    list->SelectedGradient = false;
    list->SelectedRowColor1 = 0x2C56CE;
    list->SelectedRowColor2 = 0x3875D7;
    list->RowBorderAllways = true;
    list->RowBorderTop = 0xDDDDDD;
    list->RowBorderBottom = 0xDDDDDD;
    list->TopBorderRowVisible = false;
    list->BotBorderRowVisible = true;
    list->RowBorderSelected = false;
    list->events.DoubleClick = [this] { lstContinutFolder_DoubleClick(); };
    list->setGeometry(0, 0, kWidth, kHeight);
}

void winZMonitor::resizeEvent(QResizeEvent* event) {
    // Locked to all four edges: the list fills the window.
    lstContinutFolder_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void winZMonitor::Event_Open() {
    modAlwaysOnTop::OnTop(*this, modSetari::Setari.alwaysOnTop);
    // The program's own name on the clipboard is never listed.
    aArray_.push_back("zorvik");
    listed_.insert("zorvik");
}

void winZMonitor::timerMonitorClipboard_Action() {
    // A reading still under way makes this tick pass.
    if (threadMonitorClipboard_->IsRunning()) return;
    threadMonitorClipboard_->Run();
}

void winZMonitor::threadMonitorClipboard_Run() {
    metMonitorClipboard();
}

void winZMonitor::metMonitorClipboard() {
    // One snapshot: no text, or a secret, lists nothing and is kept nowhere.
    const std::optional<std::string> text = platform::clipboard().PublicText();
    // listed_ gives the duplicate test and aArray_ keeps the order: copying "a", "b", then "a"
    // again lists two rows, "a" above "b".
    if (!text || listed_.count(*text)) return;
    aArray_.push_back(*text);
    listed_.insert(*text);
    // The row is interface work: the main thread adds it, in the order of aArray.
    platform::eventLoop().Post([this, alive = std::weak_ptr<int>(alive_), listed = *text] {
        if (alive.lock()) addListed(listed);
    });
}

void winZMonitor::addListed(const std::string& text) {
    lstContinutFolder_->AddRow(text);
}

void winZMonitor::lstContinutFolder_DoubleClick() {
    const int row = lstContinutFolder_->ListIndex();
    controls::SnippetEditorFields fields;
    // A negative index means no row is selected, and the editor opens with an empty cZ.
    fields.cZ = row >= 0 ? lstContinutFolder_->CellText(row, 0) : std::string();
    // A new snippet, never the selected one.
    controls::OpenSnippetEditor(false, &fields);
}

void winZMonitor::closeEvent(QCloseEvent* event) {
    // closed_ makes the teardown run once even if closeEvent comes again; instance_ is cleared
    // only while it still points here, so a newer window keeps its place.
    if (!closed_) {
        closed_ = true;
        if (instance_ == this) instance_ = nullptr;
        endReader();
    }
    QWidget::closeEvent(event);
}

void winZMonitor::endReader() {
    // Stopped first, so no new reading starts during the wait.
    if (timerMonitorClipboard_) timerMonitorClipboard_->Stop();
    if (!threadMonitorClipboard_) return;
    while (threadMonitorClipboard_->IsRunning()) {
        // The reader may wait for this thread to read the toolkit's clipboard for it.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        platform::Thread::Yield();
    }
}

}  // namespace tools
