#pragma once

// Texts for the benchmarks: the real files of the benchmark corpus (the shared folder's
// bench-corpus, kept packed with xz), read once per program, where ZORVIK_BENCH_CORPUS names
// another folder; and a generated C text for benchmarks that need no corpus.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace bench {

// The checkout: ZORVIK_SOURCE_DIR from the environment, else the one the program was built from.
// (Not __FILE__: a compiler cache may make it relative to the build folder.)
inline std::filesystem::path SourceRoot() {
    const char* source = std::getenv("ZORVIK_SOURCE_DIR");
    return source && *source ? std::filesystem::path(source)
                             : std::filesystem::path(ZORVIK_SOURCE_DIR);
}

// The unpacked file ("c100k.c", "py100k.py"), or "" when the corpus cannot be found.
inline const std::string& CorpusText(const std::string& name) {
    static std::map<std::string, std::string> cache;
    if (const auto found = cache.find(name); found != cache.end()) return found->second;
    namespace fs = std::filesystem;
    const fs::path checkout = SourceRoot();
    std::vector<fs::path> folders;
    if (const char* configured = std::getenv("ZORVIK_BENCH_CORPUS"); configured && *configured)
        folders.emplace_back(configured);
    folders.push_back(checkout.parent_path() / "shared" / "bench-corpus");
    folders.push_back(checkout.parent_path().parent_path() / "shared" / "bench-corpus");
    std::string text;
    for (const fs::path& folder : folders) {
        const fs::path packed = folder / (name + ".xz");
        if (!fs::exists(packed)) continue;
        if (FILE* pipe = popen(("xz -dc '" + packed.string() + "'").c_str(), "r")) {
            char chunk[65536];
            std::size_t got = 0;
            while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) text.append(chunk, got);
            if (pclose(pipe) != 0) text.clear();
        }
        break;
    }
    // A figure measured on the generated stand-in is not one on the real file: say so.
    if (text.empty())
        std::fprintf(stderr,
                     "The benchmark corpus file %s was not found; set ZORVIK_BENCH_CORPUS.\n",
                     name.c_str());
    return cache.emplace(name, std::move(text)).first->second;
}

// A C text of the given number of lines, ten kinds of line in turn: comments, functions,
// blocks, statements with numbers and strings, and defines.
inline std::string GeneratedCText(int lines) {
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 40);
    for (int i = 0; i < lines; ++i) {
        switch (i % 10) {
            case 0:
                text += "/* Computes the value of step " + std::to_string(i) + " */";
                break;
            case 1:
                text += "static int step_" + std::to_string(i) + "(int value, char *name)";
                break;
            case 2:
                text += "{";
                break;
            case 3:
                text += "    int total = value * " + std::to_string(i % 97) + "; // scale";
                break;
            case 4:
                text += "    if (name != NULL && total > 10) {";
                break;
            case 5:
                text += "        printf(\"%s: %d\\n\", name, total);";
                break;
            case 6:
                text += "    }";
                break;
            case 7:
                text += "    return total + 0x" + std::to_string(i % 255) + ";";
                break;
            case 8:
                text += "}";
                break;
            default:
                text += "#define LIMIT_" + std::to_string(i) + " 42";
                break;
        }
        text += '\n';
    }
    return text;
}

}  // namespace bench
