#pragma once

// The real texts of the benchmark corpus (the shared folder's bench-corpus, kept packed with
// xz), read once per program. ZORVIK_BENCH_CORPUS names another folder.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace bench {

// The unpacked file ("c100k.c", "py100k.py"), or "" when the corpus cannot be found.
inline const std::string& CorpusText(const std::string& name) {
    static std::map<std::string, std::string> cache;
    if (const auto found = cache.find(name); found != cache.end()) return found->second;
    namespace fs = std::filesystem;
    const fs::path checkout = fs::path(__FILE__).parent_path().parent_path();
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
    return cache.emplace(name, std::move(text)).first->second;
}

}  // namespace bench
