#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/special_folders.h"
#include "support/temp_folders.h"

namespace {

namespace fs = std::filesystem;

TEST(Files, AtomicWriteCreatesWithModeAndReplacesWhole) {
    testing_support::TempFolders folders;
    fs::path file = folders.root() / "a.ini";
    platform::WriteFileAtomically(file, "one\n");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    platform::WriteFileAtomically(file, "two\n");
    EXPECT_EQ(platform::ReadWholeFile(file), "two\n");
    // No temporary file is left behind.
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(folders.root())) ++entries;
    EXPECT_EQ(entries, 4);  // documents, preferences, temporary, a.ini
}

TEST(Files, FailedWriteLeavesTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    testing_support::TempFolders folders;
    fs::path dir = folders.root() / "ro";
    fs::create_directories(dir);
    fs::path file = dir / "a.ini";
    platform::WriteFileAtomically(file, "old");
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(platform::WriteFileAtomically(file, "new"), std::system_error);
    EXPECT_EQ(platform::ReadWholeFile(file), "old");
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
    const std::string bytes("a\0b\r\n\xFF", 6);
    platform::WriteFileAtomically(folders.root() / "bin", bytes);
    EXPECT_EQ(platform::ReadWholeFile(folders.root() / "bin"), bytes);
    EXPECT_EQ(platform::ReadWholeFile(folders.root() / "missing"), std::nullopt);
    EXPECT_EQ(platform::ReadWholeFile(folders.root()), std::nullopt);  // a folder
}

}  // namespace
