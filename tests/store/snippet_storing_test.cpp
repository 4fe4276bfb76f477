/*
 * Tests how snippet forms, dropped files and stored rows pass through the snippetStoring functions
 * into tblSnippets and back. Each test starts from a fixture that opens a database and adds a
 * "Work" category. Failures are forced with SQL triggers, by deleting or renaming the table, or
 * with paths that are not regular files, and every failure is checked through the dialogs it
 * records. Several tests feed in texts that contain the words the apostrophe encoding uses, and
 * require that those texts read back unchanged.
 */
#include "store/snippet_storing.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "database_fixture.h"
#include "support/fifo_reader_probe.h"

namespace {

using namespace snippetStoring;

// The columns of one stored snippet, NULL told apart from an empty text.
struct Row {
    // Each column is an optional so that a NULL column (nullopt) can be told apart from an empty
    // text ("").
    std::optional<std::string> name{}, content{}, notes{}, syntax{}, tags{}, url{}, shell{},
        fileName{}, file{}, created{}, lastAccess{};
    std::int64_t catID = 0;
};

class SnippetStoringTest : public testing_support::DatabaseFixture {
protected:
    // Each test gets an open database holding one category, whose id is kept in category for
    // Form() and for the checks.
    void SetUp() override {
        DatabaseFixture::SetUp();
        OpenDatabase();
        category = AddCategory("Work");
    }

    // Reads one row's columns in the order the fields array below lists them. Columns are numbered
    // from 1, so field i sits in column i + 1. A missing row is only recorded as a failure, and
    // the test goes on.
    Row Read(std::int64_t id) {
        auto rows = db().SQLSelect(
            "SELECT Name, Content, Notes, Syntax, Tags, Url, ShellAppContent, AttachedFileName, "
            "AttachedFileContent, DateCreated, DateLastAccess, CatID FROM tblSnippets WHERE "
            "SnipID = ?",
            {id});
        EXPECT_TRUE(rows && !rows->AtEnd());
        Row row;
        std::optional<std::string>* fields[] = {
            &row.name,  &row.content,  &row.notes, &row.syntax,  &row.tags,      &row.url,
            &row.shell, &row.fileName, &row.file,  &row.created, &row.lastAccess};
        // The 11 matches the size of the fields array. Index 8 is AttachedFileContent, which is
        // read as a blob so that embedded zero bytes survive.
        for (int i = 0; i < 11; ++i) {
            const DatabaseField field = rows->IdxField(i + 1);
            if (!field.IsNull()) *fields[i] = i == 8 ? field.BlobValue() : field.StringValue();
        }
        // CatID is the 12th column and is read apart from the others because it is an integer, not
        // an optional text.
        row.catID = rows->IdxField(12).Int64Value();
        return row;
    }

    // The trigger aborts each INSERT or UPDATE with the text 'refused', which the failure tests
    // then look for in the dialog's explanation. A failed ASSERT here only leaves this helper, not
    // the test.
    void FailWrites(const std::string& operation) {
        db().SQLExecute("CREATE TRIGGER refuse BEFORE " + operation +
                        " ON tblSnippets BEGIN SELECT RAISE(ABORT, 'refused'); END");
        ASSERT_FALSE(db().Error()) << db().ErrorReport();
    }

    // The smallest form the tests start from: a title, content, "None" syntax and the fixture's
    // category, with no shell box and no attachment.
    SnippetForm Form() {
        SnippetForm form;
        form.catID = category;
        form.title = "Title";
        form.content = "content";
        form.syntax = "None";
        return form;
    }

