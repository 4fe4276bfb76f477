// The windows while the commit of a selection's access stamp hangs at the disk: what the user
// asks for meanwhile is refused with a box and changes nothing, the window stays on one
// snippet, and once the disk answers the same action succeeds and the stamp is stored. So it
// is whether the stamp writes the date in place or rewrites the whole row.
#include "support/slow_disk.h"

#include <unistd.h>

#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "editor/widget/code_editor_view.h"
#include "support/library_lock.h"
#include "ui/mainwindow/browsing_fixture.h"
#include "ui/mainwindow/register_openers.h"
#include "ui/mainwindow/snippet_list_box.h"
#include "ui/snippeteditor/register_openers.h"
#include "ui/snippeteditor/win_new_edit_snippet.h"
#include "ui/tools/register_openers.h"

namespace {

using mainwindow::winMain;
using snippeteditor::winNewEditSnippet;
using testing_support::SlowDisk;

// The loader takes a preloaded library only as the program starts: without the slow disk, the
// program starts itself again with it, before any test runs.
const bool slowDiskPreloaded = [] {
    if (SlowDisk::Loaded()) return true;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> words;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t end = line.find('\0', at);
        words.push_back(line.substr(at, end - at));
        at = end == std::string::npos ? line.size() : end + 1;
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::setenv("LD_PRELOAD", ZORVIK_SLOW_DISK_LIBRARY, 1);
    ::execv("/proc/self/exe", argv.data());
    return false;
}();

class SlowDiskWindows : public testing_support::BrowsingFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(slowDiskPreloaded) << "the slow disk could not be preloaded";
        BrowsingFixture::SetUp();
        mainwindow::RegisterOpeners();
        snippeteditor::RegisterOpeners();
        tools::RegisterOpeners();
        disk = std::make_unique<SlowDisk>(std::filesystem::canonical(modBazaDeDate::dbFile),
                                          folders.root());
        SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
        db.SQLExecute("INSERT INTO tblCategories (Name, DefSyntax) VALUES ('Work', 'None')");
        db.SQLExecute("INSERT INTO tblCategories (Name, DefSyntax) VALUES ('Other', 'None')");
        // A refused statement takes a moment here instead of the usual ten seconds.
        ASSERT_NO_FATAL_FAILURE(testing_support::ShortenBusyTimeout(300));
    }

    void TearDown() override {
        disk->Answer();
        modBazaDeDate::FlushAccessStamps();
        BrowsingFixture::TearDown();
    }

    std::int64_t Add(const std::string& name) {
        Row row;
        row.name = name;
        row.content = name + " content";
        return AddSnippet(row);
    }

    controls::ZListbox& List() { return *window->lstContinutFolder(); }

    void Click(std::int64_t id) { ClickRow(window, id); }

    // The snippet dragged from the list and dropped on the tree's row of the category.
    void DropOnCategory(std::int64_t id, const std::string& caption) {
        controls::ZListbox& tree = *window->lstCategorii();
        int target = -1;
        for (int row = 0; row < tree.RowCount(); ++row)
            if (tree.CellText(row, 0) == caption) target = row;
        ASSERT_GE(target, 0) << caption;
        const QPoint at = tree.visualItemRect(tree.ItemAt(target)).center();
        QMimeData data;
        data.setData(mainwindow::kSnippetDragKind, QByteArray::fromStdString(std::to_string(id)));
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &drop);
    }

    // Selects the snippet with a click; the commit of its access stamp then hangs at the disk.
    void ClickWhileTheDiskHangs(std::int64_t id) {
        disk->Stall();
        Click(id);
        ASSERT_TRUE(disk->WaitUntilStalled()) << "the stamp's commit never reached the disk";
    }

    // Once the disk answers, the stamp asked for is stored, as a date.
    void AnswerAndExpectStamped(std::int64_t id) {
        disk->Answer();
        const std::string stored = StoredText(id, "DateLastAccess");
        EXPECT_NE(stored, "2021-01-01 10:00:00");
        EXPECT_EQ(stored.size(), 19u) << stored;
    }

    void ExpectShown(const std::string& title) {
        const int row = List().ListIndex();
        EXPECT_EQ(row < 0 ? "" : List().CellText(row, 1), title) << "the list's selection";
        EXPECT_EQ(window->SnippetDetails()->lblTitle()->text().toStdString(), title)
            << "the details panel";
        EXPECT_EQ(Viewer(window).Text(), title.empty() ? "" : title + " content") << "the viewer";
    }

    // Exactly one box, whose message starts so; it is then forgotten.
    void ExpectOneBox(const std::string& start) {
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].message.rfind(start, 0), 0u) << dialogs.shown[0].message;
        dialogs.shown.clear();
    }

    std::int64_t CategoryOf(std::int64_t id) {
        const std::string text = StoredText(id, "CatID");
        return text == "<none>" ? -1 : std::stoll(text);
    }

    std::unique_ptr<SlowDisk> disk;
    winMain* window = nullptr;
};

