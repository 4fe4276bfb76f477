/*
 * Checks the preferences store. It covers reading the settings file into parallel name and value
 * lists, getting and setting typed entries, and writing the file back. It also covers the settings
 * record that loads from and stores into those entries. Each test starts with empty lists, no file
 * path and a default record. It works in temporary folders with fake dialogs, so it can inspect
 * the file, its mode and any box shown. The usual order is InitPrefFile, then get and set calls,
 * then WritePrefFile. Only InitPrefFile reads the file and only WritePrefFile writes it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/run_baton.h"
#include "platform/thread.h"
#include "store/mod_setari.h"
#include "store/vell_easy_prefs.h"
#include "support/fake_dialogs.h"
#include "support/temp_folders.h"

namespace {

namespace fs = std::filesystem;
using namespace VellEasyPrefs;

class PrefsTest : public ::testing::Test {
protected:
    // The entries and the record are globals shared by all tests, so every test begins by clearing
    // them.
    void SetUp() override {
        prefNames.clear();
        prefItems.clear();
        prefFile.clear();
        modSetari::Setari = {};
    }

    // The settings file sits in an application folder under the temporary preferences folder.
    fs::path folder() const { return folders.preferences() / "Zorvik"; }
    fs::path ini() const { return folder() / "Zorvik.ini"; }

    void writeIni(const std::string& text) {
        fs::create_directories(folder());
        // Written in binary, so CR bytes and byte-order marks reach the file exactly as the cases
        // give them.
        std::ofstream(ini(), std::ios::binary) << text;
    }
    // A missing file reads as "<missing>", which no expected content equals.
    std::string readIni() const { return platform::ReadWholeFile(ini()).value_or("<missing>"); }
    // Returns only the permission bits, or 0 when the file cannot be stated.
    unsigned mode() const {
        struct stat info {};
        return ::stat(ini().c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
    }

    testing_support::TempFolders folders;
    testing_support::FakeDialogs dialogs;
};

TEST_F(PrefsTest, MalformedLinesReadAndRewriteByTheSplittingRules) {
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> names, items;
        std::string rewritten;  // after closeToTray is set to true
    };
    // Lines end at LF, CR LF or a lone CR, and each line splits at its first "=" only. A line
    // without "=" becomes a name with an empty value, and an empty line becomes an empty name and
    // value. The rewrite uses LF and writes "name=value" for each entry, so those lines come back
    // with "=". Byte-order marks at the start of the file are dropped however many there are,
    // while one inside the file stays part of the name.
    const Case cases[] = {
        {"LF",
         "CloseToTray=false\na=b=c\nx\n\n",
         {"CloseToTray", "a", "x", ""},
         {"false", "b=c", "", ""},
         "CloseToTray=true\na=b=c\nx=\n=\n"},
        {"CR LF",
         "CloseToTray=false\r\na=b=c\r\nx\r\n\r\n",
         {"CloseToTray", "a", "x", ""},
         {"false", "b=c", "", ""},
         "CloseToTray=true\na=b=c\nx=\n=\n"},
        {"last line without a line end",
         "k=v\nCloseToTray=false",
         {"k", "CloseToTray"},
         {"v", "false"},
         "k=v\nCloseToTray=true\n"},
        {"spaces are kept",
         " k = v \ncloseToTray=\n",
         {" k ", "closeToTray"},
         {" v ", ""},
         " k = v \ncloseToTray=true\n"},
        {"CR only",
         "CloseToTray=false\ra=b=c\rx\r\r",
         {"CloseToTray", "a", "x", ""},
         {"false", "b=c", "", ""},
         "CloseToTray=true\na=b=c\nx=\n=\n"},
        {"a folder holding \"=\"",
         "dbLocation=/home/u/a=b/lib\ncloseToTray==\n",
         {"dbLocation", "closeToTray"},
         {"/home/u/a=b/lib", "="},
         "dbLocation=/home/u/a=b/lib\ncloseToTray=true\n"},
        {"mixed, a CR before a space ends its line",
         "k=v\r \ncloseToTray=\r\nz=1\r",
         {"k", " ", "closeToTray", "z"},
         {"v", "", "", "1"},
         "k=v\n =\ncloseToTray=true\nz=1\n"},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "closeToTray=false\r\n\xEF\xBB\xBFk=v\r\n",
         {"closeToTray", "\xEF\xBB\xBFk"},
         {"false", "v"},
         "closeToTray=true\n\xEF\xBB\xBFk=v\n"},
        {"two byte-order marks",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "closeToTray=false\n",
         {"closeToTray"},
         {"false"},
         "closeToTray=true\n"},
        {"three byte-order marks",
         "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF"
         "closeToTray=false\r\n",
         {"closeToTray"},
         {"false"},
         "closeToTray=true\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeIni(c.file);
        InitPrefFile();
        EXPECT_EQ(prefNames, c.names);
        EXPECT_EQ(prefItems, c.items);
        // closeToTray is found ignoring case and reads as false in every case, whether stored as
        // "false", empty or "=", so the fallback true is never used.
        EXPECT_FALSE(GetPrefBoolean("closeToTray", true));
        SetPrefBoolean("closeToTray", true);
        WritePrefFile();
        EXPECT_EQ(readIni(), c.rewritten);
    }
}

TEST_F(PrefsTest, MissingFileIsCreatedEmptyForTheOwnerOnly) {
    ASSERT_FALSE(fs::exists(folder()));
    prefNames = {"stale"};
    prefItems = {"entry"};
    // The stale entries must be cleared even though there is no file to read.
    InitPrefFile();
    EXPECT_TRUE(prefNames.empty());
    EXPECT_TRUE(prefItems.empty());
    EXPECT_EQ(prefFile, ini());
    EXPECT_EQ(readIni(), "");
    // It holds the user's API key: no access for group or others.
    EXPECT_EQ(mode(), 0600u);

    // Writing with no entries gives an empty file, not a lone line end.
    WritePrefFile();
    EXPECT_EQ(readIni(), "");
    SetPrefString("snipplrApiKey", "secret");
    WritePrefFile();
    EXPECT_EQ(readIni(), "snipplrApiKey=secret\n");
    EXPECT_EQ(mode(), 0600u);
    // Replaced by rename: nothing else is left in the folder.
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(folder())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(PrefsTest, AnOlderFileReadableByOthersIsNarrowedWhenOpenedAndWritten) {
    writeIni("closeToTray=false\n");
    fs::permissions(ini(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);
    ASSERT_EQ(mode(), 0644u);
    InitPrefFile();
    // Opening alone narrows the mode, before anything is written.
    EXPECT_EQ(mode(), 0600u);
    // Group read is added back after opening, so the write must narrow again rather than rely on
    // the check made when the file was opened.
    fs::permissions(ini(), fs::perms::group_read, fs::perm_options::add);
    SetPrefString("snipplrApiKey", "secret");
    WritePrefFile();
    EXPECT_EQ(readIni(), "closeToTray=false\nsnipplrApiKey=secret\n");
    EXPECT_EQ(mode(), 0600u);
}

TEST_F(PrefsTest, FolderThatCannotBeMadeShowsTheMessageAndQuits) {
    // A plain file where the folder should be: it can never be created.
    std::ofstream(folder()) << "in the way";
    // The failure ends in a QuitRequested exception, after one box with no icon and exactly one
    // quit request.
    EXPECT_THROW(InitPrefFile(), platform::QuitRequested);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message,
              "Something big wrong in the Application.\nPlease contact the Developer!");
    EXPECT_EQ(dialogs.shown[0].icon, platform::MessageIcon::None);
    EXPECT_EQ(dialogs.quitRequests, 1);
}

TEST_F(PrefsTest, MissingFolderIsCreatedForTheOwnerOnly) {
    // Under a umask of 022, a mode of 0777 would become 0755. The 0700 seen therefore means the
    // mode asked for has no group or other bits.
    const mode_t previous = ::umask(022);
    InitPrefFile();
    ::umask(previous);
    struct stat info {};
    ASSERT_EQ(::stat(folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(PrefsTest, SavingThroughALinkedFileWritesTheLinksTarget) {
    const fs::path real = folders.root() / "dotfiles" / "zorvik.ini";
    fs::create_directories(real.parent_path());
    std::ofstream(real) << "closeToTray=false\n";
    fs::create_directories(folder());
    // A relative link, as dotfile managers make them.
    fs::create_symlink(fs::path("..") / ".." / "dotfiles" / "zorvik.ini", ini());

    InitPrefFile();
    EXPECT_FALSE(GetPrefBoolean("closeToTray", true));
    SetPrefBoolean("closeToTray", true);
    WritePrefFile();
    // The save writes through to the target: the link stays a link, and no temporary file is left
    // beside the link or the target.
    EXPECT_TRUE(fs::is_symlink(ini()));
    EXPECT_EQ(platform::ReadWholeFile(real), "closeToTray=true\n");
    for (auto& entry : fs::directory_iterator(folder()))
        EXPECT_EQ(entry.path(), ini()) << "left beside the link: " << entry.path();
    for (auto& entry : fs::directory_iterator(real.parent_path()))
        EXPECT_EQ(entry.path(), real) << "left beside the file: " << entry.path();
}

TEST_F(PrefsTest, NarrowingTakesAwayGroupAndOtherBitsAndNeverAddsOne) {
    struct Case {
        unsigned before, after;
    };
    // Group and other bits are cleared and owner bits kept as they are, so 0404 becomes 0400, not
    // 0600, and 0750 keeps its owner execute bit.
    const Case cases[] = {
        {0644, 0600}, {0666, 0600}, {0600, 0600}, {0400, 0400},
        {0440, 0400}, {0404, 0400}, {0640, 0600}, {0750, 0700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.before);
        writeIni("closeToTray=false\n");
        ASSERT_EQ(::chmod(ini().c_str(), c.before), 0);
        InitPrefFile();
        EXPECT_EQ(mode(), c.after) << "when opened";
        // A wider mode made meanwhile is narrowed again by the next write.
        ASSERT_EQ(::chmod(ini().c_str(), c.before), 0);
        WritePrefFile();
        EXPECT_EQ(mode(), c.after) << "when written";
        // Narrowing never shows a box, whatever the starting mode.
        EXPECT_TRUE(dialogs.shown.empty());
        ::chmod(ini().c_str(), 0600);
    }
}

// Line ends inside a value would start a second entry, read as a setting of its own at the
// next start.
TEST_F(PrefsTest, LineEndsInsideAValueNeverMakeASecondEntry) {
    struct Case {
        const char* what;
        std::string value, readBack;
    };
    // Each line-end byte is dropped from the value, not replaced. "abc" and the rest therefore run
    // together, and the planted dbKey stays inside the value.
    const Case cases[] = {
        {"CR LF", "abc\r\ndbKey=planted", "abcdbKey=planted"},
        {"LF", "abc\ndbKey=planted", "abcdbKey=planted"},
        {"CR", "abc\rdbKey=planted", "abcdbKey=planted"},
        {"only line ends", "\r\n\n\r", ""},
        {"none", "abc=def ghi", "abc=def ghi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeIni("closeToTray=false\n");
        InitPrefFile();
        modSetari::LoadSettings();
        // Through the settings record, as the preferences window stores a pasted key, and
        // straight into the entries.
        modSetari::Setari.SnipplrApi = c.value;
        modSetari::Setari.LocatieDB = "/home/u/" + c.value;
        modSetari::StoreSettings(true);
        SetPrefString("free", c.value);
        // Counted before the write, so the reread must give the same number of entries, with none
        // made from a line end.
        const std::size_t entries = prefNames.size();
        WritePrefFile();

        InitPrefFile();
        EXPECT_EQ(prefNames.size(), entries);
        EXPECT_EQ(GetPrefString("snipplrApiKey", "?"), c.readBack);
        EXPECT_EQ(GetPrefString("dbLocation", "?"), "/home/u/" + c.readBack);
        EXPECT_EQ(GetPrefString("free", "?"), c.readBack);
        // dbKey must still be absent, so its fallback comes back.
        EXPECT_EQ(GetPrefString("dbKey", "T7kR4wQm"), "T7kR4wQm");
    }
}

TEST_F(PrefsTest, ASpecialFileInPlaceOfTheFileIsReportedNotAHang) {
    fs::create_directories(folder());
    // A FIFO at the file's path: opening it for reading blocks until a writer appears.
    ASSERT_EQ(::mkfifo(ini().c_str(), 0600), 0);
    std::promise<std::string> outcome;
    std::thread reader([&] {
        try {
            InitPrefFile();
            outcome.set_value("read");
        } catch (const std::exception& error) {
            outcome.set_value(std::string("error: ") + error.what());
        }
    });
    auto result = outcome.get_future();
    // Waits at most five seconds for the reader thread to report.
    const bool finished = result.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!finished) {
        // Let the blocked reader go, so that the test ends.
        const int writer = ::open(ini().c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    reader.join();
    EXPECT_TRUE(finished) << "reading a FIFO blocked";
    // Said, and the program goes on with no entries.
    EXPECT_EQ(result.get(), "read");
    EXPECT_TRUE(prefNames.empty());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message,
              "The preferences file could not be read: " + ini().string());
    EXPECT_EQ(dialogs.shown[0].explanation,
              "It is not a regular file." + std::string(platform::EndOfLine) +
                  "The settings of this session are kept in memory only: the file is left as "
                  "it is.");
    // What this run sets is not written over it.
    SetPrefString("k", "v");
    WritePrefFile();
    // The FIFO is still there and no second box appears: after a failed read, the write is skipped
    // without a word.
    EXPECT_TRUE(fs::is_fifo(ini()));
    EXPECT_EQ(dialogs.shown.size(), 1u);

    // Nor is a link to a device that took the place of a file read well.
    fs::remove(ini());
    writeIni("k=v\n");
    InitPrefFile();
    fs::remove(ini());
    // The file was read well, then replaced by a link to a character device, so the write meets a
    // target that is not a regular file.
    fs::create_symlink("/dev/null", ini());
    // The write reports the problem in a box with the invalid-argument message instead of
    // throwing, and keeps both the link and the entries.
    EXPECT_NO_THROW(WritePrefFile());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].message,
              "The preferences file could not be written: " + ini().string());
    EXPECT_EQ(dialogs.shown[1].explanation,
              std::make_error_code(std::errc::invalid_argument).message());
    EXPECT_TRUE(fs::is_symlink(ini()));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(prefNames, std::vector<std::string>{"k"});
}

TEST_F(PrefsTest, TemporaryFilesOfAKilledSaveGoWithTheNextSave) {
    writeIni("k=v\n");
    // What a save killed between writing and renaming leaves, and files that are not such.
    const std::string leftovers[] = {".Zorvik.ini.Ab12Cd", ".Zorvik.ini.zzzzzz"};
    // None of these fits the leftover pattern except busy01: the others have a wrong prefix, a
    // missing leading dot, another file's name or a suffix that is not six characters long.
    const std::string others[] = {".Zorvik.ini.bak", "Zorvik.ini.Ab12Cd", ".Other.ini.Ab12Cd",
                                  ".Zorvik.ini.busy01"};
    for (const auto& name : leftovers) std::ofstream(folder() / name) << "k=old\n";
    for (const auto& name : others) std::ofstream(folder() / name) << "keep";
    // One a save running now still writes: it holds a lock on it.
    const int busy = ::open((folder() / ".Zorvik.ini.busy01").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    // An exclusive flock marks busy01 as in use, so the save must leave it although its name fits
    // the pattern.
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    InitPrefFile();
    WritePrefFile();
    ::close(busy);
    for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(folder() / name)) << name;
    for (const auto& name : others) EXPECT_TRUE(fs::exists(folder() / name)) << name;
    // The leftovers' old content never reaches the file.
    EXPECT_EQ(readIni(), "k=v\n");
}

TEST_F(PrefsTest, KeysIgnoreCaseAndDuplicatesFollowTheFirstEntry) {
    writeIni("Key=1\nkey=2\nother=3\nKEY=4\n");
    InitPrefFile();
    // Lookup ignores case and takes the first matching entry, so "kEy" finds the value 1.
    EXPECT_EQ(GetPrefString("kEy", "d"), "1");
    EXPECT_EQ(GetPrefString("missing", "d"), "d");

    // Setting changes only the first match. A name not yet present is appended with the case
    // given.
    SetPrefString("KEY", "9");
    SetPrefString("NewKey", "a=b");
    EXPECT_EQ(prefNames, (std::vector<std::string>{"Key", "key", "other", "KEY", "NewKey"}));
    EXPECT_EQ(prefItems, (std::vector<std::string>{"9", "2", "3", "4", "a=b"}));
    WritePrefFile();
    EXPECT_EQ(readIni(), "Key=9\nkey=2\nother=3\nKEY=4\nNewKey=a=b\n");

    // Adjacent duplicates go too: the scan re-examines the entry that moved up.
    DeletePref("key");
    // All three case variants of key go, including "KEY", which sat after "other".
    EXPECT_EQ(prefNames, (std::vector<std::string>{"other", "NewKey"}));
    EXPECT_EQ(prefItems, (std::vector<std::string>{"3", "a=b"}));
    // Deleting an absent name changes nothing.
    DeletePref("absent");
    EXPECT_EQ(prefNames.size(), 2u);

    // A value holding "=" is written whole and reads back whole.
    InitPrefFile();
    EXPECT_EQ(GetPrefString("newkey", ""), "a=b");
}

TEST_F(PrefsTest, BooleansAreTrueOnlyForTheTextTrue) {
    struct Case {
        std::optional<std::string> stored;
        bool fallback;
        bool expected;
    };
    // Only "true", in any case, reads as true; "1", "yes", an empty value and " true" all read as
    // false. The fallback is used only when the name is absent.
    const Case cases[] = {
        {"true", false, true},  {"TRUE", false, true},      {"True", false, true},
        {"1", true, false},     {"yes", true, false},       {"", true, false},
        {" true", true, false}, {std::nullopt, true, true}, {std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("<absent>"));
        prefNames.clear();
        prefItems.clear();
        // Stored under "flag" but read as "Flag", so each lookup also ignores case.
        if (c.stored) SetPrefString("flag", *c.stored);
        EXPECT_EQ(GetPrefBoolean("Flag", c.fallback), c.expected);
    }
    // SetPrefBoolean writes "false" in lower case.
    SetPrefBoolean("flag", false);
    EXPECT_EQ(GetPrefString("flag", ""), "false");
}

TEST_F(PrefsTest, NumbersTakeTheLeadingNumericPartTowardZero) {
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* text;
        std::int64_t expected;
    };
    // The leading number is read with an optional sign, fraction and exponent, then cut toward
    // zero: "15e-1" is 1.5, giving 1, and "-0.9" gives 0. Text after the number is ignored, and a
    // lone sign or no digits gives 0. Values past the 64-bit range, however far, clamp to its
    // ends.
    const Case cases[] = {
        {"12.9", 12},
        {"-7.5", -7},
        {"abc", 0},
        {"", 0},
        {"-0.9", 0},
        {".5", 0},
        {"42px", 42},
        {"+8", 8},
        {"-", 0},
        {"1e3", 1000},
        {"2.5E1", 25},
        {"15e-1", 1},
        {"7e", 7},
        {"0009", 9},
        {"9223372036854775807", max},
        {"-9223372036854775808", min},
        {"9223372036854775808", max},
        {"-9223372036854775809", min},
        {"123456789012345678901234567890", max},
        {"-1e999999999999999999999", min},
        {"0e999999999999", 0},
        {"1e-999999999999", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseNumber(c.text), c.expected);
    }

    SetPrefString("editorFontSize", "12.9");
    // The name matches ignoring case, and the stored "12.9" is cut to 12 as ParseNumber does.
    EXPECT_EQ(GetPrefNumber("EDITORFONTSIZE", 0), 12);
    EXPECT_EQ(GetPrefNumber("absent", -3), -3);
    SetPrefNumber("editorFontSize", -5);
    EXPECT_EQ(GetPrefString("editorFontSize", ""), "-5");
}

// Window double for the bounds code. It counts SetBounds calls, has a minimum of 750 by 400, and
// reports a main screen 1081 high.
class FakeWindow : public PrefWindow {
public:
    WindowBounds Bounds() const override { return bounds; }
    std::int64_t MinWidth() const override { return 750; }
    std::int64_t MinHeight() const override { return 400; }
    void SetBounds(const WindowBounds& b) override {
        bounds = b;
        ++setCount;
    }
    std::int64_t MainScreenHeight() const override { return 1081; }

    WindowBounds bounds{100, 110, 200, 300};
    int setCount = 0;
};

TEST_F(PrefsTest, WindowBoundsKeepMinimumsAndComeBackFromFarOffScreen) {
    struct Case {
        std::optional<std::string> stored;
        WindowBounds expected;
    };
    // The stored text is read as left, top, width and height, each by ParseNumber; missing numbers
    // are 0 and extra ones are ignored. Width and height are raised to the minimums. A left or top
    // below -3000 is moved to 300 or 540 respectively, only on the side that is off, while -3000
    // itself and a large positive left stay. An absent entry keeps the window's own position but
    // still applies the minimums.
    const Case cases[] = {
        {"10,20,30,40", {10, 20, 750, 400}},
        {"100,200,1000,700", {100, 200, 1000, 700}},
        {"-3001,-3001,800,500", {300, 540, 800, 500}},
        {"-32000,-32000,800,500", {300, 540, 800, 500}},
        {"-3000,-3000,800,500", {-3000, -3000, 800, 500}},
        {"5000,-3001,800,500", {5000, 540, 800, 500}},
        {"abc", {0, 0, 750, 400}},
        {"5,6", {5, 6, 750, 400}},
        {"1.9,-2.9,900.5,600,99", {1, -2, 900, 600}},
        {"", {0, 0, 750, 400}},
        {std::nullopt, {100, 110, 750, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("<absent>"));
        prefNames.clear();
        prefItems.clear();
        if (c.stored) SetPrefString("mainPos", *c.stored);
        FakeWindow window;
        GetPrefWindow("MainPos", window);
        EXPECT_EQ(window.setCount, 1);
        EXPECT_EQ(window.bounds.left, c.expected.left);
        EXPECT_EQ(window.bounds.top, c.expected.top);
        EXPECT_EQ(window.bounds.width, c.expected.width);
        EXPECT_EQ(window.bounds.height, c.expected.height);
    }

    prefNames = {"editSnip", "x", "EDITSNIP"};
    prefItems = {"1,1,1,1", "y", "2,2,2,2"};
    FakeWindow window;
    window.bounds = {-5, 7, 800, 450};
    // With a window, SetPrefWindow writes left, top, width and height into the first matching
    // entry only. With null, it deletes every entry of that name, ignoring case.
    SetPrefWindow("editsnip", &window);
    EXPECT_EQ(prefItems, (std::vector<std::string>{"-5,7,800,450", "y", "2,2,2,2"}));
    SetPrefWindow("editSnip", nullptr);
    EXPECT_EQ(prefNames, (std::vector<std::string>{"x"}));
}

TEST_F(PrefsTest, LongLoopsLetOtherCooperativeThreadsRun) {
    std::string file;
    for (int i = 0; i < 200; ++i)
        file += "key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    writeIni(file);

    // Holding the baton here means the worker runs only when this thread yields it.
    platform::BatonHold hold;
    std::atomic<int> passes{0};
    // The worker counts a pass each time it gets to run, so a rise across an operation proves that
    // operation yielded.
    platform::Thread worker([&] {
        while (true) {
            ++passes;
            platform::Thread::Yield();
        }
    });
    worker.Run();
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    // The read loads the 200 entries, and the other operations use an absent name, so each one
    // walks the whole list.
    const Case cases[] = {
        {"read", [] { InitPrefFile(); }},
        {"look up", [] { GetPrefString("absent", ""); }},
        {"set", [] { SetPrefString("absent", "1"); }},
        {"delete", [] { DeletePref("absent"); }},
        {"write", [] { WritePrefFile(); }},
    };
    // This thread holds the baton, so the worker runs only at its yields. Each operation
    // starts once the worker waits in the queue: its first yield must let the worker through.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        while (!platform::RunBaton::instance().HasWaiters())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        int before = passes;
        c.run();
        // Each operation, even one that finds nothing, must let the worker run at least once.
        EXPECT_GT(passes - before, 0);
    }
    // The worker loops forever, so it is killed rather than joined.
    worker.Kill();
}

// The order the open event reads the settings in, with their defaults as written back.
const char* const kDefaultsAfterDbLocation =
    "activeEdgeMargin=0\n"
    "autoClipboard=false\n"
    "autoCloseBrackets=false\n"
    "disableSyntaxHighlight=false\n"
    "editorFontName=Arial\n"
    "editorFontIndex=0\n"
    "editorFontSize=12\n"
    "enableActiveEdges=false\n"
    "enableGlobalHotkeys=false\n"
    "closeToTray=true\n"
    "alwaysOnTop=true\n"
    "sortType=true\n"
    "silentUpdate=true\n"
    "snipplrApiKey=\n"
    "infoPanelExpanded=true\n";

TEST_F(PrefsTest, FirstRunLoadsDefaultsAndWritesTheChosenFolderFirst) {
    // With no file, LoadSettings yields the defaults below without adding any entry.
    InitPrefFile();
    modSetari::LoadSettings();
    const modSetari::strucSetari& s = modSetari::Setari;
    EXPECT_EQ(s.activeEdgeMargin, 0);
    EXPECT_FALSE(s.autoClipboard);
    EXPECT_FALSE(s.autoCloseBrackets);
    EXPECT_FALSE(s.disableSyntaxHighlight);
    EXPECT_EQ(s.EditorFont, "Arial");
    EXPECT_EQ(s.editorFontIndex, 0);
    EXPECT_EQ(s.editorFontSize, 12);
    EXPECT_FALSE(s.enableActiveEdges);
    EXPECT_FALSE(s.enableGlobalHotkeys);
    EXPECT_EQ(s.LocatieDB, "");
    EXPECT_TRUE(s.closeToTray);
    EXPECT_TRUE(s.alwaysOnTop);
    EXPECT_TRUE(s.sortType);
    EXPECT_TRUE(s.silentUpdate);
    EXPECT_EQ(s.SnipplrApi, "");
    EXPECT_TRUE(s.infoPanelExpanded);
    EXPECT_TRUE(prefNames.empty());

    // The first-run window stores the folder before the close event runs.
    SetPrefString("dbLocation", "/home/u/Docs");
    modSetari::Setari.LocatieDB = "/home/u/Docs";
    // StoreSettings keeps the existing dbLocation entry in place and appends the other settings
    // after it, in the order the load reads them.
    modSetari::StoreSettings(true);
    WritePrefFile();
    EXPECT_EQ(readIni(), std::string("dbLocation=/home/u/Docs\n") + kDefaultsAfterDbLocation);
}

TEST_F(PrefsTest, SettingsRoundTripWholeAndOnlyFinalBuildsKeepSilentUpdateOff) {
    // Values much longer than usual, holding non-ASCII bytes, show that reading and storing keep
    // them whole.
    const std::string longFolder =
        "/data/" + std::string(600, 'd') + "/\xC8\x99tiin\xC8\x9B\xC4\x83";
    const std::string longKey(80, 'k');
    writeIni("SILENTUPDATE=false\nmainPos=1,2,3,4\ndbLocation=" + longFolder +
             "\nsnipplrApiKey=" + longKey + "\neditorFontSize=15\ncloseToTray=FALSE\n");
    struct Case {
        bool finalBuild;
        const char* silentUpdateLine;
    };
    // StoreSettings(true) keeps silentUpdate false as read, while StoreSettings(false) writes it
    // as true. Existing entries keep their place and the spelling of their names while their
    // values are rewritten, so "FALSE" becomes "false". Settings not in the file follow in the
    // order they are loaded.
    for (Case c : {Case{true, "SILENTUPDATE=false\n"}, Case{false, "SILENTUPDATE=true\n"}}) {
        SCOPED_TRACE(c.finalBuild);
        InitPrefFile();
        modSetari::LoadSettings();
        // Whole values: nothing is cut to a fixed width.
        EXPECT_EQ(modSetari::Setari.LocatieDB, longFolder);
        EXPECT_EQ(modSetari::Setari.SnipplrApi, longKey);
        EXPECT_EQ(modSetari::Setari.editorFontSize, 15);
        EXPECT_FALSE(modSetari::Setari.closeToTray);
        EXPECT_FALSE(modSetari::Setari.silentUpdate);

        modSetari::StoreSettings(c.finalBuild);
        WritePrefFile();
        std::string expected = std::string(c.silentUpdateLine) + "mainPos=1,2,3,4\n" +
                               "dbLocation=" + longFolder + "\nsnipplrApiKey=" + longKey +
                               "\neditorFontSize=15\ncloseToTray=false\n" +
                               "activeEdgeMargin=0\nautoClipboard=false\n"
                               "autoCloseBrackets=false\ndisableSyntaxHighlight=false\n"
                               "editorFontName=Arial\neditorFontIndex=0\n"
                               "enableActiveEdges=false\nenableGlobalHotkeys=false\n"
                               "alwaysOnTop=true\nsortType=true\ninfoPanelExpanded=true\n";
        EXPECT_EQ(readIni(), expected);
        // Start the next round from the file as the first round found it.
        writeIni("SILENTUPDATE=false\nmainPos=1,2,3,4\ndbLocation=" + longFolder +
                 "\nsnipplrApiKey=" + longKey + "\neditorFontSize=15\ncloseToTray=FALSE\n");
    }
}

TEST_F(PrefsTest, DatabaseKeyIsNeverWrittenUnlessItWasInTheFile) {
    struct Case {
        std::string file;
        bool keyKept;
    };
    // dbKey is written back only when the file had it, and then it stays as the first line; the
    // fallback value never appears in the written file.
    for (const Case& c : {Case{"", false}, Case{"dbKey=Other-Key-1\n", true}}) {
        SCOPED_TRACE(c.file);
        writeIni(c.file);
        InitPrefFile();
        modSetari::LoadSettings();
        EXPECT_EQ(GetPrefString("dbKey", "T7kR4wQm"), c.keyKept ? "Other-Key-1" : "T7kR4wQm");
        modSetari::StoreSettings(false);
        WritePrefFile();
        std::string written = readIni();
        EXPECT_EQ(written.find("dbKey=Other-Key-1\n") == 0, c.keyKept);
        EXPECT_EQ(written.find("T7kR4wQm"), std::string::npos);
        EXPECT_EQ(written.find("dbKey") != std::string::npos, c.keyKept);
    }
}

}  // namespace
