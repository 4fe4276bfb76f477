#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
    int SignalUntilEnded(int signal) {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            ::kill(pid_, signal);
            for (int i = 0; i < 15; ++i) {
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

    ~Program() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

private:
    fs::path root_;
    pid_t pid_ = -1;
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

}  // namespace
