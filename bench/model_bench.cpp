// What users feel of the text buffer: typing into a large text and jumping to its far end.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "editor/model/gap_buffer.h"

namespace {

// About 4 MB of source-like ASCII text with line ends.
std::string largeText() {
    const std::string line = "    value = compute(value, 42); // a typical line of code\n";
    std::string text;
    text.reserve(4 * 1024 * 1024 + line.size());
    while (text.size() < 4 * 1024 * 1024) text += line;
    return text;
}

void TypeTenThousandCharactersInTheMiddle(benchmark::State& state) {
    const std::string text = largeText();
    GapBuffer buffer;
    for (auto _ : state) {
        state.PauseTiming();
        buffer.setText(text);
        std::int64_t caret = buffer.Length() / 2 + 1000;  // away from the gap setText leaves
        state.ResumeTiming();
        for (int i = 0; i < 10000; ++i) {
            buffer.insert(caret, (i % 60 == 59) ? "\n" : "x");
            ++caret;
        }
        benchmark::DoNotOptimize(buffer.Length());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(TypeTenThousandCharactersInTheMiddle)->Unit(benchmark::kMillisecond);

void MoveTheGapFromStartToEnd(benchmark::State& state) {
    GapBuffer buffer;
    buffer.setText(largeText());
    for (auto _ : state) {
        state.PauseTiming();
        buffer.insert(0, "x");
        state.ResumeTiming();
        buffer.insert(buffer.Length(), "y");
        benchmark::DoNotOptimize(buffer.GapStart());
    }
    state.SetBytesProcessed(state.iterations() * buffer.Length() * buffer.CellWidth());
}
BENCHMARK(MoveTheGapFromStartToEnd)->Unit(benchmark::kMillisecond);

// What the highlighter does with every line: its characters appended to a reused string. The
// argument is the text's widest character, which sets the cell width: 4 bytes is the floor
// where the cells are copied as they are.
void AppendEveryLineCharacters(benchmark::State& state) {
    std::string text = largeText();
    if (state.range(0) == 2) text += "\xC4\x80";          // U+0100
    if (state.range(0) == 4) text += "\xF0\x9F\x98\x80";  // U+1F600
    GapBuffer buffer;
    buffer.setText(text);
    std::vector<std::int64_t> starts;
    for (const auto& end : *buffer.LoadedLineEnds()) starts.push_back(end.next);
    std::u32string line;
    for (auto _ : state) {
        std::int64_t from = 0;
        for (const std::int64_t next : starts) {
            line.clear();
            buffer.appendCharacters(from, next - from, line);
            benchmark::DoNotOptimize(line.data());
            from = next;
        }
    }
    state.counters["cellWidth"] = buffer.CellWidth();
    state.SetItemsProcessed(state.iterations() * buffer.Length());
}
BENCHMARK(AppendEveryLineCharacters)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
