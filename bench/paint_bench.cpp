// What a user sees of painting: a full repaint of a 60-line view of a highlighted C file
// (beside the floor of drawing the same lines' text alone and a paint with nothing to
// repaint), a repaint after one keystroke (beside the full repaint), and the longest time a
// paint waits for the line list while a 100,000-line text is highlighted (beside the same
// paint with nothing running). Paints go to graphics that draw nothing: the figures are the
// editor's own work, not the toolkit's rasterising.
//
// The 100,000-line text is the corpus's c100k.c when it is at hand (see bench_corpus.h),
// else a generated C text of the same length.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_corpus.h"
#include "editor/control/code_editor.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"
#include "editor/model/message_center.h"
#include "editor/model/text_line.h"
#include "editor/syntax/highlight_definition.h"
#include "platform/run_baton.h"
#include "platform/thread.h"
#include "support/manual_event_loop.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int ViewLines = 60;
constexpr int RowHeight = 16;  // the text height 15, plus the editor's pixel
constexpr int ViewWidth = 800;
constexpr int ViewHeight = ViewLines * RowHeight;

// The first `lines` lines of the corpus when it is at hand, else generated ones.
std::string cText(int lines) {
    const std::string& corpus = bench::CorpusText("c100k.c");
    std::size_t end = 0;
    int count = 0;
    while (count < lines && end < corpus.size()) {
        const std::size_t next = corpus.find('\n', end);
        if (next == std::string::npos) break;
        end = next + 1;
        ++count;
    }
    if (count == lines) return corpus.substr(0, end);
    return bench::GeneratedCText(lines);
}

std::shared_ptr<HighlightDefinition> cDefinition() {
    const auto file = bench::SourceRoot() / "resources" / "syntaxes" / "c.lst";
    auto definition = std::make_shared<HighlightDefinition>();
    if (!definition->LoadFromXml(file)) return nullptr;
    return definition;
}

// Graphics that draw nothing and measure like the test fake (7-pixel characters, 15-pixel
// text), so that the figures are the editor's own work.
class NullGraphics : public platform::Graphics {
public:
    NullGraphics(int width, int height) : mWidth(width), mHeight(height) {}
    int Width() const override { return mWidth; }
    int Height() const override { return mHeight; }
    platform::Color ForeColor() const override { return mColor; }
    void SetForeColor(platform::Color color) override { mColor = color; }
    int PenSize() const override { return mPen; }
    void SetPenSize(int pixels) override { mPen = pixels; }
    bool AntiAlias() const override { return false; }
    void SetAntiAlias(bool) override {}
    double Transparency() const override { return 0; }
    void SetTransparency(double) override {}
    std::string TextFont() const override { return mFont.name; }
    void SetTextFont(const std::string& name) override { mFont.name = name; }
    double TextSize() const override { return mFont.size; }
    void SetTextSize(double points) override { mFont.size = points; }
    bool Bold() const override { return mFont.bold; }
    void SetBold(bool on) override { mFont.bold = on; }
    bool Italic() const override { return mFont.italic; }
    void SetItalic(bool on) override { mFont.italic = on; }
    bool Underline() const override { return mFont.underline; }
    void SetUnderline(bool on) override { mFont.underline = on; }
    double StringWidth(const std::string& text) override {
        std::int64_t characters = 0;
        for (unsigned char byte : text)
            if ((byte & 0xC0) != 0x80) ++characters;
        return static_cast<double>(characters) * 7;
    }
    double TextAscent() override { return 12; }
    double TextHeight() override { return 15; }
    void DrawLine(double, double, double, double) override { ++drawn; }
    void DrawRect(double, double, double, double) override { ++drawn; }
    void FillRect(double, double, double, double) override { ++drawn; }
    void DrawRoundRect(double, double, double, double, double, double) override { ++drawn; }
    void FillRoundRect(double, double, double, double, double, double) override { ++drawn; }
    void DrawOval(double, double, double, double) override { ++drawn; }
    void FillOval(double, double, double, double) override { ++drawn; }
    void DrawString(const std::string&, double, double) override { ++drawn; }
    void DrawPicture(const platform::Picture&, double, double) override { ++drawn; }
    void DrawPicture(const platform::Picture&, double, double, double, double, double, double,
                     double, double) override {
        ++drawn;
    }
    platform::Color Pixel(int, int) const override { return 0; }
    void SetPixel(int, int, platform::Color) override { ++drawn; }

