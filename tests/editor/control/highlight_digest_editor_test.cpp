// What the editor keeps of the highlighting stays the same whatever the storage: a digest of
// every line's segments and end context after a full background run, over the golden samples
// and the benchmark corpus, recorded once.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "editor/control/control_test_support.h"
#include "editor/syntax/recorded_digests.h"
#include "editor/syntax/segment_digest.h"
#include "editor/syntax/syntax_test_support.h"

namespace {

namespace fs = std::filesystem;
using control_test::ControlTest;

class EditorDigestTest : public ControlTest {
protected:
    std::string digestOf(const std::string& stem, const std::string& text) {
        auto definition = std::make_shared<HighlightDefinition>();
        const auto folder = syntax_testing::SourceDir() / "resources" / "syntaxes";
        EXPECT_TRUE(definition->LoadFromXml(folder / (stem + ".lst")));
        auto editor = MakeOpenEditor();
        editor->SetSyntaxDefinition(definition);
        editor->SetText(text);
        EXPECT_TRUE(WaitForHighlighting(*editor));
        syntax_testing::SegmentDigest digest(*definition);
        const auto lines = editor->lines();
        const HighlightContext* open = nullptr;
        for (std::int64_t index = 0; index < lines->Count(); ++index) {
            const auto line = lines->getLine(index);
            for (const auto& segment : line->words) digest.AddSegment(*segment);
            // The editor leaves a zero-length last line unhighlighted: what stays open there is
            // what came in, as the engine reports it.
            if (line->Length() > 0) open = line->Context.get();
            digest.EndLine(open);
        }
        editor->Event_Close();
        return digest.Hex();
    }

    static std::string readFile(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
};

TEST_F(EditorDigestTest, GoldenSamplesKeepTheirRecordedDigest) {
    const fs::path folder = syntax_testing::SourceDir() / "tests" / "editor" / "syntax" / "golden";
    for (const auto& c : syntax_testing::GoldenDigests) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(digestOf(c.stem, readFile(folder / c.file)), c.digest);
    }
}

TEST_F(EditorDigestTest, CorpusTextsKeepTheirRecordedDigest) {
    for (const auto& c : syntax_testing::CorpusDigests) {
        SCOPED_TRACE(c.file);
        const std::string text =
            syntax_testing::ReadCorpusText(syntax_testing::SourceDir(), c.file);
        if (text.empty()) GTEST_SKIP() << "the benchmark corpus is not beside the source tree";
        EXPECT_EQ(digestOf(c.stem, text), c.digest);
    }
}

}  // namespace
