#include "editor/control/line_highlighter.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

#include "editor/control/code_editor.h"
#include "editor/control/syntax_definition_adapter.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"
#include "editor/model/lines_lock.h"
#include "editor/model/message.h"
#include "editor/model/message_center.h"
#include "editor/model/message_kinds.h"
#include "editor/model/modified_line_range_manager.h"
#include "editor/model/text_line.h"
#include "platform/debug_output.h"
#include "platform/run_baton.h"

namespace {

std::uint32_t newStamp() {
    static std::atomic<std::uint32_t> next{1};
    // 0 stands for no start.
    std::uint32_t stamp = next++;
    if (stamp == 0) stamp = next++;
    return stamp;
}

// The clock is read every few lines only: a line takes about a microsecond, a reading of the
// clock a good part of that.
bool withinSlice(int done, std::chrono::steady_clock::time_point sliceEnd) {
    constexpr int LinesPerReading = 8;
    return done % LinesPerReading != 0 || std::chrono::steady_clock::now() < sliceEnd;
}

}  // namespace

LineHighlighter::LineHighlighter(const std::shared_ptr<CodeEditor>& owner,
                                 std::shared_ptr<HighlightDefinition> definition,
                                 std::shared_ptr<ModifiedLineRangeManager> changedLines_,
                                 std::shared_ptr<GapBuffer> buffer_,
                                 const std::shared_ptr<LineManager>& lines)
    : buffer(std::move(buffer_)),
      changedLines(std::move(changedLines_)),
      mDefinition(std::move(definition)),
      mSyntax(AsSyntaxDefinition(mDefinition)),
      mLines(lines),
      mOwner(owner),
      mOwnerRaw(owner.get()),
      mStamp(newStamp()) {
    SetPriority(ThreadPriority);
}

LineHighlighter::~LineHighlighter() {
    // The run uses this object's members; end it before they go.
    Kill();
}

void LineHighlighter::SetDefinition(std::shared_ptr<HighlightDefinition> definition) {
    mDefinition = std::move(definition);
    mSyntax = AsSyntaxDefinition(mDefinition);
    // Contexts of another definition say nothing about the new one.
    mStamp = newStamp();
}

void LineHighlighter::StartRun() {
    mRunActive = true;
    Run();
}

void LineHighlighter::Stop() {
    Kill();
    mRunActive = false;
}

void LineHighlighter::RunBody() {
    // Cleared while this thread still holds the baton, before the run lets go of it.
    struct RunEnd {
        std::atomic<bool>& active;
        ~RunEnd() { active = false; }
    } runEnd{mRunActive};
    if (mOwner.expired()) return;
    try {
        // The lines are locked per line, never across the run's yields: a main-thread change
        // or paint then waits one line at most instead of the whole run.
        while (true) {
            ProcessVisibleLines();
            ProcessDirtyLines();
            if (changedLines->RangeCount() == 0) {
                HighlightingDone();
                return;
            }
            platform::Thread::Yield();
        }
    } catch (const platform::ThreadEndException&) {
        // Still this thread's turn: nobody has changed the lines since the stop.
        requeueTaken();
        requeueBatch();
        throw;
    } catch (const std::exception& error) {
        requeueTaken();
        requeueBatch();
        // An exception must not leave the thread; the next change starts a new run.
        platform::DebugOutput(std::string("Background highlighting stopped: ") + error.what());
    }
}

std::unique_ptr<LinesLock> LineHighlighter::lockLines() {
    const auto lineManager = mLines.lock();
    if (!lineManager) return nullptr;
    if (platform::Thread::Current() != this) return std::make_unique<LinesLock>(lineManager);
    while (true) {
        const auto section = lineManager->linesLock;
        if (!section) return std::make_unique<LinesLock>(lineManager);
        if (section->try_lock()) {
            auto lock = std::make_unique<LinesLock>(lineManager);
            section->unlock();
            return lock;
        }
        // Another thread holds the lines; a yield lets it go on and lets a stop reach us.
        if (!platform::RunBaton::instance().HasWaiters())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        platform::Thread::Yield();
    }
}

