#pragma once

#include <QMenu>
#include <QSystemTrayIcon>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace controls {

// The notification-area icon: a left click shows the main window, a right click offers the
// program's main entry points.
class clsSystemTray : public QSystemTrayIcon {
    Q_OBJECT

public:
    static constexpr int LeftClick = 100;
    static constexpr int RightClick = 101;

    // With hostShowsMenu the tray host pops the menu up itself, and the eight items are made
    // anew as it is about to show; otherwise a right click pops it up from Action.
    explicit clsSystemTray(bool hostShowsMenu = true, QObject* parent = nullptr);

    void Action(int cause);
    // Acts on the chosen item's text.
    void MenuAction(const std::string& itemText);
    // The eight items, "-" for a separator.
    static const std::vector<std::string>& MenuItems();
    // Appends the eight items to the menu.
    static void BuildMenu(QMenu& menu);

    // Pops the menu up at the mouse and waits; the chosen item's text, nullopt when dismissed.
    std::function<std::optional<std::string>(QMenu& menu)> popUp;

    QMenu& HostMenu() { return hostMenu_; }

private:
    void activated(QSystemTrayIcon::ActivationReason reason);
    void showMainWindow();
    void rebuildHostMenu();

    QMenu hostMenu_;
    bool hostShowsMenu_;
};

}  // namespace controls