    std::int64_t category = 0;
};

// The same form stored as a new snippet and as an edit of an existing one.
struct StoreCase {
    std::string what;
    SnippetForm form;
    Row added;
    Row edited;
};

TEST_F(SnippetStoringTest, AddAndEditStoreTheFormAsEachModeSays) {
    // Builds a case's form by applying a change to the default Form(), so each case lists only
    // what it alters.
    const auto form = [this](auto change) {
        SnippetForm f = Form();
        change(f);
        return f;
    };
    const std::vector<StoreCase> cases = {
        {"apostrophes doubled",
         form([](SnippetForm& f) {
             f.title = "it's";
             f.tags = "a'b";
             f.url = "u'";
             f.notes = "n'";
         }),
         {.name = "it''s", .notes = "n''", .tags = "a''b", .url = "u''"},
         {.name = "it''s", .notes = "n''", .tags = "a''b", .url = "u''"}},
        {"blanks kept on add, trimmed on edit, content never",
         form([](SnippetForm& f) {
             f.title = " T ";
             f.tags = " a ";
             f.url = "\tu\n";
             f.notes = " n ";
             f.content = "  body  \n";
         }),
         {.name = " T ", .content = "  body  \n", .notes = " n ", .tags = " a ", .url = "\tu\n"},
         {.name = "T", .content = "  body  \n", .notes = "n", .tags = "a", .url = "u"}},
        {"shell box gives the hexadecimal content",
         form([](SnippetForm& f) {
             f.content = "dir";
             f.shellApp = true;
         }),
         {.shell = "646972"},
         {.shell = "646972"}},
        {"no shell box, no shell content", form([](SnippetForm&) {}), {.shell = ""}, {.shell = ""}},
        {"an attachment",
         form([](SnippetForm& f) {
             f.attachedFileName = "notes.txt";
             f.attachedFileContents = std::string("a\0b", 3);
         }),
         {.fileName = "notes.txt", .file = std::string("a\0b", 3)},
         {.fileName = "notes.txt", .file = std::string("a\0b", 3)}},
        {"a removed attachment",
         form([](SnippetForm& f) { f.attachedFileContents = ""; }),
         {},
         {.fileName = "", .file = ""}},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fixed timestamp lets the created and last-access columns be compared exactly.
        const std::string now = "2026-03-04 05:06:07";
        ASSERT_TRUE(metAdaugaSnippet(c.form, now));
        const Row added = Read(lastRowID());
        EXPECT_EQ(added.catID, category);
        EXPECT_EQ(added.created, now);
        EXPECT_EQ(added.lastAccess, now);
        EXPECT_EQ(added.syntax, "None");
        for (auto member : {&Row::name, &Row::content, &Row::notes, &Row::tags, &Row::url,
                            &Row::shell, &Row::fileName, &Row::file}) {
            // Only the columns that the case sets are compared.
            if (c.added.*member) {
                EXPECT_EQ(added.*member, c.added.*member);
            }
        }
        // Only the "an attachment" case skips this point, so the NULL checks and the edit below
        // run for the other five cases.
        if (!c.form.attachedFileName.empty()) continue;
        EXPECT_EQ(added.fileName, std::nullopt) << "no attachment leaves the name NULL";
        EXPECT_EQ(added.file, std::nullopt) << "no attachment leaves the content NULL";

        // An edit of a stored shell snippet with an attachment.
        SnippetForm before = Form();
        // The row being edited starts with a shell command and an attachment, so each case shows
        // whether the edit overwrites or clears them.
        before.shellApp = true;
        before.attachedFileName = "old.bin";
        before.attachedFileContents = "old";
        // An old date that differs from now shows that an edit leaves both date columns alone.
        ASSERT_TRUE(metAdaugaSnippet(before, "2020-01-01 00:00:00"));
        const std::int64_t id = lastRowID();
        ASSERT_TRUE(metModificaSnippet(id, c.form));
        const Row edited = Read(id);
        EXPECT_EQ(edited.created, "2020-01-01 00:00:00") << "dates kept on edit";
        EXPECT_EQ(edited.lastAccess, "2020-01-01 00:00:00");
        for (auto member : {&Row::name, &Row::content, &Row::notes, &Row::tags, &Row::url,
                            &Row::shell, &Row::fileName, &Row::file}) {
            if (c.edited.*member) {
                EXPECT_EQ(edited.*member, c.edited.*member);
            }
        }
    }
    // No case may raise a dialog, whether adding or editing.
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SnippetStoringTest, AFailedInsertIsReportedAndLeavesNoRow) {
    FailWrites("INSERT");
    EXPECT_FALSE(metAdaugaSnippet(Form(), CurrentDateTime()));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, kAddFailed);
    EXPECT_NE(dialogs.shown[0].explanation.find("refused"), std::string::npos);
    // No row is left behind after the refused insert.
    EXPECT_EQ(Count("tblSnippets"), 0);
    // The transaction was rolled back: a later statement runs outside it.
    db().SQLExecute("BEGIN");
    EXPECT_FALSE(db().Error()) << db().ErrorReport();
    db().Rollback();
}

