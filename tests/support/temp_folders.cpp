/*
 * Creates a unique test root under the system temporary directory, with documents, preferences and
 * temporary subfolders, and points the special folders at them; the destructor clears those
 * overrides, gives the owner full permissions throughout and deletes the tree, ignoring errors.
 */
#include "support/temp_folders.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/special_folders.h"

namespace testing_support {

namespace fs = std::filesystem;

TempFolders::TempFolders() {
    std::string pattern = (fs::temp_directory_path() / "zorvik-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so the edited buffer becomes the root.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    fs::create_directories(documents());
    fs::create_directories(preferences());
    fs::create_directories(temporary());
    fs::permissions(temporary(), fs::perms::owner_all);
    platform::SpecialFolders::SetOverrides({documents(), preferences(), temporary(), {}});
}

TempFolders::~TempFolders() {
    platform::SpecialFolders::ClearOverrides();
    std::error_code error;
    // Read-only folders made by a test must not stop the clean-up.
    for (auto it = fs::recursive_directory_iterator(root_, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(root_, error);
}

}  // namespace testing_support
