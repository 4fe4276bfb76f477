/*
 * Exercises the editor's background highlighter through the ControlTest fixture, mostly with the C
 * definition. The tests cover re-colouring when a comment opener is typed or removed, the pass
 * over the visible lines, completion messages, stopping, closing and dropping the editor mid-run,
 * tab width changes during a run, batched line reports, and random edits compared against a fresh
 * highlight. Each test builds an open editor and gives it text, then lets the worker run by
 * waiting, pumping the loop or yielding the thread. To catch a run under way, tests yield a few
 * times after loading 3000 lines and assert the task is still busy before acting.
 */
#include "editor/control/line_highlighter.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "editor/control/control_test_support.h"
#include "editor/model/message_kinds.h"
#include "editor/model/message_queue.h"

namespace {

using control_test::CommentColor;
using control_test::ControlTest;
using control_test::DescribeLine;
using control_test::KeywordColor;
using control_test::TestEditor;

// Builds count lines of the form "int aN = 1;", so cLines(3) gives "int a0 = 1;\nint a1 = 1;\nint
// a2 = 1;", and each line starts with the keyword the tests check for.
std::string cLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        // The separator goes before every line but the first, so there are exactly count lines and
        // no empty last line.
        if (i) text += '\n';
        text += "int a" + std::to_string(i) + " = 1;";
    }
    return text;
}

class HighlighterTest : public ControlTest {
protected:
    // The definition goes in before the text so the first run already uses it; EXPECT rather than
    // ASSERT lets the caller go on if the wait times out.
    std::shared_ptr<TestEditor> MakeHighlightedEditor(const std::string& text) {
        auto editor = MakeOpenEditor();
        editor->SetSyntaxDefinition(control_test::MakeCDefinition());
        editor->SetText(text);
        EXPECT_TRUE(WaitForHighlighting(*editor));
        return editor;
    }

    // An absent line or a line with no segments gives 0xFFFFFFFF, a colour no assertion here
    // expects, so an unhighlighted line fails the comparison instead of dereferencing nothing.
    static platform::Color FirstColour(TestEditor& editor, std::int64_t line) {
        const auto textLine = editor.lines()->getLine(line);
        return textLine && !textLine->words.empty() ? textLine->words.front()->TextColor
                                                    : 0xFFFFFFFF;
    }
};

TEST_F(HighlighterTest, OpeningACommentReColoursTheLinesUpToItsCloser) {
    std::string text = cLines(100);
    auto editor = MakeHighlightedEditor(text);
    editor->Replace(editor->LineOffset(20), 0, "*/ ", true);
    ASSERT_TRUE(WaitForHighlighting(*editor));
    ASSERT_EQ(FirstColour(*editor, 10), KeywordColor);

    std::thread::id completedOn;
    // Recording the thread of the completion event shows it is delivered on the test's own thread
    // through the message loop, not on the worker.
    editor->events.HighlightingComplete = [&] { completedOn = std::this_thread::get_id(); };
    editor->SetCaretPos(editor->LineOffset(5));
    editor->Type("/");
    editor->Type("*");
    ASSERT_TRUE(PumpUntil([&] { return completedOn != std::thread::id(); }));
    EXPECT_EQ(completedOn, std::this_thread::get_id());

    EXPECT_EQ(FirstColour(*editor, 4), KeywordColor);
    for (std::int64_t line = 5; line <= 20; ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(FirstColour(*editor, line), CommentColor);
    }
    EXPECT_EQ(editor->lines()->getLine(20)->words.back()->TextColor, 0x000000u);
    EXPECT_EQ(FirstColour(*editor, 21), KeywordColor);
    EXPECT_EQ(FirstColour(*editor, 99), KeywordColor);

    // Taking the opener away gives the lines their colours back.
    editor->Backspace();
    // Two backspaces remove the "*" and "/" just typed before the caret.
    editor->Backspace();
    ASSERT_TRUE(WaitForHighlighting(*editor));
    for (std::int64_t line = 5; line < 20; ++line)
        EXPECT_EQ(FirstColour(*editor, line), KeywordColor);
}

