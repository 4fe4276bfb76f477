/*
 * Fills the shared controls::openers() table with callbacks into the main window, and clears them
 * again. Every callback but winMain looks the window up when called. Once it is gone they do
 * nothing, return null or give an empty selection.
 */
#include "ui/mainwindow/register_openers.h"

#include "store/m_snippet.h"
#include "ui/controls/window_openers.h"
#include "ui/mainwindow/win_main.h"

namespace mainwindow {

void RegisterOpeners() {
    controls::WindowOpeners& open = controls::openers();
    // Unlike the others, this one goes through Instance rather than Existing.
    open.winMain = [] { return winMain::Instance(); };
    open.reloadSnippetList = [] {
        if (winMain* window = winMain::Existing())
            mSnippet::LoadSnippets(*window->lstContinutFolder());
    };
    open.mainViewer = []() -> ScrollableCodeEditor* {
        winMain* window = winMain::Existing();
        return window ? window->cZ() : nullptr;
    };
    open.refreshCategories = [] {
        if (winMain* window = winMain::Existing()) window->RefreshCategorii();
    };
    open.currentSelection = [] {
        winMain* window = winMain::Existing();
        return window ? window->CurrentSelection() : controls::MainSelection{};
    };
    open.restoreSelection = [](const controls::MainSelection& selection) {
        if (winMain* window = winMain::Existing()) window->RestoreSelection(selection);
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
