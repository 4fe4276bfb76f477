// The editor's view driven as a user drives it: mouse buttons, the wheel, the context menu, the
// window's Edit menu and text dragged and dropped, all through Qt events on the real widgets.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/control/code_editor.h"
#include "editor/widget/code_editor_view.h"
#include "editor/widget/scrollable_code_editor.h"
#include "platform/context_menu.h"
#include "widget_test_support.h"

namespace {

using Int = std::int64_t;

constexpr const char* Sample = "alpha beta gamma\nsecond line here\nthird";

// The middle of the character cell that starts at offset.
QPoint PointAt(CodeEditor& editor, Int offset) {
    double x = 0;
    double y = 0;
    editor.XYAtCharPos(offset, x, y);
    return {static_cast<int>(x) + 1, static_cast<int>(y - editor.TextHeight() / 2)};
}

void Select(CodeEditor& editor, Int start, Int length) {
    editor.SetSelStart(start);
    editor.SetSelLength(length);
}

// Text and selection as one comparable value.
struct State {
    std::string text;
    Int selStart;
    Int selLength;
    bool operator==(const State&) const = default;
};

void PrintTo(const State& state, std::ostream* out) {
    *out << '"' << state.text << "\" sel " << state.selStart << '+' << state.selLength;
}

State StateOf(CodeEditor& editor) {
    return {editor.Text(), editor.SelStart(), editor.SelLength()};
}

// Sends the drag's enter, move and drop at the point, as the platform's drag loop does over a
// widget that accepts each; false when the view refuses one of them.
bool DeliverDrop(QWidget* target, QPoint at, const QMimeData& data,
                 const std::function<void()>& afterMove = {}) {
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    move.setAccepted(false);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted()) return false;
    if (afterMove) afterMove();
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// A window with two editors side by side, shown and active, and optionally an Edit menu bar.
class ViewQTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Open(false)); }

    void TearDown() override {
        CodeEditorView::SetDragRunner({});
        window.reset();
        widget_test::Pump();
    }

    void Open(bool withMenuBar) {
        window = std::make_unique<QWidget>();
        window->resize(820, 420);
        int top = 0;
        if (withMenuBar) {
            auto* bar = new QMenuBar(window.get());
            bar->setNativeMenuBar(false);
            editMenu = bar->addMenu("&Edit");
            for (const char* name :
                 {"EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"}) {
                QAction* item = editMenu->addAction(name);
                item->setObjectName(name);
            }
            Item("EditCopy")->setShortcut(QKeySequence("Ctrl+C"));
            bar->setGeometry(0, 0, 820, 24);
            top = 24;
        }
        first = new ScrollableCodeEditor(window.get());
        first->setGeometry(0, top, 400, 380);
        second = new ScrollableCodeEditor(window.get());
        second->setGeometry(410, top, 400, 380);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        first->SetText(Sample);
        second->SetText(Sample);
        first->view()->setFocus();
        widget_test::Pump();
    }

    QAction* Item(const char* name) const { return editMenu->findChild<QAction*>(name); }

    // Opens the context menu at the offset and runs what pick does with the pop-up, or only
    // notes its items when pick is empty (and closes it). The items as "text" or "text (off)".
    std::vector<std::string> ContextMenu(Int offset, const std::function<void(QMenu&)>& pick) {
        std::vector<std::string> items;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!popup) return;
            shown = true;
            for (const QAction* action : popup->actions()) {
                std::string item = action->isSeparator() ? "-" : action->text().toStdString();
                if (!action->isEnabled()) item += " (off)";
                items.push_back(item);
            }
            if (pick)
                pick(*popup);
            else
                popup->close();
        });
        CodeEditorView* view = first->view();
        const QPoint at = PointAt(first->TheEditor(), offset);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &event);
        widget_test::Pump();
        if (!shown) items.push_back("no menu shown");
        return items;
    }

    std::unique_ptr<QWidget> window;
    ScrollableCodeEditor* first = nullptr;
    ScrollableCodeEditor* second = nullptr;
    QMenu* editMenu = nullptr;
};

