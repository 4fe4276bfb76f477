// Every seed and every reproducer of the fuzz targets, run through the target's entry
// function as the fuzzer runs it: a wrong result, an exception or a crash fails the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

#include "fuzz_entries.h"

namespace fuzzing {

// Test names and ctest show the target's name.
void PrintTo(const Target& target, std::ostream* out) {
    *out << target.name;
}

}  // namespace fuzzing

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsOf(const std::string& target) {
    std::vector<fs::path> files;
    for (const char* kind : {"seeds", "reproducers"}) {
        const fs::path folder = fuzzing::SourceTree() / "fuzz" / kind / target;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error))
            if (entry.is_regular_file() && entry.path().filename() != ".gitkeep")
                files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzReplay : public ::testing::TestWithParam<fuzzing::Target> {};

TEST_P(FuzzReplay, EverySeedAndReproducerPasses) {
    const fuzzing::Target target = GetParam();
    const auto files = inputsOf(target.name);
    // A target without seeds would replay nothing and pass unseen.
    ASSERT_FALSE(files.empty()) << "no seeds for " << target.name;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        try {
            target.entry(bytes.data(), bytes.size());
        } catch (const fuzzing::Finding& finding) {
            ADD_FAILURE() << finding.what;
        } catch (const std::exception& error) {
            ADD_FAILURE() << "exception: " << error.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(fuzzing::Targets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
