#pragma once

#include <cstdlib>
#include <filesystem>

#include "platform/special_folders.h"
#include "support/temp_folders.h"

namespace testing_support {

// The source tree: named by the test run, or the one the tests were built from.
inline std::filesystem::path SourceTree() {
    const char* source = std::getenv("ZORVIK_SOURCE_DIR");
    if (source && *source) return source;
    return ZORVIK_SOURCE_TREE;
}

// The special folders of the temporary tree, with the source tree's shipped pictures.
inline void UseShippedResources(const TempFolders& folders) {
    platform::SpecialFolders::SetOverrides({folders.documents(), folders.preferences(),
                                            folders.temporary(), SourceTree() / "resources"});
}

}  // namespace testing_support