TEST_F(HighlighterTest, ALineThatAlreadyEndsInACommentIsReColouredFromItsNewStart) {
    auto editor = MakeHighlightedEditor("int a;\nint b;\nint c; /* note\nmore */ int d;");
    ASSERT_EQ(FirstColour(*editor, 2), KeywordColor);
    editor->SetCaretPos(editor->LineOffset(1));
    editor->Type("/*");
    ASSERT_TRUE(WaitForHighlighting(*editor));
    EXPECT_EQ(FirstColour(*editor, 1), CommentColor);
    EXPECT_EQ(FirstColour(*editor, 2), CommentColor) << "it now starts inside the comment";
    EXPECT_EQ(editor->lines()->getLine(3)->words.back()->TextColor, 0x000000u);
}

// Without a definition no context carries from line to line: an edit splits the lines it
// changed and leaves the rest of a long text alone.
TEST_F(HighlighterTest, WithoutADefinitionAnEditTouchesOnlyItsOwnLines) {
    auto editor = MakeOpenEditor();
    editor->SetText(cLines(2000));
    ASSERT_TRUE(WaitForHighlighting(*editor));
    editor->SetCaretPos(editor->LineOffset(10));
    editor->Type("x");
    ASSERT_TRUE(WaitForHighlighting(*editor));
    EXPECT_FALSE(editor->lines()->getLine(10)->words.empty());
    for (const std::int64_t untouched : {11, 500, 1999})
        EXPECT_TRUE(editor->lines()->getLine(untouched)->words.empty()) << untouched;
}

TEST_F(HighlighterTest, TheVisiblePassTakesTheLinesOnScreenAndTwoMore) {
    auto editor = MakeHighlightedEditor(cLines(200));
    // The task is driven by hand here: lines are marked dirty directly and ProcessVisibleLines is
    // called without waiting for a run.
    const auto highlighter = editor->highLighterTask(false);
    ASSERT_NE(highlighter, nullptr);
    const auto dirty = editor->modifiedLines();

    const int before = host.invalidations;
    dirty->AddRange(0, 200);
    editor->SetVisibleLineRange(std::make_shared<DataRange>(0, 30));
    highlighter->ProcessVisibleLines();
    auto ranges = dirty->Ranges();
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].Offset(), 32);
    EXPECT_EQ(ranges[0].EndOffset(), 200);
    EXPECT_EQ(host.invalidations, before + 1) << "one repaint once the screen is done";

    dirty->AddRange(0, 200);
    editor->SetVisibleLineRange(std::make_shared<DataRange>(100, 30));
    highlighter->ProcessVisibleLines();
    ranges = dirty->Ranges();
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].EndOffset(), 100);
    EXPECT_EQ(ranges[1].Offset(), 132);

    // Nothing dirty on screen: nothing highlighted, no repaint asked for.
    dirty->Clear();
    highlighter->ProcessVisibleLines();
    // Still before + 2: the second pass asked for one repaint and the empty pass asked for none.
    EXPECT_EQ(host.invalidations, before + 2);

    // HighlightLine is given one past the last line after the invalid-line set is cleared, and
    // must leave that set empty.
    editor->SetInvalidLines(nullptr);
    highlighter->HighlightLine(editor->LineCount());
    EXPECT_TRUE(editor->invalidLines().empty());
}

TEST_F(HighlighterTest, TwoRunsLeaveOneCompletionInTheQueue) {
    auto editor = MakeHighlightedEditor(cLines(20));
    int completed = 0;
    editor->events.HighlightingComplete = [&] { ++completed; };
    for (int run = 0; run < 2; ++run) {
        // Each ReHighlight starts a run that ends by posting a HighlightingDone message.
        editor->ReHighlight();
        // Turns for the worker only: the queue is not delivered meanwhile.
        for (int i = 0; i < 100000 && editor->HighLighterTaskBusy(); ++i) platform::Thread::Yield();
        ASSERT_FALSE(editor->HighLighterTaskBusy());
    }
    // After two runs the queue holds exactly one message, a HighlightingDone of this task's type,
    // and delivering it raises HighlightingComplete once.
    const MessageValue type = editor->highLighterTask(false)->MessageType();
    EXPECT_TRUE(MessageCenter::isMessageInQueue(type, Message::KindKey,
                                                LineHighlighterMessage::HighlightingDone));
    EXPECT_EQ(MessageCenter::queue()->Count(), 1u);
    loop.RunUntilIdle();
    EXPECT_EQ(completed, 1);
}