// Left and right presses, clicks and drags: only the left button places the caret and selects.
TEST_F(ViewQTest, OnlyTheLeftButtonPlacesTheCaretOrSelects) {
    struct Case {
        const char* name;
        Qt::MouseButton button;
        Int selStart, selLength;  // before the press
        Int press, release;       // offsets; a drag when they differ
        Int wantStart, wantLength;
    };
    const Case cases[] = {
        {"left click places the caret", Qt::LeftButton, 0, 0, 8, 8, 8, 0},
        {"left drag selects", Qt::LeftButton, 0, 0, 2, 10, 2, 8},
        {"right click keeps the caret", Qt::RightButton, 0, 0, 8, 8, 0, 0},
        {"right click keeps the selection", Qt::RightButton, 6, 4, 12, 12, 6, 4},
        {"right click inside the selection keeps it", Qt::RightButton, 6, 4, 7, 7, 6, 4},
        {"right drag selects nothing", Qt::RightButton, 0, 0, 2, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Open(false));
        CodeEditor& editor = first->TheEditor();
        CodeEditorView* view = first->view();
        std::vector<std::string> ups;
        first->events.MouseUp = [&](Int x, Int) { ups.push_back(std::to_string(x)); };
        Select(editor, c.selStart, c.selLength);
        const QPoint from = PointAt(editor, c.press);
        const QPoint to = PointAt(editor, c.release);
        QTest::mousePress(view, c.button, {}, from);
        if (c.release != c.press) {
            QTest::mouseMove(view, from + QPoint(1, 0));
            QTest::mouseMove(view, to);
        }
        QTest::mouseRelease(view, c.button, {}, to);
        widget_test::Pump();
        EXPECT_EQ(StateOf(editor), (State{Sample, c.wantStart, c.wantLength}));
        // A contextual press gets no release.
        EXPECT_EQ(ups.size(), c.button == Qt::LeftButton ? 1u : 0u);
    }
}

// Parts of a notch, as touchpads and fine wheels send them, add up to whole lines.
TEST_F(ViewQTest, WheelDeltasOfAnySizeScrollOneLinePer120) {
    struct Case {
        const char* name;
        std::vector<int> deltas;
        Int lines;
    };
    const Case cases[] = {
        {"one notch", {-120}, 1},
        {"six touchpad steps", {-40, -40, -40, -40, -40, -40}, 2},
        {"less than a notch", {-40, -40}, 0},
        {"a remainder carries over", {-150, -90}, 2},
        {"back up", {-360, 60, 60, 30}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Open(false));
        first->SetText(widget_test::NumberedLines(400));
        widget_test::Pump();
        CodeEditorView* view = first->view();
        for (const int delta : c.deltas) {
            const QPointF at(100, 100);
            QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &wheel);
        }
        widget_test::Pump();
        EXPECT_EQ(first->TheEditor().ScrollPosition(), c.lines);
    }
}

TEST_F(ViewQTest, TheContextMenuOffersTheEditItemsAndRunsTheChosenOne) {
    CodeEditor& editor = first->TheEditor();
    QApplication::clipboard()->clear();
    std::vector<std::string> chosen;
    first->events.ContextualMenuAction = [&](QAction* item) {
        chosen.push_back(item->objectName().toStdString());
    };
    Select(editor, 6, 4);  // "beta"
    QTest::mouseClick(first->view(), Qt::RightButton, {}, PointAt(editor, 2));
    const auto items = ContextMenu(2, [](QMenu& popup) { QTest::keyClick(&popup, Qt::Key_C); });
    EXPECT_EQ(items, (std::vector<std::string>{"Cu&t", "&Copy", "&Paste (off)", "&Delete", "-",
                                               "Select &All"}));
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "beta");
    EXPECT_EQ(chosen, std::vector<std::string>{"EditCopy"});
    EXPECT_EQ(StateOf(editor), (State{Sample, 6, 4}));

    // The owner's items come first, then a separator; without a selection Cut, Copy and
    // Delete are off. Select All reaches the editor.
    first->events.ConstructContextualMenu = [](platform::ContextMenu& menu, Int, Int) {
        menu.Append({"Mine", "&Mine", "", true});
        return false;
    };
    Select(editor, 3, 0);
    const auto withOwner = ContextMenu(3, [](QMenu& popup) { QTest::keyClick(&popup, Qt::Key_A); });
    EXPECT_EQ(withOwner, (std::vector<std::string>{"&Mine", "-", "Cu&t (off)", "&Copy (off)",
                                                   "&Paste", "&Delete (off)", "-", "Select &All"}));
    EXPECT_EQ(StateOf(editor), (State{Sample, 0, static_cast<Int>(std::string(Sample).size())}));
    EXPECT_EQ(chosen, (std::vector<std::string>{"EditCopy", "EditSelectAll"}));

    // An owner that builds the menu itself gets nothing added.
    first->events.ConstructContextualMenu = [](platform::ContextMenu& menu, Int, Int) {
        menu.Append({"Only", "Only", "", true});
        return true;
    };
    EXPECT_EQ(ContextMenu(3, {}), std::vector<std::string>{"Only"});
}

