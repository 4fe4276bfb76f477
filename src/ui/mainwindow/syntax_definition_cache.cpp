/*
 * Reads a folder's syntax files into highlight definitions and reuses parsed definitions across
 * calls. Each call rebuilds the cache map from the files present now. It keeps the entry of an
 * unchanged file and parses changed or new ones, so entries for removed or unreadable files fall
 * away.
 */
#include "ui/mainwindow/syntax_definition_cache.h"

#include <string>

#include "editor/syntax/load_syntaxes.h"
#include "platform/files.h"
#include "platform/thread.h"

namespace mainwindow {

std::vector<std::shared_ptr<HighlightDefinition>> SyntaxDefinitionCache::Read(
    const std::filesystem::path& folder) {
    // The order the syntax pop-ups of the other windows use too.
    const std::vector<std::filesystem::path> files = modExtra::SyntaxFiles(folder);
    std::map<std::filesystem::path, Entry> kept;
    std::vector<std::shared_ptr<HighlightDefinition>> definitions;
    for (const std::filesystem::path& file : files) {
        // Yields to other threads before each file.
        platform::Thread::Yield();
        std::error_code statError;
        if (!std::filesystem::is_regular_file(file, statError)) continue;
        const auto modified = std::filesystem::last_write_time(file, statError);
        // A file whose time or size cannot be read is skipped and left out of the new map, so it
        // is parsed again once it can be read.
        if (statError) continue;
        const auto size = std::filesystem::file_size(file, statError);
        if (statError) continue;

        const auto known = entries_.find(file);
        if (known != entries_.end() && known->second.modified == modified &&
            known->second.size == size) {
            if (known->second.definition) definitions.push_back(known->second.definition);
            kept.insert(*known);
            continue;
        }
        // A file that cannot be read now (locked, no rights) is skipped and read again later.
        const std::optional<std::string> content = platform::ReadWholeFile(file);
        if (!content) continue;
        ++filesParsed_;
        auto definition = std::make_shared<HighlightDefinition>();
        Entry entry{modified, size, nullptr};
        // A file that fails to parse is kept with a null definition and counted as parsed; it is
        // not parsed again until its time or size changes.
        if (definition->LoadFromXml(*content)) entry.definition = std::move(definition);
        if (entry.definition) definitions.push_back(entry.definition);
        kept.emplace(file, std::move(entry));
    }
    entries_ = std::move(kept);
    return definitions;
}

}  // namespace mainwindow
