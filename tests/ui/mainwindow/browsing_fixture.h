/*
 * Sets up tests of the main window's snippet list over a test database. SetUp clears the shared
 * mSnippet selection and edit state, selects the all-categories entry and turns off two settings
 * before any test opens the window. AddSnippet inserts rows encoded the way the snippet editor
 * stores them, and StoredText reads a column back after pending access stamps are written. The
 * remaining helpers open and fill the list, find, click or select a row by snippet ID (matched
 * against the text of column 0), and read the titles in column 1, the viewer and the syntax popup.
 */
#pragma once

#include <fstream>
#include <optional>

#include "editor/control/code_editor.h"
#include "editor/syntax/load_syntaxes.h"
#include "store/m_snippet.h"
#include "store/stored_text.h"
#include "window_fixture.h"

namespace testing_support {

// The main window over a library; the tree's selection is set directly, as the category
// tree would set it.
class BrowsingFixture : public WindowFixture {
protected:
    // Defaults for one tblSnippets row, so a test sets only the fields it checks. An empty
    // attachedContent writes no AttachedFileContent column at all, while an empty string still
    // writes the column.
    struct Row {
        std::string name = "snippet";
        std::string content = "content";
        std::string syntax = "None";
        std::string notes;
        std::string tags;
        std::string url;
        std::string shell;  // the command; stored as hexadecimal
        std::string attachedName;
        std::optional<std::string> attachedContent;
        // Both stamps are stored exactly as given, with no sanitizing.
        std::string created = "2021-05-13 08:30:00";
        std::string lastAccess = "2021-01-01 10:00:00";
        std::int64_t catID = 1;
    };

    // The mSnippet globals outlive a single test, so each is reset here after the database is open
    // and before any window reads them.
    void SetUp() override {
        WindowFixture::SetUp();
        OpenDatabase();
        mSnippet::Snippet = {};
        mSnippet::SnipplrSnipet = {};
        mSnippet::AttachedFileContent.clear();
        mSnippet::pSnippetEditMode = false;
        SelectCategory(mSnippet::kAllCategories, mSnippet::kAllCategoriesTag);
        modSetari::Setari.autoClipboard = false;
        modSetari::Setari.disableSyntaxHighlight = false;
    }

    // The Snipplr request pointer is cleared after the base teardown so that a test's object is
    // not seen by the next test.
    void TearDown() override {
        WindowFixture::TearDown();
        mSnippet::SnipplrRequests = nullptr;
    }

    // The caption and its tag are written together, as one selection; the tree is bypassed.
    static void SelectCategory(const std::string& caption, std::int64_t tag) {
        mSnippet::pCategorieSelectata = caption;
        mSnippet::pIDCategorieSelectata = tag;
    }

    // Stores the texts as the snippet editor does (apostrophes doubled).
    std::int64_t AddSnippet(const Row& row) {
        // Name, content, notes, tags and url go through mSanitizeSql; syntax, attached name and
        // dates are stored as given; the shell command is stored through EncodeHex.
        DatabaseRecord record;
        record.Int64Column("CatID", row.catID);
        record.Column("Name", modBazaDeDate::mSanitizeSql(row.name));
        record.Column("Content", modBazaDeDate::mSanitizeSql(row.content));
        record.Column("Syntax", row.syntax);
        record.Column("Notes", modBazaDeDate::mSanitizeSql(row.notes));
        record.Column("Tags", modBazaDeDate::mSanitizeSql(row.tags));
        record.Column("Url", modBazaDeDate::mSanitizeSql(row.url));
        record.Column("ShellAppContent", modBazaDeDate::EncodeHex(row.shell));
        record.Column("AttachedFileName", row.attachedName);
        if (row.attachedContent) record.BlobColumn("AttachedFileContent", *row.attachedContent);
        record.Column("DateCreated", row.created);
        record.Column("DateLastAccess", row.lastAccess);
        SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
        db.InsertRecord("tblSnippets", record);
        EXPECT_FALSE(db.Error()) << db.ErrorReport();
        // The new ID is read with last_insert_rowid, so no other insert may run between this and
        // InsertRecord.
        return db.SQLSelect("SELECT last_insert_rowid()")->IdxField(1).Int64Value();
    }

