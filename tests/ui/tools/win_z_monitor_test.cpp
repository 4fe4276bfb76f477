/*
 * Tests the clipboard monitor window, which reads the clipboard on a reader thread once per
 * reading period and lists each new text once. ZMonitorTest replaces the event loop with a
 * ManualEventLoop, so ticks happen only when the test advances virtual time. Settle then releases
 * the baton in short slices so the reader can finish, and runs the pending work that hands its
 * rows to the window. HeldClipboard blocks a reading, to test ticks that arrive during a reading
 * and a close that comes while one is under way. RealClipboardMonitorTest reads the Qt clipboard
 * on real time.
 */
#include "ui/tools/win_z_monitor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/qt/qt_clipboard.h"
#include "platform/run_baton.h"
#include "support/manual_event_loop.h"
#include "support/qt/layout_check.h"
#include "ui/tools/register_openers.h"
#include "z_tools_fixture.h"

namespace {

using tools::winZMonitor;

class ZMonitorTest : public testing_support::ToolWindowFixture {
protected:
    void SetUp() override {
        // The toolkit's loop is saved so TearDown can put it back.
        ToolWindowFixture::SetUp();
        // Readings come on virtual time.
        toolkitLoop_ = &platform::eventLoop();
        platform::setEventLoop(&time);
    }
    void TearDown() override {
        ToolWindowFixture::TearDown();
        platform::setEventLoop(toolkitLoop_);
    }

