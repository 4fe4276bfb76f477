/*
 * Tests the shell-snippet results window, which runs the selected snippet's command through
 * /bin/sh -c, shows the decoded output as it arrives, adds a line telling how the process ended,
 * and stops the process when the window closes. Most tests install FakeProcesses, so each Open()
 * creates a FakeProcess whose Output and End calls fire the window's DataAvailable and Completed
 * callbacks exactly when the test chooses. RealShellTest installs the Qt process factory instead,
 * to check both output channels, the exit code and that closing ends the whole process group. One
 * standalone test checks how ShellOutputDecoder joins byte pieces.
 */
#include "ui/tools/win_shell_app.h"

#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "platform/qt/qt_process.h"
#include "store/stored_text.h"
#include "support/qt/layout_check.h"
#include "ui/tools/register_openers.h"
#include "ui/tools/shell_output_decoder.h"
#include "z_tools_fixture.h"

namespace {

using platform::ProcessEnd;
using tools::winShellApp;

// A process whose output and end the test hands in.
class FakeProcess : public platform::Process {
public:
    // Records what the window asked to run, so tests can compare the program and its arguments,
    // and marks the process running until End or Stop.
    void Start(const std::string& program, const std::vector<std::string>& arguments) override {
        this->program = program;
        this->arguments = arguments;
        running = true;
    }
    // Hands over everything queued since the last read and empties the queue, so each Output piece
    // is read only once.
    std::string ReadAll() override { return std::exchange(pending, {}); }
    bool IsRunning() const override { return running; }
    // Keeps the grace period the window passed; it stays -1 while Stop has not been called, which
    // lets close tests tell the two cases apart.
    void Stop(int graceMs) override {
        stoppedWithGrace = graceMs;
        running = false;
    }

    // Queues the bytes before firing DataAvailable, so the window's handler finds the piece when
    // it calls ReadAll.
    void Output(const std::string& piece) {
        pending += piece;
        if (events.DataAvailable) events.DataAvailable();
    }
    // running is cleared before Completed fires, so a handler that asks IsRunning sees the process
    // as gone.
    void End(ProcessEnd end) {
        running = false;
        if (events.Completed) events.Completed(end);
    }

    std::string program;
    std::vector<std::string> arguments;
    std::string pending;
    bool running = false;
    int stoppedWithGrace = -1;
};

// Installed in SetUp; the window owns each created process through the unique_ptr, so last is
// usable only while that window lives.
class FakeProcesses : public platform::Processes {
public:
    std::unique_ptr<platform::Process> Create() override {
        auto process = std::make_unique<FakeProcess>();
        last = process.get();
        return process;
    }
    FakeProcess* last = nullptr;
};

// Sets only the code and leaves kind at its default, which the window reports as an exit with that
// code.
ProcessEnd exited(int code) {
    ProcessEnd end;
    end.code = code;
    return end;
}

class ShellAppTest : public testing_support::ToolWindowFixture {
protected:
    // The fake factory is installed after the base setup, so every window opened in a test creates
    // a FakeProcess.
    void SetUp() override {
        ToolWindowFixture::SetUp();
        platform::setProcesses(&processes);
    }
    // Also removes any override cursors left behind, so a busy cursor cannot leak into later
    // tests.
    void TearDown() override {
        ToolWindowFixture::TearDown();
        platform::setProcesses(nullptr);
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    }

    // Selects a shell snippet as the main window would, its record's copy cut as given.
    void SelectShellSnippet(const std::string& command, std::size_t recordedLength = 10000) {
        // The full command goes hex-encoded into the stored row, while the record keeps only its
        // first recordedLength characters, so a command longer than 10000 characters shows whether
        // the window reads the row rather than the record.
        mSnippet::Snippet.SnipID = AddStoredSnippet("run", command, "", "2021-01-01 10:00:00",
                                                    modBazaDeDate::EncodeHex(command));
        mSnippet::Snippet.ShellCommand = command.substr(0, recordedLength);
    }

    // The command starts as the window opens, so processes.last is already set once this returns.
    winShellApp* Open() {
        winShellApp* window = winShellApp::Instance(nullptr);
        window->show();
        return window;
    }

    std::string Shown(winShellApp* window) {
        return window->txtResult()->toPlainText().toStdString();
    }

