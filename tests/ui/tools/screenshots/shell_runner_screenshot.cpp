// Runs a small shell snippet in the shell runner and saves a picture of the window while the
// command runs and once it has ended; then shows the clipboard monitor with two clips. Run
// under Xvfb by scripts/screenshots.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "platform/qt/qt_process.h"
#include "platform/qt/zorvik_application.h"
#include "platform/special_folders.h"
#include "store/m_snippet.h"
#include "store/mod_setari.h"
#include "support/fake_clipboard.h"
#include "support/qt/screenshot_run.h"
#include "ui/tools/win_shell_app.h"
#include "ui/tools/win_z_monitor.h"

int main(int argc, char** argv) {
    platform_qt::ZorvikApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: shell_runner_screenshot <resources folder> <output folder>\n");
        return 2;
    }
    platform::FolderOverrides overrides;
    overrides.resources = std::filesystem::path(argv[1]);
    platform::SpecialFolders::SetOverrides(overrides);
    const testing_support::ScreenshotRun run(argv[2]);
    platform_qt::QtProcesses processes;
    platform::setProcesses(&processes);

    modSetari::Setari.EditorFont = "DejaVu Sans Mono";
    modSetari::Setari.editorFontSize = 12;
    // No database: the runner takes the selected snippet's recorded command.
    mSnippet::Snippet.SnipID = 0;
    mSnippet::Snippet.ShellCommand =
        "echo \"Counting the lines of three words:\"\r\n"
        "printf 'one\\ntwo\\nthree\\n' | wc -l\r\n"
        "printf 'caf\\303\\251 costs 3 \\342\\202\\254\\n'\r\n"
        "echo \"to the error channel\" >&2\r\n"
        "sleep 2\r\n"
        "echo \"Done waiting.\"";

    tools::winShellApp* window = tools::winShellApp::Instance(nullptr);
    window->show();
    bool saved = true;
    // While the command sleeps: its first lines, the busy cursor over the area.
    QTimer::singleShot(1000,
                       [&] { saved = run.Save(*window, "shell-runner-running.png") && saved; });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!window->Completed()) return;
        poll.stop();
        // Let the last output paint before the picture is taken.
        QTimer::singleShot(300, [&] {
            saved = run.Save(*window, "shell-runner.png") && saved;
            app.exit(0);
        });
    });
    poll.start(50);
    QTimer::singleShot(15000, [&] { app.exit(1); });
    int status = app.exec() == 0 && saved ? 0 : 1;
    delete window;

    // The clipboard monitor after two clips, the second of several lines.
    testing_support::FakeClipboard clipboard;
    clipboard.SetText("it's a test");
    tools::winZMonitor* monitor = tools::winZMonitor::Instance();
    QTimer::singleShot(1700, [&] { clipboard.SetText("def twice(x):\n    return 2 * x\n"); });
    QTimer::singleShot(3400, [&] {
        if (monitor->lstContinutFolder()->RowCount() != 2) status = 1;
        status = run.Save(*monitor, "clipboard-monitor.png") ? status : 1;
        app.exit(0);
    });
    app.exec();
    monitor->close();
    delete monitor;
    platform::setProcesses(nullptr);
    return status;
}