// How a row's last access is stored decides how its stamp is written.
struct DateShape {
    const char* name;
    // SQL run on the row, its SnipID bound; none for a date the stamp writes in place.
    const char* sql;
};

// A date the stamp cannot write in place: it rewrites the row.
constexpr const char* kDateAsNumber =
    "UPDATE tblSnippets SET DateLastAccess = 20210101 WHERE SnipID = ?";

const DateShape kDateShapes[] = {
    {"DateInPlace", nullptr},
    // Rewritten at once.
    {"ShortRowDateAsNumber", kDateAsNumber},
    // Rewritten once the user has been quiet for a while.
    {"LongRowDateAsNumber",
     "UPDATE tblSnippets SET DateLastAccess = 20210101, AttachedFileName = 'a.bin', "
     "AttachedFileContent = zeroblob(30000000) WHERE SnipID = ?"},
};

void PrintTo(const DateShape& shape, std::ostream* out) {
    *out << shape.name;
}

class SlowDiskStamps : public SlowDiskWindows, public testing::WithParamInterface<DateShape> {
protected:
    std::int64_t Add(const std::string& name) {
        const std::int64_t id = SlowDiskWindows::Add(name);
        if (GetParam().sql) {
            modBazaDeDate::ZorvikDB->SQLExecute(GetParam().sql, {id});
            EXPECT_FALSE(modBazaDeDate::ZorvikDB->Error())
                << modBazaDeDate::ZorvikDB->ErrorReport();
        }
        return id;
    }
};

