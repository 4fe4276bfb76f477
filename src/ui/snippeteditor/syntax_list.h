#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/popup_menu.h"

class HighlightDefinition;

namespace snippeteditor {

// The folder the user's syntax definition files live in: "Zorvik/syntaxes" in the documents.
std::filesystem::path SyntaxesFolder();

// Fills the pop-up with "None" (no tag) and one row per ".lst" file of the syntaxes folder that
// loads, by the file names' order, each tagged with its own loaded definition. Selects the last
// definition whose name equals the preferred one (letter case ignored), else "None".
void LoadSyntaxes(platform::PopupMenu& popup, const std::string& preferred);

// The definition a row's tag holds; nullptr for "None" or any other tag.
std::shared_ptr<HighlightDefinition> DefinitionOf(const platform::PopupTag& tag);

}  // namespace snippeteditor
