/*
 * Describes the main window's menus as one table and hands it to controls::MenuBar once. Each
 * entry names its parent menu (empty for a top-level menu), its own name, caption and shortcut
 * text, and a Qt action role. Children follow their menu in display order.
 */
#include "ui/mainwindow/menu_bar.h"

namespace mainwindow {

namespace {

constexpr auto Plain = QAction::NoRole;

const std::vector<MenuEntry>& mainTable() {
    // On macOS Qt moves the preferences, quit and about roles into the application menu. Every
    // other entry uses Plain (NoRole) and stays where it is listed. The table is built on the
    // first call and kept.
    static const std::vector<MenuEntry> table = {
        {"", "FileMenu", "&File", "", Plain, true},
        {"FileMenu", "FileNewCategory", "New &Category...", "Ctrl+N", Plain, true},
        {"FileMenu", "FileNewSnippet", "New &Snippet...", "Ctrl+T", Plain, true},
        {"FileMenu", "UntitledSeparator", "-", "", Plain, true},
        {"FileMenu", "mnuPreferences", "&Preferences", "Alt+P", QAction::PreferencesRole, true},
        {"FileMenu", "UntitledSeparator0", "-", "", Plain, true},
        {"FileMenu", "FileQuit", "E&xit", "Alt+F4", QAction::QuitRole, true},
        {"", "EditMenu", "&Edit", "", Plain, true},
        {"EditMenu", "EditCopy", "&Copy", "Ctrl+C", Plain, true},
        {"EditMenu", "EditSelectAll", "Select &All", "Ctrl+A", Plain, true},
        {"EditMenu", "UntitledSeparator2", "-", "", Plain, true},
        {"EditMenu", "InvisibleMenuFindSnippets", "Find Snippets", "Ctrl+F", Plain, true},
        {"", "ToolsMenu", "&Tools", "", Plain, true},
        {"ToolsMenu", "ToolsZSearch", "Advanced Search", "Ctrl+Shift+F", Plain, true},
        {"ToolsMenu", "ToolsZMonitor", "Clipboard Monitor", "Ctrl+Shift+M", Plain, true},
        {"ToolsMenu", "ToolsCleanOptimizeDB", "Optimize Database...", "", Plain, true},
        {"", "HelpMenu", "&Help", "", Plain, true},
        {"HelpMenu", "mnuHelpOnline", "Online &Help", "", Plain, true},
        {"HelpMenu", "UntitledSeparator1", "-", "", Plain, true},
        {"HelpMenu", "mnuCheckForUpdate", "&Check for updates...", "", Plain, true},
        {"HelpMenu", "HelpAboutZorvik", "&About Zorvik", "", QAction::AboutRole, true},
    };
    return table;
}

}  // namespace

MenuBar& mainMenuBar() {
    // Stored only once built: a failed construction leaves the next request to build again.
    static MenuBar* bar = new MenuBar(mainTable());
    return *bar;
}

}  // namespace mainwindow
