/*
 * Fills the shared openers table with this area's four entries and clears them again in
 * UnregisterOpeners. The editor opener lets only one editor exist at a time through
 * modExtra::pWinNewEditVisible, which the editor's Event_Close clears again. A change of
 * categories refreshes every visible editor's category list. The dropped-files entry reloads the
 * snippet list only when that dialog dealt with some file.
 */
#include "ui/snippeteditor/register_openers.h"

#include <QApplication>

#include "ui/controls/window_helpers.h"
#include "ui/controls/window_openers.h"
#include "ui/snippeteditor/win_dropped_files.h"
#include "ui/snippeteditor/win_new_edit_snippet.h"

namespace snippeteditor {

void RegisterOpeners() {
    controls::WindowOpeners& open = controls::openers();
    open.winNewEditSnippet = []() -> QWidget* {
        // At most one editor, also for a caller that does not go through OpenSnippetEditor.
        if (modExtra::pWinNewEditVisible) return nullptr;
        winNewEditSnippet* window = winNewEditSnippet::Create();
        if (window) modExtra::pWinNewEditVisible = true;
        return window;
    };
    open.fillSnippetEditor = [](QWidget* editor, const controls::SnippetEditorFields& fields) {
        // An editor that is not a winNewEditSnippet is left untouched.
        if (auto* window = qobject_cast<winNewEditSnippet*>(editor)) window->Fill(fields);
    };
    open.categoriesChanged = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* editor = qobject_cast<winNewEditSnippet*>(window);
                editor && editor->isVisible())
                editor->RefreshCategorii();
    };
    open.winDroppedFiles = [](QWidget* parent) {
        // The snippet list reloads only when ShowModal reports a file dealt with and the table has
        // a reloadSnippetList entry.
        if (!winDroppedFiles::ShowModal(parent)) return;
        if (const auto& reload = controls::openers().reloadSnippetList) reload();
    };
}

void UnregisterOpeners() {
    controls::WindowOpeners& open = controls::openers();
    open.winNewEditSnippet = nullptr;
    open.fillSnippetEditor = nullptr;
    open.categoriesChanged = nullptr;
    open.winDroppedFiles = nullptr;
}

}  // namespace snippeteditor
