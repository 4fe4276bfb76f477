// What users feel of the text buffer: typing into a large text and jumping to its far end.
#include <benchmark/benchmark.h>

#include <string>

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
    state.SetBytesProcessed(state.iterations() * buffer.Length() * 4);
}
BENCHMARK(MoveTheGapFromStartToEnd)->Unit(benchmark::kMillisecond);

}  // namespace