TEST_F(HighlighterTest, StoppingEndsTheRunAndFreesTheLines) {
    auto editor = MakeOpenEditor();
    editor->SetSyntaxDefinition(control_test::MakeCDefinition());
    editor->SetText(cLines(3000));
    // A few yields let the worker start on the 3000 lines without finishing them.
    for (int i = 0; i < 4; ++i) platform::Thread::Yield();
    ASSERT_TRUE(editor->HighLighterTaskBusy()) << "the run is under way";

    // After StopHighlighter the worker is idle and not running, the lines' lock can be taken, and
    // the unfinished lines are still in the modified set for Highlight to take up.
    editor->StopHighlighter();
    EXPECT_FALSE(editor->HighLighterTaskBusy());
    EXPECT_FALSE(editor->mHighlighter->IsRunning());
    const auto section = editor->lines()->linesLock;
    ASSERT_NE(section, nullptr);
    EXPECT_TRUE(section->try_lock()) << "the stopped run let go of the lines";
    section->unlock();
    EXPECT_GT(editor->modifiedLines()->RangeCount(), 0);

    editor->Highlight();
    ASSERT_TRUE(WaitForHighlighting(*editor));
    for (std::int64_t line = 0; line < editor->LineCount(); ++line)
        ASSERT_TRUE(editor->lines()->getLine(line)->highlighted) << line;
}

// Lines whose start is known (every line marked changed) are not re-added by the line above
// them: a run stopped inside a line must leave every line it has not finished in the set, with
// no gap, wherever the stop finds it.
TEST_F(HighlighterTest, AStopInsideALineLeavesEveryUnfinishedLineInTheSet) {
    const std::int64_t count = 3000;
    std::string text;
    for (std::int64_t i = 0; i < count; ++i) text += "func f" + std::to_string(i) + "\n";
    // Dropping the trailing newline leaves exactly count lines, the last being "func f2999".
    text.pop_back();
    // Each yield count stops the run at a different point of its progress.
    for (const int turns : {1, 2, 3, 5, 8, 13}) {
        SCOPED_TRACE(turns);
        auto editor = MakeOpenEditor();
        editor->SetSyntaxDefinition(control_test::MakeBlockDefinition());
        editor->SetText(text);
        ASSERT_TRUE(WaitForHighlighting(*editor));
        editor->ReHighlight();
        for (int i = 0; i < turns; ++i) platform::Thread::Yield();
        ASSERT_TRUE(editor->HighLighterTaskBusy());
        editor->StopHighlighter();
        const auto ranges = editor->modifiedLines()->Ranges();
        // One range ending at count: from the first unfinished line to the last, nothing is
        // missing.
        ASSERT_EQ(ranges.size(), 1u);
        EXPECT_EQ(ranges.front().EndOffset(), count);
    }
}

// The run locks the lines one line at a time, in both indentation modes: an edit goes in
// between two lines of a run instead of waiting for it, and highlights the caret line itself.
TEST_F(HighlighterTest, AnEditDuringARunGoesInBetweenTwoLines) {
    for (const bool indentVisually : {false, true}) {
        SCOPED_TRACE(indentVisually);
        auto editor = MakeOpenEditor();
        editor->mIndentVisually = indentVisually;
        editor->SetSyntaxDefinition(control_test::MakeCDefinition());
        editor->SetText(cLines(3000));
        for (int i = 0; i < 4; ++i) platform::Thread::Yield();
        ASSERT_TRUE(editor->HighLighterTaskBusy());
        ASSERT_FALSE(editor->lines()->getLine(2500)->highlighted);

        editor->SetCaretPos(editor->LineOffset(2500));
        editor->Type("x");
        EXPECT_TRUE(editor->lines()->getLine(2500)->highlighted);
        EXPECT_FALSE(editor->lines()->getLine(2999)->highlighted);
        ASSERT_TRUE(WaitForHighlighting(*editor));
    }
}

