/*
 * Lists the definition files of a syntax folder, seeds the user's folder from the shipped one and
 * fills a pop-up with the definitions that load. SyntaxFiles gives the one file order that both
 * installing and loading follow. Each row's tag holds its definition as a type-erased shared
 * pointer, which SyntaxDefinitionOf casts back.
 */
#include "editor/syntax/load_syntaxes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/syntax/syntax_xml.h"
#include "platform/special_folders.h"
#include "platform/thread.h"

namespace modExtra {

namespace {

// Only the last four characters count, in any case, so "a.LST" qualifies. The size check keeps
// substr in range.
bool isDefinitionFile(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    return name.size() >= 4 && syntax_xml::EqualsIgnoringCase(name.substr(name.size() - 4), ".lst");
}

// Lowers ASCII letters only; other bytes are left as they are.
std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

std::filesystem::path SyntaxFolder() {
    return platform::SpecialFolders::Documents() / "Zorvik" / "syntaxes";
}

std::filesystem::path ShippedSyntaxFolder() {
    return platform::SpecialFolders::Resources() / "syntaxes";
}

void InstallShippedSyntaxes() {
    const std::vector<std::filesystem::path> shipped = SyntaxFiles(ShippedSyntaxFolder());
    if (shipped.empty()) return;
    const std::filesystem::path folder = SyntaxFolder();
    std::error_code error;
    // A failure here is not checked; each copy below then fails on its own into the same error
    // code.
    std::filesystem::create_directories(folder, error);
    for (const std::filesystem::path& file : shipped) {
        // skip_existing: a file the user already has stays as it is.
        std::filesystem::copy_file(file, folder / file.filename(),
                                   std::filesystem::copy_options::skip_existing, error);
    }
}

std::vector<std::filesystem::path> SyntaxFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // An unreadable folder or an error during iteration ends the listing quietly with the files
    // found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (isDefinitionFile(it->path())) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        const std::string left = a.filename().string();
        const std::string right = b.filename().string();
        const std::string lowerLeft = lowered(left);
        const std::string lowerRight = lowered(right);
        // Exact comparison breaks case-only ties, so "A.lst" comes before "a.lst" because 'A' <
        // 'a'.
        return lowerLeft != lowerRight ? lowerLeft < lowerRight : left < right;
    });
    return files;
}

void LoadSyntaxes(platform::PopupMenu& popup) {
    popup.DeleteAllRows();
    popup.AddRow("None");
    popup.SetRowTag(popup.RowCount() - 1, platform::PopupTag());

    for (const std::filesystem::path& file : SyntaxFiles(SyntaxFolder())) {
        auto definition = std::make_shared<HighlightDefinition>();
        // A file that cannot be read (a folder named ".lst", no rights) is left out like one
        // that does not hold a definition.
        if (definition->LoadFromXml(file)) {
            popup.AddRow(definition->Name());
            popup.SetRowTag(popup.RowCount() - 1, std::shared_ptr<void>(definition));
        }
        // Gives other threads a turn between files during a long load.
        platform::Thread::Yield();
    }
    popup.SetListIndex(0);
}

std::shared_ptr<HighlightDefinition> SyntaxDefinitionOf(const platform::PopupTag& tag) {
    // The cast holds only for tags made from a HighlightDefinition, as LoadSyntaxes makes them.
    if (const auto* object = std::get_if<std::shared_ptr<void>>(&tag))
        return std::static_pointer_cast<HighlightDefinition>(*object);
    return nullptr;
}

}  // namespace modExtra
