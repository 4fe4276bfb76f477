// Edits that pair or unpair a CR with an LF: the line list must stay what a fresh split of the
// new text gives, whichever edit path reports the change.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"
#include "editor/model/text_line.h"
#include "model_test_doubles.h"
#include "support/fresh_split.h"

namespace {

using model_test::LineManagerFixture;
using model_test::LineShape;

using testing_support::FreshSplit;

enum class Path { Replace, Insert, Remove };

class LineEndTest : public ::testing::Test, public LineManagerFixture {
protected:
    // Changes the buffer, then reports the change through the chosen entry point.
    void edit(Path path, std::int64_t offset, std::int64_t length, const std::string& text) {
        buffer->replace(offset, length, text);
        switch (path) {
            case Path::Replace:
                lines->replace(offset, length, text, true);
                break;
            case Path::Insert:
                lines->insert(offset, text, true);
                break;
            case Path::Remove:
                lines->remove(offset, length);
                break;
        }
    }

    std::string text() const { return buffer->getText(0, buffer->Length()); }

    std::int64_t longestLength() const {
        std::int64_t longest = 0;
        for (const auto& [offset, length, delimiter] : shapes())
            longest = std::max(longest, length);
        return longest;
    }
};

TEST_F(LineEndTest, EditsThatPairOrUnpairCrAndLfSplitAsTheNewText) {
    struct Case {
        const char* what;
        std::string text;
        Path path;
        std::int64_t offset, length;
        std::string inserted;
    };
    const std::vector<Case> cases = {
        {"deleting what lies between CR and LF", "a\rXY\nb", Path::Remove, 2, 2, ""},
        {"replacing what lies between CR and LF", "a\rXY\nb", Path::Replace, 2, 2, ""},
        {"inserting LF after a lone CR", "a\rb", Path::Insert, 2, 0, "\n"},
        {"inserting text ending in CR before an LF", "a\n\nb", Path::Insert, 2, 0, "x\r"},
        {"typing between CR and LF", "a\r\nb", Path::Insert, 2, 0, "x"},
        {"deleting the CR of a pair", "a\r\nb", Path::Remove, 1, 1, ""},
        {"deleting the LF of a pair", "a\r\nb\nc", Path::Remove, 2, 1, ""},
        {"deleting one character between CR and LF", "a\rX\nb", Path::Remove, 2, 1, ""},
        {"deleting a lone CR before an LF line", "a\r\r\nb", Path::Remove, 1, 1, ""},
        {"replacing the LF of a pair by a letter", "a\r\nb", Path::Replace, 2, 1, "z"},
        {"replacing a range ending inside a pair", "ab\r\ncd", Path::Replace, 1, 2, "\r"},
        {"inserting CR LF between CR and LF", "a\r\nb", Path::Insert, 2, 0, "\r\n"},
        {"deleting the last line's text after a lone CR", "a\rb\nc", Path::Remove, 2, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.text);
        edit(c.path, c.offset, c.length, c.inserted);
        EXPECT_EQ(shapes(), FreshSplit(text()));
        EXPECT_EQ(lines->getLongestLine()->Length(), longestLength());
    }
}

// Seeded random edits over texts mixing all three delimiters, with pieces chosen to split and
// join pairs; after every edit the lines equal a fresh split and the buffer the reference.
TEST_F(LineEndTest, RandomEditsKeepTheLinesEqualToAFreshSplit) {
    const std::vector<std::string> pieces = {"\r",   "\n",   "\r\n", "x",    "yz", "\r\r",
                                             "\n\n", "a\rb", "c\nd", "\n\r", " ",  "\t\r\n"};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto pick = [&](std::int64_t below) {
            return std::uniform_int_distribution<std::int64_t>(0, below - 1)(random);
        };
        std::string reference;
        for (int k = 0; k < 12; ++k) reference += pieces[pick(pieces.size())];
        load(reference);
        for (int step = 0; step < 300; ++step) {
            const auto size = static_cast<std::int64_t>(reference.size());
            const std::int64_t offset = pick(size + 1);
            const Path path = static_cast<Path>(pick(3));
            std::int64_t length = path == Path::Insert ? 0 : std::min(pick(4), size - offset);
            std::string inserted = path == Path::Remove ? "" : pieces[pick(pieces.size())];
            if (path == Path::Remove && length == 0)
                length = std::min<std::int64_t>(1, size - offset);
            reference.replace(offset, length, inserted);
            edit(path, offset, length, inserted);
            ASSERT_EQ(text(), reference);
            ASSERT_EQ(shapes(), FreshSplit(reference)) << "step " << step;
            ASSERT_EQ(lines->getLongestLine()->Length(), longestLength()) << "step " << step;
        }
    }
}

// Loading takes the line ends the buffer found while converting the text; a text the buffer
// holds after a change is split from its characters. Both give the same lines and messages.
TEST_F(LineEndTest, LoadingFromTheBuffersLineEndsMatchesSplittingTheText) {
    std::vector<std::string> texts = {"",
                                      "abc",
                                      "a\r\nb\nc\rd",
                                      "\r\n\r\n",
                                      "\n\r",
                                      "x\r",
                                      "x\n\n",
                                      "\xC3\xA9\r\n\xE2\x82\xAC\ry",
                                      "a\xFF\r\nb",
                                      "\xEF\xBB\xBF"
                                      "bom\nline"};
    // Long runs before line-end pairs and multi-byte characters: the loader copies ASCII in
    // whole words, so pairs must be found at every place within and after a run.
    for (std::size_t before : {16382u, 16383u, 16384u})
        texts.push_back(std::string(before, 'a') + "\r\n\xE2\x82\xAC\r\xC3\xA9\n" +
                        std::string(before, 'b') + "\r");
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        load(text, true);
        if (text.find('\xFF') == std::string::npos) {  // invalid bytes are replaced
            ASSERT_EQ(buffer->getText(0, buffer->Length()), text);
        }
        const auto loaded = shapes();
        const std::string loadedEnding = lines->lineEnding;
        const auto loadedMessages = takeMessages();
        buffer->setText(text);
        buffer->replace(0, 0, "");  // a change: the buffer forgets the line ends it found
        ASSERT_EQ(buffer->LoadedLineEnds(), nullptr);
        lines->setText(buffer->Length());
        EXPECT_EQ(shapes(), loaded);
        EXPECT_EQ(lines->lineEnding, loadedEnding);
        EXPECT_EQ(takeMessages(), loadedMessages);
    }
}

}  // namespace
