/*
 * Tests SyntaxDefinitionCache::Read, which returns the parsed highlight definitions of the ".lst"
 * files in a folder, ordered by file name without regard to letter case. It keeps each parsed
 * object for as long as the file's time and size are unchanged, and counts every parse in
 * FilesParsed. Each test writes its files into a temporary documents folder, which the fixture
 * creates before the test body runs.
 */
#include "ui/mainwindow/syntax_definition_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "support/temp_folders.h"

namespace {

using mainwindow::SyntaxDefinitionCache;

void writeFile(const std::filesystem::path& file, const std::string& text) {
    // Binary mode writes the text byte for byte, so file sizes follow the text's length.
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// The smallest definition the tests need: just a name.
std::string definitionNamed(const std::string& name) {
    return "<highlightDefinition><name>" + name + "</name></highlightDefinition>";
}

std::vector<std::string> namesOf(const std::vector<std::shared_ptr<HighlightDefinition>>& list) {
    std::vector<std::string> names;
    for (const auto& definition : list) names.push_back(definition->Name());
    return names;
}

class SyntaxCache : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(folder); }
    testing_support::TempFolders folders;
    std::filesystem::path folder = folders.documents() / "Zorvik" / "syntaxes";
    SyntaxDefinitionCache cache;
};

TEST_F(SyntaxCache, ReadsLoadableListFilesInNameOrderIgnoringCase) {
    writeFile(folder / "b.lst", definitionNamed("Bravo"));
    writeFile(folder / "A.LST", definitionNamed("Alpha"));
    writeFile(folder / "c.lst", definitionNamed("Bravo"));
    writeFile(folder / "broken.lst", "<highlightDefinition version=\"2\"/>");
    writeFile(folder / "notxml.lst", "not xml");
    writeFile(folder / "notes.lst.txt", definitionNamed("Text"));
    std::filesystem::create_directory(folder / "folder.lst");
    // Files are read in the order A.LST, b, c, so two files of one name both appear. broken.lst,
    // text that is not XML, a ".lst.txt" file and a folder ending in ".lst" all give nothing.
    EXPECT_EQ(namesOf(cache.Read(folder)), (std::vector<std::string>{"Alpha", "Bravo", "Bravo"}));
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(cache.Read(folders.root() / "missing").empty());
}

TEST_F(SyntaxCache, UnchangedFilesKeepTheirObjectAndAreNotParsedAgain) {
    for (int i = 0; i < 5; ++i)
        writeFile(folder / ("s" + std::to_string(i) + ".lst"), definitionNamed(std::to_string(i)));
    writeFile(folder / "bad.lst", "<other/>");
    const auto first = cache.Read(folder);
    // Six parses, counting bad.lst, which parses but yields no definition.
    EXPECT_EQ(cache.FilesParsed(), 6);
    // Comparing the shared pointers shows the very same objects come back, and the count shows
    // that neither good nor bad files are parsed again.
    for (int pass = 0; pass < 20; ++pass) EXPECT_EQ(cache.Read(folder), first);
    EXPECT_EQ(cache.FilesParsed(), 6);
}

TEST_F(SyntaxCache, ChangedNewAndRemovedFilesAreFollowed) {
    writeFile(folder / "a.lst", definitionNamed("Alpha"));
    writeFile(folder / "b.lst", definitionNamed("Bravo"));
    const auto first = cache.Read(folder);
    ASSERT_EQ(first.size(), 2u);

    // Touched only: same size, a new time.
    std::filesystem::last_write_time(
        folder / "a.lst",
        std::filesystem::last_write_time(folder / "a.lst") + std::chrono::seconds(5));
    writeFile(folder / "c.lst", definitionNamed("Charlie"));
    std::filesystem::remove(folder / "b.lst");
    const auto second = cache.Read(folder);
    EXPECT_EQ(namesOf(second), (std::vector<std::string>{"Alpha", "Charlie"}));
    EXPECT_NE(second[0], first[0]);
    EXPECT_EQ(cache.FilesParsed(), 4);

    // Rewritten with another size.
    writeFile(folder / "c.lst", definitionNamed("Charlie the second"));
    EXPECT_EQ(namesOf(cache.Read(folder)),
              (std::vector<std::string>{"Alpha", "Charlie the second"}));
    EXPECT_EQ(cache.FilesParsed(), 5);
}

TEST_F(SyntaxCache, AFileThatCannotBeOpenedIsSkippedAndReadOnceItCan) {
    // The superuser can read a file whatever its rights, so the test cannot lock one.
    if (geteuid() == 0) GTEST_SKIP() << "file rights do not bind the superuser";
    writeFile(folder / "a.lst", definitionNamed("Alpha"));
    writeFile(folder / "locked.lst", definitionNamed("Locked"));
    // Mode 0 makes the file unreadable, so it is skipped.
    chmod((folder / "locked.lst").c_str(), 0);
    EXPECT_EQ(namesOf(cache.Read(folder)), (std::vector<std::string>{"Alpha"}));
    chmod((folder / "locked.lst").c_str(), 0600);
    // The failed file was not remembered as done, so the next Read picks it up once it can be
    // read.
    EXPECT_EQ(namesOf(cache.Read(folder)), (std::vector<std::string>{"Alpha", "Locked"}));
}

}  // namespace
