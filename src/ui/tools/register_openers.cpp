#include "ui/tools/register_openers.h"

#include "ui/controls/window_openers.h"
#include "ui/tools/win_shell_app.h"
#include "ui/tools/win_z_monitor.h"
#include "ui/tools/win_z_search.h"

namespace tools {

void RegisterOpeners() {
    controls::WindowOpeners& open = controls::openers();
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
}

}  // namespace tools
