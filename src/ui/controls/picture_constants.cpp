#include "ui/controls/picture_constants.h"

#include "platform/special_folders.h"

namespace controls {

PictureConstant::PictureConstant(std::string fileName) : fileName_(std::move(fileName)) {}

platform::Picture* PictureConstant::operator()() {
    if (pic_) return pic_.get();
    // The logos were fetched by name and the others opened from the application's files; both
    // come down to one bare name in the resources folder.
    pic_ =
        platform::graphicsSystem().OpenPicture(platform::SpecialFolders::Resources() / fileName_);
    return pic_.get();
}

}  // namespace controls

namespace pictures {

#define ZORVIK_PICTURE(function, file)                   \
    platform::Picture* function() {                      \
        static controls::PictureConstant constant(file); \
        return constant();                               \
    }

ZORVIK_PICTURE(_x_zorvik_logo20px, "zorvik_logo@20px.png")
ZORVIK_PICTURE(_x_zorvik_logo64px, "zorvik_logo@64px.png")
ZORVIK_PICTURE(_x_settingsButton, "settingsButton.png")
ZORVIK_PICTURE(_x_extraSettings32x32, "extraSettings32x32.png")
ZORVIK_PICTURE(_x_settingsWin32x32, "settingsWin32x32.png")
ZORVIK_PICTURE(_x_search, "search.png")
ZORVIK_PICTURE(_x_copy, "copy.png")
ZORVIK_PICTURE(_x_edit1, "edit1.png")
ZORVIK_PICTURE(_x_shellAppButton, "shellAppButton.png")
ZORVIK_PICTURE(_x_fileArchive, "fileArchive.png")

#undef ZORVIK_PICTURE

}  // namespace pictures