// A comment opened at the top re-colours the text below it in steps, with turns for the main
// thread between them; the caret line's own highlight on the main thread does not walk on
// either. In the end every line is a comment.
TEST_F(HighlighterTest, ACarriedCommentReColoursInStepsWithTurnsBetween) {
    const std::int64_t last = 19999;
    // 20000 lines, far more than one step of the run can cover.
    auto editor = MakeHighlightedEditor(cLines(static_cast<int>(last + 1)));
    editor->SetCaretPos(0);
    editor->Type("/");
    editor->Type("*");
    EXPECT_EQ(FirstColour(*editor, 0), CommentColor);
    EXPECT_EQ(FirstColour(*editor, 100), KeywordColor) << "walked on inside the main thread";
    // Two yields give the worker a couple of turns, which must not carry the comment down to the
    // last line.
    for (int i = 0; i < 2; ++i) platform::Thread::Yield();
    EXPECT_EQ(FirstColour(*editor, last), KeywordColor) << "walked on inside one step";
    EXPECT_TRUE(editor->HighLighterTaskBusy());
    ASSERT_TRUE(WaitForHighlighting(*editor));
    for (std::int64_t line = 0; line <= last; ++line)
        ASSERT_EQ(FirstColour(*editor, line), CommentColor) << line;
}

// A tab width change during a run stops the run instead of waiting for it, applies, and lets
// the run go on with the lines it had left.
TEST_F(HighlighterTest, TheTabWidthStopsARunAndRestartsIt) {
    for (const bool indentVisually : {false, true}) {
        SCOPED_TRACE(indentVisually);
        auto editor = MakeOpenEditor();
        editor->mIndentVisually = indentVisually;
        editor->SetSyntaxDefinition(control_test::MakeCDefinition());
        editor->SetText(cLines(3000));
        for (int i = 0; i < 4; ++i) platform::Thread::Yield();
        ASSERT_TRUE(editor->HighLighterTaskBusy());

        editor->SetTabWidth(7);
        EXPECT_FALSE(editor->lines()->getLine(2999)->highlighted) << "waited for the run";
        EXPECT_TRUE(editor->HighLighterTaskBusy()) << "the run goes on";
        ASSERT_TRUE(WaitForHighlighting(*editor));
        for (std::int64_t line = 0; line < editor->LineCount(); ++line) {
            ASSERT_TRUE(editor->lines()->getLine(line)->highlighted) << line;
            // TABCHAR must be seven spaces on every line, so the new width reached the lines the
            // run had not yet done.
            ASSERT_EQ(editor->lines()->getLine(line)->TABCHAR(), std::string(7, ' ')) << line;
        }
    }
}

// A run reports its highlighted lines as ranges, many lines to a message, and together the
// ranges name every line once.
TEST_F(HighlighterTest, HighlightedLinesAreReportedInBatches) {
    // Each LineHighlighted message names a first line and, when SecondArgumentKey is set, a line
    // count; a nil count means one line. reported counts how often each line is named.
    struct Counter : MessageReceiver {
        void receiveMessage(const std::shared_ptr<Message>& message) override {
            if (message->Info(Message::KindKey).ToInteger() !=
                LineHighlighterMessage::LineHighlighted)
                return;
            ++messages;
            const auto count = message->Info(Message::SecondArgumentKey);
            const std::int64_t first = message->Info(Message::FirstArgumentKey).ToInteger();
            const std::int64_t lines = count.IsNil() ? 1 : count.ToInteger();
            for (std::int64_t line = first; line < first + lines; ++line) ++reported[line];
        }
        int messages = 0;
        std::map<std::int64_t, int> reported;
    } counter;
    auto editor = MakeOpenEditor();
    editor->SetSyntaxDefinition(control_test::MakeCDefinition());
    // Registering before SetText catches the messages of the very first run.
    MessageCenter::registerForMessage(counter, editor->highLighterTask(true)->MessageType());
    editor->SetText(cLines(3000));
    ASSERT_TRUE(WaitForHighlighting(*editor));
    // Fewer than 3000 / 8 = 375 messages means more than eight lines per message on average.
    EXPECT_LT(counter.messages, 3000 / 8);
    // 3000 distinct lines, each named exactly once, from 0 through 2999.
    ASSERT_EQ(counter.reported.size(), 3000u);
    for (const auto& [line, times] : counter.reported) ASSERT_EQ(times, 1) << line;
    EXPECT_EQ(counter.reported.begin()->first, 0);
    EXPECT_EQ(counter.reported.rbegin()->first, 2999);
}

