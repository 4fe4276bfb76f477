#pragma once

#include <QMenuBar>
#include <QPointer>
#include <QString>

#include "editor/control/edit_menu_bar.h"

class QAction;
class QWidget;

// The items of the menu bar a window shows, found by their object names in its menus.
class WindowMenuBarItems : public MenuBarItems {
public:
    // The bar of the window that holds the widget; nullptr when that window shows none.
    static QMenuBar* BarOf(const QWidget& widget);

    void SetBar(QMenuBar* bar) { mBar = bar; }
    QMenuBar* Bar() const { return mBar; }
    // The item of that name in one of the bar's menus; nullptr when there is none.
    QAction* Action(const QString& name) const;

    // Enables the Edit items the editor's menu update sets that are enabled automatically
    // (those not marked otherwise): with no editor focused, the update starts from them on.
    void EnableAutomaticItems();

    std::optional<platform::MenuItem> Item(const std::string& name) const override;
    bool SetEnabled(const std::string& name, bool enabled) override;

private:
    QPointer<QMenuBar> mBar;
};