    // Lets the reader started by a tick run to its end, and the rows it handed over arrive.
    void Settle(winZMonitor& window) {
        // Gives up after 5000 rounds of 1 ms, about five seconds; during each sleep the baton is
        // released so the reader can progress, and the loop stops as soon as the reader is done.
        for (int round = 0; round < 5000 && window.ReaderRunning(); ++round) {
            platform::BatonRelease letTheReaderRun;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Delivers the rows the reader posted to the loop, which the window then lists.
        time.RunPending();
    }

    // Puts the text on the clipboard and waits for the next reading.
    void Copy(winZMonitor& window, const std::string& text) {
        clipboard.SetText(text);
        time.Advance(winZMonitor::kReadingPeriodMs);
        Settle(window);
    }

    static std::vector<std::string> Rows(const winZMonitor& window) {
        std::vector<std::string> rows;
        const controls::ZListbox& list = *window.lstContinutFolder();
        for (int row = 0; row < list.RowCount(); ++row) rows.push_back(list.CellText(row, 0));
        return rows;
    }

    testing_support::ManualEventLoop time;

private:
    platform::EventLoop* toolkitLoop_ = nullptr;
};

TEST_F(ZMonitorTest, ListsEachNewClipOnceAndNeverASecretOrItsOwnName) {
    clipboard.SetText("there before");
    winZMonitor* window = winZMonitor::Instance();
    EXPECT_EQ(window->windowTitle().toStdString(), "Clipboard Monitor Utility");
    EXPECT_EQ(window->size(), QSize(282, 352));
    // At 1499 ms no reading has happened yet; one more millisecond brings the first reading, which
    // lists the text that was already on the clipboard when the window opened.
    time.Advance(1499);
    Settle(*window);
    EXPECT_TRUE(Rows(*window).empty());
    time.Advance(1);
    Settle(*window);
    EXPECT_EQ(Rows(*window), (std::vector<std::string>{"there before"}));

    // Copying a and b again adds no row: a text is skipped if it was listed at any time before,
    // not only when it matches the last one.
    Copy(*window, "a");
    Copy(*window, "b");
    Copy(*window, "a");
    Copy(*window, "b");
    Copy(*window, "zorvik");
    // The secret is read at the next tick but is neither listed nor added to aArray.
    clipboard.SetSecret("hunter2");
    time.Advance(winZMonitor::kReadingPeriodMs);
    Settle(*window);
    Copy(*window, "two\r\nlines");
    EXPECT_EQ(Rows(*window), (std::vector<std::string>{"there before", "a", "b", "two\r\nlines"}));
    // aArray starts with an entry that is never listed, followed by every listed clip in order;
    // copying that first entry adds nothing.
    EXPECT_EQ(window->aArray(),
              (std::vector<std::string>{"zorvik", "there before", "a", "b", "two\r\nlines"}));
}

TEST_F(ZMonitorTest, EachClipTakesOneRowAtEveryWidth) {
    winZMonitor* window = winZMonitor::Instance();
    Copy(*window, "it's a test");
    Copy(*window, "def f():\n    return 1\n");
    ASSERT_EQ(Rows(*window).size(), 2u);
    controls::ZListbox& list = *window->lstContinutFolder();
    for (const QSize size : {window->minimumSize(), QSize(282, 352), QSize(500, 600)}) {
        window->resize(size);
        QApplication::processEvents();
        for (const std::string& fault : testing_support::LayoutFaults(*window))
            ADD_FAILURE() << size.width() << ": " << fault;
        // Each row's ink stays within its own row: the second clip's two lines do not spill
        // into a row of their own, and the first clip's row holds nothing of the second.
        const QImage image = list.viewport()->grab().toImage();
        const QRect first = list.visualItemRect(list.ItemAt(0));
        const QRect second = list.visualItemRect(list.ItemAt(1));
        ASSERT_EQ(first.bottom() + 1, second.top());
        // Counts the pixel lines inside a row that hold a dark pixel, leaving out 2 px at the top
        // and bottom and 5 px at the left; each line stops at its first dark pixel, so it counts
        // at most once.
        const auto inkRows = [&](const QRect& row) {
            int rows = 0;
            for (int y = row.top() + 2; y < row.bottom() - 1; ++y)
                for (int x = row.left() + 5; x < row.right(); ++x)
                    if (qGray(image.pixel(x, y)) < 128) {
                        ++rows;
                        break;
                    }
            return rows;
        };
        const int lineHeight = list.fontMetrics().height();
        EXPECT_GT(inkRows(first), 0);
        EXPECT_GT(inkRows(second), 0);
        // The two-line clip must be drawn within one line height, so it shows as a single line.
        EXPECT_LE(inkRows(second), lineHeight) << "one line of text in the row";
    }
}

// Instance returns the same window while it exists; once it is closed and events have run it is
// gone, and the new window's first reading lists the unchanged clipboard text again, so what has
// been listed belongs to each window.
TEST_F(ZMonitorTest, ANewWindowListsAgainWhatAnEarlierOneListed) {
    winZMonitor* first = winZMonitor::Instance();
    EXPECT_EQ(winZMonitor::Instance(), first);
    Copy(*first, "again");
    first->close();
    QApplication::processEvents();
    ASSERT_EQ(winZMonitor::Existing(), nullptr);
    winZMonitor* second = winZMonitor::Instance();
    time.Advance(winZMonitor::kReadingPeriodMs);
    Settle(*second);
    EXPECT_EQ(Rows(*second), (std::vector<std::string>{"again"}));
}

// A clipboard whose reading waits until the test lets it go.
class HeldClipboard : public testing_support::FormatsClipboard {
public:
    // Counts the reading and wakes WaitForReading, then blocks until Release; the baton is
    // released meanwhile so the main thread can keep going.
    std::optional<std::string> PublicText() override {
        {
            // The reader waits off the baton, as it does for the toolkit's clipboard.
            platform::BatonRelease release;
            std::unique_lock lock(mutex_);
            ++readings;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
        }
        return FormatsClipboard::PublicText();
    }
    // Blocks the test until at least count readings have begun.
    void WaitForReading(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return readings >= count; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    int Readings() {
        std::lock_guard lock(mutex_);
        return readings;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    int readings = 0;
};

TEST_F(ZMonitorTest, ATickDuringAReadingPassesAndClosingWaitsForTheReading) {
    HeldClipboard held;
    held.SetText("slow");
    winZMonitor* window = winZMonitor::Instance();
    time.Advance(winZMonitor::kReadingPeriodMs);
    {
        // Releases the baton long enough for the reader to start and reach PublicText.
        platform::BatonRelease letTheReaderStart;
        held.WaitForReading(1);
    }
    ASSERT_TRUE(window->ReaderRunning());
    // Three more periods pass while the reading is blocked, and they start no further reading.
    time.Advance(3 * winZMonitor::kReadingPeriodMs);
    EXPECT_EQ(held.Readings(), 1);

    // The releaser frees the reading 100 ms later, while close blocks waiting for the reader;
    // close returns only after the reading has finished.
    std::thread releaser([&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        held.Release();
    });
    window->close();
    releaser.join();
    EXPECT_FALSE(window->ReaderRunning());
    // The reading that was under way at the close still adds its text to aArray.
    EXPECT_EQ(window->aArray(), (std::vector<std::string>{"zorvik", "slow"}));
    // The row handed over after the close reaches no window.
    QApplication::processEvents();
    time.RunPending();
    EXPECT_EQ(held.Readings(), 1);
    // Points the platform back at the fixture's clipboard before held is destroyed at the end of
    // the test.
    platform::setClipboard(&clipboard);
}

TEST_F(ZMonitorTest, ADoubleClickOpensTheClipAsANewSnippet) {
    winZMonitor* window = winZMonitor::Instance();
    Copy(*window, "first\nclip");
    controls::ZListbox& list = *window->lstContinutFolder();

    // Nothing to open yet.
    list.SetListIndex(0);
    window->lstContinutFolder_DoubleClick();
    EXPECT_FALSE(modExtra::pWinNewEditVisible);

    int opened = 0;
    std::vector<std::string> contents;
    QWidget editor;
    // Both openers are replaced with lambdas that count the openings and record the content handed
    // to the editor.
    controls::openers().winNewEditSnippet = [&] {
        ++opened;
        return &editor;
    };
    controls::openers().fillSnippetEditor = [&](QWidget* target,
                                                const controls::SnippetEditorFields& fields) {
        EXPECT_EQ(target, &editor);
        contents.push_back(fields.cZ);
    };
    // Edit mode stays false after the double click, so the clip opens as a new snippet and not as
    // an edit of an existing one.
    mSnippet::pSnippetEditMode = false;
    const QRect place = list.visualItemRect(list.ItemAt(0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, place.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, place.center());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(contents, (std::vector<std::string>{"first\nclip"}));
    EXPECT_TRUE(modExtra::pWinNewEditVisible);
    EXPECT_FALSE(mSnippet::pSnippetEditMode);

    // One snippet editor at a time.
    window->lstContinutFolder_DoubleClick();
    EXPECT_EQ(opened, 1);
    modExtra::pWinNewEditVisible = false;
    window->lstContinutFolder_DoubleClick();
    EXPECT_EQ(opened, 2);
}

TEST_F(ZMonitorTest, TheOpenerReturnsTheOneMonitor) {
    tools::RegisterOpeners();
    QWidget* window = controls::openers().winZMonitor();
    EXPECT_EQ(window, winZMonitor::Existing());
    EXPECT_EQ(controls::openers().winZMonitor(), window);
    tools::UnregisterOpeners();
}

// The toolkit's clipboard, read from the reader thread through the main thread, on real time.
class RealClipboardMonitorTest : public testing_support::ToolWindowFixture {
protected:
    // The Qt clipboard replaces the fixture's clipboard, and TearDown puts the fixture's one back.
    void SetUp() override {
        ToolWindowFixture::SetUp();
        platform::setClipboard(&system);
    }
    void TearDown() override {
        ToolWindowFixture::TearDown();
        platform::setClipboard(&clipboard);
    }
    platform_qt::QtClipboard system;
};

TEST_F(RealClipboardMonitorTest, ReadsTheToolkitsClipboardAndSkipsItsSecrets) {
    QClipboard& board = *QGuiApplication::clipboard();
    // The password-manager hint marks the data as secret; the QClipboard takes ownership of the
    // QMimeData passed to setMimeData.
    auto* secret = new QMimeData;
    secret->setText("password");
    secret->setData("x-kde-passwordManagerHint", "secret");
    board.setMimeData(secret);
    winZMonitor* window = winZMonitor::Instance();
    // Two readings: the secret's, then the plain text's.
    QTest::qWait(winZMonitor::kReadingPeriodMs + 300);
    board.setText("plain text");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->lstContinutFolder()->RowCount() > 0; }, 10000));
    EXPECT_EQ(window->lstContinutFolder()->CellText(0, 0), "plain text");
    EXPECT_EQ(window->aArray(), (std::vector<std::string>{"zorvik", "plain text"}));
    // Close waits for any reading under way, so the reader has stopped when it returns.
    window->close();
    EXPECT_FALSE(window->ReaderRunning());
}

}  // namespace
