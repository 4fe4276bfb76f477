/*
 * Tests the editor's Find on small documents, with a fresh editor for most checks. The find text
 * matches literally rather than as a pattern, and it can optionally ignore case. A hit returns its
 * character offset and selects the match. An empty or absent text returns -1 and leaves the
 * selection. A start of -1 continues after the current selection. With the third flag set, a
 * search that runs off the end wraps to the front and beeps through the host.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/control/control_test_support.h"

namespace {

using control_test::ControlTest;
using control_test::MakeBlockDefinition;
using control_test::TestEditor;

class FindTest : public ControlTest {
protected:
    // Each case gets a fresh open editor holding only its document, so no selection or search
    // state carries over between cases.
    std::shared_ptr<TestEditor> MakeEditor(const std::string& text) {
        auto editor = MakeOpenEditor();
        editor->SetText(text);
        return editor;
    }
};

TEST_F(FindTest, FindTextMatchesLiterally) {
    struct Case {
        const char* document;
        const char* findText;
        bool ignoreCase;
        std::int64_t found;
        std::int64_t length;
    };
    // A found value of -1 means no match, and the length is checked only on a hit; for example,
    // "a.b" must skip "axb" at 0 and hit the literal "a.b" at 4 with length 3.
    const Case cases[] = {
        {"axb a.b", "a.b", false, 4, 3},
        {"axb", "a.b", false, -1, 0},
        {"f x (x)", "(x)", false, 4, 3},
        {"a\\b", "\\", false, 1, 1},
        {"x [a-z]+ y", "[a-z]+", false, 2, 6},
        {"a|b ^$ {2}", "^$", false, 4, 2},
        {"xabc", "ABC", true, 1, 3},
        {"xabc", "ABC", false, -1, 0},
        // Offsets count characters, not bytes.
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 word", "word", false, 4, 4},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T", true, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.findText);
        auto editor = MakeEditor(c.document);
        // The caret is put at the start so that each search begins from offset 0, whatever SetText
        // left behind.
        editor->changeSelection(0, 0, false);
        EXPECT_EQ(editor->Find(c.findText, c.ignoreCase, false, false, 0), c.found);
        if (c.found >= 0) {
            EXPECT_EQ(editor->SelStart(), c.found);
            EXPECT_EQ(editor->SelLength(), c.length);
        }
    }
}

TEST_F(FindTest, EmptyTextOrNoMatchLeavesTheSelection) {
    auto editor = MakeEditor("abc abc");
    editor->changeSelection(1, 2, false);
    // An empty find text returns -1 even with the third flag set.
    EXPECT_EQ(editor->Find("", false, true, false, 0), -1);
    EXPECT_EQ(editor->Find("zz", false, false, false, 0), -1);
    // Past the end nothing is found before wrapping.
    EXPECT_EQ(editor->Find("abc", false, false, false, 100), -1);
    EXPECT_EQ(editor->SelStart(), 1);
    EXPECT_EQ(editor->SelLength(), 2);
    // host.beeps counts the host's beeps; none of these misses beeped, not even the empty search
    // with the third flag set.
    EXPECT_EQ(host.beeps, 0);
    // A match starting exactly at the start offset counts.
    EXPECT_EQ(editor->Find("abc", false, false, false, 4), 4);
}

TEST_F(FindTest, RepeatedSearchesStepOnAndWrapWithABeep) {
    auto editor = MakeEditor("aaa");
    // A start of -1 searches from the end of the current selection: the first call selects 0 to 2,
    // so the second call starts at 2, where only one "a" remains, and finds nothing without
    // wrapping.
    EXPECT_EQ(editor->Find("aa", false, false, false, -1), 0);
    EXPECT_EQ(editor->Find("aa", false, false, false, -1), -1);
    EXPECT_EQ(host.beeps, 0);

    editor->changeSelection(0, 0, false);
    EXPECT_EQ(editor->Find("aa", false, true, false, -1), 0);
    EXPECT_EQ(host.beeps, 0);
    // The selection 0 to 2 leaves no match ahead, so the search wraps to the front, finds offset 0
    // again and beeps once.
    EXPECT_EQ(editor->Find("aa", false, true, false, -1), 0);
    EXPECT_EQ(host.beeps, 1);

    // No occurrence at all: one beep, nothing found.
    EXPECT_EQ(editor->Find("b", false, true, false, -1), -1);
    EXPECT_EQ(host.beeps, 2);
}

TEST_F(FindTest, AMatchInsideAFoldUnfoldsIt) {
    auto editor = MakeOpenEditor();
    editor->SetSyntaxDefinition(MakeBlockDefinition());
    editor->SetText("a {\nneedle\n}\nz");
    editor->ReindentText();
    editor->SetEnableLineFoldings(true);
    editor->ToggleLineFold(0);
    ASSERT_FALSE(editor->lines()->getLine(1)->visible);
    const std::int64_t at = editor->Find("needle", false, false, true, 0);
    EXPECT_EQ(at, editor->LineOffset(1) + 1);  // after the tab of its level
    EXPECT_TRUE(editor->lines()->getLine(1)->visible);
    EXPECT_FALSE(editor->lines()->getLine(0)->folded);
    EXPECT_EQ(editor->SelLength(), 6);
}

}  // namespace