INSTANTIATE_TEST_SUITE_P(Stamps, SlowDiskStamps, testing::ValuesIn(kDateShapes),
                         [](const testing::TestParamInfo<DateShape>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(SlowDiskStamps, ReadsAreRefusedWithABoxAndTheWindowStaysOnOneSnippet) {
    const std::int64_t first = Add("first");
    const std::int64_t second = Add("second");
    window = OpenListed();
    ClickWhileTheDiskHangs(first);
    ExpectShown("first");
    ASSERT_TRUE(dialogs.shown.empty());

    // New Snippet says why it opens nothing.
    window->activateWindow();
    QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
    ExpectOneBox("We got an error while loading the categories.");
    EXPECT_FALSE(TopLevel<winNewEditSnippet>());

    // Another snippet cannot be loaded: the list, the panel and the viewer stay on the first.
    Click(second);
    QApplication::processEvents();
    ExpectOneBox("Error while trying to load the snippet data.");
    ExpectShown("first");

    AnswerAndExpectStamped(first);
    Click(second);
    ExpectShown("second");
    QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.shown.empty());
    QPointer<winNewEditSnippet> editor = TopLevel<winNewEditSnippet>();
    ASSERT_TRUE(editor);
    editor->close();
}

// Each write is refused while the disk hangs, changing nothing and losing nothing the user
// typed; once the disk answers, the same action succeeds.
TEST_P(SlowDiskStamps, WritesAreRefusedWithABoxChangingNothingThenSucceed) {
    struct Write {
        const char* name;
        // Before the stamp: what the action needs open.
        std::function<void()> prepare;
        std::function<void()> act;
        // Whether the action has taken effect.
        std::function<bool()> done;
    };
    std::int64_t selected = 0;
    QPointer<winNewEditSnippet> editor;
    const Write writes[] = {
        {"a delete", [] {},
         [&] {
             dialogs.ScriptAnswer("Delete");
             QTest::keyClick(&List(), Qt::Key_Delete);
             // The question, then the refusal's box or nothing.
             ASSERT_FALSE(dialogs.shown.empty());
             dialogs.shown.erase(dialogs.shown.begin());
         },
         [&] { return StoredText(selected, "Name") == "<none>"; }},
        {"a save in an open editor",
         [&] {
             QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
             editor = TopLevel<winNewEditSnippet>();
             ASSERT_TRUE(editor);
             editor->txtSnippetTitle()->setText("typed meanwhile");
             QTest::keyClicks(editor->cZ()->view(), "int typed;");
         },
         [&] { QTest::mouseClick(editor->btnSave(), Qt::LeftButton); },
         [&] {
             auto row = modBazaDeDate::ZorvikDB->SQLSelect(
                 "SELECT Content FROM tblSnippets WHERE Name = 'typed meanwhile'");
             return row && !row->AtEnd() && row->IdxField(1).StringValue() == "int typed;";
         }},
        {"a drop on another category", [] {}, [&] { DropOnCategory(selected, "Other"); },
         [&] { return CategoryOf(selected) == 2; }},
    };
    window = OpenListed();
    for (const Write& write : writes) {
        SCOPED_TRACE(write.name);
        editor.clear();
        selected = Add(write.name);
        mSnippet::LoadSnippets(List());
        write.prepare();
        ClickWhileTheDiskHangs(selected);
        ASSERT_TRUE(dialogs.shown.empty());

        write.act();
        QApplication::processEvents();
        ExpectOneBox("");
        if (editor) {
            EXPECT_EQ(editor->txtSnippetTitle()->text(), "typed meanwhile");
            EXPECT_EQ(editor->cZ()->TheEditor().Text(), "int typed;");
        }

        AnswerAndExpectStamped(selected);
        // Nothing was done, nor half done.
        EXPECT_FALSE(write.done());
        auto check = modBazaDeDate::ZorvikDB->SQLSelect("PRAGMA integrity_check");
        EXPECT_TRUE(check && check->IdxField(1).StringValue() == "ok");
        check.reset();
        write.act();
        QApplication::processEvents();
        EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().message;
        dialogs.shown.clear();
        EXPECT_TRUE(write.done());
    }
}

// A rewrite of a row for its stamp whose writes the disk holds: the user's delete waits for it
// past the usual time-out and is done once the disk answers. Where the disk does not answer,
// the delete waits a while only, then is refused with the box, changing nothing, while the
// rewrite still runs; once the disk answers, the stamp is stored and the delete succeeds.
TEST_F(SlowDiskWindows, ADeleteWaitsForARowsRewritePastItsTimeOutButNotForEver) {
    struct Case {
        const char* what;
        bool diskAnswers;
    };
    const Case cases[] = {{"the disk answers after a while", true},
                          {"the disk does not answer", false}};
    // The user's wait for the program's own rewrite ends after 8 s here instead of a minute.
    modBazaDeDate::ZorvikDB->SetLongestOwnLockWait(8000);
    window = OpenListed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int64_t selected = Add(c.what);
        modBazaDeDate::ZorvikDB->SQLExecute(kDateAsNumber, {selected});
        mSnippet::LoadSnippets(List());
        disk->Stall(true);
        Click(selected);
        ASSERT_TRUE(disk->WaitUntilStalled()) << "the rewrite never wrote";

        std::atomic<bool> deleting{false};
        std::thread answerer;
        if (c.diskAnswers)
            answerer = std::thread([&] {
                while (!deleting) std::this_thread::yield();
                // Well past the user's time-out of 300 ms.
                std::this_thread::sleep_for(std::chrono::seconds(1));
                disk->Answer();
            });
        dialogs.ScriptAnswer("Delete");
        deleting = true;
        QTest::keyClick(&List(), Qt::Key_Delete);
        if (answerer.joinable()) {
            answerer.join();
            ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.shown.back().message;
            dialogs.shown.clear();
            EXPECT_EQ(StoredText(selected, "Name"), "<none>");
            continue;
        }
        EXPECT_TRUE(disk->Holding()) << "the delete waited until the disk answered by itself";
        ASSERT_EQ(dialogs.shown.size(), 2u) << "the question, then the refusal's box";
        EXPECT_EQ(dialogs.shown[1].message.rfind("database is locked", 0), 0u)
            << dialogs.shown[1].message;
        dialogs.shown.clear();
        ExpectShown(c.what);

        AnswerAndExpectStamped(selected);
        EXPECT_EQ(StoredText(selected, "Name"), c.what);
        dialogs.ScriptAnswer("Delete");
        QTest::keyClick(&List(), Qt::Key_Delete);
        ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.shown.back().message;
        dialogs.shown.clear();
        EXPECT_EQ(StoredText(selected, "Name"), "<none>");
    }
}

