#pragma once

#include <QAction>
#include <QToolBar>

#include "platform/graphics.h"

namespace controls {

// The preferences window's toolbar: "General", "Other Settings" and "WinOS Only" between two
// blank spacers. It only reports the clicked item; the window acts on the item's name.
class preferencesToolbar : public QToolBar {
    Q_OBJECT

public:
    explicit preferencesToolbar(QWidget* parent = nullptr);

    // Each item's objectName is its Name; "Pushed" is kept as drawn at construction.
    QAction* ToolItem1 = nullptr;
    QAction* GeneralButton = nullptr;
    QAction* OtherSettingsButton = nullptr;
    QAction* WinSettingsButton = nullptr;
    QAction* ToolItem2 = nullptr;

    static bool Pushed(const QAction* item);

signals:
    void Action(QAction* item);

private:
    QAction* addButton(const char* name, const char* caption, bool pushed, platform::Picture* icon);
    QAction* addSpacer(const char* name);
};

}  // namespace controls
