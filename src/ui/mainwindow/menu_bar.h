#pragma once

#include "ui/controls/menu_bar.h"

namespace mainwindow {

using controls::EditMenuBar;
using controls::MenuBar;
using controls::MenuEntry;

// The main window's bar: File, Edit, Tools, Help. Built on the first request.
MenuBar& mainMenuBar();

}  // namespace mainwindow