void LineHighlighter::ProcessVisibleLines() {
    Int first = 0;
    Int count = 0;
    {
        const auto lock = lockLines();
        if (!lock) return;
        const auto range = mOwnerRaw->VisibleLineRange();
        first = range->Offset();
        count = std::max(mOwnerRaw->MaxVisibleLines(), range->Length());
    }
    bool highlightedAny = false;
    Int i = first;
    while (i <= first + count + 1) {
        {
            const auto lock = lockLines();
            if (!lock) return;
            const auto lineManager = mLines.lock();
            if (!lineManager) return;
            const auto sliceEnd = std::chrono::steady_clock::now() + TimeSlice;
            int done = 0;
            do {
                if (changedLines->RemoveLine(i)) {
                    highlightLocked(*lineManager, i);
                    highlightedAny = true;
                }
                ++i;
            } while (i <= first + count + 1 && ++done < SliceLines && withinSlice(done, sliceEnd));
            // Reported while the lines are still locked, so their indexes still hold.
            flushHighlighted();
        }
        platform::Thread::Yield();
    }
    if (highlightedAny) DoneWithScreenLines();
}

void LineHighlighter::ProcessDirtyLines() {
    while (true) {
        {
            const auto lock = lockLines();
            if (!lock) return;
            const auto lineManager = mLines.lock();
            if (!lineManager) return;
            const auto sliceEnd = std::chrono::steady_clock::now() + TimeSlice;
            bool emptied = false;
            int done = 0;
            do {
                // The set's lock is taken once for a run of lines, not once per line.
                if (mTakenNext == mTakenEnd) {
                    Int first = 0;
                    const Int taken = changedLines->TakeFirstLines(SliceLines - done, first);
                    if (taken == 0) {
                        emptied = true;
                        break;
                    }
                    mTakenNext = first;
                    mTakenEnd = first + taken;
                }
                highlightLocked(*lineManager, mTakenNext++);
            } while (++done < SliceLines && withinSlice(done, sliceEnd));
            // Given back while the lines are still locked, so their indexes still hold.
            requeueTaken();
            flushHighlighted();
            if (emptied) return;
        }
        platform::Thread::Yield();
    }
}

LineHighlighter::ContextPtr LineHighlighter::highlightFrom(LineManager& lineManager, TextLine& line,
                                                           const ContextPtr& start) {
    // Forgotten first: a stop inside the line's highlighting leaves it with no known start.
    line.StartStamp = 0;
    auto context =
        line.Highlight(mSyntax.get(), *buffer, start, 0, lineManager.SegmentArenaFor(line));
    // An empty line and a line split without a definition leave their old context behind.
    line.Context = context;
    line.StartContext = start;
    line.StartStamp = mStamp;
    return context;
}

bool LineHighlighter::startUnknown(const TextLine& line) const {
    return line.StartStamp != mStamp;
}

bool LineHighlighter::startsFrom(const TextLine& line,
                                 const std::shared_ptr<HighlightContext>& start) const {
    return !startUnknown(line) && line.StartContext == start;
}

void LineHighlighter::HighlightLine(Int lineIndex) {
    const auto lock = lockLines();
    if (!lock) return;
    const auto lineManager = mLines.lock();
    if (!lineManager) return;
    highlightLocked(*lineManager, lineIndex);
}

void LineHighlighter::highlightLocked(LineManager& lineManager, Int lineIndex) {
    // In place: the caller holds the lines, so none goes away while this one is worked on.
    TextLine* line = lineManager.lineInPlace(lineIndex);
    if (!line) return;
    try {
        highlightLine(lineManager, *line, lineIndex);
    } catch (const platform::ThreadEndException&) {
        // Stopped part-way: the line goes back into the set, so the next run finishes it (the
        // run puts back the lines it took after it).
        changedLines->AddRange(lineIndex, 1);
        throw;
    }
}

