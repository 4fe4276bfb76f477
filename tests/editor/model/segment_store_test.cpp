#include "editor/model/segment_store.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr std::int64_t Text = TextSegment::TypeText;
constexpr std::int64_t Space = TextSegment::TypeSpace;
constexpr std::int64_t Tab = TextSegment::TypeTab;
constexpr std::int64_t LineEnd = TextSegment::TypeLineEnd;

// offset, length, type, style
using Seg = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::uint16_t>;
using Segs = std::vector<Seg>;

Seg segOf(const PackedSegment& packed) {
    return {packed.offset, packed.length, packed.type, packed.style};
}

// The segments read back three ways (walk, index, iterator), which must agree.
Segs readBack(const SegmentStore& store) {
    Segs walked;
    for (auto at = store.First(); at.Index() < store.size(); at.Next())
        walked.push_back(segOf(at.Packed()));
    Segs iterated;
    for (const auto& segment : store)
        iterated.emplace_back(segment->Offset(), segment->Length(), segment->Type, 0);
    for (std::size_t i = 0; i < store.size(); ++i) {
        EXPECT_EQ(segOf(store.Packed(i)), walked[i]) << i;
        EXPECT_EQ(store[i]->Offset(), std::get<0>(walked[i])) << i;
        EXPECT_EQ(store[i]->Length(), std::get<1>(walked[i])) << i;
        EXPECT_EQ(std::get<0>(iterated[i]), std::get<0>(walked[i])) << i;
        EXPECT_EQ(std::get<2>(iterated[i]), std::get<2>(walked[i])) << i;
    }
    EXPECT_EQ(iterated.size(), walked.size());
    return walked;
}

SegmentStore storeWith(const Segs& segments) {
    SegmentStore store;
    for (const auto& [offset, length, type, style] : segments)
        store.Append(offset, length, type, style);
    return store;
}

// A run of single blanks of one kind and look.
Segs blanks(std::int64_t from, std::int64_t count, std::int64_t type, std::uint16_t style = 0) {
    Segs run;
    for (std::int64_t i = 0; i < count; ++i) run.emplace_back(from + i, 1, type, style);
    return run;
}

