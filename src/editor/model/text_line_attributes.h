#pragma once

#include <memory>
#include <vector>

#include "platform/graphics.h"

// What a line keeps across edits through the undo records: shared by reference, never copied,
// so an undo gives back the very object the line had.
class TextLineAttributes {
public:
    // The picture the gutter shows for the line, or nullptr.
    std::shared_ptr<platform::Picture> Icon;
};

// The attributes of a run of lines, in line order, as the undo records keep them.
using LineAttributesList = std::vector<std::shared_ptr<TextLineAttributes>>;
