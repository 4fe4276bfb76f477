/*
 * Fills the shared opener table and the update-check hook with the tools windows, so other parts
 * reach them by calling those function slots. UnregisterOpeners sets the same slots back to null.
 */
#include "ui/tools/register_openers.h"

#include "net/cls_auto_update.h"
#include "ui/controls/window_openers.h"
#include "ui/tools/win_about.h"
#include "ui/tools/win_preferences.h"
#include "ui/tools/win_shell_app.h"
#include "ui/tools/win_update.h"
#include "ui/tools/win_z_monitor.h"
#include "ui/tools/win_z_search.h"

namespace tools {

void RegisterOpeners() {
    controls::WindowOpeners& open = controls::openers();
    // The about, search and monitor openers return each window's single instance for the caller to
    // show; the shell-app opener shows its window modally and returns nothing.
    open.winAbout = [] { return winAbout::Instance(); };
    open.winPreferences = [](QWidget* parent) { return winPreferences::Instance(parent); };
    // The update check waits here until the notes window has closed.
    net::updateHooks().ShowUpdateNotes = [] { winUpdate::Instance()->exec(); };
    open.winShellApp = [](QWidget* parent) { winShellApp::ShowModal(parent); };
    open.winZSearch = [] { return winZSearch::Instance(); };
    open.winZMonitor = [] { return winZMonitor::Instance(); };
}

void UnregisterOpeners() {
    controls::WindowOpeners& open = controls::openers();
    open.winShellApp = nullptr;
    open.winAbout = nullptr;
    open.winZSearch = nullptr;
    open.winZMonitor = nullptr;
    open.winPreferences = nullptr;
    net::updateHooks().ShowUpdateNotes = nullptr;
}

}  // namespace tools