Segs joined(std::initializer_list<Segs> parts) {
    Segs all;
    for (const Segs& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct StoreCase {
    std::string name;
    Segs segments;
    std::size_t entries;  // after the runs were joined
};

std::vector<StoreCase> storeCases() {
    return {
        {"indentation then text", joined({blanks(0, 8, Space), {{8, 5, Text, 1}}}), 2},
        {"tabs", joined({blanks(0, 3, Tab), {{3, 2, Text, 1}}}), 2},
        {"a run at the end", joined({{{0, 4, Text, 1}}, blanks(4, 5, Space)}), 2},
        {"a run interrupted by text",
         joined({blanks(0, 2, Space), {{2, 1, Text, 0}}, blanks(3, 2, Space)}), 3},
        {"two looks", joined({blanks(0, 2, Space, 0), blanks(2, 3, Space, 4)}), 2},
        {"spaces then tabs", joined({blanks(0, 2, Space), blanks(2, 2, Tab)}), 2},
        {"alternating kinds", {{0, 1, Space, 0}, {1, 1, Tab, 0}, {2, 1, Space, 0}}, 3},
        {"blanks not adjacent", {{0, 1, Space, 0}, {2, 1, Space, 0}}, 2},
        {"a line end after a run", joined({blanks(0, 2, Space), {{2, 1, LineEnd, 0}}}), 2},
        {"one-character text is no run", {{0, 1, Text, 0}, {1, 1, Text, 0}}, 2},
        {"a run longer than one entry holds", blanks(0, 600, Space), 3},
        {"empty", {}, 0},
    };
}

// Every sequence reads back as appended, with the runs joined.
TEST(SegmentStoreRuns, ReadBackEqualsWhatWasAppended) {
    for (const StoreCase& c : storeCases()) {
        const SegmentStore store = storeWith(c.segments);
        EXPECT_EQ(readBack(store), c.segments) << c.name;
        EXPECT_EQ(store.EntryCount(), c.entries) << c.name;
        EXPECT_FALSE(store.IsWide()) << c.name;
    }
}

// Cuts a store that `make` gives at every place, with resize and with pop_back: each leaves the
// prefix, and appending the rest again reads back whole, with the runs joined again.
template <typename Make>
void checkCutsAndAppends(const StoreCase& c, Make make) {
    for (std::size_t keep = 0; keep <= c.segments.size(); ++keep) {
        const Segs prefix(c.segments.begin(), c.segments.begin() + keep);
        SegmentStore resized = make();
        resized.resize(keep);
        EXPECT_EQ(readBack(resized), prefix) << c.name << " resize " << keep;
        SegmentStore popped = make();
        while (popped.size() > keep) popped.pop_back();
        EXPECT_EQ(readBack(popped), prefix) << c.name << " pop_back " << keep;
        for (std::size_t i = keep; i < c.segments.size(); ++i) {
            const auto& [offset, length, type, style] = c.segments[i];
            popped.Append(offset, length, type, style);
        }
        EXPECT_EQ(readBack(popped), c.segments) << c.name << " again from " << keep;
        EXPECT_EQ(popped.EntryCount(), c.entries) << c.name << " again from " << keep;
    }
}

TEST(SegmentStoreRuns, PopBackAndResizeCutIntoRuns) {
    for (const StoreCase& c : storeCases())
        checkCutsAndAppends(c, [&c] { return storeWith(c.segments); });
}

// The engine shortens the last segment of a line; in a run it leaves the run.
TEST(SegmentStoreRuns, ChangingTheLastSegmentSplitsItsRun) {
    SegmentStore store = storeWith(joined({{{0, 3, Text, 1}}, blanks(3, 4, Space)}));
    PackedSegment last = store.Packed(store.size() - 1);
    last.style = 9;
    store.SetBack(last);
    EXPECT_EQ(readBack(store),
              joined({{{0, 3, Text, 1}}, blanks(3, 3, Space), {{6, 1, Space, 9}}}));
    last.style = 0;
    store.SetBack(last);
    EXPECT_EQ(readBack(store), joined({{{0, 3, Text, 1}}, blanks(3, 4, Space)}));
    EXPECT_EQ(store.EntryCount(), 2u) << "back in its run";

    SegmentStore text = storeWith({{0, 2, Text, 0}, {2, 10, Text, 3}});
    PackedSegment end = text.Packed(1);
    end.length -= 1;
    text.SetBack(end);
    EXPECT_EQ(readBack(text), Segs({{0, 2, Text, 0}, {2, 9, Text, 3}}));
}

// Widths belong to segment indexes, run members as well, through growth, copies and cuts.
TEST(SegmentStoreRuns, WidthsFollowRunMembers) {
    SegmentStore store = storeWith(joined({blanks(0, 6, Space), {{6, 3, Text, 1}}}));
    store.SetWidth(2, 4.0F);
    store.SetWidth(6, 9.0F);
    for (std::int64_t i = 9; i < 40; ++i) store.Append(i, 1, Space, 0);
    ASSERT_EQ(store.size(), 38u);
    EXPECT_EQ(store.Width(1), -1.0F);
    EXPECT_EQ(store.Width(2), 4.0F);
    EXPECT_EQ(store.Width(6), 9.0F);
    EXPECT_EQ(store.Width(37), -1.0F);
    store.SetWidth(37, 2.5F);
    EXPECT_EQ(store[37]->Width, 2.5);
    std::vector<double> walked;
    for (const auto& segment : store) walked.push_back(segment->Width);
    EXPECT_EQ(walked[2], 4.0);
    EXPECT_EQ(walked[6], 9.0);
    EXPECT_EQ(walked[37], 2.5);
    const SegmentStore copy = store;
    EXPECT_EQ(copy.Width(2), 4.0F);
    EXPECT_EQ(copy.Width(37), 2.5F);
    store.resize(3);
    EXPECT_EQ(store.Width(2), 4.0F);
    store.Append(3, 1, Space, 0);
    EXPECT_EQ(store.Width(3), -1.0F) << "an appended segment is unmeasured";
}

// A run of blanks appended at once reads back as the blanks appended one by one: joined to a
// run before it of its kind and look, past the largest repeat count, and after a kept line.
TEST(SegmentStoreRuns, BlanksAppendedAtOnceReadAsAppendedOneByOne) {
    const struct {
        const char* name;
        Segs before;
        std::int64_t count;
        std::int64_t type;
        std::uint16_t style;
    } cases[] = {
        {"after text", {{0, 2, Text, 1}}, 4, Space, 0},
        {"joining a run of its kind", blanks(0, 3, Tab), 5, Tab, 0},
        {"after a run of another look", blanks(0, 3, Space, 2), 2, Space, 0},
        {"after a run of another kind", blanks(0, 3, Tab), 2, Space, 0},
        {"past the largest repeat count", blanks(0, 200, Space), 400, Space, 0},
        {"into an empty line", {}, 300, Tab, 4},
    };
    SegmentArena arena;
    for (const auto& c : cases) {
        const std::int64_t from =
            c.before.empty() ? 0 : std::get<0>(c.before.back()) + std::get<1>(c.before.back());
        SegmentStore oneByOne = storeWith(c.before);
        for (std::int64_t i = 0; i < c.count; ++i) oneByOne.Append(from + i, 1, c.type, c.style);
        SegmentStore atOnce = storeWith(c.before);
        atOnce.AppendBlanks(from, c.count, c.type, c.style);
        EXPECT_EQ(readBack(atOnce), readBack(oneByOne)) << c.name;
        EXPECT_EQ(atOnce.EntryCount(), oneByOne.EntryCount()) << c.name;
        SegmentStore kept;
        kept.AssignFrom(storeWith(c.before), &arena);
        kept.AppendBlanks(from, c.count, c.type, c.style);
        EXPECT_EQ(readBack(kept), readBack(oneByOne)) << c.name;
    }
}

// A kept line that is painted gets widths whatever its room: from the arena in either form, or
// its own. Its segments stay, later appends widen it and keep the widths, and a new
// assignment forgets them.
TEST(SegmentStoreRuns, AKeptLineTakesWidthsWhereverItsRoomCameFrom) {
    const Segs compact = joined({{{0, 3, Text, 1}}, blanks(3, 4, Space), {{7, 2, Text, 2}}});
    const Segs narrow = {{0, 300, Text, 1}, {300, 1, Space, 0}, {301, 5, Text, 2}};
    const struct {
        const char* name;
        Segs segments;
        bool fromArena;
    } cases[] = {
        {"compact, from the arena", compact, true},
        {"narrow, from the arena", narrow, true},
        {"compact, its own room", compact, false},
    };
    SegmentArena arena;
    for (const auto& c : cases) {
        SegmentStore kept;
        kept.AssignFrom(storeWith(c.segments), c.fromArena ? &arena : nullptr);
        const std::size_t last = c.segments.size() - 1;
        kept.SetWidth(1, 7.5F);
        kept.SetWidth(last, 3.0F);
        EXPECT_EQ(readBack(kept), c.segments) << c.name;
        EXPECT_EQ(kept.Width(0), -1.0F) << c.name;
        EXPECT_EQ(kept.Width(1), 7.5F) << c.name;
        EXPECT_EQ(kept.Width(last), 3.0F) << c.name;
        const std::int64_t end = std::get<0>(c.segments.back()) + std::get<1>(c.segments.back());
        kept.Append(end, 1, Space, 0);
        kept.Append(end + 1, 4, Text, 5);
        Segs appended = c.segments;
        appended.emplace_back(end, 1, Space, 0);
        appended.emplace_back(end + 1, 4, Text, 5);
        EXPECT_EQ(readBack(kept), appended) << c.name;
        EXPECT_EQ(kept.Width(1), 7.5F) << c.name;
        EXPECT_EQ(kept.Width(last), 3.0F) << c.name;
        EXPECT_EQ(kept.Width(last + 2), -1.0F) << c.name;
        SegmentStore moved = std::move(kept);
        EXPECT_EQ(moved.Width(1), 7.5F) << c.name;
        moved.AssignFrom(storeWith(c.segments), c.fromArena ? &arena : nullptr);
        EXPECT_EQ(moved.Width(1), -1.0F) << c.name;
        EXPECT_EQ(readBack(moved), c.segments) << c.name;
    }
}

// Copies into room of exact size, from an arena or not, read back the same; room that is
// large enough is reused for a later, shorter assignment.
TEST(SegmentStoreRuns, AssignFromKeepsTheSegments) {
    SegmentArena arena;
    for (const StoreCase& c : storeCases()) {
        const SegmentStore source = storeWith(c.segments);
        SegmentStore fromArena;
        fromArena.AssignFrom(source, &arena);
        EXPECT_EQ(readBack(fromArena), c.segments) << c.name;
        SegmentStore owned;
        owned.AssignFrom(source);
        EXPECT_EQ(readBack(owned), c.segments) << c.name;
        SegmentStore copied = source;
        EXPECT_EQ(readBack(copied), c.segments) << c.name;
        SegmentStore moved = std::move(copied);
        EXPECT_EQ(readBack(moved), c.segments) << c.name;
    }
    SegmentStore store;
    store.AssignFrom(storeWith(joined({blanks(0, 4, Space), {{4, 8, Text, 2}}})), &arena);
    const unsigned char* room = store.data();
    store.clear();
    store.AssignFrom(storeWith({{0, 3, Text, 0}}), &arena);
    EXPECT_EQ(store.data(), room);
    EXPECT_EQ(readBack(store), Segs({{0, 3, Text, 0}}));
    store.Append(3, 1, Space, 0);
    store.Append(4, 1, Space, 0);
    store.Append(5, 2, Text, 0);
    EXPECT_EQ(readBack(store),
              Segs({{0, 3, Text, 0}, {3, 1, Space, 0}, {4, 1, Space, 0}, {5, 2, Text, 0}}));
}

// A kept line takes 4-byte entries when every offset, length and look fits in 8 bits and no
// run is longer than 32 blanks; one value past any limit keeps the 8-byte form.
TEST(SegmentStoreCompact, AssignedLinesTakeTheCompactFormWhereTheyFit) {
    constexpr std::int64_t Placeholder = TextSegment::TypePlaceholder;
    const struct {
        std::string name;
        Segs segments;
        bool compact;
    } cases[] = {
        {"every field at its limit", {{0, 200, Text, 255}, {200, 55, Placeholder, 3}}, true},
        {"a length of 256", {{0, 256, Text, 0}}, false},
        {"an offset of 256", {{0, 200, Text, 0}, {200, 56, Text, 0}, {256, 1, Text, 0}}, false},
        {"a look of 256", {{0, 2, Text, 256}}, false},
        {"a run of 32 blanks", joined({blanks(0, 32, Space), {{32, 3, LineEnd, 0}}}), true},
        {"a run of 33 blanks", blanks(0, 33, Tab), false},
        {"no segment takes no room", {}, false},
    };
    SegmentArena arena;
    for (const auto& c : cases) {
        const SegmentStore source = storeWith(c.segments);
        SegmentStore kept;
        kept.AssignFrom(source, &arena);
        EXPECT_EQ(kept.IsCompact(), c.compact) << c.name;
        EXPECT_FALSE(source.IsCompact()) << c.name;
        EXPECT_EQ(readBack(kept), c.segments) << c.name;
    }
}

// A compact line that changes widens first: cuts, appends after them, a changed last segment
// and a cleared line all read back as on a line that was never compact.
TEST(SegmentStoreCompact, ChangesToACompactLineReadBackAsAppended) {
    std::vector<StoreCase> cases = storeCases();
    cases.push_back({"runs up to the compact limit",
                     joined({blanks(0, 32, Space), {{32, 4, Text, 7}}, blanks(36, 5, Tab)}), 3});
    SegmentArena arena;
    for (const StoreCase& c : cases) {
        const SegmentStore source = storeWith(c.segments);
        checkCutsAndAppends(c, [&] {
            SegmentStore kept;
            kept.AssignFrom(source, &arena);
            return kept;
        });
        if (c.segments.empty()) continue;
        SegmentStore changed;
        changed.AssignFrom(source, &arena);
        PackedSegment last = changed.Packed(changed.size() - 1);
        last.style = 300;
        changed.SetBack(last);
        Segs expected = c.segments;
        std::get<3>(expected.back()) = 300;
        EXPECT_EQ(readBack(changed), expected) << c.name << " SetBack";
        SegmentStore cleared;
        cleared.AssignFrom(source, &arena);
        cleared.clear();
        cleared.Append(0, 300, Text, 1);
        EXPECT_EQ(readBack(cleared), Segs({{0, 300, Text, 1}})) << c.name << " cleared";
    }
}

// A line of 70,000 characters: a segment longer than 16 bits and offsets beyond them switch
// the store to wide entries, and everything reads back exactly, through copies and cuts.
TEST(SegmentStoreWide, LongLinesReadBackExactly) {
    const Segs longSegment = joined({blanks(0, 4, Space),
                                     {{4, 66000, Text, 1}},
                                     blanks(66004, 3, Tab),
                                     {{66007, 3993, Text, 2}}});
    const Segs farOffsets = joined({{{0, 2, Text, 0}}, blanks(2, 2, Space)});
    Segs far = farOffsets;
    for (std::int64_t at = 4; at < 70000; at += 7) {
        far.emplace_back(at, 4, Text, 1);
        for (const Seg& blank : blanks(at + 4, 3, Space)) far.push_back(blank);
    }
    SegmentArena arena;
    for (const Segs& segments : {longSegment, far}) {
        SegmentStore store = storeWith(segments);
        EXPECT_TRUE(store.IsWide());
        EXPECT_EQ(readBack(store), segments);
        SegmentStore fromArena;
        fromArena.AssignFrom(store, &arena);
        EXPECT_TRUE(fromArena.IsWide());
        EXPECT_EQ(readBack(fromArena), segments);
        SegmentStore copy = store;
        EXPECT_EQ(readBack(copy), segments);
        store.resize(5);
        EXPECT_EQ(readBack(store), Segs(segments.begin(), segments.begin() + 5));
        // Cleared room takes a short line again in narrow entries.
        store.clear();
        store.Append(0, 3, Text, 0);
        EXPECT_FALSE(store.IsWide());
        EXPECT_EQ(readBack(store), Segs({{0, 3, Text, 0}}));
        fromArena.AssignFrom(store, &arena);
        EXPECT_FALSE(fromArena.IsWide());
        EXPECT_EQ(readBack(fromArena), Segs({{0, 3, Text, 0}}));
    }
}

SegmentStore storeOf(int count) {
    SegmentStore store;
    for (int i = 0; i < count; ++i) store.Append(i * 2, 2, TextSegment::TypeText, 0);
    return store;
}

// Widths live beside the segments: a segment appended after a measure is unmeasured, a new
// assignment forgets them, and a copy keeps them.
TEST(SegmentStoreTest, WidthsFollowTheirSegments) {
    SegmentStore store = storeOf(3);
    EXPECT_EQ(store.Width(1), -1.0F);
    store.SetWidth(1, 7.5F);
    for (int i = 3; i < 40; ++i) store.Append(i * 2, 2, TextSegment::TypeText, 0);
    EXPECT_EQ(store.Width(1), 7.5F) << "kept when the room grows";
    EXPECT_EQ(store.Width(39), -1.0F);
    EXPECT_EQ(store[1]->Width, 7.5);

    const SegmentStore copy = store;
    EXPECT_EQ(copy.size(), 40u);
    EXPECT_EQ(copy.Width(1), 7.5F);

    store.AssignFrom(storeOf(2));
    EXPECT_EQ(store.size(), 2u);
    EXPECT_EQ(store.Width(1), -1.0F);
    store.SetWidth(0, 3.0F);
    store.ForgetWidths();
    EXPECT_EQ(store.Width(0), -1.0F);
}

// Room from an arena is never freed by the store; a later, longer assignment takes new room of
// its own and the segments read back the same either way.
TEST(SegmentStoreTest, RoomFromAnArenaIsReplacedWhenItIsTooSmall) {
    SegmentArena arena;
    SegmentStore store;
    store.AssignFrom(storeOf(3), &arena);
    ASSERT_EQ(store.size(), 3u);
    EXPECT_EQ(store[2]->Offset(), 4);
    store.AssignFrom(storeOf(2), &arena);
    EXPECT_EQ(store.size(), 2u);
    store.AssignFrom(storeOf(50));
    ASSERT_EQ(store.size(), 50u);
    EXPECT_EQ(store[49]->Offset(), 98);
    EXPECT_EQ(store[49]->Length(), 2);
    store.Append(100, 1, TextSegment::TypeSpace, 0);
    EXPECT_EQ(store.back()->Type, TextSegment::TypeSpace);

    SegmentStore moved = std::move(store);
    EXPECT_EQ(moved.size(), 51u);
    EXPECT_TRUE(store.empty());  // NOLINT: a moved-from store is empty
}

}  // namespace