    FakeProcesses processes;
};

// Each case is run through one decoder and then Finish, so bytes held back at a piece's end must
// join the next piece, and an unfinished tail must still come out at the end. The cases show CRLF
// becoming LF even when split across pieces, while a lone CR is kept.
TEST(ShellOutputDecoderTest, JoinsPiecesWhateverTheyCut) {
    const std::string euro = "\xE2\x82\xAC";
    struct Case {
        std::vector<std::string> pieces;
        std::string text;
    };
    const Case cases[] = {
        {{"x", "y"}, "xy"},
        {{"a\xE2",
          "\x82\xAC"
          "b"},
         "a" + euro + "b"},
        {{"\xE2", "\x82", "\xAC"}, euro},
        {{"\xF0\x9F", "\x98\x80"}, "\xF0\x9F\x98\x80"},
        {{"one\r", "\ntwo\r\n"}, "one\ntwo\n"},
        // Bytes that are no UTF-8, and a character that never ends.
        {{"a\xFF"
          "b"},
         "a\xEF\xBF\xBD"
         "b"},
        {{"c\xE2\x82"}, "c\xEF\xBF\xBD"},
        {{"lone\rcr"}, "lone\rcr"},
    };
    // A fresh decoder for each case, so held bytes from one case cannot carry into the next.
    for (const Case& test : cases) {
        tools::ShellOutputDecoder decoder;
        std::string text;
        for (const std::string& piece : test.pieces) text += decoder.Decode(piece);
        text += decoder.Finish();
        EXPECT_EQ(text, test.text) << test.pieces.front();
    }
}

TEST_F(ShellAppTest, RunsTheWholeStoredCommandThroughTheShell) {
    // Longer than the record's copy; its line ends as the editor stored them.
    const std::string command = "echo one\r\necho two\r" + std::string(20000, '#');
    SelectShellSnippet(command);
    winShellApp* window = Open();
    ASSERT_NE(processes.last, nullptr);
    EXPECT_EQ(window->Command(), command);
    EXPECT_EQ(processes.last->program, "/bin/sh");
    EXPECT_EQ(processes.last->arguments,
              (std::vector<std::string>{"-c", "echo one\necho two\n" + std::string(20000, '#')}));
}

// No row is added for this SnipID, so the window falls back to the command kept in the record.
TEST_F(ShellAppTest, ARecordWithoutItsRowRunsTheRecordedCommand) {
    mSnippet::Snippet.SnipID = 4711;
    mSnippet::Snippet.ShellCommand = "ls";
    Open();
    EXPECT_EQ(processes.last->arguments, (std::vector<std::string>{"-c", "ls"}));
}

TEST_F(ShellAppTest, ShowsOutputAsItArrivesThenTheEnd) {
    SelectShellSnippet("anything");
    winShellApp* window = Open();
    EXPECT_EQ(window->windowTitle().toStdString(), "ShellSnippet Results");
    EXPECT_EQ(window->size(), QSize(629, 358));
    QWidget* area = window->txtResult()->viewport();
    // From the start, also before any output, the area shows that the command runs.
    EXPECT_EQ(area->cursor().shape(), Qt::BusyCursor);
    EXPECT_TRUE(window->btnClose()->isEnabled());

    processes.last->Output("x");
    // This piece ends partway through a character and the next one completes it; the area shows
    // the joined bytes.
    processes.last->Output("y\xC3");
    processes.last->Output("\xA9\n");
    EXPECT_EQ(Shown(window), "xy\xC3\xA9\n");
    EXPECT_EQ(area->cursor().shape(), Qt::BusyCursor);

    // After the output come two line ends and the outcome line, and the busy cursor goes away.
    processes.last->End(exited(0));
    EXPECT_EQ(Shown(window), "xy\xC3\xA9\n\n\nCommand completed successfully.");
    EXPECT_NE(area->cursor().shape(), Qt::BusyCursor);
    // The whole program keeps its own cursors throughout.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QTest::mouseClick(window->btnClose(), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ShellAppTest, EveryOtherEndSaysTheCommandFailed) {
    ProcessEnd signaled;
    signaled.kind = ProcessEnd::Kind::Signaled;
    signaled.code = 9;
    ProcessEnd notStarted;
    notStarted.kind = ProcessEnd::Kind::NotStarted;
    notStarted.reason = "execve: No such file or directory";
    // Exit 0 counts as success; any other exit code, a signal or a failed start is reported as a
    // failure with its code, signal number or reason.
    const std::pair<ProcessEnd, std::string> cases[] = {
        {exited(0), "Command completed successfully."},
        {exited(3), "Command failed: exit code 3"},
        {signaled, "Command failed: ended by signal 9"},
        {notStarted, "Command failed: execve: No such file or directory"},
    };
    for (const auto& [end, line] : cases) {
        SelectShellSnippet("x");
        winShellApp* window = Open();
        processes.last->End(end);
        // Nothing printed: the two line ends and the line.
        EXPECT_EQ(Shown(window), "\n\n" + line);
        EXPECT_TRUE(window->btnClose()->isEnabled());
        // Deleting the window each round makes the next Open create a new window and a new
        // process.
        delete window;
    }
}

TEST_F(ShellAppTest, NothingOverlapsOrIsCutFromTheSmallestSizeToALargeOne) {
    SelectShellSnippet("x");
    winShellApp* window = Open();
    window->show();
    // A long unbroken line checks that wide output does not push the layout out of shape.
    processes.last->Output(std::string(40, 'a') + "\n" + std::string(200, 'b'));
    for (const QSize size : {window->minimumSize(), QSize(629, 358), QSize(1400, 900)}) {
        window->resize(size);
        QApplication::processEvents();
        EXPECT_EQ(window->size(), size);
        for (const std::string& fault : testing_support::LayoutFaults(*window))
            ADD_FAILURE() << size.width() << "x" << size.height() << ": " << fault;
        // The output area ends where the bar begins: no sliver of it shows below.
        EXPECT_EQ(window->txtResult()->geometry().bottom() + 1, window->IntelliCanvas1()->y());
    }
}

TEST_F(ShellAppTest, CloseEscapeAndTheCloseBoxEndARunningCommand) {
    enum Way { kCloseButton, kEscape, kCloseBox };
    for (const Way way : {kCloseButton, kEscape, kCloseBox}) {
        SelectShellSnippet("sleep 1000");
        winShellApp* window = Open();
        FakeProcess* process = processes.last;
        process->Output("started");
        if (way == kCloseButton)
            QTest::mouseClick(window->btnClose(), Qt::LeftButton);
        else if (way == kEscape)
            QTest::keyClick(window, Qt::Key_Escape);
        else
            window->close();
        EXPECT_FALSE(window->isVisible()) << way;
        // Every way of closing stops the running command with a 3000 ms grace period.
        EXPECT_EQ(process->stoppedWithGrace, 3000) << way;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        delete window;
    }
}

// The opener shows the window modally and returns only once it is gone; the single-shot timer runs
// inside that modal loop, ends the command and clicks Close.
TEST_F(ShellAppTest, TheOpenerWaitsUntilTheWindowHasGone) {
    tools::RegisterOpeners();
    SelectShellSnippet("echo hi");
    QWidget parent;
    parent.show();
    QTimer::singleShot(0, [this] {
        winShellApp* window = winShellApp::Existing();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isModal());
        processes.last->Output("hi\n");
        processes.last->End(exited(0));
        QTest::mouseClick(window->btnClose(), Qt::LeftButton);
    });
    controls::openers().winShellApp(&parent);
    EXPECT_EQ(winShellApp::Existing(), nullptr);
    tools::UnregisterOpeners();
}

