/*
 * Tests CaretBlinker on a manual event loop whose clock the test moves. A CountingHost counts the
 * editor's repaint requests, one per caret blink. The tests check a 500 ms period, pausing while a
 * selection exists or the editor is read-only, a repeating timer from the start, and that the
 * blinker does not keep its editor alive. A separate test checks that DragImage::SetImage leaves a
 * QDrag's pixmap null and its MIME text unchanged.
 */
#include "editor/control/caret_blinker.h"

#include <gtest/gtest.h>

#include <QDrag>
#include <QMimeData>
#include <QWidget>
#include <memory>

#include "editor/control/code_editor.h"
#include "editor/widget/drag_image.h"
#include "platform/event_loop.h"
#include "platform/qt/qt_graphics.h"
#include "support/manual_event_loop.h"

namespace {

class CountingHost : public CodeEditorHost {
public:
    void InvalidateControl(bool) override { ++repaints; }
    int repaints = 0;
};

// The blinker's timer runs on a manual loop whose time the test moves.
class CaretBlinkerTest : public ::testing::Test {
protected:
    // The manual loop is installed before the editor is made, so the editor's timer runs on it.
    void SetUp() override {
        previous = &platform::eventLoop();
        platform::setEventLoop(&loop);
        editor = std::make_shared<CodeEditor>();
        editor->SetHost(&host);
        editor->SetIgnoreRepaint(false);
        editor->SetText("first line\nsecond line");
        // Work queued by SetText is run and its repaints are zeroed, so each test counts only
        // blinks.
        loop.RunPending();
        host.repaints = 0;
    }
    void TearDown() override {
        // The editor goes while the manual loop is still installed, then the loop from before
        // SetUp is put back.
        editor.reset();
        platform::setEventLoop(previous);
    }

    platform::EventLoop* previous = nullptr;
    testing_support::ManualEventLoop loop;
    CountingHost host;
    std::shared_ptr<CodeEditor> editor;
};

TEST_F(CaretBlinkerTest, RepaintsTheCaretEvery500Milliseconds) {
    // Trace: nothing at 499 ms, the first blink at 500, the second at 1000, and by 2500 the count
    // is 5.
    loop.Advance(499);
    EXPECT_EQ(host.repaints, 0);
    loop.Advance(1);
    EXPECT_EQ(host.repaints, 1);
    loop.Advance(500);
    EXPECT_EQ(host.repaints, 2);
    loop.Advance(1500);
    EXPECT_EQ(host.repaints, 5);
}

TEST_F(CaretBlinkerTest, AFreshBlinkerRepeatsBeforeAnyoneAsksIt) {
    CaretBlinker blinker(editor);
    // A blinker repeats by default, before any call changes its mode.
    EXPECT_EQ(blinker.Mode(), platform::Timer::Mode::Multiple);
}

TEST_F(CaretBlinkerTest, FollowsTheEditorsBlinkRequest) {
    // A selection stops the blinking, an empty one starts it again.
    editor->SetSelStart(0);
    editor->SetSelLength(5);
    host.repaints = 0;
    loop.Advance(2000);
    EXPECT_EQ(host.repaints, 0);
    editor->SetSelLength(0);
    host.repaints = 0;
    loop.Advance(500);
    EXPECT_EQ(host.repaints, 1);

    // A read-only editor does not blink.
    editor->SetReadOnly(true);
    editor->SetSelStart(3);
    host.repaints = 0;
    loop.Advance(2000);
    EXPECT_EQ(host.repaints, 0);
}

TEST_F(CaretBlinkerTest, HoldsItsEditorWeakly) {
    auto other = std::make_shared<CodeEditor>();
    CountingHost otherHost;
    other->SetHost(&otherHost);
    other->SetIgnoreRepaint(false);
    CaretBlinker blinker(other);
    // Only other held a shared pointer, so resetting it frees the editor, proving the blinker
    // holds it weakly.
    std::weak_ptr<CodeEditor> watched = other;
    other.reset();
    EXPECT_TRUE(watched.expired());
    // Firing after the editor has gone does nothing and fails nowhere.
    loop.Advance(1000);
    EXPECT_EQ(otherHost.repaints, 0);
}

TEST(DragImage, LeavesTheDragAsItWas) {
    QWidget source;
    QDrag drag(&source);
    auto* data = new QMimeData;
    data->setText("selected text");
    drag.setMimeData(data);
    platform_qt::QtPicture picture(20, 10);
    DragImage::SetImage(drag, &picture);
    EXPECT_TRUE(drag.pixmap().isNull());
    EXPECT_EQ(drag.mimeData()->text(), "selected text");
}

}  // namespace
