/*
 * Works out the folders the program keeps its data in. Each query except System first checks the
 * test overrides under foldersMutex, then the XDG environment variables and files, then a fallback
 * under the home folder. Temporary makes one private folder per process with mkdtemp and hands
 * back that same path afterwards. Resources prefers a folder beside the executable, then one under
 * an install prefix.
 */
#include "platform/special_folders.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Guards overrides and privateTemporary; the environment and file lookups run outside it.
std::mutex foldersMutex;
FolderOverrides overrides;
std::optional<fs::path> privateTemporary;

fs::path homeFolder() {
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to the system temporary folder.
    return home && *home ? fs::path(home) : fs::temp_directory_path();
}

// The XDG rules: a relative path in one of these variables is invalid and ignored.
std::optional<fs::path> envPath(const char* name) {
    const char* value = std::getenv(name);
    if (value && *value == '/') return fs::path(value);
    return std::nullopt;
}

// Reads XDG_DOCUMENTS_DIR="$HOME/..." from the user-dirs file.
std::optional<fs::path> userDirsDocuments(const fs::path& configHome) {
    std::ifstream in(configHome / "user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        // rfind with position 0 only matches lines that begin with the key, so indented or
        // commented-out lines are skipped.
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        const std::string homeVar = "$HOME";
        // Only a leading $HOME is expanded: with HOME=/h, "$HOME/Docs" becomes "/h/Docs". A value
        // still not absolute is ignored and the search goes on to later lines.
        if (value.rfind(homeVar, 0) == 0)
            value = homeFolder().string() + value.substr(homeVar.size());
        if (!value.empty() && value.front() == '/') return fs::path(value);
    }
    return std::nullopt;
}

}  // namespace

fs::path SpecialFolders::Preferences() {
    {
        // The inner scope drops the lock before the lookups; Documents relies on this when it
        // calls Preferences, since the mutex is not recursive.
        std::lock_guard lock(foldersMutex);
        if (overrides.preferences) return *overrides.preferences;
    }
    if (auto config = envPath("XDG_CONFIG_HOME")) return *config;
    return homeFolder() / ".config";
}

fs::path SpecialFolders::Documents() {
    {
        std::lock_guard lock(foldersMutex);
        if (overrides.documents) return *overrides.documents;
    }
    if (auto docs = envPath("XDG_DOCUMENTS_DIR")) return *docs;
    if (auto docs = userDirsDocuments(Preferences() / "")) return *docs;
    return homeFolder() / "Documents";
}

fs::path SpecialFolders::Temporary() {
    std::lock_guard lock(foldersMutex);
    if (overrides.temporary) return *overrides.temporary;
    if (!privateTemporary) {
        std::string pattern = (fs::temp_directory_path() / "zorvik-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in the buffer itself, which is why pattern then holds the
        // real folder name.
        if (!mkdtemp(pattern.data()))
            throw std::system_error(errno, std::generic_category(),
                                    "Cannot create the temporary folder");
        privateTemporary = fs::path(pattern);
    }
    return *privateTemporary;
}

fs::path SpecialFolders::System() {
    return "/etc";
}

fs::path SpecialFolders::Resources() {
    {
        std::lock_guard lock(foldersMutex);
        if (overrides.resources) return *overrides.resources;
    }
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) return fs::current_path() / "resources";
    const fs::path beside = exe.parent_path() / "resources";
    // Installed, the program lives in <prefix>/bin and its files in <prefix>/share/zorvik.
    const fs::path installed = exe.parent_path().parent_path() / "share" / "zorvik";
    // A failed is_directory check counts as false, so the installed folder is chosen only when it
    // exists and nothing is beside the executable.
    if (!fs::is_directory(beside, error) && fs::is_directory(installed, error)) return installed;
    return beside;
}

void SpecialFolders::SetOverrides(const FolderOverrides& newOverrides) {
    std::lock_guard lock(foldersMutex);
    // The whole set is replaced, so any field left unset goes back to the normal lookup.
    overrides = newOverrides;
}

void SpecialFolders::ClearOverrides() {
    std::lock_guard lock(foldersMutex);
    overrides = {};
}

}  // namespace platform
