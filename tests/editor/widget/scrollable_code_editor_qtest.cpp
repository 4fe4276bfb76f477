/*
 * Drives a ScrollableCodeEditor on a shown window with simulated user input: mouse presses and
 * drags on its vertical scroll bar, keys, an enter event and the wheel on the editor's view, and
 * copy and paste through the application's clipboard. Each test gets a fresh 600 by 600 window
 * holding the container at 535 by 543, and only starts once the window is exposed. Between a
 * simulated input and its check the tests pump the event loop, because scrolling, repainting and
 * typing can take effect on later passes. TearDown destroys the window and pumps again so that
 * queued work from one test cannot run during the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "editor/control/code_editor.h"
#include "editor/widget/code_editor_view.h"
#include "editor/widget/scrollable_code_editor.h"
#include "widget_test_support.h"

namespace {

// The middle of a bar's thumb, in the bar's coordinates.
QPoint ThumbCentre(QScrollBar* bar) {
    // The style option mirrors the bar's current state so that the style computes the thumb's
    // rectangle exactly as it paints it; the range, position, steps and inversion are copied
    // because the thumb's place and length depend on them.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()
        ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar)
        .center();
}

// A real container in a window on the offscreen screen, driven with the mouse.
class ScrollableCodeEditorQTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(600, 600);
        container = new ScrollableCodeEditor(window.get());
        container->setGeometry(0, 0, 535, 543);
        window->show();
        // Mouse and key input needs the window mapped on the screen, so the test stops here if it
        // never becomes exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        // Destroying the window deletes the container with it as a child; the pump afterwards runs
        // deferred deletions and queued events before the next test starts.
        window.reset();
        widget_test::Pump();
    }

    std::unique_ptr<QWidget> window;
    // Owned by the window through Qt's parent chain, so the fixture never deletes it itself.
    ScrollableCodeEditor* container = nullptr;
};

TEST_F(ScrollableCodeEditorQTest, DraggingTheThumbScrollsTheEditorWhileTheDragGoesOn) {
    ASSERT_TRUE(container->IsOpen());
    // 2000 lines give the bar a range large enough that the 60 and 120 pixel drags below both
    // change its value.
    container->SetText(widget_test::NumberedLines(2000));
    QScrollBar* bar = container->vScrollBar();
    CodeEditor& editor = container->TheEditor();
    ASSERT_GT(bar->maximum(), 0);
    const QPoint start = ThumbCentre(bar);
    QTest::mousePress(bar, Qt::LeftButton, {}, start);
    // Moves with the button still held: the checks below run before any release, so they prove the
    // editor follows the thumb during the drag, not only once it ends.
    QTest::mouseMove(bar, start + QPoint(0, 60));
    widget_test::Pump();
    const auto during = editor.ScrollPosition();
    EXPECT_GT(during, 0);
    // The bar's value and the editor's scroll position are the same unit, one line per step.
    EXPECT_EQ(bar->value(), during);
    QTest::mouseMove(bar, start + QPoint(0, 120));
    widget_test::Pump();
    // A second, longer move must scroll further than the first.
    EXPECT_GT(editor.ScrollPosition(), during);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, start + QPoint(0, 120));
    // After the release the editor ends where the bar ends.
    EXPECT_EQ(editor.ScrollPosition(), bar->value());
}

TEST_F(ScrollableCodeEditorQTest, ClickingTheBarsArrowAreaPagesTheEditor) {
    container->SetText(widget_test::NumberedLines(500));
    QScrollBar* bar = container->vScrollBar();
    // Below the thumb: one page down.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 40));
    widget_test::Pump();
    // One page click from position 0 lands exactly on the bar's page step.
    EXPECT_EQ(container->ScrollPosition(), bar->pageStep());
}

TEST_F(ScrollableCodeEditorQTest, TheEditorsOwnScrollMovesTheThumbAndRepaintsTheView) {
    container->SetText(widget_test::NumberedLines(500));
    // The pump lets the text's first paint go by, so the paint counted below comes from the scroll
    // alone.
    widget_test::Pump();
    int paints = 0;
    // Counts paint events reaching the view without consuming them, since eventFilter returns
    // false.
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++*count;
            return false;
        }
    } counter(&paints);
    container->view()->installEventFilter(&counter);
    // The scroll starts in the editor itself, not at the bar; the next check runs without pumping,
    // so the bar follows the editor at once.
    container->TheEditor().PageDown();
    EXPECT_EQ(container->vScrollBar()->value(), container->ScrollPosition());
    EXPECT_GT(container->ScrollPosition(), 0);
    // The repaint is queued, so the loop is pumped until one arrives; the filter is removed before
    // the stack-local counter goes away.
    EXPECT_TRUE(widget_test::PumpUntil([&] { return paints > 0; }));
    container->view()->removeEventFilter(&counter);
}

TEST_F(ScrollableCodeEditorQTest, TheViewHostsTheEditor) {
    CodeEditor& editor = container->TheEditor();
    // The editor draws on and takes input through the view, which is its host.
    EXPECT_EQ(editor.Host(), container->view());
    // The editor's opening made the view take the focus and show the text cursor.
    EXPECT_EQ(container->view()->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(container->view()->cursor().shape(), Qt::IBeamCursor);
    double x = 0;
    double y = 0;
    // getFieldXY reports the view's top-left corner in global screen coordinates, the same point
    // mapToGlobal gives for the view's origin.
    editor.getFieldXY(x, y);
    const QPoint origin = container->view()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(QPoint(static_cast<int>(x), static_cast<int>(y)), origin);
}

TEST_F(ScrollableCodeEditorQTest, TheViewsOwnEventsReachTheHost) {
    std::vector<std::string> log;
    // Key names reach the host as text: Key_A arrives as "a" and Escape as the single escape
    // character.
    container->events.KeyUp = [&](const std::string& key) { log.push_back("KeyUp " + key); };
    container->events.MouseEnter = [&] { log.push_back("MouseEnter"); };
    QWidget* view = container->view();
    QTest::keyRelease(view, Qt::Key_A);
    QTest::keyRelease(view, Qt::Key_Escape);
    // All three points of the enter event are set to the same spot inside the view; only the fact
    // of entering is checked.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(view, &enter);
    EXPECT_EQ(log, (std::vector<std::string>{"KeyUp a", "KeyUp \x1B", "MouseEnter"}));
    // The editor's opening lets the view take drops of text.
    EXPECT_TRUE(view->acceptDrops());
}

// Tab is the editor's key once it accepts tabs, not a move to the next control.
TEST_F(ScrollableCodeEditorQTest, TabStaysInTheEditor) {
    // Qt gives keyboard focus only to a widget in an active window, so the test waits for
    // activation before checking focus.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    container->SetFocus();
    // SetFocus on the container puts the focus on the view, not on the container.
    ASSERT_EQ(QApplication::focusWidget(), container->view());
    // Had the view not taken Tab as its own key, Qt would have moved the focus to the next widget
    // in the chain, the vertical bar.
    QTest::keyClick(container->view(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), container->view());
}

}  // namespace

namespace {

// A user at the real widget: keys typed, a mouse selection, the wheel, and the real clipboard.
TEST_F(ScrollableCodeEditorQTest, TypingSelectingScrollingAndTheClipboardWorkAsAUserExpects) {
    CodeEditor& editor = container->TheEditor();
    CodeEditorView* view = container->view();
    // Typing needs the keyboard focus on the view; the pump lets the focus change settle first.
    view->setFocus();
    widget_test::Pump();

    // keyClicks types one character at a time through the view's key handling.
    QTest::keyClicks(view, "int x;");
    widget_test::Pump();
    EXPECT_EQ(editor.Text(), "int x;");
    // Backspace removes the last character typed, taking "int x;" to "int x".
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_EQ(editor.Text(), "int x");

    // Press at the text's start and drag along the first line: a selection from offset 0.
    editor.SetCaretPos(0);
    double x0 = 0;
    double y0 = 0;
    editor.XYAtCharPos(0, x0, y0);
    double x3 = 0;
    double y3 = 0;
    editor.XYAtCharPos(3, x3, y3);
    // Half a text height above the y reported for offset 0 puts the press inside the first line;
    // one pixel right of the text's start keeps it on the first character.
    const int y = static_cast<int>(y0) - editor.TextHeight() / 2;
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(static_cast<int>(x0) + 1, y));
    // In "int x" offset 3 is the space, so x3 is the boundary between "t" and the space; the move
    // there and one pixel beyond ends the drag on that boundary, selecting offsets 0 to 3.
    QTest::mouseMove(view, QPoint(static_cast<int>(x3), y));
    QTest::mouseMove(view, QPoint(static_cast<int>(x3) + 1, y));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(static_cast<int>(x3) + 1, y));
    widget_test::Pump();
    EXPECT_EQ(editor.SelStart(), 0);
    EXPECT_EQ(editor.SelText(), "int");

    // Copy and paste go through the system clipboard.
    container->Copy();
    // Copy put the selected "int" on the application clipboard.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "int");
    // The caret goes to offset 5, the end of "int x", so pasting appends the clipboard text,
    // giving "int xint".
    editor.SetCaretPos(static_cast<std::int64_t>(editor.Text().size()));
    container->Paste();
    EXPECT_EQ(editor.Text(), "int xint");

    // The wheel scrolls a long text down.
    container->SetText(widget_test::NumberedLines(400));
    widget_test::Pump();
    ASSERT_EQ(editor.ScrollPosition(), 0);
    // An angle delta of 120 is one notch of a standard wheel; the negative y value is a turn
    // towards the user, which scrolls down.
    QWheelEvent wheel(QPointF(100, 100), view->mapToGlobal(QPointF(100, 100)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    widget_test::Pump();
    EXPECT_GT(editor.ScrollPosition(), 0);
}

}  // namespace
