/*
 * Gives each snippet-editor test a fresh profile: a temporary folder tree with three shipped
 * syntax files, emptied preferences, settings and snippet globals, and a new database in a library
 * folder holding one category. Fake dialogs and clipboard are in place, and the editor's openers
 * are registered. SetUp sets the settings' database location before DBInit and clears the openers
 * before registering them; TearDown deletes the windows left open and releases the database. Small
 * helpers run SQL on the open database, write files and open the editor as the openers do.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/special_folders.h"
#include "store/m_snippet.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "store/vell_easy_prefs.h"
#include "support/fake_clipboard.h"
#include "support/fake_dialogs.h"
#include "support/qt/close_windows.h"
#include "support/shipped_resources.h"
#include "support/temp_folders.h"
#include "ui/controls/dropped_files.h"
#include "ui/controls/snippet_editor_opener.h"
#include "ui/controls/window_helpers.h"
#include "ui/controls/window_openers.h"
#include "ui/snippeteditor/register_openers.h"
#include "ui/snippeteditor/win_new_edit_snippet.h"

namespace testing_support {

// A fresh profile with an encrypted database holding one category, the shipped syntax files in
// the user's syntaxes folder, fake dialogs and clipboard, and this area's openers registered.
class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        UseShippedResources(folders);
        const std::filesystem::path root = SourceTree();
        syntaxes = folders.documents() / "Zorvik" / "syntaxes";
        std::filesystem::create_directories(syntaxes);
        for (const char* file : {"c.lst", "python.lst", "sql.lst"})
            std::filesystem::copy_file(root / "resources" / "syntaxes" / file, syntaxes / file);

        // Preferences, settings and the global snippet state outlive a test, so each is emptied
        // here.
        VellEasyPrefs::prefNames.clear();
        VellEasyPrefs::prefItems.clear();
        modSetari::Setari = {};
        const std::filesystem::path library = folders.root() / "library";
        std::filesystem::create_directories(library);
        modSetari::Setari.LocatieDB = library.string();
        modBazaDeDate::DBInit();
        // Fatal: every helper below dereferences ZorvikDB.
        ASSERT_TRUE(modBazaDeDate::ZorvikDB && modBazaDeDate::ZorvikDB->IsConnected());
        category = AddCategory("Work", "None");

        modExtra::pWinNewEditVisible = false;
        mSnippet::pSnippetEditMode = false;
        mSnippet::Snippet = {};
        mSnippet::AttachedFileContent.clear();
        mSnippet::pCategorieSelectata = mSnippet::kAllCategories;
        mSnippet::pIDCategorieSelectata = mSnippet::kAllCategoriesTag;
        modExtra::arDroppedFiles.clear();
        controls::openers() = {};
        snippeteditor::RegisterOpeners();
        // Set after RegisterOpeners, so this counting hook replaces the one it registered; reloads
        // counts each request to reload the snippet list.
        controls::openers().reloadSnippetList = [this] { ++reloads; };
        snippeteditor::winNewEditSnippet::chooseFile = nullptr;
    }

    void TearDown() override {
        // Queued events run before the remaining top-level windows are deleted.
        QApplication::processEvents();
        testing_support::DeleteTopLevelWindows();
        controls::openers() = {};
        snippeteditor::winNewEditSnippet::chooseFile = nullptr;
        // The record set is released before the database.
        modBazaDeDate::rs.reset();
        modBazaDeDate::ZorvikDB.reset();
        modExtra::pWinNewEditVisible = false;
        mSnippet::pSnippetEditMode = false;
        platform::SpecialFolders::ClearOverrides();
    }

    SQLiteDatabase& db() { return *modBazaDeDate::ZorvikDB; }

    std::int64_t lastRowID() {
        // last_insert_rowid names the last successful insert on this connection, so after a failed
        // insert it still names an earlier row. Fields are numbered from 1.
        return db().SQLSelect("SELECT last_insert_rowid()")->IdxField(1).Int64Value();
    }

    std::int64_t AddCategory(const std::string& name, const std::string& defSyntax) {
        // Only the name passes through metSaveSAFESQL; the default syntax goes in as given.
        db().SQLExecute("INSERT INTO tblCategories (Name, DefSyntax) VALUES (?, ?)",
                        {modBazaDeDate::metSaveSAFESQL(name), defSyntax});
        EXPECT_FALSE(db().Error()) << db().ErrorReport();
        return lastRowID();
    }

    std::int64_t Count() {
        return db().SQLSelect("SELECT COUNT(*) FROM tblSnippets")->IdxField(1).Int64Value();
    }

    // Opens a window the way every opener does, and makes it the active window.
    snippeteditor::winNewEditSnippet* Open(bool editMode = false,
                                           const controls::SnippetEditorFields* fields = nullptr) {
        QWidget* opened = controls::OpenSnippetEditor(editMode, fields);
        auto* window = qobject_cast<snippeteditor::winNewEditSnippet*>(opened);
        // The opener returns nothing while a window is already open; the test then fails and gets
        // nullptr.
        EXPECT_TRUE(window);
        if (!window) return nullptr;
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }

    std::string File(const std::string& name, const std::string& content) {
        const std::filesystem::path path = folders.root() / name;
        // Written in binary mode, so the bytes land unchanged; an empty content makes an empty
        // file.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    TempFolders folders;
    FakeDialogs dialogs;
    FakeClipboard clipboard;
    std::filesystem::path syntaxes;
    std::int64_t category = 0;
    int reloads = 0;
};

}  // namespace testing_support