// The editor's menu update enables the items of the bar its window shows, when a menu opens
// and before a shortcut runs.
TEST_F(ViewQTest, TheMenuUpdateEnablesTheItemsOfTheWindowsBar) {
    ASSERT_NO_FATAL_FAILURE(Open(true));
    CodeEditor& editor = first->TheEditor();
    ASSERT_TRUE(first->view()->hasFocus());
    int copies = 0;
    QObject::connect(Item("EditCopy"), &QAction::triggered, [&] {
        ++copies;
        editor.EditCopy();
    });
    QApplication::clipboard()->setText("held");
    editMenu->popup(window->mapToGlobal(QPoint(0, 24)));
    editMenu->close();
    EXPECT_FALSE(Item("EditCopy")->isEnabled());
    EXPECT_FALSE(Item("EditCut")->isEnabled());
    EXPECT_FALSE(Item("EditClear")->isEnabled());
    EXPECT_TRUE(Item("EditPaste")->isEnabled());
    EXPECT_TRUE(Item("EditSelectAll")->isEnabled());

    // Once the focus has left the editor its states no longer hold: the items are on, as the
    // window's own update finds them. Coming back and opening the menu sets them again.
    QLineEdit field(window.get());
    field.show();
    field.setFocus();
    ASSERT_TRUE(field.hasFocus());
    EXPECT_TRUE(Item("EditCopy")->isEnabled());
    EXPECT_TRUE(Item("EditCut")->isEnabled());
    first->view()->setFocus();
    editMenu->popup(window->mapToGlobal(QPoint(0, 24)));
    editMenu->close();
    EXPECT_FALSE(Item("EditCopy")->isEnabled());

    // A selection made since: Control+C finds Copy enabled and runs it.
    Select(editor, 0, 5);
    QTest::keyClick(first->view(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(Item("EditCut")->isEnabled());
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "alpha");
}

// Text dragged within the editor moves, into the other editor is copied, and from outside is
// inserted; a drop without text changes nothing and files pass on to the window.
TEST_F(ViewQTest, DropsMoveCopyOrInsertText) {
    enum class From { Same, Other, Outside };
    struct Case {
        const char* name;
        From from;
        const char* dropped;  // outside: the item's text; nullptr: files only
        Int drop;             // offset in the target
        bool accepted;
        State target;
        State whileOver;  // the target while the drag moves over it
    };
    const std::string s = Sample;
    const Case cases[] = {
        // "beta" (6+4) dropped after "gamma": removed there, inserted at 12.
        {"within one editor it moves",
         From::Same,
         nullptr,
         16,
         true,
         {"alpha  gammabeta\nsecond line here\nthird", 12, 4},
         {s, 6, 4}},
        {"within one editor onto itself nothing changes",
         From::Same,
         nullptr,
         8,
         true,
         {s, 6, 4},
         {s, 6, 4}},
        {"into another editor it is copied",
         From::Other,
         nullptr,
         17,
         true,
         {"alpha beta gamma\nbetasecond line here\nthird", 17, 4},
         {s, 17, 0}},
        {"text from outside is inserted",
         From::Outside,
         "XY",
         0,
         true,
         {"XYalpha beta gamma\nsecond line here\nthird", 0, 2},
         {s, 0, 0}},
        {"files from outside pass on", From::Outside, nullptr, 3, false, {s, 0, 0}, {s, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Open(false));
        CodeEditor& source = first->TheEditor();
        ScrollableCodeEditor* target = c.from == From::Other ? second : first;
        CodeEditor& editor = target->TheEditor();
        Select(editor, 0, 0);
        State whileOver = StateOf(editor);
        bool accepted = false;
        const auto deliver = [&](const QMimeData& data) {
            accepted = DeliverDrop(target->view(), PointAt(editor, c.drop), data,
                                   [&] { whileOver = StateOf(editor); });
        };
        if (c.from == From::Outside) {
            QMimeData data;
            if (c.dropped)
                data.setText(c.dropped);
            else
                data.setUrls({QUrl::fromLocalFile("/tmp/a.c")});
            deliver(data);
        } else {
            // A press inside the selection and a move past the threshold start the drag.
            Select(source, 6, 4);
            CodeEditorView::SetDragRunner([&](QDrag& drag) { deliver(*drag.mimeData()); });
            const QPoint press = PointAt(source, 7);
            QTest::mousePress(first->view(), Qt::LeftButton, {}, press);
            QTest::mouseMove(first->view(), press + QPoint(0, 1));
            QTest::mouseMove(first->view(), press + QPoint(30, 0));
            QTest::mouseRelease(first->view(), Qt::LeftButton, {}, press + QPoint(30, 0));
        }
        widget_test::Pump();
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(whileOver, c.whileOver);
        EXPECT_EQ(StateOf(editor), c.target);
        if (c.from == From::Other) EXPECT_EQ(source.Text(), s);
        // Each drop that changed the text is one undo step.
        if (editor.Text() != s) {
            editor.Undo();
            EXPECT_EQ(editor.Text(), s);
        }
    }
}

}  // namespace
