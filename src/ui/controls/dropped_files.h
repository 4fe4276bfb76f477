#pragma once

#include <string>
#include <vector>

namespace modExtra {

// The native paths of the last files dropped on the main window, in drop order; the main
// window refills it at each drop and the dropped-files window reads it.
inline std::vector<std::string> arDroppedFiles;

}  // namespace modExtra
