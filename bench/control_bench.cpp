// What a user of the code editor feels: loading a large C text until it is highlighted, one
// keystroke in the middle of it until its re-highlight is done, the memory each line of such a
// text costs, re-indenting a text and finding a bracket's partner.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "bench_corpus.h"
#include "editor/control/code_editor.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/message_center.h"
#include "editor/syntax/highlight_definition.h"
#include "platform/run_baton.h"
#include "platform/thread.h"
#include "support/fake_graphics.h"
#include "support/manual_event_loop.h"

// Live and peak heap bytes of the whole program, for the memory figure.
namespace {
std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

// Kept out of line: seen inside operator delete, free() looks to the compiler like a mismatch
// with operator new, though both ends here go through malloc.
[[gnu::noinline]] void releaseBlock(void* block) {
    if (block) liveBytes -= static_cast<long long>(malloc_usable_size(block));
    std::free(block);
}

void noteAllocation(void* block) {
    if (!block) return;
    const long long now = liveBytes += static_cast<long long>(malloc_usable_size(block));
    long long peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}
}  // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    noteAllocation(block);
    return block;
}
void operator delete(void* block) noexcept {
    releaseBlock(block);
}
void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}

namespace {

constexpr int LineCount = 100000;

std::string largeCText() {
    return bench::GeneratedCText(LineCount);
}

// Statements without block comments or declarations: a comment opened at the top carries to
// the end, and no line holds a symbol (whose handling would add yields of its own).
std::string largeCStatements() {
    std::string text;
    text.reserve(3'500'000);
    for (int i = 0; i < LineCount; ++i) {
        switch (i % 4) {
            case 0:
                text += "    total = value * " + std::to_string(i % 97) + "; // scale";
                break;
            case 1:
                text += "    if (name != NULL && total > 10) {";
                break;
            case 2:
                text += "        printf(\"%s: %d\\n\", name, total + " + std::to_string(i) + ");";
                break;
            default:
                text += "    }";
                break;
        }
        text += '\n';
    }
    return text;
}

std::shared_ptr<HighlightDefinition> cDefinition() {
    const auto file = bench::SourceRoot() / "resources" / "syntaxes" / "c.lst";
    auto definition = std::make_shared<HighlightDefinition>();
    if (!definition->LoadFromXml(file)) return nullptr;
    return definition;
}

// The program's main thread: it holds the baton while it works and lets the highlighter run
// while its event loop waits.
class MainThread {
public:
    MainThread() {
        platform::setEventLoop(&loop);
        platform::RunBaton::instance().Acquire();
    }
    ~MainThread() {
        MessageCenter::reset();
        platform::RunBaton::instance().Release();
        platform::setEventLoop(nullptr);
    }

    std::shared_ptr<CodeEditor> makeEditor() {
        auto editor = std::make_shared<CodeEditor>();
        editor->SetIgnoreRepaint(false);
        editor->Resize(800, 600);
        editor->SetTextFont("Arial");
        editor->SetTextSize(12);
        editor->events.HighlightingComplete = [this] { completed = true; };
        return editor;
    }

