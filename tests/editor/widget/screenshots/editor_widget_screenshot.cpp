// Shows the code editor in its container with a C snippet highlighted by the shipped C syntax
// and saves a picture of the window, then one with a word selected and the context menu open
// over it; without an output folder it stays open.
// Under Xvfb: xvfb-run -a env QT_QPA_PLATFORM=xcb editor_widget_screenshot <resources> <out>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/control/code_editor.h"
#include "editor/model/message_center.h"
#include "editor/syntax/highlight_definition.h"
#include "editor/widget/code_editor_view.h"
#include "editor/widget/scrollable_code_editor.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_mouse_settings.h"
#include "platform/qt/qt_screen.h"
#include "platform/qt/zorvik_application.h"

namespace {

constexpr const char* Snippet = R"(/* Counts the words of its input. */
#include <ctype.h>
#include <stdio.h>

int main(void)
{
    int c, words = 0, inside = 0;
    while ((c = getchar()) != EOF) {
        if (isspace(c))
            inside = 0;
        else if (!inside) {
            inside = 1;
            ++words; // a new word starts
        }
    }
    printf("%d words\n", words);
    return 0;
}
)";

}  // namespace

int main(int argc, char** argv) {
    platform_qt::ZorvikApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: editor_widget_screenshot <resources folder> [output folder]\n");
        return 2;
    }
    platform_qt::QtEventLoop loop;
    platform_qt::QtGraphicsSystem graphics;
    platform_qt::QtScreen screen;
    platform_qt::QtClipboard clipboard;
    platform_qt::QtMouseSettings mouseSettings;
    // The platform objects are registered by address and live on main's stack, so they must
    // outlive every widget: the window is destroyed before the registrations are cleared at the
    // end.
    platform::setEventLoop(&loop);
    platform::setClipboard(&clipboard);
    platform::setMouseSettings(&mouseSettings);
    platform::setGraphicsSystem(&graphics);
    platform::setScreen(&screen);

    auto definition = std::make_shared<HighlightDefinition>();
    // The C syntax is read from <resources>/syntaxes/c.lst; exit code 1 means that file could not
    // be loaded, 2 means the arguments were wrong.
    const auto file = std::filesystem::path(argv[1]) / "syntaxes" / "c.lst";
    if (!definition->LoadFromXml(file)) {
        std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
        return 1;
    }

    auto window = std::make_unique<QWidget>();
    window->setWindowTitle("Zorvik editor");
    window->resize(535, 543);
    auto* editor = new ScrollableCodeEditor(window.get());
    editor->setGeometry(0, 0, 535, 543);
    // The font is set in the Open handler, which runs as the editor opens at the window's first
    // show, so the font takes effect along with the rest of the opening.
    editor->events.Open = [editor] {
        editor->TheEditor().SetTextFont("Liberation Mono");
        editor->TheEditor().SetTextSize(11);
    };
    window->show();
    // The syntax and the text arrive after the show, when the editor has already opened.
    editor->TheEditor().SetSyntaxDefinition(definition);
    editor->TheEditor().SetText(Snippet);

    // With no output folder the window stays up until the user quits, and exec's status is
    // returned at once.
    if (argc < 3) return platform_qt::ZorvikApplication::exec();

    const QString output = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(output);
    bool highlighted = false;
    // Either the end of highlighting or a 3 second timer ends the wait below, so it cannot hang if
    // highlighting never reports.
    editor->events.HighlightingComplete = [&highlighted] { highlighted = true; };
    QTimer::singleShot(3000, [&] { highlighted = true; });
    while (!highlighted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The first picture is taken 200 ms later; inside, the 300 ms timer is armed before the
    // context-menu event is sent, so it still fires if that event runs a loop of its own, then
    // grabs the screen, closes the pop-up and quits.
    QTimer::singleShot(200, [&] {
        window->grab().save(output + "/editor.png");
        // The pop-up is a window of its own: the screen shows it over the editor.
        QTimer::singleShot(300, [&] {
            // The frame geometry includes the title bar, and a grab of the whole screen area also
            // captures other windows above the editor, such as the menu.
            const QRect frame = window->frameGeometry();
            window->screen()
                ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                .save(output + "/editor-context-menu.png");
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            QCoreApplication::quit();
        });
        CodeEditor& text = editor->TheEditor();
        // The offset of "words = 0" in the snippet; with a length of 5 the selection is the word
        // "words".
        const auto word = static_cast<std::int64_t>(std::string(Snippet).find("words = 0"));
        text.SetSelStart(word);
        text.SetSelLength(5);
        double x = 0;
        double y = 0;
        // The click aims at the character two into the word, half a line height above the y that
        // XYAtCharPos reports, and the event carries the point both in the view's and in global
        // coordinates.
        text.XYAtCharPos(word + 2, x, y);
        CodeEditorView* view = editor->view();
        const QPoint at(static_cast<int>(x), static_cast<int>(y - text.TextHeight() / 2));
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &click);
    });
    const int status = platform_qt::ZorvikApplication::exec();
    // The window and the editor go first, while the platform objects are still registered; then
    // clipboard and mouse settings are cleared before those objects leave scope.
    window.reset();
    platform::setMouseSettings(nullptr);
    platform::setClipboard(nullptr);
    MessageCenter::reset();
    return status;
}
