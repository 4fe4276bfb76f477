#include "ui/tools/win_shell_app.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QTextCursor>
#include <algorithm>

#include "platform/files.h"
#include "platform/qt/qt_graphics.h"
#include "store/m_snippet.h"
#include "store/mod_setari.h"
#include "ui/controls/installed_fonts.h"
#include "ui/tools/shell_command.h"

namespace tools {

namespace {

constexpr platform::Color kBackground = 0xF6F6F6;

}  // namespace

winShellApp* winShellApp::Instance(QWidget* parent) {
    if (instance_) return instance_;
    auto* window = new winShellApp(parent);
    instance_ = window;
    window->Event_Open();
    return window;
}

winShellApp* winShellApp::Existing() {
    return instance_;
}

void winShellApp::ShowModal(QWidget* parent) {
    QPointer<winShellApp> window = Instance(parent);
    window->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    window->exec();
    // Gone with its shell before the caller goes on; a quit ends the loop here too.
    delete window.data();
}

winShellApp::winShellApp(QWidget* parent) : QDialog(parent) {
    setWindowTitle("ShellSnippet Results");
    // A close box besides the button: a command that never ends must not hold the program.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight);
    platform_qt::SetPaletteColor(*this, QPalette::Window, kBackground);
    setAutoFillBackground(true);
    CreateControls();
    txtResult_Open();
    // No smaller than the close button on its bar and a few lines of output need.
    const int closeWidth = std::max(100, controls::CaptionWidth(*btnClose_));
    const int lines = 3 * txtResult_->fontMetrics().lineSpacing();
    setMinimumSize(std::max(64, 12 + closeWidth + 20),
                   std::max(64, kHeight - kBarTop + 14 + lines));
    intelliCanvas1_->Open();
    btnClose_->Open();
    // A quit that does not come through this window's loop still ends the command.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { endRun(); });
}

winShellApp::~winShellApp() {
    endRun();
}

void winShellApp::CreateControls() {
    using controls::LockedLayout;
    layout_ = std::make_unique<LockedLayout>(QSize(kWidth, kHeight));

    txtResult_ = new QPlainTextEdit(this);
    txtResult_->setObjectName("txtResult");
    txtResult_->setReadOnly(true);
    txtResult_->setFrameShape(QFrame::NoFrame);
    txtResult_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtResult_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    txtResult_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Output can be long: no undo history for it.
    txtResult_->setUndoRedoEnabled(false);
    QPalette palette = txtResult_->palette();
    palette.setColor(QPalette::Base, platform_qt::ToQColor(kBackground));
    palette.setColor(QPalette::Text, platform_qt::ToQColor(0x400000));
    // The selection shows only while the area has the focus.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, platform_qt::ToQColor(kBackground));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     platform_qt::ToQColor(0x400000));
    txtResult_->setPalette(palette);
    // It ends where the bar starts, so no sliver of its scroll bar shows under the bar.
    layout_->Add(
        txtResult_, {12, 14, 617, kBarTop - 14},
        LockedLayout::Left | LockedLayout::Top | LockedLayout::Right | LockedLayout::Bottom);

    intelliCanvas1_ = new controls::IntelliCanvas(this);
    intelliCanvas1_->setObjectName("IntelliCanvas1");
    intelliCanvas1_->Theme = 10;
    intelliCanvas1_->Gradient = false;
    intelliCanvas1_->BackColor1 = kBackground;
    intelliCanvas1_->BackColor2 = kBackground;
    intelliCanvas1_->BorderColor = 0xCDD0D6;
    intelliCanvas1_->setFocusPolicy(Qt::NoFocus);
    layout_->Add(intelliCanvas1_, {0, kBarTop, 629, kBarHeight},
                 LockedLayout::Left | LockedLayout::Right | LockedLayout::Bottom);

    // On the bar, where it keeps its distance to the bar's right and bottom edges.
    barLayout_ = std::make_unique<LockedLayout>(QSize(kWidth, kBarHeight));
    barLayout_->Follow(intelliCanvas1_);
    btnClose_ = new controls::LabelButton(intelliCanvas1_);
    btnClose_->setObjectName("btnClose");
    btnClose_->setText("&CLOSE");
    // The caption's "&" marks its mnemonic, as on the button it stands for.
    btnClose_->setTextFormat(Qt::PlainText);
    btnClose_->setBuddy(btnClose_);
    QFont font = btnClose_->font();
    font.setPointSize(15);
    btnClose_->setFont(font);
    btnClose_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnClose_->TextColorNormal = 0x280000;
    btnClose_->TextColorHover = 0xA20000;
    // Usable while the command runs: it ends the command, as Escape does.
    btnClose_->events.Action = [this] { btnClose_Action(); };
    barLayout_->Add(btnClose_, {509, 333 - kBarTop, 100, 20},
                    LockedLayout::Right | LockedLayout::Bottom);
    // The command runs until it ends: the area says so with the busy cursor.
    txtResult_->viewport()->setCursor(Qt::BusyCursor);
}

void winShellApp::resizeEvent(QResizeEvent* event) {
    layout_->Apply(event->size());
    QDialog::resizeEvent(event);
}

void winShellApp::txtResult_Open() {
    // Empty or zero settings leave the toolkit's own font and size.
    QFont font = txtResult_->font();
    const modSetari::strucSetari& settings = modSetari::Setari;
    if (!settings.EditorFont.empty())
        font.setFamily(QString::fromStdString(controls::CodeFontFamily(settings.EditorFont)));
    if (settings.editorFontSize > 0) font.setPointSize(static_cast<int>(settings.editorFontSize));
    txtResult_->setFont(font);
}

void winShellApp::Event_Open() {
    const mSnippet::strucSnippet& snippet = mSnippet::Snippet;
    command_ = ShellCommandOf(snippet.SnipID, snippet.ShellCommand);
    TheShell_ = platform::processes().Create();
    TheShell_->events.DataAvailable = [this] { TheShell_DataAvailable(); };
    TheShell_->events.Completed = [this](const platform::ProcessEnd& end) {
        TheShell_Completed(end);
    };
    const ShellInvocation run = ShellInvocationOf(command_);
    TheShell_->Start(run.program, run.arguments);
}

void winShellApp::TheShell_DataAvailable() {
    append(decoder_.Decode(TheShell_->ReadAll()));
}

void winShellApp::TheShell_Completed(const platform::ProcessEnd& end) {
    if (completed_) return;
    completed_ = true;
    txtResult_->viewport()->setCursor(Qt::IBeamCursor);
    const std::string lineEnd(platform::EndOfLine);
    append(decoder_.Finish() + lineEnd + lineEnd + CompletionLine(end));
}

void winShellApp::btnClose_Action() {
    // Closing ends a command that still runs.
    close();
}

std::string winShellApp::CompletionLine(const platform::ProcessEnd& end) {
    using Kind = platform::ProcessEnd::Kind;
    if (end.Succeeded()) return kSucceeded;
    switch (end.kind) {
        case Kind::Exited:
            return kFailed + std::string("exit code ") + std::to_string(end.code);
        case Kind::Signaled:
            return kFailed + std::string("ended by signal ") + std::to_string(end.code);
        case Kind::NotStarted:
            break;
    }
    return kFailed + (end.reason.empty() ? std::string("the command did not start") : end.reason);
}

void winShellApp::append(const std::string& text) {
    if (text.empty()) return;
    // At the end of the document, without moving the user's view or selection, in time
    // proportional to the piece.
    QTextCursor cursor(txtResult_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void winShellApp::done(int result) {
    endRun();
    QDialog::done(result);
}

void winShellApp::closeEvent(QCloseEvent* event) {
    endRun();
    QDialog::closeEvent(event);
}

void winShellApp::endRun() {
    if (TheShell_ && TheShell_->IsRunning())
        TheShell_->Stop(platform::Process::kDefaultStopGraceMs);
}

}  // namespace tools
