/*
 * Builds a syntax pop-up from the ".lst" files of the syntaxes folder. The folder is listed once
 * and the paths are sorted, then each definition is loaded and shared with its row as a
 * type-erased shared_ptr<void>. DefinitionOf casts that pointer back to a definition.
 */
#include "ui/snippeteditor/syntax_list.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "editor/syntax/highlight_definition.h"
#include "platform/special_folders.h"
#include "platform/thread.h"
#include "store/text_case.h"

namespace snippeteditor {

namespace fs = std::filesystem;

fs::path SyntaxesFolder() {
    return platform::SpecialFolders::Documents() / "Zorvik" / "syntaxes";
}

void LoadSyntaxes(platform::PopupMenu& popup, const std::string& preferred) {
    popup.DeleteAllRows();
    popup.AddRow("None");
    popup.SetRowTag(0, {});
    int selected = 0;

    std::error_code error;
    std::vector<fs::path> files;
    // Any listing error, such as a missing folder, ends the loop; the list then holds "None" alone
    // and "None" stays selected.
    for (fs::directory_iterator it(SyntaxesFolder(), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // The extension is compared without regard to letter case, so "c.LST" counts. Names
        // shorter than four characters are skipped.
        if (name.size() >= 4 && textCase::Equals(name.substr(name.size() - 4), ".lst"))
            files.push_back(it->path());
    }
    // The folder's own order differs between file systems: the names give one order.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        auto definition = std::make_shared<HighlightDefinition>();
        // A file whose definition fails to load gets no row.
        if (definition->LoadFromXml(file)) {
            // RowCount before AddRow is the new row's index: with "None" and two rows already in,
            // the next row becomes 3. A later match overwrites an earlier one, so the last match
            // wins.
            if (textCase::Equals(definition->Name(), preferred)) selected = popup.RowCount();
            popup.AddRow(definition->Name());
            popup.SetRowTag(popup.RowCount() - 1, std::shared_ptr<void>(definition));
        }
        // Yields after every file, loaded or not.
        platform::Thread::Yield();
    }
    popup.SetListIndex(selected);
}

std::shared_ptr<HighlightDefinition> DefinitionOf(const platform::PopupTag& tag) {
    // Only this list puts objects into a syntax pop-up's tags.
    if (const auto* object = std::get_if<std::shared_ptr<void>>(&tag))
        return std::static_pointer_cast<HighlightDefinition>(*object);
    return nullptr;
}

}  // namespace snippeteditor
