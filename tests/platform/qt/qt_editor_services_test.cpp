/*
 * Checks two small Qt services. The mouse settings give the toolkit's double-click interval. The
 * context menu turns each appended item into a QAction with its name, text, shortcut and enabled
 * state, or into a separator.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QStyleHints>

#include "platform/qt/qt_context_menu.h"
#include "platform/qt/qt_mouse_settings.h"

namespace {

TEST(QtMouseSettings, GivesTheToolkitsDoubleClickInterval) {
    platform_qt::QtMouseSettings settings;
    EXPECT_EQ(settings.DoubleClickTime(),
              QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

TEST(QtContextMenu, AppendsNamedActionsAndSeparators) {
    QMenu menu;
    platform_qt::QtContextMenu context(menu);
    EXPECT_EQ(context.ItemCount(), 0);
    context.Append({"EditCut", "Cu&t", "Ctrl+X", false});
    // An item whose text is "-" becomes a separator, and it still counts toward ItemCount.
    context.Append({"", "-", "", true});
    context.Append({"EditSelectAll", "Select &All", "Ctrl+A", true});
    ASSERT_EQ(context.ItemCount(), 3);
    const auto actions = menu.actions();
    EXPECT_EQ(actions[0]->objectName(), "EditCut");
    EXPECT_EQ(actions[0]->text(), "Cu&t");
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_EQ(actions[0]->shortcut(), QKeySequence("Ctrl+X"));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->objectName(), "EditSelectAll");
    EXPECT_TRUE(actions[2]->isEnabled());
}

}  // namespace
