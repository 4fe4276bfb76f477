/*
 * Turns tray activations into commands: a left click raises the main window, a right click offers
 * the menu built from MenuItems, and MenuAction maps each item's text to a command. There are two
 * menu paths. When the host shows the menu, hostMenu_ is rebuilt before each showing and its
 * triggered signal feeds MenuAction. Otherwise activated calls Action(RightClick), which builds a
 * fresh menu and asks popUp for the choice. Windows are reached through the openers() table, whose
 * entries may be empty and are checked before they are called.
 */
#include "ui/controls/cls_system_tray.h"

#include <QCursor>
#include <QWidget>

#include "platform/dialogs.h"
#include "ui/controls/snippet_editor_opener.h"
#include "ui/controls/window_helpers.h"
#include "ui/controls/window_openers.h"

namespace controls {

clsSystemTray::clsSystemTray(bool hostShowsMenu, QObject* parent)
    : QSystemTrayIcon(parent), hostShowsMenu_(hostShowsMenu) {
    // Action uses only the returned text, so any replacement for popUp that returns an item's
    // text, or nullopt for no choice, serves the same way.
    popUp = [](QMenu& menu) -> std::optional<std::string> {
        QAction* chosen = menu.exec(QCursor::pos());
        if (!chosen) return std::nullopt;
        return chosen->text().toStdString();
    };
    if (hostShowsMenu_) {
        connect(&hostMenu_, &QMenu::aboutToShow, this, &clsSystemTray::rebuildHostMenu);
        connect(&hostMenu_, &QMenu::triggered, this,
                [this](QAction* chosen) { MenuAction(chosen->text().toStdString()); });
        // Filling the menu here gives the host items even before the first aboutToShow.
        rebuildHostMenu();
        setContextMenu(&hostMenu_);
    }
    connect(this, &QSystemTrayIcon::activated, this, &clsSystemTray::activated);
}

const std::vector<std::string>& clsSystemTray::MenuItems() {
    static const std::vector<std::string> items = {"Show Zorvik",
                                                   "-",
                                                   "Create New Snippet",
                                                   "Open Advanced Search",
                                                   "Open Clipboard Monitor",
                                                   "-",
                                                   "About",
                                                   "Exit"};
    return items;
}

void clsSystemTray::BuildMenu(QMenu& menu) {
    for (const std::string& text : MenuItems()) {
        if (text == "-")
            menu.addSeparator();
        else
            menu.addAction(QString::fromStdString(text));
    }
}

void clsSystemTray::rebuildHostMenu() {
    // Clearing first keeps the eight items from being appended again at each showing.
    hostMenu_.clear();
    BuildMenu(hostMenu_);
}

void clsSystemTray::activated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) Action(LeftClick);
    // Where the host shows the menu itself, a second one would only stand in its way.
    if (reason == QSystemTrayIcon::Context && !hostShowsMenu_) Action(RightClick);
}

void clsSystemTray::Action(int cause) {
    if (cause == LeftClick) {
        showMainWindow();
    } else if (cause == RightClick) {
        QMenu menu;
        BuildMenu(menu);
        // A dismissed menu gives nullopt, and no command runs.
        if (const auto chosen = popUp(menu)) MenuAction(*chosen);
    }
}

void clsSystemTray::MenuAction(const std::string& itemText) {
    const WindowOpeners& open = openers();
    if (itemText == "Exit") {
        platform::dialogs().Quit();
    } else if (itemText == "About") {
        if (open.winAbout) {
            if (QWidget* about = open.winAbout()) {
                about->show();
                about->raise();
            }
        }
    } else if (itemText == "Open Advanced Search" || itemText == "Open Clipboard Monitor") {
        // Both windows are moved to the bottom-right corner in the same way; only the opener that
        // reaches them differs.
        const auto& reach = itemText == "Open Advanced Search" ? open.winZSearch : open.winZMonitor;
        if (reach) {
            if (QWidget* window = reach()) modExtra::WindowToBottomRight(*window);
        }
    } else if (itemText == "Create New Snippet") {
        OpenSnippetEditor(false);
    } else if (itemText == "Show Zorvik") {
        showMainWindow();
    }
}

void clsSystemTray::showMainWindow() {
    // Calling an empty std::function would throw, so an unset opener leaves the tray doing
    // nothing.
    if (!openers().winMain) return;
    if (QWidget* main = openers().winMain()) {
        main->show();
        main->raise();
        main->activateWindow();
    }
}

}  // namespace controls