TEST_F(SnippetStoringTest, AFailedUpdateLeavesTheRowAsItWas) {
    ASSERT_TRUE(metAdaugaSnippet(Form(), "2020-01-01 00:00:00"));
    const std::int64_t id = lastRowID();
    FailWrites("UPDATE");
    SnippetForm changed = Form();
    changed.title = "Changed";
    EXPECT_FALSE(metModificaSnippet(id, changed));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, kModifyFailed);
    EXPECT_NE(dialogs.shown[0].explanation.find("refused"), std::string::npos);
    // The trigger stopped the update, so the stored name is still the one added first.
    EXPECT_EQ(Read(id).name, "Title");
}

TEST_F(SnippetStoringTest, EditingADeletedSnippetSaysItIsGone) {
    ASSERT_TRUE(metAdaugaSnippet(Form(), CurrentDateTime()));
    const std::int64_t id = lastRowID();
    // The row is removed behind the module's back, so the edit finds no snippet with that id.
    db().SQLExecute("DELETE FROM tblSnippets WHERE SnipID = ?", {id});
    EXPECT_FALSE(metModificaSnippet(id, Form()));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, kModifyFailed);
    // rfind(x, 0) == 0 tests that the explanation starts with kSnippetGone.
    EXPECT_EQ(dialogs.shown[0].explanation.rfind(kSnippetGone, 0), 0u);
    EXPECT_EQ(Count("tblSnippets"), 0);
}

TEST_F(SnippetStoringTest, AnEditSelectThatFailsGivesTheDatabasesMessage) {
    ASSERT_TRUE(metAdaugaSnippet(Form(), CurrentDateTime()));
    const std::int64_t id = lastRowID();
    // Renaming the table makes the edit's own query fail, rather than finding no row.
    db().SQLExecute("ALTER TABLE tblSnippets RENAME TO tblElsewhere");
    EXPECT_FALSE(metModificaSnippet(id, Form()));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, kModifyFailed);
    // The explanation must begin with the database's own message followed by its error code in
    // brackets.
    EXPECT_EQ(dialogs.shown[0].explanation.rfind("no such table: tblSnippets (1)", 0), 0u)
        << dialogs.shown[0].explanation;
}

TEST_F(SnippetStoringTest, ReadSnippetGivesTheWholeDecodedRow) {
    SnippetForm form = Form();
    form.title = "it's";
    // A 2 MiB content that ends in an apostrophe, stored with the shell box ticked, so both
    // content and shell command must decode back in full.
    form.content = std::string(2 * 1024 * 1024, 'x') + "'";
    form.shellApp = true;
    form.attachedFileName = std::string(60, 'n');
    form.attachedFileContents = "bytes";
    ASSERT_TRUE(metAdaugaSnippet(form, CurrentDateTime()));
    const std::optional<StoredSnippet> read = ReadSnippet(lastRowID());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, "it's");
    EXPECT_EQ(read->content, form.content);
    // The shell command read back equals the plain content, so the hex form in the shell column is
    // decoded on read.
    EXPECT_EQ(read->shellCommand, form.content);
    EXPECT_EQ(read->attachedFileName, form.attachedFileName);
    EXPECT_EQ(read->attachedFileContent, "bytes");
    EXPECT_EQ(read->catID, category);
    // An id one past the stored row finds nothing and gives nullopt.
    EXPECT_FALSE(ReadSnippet(read->snipID + 1));
}

TEST_F(SnippetStoringTest, DefaultSyntaxIsFoundByIdWhereNamesRepeat) {
    // A second category with the same name but a different default syntax shows the lookup goes by
    // CatID, not by name.
    const std::int64_t twin = AddCategory("Work");
    db().SQLExecute("UPDATE tblCategories SET DefSyntax = ? WHERE CatID = ?", {"C", twin});
    EXPECT_EQ(DefaultSyntaxOf(twin), "C");
    EXPECT_EQ(DefaultSyntaxOf(category), "None");
    // An id with no category gives an empty syntax and no dialog, as the check below requires.
    EXPECT_EQ(DefaultSyntaxOf(-1), "");
    EXPECT_TRUE(dialogs.shown.empty());
}

