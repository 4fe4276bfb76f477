#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace modSetari {

// The settings record. Text fields keep whole values (no fixed-width cuts).
struct strucSetari {
    std::string LocatieDB;  // dbLocation
    bool silentUpdate = false;
    bool closeToTray = false;
    bool enableGlobalHotkeys = false;
    std::string EditorFont;  // editorFontName
    std::int64_t editorFontSize = 0;
    bool autoCloseBrackets = false;
    std::string SnipplrApi;  // snipplrApiKey
    std::int64_t editorFontIndex = 0;
    bool disableSyntaxHighlight = false;
    bool enableActiveEdges = false;
    std::int64_t activeEdgeMargin = 0;
    bool autoClipboard = false;
    bool alwaysOnTop = false;
    bool sortType = false;
    bool infoPanelExpanded = false;
};

// Zeros and empty texts until the application's open event loads it.
inline strucSetari Setari;

// The folder of the snippet database; set by DBInit.
inline std::filesystem::path dbFolder;

// Fills Setari from the preference entries, in the order the open event reads them.
void LoadSettings();
// Stores Setari into the preference entries; a build that is not final stores
// silentUpdate as true.
void StoreSettings(bool finalBuild);

}  // namespace modSetari
