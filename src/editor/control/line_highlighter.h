#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "editor/model/message_value.h"
#include "platform/thread.h"

class CodeEditor;
class GapBuffer;
class HighlightContext;
class HighlightDefinition;
class ISyntaxDefinition;
class LineManager;
class LinesLock;
class ModifiedLineRangeManager;
class TextLine;

// Keeps one editor's lines highlighted in the background: each run takes the dirty lines out
// of the editor's dirty-line set, the lines on screen first, and highlights them with the
// editor's syntax definition; a context left open at a line's end is carried into the lines
// after it. It reports through messages whose type and sender are the highlighter itself:
// LineHighlighted (a first line and, for more than one, a count) and DoneWithScreenLines at
// once on its own thread, HighlightingDone queued for the main thread.
//
// A stop request ends the run at its next yield; every lock the run holds is released as the
// stack unwinds. The editor stops the run before it goes away, so the run may use it freely.
// The run holds the line lock for one time slice at a time and yields between slices, so the
// main thread never waits for more than a slice (or one long line); a context carried into the
// next line puts that line into the dirty-line set instead of walking on inside the same line.
// Highlighted lines are reported in ranges, at the latest at the end of each slice.
class LineHighlighter : public platform::Thread {
public:
    using Int = std::int64_t;
    static constexpr int ThreadPriority = 10;
    // How much a pass does, holding the lines, between two yields: at most this many lines and
    // this long, short enough for the window to stay responsive, long enough that a yield per
    // line does not dominate.
    static constexpr int SliceLines = 256;
    static constexpr std::chrono::microseconds TimeSlice{1000};

    LineHighlighter(const std::shared_ptr<CodeEditor>& owner,
                    std::shared_ptr<HighlightDefinition> definition,
                    std::shared_ptr<ModifiedLineRangeManager> changedLines,
                    std::shared_ptr<GapBuffer> buffer, const std::shared_ptr<LineManager>& lines);
    ~LineHighlighter() override;

    // Starts a run. The editor calls it only while no run is active.
    void StartRun();
    // Ends an active run at its next yield and returns once it has ended.
    void Stop();
    // True from StartRun until the run's body has returned or the run was stopped; unlike the
    // platform thread's state it is already false while an ended run leaves its thread.
    bool IsRunActive() const { return mRunActive.load(); }

    // Highlights line i and the lines its new end context carries into. Also called by the
    // editor on the main thread for the caret line.
    void HighlightLine(Int lineIndex);
    void ProcessVisibleLines();
    void ProcessDirtyLines();

    // Reports count lines from lineIndex as highlighted, in one message.
    void LineHighlighted(Int lineIndex, Int count = 1);
    void DoneWithScreenLines();
    void HighlightingDone();

    // The editor, or nullptr once it is gone.
    std::shared_ptr<CodeEditor> owner() const { return mOwner.lock(); }
    const std::shared_ptr<HighlightDefinition>& definition() const { return mDefinition; }
    // Replaces the definition; only while the thread is not running.
    void SetDefinition(std::shared_ptr<HighlightDefinition> definition);
    // The type and sender of the highlighter's messages.
    MessageValue MessageType() const { return MessageValue::Identity(this); }

protected:
    // One run: the visible and the dirty pass, repeated until no dirty line is left.
    void RunBody() override;

private:
    // Takes the editor's line lock, waiting by yielding so that a stop request is seen while
    // it waits; nullptr when the line list has gone.
    std::unique_ptr<LinesLock> lockLines();
    // Highlights one line from a start context and remembers that start in the line.
    using ContextPtr = std::shared_ptr<HighlightContext>;
    ContextPtr highlightFrom(LineManager& lineManager, TextLine& line, const ContextPtr& start);
    // True when the line was last highlighted from exactly this start under the current
    // definition, so the context carried into it changes nothing.
    bool startsFrom(const TextLine& line, const std::shared_ptr<HighlightContext>& start) const;
    // The line's start is unknown: never highlighted since it was made, or under another
    // definition.
    bool startUnknown(const TextLine& line) const;
    // HighlightLine for a caller that holds the line lock already: a slice takes it once for
    // all its lines.
    void highlightLocked(LineManager& lineManager, Int lineIndex);
    // HighlightLine's work on a line the caller has found under the line lock.
    void highlightLine(LineManager& lineManager, TextLine& line, Int lineIndex);
    // Collects highlighted lines into a range reported by one message; a line that does not
    // follow the range, a full batch, or the end of a pass sends it.
    void noteHighlighted(Int lineIndex);
    void flushHighlighted();
    // A stop ends the run before the batch is sent: its lines are highlighted again later, so
    // their repaint and symbols are not lost.
    void requeueBatch();
    // Marks a line dirty unless the run has taken it and not yet reached it.
    void markDirty(Int lineIndex);
    // Puts the taken lines not yet reached back into the set.
    void requeueTaken();

    std::shared_ptr<GapBuffer> buffer;
    std::shared_ptr<ModifiedLineRangeManager> changedLines;
    std::shared_ptr<HighlightDefinition> mDefinition;
    std::shared_ptr<ISyntaxDefinition> mSyntax;
    std::weak_ptr<LineManager> mLines;
    std::weak_ptr<CodeEditor> mOwner;
    // Valid while mOwner is: the editor stops the thread before it is destroyed, so the run
    // never holds the editor alive across a yield (which could destroy it on this thread).
    CodeEditor* mOwnerRaw;

    // Marks the start contexts this highlighter wrote into its lines; a new definition takes
    // a new stamp, so the starts of the old one no longer count. Unique across highlighters.
    std::uint32_t mStamp;
    // The highlighted lines not yet reported: [mBatchFirst, mBatchFirst + mBatchCount).
    Int mBatchFirst = 0;
    Int mBatchCount = 0;
    // The lines taken out of the dirty-line set and not yet highlighted: [mTakenNext,
    // mTakenEnd). Only inside a slice of the run, which holds the lines; empty otherwise.
    Int mTakenNext = 0;
    Int mTakenEnd = 0;
    std::atomic<bool> mRunActive{false};
};
