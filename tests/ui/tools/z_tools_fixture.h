/*
 * A gtest fixture for tool-window tests. SetUp resets the shared preference, settings and snippet
 * state, sends debug lines into `debug`, points the database at a temporary library folder and
 * opens it. TearDown flushes events, deletes top-level windows and releases the record set and the
 * database. Snippets go straight into tblSnippets with CatID 1, either as given or with
 * apostrophes doubled.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/debug_output.h"
#include "platform/special_folders.h"
#include "store/m_snippet.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "store/vell_easy_prefs.h"
#include "support/fake_clipboard.h"
#include "support/fake_dialogs.h"
#include "support/fake_screen.h"
#include "support/fake_url_opener.h"
#include "support/qt/close_windows.h"
#include "support/shipped_resources.h"
#include "support/temp_folders.h"
#include "ui/controls/window_helpers.h"
#include "ui/controls/window_openers.h"

namespace testing_support {

// A clipboard that also carries the formats a password manager adds beside the text.
class FormatsClipboard : public FakeClipboard {
public:
    // Any MIME type absent from `formats` yields an empty string.
    std::string Data(const std::string& mimeType) override {
        const auto found = formats.find(mimeType);
        return found == formats.end() ? std::string() : found->second;
    }
    // The text with the mark password managers give a secret.
    void SetSecret(const std::string& text) {
        // SetText must run first because it clears `formats`; the other order would erase the
        // hint.
        SetText(text);
        formats["x-kde-passwordManagerHint"] = "secret";
    }
    void SetText(const std::string& text) override {
        // Clearing here stops a hint left by an earlier SetSecret from marking plain text as
        // secret.
        formats.clear();
        FakeClipboard::SetText(text);
    }

    std::map<std::string, std::string> formats;
};

// A fresh profile with an open, empty database; fake dialogs, clipboard, screen and URL
// opener; no window left open afterwards.
class ToolWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        UseShippedResources(folders);
        // Both tables are emptied before InitPrefFile, so no names from an earlier test are kept.
        VellEasyPrefs::prefNames.clear();
        VellEasyPrefs::prefItems.clear();
        VellEasyPrefs::InitPrefFile();
        modSetari::LoadSettings();
        modSetari::Setari.silentUpdate = false;
        modExtra::pWinNewEditVisible = false;
        mSnippet::Snippet = {};
        mSnippet::pSnippetEditMode = false;
        controls::openers() = {};
        // TearDown swaps in an empty sink, so this lambda is not called after the fixture's `this`
        // is gone.
        platform::setDebugSink([this](const std::string& line) { debug.push_back(line); });

        const std::filesystem::path library = folders.root() / "library";
        std::filesystem::create_directories(library);
        // This is set before DBInit runs, so the database opens inside the temporary profile.
        modSetari::Setari.LocatieDB = library.string();
        modBazaDeDate::DBInit();
        // A fatal assertion in SetUp skips the test body when no connected database exists.
        ASSERT_TRUE(modBazaDeDate::ZorvikDB && modBazaDeDate::ZorvikDB->IsConnected());
    }

    void TearDown() override {
        QApplication::processEvents();
        testing_support::DeleteTopLevelWindows();
        controls::openers() = {};
        // The record set is released before the database object it was read from.
        modBazaDeDate::rs.reset();
        modBazaDeDate::ZorvikDB.reset();
        modExtra::pWinNewEditVisible = false;
        mSnippet::Snippet = {};
        platform::setDebugSink({});
    }

    // This is valid only between SetUp and TearDown, since it dereferences ZorvikDB.
    SQLiteDatabase& db() { return *modBazaDeDate::ZorvikDB; }

    // Stores the texts as given, so callers pick the apostrophe form; returns the SnipID.
    std::int64_t AddStoredSnippet(const std::string& name, const std::string& content,
                                  const std::string& tags = "",
                                  const std::string& lastAccess = "2021-01-01 10:00:00",
                                  const std::string& shellAppContent = "") {
        DatabaseRecord record;
        record.Int64Column("CatID", 1);
        record.Column("Name", name);
        record.Column("Content", content);
        record.Column("Tags", tags);
        record.Column("ShellAppContent", shellAppContent);
        record.Column("DateCreated", "2021-01-01 09:00:00");
        record.Column("DateLastAccess", lastAccess);
        db().InsertRecord("tblSnippets", record);
        // A failed insert is reported but does not stop the test; the row id is still read.
        EXPECT_FALSE(db().Error()) << db().ErrorReport();
        auto last = db().SQLSelect("SELECT last_insert_rowid()");
        return last->IdxField(1).Int64Value();
    }

    // Stores the texts as the snippet editor does: apostrophes doubled.
    std::int64_t AddSnippet(const std::string& name, const std::string& content,
                            const std::string& tags = "",
                            const std::string& lastAccess = "2021-01-01 10:00:00") {
        // For example, "it's" is stored as "it''s". lastAccess is passed unchanged and
        // ShellAppContent stays empty.
        return AddStoredSnippet(modBazaDeDate::mSanitizeSql(name),
                                modBazaDeDate::mSanitizeSql(content),
                                modBazaDeDate::mSanitizeSql(tags), lastAccess);
    }

    TempFolders folders;
    FakeDialogs dialogs;
    FormatsClipboard clipboard;
    FakeScreen screen{1920, 1080};
    FakeUrlOpener urls;
    std::vector<std::string> debug;
};

}  // namespace testing_support
