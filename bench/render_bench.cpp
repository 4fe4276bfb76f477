// A click on a very long line: the offset under a point of a 10,000-character line, beside the
// scan that measures every prefix of the line up to the point and beside a single measurement
// of the whole line (the floor: the least any search measures).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "editor/control/code_editor.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"
#include "editor/model/message_center.h"
#include "editor/model/text_line.h"
#include "platform/run_baton.h"
#include "support/fake_graphics.h"
#include "support/manual_event_loop.h"

namespace {

constexpr int LineLength = 10000;
constexpr int CharWidth = 8;

// Reaches the measuring picture and the line the click lands on.
class MeasuredEditor : public CodeEditor {
public:
    using CodeEditor::offsetForXPos;
    using CodeEditor::tmpPicture;
};

// One editor holding a single line of 10,000 characters: words of six letters and a space,
// as a long minified line has them, or one unbroken run.
class LongLine {
public:
    LongLine(bool words, bool painted) {
        platform::setEventLoop(&loop);
        platform::RunBaton::instance().Acquire();
        editor = std::make_shared<MeasuredEditor>();
        editor->SetIgnoreRepaint(false);
        editor->Resize(800, 600);
        editor->SetTextFont("Arial");
        editor->SetTextSize(12);
        static_cast<testing_support::FakeGraphics&>(editor->tmpPicture()->graphics()).charWidth =
            CharWidth;
        std::string text(LineLength, 'x');
        if (words)
            for (int i = 6; i < LineLength; i += 7) text[static_cast<std::size_t>(i)] = ' ';
        editor->SetText(text);
        line = editor->lines()->getLine(0);
        // A line on screen was painted before it is clicked: its runs know their widths.
        if (painted)
            line->Paint(*editor->TextStorage(), editor->tmpPicture()->graphics(), 0, 12, 0, false,
                        0, 0, true, false);
    }
    ~LongLine() {
        line.reset();
        editor.reset();
        MessageCenter::reset();
        platform::RunBaton::instance().Release();
        platform::setEventLoop(nullptr);
    }

    // The offset under line x as the whole scan finds it: measure the first i characters
    // for i = 0, 1, 2, ... until the width reaches x, then take the nearer edge.
    std::int64_t ScanEveryPrefix(std::int64_t x) {
        platform::Graphics& g = editor->tmpPicture()->graphics();
        GapBuffer& storage = *editor->TextStorage();
        for (std::int64_t i = 0; i <= line->Length(); ++i) {
            const auto w = static_cast<std::int64_t>(line->TextWidth(storage, g, false, i));
            if (x <= w) {
                const std::int64_t before = std::max<std::int64_t>(i - 1, 0);
                const auto cw = static_cast<std::int64_t>(
                    g.StringWidth(line->CharToDisplayAt(storage, before, false)));
                return w - cw / 2.0 > static_cast<double>(x) ? before : i;
            }
        }
        return line->Length();
    }

    testing_support::ManualEventLoop loop;
    testing_support::FakeGraphicsSystem graphics;
    std::shared_ptr<MeasuredEditor> editor;
    std::shared_ptr<TextLine> line;
};

// Arguments: words (0: one unbroken run), percent (where the point lies along the line's
// width), painted (the line was painted before, so its runs know their widths).
// The point lies at the given share (in percent) of the line's width.
std::int64_t pointAt(const benchmark::State& state) {
    return static_cast<std::int64_t>(LineLength) * CharWidth * state.range(1) / 100 + 3;
}

void BM_CharPosAtXY(benchmark::State& state) {
    LongLine fixture(state.range(0) != 0, state.range(2) != 0);
    // The control point over that x of the first row.
    const std::int64_t x =
        pointAt(state) + fixture.editor->LineNumOffset() + fixture.editor->LeftMarginOffset();
    std::int64_t offset = 0;
    for (auto _ : state) {
        offset = fixture.editor->CharPosAtXY(x, 2);
        benchmark::DoNotOptimize(offset);
    }
    if (offset != fixture.ScanEveryPrefix(pointAt(state)))
        state.SkipWithError("the search and the whole scan disagree");
}
BENCHMARK(BM_CharPosAtXY)
    ->ArgNames({"words", "percent", "painted"})
    ->Args({0, 50, 0})
    ->Args({0, 100, 0})
    ->Args({1, 50, 0})
    ->Args({1, 100, 0})
    ->Args({1, 50, 1})
    ->Args({1, 100, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_ScanEveryPrefix(benchmark::State& state) {
    LongLine fixture(state.range(0) != 0, state.range(2) != 0);
    const std::int64_t x = pointAt(state);
    for (auto _ : state) benchmark::DoNotOptimize(fixture.ScanEveryPrefix(x));
}
BENCHMARK(BM_ScanEveryPrefix)
    ->ArgNames({"words", "percent", "painted"})
    ->Args({0, 50, 0})
    ->Args({0, 100, 0})
    ->Args({1, 50, 0})
    ->Args({1, 50, 1})
    ->Args({1, 100, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_MeasureWholeLine(benchmark::State& state) {
    LongLine fixture(state.range(0) != 0, false);
    platform::Graphics& g = fixture.editor->tmpPicture()->graphics();
    GapBuffer& storage = *fixture.editor->TextStorage();
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.line->TextWidth(storage, g, false, LineLength));
}
BENCHMARK(BM_MeasureWholeLine)->ArgNames({"words"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
