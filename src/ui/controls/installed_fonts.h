#pragma once

#include <string>

namespace controls {

// The family code is drawn in for a font name the settings hold: the name itself when that
// family is installed (or names the system's own font), else the installed monospaced family
// the system prefers, so that code never falls back to a proportional face.
std::string CodeFontFamily(const std::string& name);

}  // namespace controls