TEST_F(HighlighterTest, ClosingDuringARunRaisesNothingAndMakesNoNewLineManager) {
    auto editor = MakeOpenEditor();
    editor->SetSyntaxDefinition(control_test::MakeCDefinition());
    editor->SetText(cLines(3000));
    for (int i = 0; i < 4; ++i) platform::Thread::Yield();
    ASSERT_TRUE(editor->HighLighterTaskBusy());
    // The line manager is kept to check afterwards that its message type was unregistered.
    const auto lineManager = editor->lines();
    bool closed = false;
    editor->events.Close = [&] { closed = true; };

    EXPECT_NO_THROW(editor->Event_Close());
    EXPECT_TRUE(closed);
    // Yields and loop turns let the stopped worker and anything it queued settle before the
    // editor's state is read.
    for (int i = 0; i < 50; ++i) {
        platform::Thread::Yield();
        loop.RunPending();
    }
    EXPECT_EQ(editor->mLines, nullptr);
    EXPECT_EQ(editor->mHighlighter, nullptr);
    EXPECT_FALSE(MessageCenter::isTypeRegistered(lineManager->MessageType()));
}

TEST_F(HighlighterTest, AnEditorDroppedDuringARunStopsItFirst) {
    auto editor = MakeOpenEditor();
    editor->SetSyntaxDefinition(control_test::MakeCDefinition());
    editor->SetText(cLines(3000));
    for (int i = 0; i < 4; ++i) platform::Thread::Yield();
    ASSERT_TRUE(editor->HighLighterTaskBusy());
    std::weak_ptr<TestEditor> weak = editor;
    editor.reset();
    // Clearing the fixture's list drops its own reference, so the reset leaves the editor with no
    // owner; the loop afterwards runs whatever it left behind.
    editors.clear();
    EXPECT_TRUE(weak.expired());
    for (int i = 0; i < 50; ++i) {
        platform::Thread::Yield();
        loop.RunPending();
    }
}

// The tab width reaches every line's segments between yields; a run that highlights a line
// meanwhile must not replace those segments under it.
TEST_F(HighlighterTest, ChangingTheTabWidthDuringARunLeavesEveryLineWhole) {
    // The opener is never closed, so all 300 lines start as one comment with few segments.
    std::string text = "/*";
    const std::string strings = "\"a\"\"b\"\"c\" \"d\"\"e\"\"f\" \"g\"\"h\"\"i\" x y z";
    for (int i = 0; i < 300; ++i) text += "\n" + strings;
    auto editor = MakeHighlightedEditor(text);
    editor->SetVisibleLineRange(std::make_shared<DataRange>(200, 30));
    // Without the opener every line splits into many more segments.
    editor->private_remove(0, 2, false);
    ASSERT_TRUE(editor->HighLighterTaskBusy());
    editor->SetTabWidth(8);
    ASSERT_TRUE(WaitForHighlighting(*editor));
    for (std::int64_t index = 0; index < editor->LineCount(); ++index) {
        const auto line = editor->lines()->getLine(index);
        ASSERT_EQ(line->TABCHAR(), std::string(8, ' ')) << index;
        // The segments must follow each other from offset 0 with no gap or overlap and together
        // cover exactly the line's length.
        std::int64_t covered = 0;
        for (const auto& segment : line->words) {
            ASSERT_EQ(segment->Offset(), covered) << "line " << index;
            ASSERT_EQ(segment->Width, -1) << "line " << index;
            covered += segment->Length();
        }
        ASSERT_EQ(covered, line->Length()) << "line " << index;
    }
    EXPECT_EQ(editor->lines()->getLine(150)->words.front()->TextColor, 0xA31515u);
}

TEST_F(HighlighterTest, DefinitionChanges) {
    auto editor = MakeHighlightedEditor("int a; // x\nint b;");
    int completed = 0;
    editor->events.HighlightingComplete = [&] { ++completed; };
    const auto definition = editor->SyntaxDefinition();
    // Setting the same definition again starts nothing: no completion and no lines marked.
    editor->SetSyntaxDefinition(definition);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(editor->modifiedLines()->RangeCount(), 0);

    editor->SetSyntaxDefinition(nullptr);
    EXPECT_EQ(completed, 1) << "removing the definition completes at once";
    ASSERT_TRUE(PumpUntil([&] { return completed == 2; }));
    EXPECT_EQ(FirstColour(*editor, 0), editor->TextColor());
    EXPECT_FALSE(editor->lines()->getLine(0)->highlighted);

    editor->SetSyntaxDefinition(control_test::MakeCDefinition());
    ASSERT_TRUE(PumpUntil([&] { return completed == 3; }));
    EXPECT_EQ(FirstColour(*editor, 1), KeywordColor);
}

