#include "ui/snippeteditor/register_openers.h"

#include "ui/controls/window_openers.h"

namespace snippeteditor {

void RegisterOpeners() {}

void UnregisterOpeners() {
    controls::WindowOpeners& open = controls::openers();
    open.winNewEditSnippet = nullptr;
    open.fillSnippetEditor = nullptr;
}

}  // namespace snippeteditor
