/*
 * Runs real shell processes through QtProcess and checks what they write, how they end, and how
 * Stop ends them. runToEnd gathers output on each DataAvailable event and takes the end from
 * Completed. It waits up to ten seconds of event processing for the end. The tests cover arguments
 * passed whole, stderr bytes read into the same output, the kinds Exited, Signaled and NotStarted,
 * and a Stop that ends a whole group without raising Completed.
 */
#include "platform/qt/qt_process.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <optional>

#include "support/temp_folders.h"

namespace {

using platform::ProcessEnd;

// A process run to its end, with what it wrote.
struct ProcessRun {
    std::string output;
    std::optional<ProcessEnd> end;
};

ProcessRun runToEnd(const std::string& program, const std::vector<std::string>& arguments) {
    platform_qt::QtProcess process;
    ProcessRun run;
    // ReadAll on every notice leaves nothing unread; bytes written to stderr arrive in the same
    // output, as the first test shows.
    process.events.DataAvailable = [&] { run.output += process.ReadAll(); };
    process.events.Completed = [&](const ProcessEnd& end) { run.end = end; };
    process.Start(program, arguments);
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.end.has_value(); }, 10000));
    return run;
}

TEST(QtProcess, PassesEachArgumentWholeAndBothChannelsAsBytes) {
    const ProcessRun run =
        runToEnd("/bin/sh", {"-c", "printf '%s|' \"$@\"; printf '\\377' >&2; echo end", "sh", "a b",
                             "*", "$HOME", "x; rm -rf y"});
    EXPECT_EQ(run.output,
              "a b|*|$HOME|x; rm -rf y|\xFF"
              "end\n");
    ASSERT_TRUE(run.end);
    EXPECT_TRUE(run.end->Succeeded());
}

TEST(QtProcess, TellsHowTheProcessEnded) {
    struct Case {
        std::string program;
        std::vector<std::string> arguments;
        ProcessEnd::Kind kind;
        int code;
    };
    const Case cases[] = {
        {"/bin/sh", {"-c", "exit 0"}, ProcessEnd::Kind::Exited, 0},
        {"/bin/sh", {"-c", "exit 3"}, ProcessEnd::Kind::Exited, 3},
        {"/bin/sh", {"-c", "kill -9 $$"}, ProcessEnd::Kind::Signaled, 9},
        {"/no/such/program", {}, ProcessEnd::Kind::NotStarted, -1},
    };
    for (const Case& test : cases) {
        // arguments[1] is the script text; the missing-program case has no arguments and shows
        // only the program.
        SCOPED_TRACE(test.program + " " + (test.arguments.empty() ? "" : test.arguments[1]));
        const ProcessRun run = runToEnd(test.program, test.arguments);
        ASSERT_TRUE(run.end);
        EXPECT_EQ(run.end->kind, test.kind);
        EXPECT_EQ(run.end->code, test.code);
        EXPECT_EQ(run.end->Succeeded(), test.kind == ProcessEnd::Kind::Exited && test.code == 0);
        if (test.kind == ProcessEnd::Kind::NotStarted) {
            EXPECT_FALSE(run.end->reason.empty());
        }
    }
}

// A group that ignores the request to terminate is killed once the grace has passed.
TEST(QtProcess, StopEndsTheWholeGroupWithoutAnEvent) {
    testing_support::TempFolders folders;
    const std::filesystem::path pidFile = folders.root() / "group";
    platform_qt::QtProcess process;
    bool completed = false;
    process.events.Completed = [&](const ProcessEnd&) { completed = true; };
    // The script ignores TERM, writes its pid (used below as the group id), and leaves two sleeps,
    // one in the background, so the group outlives a plain terminate.
    process.Start("/bin/sh", {"-c", "trap '' TERM; echo $$ > '" + pidFile.string() +
                                        "'; sleep 1000 & sleep 1000"});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::filesystem::exists(pidFile) && std::filesystem::file_size(pidFile); }));
    pid_t group = 0;
    std::ifstream(pidFile) >> group;
    ASSERT_GT(group, 0);
    ASSERT_TRUE(platform_qt::ProcessGroupLives(group));

    QElapsedTimer timer;
    timer.start();
    process.Stop(300);
    // Since TERM is ignored, Stop(300) must wait the whole 300 ms grace before killing, yet end
    // long before the sleeps would.
    EXPECT_GE(timer.elapsed(), 300);
    EXPECT_LT(timer.elapsed(), 2500);
    EXPECT_FALSE(process.IsRunning());
    EXPECT_FALSE(platform_qt::ProcessGroupLives(group));
    // A short wait lets any queued Completed event be delivered before checking that none came.
    QTest::qWait(50);
    EXPECT_FALSE(completed);
}

}  // namespace
