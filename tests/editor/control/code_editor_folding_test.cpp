/*
 * Tests the folding commands on a seven-line text with one block nested inside another: toggling,
 * folding at the caret, fold all, unfold all and the enable switch. It also checks that the caret
 * leaves a range it would be hidden in. Visibility turns every line's state into one character, so
 * that a whole fold state compares as a string. The last test wraps the LineCountChanged event
 * and, from a second thread, checks that the line lock is held whenever a command fires it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "editor/control/control_test_support.h"
#include "editor/model/lines_lock.h"

namespace {

using control_test::ControlTest;
using control_test::MakeBlockDefinition;
using control_test::TestEditor;

// 0 "a {", 1 "b", 2 "c {", 3 "d", 4 "}", 5 "}", 6 "e". Visibility shows a hidden line as
// '-', a folded block start as 'F'.
constexpr const char* Blocks = "a {\nb\nc {\nd\n}\n}\ne";

class FoldingTest : public ControlTest {
protected:
    // An editor whose lines carry their block information, folding on.
    std::shared_ptr<TestEditor> MakeEditor(bool folding = true) {
        // The block definition and ReindentText give the lines the block starts and ends that the
        // folding commands read.
        auto editor = MakeOpenEditor();
        editor->SetSyntaxDefinition(MakeBlockDefinition());
        editor->SetText(Blocks);
        editor->ReindentText();
        editor->SetEnableLineFoldings(folding);
        // Clearing the set of lines to repaint lets later checks of invalidLines see only what the
        // tested command adds.
        editor->SetInvalidLines(nullptr);
        return editor;
    }

    static std::string Visibility(TestEditor& editor) {
        std::string shown;
        for (std::int64_t i = 0; i < editor.LineCount(); ++i) {
            const auto line = editor.lines()->getLine(i);
            shown += !line->visible ? '-' : (line->folded ? 'F' : 'v');
        }
        return shown;
    }

    // Whether a thread other than this one finds the editor's line lock taken.
    static bool LinesLockedElsewhere(TestEditor& editor) {
        const auto section = editor.lines()->linesLock;
        // Without a lock object there is nothing to hold, so this reports the lock as not taken.
        if (!section) return false;
        std::atomic<bool> taken{false};
        // The probe runs on its own thread because the lock may be held by this one; it unlocks
        // only when its own try_lock succeeded.
        std::thread probe([&] {
            if (section->try_lock())
                section->unlock();
            else
                taken = true;
        });
        probe.join();
        return taken;
    }
};

TEST_F(FoldingTest, ToggleOnABlockEndFoldsItsBlockAndMovesAHiddenCaret) {
    auto editor = MakeEditor();
    editor->SetCaretPos(editor->LineOffset(3) + 1);
    editor->ToggleLineFold(4);
    EXPECT_EQ(Visibility(*editor), "vvF--vv");
    EXPECT_EQ(editor->CaretPos(), editor->LineOffset(2));
    EXPECT_EQ(editor->SelLength(), 0);
    EXPECT_TRUE(editor->FullRefresh());

    // Toggling the folded start line unfolds the block again.
    editor->ToggleLineFold(2);
    EXPECT_EQ(Visibility(*editor), "vvvvvvv");
}

TEST_F(FoldingTest, FoldingElsewhereLeavesTheCaretAlone) {
    auto editor = MakeEditor();
    editor->SetCaretPos(editor->LineOffset(6));
    editor->ToggleLineFold(0);
    EXPECT_EQ(Visibility(*editor), "F-----v");
    EXPECT_EQ(editor->CaretPos(), editor->LineOffset(6));

    // A line that neither starts nor ends a block: only that line is repainted.
    editor->SetInvalidLines(nullptr);
    editor->ToggleLineFold(6);
    EXPECT_EQ(editor->invalidLines().size(), 1u);
    EXPECT_TRUE(editor->invalidLines().count(6));
}

TEST_F(FoldingTest, EveryCommandIsANoOpWithFoldingOff) {
    auto editor = MakeEditor(false);
    editor->SetCaretPos(editor->LineOffset(3));
    editor->SetInvalidLines(nullptr);
    // With folding off, each of these commands changes no flag and marks no line for repainting.
    editor->ToggleLineFold(2);
    editor->FoldBlockAtCaretPos();
    editor->FoldAllLines();
    editor->UnfoldAllLines();
    EXPECT_EQ(Visibility(*editor), "vvvvvvv");
    EXPECT_TRUE(editor->invalidLines().empty());
}

TEST_F(FoldingTest, FoldAllAndUnfoldAllLeaveTheCaret) {
    auto editor = MakeEditor();
    editor->SetCaretPos(editor->LineOffset(3));
    editor->FoldAllLines();
    EXPECT_EQ(Visibility(*editor), "F-----v");
    EXPECT_TRUE(editor->lines()->getLine(2)->folded);
    EXPECT_EQ(editor->CaretPos(), editor->LineOffset(3));
    editor->UnfoldAllLines();
    EXPECT_EQ(Visibility(*editor), "vvvvvvv");

    // Switching folding off unfolds; switching it on folds nothing.
    editor->FoldAllLines();
    editor->SetEnableLineFoldings(false);
    EXPECT_EQ(Visibility(*editor), "vvvvvvv");
    editor->SetEnableLineFoldings(true);
    EXPECT_EQ(Visibility(*editor), "vvvvvvv");
}

TEST_F(FoldingTest, OpeningBlockLineAndFoldAtCaret) {
    auto editor = MakeEditor();
    EXPECT_EQ(editor->OpeningBlockLineForLine(1), 0);
    EXPECT_EQ(editor->OpeningBlockLineForLine(3), 2);
    // The enclosing block wins over the line's own.
    EXPECT_EQ(editor->OpeningBlockLineForLine(2), 0);
    EXPECT_EQ(editor->OpeningBlockLineForLine(0), 0);
    EXPECT_EQ(editor->OpeningBlockLineForLine(6), -1);

    editor->SetCaretPos(editor->LineOffset(3));
    editor->FoldBlockAtCaretPos();
    EXPECT_EQ(Visibility(*editor), "vvF--vv");
    editor->SetCaretPos(editor->LineOffset(6));
    editor->FoldBlockAtCaretPos();
    EXPECT_EQ(Visibility(*editor), "vvF--vv");
}

TEST_F(FoldingTest, EveryChangeOfFoldingFlagsHoldsTheLineLock) {
    auto editor = MakeEditor();
    std::vector<std::string> unlocked;
    std::string step;
    editor->events.LineCountChanged = [&](std::int64_t) {
        // A step is recorded by name whenever the event fires while no other thread could see the
        // lock taken.
        if (!LinesLockedElsewhere(*editor)) unlocked.push_back(step);
    };
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"toggle", [&] { editor->ToggleLineFold(0); }},
        {"unfold all", [&] { editor->UnfoldAllLines(); }},
        {"fold all", [&] { editor->FoldAllLines(); }},
        {"select line", [&] { editor->SelectLine(3, false); }},
        {"fold again", [&] { editor->FoldAllLines(); }},
        {"find", [&] { editor->Find("d", false, false, false, 0); }},
        {"fold once more", [&] { editor->FoldAllLines(); }},
        {"switch off", [&] { editor->SetEnableLineFoldings(false); }},
        {"switch on", [&] { editor->SetEnableLineFoldings(true); }},
        {"fold for definition", [&] { editor->FoldAllLines(); }},
        {"definition", [&] { editor->SetSyntaxDefinition(nullptr); }},
    };
    int counts = 0;
    const auto previous = editor->events.LineCountChanged;
    // This wrapper counts the events and then calls the checking handler, so the test can prove
    // the check actually ran.
    editor->events.LineCountChanged = [&](std::int64_t count) {
        ++counts;
        previous(count);
    };
    for (const auto& [name, run] : steps) {
        step = name;
        // A highlighting run holds the lock while it waits for its turn.
        editor->StopHighlighter();
        run();
    }
    // At least eight events must fire, so that an empty unlocked list means the lock was checked
    // and not just that the check never ran.
    EXPECT_GE(counts, 8);
    // gtest streams the message only when the check fails, so front() is never called on an empty
    // vector.
    EXPECT_TRUE(unlocked.empty()) << unlocked.front();
}

}  // namespace
