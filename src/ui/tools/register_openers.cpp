#include "ui/tools/register_openers.h"

#include "ui/controls/window_openers.h"

namespace tools {

void RegisterOpeners() {}

void UnregisterOpeners() {
    controls::WindowOpeners& open = controls::openers();
    open.winShellApp = nullptr;
    open.winAbout = nullptr;
    open.winZSearch = nullptr;
    open.winZMonitor = nullptr;
}

}  // namespace tools
