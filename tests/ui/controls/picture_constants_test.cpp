/*
 * Tests of PictureConstant, a callable that loads one picture file through the graphics system and
 * keeps the result. The fake system counts reads in openCount, so a test can tell a kept result
 * from a fresh read. The last test runs each constant in the pictures namespace against the files
 * shipped in the source tree, with ShippedPictures putting the toolkit's graphics system in place
 * for the loop.
 */
#include "ui/controls/picture_constants.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/qt/qt_graphics.h"
#include "shipped_pictures.h"
#include "support/fake_graphics.h"

namespace {

using controls::PictureConstant;
using testing_support::FakeGraphicsSystem;

TEST(PictureConstant, TwoUsesGiveOneObjectFromOneRead) {
    FakeGraphicsSystem graphics;
    // The file is registered with the fake system before the first call, so that call finds it.
    graphics.files["copy.png"] = {16, 16};
    PictureConstant copy("copy.png");
    platform::Picture* first = copy();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(copy(), first);
    EXPECT_EQ(graphics.openCount, 1);
}

TEST(PictureConstant, AMissingFileIsTriedAgainUntilItAppears) {
    FakeGraphicsSystem graphics;
    PictureConstant search("search.png");
    EXPECT_EQ(search(), nullptr);
    EXPECT_EQ(search(), nullptr);
    // A null result is not kept: each call reads again, two reads here.
    EXPECT_EQ(graphics.openCount, 2);

    graphics.files["search.png"] = {16, 19};
    platform::Picture* loaded = search();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Height(), 19);
    EXPECT_EQ(search(), loaded);
    // Three reads in all, the two failed ones and the one that found the file; later calls reuse
    // the loaded picture.
    EXPECT_EQ(graphics.openCount, 3);
}

struct ConstantCase {
    platform::Picture* (*constant)();
    const char* file;
};

// Each constant paired with the file name it should read from the resources folder.
const ConstantCase kConstants[] = {
    {pictures::_x_zorvik_logo20px, "zorvik_logo@20px.png"},
    {pictures::_x_zorvik_logo64px, "zorvik_logo@64px.png"},
    {pictures::_x_settingsButton, "settingsButton.png"},
    {pictures::_x_extraSettings32x32, "extraSettings32x32.png"},
    {pictures::_x_settingsWin32x32, "settingsWin32x32.png"},
    {pictures::_x_search, "search.png"},
    {pictures::_x_copy, "copy.png"},
    {pictures::_x_edit1, "edit1.png"},
    {pictures::_x_shellAppButton, "shellAppButton.png"},
    {pictures::_x_fileArchive, "fileArchive.png"},
};

// The shipped pictures, read by the toolkit the way the program reads them.
TEST(PictureConstants, EachReadsItsOwnShippedFile) {
    const std::filesystem::path resources = testing_support::SourceResources();
    testing_support::ShippedPictures shipped;
    for (const ConstantCase& c : kConstants) {
        SCOPED_TRACE(c.file);
        // The file must exist in the source tree, not only be loadable.
        EXPECT_TRUE(std::filesystem::is_regular_file(resources / c.file));
        platform::Picture* picture = c.constant();
        ASSERT_NE(picture, nullptr);
        EXPECT_GT(picture->Width(), 0);
        // A second call returns the same object.
        EXPECT_EQ(c.constant(), picture);
        // The picture was made by the toolkit's graphics system rather than a fake one.
        EXPECT_NE(dynamic_cast<platform_qt::QtPicture*>(picture), nullptr);
    }
    EXPECT_EQ(pictures::_x_zorvik_logo20px()->Width(), 20);
    EXPECT_EQ(pictures::_x_zorvik_logo64px()->Width(), 64);
}

}  // namespace
