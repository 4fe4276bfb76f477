// Highlighting throughput with the shipped syntax definitions, and their load time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_corpus.h"
#include "editor/syntax/highlight_definition.h"
#include "editor/syntax/line_driver.h"

namespace {

namespace fs = std::filesystem;

// The definitions are read from the source tree, so these benchmarks measure the shipped `.lst`
// files.
fs::path syntaxFolder() {
    return bench::SourceRoot() / "resources" / "syntaxes";
}

// Appends whole chunks until at least `lines` lines are written, so the total rounds up to a
// multiple of `chunkLines`. Only the first '@' of each copy becomes the chunk number, so later '@'
// characters stay literal. A chunk without '@' makes `find` return npos and `replace` throw.
std::string repeat(const char* chunk, int chunkLines, int lines) {
    std::string text;
    for (int n = 0; n * chunkLines < lines; ++n) {
        std::string piece = chunk;
        piece.replace(piece.find('@'), 1, std::to_string(n));
        text += piece;
    }
    return text;
}

std::string cSource(int lines) {
    const char* const chunk =
        "/* Parses one record of the snippet file.\n"
        " * Returns the number of fields, or -1. */\n"
        "static int parse_record_@(const char *line, struct record *out)\n"
        "{\n"
        "    int fields = 0; // fields seen so far\n"
        "    const char *start = line;\n"
        "    for (size_t i = 0; line[i] != '\\0'; ++i) {\n"
        "        if (line[i] == ',' || line[i] == '\\t') {\n"
        "            out->field[fields++] = copy_field(start, line + i);\n"
        "            start = line + i + 1;\n"
        "        }\n"
        "    }\n"
        "#ifdef DEBUG\n"
        "    fprintf(stderr, \"record %d: %s (%zu bytes)\\n\", fields, line, strlen(line));\n"
        "#endif\n"
        "    out->ratio = fields > 0 ? 1.0 / fields : 0x0;\n"
        "    return fields < MAX_FIELDS ? fields : -1;\n"
        "}\n"
        "\n";
    // 19 must equal the chunk's newline count. For 100,000 lines the loop writes 5,264 chunks,
    // 100,016 lines.
    return repeat(chunk, 19, lines);
}

std::string pythonSource(int lines) {
    const char* const chunk =
        "class Record@(object):\n"
        "    \"\"\"One record of the snippet file.\n"
        "\n"
        "    Fields are separated by commas or tabs.\"\"\"\n"
        "\n"
        "    def __init__(self, line, limit=0x40):\n"
        "        self.fields = []  # fields seen so far\n"
        "        for index, part in enumerate(re.split(r'[,\\t]', line)):\n"
        "            if index >= limit:\n"
        "                raise ValueError(f\"too many fields: {index}\")\n"
        "            self.fields.append(part.strip())\n"
        "        self.ratio = 1.0 / len(self.fields) if self.fields else 0.5e-3\n"
        "\n"
        "    @property\n"
        "    def title(self):\n"
        "        return self.fields[0] if self.fields else 'untitled'\n"
        "\n";
    // The chunk spans a docstring over several lines, a raw string, an f-string, hex and exponent
    // numbers, and a decorator. That is 17 lines a chunk, 5,883 chunks, 100,011 lines for 100,000.
    return repeat(chunk, 17, lines);
}

// Quoting of every kind: strings, quote-like operators with their delimiters, substitutions
// over lines, commands in double quotes.
std::string perlSource(int lines) {
    const char* const chunk =
        "sub record_@ {\n"
        "    my ($line, %options) = @_;  # fields seen so far\n"
        "    my @parts = split(m:/:, $line);\n"
        "    our @EXPORT_OK = qw(\n"
        "        basename dirname\n"
        "    );\n"
        "    (my $dotted = $line) =~ tr:/:.:;\n"
        "    $line =~ s{^\\s+|\\s+$}{}g;\n"
        "    $line =~ s/%([tc])/$1 eq 't' ? $options{title} :\n"
        "                   $options{count}/eg;\n"
        "    print \"record @: $line\\n\" if length $line > 0x40;\n"
        "    return q{fields: {count}} . join(',', @parts);\n"
        "}\n"
        "\n";
    // 14 lines a chunk, so 7,143 chunks, 100,002 lines for 100,000. The first '@' is in the sub's
    // name, so `@_` and `@parts` stay as written.
    return repeat(chunk, 14, lines);
}

std::string bashSource(int lines) {
    // Command substitutions spanning lines, a backslash continuation, and quotes nested inside
    // `$(...)`.
    const char* const chunk =
        "record_@() {\n"
        "    local line=$1  # fields seen so far\n"
        "    PLUGINS=\"$(\n"
        "        list_sorted \".install\" \\\n"
        "            \"/etc/zorvik/install.d\"\n"
        "    )\"\n"
        "    sum=\"$(md5sum \"$FILE\" | sed -e 's/ .*//')\"\n"
        "    if [ \"${#line}\" -gt 64 ]; then\n"
        "        printf '%s\\n' \"record @: $line\" >&2\n"
        "    fi\n"
        "}\n"
        "\n";
    // 12 lines a chunk, so 8,334 chunks, 100,008 lines for 100,000.
    return repeat(chunk, 12, lines);
}

void highlightAll(benchmark::State& state, const char* stem, const std::string& source) {
    HighlightDefinition definition;
    // Returning right after `SkipWithError`, before the loop, reports the benchmark as failed
    // without timing anything.
    if (!definition.LoadFromXml(syntaxFolder() / (std::string(stem) + ".lst"))) {
        state.SkipWithError("the shipped definition does not load");
        return;
    }
    // Conversion to UTF-32 and splitting happen once, outside the timed loop.
    const std::vector<std::u32string> lines =
        syntax_testing::SplitLines(syntax_testing::ToUtf32(source));
    // These buffers live across lines and iterations, so the timed loop reuses their storage.
    SegmentList segments;
    PlaceholderList placeholders;
    std::u32string buffer;
    for (auto _ : state) {
        // Reset each pass, so every pass starts at the first line with no open construct carried
        // over.
        HighlightContextPtr open;
        for (const std::u32string& line : lines) {
            // The context returned for one line is fed to the next, so constructs that span lines
            // are followed across them.
            open = syntax_testing::HighlightOneLine(definition, buffer, line, segments,
                                                    placeholders, open);
            benchmark::DoNotOptimize(segments.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
    // Bytes are those of the UTF-8 source, not the UTF-32 lines.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(source.size()));
    state.counters["lines"] = static_cast<double>(lines.size());
}

void BM_HighlightC100k(benchmark::State& state) {
    highlightAll(state, "c", cSource(100'000));
}
BENCHMARK(BM_HighlightC100k)->Unit(benchmark::kMillisecond);

void BM_HighlightPython100k(benchmark::State& state) {
    highlightAll(state, "python", pythonSource(100'000));
}
BENCHMARK(BM_HighlightPython100k)->Unit(benchmark::kMillisecond);

void BM_HighlightPerl100k(benchmark::State& state) {
    highlightAll(state, "perl", perlSource(100'000));
}
BENCHMARK(BM_HighlightPerl100k)->Unit(benchmark::kMillisecond);

void BM_HighlightBash100k(benchmark::State& state) {
    highlightAll(state, "bash", bashSource(100'000));
}
BENCHMARK(BM_HighlightBash100k)->Unit(benchmark::kMillisecond);

// What every filling of a syntax pop-up pays: reading and checking every shipped file.
void BM_LoadAllShippedDefinitions(benchmark::State& state) {
    std::vector<fs::path> files;
    // Files are listed once, outside timing, and only those ending in `.lst` are loaded.
    for (const auto& entry : fs::directory_iterator(syntaxFolder()))
        if (entry.path().extension() == ".lst") files.push_back(entry.path());
    for (auto _ : state) {
        for (const fs::path& file : files) {
            HighlightDefinition definition;
            if (!definition.LoadFromXml(file)) state.SkipWithError("a definition does not load");
            // Reading the name keeps each loaded definition from being optimised away.
            benchmark::DoNotOptimize(definition.Name().data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files.size()));
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_LoadAllShippedDefinitions)->Unit(benchmark::kMillisecond);

// Loading one definition and highlighting its first line, the JIT compilation included.
void BM_LoadAndHighlightFirstLineC(benchmark::State& state) {
    // The line is built once, outside the timed loop; each iteration times only loading and
    // highlighting.
    const std::u32string line = U"int main(void) { return 0; } /* done */\n\r";
    SegmentList segments;
    PlaceholderList placeholders;
    for (auto _ : state) {
        HighlightDefinition definition;
        definition.LoadFromXml(syntaxFolder() / "c.lst");
        // `segments` is reused across iterations, so it is cleared first to keep it at one line's
        // output.
        segments.clear();
        // Passes no context from a previous line, as for the first line of a file.
        definition.Highlight(line, segments, placeholders, nullptr);
        benchmark::DoNotOptimize(segments.data());
    }
}
BENCHMARK(BM_LoadAndHighlightFirstLineC)->Unit(benchmark::kMillisecond);

}  // namespace
