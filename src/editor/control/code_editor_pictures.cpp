// The marker pictures that every editor shares and each editor's measuring picture.

#include "editor/model/code_editor_pictures.h"

#include <memory>
#include <mutex>

#include "editor/control/code_editor.h"
#include "platform/special_folders.h"

namespace {

std::mutex picturesGuard;

// The masked picture of a marker file, kept from the first read that finds the file; until
// then every read tries the file again.
platform::Picture* sharedMarker(std::unique_ptr<platform::Picture>& holder, const char* file) {
    std::lock_guard lock(picturesGuard);
    if (!holder && platform::hasGraphicsSystem()) {
        const auto source =
            platform::graphicsSystem().OpenPicture(platform::SpecialFolders::Resources() / file);
        holder = CodeEditorGlobals::loadMaskedPicture(source.get());
    }
    return holder.get();
}

std::unique_ptr<platform::Picture> mBlockstartimage;
std::unique_ptr<platform::Picture> mBlockendimage;
std::unique_ptr<platform::Picture> mBlockfoldedimage;
std::unique_ptr<platform::Picture> mBookmarkimage;
std::unique_ptr<platform::Picture> mRightmarginlineimage;

}  // namespace

platform::Picture* CodeEditor::BlockStartImage() {
    return sharedMarker(mBlockstartimage, "blockStartMarker.png");
}

platform::Picture* CodeEditor::BlockEndImage() {
    return sharedMarker(mBlockendimage, "blockEndMarker.png");
}

platform::Picture* CodeEditor::BlockFoldedImage() {
    return sharedMarker(mBlockfoldedimage, "blockFoldedMarker.png");
}

platform::Picture* CodeEditor::BookmarkImage() {
    return sharedMarker(mBookmarkimage, "bookmarksimg.png");
}

platform::Picture* CodeEditor::RightMarginLineImage() {
    std::lock_guard lock(picturesGuard);
    if (!mRightmarginlineimage && platform::hasGraphicsSystem()) {
        auto picture = platform::graphicsSystem().NewPicture(1, 1, 32);
        picture->graphics().SetPixel(0, 0, 0xFF0000);
        // Grey 170 in the mask: the red shows at a third of its strength.
        picture->Mask(true)->graphics().SetPixel(0, 0, 0xAAAAAA);
        mRightmarginlineimage = std::move(picture);
    }
    return mRightmarginlineimage.get();
}

platform::Picture* CodeEditor::tmpPicture() {
    if (!sharedTmpPicture) {
        if (!platform::hasGraphicsSystem()) return nullptr;
        sharedTmpPicture = platform::graphicsSystem().NewPicture(2, 2, 32);
    }
    platform::Graphics& g = sharedTmpPicture->graphics();
    g.SetTextFont(mTextFont);
    g.SetTextSize(static_cast<double>(mTextSize));
    g.SetBold(false);
    g.SetItalic(false);
    g.SetUnderline(false);
    return sharedTmpPicture.get();
}
