#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace VellEasyPrefs {

// What the window-bounds operations need of a window.
struct WindowBounds {
    std::int64_t left = 0, top = 0, width = 0, height = 0;
};
class PrefWindow {
public:
    virtual ~PrefWindow() = default;
    virtual WindowBounds Bounds() const = 0;
    virtual std::int64_t MinWidth() const = 0;
    virtual std::int64_t MinHeight() const = 0;
    // Sets left, top, width and height, in that order.
    virtual void SetBounds(const WindowBounds& bounds) = 0;
    // Height of the main screen, for bounds stored far off-screen.
    virtual std::int64_t MainScreenHeight() const = 0;
};

inline std::vector<std::string> prefNames;
inline std::vector<std::string> prefItems;
inline std::filesystem::path prefFile;

// A file that cannot be read or created is reported in a message box naming it and the
// system's reason; the program goes on with the entries in memory.
void InitPrefFile(const std::string& unused = {});
void InitPrefFolderFileWinLinux(std::string fileName, std::string folderName);
std::string GetPrefString(const std::string& key, const std::string& defaultValue);
bool GetPrefBoolean(const std::string& key, bool defaultValue);
std::int64_t GetPrefNumber(const std::string& key, std::int64_t defaultValue);
void SetPrefString(const std::string& key, const std::string& value);
void SetPrefBoolean(const std::string& key, bool value);
void SetPrefNumber(const std::string& key, std::int64_t value);
void DeletePref(const std::string& key);
void GetPrefWindow(const std::string& key, PrefWindow& window);
// With no window (nullptr) removes the key.
void SetPrefWindow(const std::string& key, const PrefWindow* window);
// Line ends inside keys and values are left out, so every entry stays one line. A file that
// cannot be written is reported as when opened; nothing is written before the file was opened.
void WritePrefFile();

// Text-to-number as the preferences read it: the leading numeric part, 0 when none,
// fraction dropped toward zero.
std::int64_t ParseNumber(const std::string& text);

}  // namespace VellEasyPrefs