void LineHighlighter::highlightLine(LineManager& lineManager, TextLine& line, Int lineIndex) {
    const bool foldings = mOwnerRaw->EnableLineFoldings();
    // The neighbours are read in place: the run holds the line lock, and a shared pointer per
    // neighbour costs two atomic operations a line.
    std::shared_ptr<HighlightContext> start;
    if (const TextLine* previous = lineManager.lineInPlace(lineIndex - 1))
        start = previous->Context;
    const std::shared_ptr<HighlightContext> carried = highlightFrom(lineManager, line, start);

    if (foldings && (line.isBlockStart() || line.folded)) {
        const Int closing = lineManager.nextBlockEndLine(lineIndex, true);
        if (const auto closingLine = lineManager.getLine(closing)) {
            const bool folded = line.folded;
            if ((folded && closingLine->visible) || (!folded && !closingLine->visible) ||
                (folded && !line.isBlockStart()))
                lineManager.toggleLineFolding(lineIndex);
        }
    }
    noteHighlighted(lineIndex);
    // The editor's own call for its caret line is reported at once.
    if (platform::Thread::Current() != this) flushHighlighted();

    // The next line is out of date when the context it now starts in differs from the one it
    // was last highlighted from; its own end context cannot tell, since a line that already
    // ended inside a comment may now start inside one as well. It goes into the dirty-line set,
    // which the run empties in ascending order with a yield per line, so a comment opened at
    // the top of a long text re-colours it line by line instead of in one step.
    const TextLine* next = lineManager.lineInPlace(lineIndex + 1);
    if (!next) return;
    if (startUnknown(*next)) {
        // Never highlighted since it was made: with a definition it waits in the dirty-line set
        // anyway; a context that carries into it makes sure. Nothing carried (a text without a
        // definition) leaves it alone, or one edit would walk the whole text.
        if (carried) {
            markDirty(lineIndex + 1);
            mOwnerRaw->InvalidateLine(lineIndex + 1);
        }
        return;
    }
    if (!startsFrom(*next, carried)) markDirty(lineIndex + 1);
}

void LineHighlighter::markDirty(Int lineIndex) {
    // A line the run has taken and not yet reached is highlighted anyway.
    if (lineIndex >= mTakenNext && lineIndex < mTakenEnd) return;
    changedLines->AddRange(lineIndex, 1);
}

void LineHighlighter::requeueTaken() {
    const Int first = mTakenNext;
    const Int count = mTakenEnd - mTakenNext;
    mTakenNext = mTakenEnd = 0;
    changedLines->AddRange(first, count);
}

void LineHighlighter::LineHighlighted(Int lineIndex, Int count) {
    const MessageValue self = MessageType();
    auto message = std::make_shared<Message>(self, self);
    message->AddInfo(Message::KindKey, LineHighlighterMessage::LineHighlighted);
    message->AddInfo(Message::FirstArgumentKey, lineIndex);
    if (count != 1) message->AddInfo(Message::SecondArgumentKey, count);
    MessageCenter::sendMessage(message);
}

void LineHighlighter::noteHighlighted(Int lineIndex) {
    // About what one screen shows and a few milliseconds of work.
    constexpr Int BatchSize = 256;
    if (mBatchCount > 0 && lineIndex == mBatchFirst + mBatchCount && mBatchCount < BatchSize) {
        ++mBatchCount;
        return;
    }
    flushHighlighted();
    mBatchFirst = lineIndex;
    mBatchCount = 1;
}

void LineHighlighter::flushHighlighted() {
    if (mBatchCount == 0) return;
    // Cleared once sent: the editor's reaction may yield, and a stop there leaves the batch
    // for requeueBatch.
    LineHighlighted(mBatchFirst, mBatchCount);
    mBatchCount = 0;
}

void LineHighlighter::requeueBatch() {
    if (mBatchCount == 0) return;
    const Int first = mBatchFirst;
    const Int count = mBatchCount;
    mBatchCount = 0;
    changedLines->AddRange(first, count);
}

void LineHighlighter::DoneWithScreenLines() {
    const MessageValue self = MessageType();
    auto message = std::make_shared<Message>(self, self);
    message->AddInfo(Message::KindKey, LineHighlighterMessage::DoneWithScreenLines);
    MessageCenter::sendMessage(message);
}

void LineHighlighter::HighlightingDone() {
    const MessageValue self = MessageType();
    if (MessageCenter::isMessageInQueue(self, Message::KindKey,
                                        LineHighlighterMessage::HighlightingDone))
        return;
    auto message = std::make_shared<Message>(self, self);
    message->AddInfo(Message::KindKey, LineHighlighterMessage::HighlightingDone);
    MessageCenter::queueMessage(message);
}
