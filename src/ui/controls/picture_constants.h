#pragma once

#include <memory>
#include <string>

#include "platform/graphics.h"

namespace controls {

// A picture file of the resources folder, loaded on its first use and kept for the whole run.
// A file that gave no picture is tried again on the next use; a picture once loaded is never
// read again, so every use returns the same object.
class PictureConstant {
public:
    explicit PictureConstant(std::string fileName);

    // The picture, or nullptr when the file gave none.
    platform::Picture* operator()();
    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
    std::unique_ptr<platform::Picture> pic_;
};

}  // namespace controls

// The pictures the main window frame, the details panel, the preferences toolbar, the first-run
// window, the about box, the advanced-search window and the tray icon draw. Each returns the
// shared picture, or nullptr while its file gives none.
namespace pictures {

platform::Picture* _x_zorvik_logo20px();
platform::Picture* _x_zorvik_logo64px();
platform::Picture* _x_settingsButton();
platform::Picture* _x_extraSettings32x32();
platform::Picture* _x_settingsWin32x32();
platform::Picture* _x_search();
platform::Picture* _x_copy();
platform::Picture* _x_edit1();
platform::Picture* _x_shellAppButton();
platform::Picture* _x_fileArchive();

}  // namespace pictures
