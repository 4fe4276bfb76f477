// Shows the custom controls in one window and saves a picture of it: a list with a selected
// row, a gradient bar and a filled details panel. Run under Xvfb by scripts/screenshots.
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "platform/qt/qt_graphics.h"
#include "platform/special_folders.h"
#include "ui/controls/cc_snip_details.h"
#include "ui/controls/intelli_canvas.h"
#include "ui/controls/ok_cancel_control.h"
#include "ui/controls/zlistbox.h"

// Takes a resources folder and an output folder. Returns 2 when they are missing, 0 when the
// picture is saved and 1 when it is not.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // QApplication is built first because it removes its own options from argv and lowers argc, so
    // the count is checked afterwards.
    if (argc < 3) {
        std::fprintf(stderr, "usage: controls_screenshots <resources folder> <output folder>\n");
        return 2;
    }
    platform::FolderOverrides overrides;
    overrides.resources = std::filesystem::path(argv[1]);
    // Points resource lookups at the given folder, so the controls' pictures load from there.
    platform::SpecialFolders::SetOverrides(overrides);
    platform_qt::QtGraphicsSystem graphics;
    // Installed before any control is built. It is removed after exec returns, since graphics is a
    // local that ends with main.
    platform::setGraphicsSystem(&graphics);
    const QString output = QString::fromLocal8Bit(argv[2]);
    // mkpath also creates any missing parent folders.
    QDir().mkpath(output);

    QWidget window;
    window.setWindowTitle("Zorvik controls");
    window.resize(880, 420);
    // The #window selector matches the object name set on the next line, so only the top window
    // gets this background.
    window.setStyleSheet("QWidget#window { background: #F7F7F7; }");
    window.setObjectName("window");

    // Each control is parented to window, which deletes it.
    auto* bar = new controls::IntelliCanvas(&window);
    bar->setGeometry(0, 0, 880, 45);
    // The default scheme: a grey gradient.
    bar->BottomBorder = true;
    bar->BorderColor = 0xB5B5B5;
    bar->Open();

    auto* list = new controls::ZListbox(&window);
    list->setGeometry(0, 45, 210, 375);
    list->Theme = 20;
    list->BGPlainColor = 0xFFFFFF;
    list->OverrideSelectedColors = true;
    list->SelectedGradient = true;
    list->SelectedRowColor1 = 0x4A90E2;
    list->SelectedRowColor2 = 0x2A6CC0;
    list->RowBorderSelected = true;
    list->BotBorderRowVisible = true;
    list->RowBorderBottom = 0x1F5AA6;
    list->ColorText = true;
    list->SetRowHeight(24);
    list->Open();
    for (const char* title :
         {"All Categories", "Bash", "C++ snippets", "Python", "SQL", "Web", "Work notes"})
        list->AddRow(title);
    // Selects the third row, so the selected gradient, its bottom border and the selected text
    // colour appear in the picture.
    list->SetListIndex(2);

    auto* panel = new controls::ccSnipDetails(&window);
    panel->setGeometry(210, 45, 670, 92);
    panel->Open();
    panel->lblTitle()->setText("Read a whole file into a std::string");
    panel->lblLink()->setText("https://example.org/snippets/read-file");
    panel->lblLink()->Link = "https://example.org/snippets/read-file";
    panel->lblTags()->setText("c++, files, io");
    panel->lblDate()->setText("2021-05-14");
    panel->NotesInfoButton()->SetHelpTag("Uses <fstream>; no error handling.");
    panel->CopySnippetButton()->setEnabled(true);
    panel->EditSnippetButton()->setEnabled(true);
    panel->RunShellAppButton()->setVisible(true);
    panel->FileAttachementButton()->SetCaption("read_file.zip");
    panel->FileAttachementButton()->setVisible(true);

    auto* pair = new controls::OKCancelControl(&window);
    // 212 by 54 is the pair's fixed size, so this puts it in the bottom right corner of the 880 by
    // 420 window.
    pair->move(880 - 212, 420 - 54);
    pair->Open();

    window.show();
    // Half a second lets the window show and paint before the grab.
    QTimer::singleShot(500, [&] {
        QPixmap shot = window.screen()->grabWindow(window.winId());
        // If the screen grab gives nothing, the widget renders itself instead.
        if (shot.isNull()) shot = window.grab();
        const QString file = output + "/controls.png";
        const bool saved = shot.save(file);
        std::printf("%s %s\n", saved ? "saved" : "could not save", file.toLocal8Bit().constData());
        app.exit(saved ? 0 : 1);
    });
    const int status = app.exec();
    // Uninstalled before graphics is destroyed at the end of main.
    platform::setGraphicsSystem(nullptr);
    return status;
}
