#include <arpa/inet.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "support/slow_disk.h"
#include "support/temp_folders.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The built program, started as a user starts it, with every folder it uses in a temporary
// tree.
class Program {
public:
    explicit Program(const fs::path& root, const char* executable = ZORVIK_EXECUTABLE)
        : root_(root), executable_(executable) {
        fs::create_directories(config());
        fs::create_directories(root / "documents");
        fs::create_directories(runtime());
        fs::permissions(runtime(), fs::perms::owner_all);
    }

    fs::path config() const { return root_ / "config"; }
    fs::path runtime() const { return root_ / "runtime"; }
    fs::path prefsFile() const { return config() / "Zorvik" / "Zorvik.ini"; }
    fs::path library() const { return root_ / "library" / modBazaDeDate::kDatabaseFileName; }

    // The main window opens at the start, over a library in the tree.
    void StoreLibraryLocation() const {
        fs::create_directories(root_ / "library");
        fs::create_directories(prefsFile().parent_path());
        std::FILE* file = std::fopen(prefsFile().c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fprintf(file, "dbLocation=%s\nsilentUpdate=false\n", (root_ / "library").c_str());
        std::fclose(file);
    }

    // Variables given on top of the usual ones; a later one of the same name wins.
    std::vector<std::string> extraEnvironment;

    // File rights do not bind the superuser: run as a user they bind, who owns the tree.
    // False when that user could not start the built program.
    bool RunAsAUserBoundByFileRights() {
        if (::geteuid() != 0) return true;
        for (fs::path p = ZORVIK_EXECUTABLE; p != p.root_path(); p = p.parent_path())
            if ((fs::status(p).permissions() & fs::perms::others_exec) == fs::perms::none)
                return false;
        user_ = 65534;
        ::chown(root_.c_str(), user_, user_);
        for (const auto& entry : fs::recursive_directory_iterator(root_))
            ::lchown(entry.path().c_str(), user_, user_);
        return true;
    }

    void Start() {
        std::vector<std::string> environment = {
            "HOME=" + root_.string(),
            "XDG_CONFIG_HOME=" + config().string(),
            "XDG_DOCUMENTS_DIR=" + (root_ / "documents").string(),
            "XDG_RUNTIME_DIR=" + runtime().string(),
            "QT_QPA_PLATFORM=offscreen",
            // A port nothing listens on: the close hit fails at once.
            "ZORVIK_ANALYTICS_URL=http://127.0.0.1:9",
            "ZORVIK_SITE_URL=http://127.0.0.1:9",
        };
        if (const char* path = ::getenv("PATH")) environment.push_back(std::string("PATH=") + path);
        // A build with sanitizers runs as its options say, in the program as in the test.
        for (char** entry = environ; *entry; ++entry) {
            const std::string_view text(*entry);
            const std::string_view name = text.substr(0, text.find('='));
            if (name.ends_with("SAN_OPTIONS") || name.ends_with("SAN_SYMBOLIZER_PATH"))
                environment.emplace_back(text);
        }
        for (const std::string& entry : extraEnvironment) {
            const std::string name = entry.substr(0, entry.find('=') + 1);
            std::erase_if(environment, [&](const std::string& e) { return e.starts_with(name); });
            environment.push_back(entry);
        }
        pid_ = ::fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            if (user_ != 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(user_) != 0 || ::setuid(user_) != 0))
                ::_exit(126);
            std::vector<char*> env;
            for (std::string& entry : environment) env.push_back(entry.data());
            env.push_back(nullptr);
            char* argv[] = {const_cast<char*>(executable_), nullptr};
            ::execve(executable_, argv, env.data());
            ::_exit(127);
        }
    }

    // Its open event has begun once it holds its lock file; from then on it handles signals.
    bool WaitUntilRunning() const {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < deadline) {
            if (!fs::is_empty(runtime())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Sends the signal until the program ends (each message box it shows on the way takes
    // one); the wait status, or -1 when it did not end.
    int SignalUntilEnded(int signal, int checksBetweenSignals = 15) {
        return untilEnded([this, signal] { ::kill(pid_, signal); }, checksBetweenSignals);
    }

    void Signal(int signal) const { ::kill(pid_, signal); }

    // Waits for the program to end by itself; the wait status, or -1 when it did not end.
    int WaitForEnd() {
        return untilEnded([] {}, 1);
    }

    // Until the quit has written the preferences file with the given text in it.
    bool WaitUntilWritten(const std::string& text) const {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            if (platform::ReadWholeFile(prefsFile()).value_or("").find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    ~Program() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

private:
    // Checks for the end every 20 ms for up to 30 s, doing `each` before every `checks` checks.
    int untilEnded(const std::function<void()>& each, int checks) {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            each();
            for (int i = 0; i < checks; ++i) {
                int status = 0;
                if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                    pid_ = -1;
                    return status;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        return -1;
    }

    fs::path root_;
    const char* executable_;
    pid_t pid_ = -1;
    uid_t user_ = 0;
};

// A listening socket that takes connections into its queue and never answers on them, as the
// server of a proxy script on a network the computer has left may.
class SilentServer {
public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(fd_, 64) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() {
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A desktop may name a proxy script whose server never answers. The quit, from the menu or by a
// logout, still ends the program with status 0 and its settings written, never waiting for the
// system's proxy library.
TEST(ZorvikProgram, AQuitEndsWhileTheProxyScriptNeverAnswers) {
    SilentServer script;
    ASSERT_NE(script.port(), 0);
    for (const bool fromTheMenu : {true, false}) {
        SCOPED_TRACE(fromTheMenu ? "File > Exit" : "SIGTERM");
        testing_support::TempFolders folders;
        Program program(folders.root(), fromTheMenu ? ZORVIK_QUIT_FROM_MENU : ZORVIK_EXECUTABLE);
        program.StoreLibraryLocation();
        program.extraEnvironment = {
            // With no proxy variable set, the system's proxy library fetches this script.
            "_PX_DEBUG_PACURL=http://127.0.0.1:" + std::to_string(script.port()) + "/proxy.pac",
            // Not this computer: the system is asked for its proxy.
            "ZORVIK_ANALYTICS_URL=https://analytics.zorvik.test"};
        program.Start();
        ASSERT_TRUE(program.WaitUntilRunning());
        if (!fromTheMenu) program.Signal(SIGTERM);
        const int status = program.WaitForEnd();
        ASSERT_NE(status, -1) << "still running";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string written = platform::ReadWholeFile(program.prefsFile()).value_or("");
        EXPECT_NE(written.find("editorFontSize=12\n"), std::string::npos) << written;
        EXPECT_NE(written.find("\nmainPos="), std::string::npos) << written;
    }
}

// The library at the program's location, made by this process and closed again: one category
// with that many snippets, whose attachment makes the row long and whose last access is stored
// as given.
void MakeLibrary(const fs::path& folder, std::int64_t attachmentBytes,
                 const std::string& lastAccessSql, int snippets = 1) {
    modSetari::Setari.LocatieDB = folder.string();
    modBazaDeDate::DBInit();
    ASSERT_TRUE(modBazaDeDate::ZorvikDB && modBazaDeDate::ZorvikDB->IsConnected());
    SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
    db.SQLExecute("INSERT INTO tblCategories (Name, DefSyntax) VALUES ('Work', 'None')");
    for (int i = 0; i < snippets; ++i)
        db.SQLExecute(
            "INSERT INTO tblSnippets (CatID, Name, Content, AttachedFileName, "
            "AttachedFileContent, DateCreated, DateLastAccess) VALUES (1, 'long', 'int x;', "
            "'a.bin', zeroblob(?), '2021-01-01 10:00:00', " +
                lastAccessSql + ")",
            {attachmentBytes});
    ASSERT_FALSE(db.Error()) << db.ErrorReport();
    modBazaDeDate::DBClose();
    modBazaDeDate::ZorvikDB.reset();
}

// What the library holds once opened again: the integrity check's answer and the length of
// the snippet's attachment.
std::pair<std::string, std::int64_t> CheckLibrary(const fs::path& folder) {
    modSetari::Setari.LocatieDB = folder.string();
    modBazaDeDate::DBInit();
    if (!modBazaDeDate::ZorvikDB || !modBazaDeDate::ZorvikDB->IsConnected()) return {"", -1};
    SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
    std::pair<std::string, std::int64_t> found{"", -1};
    if (auto check = db.SQLSelect("PRAGMA integrity_check"); check && !check->AtEnd())
        found.first = check->IdxField(1).StringValue();
    if (auto row = db.SQLSelect("SELECT length(AttachedFileContent) FROM tblSnippets");
        row && !row->AtEnd())
        found.second = row->IdxField(1).Int64Value();
    modBazaDeDate::DBClose();
    modBazaDeDate::ZorvikDB.reset();
    return found;
}

// A quit while the access stamp of the selected snippet is still being written, and longer
// than the quit waits for it, ends the program with status 0, never by a crash in its exit
// handlers; the library is sound at the next start.
TEST(ZorvikProgram, AQuitWhileAStampIsStillBeingWrittenEndsNormally) {
    constexpr std::int64_t kLong = 150'000'000;
    struct Case {
        const char* what;
        std::int64_t bytes;
        const char* lastAccess;
        bool slowDisk;
    };
    const Case cases[] = {
        {"a long row rewritten for a date stored as a number", kLong, "20210101", false},
        {"a commit held by the disk", 1000, "'2021-01-01 10:00:00'", true},
    };
    for (const Case& c : cases) {
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE(std::string(c.what) + ", run " + std::to_string(run));
            testing_support::TempFolders folders;
            Program program(folders.root(), ZORVIK_SELECT_FIRST_SNIPPET);
            program.StoreLibraryLocation();
            ASSERT_NO_FATAL_FAILURE(
                MakeLibrary(program.library().parent_path(), c.bytes, c.lastAccess));
            std::unique_ptr<testing_support::SlowDisk> disk;
            if (c.slowDisk) {
                disk =
                    std::make_unique<testing_support::SlowDisk>(program.library(), folders.root());
                program.extraEnvironment = disk->Environment(ZORVIK_SLOW_DISK_LIBRARY);
                disk->Stall();
            }
            program.Start();
            ASSERT_TRUE(program.WaitUntilRunning());
            if (disk) {
                ASSERT_TRUE(disk->WaitUntilStalled())
                    << "the stamp's commit never reached the disk";
            } else {
                // The rewrite has begun once the program holds the write lock.
                const auto deadline = Clock::now() + std::chrono::seconds(60);
                while (!SQLiteDatabase::WriteLockHeld(program.library()) && Clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ASSERT_TRUE(SQLiteDatabase::WriteLockHeld(program.library()))
                    << "the stamp never began";
            }
            program.Signal(SIGTERM);
            const int status = program.WaitForEnd();
            ASSERT_NE(status, -1) << "still running";
            ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
            EXPECT_EQ(WEXITSTATUS(status), 0);
            if (disk) disk->Answer();
            EXPECT_EQ(CheckLibrary(program.library().parent_path()),
                      std::make_pair(std::string("ok"), c.bytes));
        }
    }
}

// A snippet clicked while the disk holds the commit of the previous one's rewrite for its
// stamp: its load is refused with a box after the usual wait, and the quit that follows ends
// the program with status 0 and its settings written.
TEST(ZorvikProgram, AQuitAfterALoadMeetsARewritesHeldCommitEndsNormally) {
    testing_support::TempFolders folders;
    Program program(folders.root(), ZORVIK_SELECT_FIRST_SNIPPET);
    program.StoreLibraryLocation();
    ASSERT_NO_FATAL_FAILURE(MakeLibrary(program.library().parent_path(), 1000, "20210101", 2));
    testing_support::SlowDisk disk(program.library(), folders.root());
    const fs::path clickSecond = folders.root() / "click-second";
    program.extraEnvironment = disk.Environment(ZORVIK_SLOW_DISK_LIBRARY);
    program.extraEnvironment.push_back("ZORVIK_CLICK_SECOND_WHEN=" + clickSecond.string());
    disk.Stall();
    program.Start();
    ASSERT_TRUE(program.WaitUntilRunning());
    ASSERT_TRUE(disk.WaitUntilStalled()) << "the rewrite's commit never reached the disk";
    std::FILE* word = std::fopen(clickSecond.c_str(), "w");
    ASSERT_NE(word, nullptr);
    std::fclose(word);
    const fs::path clicking = clickSecond.string() + ".clicking";
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!fs::exists(clicking) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(fs::exists(clicking)) << "the second snippet was never clicked";

    const int status = program.SignalUntilEnded(SIGTERM);
    EXPECT_TRUE(disk.Holding()) << "the program waited until the disk answered by itself";
    ASSERT_NE(status, -1) << "still running";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string written = platform::ReadWholeFile(program.prefsFile()).value_or("");
    EXPECT_NE(written.find("\nmainPos="), std::string::npos) << written;
    disk.Answer();
    EXPECT_EQ(CheckLibrary(program.library().parent_path()),
              std::make_pair(std::string("ok"), std::int64_t{1000}));
}

// A logout ends the program as a quit from its menu does, with status 0 and the settings
// written, also when the preferences file cannot be written at all.
TEST(ZorvikProgram, TerminationSignalsEndItNormally) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& file)> make;
        bool written;
    };
    const Case cases[] = {
        {"a fresh profile", [](const fs::path&) {}, true},
        {"a preferences file linked into a missing folder",
         [](const fs::path& file) {
             fs::create_directories(file.parent_path());
             fs::create_symlink(fs::path("nowhere") / "Zorvik.ini", file);
         },
         false},
    };
    for (const Case& c : cases) {
        for (int signal : {SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(signal));
            testing_support::TempFolders folders;
            Program program(folders.root());
            c.make(program.prefsFile());
            program.Start();
            ASSERT_TRUE(program.WaitUntilRunning());
            const int status = program.SignalUntilEnded(signal);
            ASSERT_NE(status, -1) << "still running";
            EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
            const std::string written =
                platform::ReadWholeFile(program.prefsFile()).value_or("<none>");
            EXPECT_EQ(written.find("editorFontSize=12\n") != std::string::npos, c.written)
                << written;
        }
    }
}

// A desktop may send both signals on a logout, in either order, the second during the quit the
// first began: the program still ends once, with status 0, its settings written.
TEST(ZorvikProgram, BothTerminationSignalsInOneRunEndItNormally) {
    for (const auto& [first, second] : {std::pair{SIGHUP, SIGTERM}, std::pair{SIGTERM, SIGHUP}}) {
        for (bool afterTheWrite : {false, true}) {
            SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second) +
                         (afterTheWrite ? " once the settings are written" : " at once"));
            testing_support::TempFolders folders;
            Program program(folders.root());
            program.Start();
            ASSERT_TRUE(program.WaitUntilRunning());
            program.Signal(first);
            if (afterTheWrite) ASSERT_TRUE(program.WaitUntilWritten("editorFontSize=12\n"));
            // Again and again, so that one comes in whatever the teardown is doing.
            const int status = program.SignalUntilEnded(second, 1);
            ASSERT_NE(status, -1) << "still running";
            ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_NE(platform::ReadWholeFile(program.prefsFile())
                          .value_or("")
                          .find("editorFontSize=12\n"),
                      std::string::npos);
        }
    }
}

// A preferences file that could not be read is never written over: the settings of that run
// live in memory only, and the box that reported the read says so.
TEST(ZorvikProgram, APreferencesFileItCouldNotReadIsLeftAsItWas) {
    testing_support::TempFolders folders;
    Program program(folders.root());
    const std::string marker = "dbLocation=/where/the/library/is\napiKey=kept\n";
    fs::create_directories(program.prefsFile().parent_path());
    {
        std::FILE* file = std::fopen(program.prefsFile().c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(marker.c_str(), file);
        std::fclose(file);
    }
    fs::permissions(program.prefsFile(), fs::perms::none);
    if (!program.RunAsAUserBoundByFileRights())
        GTEST_SKIP() << "the built program is out of reach of an unprivileged user";
    program.Start();
    ASSERT_TRUE(program.WaitUntilRunning());
    const int status = program.SignalUntilEnded(SIGTERM);
    ASSERT_NE(status, -1) << "still running";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(fs::status(program.prefsFile()).permissions() & fs::perms::mask, fs::perms::none);
    fs::permissions(program.prefsFile(), fs::perms::owner_read);
    EXPECT_EQ(platform::ReadWholeFile(program.prefsFile()).value_or("<none>"), marker);
}

}  // namespace
