#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_corpus.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"
#include "editor/model/text_line.h"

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

}  // namespace
