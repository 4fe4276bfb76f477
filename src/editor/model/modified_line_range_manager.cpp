/*
 * Keeps the dirty lines as a sorted vector of half-open ranges. Every public method takes the lock
 * through enter, which spins on try_lock with yields instead of blocking. AddRange merges a new
 * range with its overlapping or touching neighbours, RemoveLine trims or splits the range that
 * holds a line, and RemoveNextLine and TakeFirstLines consume lines from the front. The scans in
 * AddRange and removeLocked yield between ranges while the lock is held, so a waiter in enter must
 * keep yielding for the holder to go on.
 */
#include "editor/model/modified_line_range_manager.h"

#include <algorithm>
#include <thread>

#include "platform/run_baton.h"
#include "platform/thread.h"

namespace {

// Lets the other threads run: through the run baton when this thread holds it, else
// through the scheduler.
void yieldWhileWaiting() {
    // Only a thread that holds the baton passes it on by yielding through the platform; any other
    // thread has only the scheduler to yield to.
    if (platform::RunBaton::instance().HeldByCurrentThread())
        platform::Thread::Yield();
    else
        std::this_thread::yield();
}

}  // namespace

std::unique_lock<std::recursive_mutex> ModifiedLineRangeManager::enter() const {
    // The mutex is re-entrant, so a thread that already holds it gets it at once and never loops.
    std::unique_lock<std::recursive_mutex> lock(mLock, std::try_to_lock);
    while (!lock.owns_lock()) {
        yieldWhileWaiting();
        lock.try_lock();
    }
    return lock;
}

void ModifiedLineRangeManager::AddRange(std::int64_t startLine, std::int64_t count) {
    // An empty or negative count changes nothing and takes no lock.
    if (count <= 0) return;
    auto lock = enter();
    const std::int64_t end = startLine + count;
    std::size_t i = 0;
    while (true) {
        // The new lines go before the first range that starts beyond their end; a range starting
        // exactly at end touches them and is merged instead. With [10,15), AddRange(5,5) gives end
        // 10, which is not below 10, so the two merge into [5,15).
        if (i >= mRanges.size() || end < mRanges[i].Offset()) {
            mRanges.insert(mRanges.begin() + static_cast<std::ptrdiff_t>(i),
                           DataRange(startLine, count));
            return;
        }
        // A range ending exactly at startLine touches the new lines, so only ranges ending before
        // it are passed.
        if (mRanges[i].EndOffset() < startLine) {
            ++i;
            platform::Thread::Yield();
            continue;
        }
        break;
    }
    // mRanges[i] overlaps or touches the new lines: swallow what they cover after it.
    while (i + 1 < mRanges.size() && mRanges[i + 1].EndOffset() <= end)
        mRanges.erase(mRanges.begin() + static_cast<std::ptrdiff_t>(i + 1));
    DataRange& range = mRanges[i];
    if (range.Offset() > startLine) {
        range.SetLength(range.Length() + range.Offset() - startLine);
        range.SetOffset(startLine);
    }
    // Past the range's end, the range grows to end and absorbs the next range if that one starts
    // at or before the new end. With [0,2), [5,8), [9,12) and AddRange(1,8), end is 9: [5,8) is
    // swallowed, [0,2) grows to [0,9), and [9,12) touches it, giving [0,12).
    if (range.EndOffset() < end) {
        range.SetLength(end - range.Offset());
        if (i + 1 < mRanges.size() && mRanges[i + 1].Offset() <= range.EndOffset()) {
            range.SetLength(mRanges[i + 1].EndOffset() - range.Offset());
            mRanges.erase(mRanges.begin() + static_cast<std::ptrdiff_t>(i + 1));
        }
    }
}

bool ModifiedLineRangeManager::RemoveLine(std::int64_t line) {
    auto lock = enter();
    return removeLocked(line);
}

bool ModifiedLineRangeManager::removeLocked(std::int64_t line) {
    std::size_t i = 0;
    while (true) {
        // Ranges are sorted, so a line before the current range lies in no range and was not
        // dirty.
        if (i >= mRanges.size() || line < mRanges[i].Offset()) return false;
        // Ranges are half-open: a line equal to EndOffset lies outside this range.
        if (mRanges[i].EndOffset() <= line) {
            ++i;
            platform::Thread::Yield();
            continue;
        }
        break;
    }
    DataRange& range = mRanges[i];
    // The first or last line of a range is trimmed from that side; a line inside splits the range
    // in two.
    if (line == range.Offset()) {
        range.SetLength(range.Length() - 1);
        range.SetOffset(line + 1);
    } else if (line == range.EndOffset() - 1) {
        range.SetLength(range.Length() - 1);
    } else {
        const DataRange after(line + 1, range.EndOffset() - line - 1);
        range.SetLength(line - range.Offset());
        mRanges.insert(mRanges.begin() + static_cast<std::ptrdiff_t>(i + 1), after);
        return true;
    }
    // A one-line range is empty after trimming and is removed, keeping every stored range
    // non-empty.
    if (mRanges[i].Length() == 0) mRanges.erase(mRanges.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

bool ModifiedLineRangeManager::RemoveNextLine(std::int64_t& line) {
    auto lock = enter();
    // Tested under the lock, so the set cannot empty between the test and the removal.
    if (mRanges.empty()) return false;
    line = mRanges.front().Offset();
    // The front range's offset is always in the set, so the result is always true and is not
    // checked.
    removeLocked(line);
    return true;
}

std::int64_t ModifiedLineRangeManager::TakeFirstLines(std::int64_t most, std::int64_t& first) {
    // A non-positive `most` returns 0 without taking the lock and leaves first untouched.
    if (most <= 0) return 0;
    auto lock = enter();
    if (mRanges.empty()) return 0;
    DataRange& range = mRanges.front();
    first = range.Offset();
    // Only the first range is taken from: with [3,5) and [8,20) and most 10, first is 3 and 2
    // lines are taken, and the emptied range is removed.
    const std::int64_t taken = std::min(most, range.Length());
    range.SetOffset(first + taken);
    range.SetLength(range.Length() - taken);
    if (range.Length() == 0) mRanges.erase(mRanges.begin());
    return taken;
}

void ModifiedLineRangeManager::Clear() {
    auto lock = enter();
    mRanges.clear();
}

std::int64_t ModifiedLineRangeManager::RangeCount() const {
    auto lock = enter();
    return static_cast<std::int64_t>(mRanges.size());
}

std::vector<DataRange> ModifiedLineRangeManager::Ranges() const {
    auto lock = enter();
    // The copy is made under the lock, so it is one consistent state.
    return mRanges;
}
