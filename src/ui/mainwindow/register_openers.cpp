#include "ui/mainwindow/register_openers.h"

#include "store/m_snippet.h"
#include "ui/controls/window_openers.h"
#include "ui/mainwindow/win_main.h"

namespace mainwindow {

void RegisterOpeners() {
    controls::WindowOpeners& open = controls::openers();
    open.winMain = [] { return winMain::Instance(); };
    open.reloadSnippetList = [] {
        if (winMain* window = winMain::Existing())
            mSnippet::LoadSnippets(*window->lstContinutFolder());
    };
    open.mainViewer = []() -> ScrollableCodeEditor* {
        winMain* window = winMain::Existing();
        return window ? window->cZ() : nullptr;
    };
}

void UnregisterOpeners() {
    controls::WindowOpeners& open = controls::openers();
    open.winMain = nullptr;
    open.refreshCategories = nullptr;
    open.reloadSnippetList = nullptr;
    open.currentSelection = nullptr;
    open.restoreSelection = nullptr;
    open.mainViewer = nullptr;
}

}  // namespace mainwindow
