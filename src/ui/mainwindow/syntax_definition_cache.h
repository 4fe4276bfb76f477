#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "editor/syntax/highlight_definition.h"

namespace mainwindow {

// The syntax definitions of a folder's ".lst" files, kept between readings: a file is parsed
// again only when it is new or its modification time or size changed, so an unchanged file
// keeps giving the same definition object.
class SyntaxDefinitionCache {
public:
    // The definitions of the files that load, in file name order (letter case ignored). Files
    // that cannot be opened are skipped and tried again next time; removed files are dropped.
    std::vector<std::shared_ptr<HighlightDefinition>> Read(const std::filesystem::path& folder);
    // How many files have been parsed so far.
    std::int64_t FilesParsed() const { return filesParsed_; }

private:
    struct Entry {
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        // Null for a file that was read but holds no definition.
        std::shared_ptr<HighlightDefinition> definition;
    };

    std::map<std::filesystem::path, Entry> entries_;
    std::int64_t filesParsed_ = 0;
};

}  // namespace mainwindow
