// Runs a small shell snippet in the shell runner and saves a picture of the window once the
// command has ended. Run under Xvfb by scripts/screenshots.
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_process.h"
#include "platform/qt/zorvik_application.h"
#include "platform/special_folders.h"
#include "store/m_snippet.h"
#include "store/mod_setari.h"
#include "ui/tools/win_shell_app.h"

int main(int argc, char** argv) {
    platform_qt::ZorvikApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: shell_runner_screenshot <resources folder> <output folder>\n");
        return 2;
    }
    platform::FolderOverrides overrides;
    overrides.resources = std::filesystem::path(argv[1]);
    platform::SpecialFolders::SetOverrides(overrides);
    platform_qt::QtEventLoop eventLoop;
    platform::setEventLoop(&eventLoop);
    platform_qt::QtGraphicsSystem graphics;
    platform::setGraphicsSystem(&graphics);
    platform_qt::QtProcesses processes;
    platform::setProcesses(&processes);
    const QString output = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(output);

    modSetari::Setari.EditorFont = "DejaVu Sans Mono";
    modSetari::Setari.editorFontSize = 12;
    // No database: the runner takes the selected snippet's recorded command.
    mSnippet::Snippet.SnipID = 0;
    mSnippet::Snippet.ShellCommand =
        "echo \"Counting the lines of three words:\"\r\n"
        "printf 'one\\ntwo\\nthree\\n' | wc -l\r\n"
        "printf 'caf\\303\\251 costs 3 \\342\\202\\254\\n'\r\n"
        "echo \"to the error channel\" >&2";

    tools::winShellApp* window = tools::winShellApp::Instance(nullptr);
    window->show();
    int status = 1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!window->Completed()) return;
        poll.stop();
        // Let the last output paint before the picture is taken.
        QTimer::singleShot(300, [&] {
            QPixmap shot = window->screen()->grabWindow(window->winId());
            if (shot.isNull()) shot = window->grab();
            const QString file = output + "/shell-runner.png";
            const bool saved = shot.save(file);
            std::printf("%s %s\n", saved ? "saved" : "could not save",
                        file.toLocal8Bit().constData());
            status = saved ? 0 : 1;
            app.exit(status);
        });
    });
    poll.start(50);
    QTimer::singleShot(10000, [&] { app.exit(1); });
    app.exec();
    delete window;
    platform::setProcesses(nullptr);
    platform::setGraphicsSystem(nullptr);
    platform::setEventLoop(nullptr);
    return status;
}
