#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "editor/syntax/highlight_definition.h"
#include "platform/popup_menu.h"

namespace modExtra {

// The folder the syntax definition files live in: Zorvik/syntaxes in the documents folder.
std::filesystem::path SyntaxFolder();
// The definitions shipped with the program: "syntaxes" in its resources folder.
std::filesystem::path ShippedSyntaxFolder();
// Copies each shipped definition the user's syntax folder lacks into it, as an installer
// would; a file the user has under a shipped name is left alone. Failures are quiet: the
// pop-ups then list what the folder holds.
void InstallShippedSyntaxes();
// The ".lst" files of the folder (letter case ignored), in the order every syntax pop-up shows
// them: by file name, letter case ignored, then exactly.
std::vector<std::filesystem::path> SyntaxFiles(const std::filesystem::path& folder);
// Fills the pop-up with "None" (no tag) and then one row per ".lst" file of the syntax folder
// that loads, in file name order, showing the definition's name and tagged with the
// definition; selects "None". Files that do not load are left out.
void LoadSyntaxes(platform::PopupMenu& popup);
// The definition a row of LoadSyntaxes carries, or nullptr for "None".
std::shared_ptr<HighlightDefinition> SyntaxDefinitionOf(const platform::PopupTag& tag);

}  // namespace modExtra