    void waitForHighlighting() {
        while (!completed) {
            {
                platform::BatonRelease idle;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            loop.RunPending();
        }
        completed = false;
    }

    testing_support::ManualEventLoop loop;
    testing_support::FakeGraphicsSystem graphics;
    bool completed = false;
};

void BM_LoadLargeCTextUntilHighlighted(benchmark::State& state) {
    MainThread main;
    const std::string text = largeCText();
    auto editor = main.makeEditor();
    editor->SetSyntaxDefinition(cDefinition());
    for (auto _ : state) {
        editor->SetText(text);
        main.waitForHighlighting();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
    state.counters["lines"] = static_cast<double>(editor->LineCount());
}
BENCHMARK(BM_LoadLargeCTextUntilHighlighted)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_KeystrokeInTheMiddleWithReHighlight(benchmark::State& state) {
    MainThread main;
    auto editor = main.makeEditor();
    editor->SetSyntaxDefinition(cDefinition());
    editor->SetText(largeCText());
    main.waitForHighlighting();
    const std::int64_t middle = editor->LineOffset(LineCount / 2 + 3) + 8;
    bool typing = true;
    for (auto _ : state) {
        if (typing)
            editor->Insert(middle, "x");
        else
            editor->private_remove(middle, 1, false);
        typing = !typing;
        main.waitForHighlighting();
    }
}
BENCHMARK(BM_KeystrokeInTheMiddleWithReHighlight)->Unit(benchmark::kMicrosecond);

// How long the main thread, idle between two events, waits for the baton when it wants it
// back while the highlighter re-colours the text under a comment opened on its first line.
// An event loop wakes the main thread at any moment, so the longest wait is what a user feels.
void BM_CommentOnFirstLineLongestBatonWait(benchmark::State& state) {
    MainThread main;
    auto editor = main.makeEditor();
    editor->SetSyntaxDefinition(cDefinition());
    editor->SetText(largeCStatements());
    main.waitForHighlighting();
    auto& baton = platform::RunBaton::instance();
    using Clock = std::chrono::steady_clock;
    double longestWait = 0;
    double longestEdit = 0;
    long long turns = 0;
    const auto timed = [](auto&& work) {
        const auto start = Clock::now();
        work();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const auto idleTurn = [&] {
        baton.Release();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        longestWait = std::max(longestWait, timed([&] { baton.Acquire(); }));
        ++turns;
        main.loop.RunPending();
    };
    const auto typeAndWait = [&](std::int64_t offset, const char* key) {
        longestEdit = std::max(longestEdit, timed([&] { editor->Insert(offset, key); }));
        while (!main.completed) idleTurn();
        main.completed = false;
    };
    // The first change after loading moves the whole gap of the buffer; not what is measured.
    editor->Insert(0, " ");
    editor->private_remove(0, 1, false);
    main.waitForHighlighting();
    for (auto _ : state) {
        // The second key opens the comment that reaches the end of the text.
        typeAndWait(0, "/");
        typeAndWait(1, "*");
        state.PauseTiming();
        editor->private_remove(0, 2, false);
        main.waitForHighlighting();
        state.ResumeTiming();
    }
    state.counters["longest_baton_wait_ms"] = longestWait;
    state.counters["longest_keystroke_ms"] = longestEdit;
    state.counters["idle_turns"] = static_cast<double>(turns) / state.iterations();
}
BENCHMARK(BM_CommentOnFirstLineLongestBatonWait)->Unit(benchmark::kMillisecond)->Iterations(2);

// Main-thread time of a tab width change on the large text: once it is highlighted, and
// while a run re-colours it (the run is stopped, not waited for).
void BM_SetTabWidthOnLargeText(benchmark::State& state) {
    const bool duringRun = state.range(0) != 0;
    MainThread main;
    auto editor = main.makeEditor();
    editor->SetSyntaxDefinition(cDefinition());
    editor->SetText(largeCText());
    main.waitForHighlighting();
    std::int64_t width = 4;
    for (auto _ : state) {
        if (duringRun) {
            state.PauseTiming();
            editor->ReHighlight();
            for (int i = 0; i < 100; ++i) platform::Thread::Yield();
            state.ResumeTiming();
        }
        width = width == 4 ? 8 : 4;
        editor->SetTabWidth(width);
        state.PauseTiming();
        if (duringRun) main.waitForHighlighting();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetTabWidthOnLargeText)
    ->ArgName("during_run")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

void BM_PeakMemoryPerLine(benchmark::State& state) {
    MainThread main;
    const auto definition = cDefinition();
    for (auto _ : state) {
        std::string text = largeCText();
        const long long before = liveBytes.load();
        peakBytes = before;
        auto editor = main.makeEditor();
        editor->SetSyntaxDefinition(definition);
        editor->SetText(text);
        text.clear();
        text.shrink_to_fit();
        main.waitForHighlighting();
        state.counters["peak_bytes_per_line"] =
            static_cast<double>(peakBytes.load() - before) / LineCount;
        state.counters["kept_bytes_per_line"] =
            static_cast<double>(liveBytes.load() - before) / LineCount;
    }
}
BENCHMARK(BM_PeakMemoryPerLine)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- Re-indenting 20,000 lines ---

constexpr int ReindentLineCount = 20000;

// The first lines of the large text with every line's leading white space taken away.
std::string unindentedCText() {
    const std::string text = largeCText();
    std::string result;
    int lines = 0;
    bool atLineStart = true;
    for (const char c : text) {
        if (atLineStart && c == ' ') continue;
        atLineStart = c == '\n';
        result += c;
        if (atLineStart && ++lines == ReindentLineCount) break;
    }
    result.pop_back();
    return result;
}

// Re-indents the whole text: one tab written in front of every line inside a block.
void BM_ReindentText20000Lines(benchmark::State& state) {
    MainThread main;
    const std::string text = unindentedCText();
    auto editor = main.makeEditor();
    editor->SetSyntaxDefinition(cDefinition());
    for (auto _ : state) {
        state.PauseTiming();
        editor->SetText(text);
        state.ResumeTiming();
        editor->ReindentText();
    }
    state.counters["lines"] = static_cast<double>(editor->LineCount());
}
BENCHMARK(BM_ReindentText20000Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

// Floor: loading the same text whole.
void BM_LoadText20000Lines(benchmark::State& state) {
    MainThread main;
    const std::string text = unindentedCText();
    auto editor = main.makeEditor();
    editor->SetSyntaxDefinition(cDefinition());
    for (auto _ : state) editor->SetText(text);
}
BENCHMARK(BM_LoadText20000Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

// Baseline: one tab in front of every line, each through the ordinary change path, as a
// re-indentation that went through that path line by line would write it.
void BM_TabPerLineThroughChangePath20000Lines(benchmark::State& state) {
    MainThread main;
    const std::string text = unindentedCText();
    auto editor = main.makeEditor();
    editor->SetSyntaxDefinition(cDefinition());
    for (auto _ : state) {
        state.PauseTiming();
        editor->SetText(text);
        state.ResumeTiming();
        for (std::int64_t line = 0; line < editor->LineCount(); ++line)
            editor->private_replace(editor->LineOffset(line), 0, "\t", false, -1, true, true);
    }
}
BENCHMARK(BM_TabPerLineThroughChangePath20000Lines)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- Bracket partners in the middle of 100,000 lines ---

// An editor holding the large text with the gap moved to its middle by one edit, and the
// offset of the opening brace of the function in the middle.
struct BracketText {
    explicit BracketText(MainThread& main) : editor(main.makeEditor()) {
        editor->SetText(largeCText());
        const std::int64_t middleLine = LineCount / 2 + 2;
        editor->Insert(editor->LineOffset(middleLine - 1), " ");
        brace = editor->LineOffset(middleLine);
    }
    std::shared_ptr<CodeEditor> editor;
    std::int64_t brace = 0;
};

void BM_BracketMatchFromTheMiddle(benchmark::State& state) {
    MainThread main;
    BracketText text(main);
    std::string partner;
    std::int64_t closing = 0;
    for (auto _ : state) {
        closing = text.editor->NextBlockChar("{", text.brace, partner);
        benchmark::DoNotOptimize(text.editor->PreviousBlockChar("}", closing, partner));
    }
    state.counters["distance"] = static_cast<double>(closing - text.brace);
}
BENCHMARK(BM_BracketMatchFromTheMiddle)->Unit(benchmark::kMicrosecond);

// A bracket without partner: the search reads all the text after it.
void BM_BracketWithoutPartnerFromTheMiddle(benchmark::State& state) {
    MainThread main;
    BracketText text(main);
    std::string partner;
    for (auto _ : state)
        benchmark::DoNotOptimize(text.editor->NextBlockChar("[", text.brace, partner));
}
BENCHMARK(BM_BracketWithoutPartnerFromTheMiddle)->Unit(benchmark::kMillisecond);

// Baseline: copying the text after the bracket, which a search over a copy pays first.
void BM_CopyTextAfterTheMiddle(benchmark::State& state) {
    MainThread main;
    BracketText text(main);
    const auto storage = text.editor->TextStorage();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            storage->getCharacters(text.brace + 1, storage->Length() - text.brace - 1));
}
BENCHMARK(BM_CopyTextAfterTheMiddle)->Unit(benchmark::kMillisecond);

}  // namespace