TEST_F(ShellAppTest, TheOutputAreaTakesTheEditorFontOfTheMomentItOpens) {
    modSetari::Setari.EditorFont = "DejaVu Sans Mono";
    modSetari::Setari.editorFontSize = 17;
    SelectShellSnippet("x");
    winShellApp* window = Open();
    EXPECT_EQ(window->txtResult()->font().family().toStdString(), "DejaVu Sans Mono");
    EXPECT_EQ(window->txtResult()->font().pointSize(), 17);
}

// The real shell.
class RealShellTest : public ShellAppTest {
protected:
    void SetUp() override {
        ShellAppTest::SetUp();
        platform::setProcesses(&real);
    }
    // qWaitFor keeps processing events while it polls, so the real process's signals reach the
    // window; it gives up after ms milliseconds.
    bool WaitForEnd(winShellApp* window, int ms = 10000) {
        return QTest::qWaitFor([window] { return window->Completed(); }, ms);
    }
    platform_qt::QtProcesses real;
};

TEST_F(RealShellTest, BothChannelsAndTheExitCodeReachTheArea) {
    // A character is split between stdout and stderr; the expected text shows both channels
    // feeding one decoder in the order the bytes arrive.
    SelectShellSnippet("printf 'out\\303'; printf '\\251 ' >&2; printf 'done\\n'; exit 3");
    winShellApp* window = Open();
    ASSERT_TRUE(WaitForEnd(window));
    EXPECT_EQ(Shown(window), "out\xC3\xA9 done\n\n\nCommand failed: exit code 3");
}

// A close, and the window's end when a quit ends its modal loop.
TEST_F(RealShellTest, ClosingEndsTheCommandAndWhatItStarted) {
    for (const bool quitting : {false, true}) {
        SCOPED_TRACE(quitting ? "quit" : "close");
        const std::filesystem::path pidFile = folders.root() / (quitting ? "quit" : "close");
        // The shell writes its own PID to the file, then starts one sleep in the background and
        // one in the foreground; the test uses that PID as the process group to check.
        SelectShellSnippet("echo $$ > '" + pidFile.string() + "'; sleep 1000 & sleep 1000");
        QPointer<winShellApp> window = Open();
        // Waits until the file is non-empty as well as present, because the shell creates it
        // before it writes the number.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return std::filesystem::exists(pidFile) && std::filesystem::file_size(pidFile);
        }));
        pid_t group = 0;
        std::ifstream(pidFile) >> group;
        ASSERT_GT(group, 0);
        ASSERT_TRUE(platform_qt::ProcessGroupLives(group));

        QElapsedTimer timer;
        timer.start();
        // Deleting the window stands for a quit that ends the opener's modal loop, while close
        // stands for the user closing the window.
        if (quitting)
            delete window.data();
        else
            window->close();
        // The stop must finish within 4 s and leave no process of the group alive, the background
        // sleep included.
        EXPECT_LT(timer.elapsed(), 4000);
        EXPECT_FALSE(platform_qt::ProcessGroupLives(group));
        // The QPointer becomes null if the window was deleted; a window that survives the close
        // must not report the command as completed.
        if (window) {
            EXPECT_FALSE(window->Completed());
        }
        // When the QPointer is already null this deletes nullptr, which does nothing.
        delete window.data();
    }
}

}  // namespace
