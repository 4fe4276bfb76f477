#include "ui/controls/snippet_editor_opener.h"

#include "store/m_snippet.h"
#include "ui/controls/window_helpers.h"

namespace controls {

QWidget* OpenSnippetEditor(bool editMode, const SnippetEditorFields* fields) {
    if (modExtra::pWinNewEditVisible) return nullptr;
    const WindowOpeners& open = openers();
    if (!open.winNewEditSnippet) return nullptr;
    // False whenever no editor is open, so a new snippet may set it as well as leave it.
    mSnippet::pSnippetEditMode = editMode;
    QWidget* editor = open.winNewEditSnippet();
    if (!editor) {
        // The window did not open (it said why): the next New Snippet must still open one.
        mSnippet::pSnippetEditMode = false;
        return nullptr;
    }
    // What the opener fills replaces what the editor's opening put there.
    if (fields && open.fillSnippetEditor) open.fillSnippetEditor(editor, *fields);
    modExtra::pWinNewEditVisible = true;
    return editor;
}

}  // namespace controls