    // After the access stamps asked for so far are written.
    std::string StoredText(std::int64_t id, const std::string& column) {
        modBazaDeDate::FlushAccessStamps();
        auto rows = modBazaDeDate::ZorvikDB->SQLSelect(
            "SELECT " + column + " FROM tblSnippets WHERE SnipID = ?", {id});
        return rows && !rows->AtEnd() ? rows->IdxField(1).StringValue() : "<none>";
    }

    // Opens the main window and lists the selected category's snippets.
    mainwindow::winMain* OpenListed() {
        mainwindow::winMain* window = OpenMain();
        // The list is filled from whatever category selection SetUp or SelectCategory left.
        mSnippet::LoadSnippets(*window->lstContinutFolder());
        return window;
    }

    // Linear scan comparing column 0 with the decimal ID, for example 7 against "7"; -1 when the
    // snippet is not listed.
    static int RowOf(mainwindow::winMain* window, std::int64_t id) {
        controls::ZListbox& list = *window->lstContinutFolder();
        for (int row = 0; row < list.RowCount(); ++row)
            if (list.CellText(row, 0) == std::to_string(id)) return row;
        return -1;
    }

    // A left click on the snippet's row, as the user makes it.
    static void ClickRow(mainwindow::winMain* window, std::int64_t id) {
        // A failed ASSERT here returns only from this helper, so the calling test goes on.
        const int row = RowOf(window, id);
        ASSERT_GE(row, 0) << id;
        controls::ZListbox& list = *window->lstContinutFolder();
        // The click lands on the centre of the row's rectangle in the viewport, so it passes
        // through the list's mouse handling, unlike Select.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualItemRect(list.ItemAt(row)).center());
    }

    // The visible top-level window of that class, or nullptr.
    template <typename Window>
    static Window* TopLevel() {
        // Hidden windows of the class are skipped; the first visible one found is returned.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<Window*>(widget); found && found->isVisible())
                return found;
        return nullptr;
    }

    static void Select(mainwindow::winMain* window, std::int64_t id) {
        const int row = RowOf(window, id);
        ASSERT_GE(row, 0) << id;
        // Sets the index in code, without a mouse event.
        window->lstContinutFolder()->SetListIndex(row);
    }

    static std::vector<std::string> Titles(mainwindow::winMain* window) {
        std::vector<std::string> titles;
        controls::ZListbox& list = *window->lstContinutFolder();
        for (int row = 0; row < list.RowCount(); ++row) titles.push_back(list.CellText(row, 1));
        return titles;
    }

    static CodeEditor& Viewer(mainwindow::winMain* window) { return window->cZ()->TheEditor(); }

    // A syntax definition file in the syntaxes folder.
    void WriteSyntax(const std::string& file, const std::string& name, bool blocks = false) {
        // The folder is created if missing, and an existing file of that name is overwritten. With
        // blocks, start and end markers are added with the braces escaped.
        const std::filesystem::path folder = modExtra::SyntaxFolder();
        std::filesystem::create_directories(folder);
        std::ofstream out(folder / file, std::ios::binary);
        out << "<highlightDefinition><name>" << name << "</name>"
            << (blocks ? "<blockStartMarker indent=\"1\">\\{</blockStartMarker><blockEndMarker>\\}"
                         "</blockEndMarker>"
                       : "")
            << "</highlightDefinition>";
    }

    static std::vector<std::string> PopupTexts(mainwindow::winMain* window) {
        std::vector<std::string> texts;
        const controls::PopupMenuBox& popup = *window->cmbSyntaxHighlight();
        // Texts in popup order, one per row.
        for (int row = 0; row < popup.RowCount(); ++row) texts.push_back(popup.RowText(row));
        return texts;
    }

    static std::string SelectedSyntax(mainwindow::winMain* window) {
        const controls::PopupMenuBox& popup = *window->cmbSyntaxHighlight();
        const int row = popup.ListIndex();
        // "<no row>" stands for a negative ListIndex, when nothing is selected.
        return row < 0 ? "<no row>" : popup.RowText(row);
    }
};

}  // namespace testing_support
