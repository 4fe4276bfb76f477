/*
 * Checks the built-in version record, how the current version is shown with a stage suffix, and
 * how file versions and the owner name are read from a fake system. Tests that override the shared
 * current version restore it through a guard when they leave scope. The file test sets fields on a
 * fake system and checks the results that follow from them.
 */
#include "store/debug_tools.h"

#include <gtest/gtest.h>

#include "support/fake_system.h"

namespace {

using namespace DebugTools;

// Guard that restores the built-in version as the current one when it goes out of scope. This
// keeps an overridden stage or set of numbers from leaking into later tests, even when an
// assertion leaves the test early.
class RestoreVersion {
public:
    ~RestoreVersion() { SetCurrentAppVersion(BuildVersion()); }
};

TEST(DebugTools, ThisBuildShowsMajorMinorNonRelease) {
    AppVersionData build = BuildVersion();
    EXPECT_EQ(build.major, 2021);
    EXPECT_EQ(build.minor, 5);
    EXPECT_EQ(build.fixLevel, 135);
    EXPECT_EQ(build.nonRelease, 433);
    EXPECT_EQ(build.stageCode, kStageFinal);
    EXPECT_EQ(build.shortVersion, "2021.5");
    EXPECT_EQ(CurrentAppVersion().nonRelease, 433);
    EXPECT_EQ(GetAppVersion(), "2021.5.433");
}

TEST(DebugTools, StageCodeChoosesTheSuffix) {
    RestoreVersion restore;
    struct Case {
        int stage;
        const char* shown;
    };
    const Case cases[] = {
        {0, "2021.5.433 (Development Build)"},
        {1, "2021.5.433 (Alpha Build)"},
        {2, "2021.5.433 (Beta Build)"},
        {3, "2021.5.433"},
        {4, "2021.5.433"},
        {-1, "2021.5.433"},
    };
    // Each case starts from the built-in record and changes only the stage, so the expected texts
    // differ only in their suffix. Stages 0 to 2 add a named build suffix; 3, 4 and -1 show the
    // bare number.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        AppVersionData data = BuildVersion();
        data.stageCode = c.stage;
        SetCurrentAppVersion(data);
        EXPECT_EQ(GetAppVersion(), c.shown);
    }
    // The fix level is not shown; other numbers appear without leading zeros.
    SetCurrentAppVersion({3, 0, 99, 7, kStageFinal, "3.0"});
    EXPECT_EQ(GetAppVersion(), "3.0.7");
}

TEST(DebugTools, FileVersionAndOwnerComeFromTheSystem) {
    testing_support::FakeSystem system;
    system.systemLibraryVersion = "6.1.0-13-amd64";
    std::filesystem::path versioned = "/opt/tool.bin", plain = "/etc/hosts";
    system.fileVersions[versioned] = "1.2.3";

    // With the first argument true, the system library version is returned for any path, even
    // none. With false, only a path the fake lists has a version; an unlisted or null path gives
    // an empty string.
    EXPECT_EQ(GetFileVersion(true, nullptr), "6.1.0-13-amd64");
    EXPECT_EQ(GetFileVersion(true, &plain), "6.1.0-13-amd64");
    EXPECT_EQ(GetFileVersion(false, &versioned), "1.2.3");
    EXPECT_EQ(GetFileVersion(false, &plain), "");
    EXPECT_EQ(GetFileVersion(false, nullptr), "");

    // The owner is absent until the fake sets one, and a failing lookup gives nullopt again rather
    // than the name set before it.
    EXPECT_EQ(GetPCUsername(), std::nullopt);
    system.owner = "Ana Popescu";
    EXPECT_EQ(GetPCUsername(), "Ana Popescu");
    system.ownerFails = true;
    EXPECT_EQ(GetPCUsername(), std::nullopt);
}

}  // namespace
