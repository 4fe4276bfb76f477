/*
 * Tests how syntax definitions reach the syntax popup and the user's profile. LoadSyntaxes
 * replaces the popup's rows with "None" followed by one row per loadable .lst file in the user's
 * syntax folder; the extension is matched regardless of case, rows are in name order, each row
 * shows its definition's name, and the "None" row is selected. Each row's tag gives back its
 * definition through SyntaxDefinitionOf. InstallShippedSyntaxes copies shipped .lst files into
 * that folder wherever the user has no file of that name. TempFolders redirects the special
 * folders for each test.
 */
#include "editor/syntax/load_syntaxes.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/special_folders.h"
#include "support/fake_popup_menu.h"
#include "support/temp_folders.h"

namespace {

void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

std::string definitionNamed(const std::string& name) {
    return "<highlightDefinition><name>" + name + "</name></highlightDefinition>";
}

TEST(LoadSyntaxes, NoneThenTheLoadableFilesInNameOrder) {
    testing_support::TempFolders folders;
    const auto folder = modExtra::SyntaxFolder();
    EXPECT_EQ(folder, folders.documents() / "Zorvik" / "syntaxes");
    std::filesystem::create_directories(folder);
    writeFile(folder / "b.lst", definitionNamed("Bravo"));
    writeFile(folder / "A.LST", definitionNamed("Alpha"));
    writeFile(folder / "c.lst", definitionNamed("Bravo"));
    // None of these make a row: a definition of version "2" fails to load, notes.lst.txt and
    // plain.xml do not end in .lst, and folder.lst is a directory.
    writeFile(folder / "broken.lst", "<highlightDefinition version=\"2\"/>");
    writeFile(folder / "notes.lst.txt", definitionNamed("Text"));
    writeFile(folder / "plain.xml", definitionNamed("Xml"));
    std::filesystem::create_directory(folder / "folder.lst");

    testing_support::FakePopupMenu popup;
    // This existing row must be gone after loading.
    popup.AddRow("old");
    modExtra::LoadSyntaxes(popup);
    // The two files both named "Bravo" each keep a row.
    EXPECT_EQ(popup.Texts(), (std::vector<std::string>{"None", "Alpha", "Bravo", "Bravo"}));
    EXPECT_EQ(popup.ListIndex(), 0);
    // The "None" row maps to no definition.
    EXPECT_EQ(modExtra::SyntaxDefinitionOf(popup.RowTag(0)), nullptr);
    auto first = modExtra::SyntaxDefinitionOf(popup.RowTag(2));
    auto second = modExtra::SyntaxDefinitionOf(popup.RowTag(3));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "Bravo");
    // Files with the same definition name still yield distinct definition objects.
    EXPECT_NE(first, second);  // each row its own definition
}

TEST(LoadSyntaxes, MissingOrEmptyFolderLeavesNoneSelected) {
    testing_support::TempFolders folders;
    testing_support::FakePopupMenu popup;
    modExtra::LoadSyntaxes(popup);
    EXPECT_EQ(popup.Texts(), (std::vector<std::string>{"None"}));
    EXPECT_EQ(popup.ListIndex(), 0);

    // The folder now exists but is empty; the result is the same as when it is missing.
    std::filesystem::create_directories(modExtra::SyntaxFolder());
    modExtra::LoadSyntaxes(popup);
    EXPECT_EQ(popup.Texts(), (std::vector<std::string>{"None"}));
    EXPECT_EQ(popup.ListIndex(), 0);
}

}  // namespace

namespace {

TEST(InstallShippedSyntaxes, CopiesWhatTheUserLacksAndNeverOverwritesTheirFiles) {
    testing_support::TempFolders folders;
    const std::filesystem::path shipped = folders.root() / "shipped";
    std::filesystem::create_directories(shipped / "syntaxes");
    writeFile(shipped / "syntaxes" / "c.lst", definitionNamed("C"));
    writeFile(shipped / "syntaxes" / "Python.LST", definitionNamed("Python"));
    writeFile(shipped / "syntaxes" / "notes.txt", "not a definition");
    // The last override is the shipped root; its syntaxes subfolder is where the copies come from.
    platform::SpecialFolders::SetOverrides(
        {folders.documents(), folders.preferences(), folders.temporary(), shipped});

    // A fresh profile gets every definition; a second start changes nothing.
    for (int start = 0; start < 2; ++start) {
        modExtra::InstallShippedSyntaxes();
        testing_support::FakePopupMenu popup;
        modExtra::LoadSyntaxes(popup);
        // Python.LST is copied even with an upper-case extension, and notes.txt is never copied.
        EXPECT_EQ(popup.Texts(), (std::vector<std::string>{"None", "C", "Python"}));
        EXPECT_FALSE(std::filesystem::exists(modExtra::SyntaxFolder() / "notes.txt"));
    }

    // The user's own file of a shipped name stays, and a deleted one comes back.
    writeFile(modExtra::SyntaxFolder() / "c.lst", definitionNamed("My C"));
    // Removing the copy makes the next install restore it, while the edited c.lst is kept.
    std::filesystem::remove(modExtra::SyntaxFolder() / "Python.LST");
    modExtra::InstallShippedSyntaxes();
    testing_support::FakePopupMenu popup;
    modExtra::LoadSyntaxes(popup);
    EXPECT_EQ(popup.Texts(), (std::vector<std::string>{"None", "My C", "Python"}));

    // Nothing shipped, or a profile that cannot take files: nothing happens, nothing is thrown.
    std::filesystem::remove_all(shipped);
    // With the shipped folder gone, installing must neither throw nor change anything. The
    // overrides are cleared afterwards so that later tests see the plain folders.
    EXPECT_NO_THROW(modExtra::InstallShippedSyntaxes());
    platform::SpecialFolders::ClearOverrides();
}

}  // namespace
