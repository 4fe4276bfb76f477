#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/control/control_test_support.h"

namespace {

using control_test::ControlTest;

class BookmarkTest : public ControlTest {
protected:
    std::shared_ptr<platform::Picture> Picture() { return graphics.NewPicture(2, 2, 32); }
};

TEST_F(BookmarkTest, BookmarksAreLineIndexesListedInOrder) {
    auto editor = MakeOpenEditor();
    editor->SetText("0\n1\n2\n3\n4\n5\n6\n7");
    for (const std::int64_t line : {7, 2, 5, 2}) editor->AddBookmark(line);
    EXPECT_EQ(editor->BookmarkList(), (std::vector<std::int64_t>{2, 5, 7}));
    EXPECT_TRUE(editor->LineHasBookmark(5));
    EXPECT_FALSE(editor->LineHasBookmark(4));

    // Any index is taken, also one no line has; it marks whatever line later has it.
    for (const std::int64_t line : {std::int64_t{8}, std::int64_t{-1}, INT64_MAX})
        editor->AddBookmark(line);
    EXPECT_EQ(editor->BookmarkList(), (std::vector<std::int64_t>{-1, 2, 5, 7, 8, INT64_MAX}));
    EXPECT_EQ(host.beeps, 0);
    editor->ClearBookmark(-1);
    editor->ClearBookmark(INT64_MAX);
    editor->ClearBookmark(8);

    // Clearing a line without a bookmark asks for no repaint.
    const int invalidations = host.invalidations;
    editor->ClearBookmark(4);
    EXPECT_EQ(host.invalidations, invalidations);
    editor->ClearBookmark(5);
    EXPECT_EQ(editor->BookmarkList(), (std::vector<std::int64_t>{2, 7}));
    EXPECT_GT(host.invalidations, invalidations);

    // Bookmarks stay on their index when lines are inserted above.
    editor->Insert(0, "new\n");
    EXPECT_EQ(editor->BookmarkList(), (std::vector<std::int64_t>{2, 7}));
    editor->ClearBookmarks();
    EXPECT_TRUE(editor->BookmarkList().empty());
}

TEST_F(BookmarkTest, LineIconsBelongToTheLines) {
    auto editor = MakeOpenEditor();
    editor->SetText("a\nb\nc");
    const auto picture = Picture();
    editor->SetLineIcon(1, picture);
    editor->SetLineIcon(9, picture);
    EXPECT_EQ(editor->LineIcon(1), picture);
    EXPECT_EQ(editor->LineIcon(0), nullptr);
    EXPECT_EQ(editor->LineIcon(9), nullptr);

    // The icon moves with its line when a line is inserted above.
    editor->Insert(0, "new\n");
    EXPECT_EQ(editor->LineIcon(2), picture);

    editor->AddBookmark(0);
    editor->SetInvalidLines(nullptr);
    const int invalidations = host.invalidations;
    editor->ClearLineIcons();
    EXPECT_EQ(editor->LineIcon(2), nullptr);
    EXPECT_TRUE(editor->LineHasBookmark(0));
    EXPECT_TRUE(editor->FullRefresh());
    EXPECT_EQ(host.invalidations, invalidations);
}

}  // namespace
