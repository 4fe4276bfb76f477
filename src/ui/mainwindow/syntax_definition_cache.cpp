#include "ui/mainwindow/syntax_definition_cache.h"

#include <algorithm>
#include <string>

#include "platform/files.h"
#include "platform/thread.h"
#include "store/text_case.h"

namespace mainwindow {

namespace {

bool isDefinitionFile(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    return name.size() >= 4 && textCase::EqualsAscii(name.substr(name.size() - 4), ".lst");
}

std::string lowered(std::string text) {
    for (char& c : text) c = textCase::LowerAscii(c);
    return text;
}

}  // namespace

std::vector<std::shared_ptr<HighlightDefinition>> SyntaxDefinitionCache::Read(
    const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (isDefinitionFile(it->path())) files.push_back(it->path());
    }
    // The order the syntax pop-ups of the other windows use too.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        const std::string left = a.filename().string();
        const std::string right = b.filename().string();
        const std::string lowerLeft = lowered(left);
        const std::string lowerRight = lowered(right);
        return lowerLeft != lowerRight ? lowerLeft < lowerRight : left < right;
    });

    std::map<std::filesystem::path, Entry> kept;
    std::vector<std::shared_ptr<HighlightDefinition>> definitions;
    for (const std::filesystem::path& file : files) {
        platform::Thread::Yield();
        std::error_code statError;
        if (!std::filesystem::is_regular_file(file, statError)) continue;
        const auto modified = std::filesystem::last_write_time(file, statError);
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
        if (definition->LoadFromXml(*content)) entry.definition = std::move(definition);
        if (entry.definition) definitions.push_back(entry.definition);
        kept.emplace(file, std::move(entry));
    }
    entries_ = std::move(kept);
    return definitions;
}

}  // namespace mainwindow
