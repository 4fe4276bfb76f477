#pragma once

#include "ui/controls/window_openers.h"

namespace controls {

// The one way every window opens a snippet editor: nothing while one is open; otherwise the
// mode is set, a new editor created and opened, the fields (when given) handed to it, and the
// editor marked open. Returns the editor, or nullptr when none was opened.
QWidget* OpenSnippetEditor(bool editMode, const SnippetEditorFields* fields = nullptr);

}  // namespace controls
