#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"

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

}  // namespace