    std::int64_t drawn = 0;

private:
    int mWidth;
    int mHeight;
    platform::Color mColor = 0;
    int mPen = 1;
    platform::Font mFont{"Arial", 12};
};

class NullPicture : public platform::Picture {
public:
    NullPicture(int width, int height) : mGraphics(width, height) {}
    int Width() const override { return mGraphics.Width(); }
    int Height() const override { return mGraphics.Height(); }
    platform::Graphics& graphics() override { return mGraphics; }
    platform::Picture* Mask(bool create) override {
        if (!mMask && create) mMask = std::make_unique<NullPicture>(Width(), Height());
        return mMask.get();
    }

private:
    NullGraphics mGraphics;
    std::unique_ptr<NullPicture> mMask;
};

class NullGraphicsSystem : public platform::GraphicsSystem {
public:
    NullGraphicsSystem() { platform::setGraphicsSystem(this); }
    ~NullGraphicsSystem() override { platform::setGraphicsSystem(nullptr); }
    std::unique_ptr<platform::Picture> NewPicture(int width, int height, int) override {
        return std::make_unique<NullPicture>(width, height);
    }
    std::unique_ptr<platform::Picture> OpenPicture(const std::filesystem::path&) override {
        return nullptr;
    }
    platform::Color HighlightColor() override { return 0x3875D7; }
    std::vector<std::string> FontNames() override { return {"Arial"}; }
};

class PaintedEditor : public CodeEditor {
public:
    using CodeEditor::hasFocus;
    using CodeEditor::mBackBuffer;
};

// The program's main thread with one editor of a 60-line view: it holds the baton while it
// works and lets the highlighter run while its event loop waits.
class View {
public:
    explicit View(int lines) {
        platform::setEventLoop(&loop);
        platform::RunBaton::instance().Acquire();
        editor = std::make_shared<PaintedEditor>();
        editor->SetIgnoreRepaint(false);
        editor->SetDisplayLineNumbers(true);
        editor->SetLeftMarginOffset(4);
        editor->SetBackColor(0xFFFFFF);
        editor->SetGutterBackgroundColor(0xEEEEEE);
        editor->SetTextFont("Arial");
        editor->SetTextSize(12);
        editor->Resize(ViewWidth, ViewHeight);
        editor->hasFocus = true;
        editor->events.HighlightingComplete = [this] { completed = true; };
        definition = cDefinition();
        editor->SetSyntaxDefinition(definition);
        editor->SetText(cText(lines));
    }
    ~View() {
        editor->Event_Close();
        editor.reset();
        MessageCenter::reset();
        platform::RunBaton::instance().Release();
        platform::setEventLoop(nullptr);
    }

    // The event loop idles for a moment: the highlighter runs meanwhile.
    void idle(std::chrono::microseconds time) {
        {
            platform::BatonRelease waiting;
            std::this_thread::sleep_for(time);
        }
        loop.RunPending();
    }

    void waitForHighlighting() {
        while (!completed) idle(std::chrono::microseconds(200));
        completed = false;
    }

    void paint() { editor->Event_Paint(screen); }

    testing_support::ManualEventLoop loop;
    NullGraphicsSystem graphics;
    NullGraphics screen{ViewWidth, ViewHeight};
    std::shared_ptr<HighlightDefinition> definition;
    std::shared_ptr<PaintedEditor> editor;
    bool completed = false;
};

