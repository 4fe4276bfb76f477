#pragma once

#include <cstdlib>
#include <filesystem>

#include "platform/qt/qt_graphics.h"
#include "platform/special_folders.h"

namespace testing_support {

// The shipped resources folder of the source tree.
inline std::filesystem::path SourceResources() {
    const char* dir = std::getenv("ZORVIK_SOURCE_DIR");
    if (dir && *dir) return std::filesystem::path(dir) / "resources";
    // Run by hand: this header sits three folders below the tree's root.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
           "resources";
}

// The toolkit's graphics system reading the pictures shipped in the source tree, installed
// while it lives (the picture constants keep what they load for the whole test run).
class ShippedPictures {
public:
    ShippedPictures() {
        platform::FolderOverrides overrides;
        overrides.resources = SourceResources();
        platform::SpecialFolders::SetOverrides(overrides);
        platform::setGraphicsSystem(&graphics_);
    }
    ~ShippedPictures() {
        platform::setGraphicsSystem(nullptr);
        platform::SpecialFolders::ClearOverrides();
    }

private:
    platform_qt::QtGraphicsSystem graphics_;
};

}  // namespace testing_support
