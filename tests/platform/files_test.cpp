/*
 * Tests the file helpers and special folders, each test inside a fresh TempFolders tree, which
 * points the special folders at its own subfolders. Atomic writes must set mode 0600 and replace
 * the whole content. A failing write must leave the old entry in place and no temporary file
 * behind. Whole-file reads must return exact bytes, or nothing for a missing path or a folder. The
 * preferences folder comes from XDG_CONFIG_HOME only when that value is absolute, and otherwise
 * falls back to HOME/.config.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/special_folders.h"
#include "support/scoped_env.h"
#include "support/temp_folders.h"

namespace {

namespace fs = std::filesystem;

TEST(Files, AtomicWriteCreatesWithModeAndReplacesWhole) {
    testing_support::TempFolders folders;
    fs::path file = folders.root() / "a.ini";
    platform::WriteFileAtomically(file, "one\n");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // Only the permission bits are compared; 0600 means readable and writable by the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    platform::WriteFileAtomically(file, "two\n");
    EXPECT_EQ(platform::ReadWholeFile(file), "two\n");
    // No temporary file is left behind.
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(folders.root())) ++entries;
    EXPECT_EQ(entries, 4);  // documents, preferences, temporary, a.ini
}

TEST(Files, FailedWriteLeavesWhatWasThereAndNoTemporaryFile) {
    testing_support::TempFolders folders;
    // A folder in the file's place makes the final rename fail, even for root.
    fs::path target = folders.root() / "in-the-way";
    fs::create_directories(target / "child");
    // The error surfaces as std::system_error, and the folder with its child must still be there
    // afterwards.
    EXPECT_THROW(platform::WriteFileAtomically(target, "new"), std::system_error);
    EXPECT_TRUE(fs::is_directory(target / "child"));
    for (auto& entry : fs::directory_iterator(folders.root()))
        EXPECT_EQ(entry.path().filename().string().rfind(".in-the-way", 0), std::string::npos)
            << "temporary file left: " << entry.path();
}

TEST(SpecialFolders, OverridesPointIntoTheTestFolder) {
    testing_support::TempFolders folders;
    EXPECT_EQ(platform::SpecialFolders::Preferences(), folders.preferences());
    EXPECT_EQ(platform::SpecialFolders::Documents(), folders.documents());
    EXPECT_EQ(platform::SpecialFolders::Temporary(), folders.temporary());
}

}  // namespace

namespace {

TEST(Files, ReadWholeFileGivesExactBytesOrNothing) {
    testing_support::TempFolders folders;
    // Six bytes, including an embedded NUL, CR LF and 0xFF; the explicit length keeps the NUL from
    // ending the string.
    const std::string bytes("a\0b\r\n\xFF", 6);
    platform::WriteFileAtomically(folders.root() / "bin", bytes);
    EXPECT_EQ(platform::ReadWholeFile(folders.root() / "bin"), bytes);
    EXPECT_EQ(platform::ReadWholeFile(folders.root() / "missing"), std::nullopt);
    EXPECT_EQ(platform::ReadWholeFile(folders.root()), std::nullopt);  // a folder
}

}  // namespace

namespace {

using testing_support::ScopedEnv;

TEST(SpecialFolders, OnlyAnAbsoluteConfigHomeIsTaken) {
    testing_support::TempFolders folders;
    // With the overrides cleared, Preferences resolves from the environment rather than from the
    // test folders.
    platform::SpecialFolders::ClearOverrides();
    // HOME points at the test root, so the fallback lands at root/.config.
    ScopedEnv home("HOME", folders.root().c_str());
    const fs::path absolute = folders.root() / "config";
    struct Case {
        const char* value;
        fs::path expected;
    };
    // Every value that is not absolute, including a relative one, an empty one and an unset one,
    // falls back to HOME/.config.
    const Case cases[] = {
        {absolute.c_str(), absolute},
        {"relative/config", folders.root() / ".config"},
        {"./config", folders.root() / ".config"},
        {"", folders.root() / ".config"},
        {nullptr, folders.root() / ".config"},
    };
    for (const Case& c : cases) {
        // A nullptr value is labelled <unset> in the failure trace.
        SCOPED_TRACE(c.value ? c.value : "<unset>");
        ScopedEnv config("XDG_CONFIG_HOME", c.value);
        EXPECT_EQ(platform::SpecialFolders::Preferences(), c.expected);
    }
}

}  // namespace
