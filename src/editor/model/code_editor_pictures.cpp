/*
 * Turns a side-by-side picture-and-mask image into one masked picture, and caches the folded-block
 * trail marker made that way in a function-local static that is loaded on first use.
 */
#include "editor/model/code_editor_pictures.h"

#include "platform/special_folders.h"

namespace CodeEditorGlobals {

std::unique_ptr<platform::Picture> loadMaskedPicture(platform::Picture* source) {
    if (!source) return nullptr;
    const int width = source->Width();
    const int height = source->Height();
    auto picture = platform::graphicsSystem().NewPicture(width / 2, height, 32);
    picture->graphics().DrawPicture(*source, 0, 0);
    // The mask takes the source's right half, read from x = width / 2; a 40-pixel-wide source
    // gives a 20-pixel picture and a 20-pixel mask.
    picture->Mask(true)->graphics().DrawPicture(*source, 0, 0, picture->Width(), height,
                                                width / 2.0, 0, picture->Width(), height);
    return picture;
}

platform::Picture* BlockFoldedTrailImage() {
    static std::unique_ptr<platform::Picture> mBlocktrailimage;
    if (!mBlocktrailimage) {
        auto file = platform::graphicsSystem().OpenPicture(platform::SpecialFolders::Resources() /
                                                           "blockFoldedTrailMarker.png");
        mBlocktrailimage = loadMaskedPicture(file.get());
    }
    return mBlocktrailimage.get();
}

}  // namespace CodeEditorGlobals