// Texts that hold the apostrophe encodings' own words, as a user may type or drop them.
const std::string kTokenWordTexts[] = {
    R"(x = 'safe-single_quotes'; y = apostrofulaches; z = '' + "''")",
    "safe-single_quote'",
    "Apostrofulache's SAFE-SINGLE_QUOTES''",
};

// Each text goes into every text field. The snippet is read after the add, and again after an edit
// that doubles the content, and must match what was typed each time.
TEST_F(SnippetStoringTest, TokenWordsTheUserTypedReadBackAsTyped) {
    for (const std::string& text : kTokenWordTexts) {
        SCOPED_TRACE(text);
        SnippetForm form = Form();
        // The chained assignment puts the same text in all five fields.
        form.title = form.content = form.notes = form.tags = form.url = text;
        ASSERT_TRUE(metAdaugaSnippet(form, CurrentDateTime()));
        const std::int64_t id = lastRowID();
        for (bool edited : {false, true}) {
            if (edited) {
                form.content = text + text;
                ASSERT_TRUE(metModificaSnippet(id, form));
            }
            const std::optional<StoredSnippet> read = ReadSnippet(id);
            ASSERT_TRUE(read);
            for (const std::string* field : {&read->name, &read->notes, &read->tags, &read->url})
                EXPECT_EQ(*field, text);
            EXPECT_EQ(read->content, form.content);
        }
    }
}

class DroppedFilesTest : public SnippetStoringTest {
protected:
    // Writes content in binary mode, so NUL and 0xff bytes land unchanged, and returns the path as
    // a string.
    std::string File(const std::string& name, const std::string& content) {
        const std::filesystem::path path = folders.root() / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    // Names in insertion order, since SnipID grows with each insert.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        auto rows = db().SQLSelect("SELECT Name FROM tblSnippets ORDER BY SnipID");
        for (; rows && !rows->AtEnd(); rows->MoveNext())
            names.push_back(rows->IdxField(1).StringValue());
        return names;
    }
};

TEST_F(DroppedFilesTest, EachFileBecomesASnippetOfTheChosenCategoryAndSyntax) {
    const std::vector<std::string> paths = {File("a.c", "int a;"), File("it's.py", "x = 'y'"),
                                            File("empty.txt", "")};
    std::vector<bool> done;
    ASSERT_TRUE(StoreDroppedFiles(paths, done, category, "None"));
    // done gets one flag per path, and all three are set, including the one for the empty file.
    EXPECT_EQ(done, std::vector<bool>(3, true));
    // Names are read raw from the column, so they show the stored form: the apostrophe in
    // "it's.py" appears as a token word.
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.c", "itsafe-single_quotess.py", "empty.txt"}));
    // Columns 4 to 6 are SQL comparisons that give 1 when true: equal dates, NULL tags and no
    // attachment name.
    auto rows = db().SQLSelect(
        "SELECT Content, CatID, Syntax, DateCreated = DateLastAccess, Tags IS NULL, "
        "AttachedFileName IS NULL FROM tblSnippets ORDER BY SnipID");
    const std::vector<std::string> contents = {"int a;",
                                               "x = safe-single_quotesysafe-single_quotes", ""};
    for (const std::string& content : contents) {
        ASSERT_FALSE(rows->AtEnd());
        EXPECT_EQ(rows->IdxField(1).StringValue(), content);
        EXPECT_EQ(rows->IdxField(2).Int64Value(), category);
        EXPECT_EQ(rows->IdxField(3).StringValue(), "None");
        for (int column : {4, 5, 6}) EXPECT_EQ(rows->IdxField(column).Int64Value(), 1);
        rows->MoveNext();
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DroppedFilesTest, FilesHoldingTheTokenWordsReadBackAsTheyAre) {
    std::vector<std::string> paths;
    for (const std::string& text : kTokenWordTexts)
        paths.push_back(File("safe-single_quote'" + std::to_string(paths.size()), text));
    std::vector<bool> done;
    ASSERT_TRUE(StoreDroppedFiles(paths, done, category, "None"));
    auto ids = db().SQLSelect("SELECT SnipID FROM tblSnippets ORDER BY SnipID");
    for (std::size_t i = 0; i < paths.size(); ++i, ids->MoveNext()) {
        ASSERT_FALSE(ids->AtEnd());
        const std::optional<StoredSnippet> read = ReadSnippet(ids->IdxField(1).Int64Value());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->name, std::filesystem::path(paths[i]).filename().string());
        EXPECT_EQ(read->content, kTokenWordTexts[i]);
    }
}

