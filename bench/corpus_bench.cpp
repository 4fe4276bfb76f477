// The editor on real text: the 100,000-line C and Python files of the benchmark corpus.
// Reports, per file, the engine's line-by-line throughput beside a floor measured in the same
// run (one PCRE2 JIT scan of the same lines with a single alternation of the language's
// keywords, comments and string literals) and the symbol scan with and without its line filter,
// SetText, the time until HighlightingComplete, resident bytes per line after loading and after
// highlighting, one keystroke in the middle until highlighting is complete, and '"""' typed at line
// 10 of the Python file.
//
// The corpus sits in the shared folder beside the checkout (see bench_corpus.h).

#define PCRE2_CODE_UNIT_WIDTH 32
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pcre2.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_corpus.h"
#include "editor/control/code_editor.h"
#include "editor/model/message_center.h"
#include "editor/syntax/highlight_definition.h"
#include "editor/syntax/line_driver.h"
#include "platform/run_baton.h"
#include "platform/thread.h"
#include "support/fake_graphics.h"
#include "support/manual_event_loop.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Language {
    const char* file;
    const char* stem;
    // The floor scan's one alternation: comments, string literals, keywords.
    const char* floorPattern;
};

const Language languages[] = {
    {"c100k.c", "c",
     R"(/\*.*?(?:\*/|$)|//.*|"(?:[^"\\\r\n]|\\.)*"?|'(?:[^'\\\r\n]|\\.)*'?|)"
     R"(\b(?:auto|break|case|char|const|continue|default|do|double|else|enum|extern|float|for|)"
     R"(goto|if|inline|int|long|register|restrict|return|short|signed|sizeof|static|struct|)"
     R"(switch|typedef|union|unsigned|void|volatile|while)\b)"},
    {"py100k.py", "python",
     R"(#.*|"""|'''|"(?:[^"\\\r\n]|\\.)*"?|'(?:[^'\\\r\n]|\\.)*'?|)"
     R"(\b(?:False|None|True|and|as|assert|async|await|break|class|continue|def|del|elif|)"
     R"(else|except|finally|for|from|global|if|import|in|is|lambda|nonlocal|not|or|pass|)"
     R"(raise|return|try|while|with|yield)\b)"},
};

std::shared_ptr<HighlightDefinition> loadDefinition(const char* stem) {
    auto definition = std::make_shared<HighlightDefinition>();
    if (!definition->LoadFromXml(bench::SourceRoot() / "resources" / "syntaxes" /
                                 (std::string(stem) + ".lst")))
        return nullptr;
    return definition;
}

// One JIT scan of every line for every match of the floor pattern.
class FloorScan {
public:
    explicit FloorScan(const char* pattern) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        const std::u32string wide = syntax_testing::ToUtf32(pattern);
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(wide.data()), wide.size(),
                             PCRE2_UTF | PCRE2_CASELESS, &error, &offset, nullptr);
        if (code) pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
        data = pcre2_match_data_create_from_pattern(code, nullptr);
    }
    ~FloorScan() {
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
    bool ok() const { return code != nullptr; }

    std::size_t scan(const std::vector<std::u32string>& lines) {
        std::size_t matches = 0;
        for (const std::u32string& line : lines) {
            PCRE2_SIZE at = 0;
            const auto subject = reinterpret_cast<PCRE2_SPTR>(line.data());
            while (at <= line.size()) {
                const int rc = pcre2_jit_match(code, subject, line.size(), at, 0, data, nullptr);
                if (rc <= 0) break;
                const PCRE2_SIZE* found = pcre2_get_ovector_pointer(data);
                ++matches;
                at = found[1] > found[0] ? found[1] : found[0] + 1;
            }
        }
        return matches;
    }

private:
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
};

// The calling thread's own processor time: on a shared machine it moves less than the clock.
double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

long threadPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Processor time of every thread of the process but the calling one, from the scheduler's own
// figures: the highlighter's work apart from the waiting main thread.
double otherThreadsCpuMilliseconds() {
    const std::string self = std::to_string(gettid());
    double total = 0;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/self/task", error)) {
        if (task.path().filename() == self) continue;
        std::ifstream stat(task.path() / "schedstat");
        double nanoseconds = 0;
        if (stat >> nanoseconds) total += nanoseconds / 1e6;
    }
    return total;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The symbol scan without the line filter: the rules' combined expression searched over every
// line, each match taken as the scan takes it (the Yield per symbol left out).
std::size_t unfilteredSymbolScan(const HighlightDefinition& definition,
                                 const std::vector<std::u32string>& lines) {
    const RegularExpression combined(definition.SymbolPattern());
    std::size_t found = 0;
    RegexMatch match;
    for (const std::u32string& line : lines) {
        bool more = combined.Search(line, 0, match);
        while (more) {
            const std::size_t start = match.Start();
            const std::size_t end = match.End();
            found += static_cast<std::size_t>(match.FirstGroupEqualToMatch() > 0);
            more = combined.Search(line, end, match, end == start);
        }
    }
    return found;
}

// The engine alone, line by line as the editor calls it, against the floor scan of the same
// lines in the same iteration. Each figure is the best of ten: on a shared machine one of
// them is the quiet one.
void BM_EngineAgainstFloor(benchmark::State& state) {
    const Language& language = languages[state.range(0)];
    const std::string& text = bench::CorpusText(language.file);
    if (text.empty()) return state.SkipWithError("corpus not found");
    const auto definition = loadDefinition(language.stem);
    FloorScan floor(language.floorPattern);
    if (!definition || !floor.ok()) return state.SkipWithError("a pattern does not load");
    const std::vector<std::u32string> lines =
        syntax_testing::SplitLines(syntax_testing::ToUtf32(text));
    SegmentList segments;
    PlaceholderList placeholders;
    std::u32string buffer;
    double engineBest = 1e30;
    double floorBest = 1e30;
    double scanBest = 1e30;
    double scanUnfilteredBest = 1e30;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(floor.scan(lines));
        floorBest = std::min(floorBest, millisecondsSince(start));
        start = Clock::now();
        HighlightContextPtr open;
        for (const std::u32string& line : lines) {
            open = syntax_testing::HighlightOneLine(*definition, buffer, line, segments,
                                                    placeholders, open);
            benchmark::DoNotOptimize(segments.data());
        }
        engineBest = std::min(engineBest, millisecondsSince(start));
        start = Clock::now();
        for (const std::u32string& line : lines)
            benchmark::DoNotOptimize(definition->ScanSymbols(line));
        scanBest = std::min(scanBest, millisecondsSince(start));
        start = Clock::now();
        benchmark::DoNotOptimize(unfilteredSymbolScan(*definition, lines));
        scanUnfilteredBest = std::min(scanUnfilteredBest, millisecondsSince(start));
    }
    state.counters["engine_ms"] = engineBest;
    state.counters["scan_ms"] = scanBest;
    state.counters["scan_unfiltered_ms"] = scanUnfilteredBest;
    state.counters["floor_ms"] = floorBest;
    state.counters["engine_over_floor"] = engineBest / floorBest;
    state.counters["engine_lines_per_s"] = static_cast<double>(lines.size()) / engineBest * 1000;
}
BENCHMARK(BM_EngineAgainstFloor)
    ->ArgName("python")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

long residentBytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// The main thread's event loop: as a real loop's wait, the wait ends when something is posted
// to it (the highlighter posts its end of run) or at the next timer tick.
class WakingEventLoop : public testing_support::ManualEventLoop {
public:
    static constexpr std::chrono::milliseconds TimerTick{10};

    void Post(std::function<void()> fn) override {
        ManualEventLoop::Post(std::move(fn));
        {
            std::lock_guard lock(mutex);
            posted = true;
        }
        wake.notify_one();
    }
    void WaitForEvent() {
        std::unique_lock lock(mutex);
        wake.wait_for(lock, TimerTick, [this] { return posted; });
        posted = false;
    }

private:
    std::mutex mutex;
    std::condition_variable wake;
    bool posted = false;
};

// Every thread of the program on the processor the calling thread runs on, until destroyed;
// threads made meanwhile inherit it. The highlighter thread and the engine's loop on the main
// thread then run on one and the same processor: on a shared machine two processors can run
// at quite different speeds for seconds at a time, which would decide the ratio of the two.
class OneProcessor {
public:
    OneProcessor() {
        const int processor = sched_getcpu();
        if (processor < 0 || sched_getaffinity(0, sizeof before, &before) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processor, &one);
        pinned = setAll(one);
    }
    // Threads made meanwhile are let go as well.
    ~OneProcessor() {
        if (pinned) setAll(before);
    }
    OneProcessor(const OneProcessor&) = delete;
    OneProcessor& operator=(const OneProcessor&) = delete;

private:
    static bool setAll(const cpu_set_t& processors) {
        bool any = false;
        for (const auto& task : fs::directory_iterator("/proc/self/task")) {
            const auto id = static_cast<pid_t>(std::stol(task.path().filename().string()));
            any = sched_setaffinity(id, sizeof processors, &processors) == 0 || any;
        }
        return any;
    }

    cpu_set_t before{};
    bool pinned = false;
};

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

    std::shared_ptr<CodeEditor> makeEditor(std::shared_ptr<HighlightDefinition> definition) {
        auto editor = std::make_shared<CodeEditor>();
        editor->SetIgnoreRepaint(false);
        editor->Resize(800, 600);
        editor->SetTextFont("Arial");
        editor->SetTextSize(12);
        editor->SetSyntaxDefinition(definition);
        editor->events.HighlightingComplete = [this] { completed = true; };
        return editor;
    }

    void waitForHighlighting() {
        while (!completed) {
            {
                platform::BatonRelease idle;
                loop.WaitForEvent();
            }
            loop.RunPending();
        }
        completed = false;
    }

    WakingEventLoop loop;
    testing_support::FakeGraphicsSystem graphics;
    bool completed = false;
};

// The editor's per-line work without the editor: the engine on every line, and the symbol scan
// of the line where withSymbols; in milliseconds of the thread's processor time, so that the
// figure compares with the highlighter's own processor time on a busy machine.
double engineLoop(HighlightDefinition& definition, const std::vector<std::u32string>& lines,
                  bool withSymbols) {
    SegmentList segments;
    PlaceholderList placeholders;
    std::u32string buffer;
    HighlightContextPtr open;
    const double start = threadCpuMilliseconds();
    for (const std::u32string& line : lines) {
        open = syntax_testing::HighlightOneLine(definition, buffer, line, segments, placeholders,
                                                open);
        benchmark::DoNotOptimize(segments.data());
        if (withSymbols && !line.empty()) benchmark::DoNotOptimize(definition.ScanSymbols(line));
    }
    return threadCpuMilliseconds() - start;
}

// SetText's own time, the time until HighlightingComplete (from the start of SetText), the
// highlighting phase alone (from the end of SetText) beside the engine's loop over the same
// lines measured in the same run (engine and symbol scan per line, as the editor's per-line
// work, and the engine alone), and the resident growth per line at both points.
void BM_LoadUntilHighlighted(benchmark::State& state) {
    const Language& language = languages[state.range(0)];
    const std::string& text = bench::CorpusText(language.file);
    if (text.empty()) return state.SkipWithError("corpus not found");
    const auto definition = loadDefinition(language.stem);
    if (!definition) return state.SkipWithError("the definition does not load");
    const OneProcessor sameProcessor;
    MainThread main;
    double setTextBest = 1e30;
    double setTextCpuBest = 1e30;
    double setTextFaults = 0;
    double completeBest = 1e30;
    double highlightBest = 1e30;
    double highlightCpuBest = 1e30;
    double engineLoopBest = 1e30;
    double engineAloneBest = 1e30;
    const std::vector<std::u32string> textLines =
        syntax_testing::SplitLines(syntax_testing::ToUtf32(text));
    double loadedPerLine = 0;
    double highlightedPerLine = 0;
    double lines = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const long before = residentBytes();
        auto editor = main.makeEditor(definition);
        const auto start = Clock::now();
        const double cpuStart = threadCpuMilliseconds();
        const long faultsStart = threadPageFaults();
        editor->SetText(text);
        setTextFaults = static_cast<double>(threadPageFaults() - faultsStart);
        const auto setTextEnd = Clock::now();
        setTextBest = std::min(setTextBest, millisecondsSince(start));
        setTextCpuBest = std::min(setTextCpuBest, threadCpuMilliseconds() - cpuStart);
        const long loaded = residentBytes();
        const double othersStart = otherThreadsCpuMilliseconds();
        main.waitForHighlighting();
        highlightCpuBest = std::min(highlightCpuBest, otherThreadsCpuMilliseconds() - othersStart);
        completeBest = std::min(completeBest, millisecondsSince(start));
        highlightBest = std::min(highlightBest, millisecondsSince(setTextEnd));
        const long highlighted = residentBytes();
        lines = static_cast<double>(editor->LineCount());
        loadedPerLine = static_cast<double>(loaded - before) / lines;
        highlightedPerLine = static_cast<double>(highlighted - before) / lines;
        state.PauseTiming();
        editor->Event_Close();
        editor.reset();
        MessageCenter::reset();
        engineLoopBest = std::min(engineLoopBest, engineLoop(*definition, textLines, true));
        engineAloneBest = std::min(engineAloneBest, engineLoop(*definition, textLines, false));
        state.ResumeTiming();
    }
    state.counters["settext_ms"] = setTextBest;
    state.counters["highlight_ms"] = highlightBest;
    state.counters["highlight_thread_cpu_ms"] = highlightCpuBest;
    state.counters["engine_loop_ms"] = engineLoopBest;
    state.counters["engine_highlight_only_ms"] = engineAloneBest;
    state.counters["highlight_over_engine"] = highlightBest / engineLoopBest;
    state.counters["highlight_over_highlight_only"] = highlightBest / engineAloneBest;
    state.counters["highlight_cpu_over_engine"] = highlightCpuBest / engineLoopBest;
    state.counters["settext_cpu_ms"] = setTextCpuBest;
    state.counters["settext_page_faults"] = setTextFaults;
    state.counters["until_complete_ms"] = completeBest;
    state.counters["resident_per_line_loaded"] = loadedPerLine;
    state.counters["resident_per_line_highlighted"] = highlightedPerLine;
    state.counters["lines"] = lines;
}
// Best of five: on a shared machine a load now and then runs at half speed.
BENCHMARK(BM_LoadUntilHighlighted)
    ->ArgName("python")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// One character typed in the middle of the file, then taken back, each until highlighting is
// complete.
void BM_KeystrokeMidFileUntilComplete(benchmark::State& state) {
    const Language& language = languages[state.range(0)];
    const std::string& text = bench::CorpusText(language.file);
    if (text.empty()) return state.SkipWithError("corpus not found");
    MainThread main;
    auto editor = main.makeEditor(loadDefinition(language.stem));
    editor->SetText(text);
    main.waitForHighlighting();
    const std::int64_t middle = editor->LineOffset(editor->LineCount() / 2);
    // The first change after loading moves the buffer's whole gap; not what is measured.
    editor->Insert(middle, "x");
    editor->private_remove(middle, 1, false);
    main.waitForHighlighting();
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
BENCHMARK(BM_KeystrokeMidFileUntilComplete)
    ->ArgName("python")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// '"""' typed at the start of line 10 of the Python file: a string opened there carries over
// the lines below until the next triple quote; then taken back.
void BM_TripleQuoteAtLine10UntilComplete(benchmark::State& state) {
    const std::string& text = bench::CorpusText("py100k.py");
    if (text.empty()) return state.SkipWithError("corpus not found");
    MainThread main;
    auto editor = main.makeEditor(loadDefinition("python"));
    editor->SetText(text);
    main.waitForHighlighting();
    const std::int64_t at = editor->LineOffset(10);
    editor->Insert(at, " ");
    editor->private_remove(at, 1, false);
    main.waitForHighlighting();
    double typedBest = 1e30;
    for (auto _ : state) {
        const auto start = Clock::now();
        editor->Insert(at, "\"\"\"");
        main.waitForHighlighting();
        typedBest = std::min(typedBest, millisecondsSince(start));
        state.PauseTiming();
        editor->private_remove(at, 3, false);
        main.waitForHighlighting();
        state.ResumeTiming();
    }
    state.counters["typed_ms"] = typedBest;
}
BENCHMARK(BM_TripleQuoteAtLine10UntilComplete)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
