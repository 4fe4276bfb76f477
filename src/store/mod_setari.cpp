/*
 * Loads and stores the settings record from one table of keys. forEachSetting hands each key, its
 * Setari field and its default to a visitor, so Loader and Storer always see the same sixteen keys
 * in the same order. Loader's overloads pick the preference getter by the field's type. Storer
 * writes the field back and ignores the default.
 */
#include "store/mod_setari.h"

#include <string_view>

#include "store/vell_easy_prefs.h"

namespace modSetari {

namespace {

// Visits the 16 settings in the order the open event reads them (and the close event
// writes them back), each with its key, field and default.
template <class Visitor>
void forEachSetting(strucSetari& s, Visitor&& visit) {
    visit("activeEdgeMargin", s.activeEdgeMargin, std::int64_t{0});
    visit("autoClipboard", s.autoClipboard, false);
    visit("autoCloseBrackets", s.autoCloseBrackets, false);
    visit("disableSyntaxHighlight", s.disableSyntaxHighlight, false);
    visit("editorFontName", s.EditorFont, std::string("Arial"));
    visit("editorFontIndex", s.editorFontIndex, std::int64_t{0});
    visit("editorFontSize", s.editorFontSize, std::int64_t{12});
    visit("enableActiveEdges", s.enableActiveEdges, false);
    visit("enableGlobalHotkeys", s.enableGlobalHotkeys, false);
    visit("dbLocation", s.LocatieDB, std::string());
    // These fallbacks, not the struct's initialisers, apply when a key is absent: closeToTray
    // starts false in strucSetari but loads as true.
    visit("closeToTray", s.closeToTray, true);
    visit("alwaysOnTop", s.alwaysOnTop, true);
    visit("sortType", s.sortType, true);
    visit("silentUpdate", s.silentUpdate, true);
    visit("snipplrApiKey", s.SnipplrApi, std::string());
    visit("infoPanelExpanded", s.infoPanelExpanded, true);
}

struct Loader {
    void operator()(const char* key, bool& field, bool fallback) const {
        field = VellEasyPrefs::GetPrefBoolean(key, fallback);
    }
    void operator()(const char* key, std::int64_t& field, std::int64_t fallback) const {
        field = VellEasyPrefs::GetPrefNumber(key, fallback);
    }
    void operator()(const char* key, std::string& field, const std::string& fallback) const {
        field = VellEasyPrefs::GetPrefString(key, fallback);
    }
};

struct Storer {
    bool finalBuild;
    void operator()(const char* key, bool& field, bool) const {
        // A build that is not final keeps checking for updates whatever the user chose.
        bool forced = !finalBuild && std::string_view(key) == "silentUpdate";
        VellEasyPrefs::SetPrefBoolean(key, forced || field);
    }
    void operator()(const char* key, std::int64_t& field, std::int64_t) const {
        VellEasyPrefs::SetPrefNumber(key, field);
    }
    void operator()(const char* key, std::string& field, const std::string&) const {
        VellEasyPrefs::SetPrefString(key, field);
    }
};

}  // namespace

void LoadSettings() {
    // Every field is overwritten, with its stored value or its fallback, so nothing from an
    // earlier load survives.
    forEachSetting(Setari, Loader{});
}

void StoreSettings(bool finalBuild) {
    forEachSetting(Setari, Storer{finalBuild});
}

}  // namespace modSetari
