#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_corpus.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"
#include "editor/model/segment_store.h"
#include "editor/model/text_line.h"
#include "editor/syntax/highlight_definition.h"
#include "editor/syntax/line_driver.h"

namespace {

constexpr int LineCount = 100000;

// 100,000 lines of program-like text of varying length.
std::string largeText() {
    std::string text;
    text.reserve(static_cast<std::size_t>(LineCount) * 40);
    for (int i = 0; i < LineCount; ++i) {
        text += "    value_" + std::to_string(i) + " = compute(" + std::to_string(i % 97) + ");";
        if (i % 7 == 0) text += "  // a comment";
        text += "\r\n";
    }
    return text;
}

// Loading the whole text: the buffer takes it, then the line manager splits it into lines.
void BM_LoadHundredThousandLines(benchmark::State& state) {
    const std::string text = largeText();
    auto buffer = std::make_shared<GapBuffer>();
    LineManager lines(buffer, 4);
    for (auto _ : state) {
        buffer->setText(text);
        lines.setText(buffer->Length());
        benchmark::DoNotOptimize(lines.Count());
    }
    state.counters["lines"] = static_cast<double>(lines.Count());
}
BENCHMARK(BM_LoadHundredThousandLines)->Unit(benchmark::kMillisecond);

// One character typed in the middle of the text: the buffer change and the line update, as
// the editor makes them for every keystroke.
void BM_TypeOneCharacterInTheMiddle(benchmark::State& state) {
    auto buffer = std::make_shared<GapBuffer>();
    LineManager lines(buffer, 4);
    buffer->setText(largeText());
    lines.setText(buffer->Length());
    std::int64_t offset = lines.getLine(LineCount / 2)->Offset() + 4;
    for (auto _ : state) {
        buffer->replace(offset, 0, "x");
        lines.replace(offset, 0, "x", true);
        ++offset;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TypeOneCharacterInTheMiddle)->Unit(benchmark::kMicrosecond);

// --- The real texts of the benchmark corpus ---

const std::string& corpus(int which) {
    static const std::string c = bench::CorpusText("c100k.c");
    static const std::string python = bench::CorpusText("py100k.py");
    return which == 0 ? c : python;
}

const char* corpusName(int which) {
    return which == 0 ? "c100k.c" : "py100k.py";
}

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

// The floor for loading: the buffer alone takes the text (the UTF-8 conversion).
void BM_CorpusBufferOnly(benchmark::State& state) {
    const std::string& text = corpus(static_cast<int>(state.range(0)));
    if (text.empty()) return state.SkipWithError("corpus not found");
    state.SetLabel(corpusName(static_cast<int>(state.range(0))));
    auto buffer = std::make_shared<GapBuffer>();
    for (auto _ : state) {
        buffer->setText(text);
        benchmark::DoNotOptimize(buffer->Length());
    }
}
BENCHMARK(BM_CorpusBufferOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The model's part of SetText: the buffer takes the text, the line manager builds the lines.
// Also reports the heap the lines hold, per line.
void BM_CorpusSetText(benchmark::State& state) {
    const std::string& text = corpus(static_cast<int>(state.range(0)));
    if (text.empty()) return state.SkipWithError("corpus not found");
    state.SetLabel(corpusName(static_cast<int>(state.range(0))));
    auto buffer = std::make_shared<GapBuffer>();
    auto lines = std::make_shared<LineManager>(buffer, 4);
    for (auto _ : state) {
        buffer->setText(text);
        lines->setText(buffer->Length());
        benchmark::DoNotOptimize(lines->Count());
    }
    lines.reset();
    const std::size_t before = heapInUse();
    lines = std::make_shared<LineManager>(buffer, 4);
    lines->setText(buffer->Length());
    const std::size_t after = heapInUse();
    state.counters["lines"] = static_cast<double>(lines->Count());
    state.counters["lineObjectBytes"] = static_cast<double>(sizeof(TextLine));
    state.counters["heapPerLine"] =
        static_cast<double>(after - before) / static_cast<double>(lines->Count());
}
BENCHMARK(BM_CorpusSetText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One character typed in the middle of a corpus text, again and again at the same place.
void BM_CorpusKeystrokeMidFile(benchmark::State& state) {
    const std::string& text = corpus(static_cast<int>(state.range(0)));
    if (text.empty()) return state.SkipWithError("corpus not found");
    state.SetLabel(corpusName(static_cast<int>(state.range(0))));
    auto buffer = std::make_shared<GapBuffer>();
    LineManager lines(buffer, 4);
    buffer->setText(text);
    lines.setText(buffer->Length());
    std::int64_t offset = lines.getLine(lines.Count() / 2)->Offset();
    for (auto _ : state) {
        buffer->replace(offset, 0, "x");
        lines.replace(offset, 0, "x", true);
        ++offset;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CorpusKeystrokeMidFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A line split in the middle of a corpus text (Enter), again and again at the same place.
void BM_CorpusEnterMidFile(benchmark::State& state) {
    const std::string& text = corpus(static_cast<int>(state.range(0)));
    if (text.empty()) return state.SkipWithError("corpus not found");
    state.SetLabel(corpusName(static_cast<int>(state.range(0))));
    auto buffer = std::make_shared<GapBuffer>();
    LineManager lines(buffer, 4);
    buffer->setText(text);
    lines.setText(buffer->Length());
    std::int64_t offset = lines.getLine(lines.Count() / 2)->Offset() + 1;
    const std::string delimiter = lines.lineEnding;
    const auto width = static_cast<std::int64_t>(delimiter.size());
    for (auto _ : state) {
        buffer->replace(offset, 0, delimiter);
        lines.replace(offset, 0, delimiter, true);
        offset += width;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CorpusEnterMidFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Keystrokes that alternate between a third and two thirds into the text: the worst case for
// a line index that defers shifting the line starts after an edit.
void BM_CorpusKeystrokesFarApart(benchmark::State& state) {
    const std::string& text = corpus(static_cast<int>(state.range(0)));
    if (text.empty()) return state.SkipWithError("corpus not found");
    state.SetLabel(corpusName(static_cast<int>(state.range(0))));
    auto buffer = std::make_shared<GapBuffer>();
    LineManager lines(buffer, 4);
    buffer->setText(text);
    lines.setText(buffer->Length());
    std::int64_t first = lines.getLine(lines.Count() / 3)->Offset();
    std::int64_t second = lines.getLine(2 * lines.Count() / 3)->Offset();
    for (auto _ : state) {
        buffer->replace(first, 0, "x");
        lines.replace(first, 0, "x", true);
        ++first;
        ++second;
        buffer->replace(second, 0, "x");
        lines.replace(second, 0, "x", true);
        ++second;
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_CorpusKeystrokesFarApart)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// --- Reading a highlighted text's segments ---

// The highlighted corpus as lines keep it (stores with room from one arena), and the same
// segments in the former layout, 12 bytes each in one array, as the baseline of a walk.
struct HighlightedCorpus {
    SegmentArena arena;
    std::vector<SegmentStore> stores;
    std::vector<PackedSegment> flat;
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // first, count in flat
    std::size_t entries = 0;
};

const HighlightedCorpus& highlightedCorpus(int which) {
    static HighlightedCorpus corpora[2];
    static bool made[2] = {false, false};
    HighlightedCorpus& highlighted = corpora[which];
    if (made[which]) return highlighted;
    made[which] = true;
    const std::string& text = corpus(which);
    if (text.empty()) return highlighted;
    const std::filesystem::path root = bench::SourceRoot();
    HighlightDefinition definition;
    if (!definition.LoadFromXml(root / "resources" / "syntaxes" /
                                (which == 0 ? "c.lst" : "python.lst")))
        return highlighted;
    const auto lines = syntax_testing::HighlightText(definition, syntax_testing::ToUtf32(text));
    highlighted.stores.resize(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const SegmentStore& segments = lines[i].segments;
        highlighted.stores[i].AssignFrom(segments, &highlighted.arena);
        highlighted.entries += segments.EntryCount();
        highlighted.spans.emplace_back(highlighted.flat.size(), segments.size());
        for (auto at = segments.First(); at.Index() < segments.size(); at.Next())
            highlighted.flat.push_back(at.Packed());
    }
    return highlighted;
}

std::uint64_t sumOf(const PackedSegment& segment) {
    return segment.offset + segment.length + segment.style + segment.type;
}

// Every segment of every line read: 0 the former 12-byte array (baseline), 1 a walk over a
// store, 2 a store read by index, 3 TextSegment values from the array as the former store's
// iterator made them, 4 TextSegment values from a store's iterator.
void BM_ReadCorpusSegments(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const int way = static_cast<int>(state.range(1));
    const HighlightedCorpus& corpus = highlightedCorpus(which);
    if (corpus.stores.empty()) return state.SkipWithError("corpus not found");
    static const char* ways[] = {"12-byte array", "store walk", "store by index",
                                 "TextSegment from array", "TextSegment from store"};
    state.SetLabel(std::string(corpusName(which)) + ", " + ways[way]);
    std::uint64_t sum = 0;
    for (auto _ : state) {
        switch (way) {
            case 0:
                for (const auto& [first, count] : corpus.spans)
                    for (std::size_t i = 0; i < count; ++i) sum += sumOf(corpus.flat[first + i]);
                break;
            case 1:
                for (const SegmentStore& store : corpus.stores)
                    for (auto at = store.First(); at.Index() < store.size(); at.Next())
                        sum += sumOf(at.Packed());
                break;
            case 2:
                for (const SegmentStore& store : corpus.stores)
                    for (std::size_t i = 0; i < store.size(); ++i) sum += sumOf(store.Packed(i));
                break;
            case 3:
                for (const auto& [first, count] : corpus.spans) {
                    for (std::size_t i = 0; i < count; ++i) {
                        const PackedSegment& packed = corpus.flat[first + i];
                        const SegmentStyle& look = SegmentStyles::At(packed.style);
                        TextSegment segment(packed.offset, packed.length, packed.type,
                                            look.textColor, look.backgroundColor, look.bold,
                                            look.italic, look.underline);
                        segment.Width = -1.0F;
                        const SegmentRef read(std::move(segment));
                        sum += static_cast<std::uint64_t>(read->Offset() + read->Length());
                    }
                }
                break;
            default:
                for (const SegmentStore& store : corpus.stores)
                    for (const auto& segment : store)
                        sum += static_cast<std::uint64_t>(segment->Offset() + segment->Length());
                break;
        }
        benchmark::DoNotOptimize(sum);
    }
    const auto lines = static_cast<double>(corpus.stores.size());
    const auto segments = static_cast<double>(corpus.flat.size());
    state.counters["segments_per_line"] = segments / lines;
    state.counters["entries_per_line"] = static_cast<double>(corpus.entries) / lines;
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(corpus.flat.size()));
}
BENCHMARK(BM_ReadCorpusSegments)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
