#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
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
#include "support/temp_folders.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The built program, started as a user starts it, with every folder it uses in a temporary
// tree.
class Program {
public:
    explicit Program(const fs::path& root) : root_(root) {
        fs::create_directories(config());
        fs::create_directories(root / "documents");
        fs::create_directories(runtime());
        fs::permissions(runtime(), fs::perms::owner_all);
    }

    fs::path config() const { return root_ / "config"; }
    fs::path runtime() const { return root_ / "runtime"; }
    fs::path prefsFile() const { return config() / "Zorvik" / "Zorvik.ini"; }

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
        pid_ = ::fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            if (user_ != 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(user_) != 0 || ::setuid(user_) != 0))
                ::_exit(126);
            std::vector<char*> env;
            for (std::string& entry : environment) env.push_back(entry.data());
            env.push_back(nullptr);
            char* argv[] = {const_cast<char*>(ZORVIK_EXECUTABLE), nullptr};
            ::execve(ZORVIK_EXECUTABLE, argv, env.data());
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
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            ::kill(pid_, signal);
            for (int i = 0; i < checksBetweenSignals; ++i) {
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

    void Signal(int signal) const { ::kill(pid_, signal); }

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
    fs::path root_;
    pid_t pid_ = -1;
    uid_t user_ = 0;
};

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