// With no slowing: the stamps of long snippets clicked through are under way while the user
// deletes, saves and moves another; each succeeds at once, and every stamp is stored.
TEST_F(SlowDiskWindows, LongSnippetsClickedThroughLeaveTheUsersWritesFree) {
    std::string content;
    for (int i = 0; content.size() < 30'000'000; ++i)
        content += "int value = " + std::to_string(i) + ";\n";
    std::vector<std::int64_t> longOnes;
    for (const char* name : {"long one", "long two"}) {
        Row row;
        row.name = name;
        row.content = content;
        longOnes.push_back(AddSnippet(row));
    }
    content.clear();
    content.shrink_to_fit();
    const std::int64_t doomed = Add("doomed");
    const std::int64_t moved = Add("moved");
    window = OpenListed();

    for (const std::int64_t id : longOnes) Click(id);
    Click(doomed);
    dialogs.ScriptAnswer("Delete");
    QTest::keyClick(&List(), Qt::Key_Delete);
    ASSERT_EQ(dialogs.shown.size(), 1u) << "only the question: " << dialogs.shown.back().message;
    dialogs.shown.clear();

    for (const std::int64_t id : longOnes) Click(id);
    Click(moved);
    DropOnCategory(moved, "Other");
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().message;

    window->activateWindow();
    QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
    QPointer<winNewEditSnippet> editor = TopLevel<winNewEditSnippet>();
    ASSERT_TRUE(editor);
    editor->txtSnippetTitle()->setText("saved meanwhile");
    QTest::keyClicks(editor->cZ()->view(), "int saved;");
    for (const std::int64_t id : longOnes) Click(id);
    QTest::mouseClick(editor->btnSave(), Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().message;

    EXPECT_EQ(StoredText(doomed, "Name"), "<none>");
    EXPECT_EQ(CategoryOf(moved), 2);
    auto saved = modBazaDeDate::ZorvikDB->SQLSelect(
        "SELECT Content FROM tblSnippets WHERE Name = 'saved meanwhile'");
    ASSERT_TRUE(saved && !saved->AtEnd());
    EXPECT_EQ(saved->IdxField(1).StringValue(), "int saved;");
    saved.reset();
    for (const std::int64_t id : longOnes)
        EXPECT_NE(StoredText(id, "DateLastAccess"), "2021-01-01 10:00:00");
    for (const std::string& line : debug)
        EXPECT_EQ(line.find("last access"), std::string::npos) << line;
}

}  // namespace