void BM_FullRepaint60Lines(benchmark::State& state) {
    View view(2000);
    view.waitForHighlighting();
    view.paint();
    for (auto _ : state) {
        view.editor->InvalidateAllLines();
        view.paint();
    }
}
BENCHMARK(BM_FullRepaint60Lines)->Unit(benchmark::kMicrosecond);

// Floor: the text of the same 61 lines drawn by the lines themselves, nothing else.
void BM_DrawTheLinesTextAlone(benchmark::State& state) {
    View view(2000);
    view.waitForHighlighting();
    view.paint();
    platform::Graphics& g = view.editor->mBackBuffer->graphics();
    const auto lines = view.editor->lines();
    GapBuffer& storage = *view.editor->TextStorage();
    for (auto _ : state) {
        for (int i = 0; i <= ViewLines; ++i)
            lines->getLine(i)->Paint(storage, g, 40, i * RowHeight + 12, 0, false, 0, 0, true,
                                     false);
    }
}
BENCHMARK(BM_DrawTheLinesTextAlone)->Unit(benchmark::kMicrosecond);

// Floor: a paint that repaints no line (the copy to the screen, the caret, the bookkeeping).
void BM_PaintWithNothingToRepaint(benchmark::State& state) {
    View view(2000);
    view.waitForHighlighting();
    view.paint();
    for (auto _ : state) {
        view.paint();
    }
}
BENCHMARK(BM_PaintWithNothingToRepaint)->Unit(benchmark::kMicrosecond);

// One character typed in the middle of the view (and taken away again on the next turn), the
// highlighter done with it, then the paint that shows it.
void BM_RepaintAfterOneKeystroke(benchmark::State& state) {
    View view(2000);
    view.waitForHighlighting();
    view.paint();
    const std::int64_t offset = view.editor->CharPosAtLineNum(30) + 4;
    bool typed = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (typed)
            view.editor->Replace(offset, 1, "", true);
        else
            view.editor->Insert(offset, "x");
        typed = !typed;
        view.waitForHighlighting();
        state.ResumeTiming();
        view.paint();
    }
}
BENCHMARK(BM_RepaintAfterOneKeystroke)->Unit(benchmark::kMicrosecond);

// A paint every frame (16 ms of idle event loop between them) from the moment a 100,000-line
// text is set until its highlighting is done; the figure is the longest single paint, which
// is nearly all waiting for the line list, since the highlighter holds it for its whole run.
// The same paints once the text is highlighted are the baseline.
void paintEveryFrame(benchmark::State& state, bool whileHighlighting) {
    for (auto _ : state) {
        View view(100000);
        if (!whileHighlighting) {
            // Steady paints: the first one, which makes the back buffer, is not counted.
            view.waitForHighlighting();
            view.paint();
        }
        double longest = 0;
        int paints = 0;
        const auto start = Clock::now();
        while (paints < 20 || (whileHighlighting && !view.completed)) {
            view.idle(std::chrono::milliseconds(16));
            view.editor->InvalidateLine(view.editor->CaretLine());
            const auto before = Clock::now();
            view.paint();
            const double took = std::chrono::duration<double>(Clock::now() - before).count();
            longest = std::max(longest, took);
            if (std::getenv("PAINT_TRACE")) fprintf(stderr, "%d %.3f\n", paints, took * 1000);
            ++paints;
        }
        state.SetIterationTime(longest);
        state.counters["paints"] = paints;
        state.counters["longest_ms"] = longest * 1000;
        state.counters["span_ms"] =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
}

void BM_LongestPaintWhileHighlighting100k(benchmark::State& state) {
    paintEveryFrame(state, true);
}
BENCHMARK(BM_LongestPaintWhileHighlighting100k)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_LongestPaintWhenIdle100k(benchmark::State& state) {
    paintEveryFrame(state, false);
}
BENCHMARK(BM_LongestPaintWhenIdle100k)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