TEST_F(DroppedFilesTest, ARetryAfterAFailedInsertStoresOnlyTheRest) {
    const std::vector<std::string> paths = {File("one", "1"), File("two", "2"), File("three", "3")};
    db().SQLExecute(
        "CREATE TRIGGER refuse BEFORE INSERT ON tblSnippets WHEN NEW.Name = 'two' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    std::vector<bool> done;
    // The trigger refuses only 'two'. After that failure the call returns false and stops, so
    // "three" is never tried.
    EXPECT_FALSE(StoreDroppedFiles(paths, done, category, "None"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, kAddFailed);
    EXPECT_EQ(Names(), std::vector<std::string>{"one"}) << "the third is not tried";

    db().SQLExecute("DROP TRIGGER refuse");
    // done still marks "one" as stored, so the retry adds only "two" and "three", and "one" is not
    // stored a second time.
    ASSERT_TRUE(StoreDroppedFiles(paths, done, category, "None"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(DroppedFilesTest, AFileThatIsNotUtf8TextIsNamedAndSkipped) {
    std::filesystem::create_directories(folders.root() / "folder");
    // A pipe in the list must be refused without being opened, or the read would wait for a
    // writer.
    testing_support::FifoReaderProbe fifo(folders.root() / "pipe");
    const std::vector<std::string> paths = {File("first", "1"),
                                            (folders.root() / "gone").string(),
                                            (folders.root() / "folder").string(),
                                            File("binary", std::string("\xff\xfe\x00", 3)),
                                            fifo.Path().string(),
                                            File("last", "2")};
    std::vector<bool> done;
    // Paths that cannot be stored each cost a dialog but do not stop the batch, so the call still
    // succeeds and "last" is stored.
    ASSERT_TRUE(StoreDroppedFiles(paths, done, category, "C"));
    EXPECT_FALSE(fifo.Stop()) << "the pipe was opened";
    EXPECT_EQ(Names(), (std::vector<std::string>{"first", "last"}));
    ASSERT_EQ(dialogs.shown.size(), 4u);
    // Dialogs come in path order, each naming its file, with the reason in the explanation.
    const std::vector<std::string> named = {"gone", "folder", "binary", "pipe"};
    for (std::size_t i = 0; i < named.size(); ++i) {
        EXPECT_NE(dialogs.shown[i].message.find(named[i]), std::string::npos);
        EXPECT_FALSE(dialogs.shown[i].explanation.empty()) << "the reason is given";
    }
}

TEST(ReadFileBytes, GivesTheBytesOrTheSystemsReason) {
    testing_support::TempFolders folders;
    const auto empty = folders.root() / "empty";
    std::ofstream(empty).close();
    // An empty file gives bytes that are present but empty, not missing.
    EXPECT_EQ(ReadFileBytes(empty).bytes, "");
    const FileRead missing = ReadFileBytes(folders.root() / "missing");
    EXPECT_FALSE(missing.bytes);
    // The reason for a missing file is the system's error text.
    EXPECT_EQ(missing.reason, "No such file or directory");
    // A folder gives no bytes.
    EXPECT_FALSE(ReadFileBytes(folders.root()).bytes);
}

// What is not a regular file is refused at once: a pipe with no writer, a device, a folder,
// and a link to a pipe. Nothing waits for a writer, and no device is opened.
TEST(ReadFileBytes, RefusesWhatIsNoRegularFileWithoutWaiting) {
    testing_support::TempFolders folders;
    testing_support::FifoReaderProbe fifo(folders.root() / "pipe");
    ASSERT_TRUE(fifo.Made());
    const std::filesystem::path link = folders.root() / "link to pipe";
    // A symbolic link to the pipe must be refused too, so the check follows the link to its
    // target.
    std::filesystem::create_symlink(fifo.Path(), link);
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {fifo.Path(), "Not a regular file"},
        {link, "Not a regular file"},
        {"/dev/null", "Not a regular file"},
        {folders.root(), "Is a directory"},
    };
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file);
        const FileRead read = ReadFileBytes(file);
        EXPECT_FALSE(read.bytes);
        EXPECT_EQ(read.reason, reason);
    }
    EXPECT_FALSE(fifo.Stop()) << "the pipe was opened";
}

}  // namespace