// Random edits while runs come and go, the line lock held per run and per line in turn:
// nothing crashes or hangs, every line's segments cover it exactly, and the colours equal
// those of a text highlighted from scratch.
TEST_F(HighlighterTest, RandomEditsInterleavedWithRuns) {
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        if (i) text += '\n';
        // The seven-line cycle gives a function header, a comment opener, a closer followed by
        // code, a string with a line comment, and three assignments, so comments span lines and
        // edits can open or break them.
        switch (i % 7) {
            case 0:
                text += "int f" + std::to_string(i) + "(void) {";
                break;
            case 1:
                text += "    /* note " + std::to_string(i);
                break;
            case 2:
                text += "       still a comment */ return 1;";
                break;
            case 3:
                text += "    \"a string\" // tail";
                break;
            default:
                text += "    x = x + " + std::to_string(i) + ";";
                break;
        }
    }
    auto editor = MakeHighlightedEditor(text);
    // The snippets include comment delimiters, a quote, both newline kinds, a tab and a non-ASCII
    // character, so edits change contexts and line counts.
    const char* const snippets[] = {"/*", "*/", "\n", "int y;", "\"", "// c",
                                    "(",  ")",  "x",  "\r\n",   "\t", "é"};
    // A fixed seed makes the same sequence of edits on every run.
    std::mt19937 random(20261213);
    // Returns 0 for n <= 0, otherwise a value in [0, n); below(6) picks a branch, and because
    // cases 0 and 1 both type, typing is twice as likely as each other edit.
    auto below = [&](std::int64_t n) {
        return n <= 0 ? 0 : static_cast<std::int64_t>(random() % static_cast<std::uint32_t>(n));
    };
    for (int edit = 0; edit < 1000; ++edit) {
        if (edit == 500) editor->mIndentVisually = true;  // the lock is then taken per line
        const std::int64_t length = editor->TextLength();
        switch (below(6)) {
            case 0:
            case 1:
                editor->SetCaretPos(below(length + 1));
                editor->Type(snippets[below(std::size(snippets))]);
                break;
            case 2: {
                const std::int64_t at = below(length + 1);
                editor->Replace(at, below(40), snippets[below(std::size(snippets))], true);
                break;
            }
            case 3:
                editor->SetCaretPos(below(length + 1));
                editor->Backspace();
                break;
            case 4:
                editor->private_remove(below(length), below(200), false);
                break;
            default:
                if (below(2))
                    editor->Undo();
                else
                    editor->Redo();
                break;
        }
        // Zero to three turns each for the worker and the message loop, so edits land at different
        // stages of a run.
        for (std::int64_t turns = below(4); turns > 0; --turns) {
            platform::Thread::Yield();
            loop.RunPending();
        }
        // Moves the fixture's clock on by up to 299 ticks, so edits come at varying intervals.
        ticks += below(300);
    }
    // Waits until no run is busy and no line is marked modified, so every edit has been
    // highlighted.
    ASSERT_TRUE(PumpUntil([&] {
        return !editor->HighLighterTaskBusy() && editor->modifiedLines()->RangeCount() == 0;
    }));

    // A fresh editor highlighted from the final text is the reference for both coverage and
    // colours.
    auto fresh = MakeHighlightedEditor(editor->Text());
    ASSERT_EQ(fresh->LineCount(), editor->LineCount());
    for (std::int64_t index = 0; index < editor->LineCount(); ++index) {
        const auto line = editor->lines()->getLine(index);
        std::int64_t covered = 0;
        for (const auto& segment : line->words) {
            ASSERT_EQ(segment->Offset(), covered) << "line " << index;
            covered += segment->Length();
        }
        ASSERT_EQ(covered, line->Length()) << "line " << index;
        ASSERT_EQ(DescribeLine(*line), DescribeLine(*fresh->lines()->getLine(index)))
            << "line " << index;
    }
}

}  // namespace
