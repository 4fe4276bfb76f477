#pragma once

#include <memory>

#include "platform/graphics.h"

// The editor's marker pictures that the text model draws itself.
namespace CodeEditorGlobals {

// Splits a marker image whose left half is the picture and right half its mask into a masked
// picture of half the width; nullptr for nullptr.
std::unique_ptr<platform::Picture> loadMaskedPicture(platform::Picture* source);

// The picture drawn after the first line of a folded block, read once from
// "blockFoldedTrailMarker.png" in the resources folder and kept for the rest of the run;
// nullptr (and tried again at the next call) while the file cannot be read.
platform::Picture* BlockFoldedTrailImage();

}  // namespace CodeEditorGlobals
