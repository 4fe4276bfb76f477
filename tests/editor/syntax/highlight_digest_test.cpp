// Highlighting results stay the same whatever the segments' storage: a digest of every line's
// segments and open context over the golden samples and the benchmark corpus, recorded once.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "editor/syntax/highlight_definition.h"
#include "editor/syntax/line_driver.h"
#include "editor/syntax/recorded_digests.h"
#include "editor/syntax/segment_digest.h"
#include "editor/syntax/syntax_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace syntax_testing;

// Resolves the stem to resources/syntaxes/<stem>.lst under the source tree. A failed load is only
// recorded by EXPECT_TRUE, so the caller still gets the definition and goes on with it.
std::shared_ptr<HighlightDefinition> loadShipped(const std::string& stem) {
    auto definition = std::make_shared<HighlightDefinition>();
    EXPECT_TRUE(definition->LoadFromXml(SourceDir() / "resources" / "syntaxes" / (stem + ".lst")))
        << stem;
    return definition;
}

// Feeds each line's segments and then its open context into one SegmentDigest, so a change in
// either changes the hex. lineCount receives the digest's own line count, which lets callers check
// how much text was covered.
std::string digestOf(HighlightDefinition& definition, const std::string& source,
                     std::size_t& lineCount) {
    SegmentDigest digest(definition);
    for (const HighlightedLine& line : HighlightText(definition, ToUtf32(source))) {
        for (const auto& segment : line.segments) digest.AddSegment(*segment);
        // A null open context, meaning nothing is carried into the next line, is passed on as a
        // null pointer.
        digest.EndLine(line.openContext.get());
    }
    lineCount = digest.Lines();
    return digest.Hex();
}

// Binary mode keeps CR LF and lone CR bytes as they are, so SplitLines sees the same line ends the
// digest was recorded over.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(HighlightDigest, GoldenSamplesKeepTheirRecordedDigest) {
    const fs::path folder = SourceDir() / "tests" / "editor" / "syntax" / "golden";
    for (const RecordedDigest& c : GoldenDigests) {
        SCOPED_TRACE(c.file);
        const fs::path sample = folder / c.file;
        ASSERT_TRUE(fs::exists(sample));
        auto definition = loadShipped(c.stem);
        std::size_t lines = 0;
        EXPECT_EQ(digestOf(*definition, readFile(sample), lines), c.digest);
        // Requiring at least ten lines keeps a digest match on a sample that is nearly empty from
        // counting as a pass.
        EXPECT_GE(lines, 10u);
    }
}

TEST(HighlightDigest, CorpusTextsKeepTheirRecordedDigest) {
    for (const RecordedDigest& c : CorpusDigests) {
        SCOPED_TRACE(c.file);
        const std::string text = ReadCorpusText(SourceDir(), c.file);
        // An empty read is taken to mean the corpus is absent, and GTEST_SKIP ends the whole test,
        // not only this entry.
        if (text.empty()) GTEST_SKIP() << "the benchmark corpus is not beside the source tree";
        auto definition = loadShipped(c.stem);
        std::size_t lines = 0;
        EXPECT_EQ(digestOf(*definition, text, lines), c.digest);
        EXPECT_GE(lines, 100000u);
    }
}

}  // namespace
