// One libFuzzer target: the entry function named by ZORVIK_FUZZ_TARGET.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz_entries.h"

namespace {

// Looks the name up in Targets; an unknown name is reported and aborts on the first input.
auto entryOf(std::string_view name) {
    for (const fuzzing::Target& target : fuzzing::Targets)
        if (name == target.name) return target.entry;
    std::fprintf(stderr, "No fuzz target named %s\n", ZORVIK_FUZZ_TARGET);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto entry = entryOf(ZORVIK_FUZZ_TARGET);
    try {
        entry(data, size);
    } catch (const fuzzing::Finding& finding) {
        std::fprintf(stderr, "\nFINDING in %s: %s\n", ZORVIK_FUZZ_TARGET, finding.what.c_str());
        std::abort();
    }
    return 0;
}
