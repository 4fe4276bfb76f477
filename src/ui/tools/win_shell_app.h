#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <memory>
#include <string>

#include "platform/process.h"
#include "ui/controls/intelli_canvas.h"
#include "ui/controls/label_button.h"
#include "ui/controls/locked_layout.h"
#include "ui/tools/shell_output_decoder.h"

namespace tools {

// Runs the selected shell snippet's command and shows its output as it arrives; closing it
// ends a command that still runs.
class winShellApp : public QDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 629;
    static constexpr int kHeight = 358;
    // The bar along the bottom that holds the close button.
    static constexpr int kBarTop = 328;
    static constexpr int kBarHeight = 30;

    // The open shell window, or a new one that has started the selected snippet's command.
    static winShellApp* Instance(QWidget* parent);
    static winShellApp* Existing();
    // Shows the window modal within the parent and returns once it has closed and gone.
    static void ShowModal(QWidget* parent);

    ~winShellApp() override;

    QPlainTextEdit* txtResult() const { return txtResult_; }
    controls::IntelliCanvas* IntelliCanvas1() const { return intelliCanvas1_; }
    controls::LabelButton* btnClose() const { return btnClose_; }
    // The command as it was handed to the shell.
    const std::string& Command() const { return command_; }
    bool Completed() const { return completed_; }

    void txtResult_Open();
    void TheShell_DataAvailable();
    void TheShell_Completed(const platform::ProcessEnd& end);
    void btnClose_Action();

    // The last line of the output for the way the command ended.
    static std::string CompletionLine(const platform::ProcessEnd& end);
    static constexpr const char* kSucceeded = "Command completed successfully.";
    static constexpr const char* kFailed = "Command failed: ";

public slots:
    // Escape and the close box come here too.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit winShellApp(QWidget* parent);

    void CreateControls();
    void Event_Open();
    void append(const std::string& text);
    // Ends a command still running (its whole process group).
    void endRun();

    QPlainTextEdit* txtResult_ = nullptr;
    controls::IntelliCanvas* intelliCanvas1_ = nullptr;
    controls::LabelButton* btnClose_ = nullptr;
    std::unique_ptr<platform::Process> TheShell_;
    std::unique_ptr<controls::LockedLayout> layout_;
    std::unique_ptr<controls::LockedLayout> barLayout_;
    ShellOutputDecoder decoder_;
    std::string command_;
    bool completed_ = false;

    static inline QPointer<winShellApp> instance_;
};

}  // namespace tools
