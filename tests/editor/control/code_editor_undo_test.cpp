/*
 * Checks the undo history. The tests cover how typed keys are grouped by time and by typing versus
 * deleting, and how changes outside any group are undone one at a time. They also cover which
 * events undo and redo fire, that a throwing TextChanged handler leaves repainting on, and how
 * saving and failed saves affect the dirty state. Type and Backspace open a key group before they
 * edit. Advancing the fixture's tick counter between keys decides whether a key joins the open
 * group: 180 ticks are the three seconds of the test names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "editor/control/control_test_support.h"
#include "platform/files.h"
#include "support/temp_folders.h"

namespace {

using control_test::ControlTest;
using control_test::TestEditor;

class UndoTest : public ControlTest {};

TEST_F(UndoTest, TypingWithinThreeSecondsIsOneStep) {
    auto editor = MakeOpenEditor();
    // Three keys 60 ticks apart stay within the 180-tick window, so one undo removes all three.
    for (const char* key : {"a", "b", "c"}) {
        editor->Type(key);
        ticks += 60;  // the last key comes 120 ticks after the first
    }
    ASSERT_EQ(editor->Text(), "abc");
    editor->Undo();
    EXPECT_EQ(editor->Text(), "");
    EXPECT_FALSE(editor->CanUndo());
}

TEST_F(UndoTest, APauseOverThreeSecondsStartsANewStep) {
    auto editor = MakeOpenEditor();
    editor->Type("a");
    editor->Type("b");
    // "c" comes 181 ticks after the group's first key, which is past the window, so it opens a
    // group of its own.
    ticks += 181;
    editor->Type("c");
    editor->Undo();
    EXPECT_EQ(editor->Text(), "ab");
    editor->Undo();
    EXPECT_EQ(editor->Text(), "");
}

TEST_F(UndoTest, AGroupAgesFromItsFirstKey) {
    auto editor = MakeOpenEditor();
    editor->Type("a");
    ticks += 100;
    editor->Type("b");
    ticks += 80;  // 180 after the first key: still the same group
    editor->Type("c");
    ticks += 1;  // 181: a new one
    editor->Type("d");
    editor->Undo();
    EXPECT_EQ(editor->Text(), "abc");
}

TEST_F(UndoTest, SwitchingBetweenTypingAndDeletingStartsNewSteps) {
    auto editor = MakeOpenEditor();
    // Keys a tick apart, so that each new group has an id of its own.
    editor->Type("a");
    ++ticks;
    editor->Type("b");
    ++ticks;
    // The backspace after typing opens a deletion group, and the key after it opens a new typing
    // group; the three groups are undone in reverse order.
    editor->Backspace();
    ++ticks;
    editor->Type("c");
    ASSERT_EQ(editor->Text(), "ac");
    editor->Undo();
    EXPECT_EQ(editor->Text(), "a");
    editor->Undo();
    EXPECT_EQ(editor->Text(), "ab");
    editor->Undo();
    EXPECT_EQ(editor->Text(), "");
}

TEST_F(UndoTest, ChangesOutsideAnyGroupAreUndoneOneByOne) {
    auto editor = MakeOpenEditor();
    editor->SetText("abc");
    // With the event id cleared, each Insert becomes its own step.
    editor->CurrentEventID = 0;
    editor->Insert(3, "d");
    editor->Insert(4, "e");
    editor->Undo();
    EXPECT_EQ(editor->Text(), "abcd");
    editor->Undo();
    EXPECT_EQ(editor->Text(), "abc");
}

TEST_F(UndoTest, UndoAndRedoReportTheSelectionAndTheChangeOnce) {
    auto editor = MakeOpenEditor();
    editor->SetText("one\ntwo");
    editor->SetCaretPos(7);
    editor->Type("!");
    std::vector<std::string> log;
    editor->events.SelChanged = [&](std::int64_t line, std::int64_t column, std::int64_t) {
        log.push_back("sel " + std::to_string(line) + ":" + std::to_string(column));
    };
    editor->events.TextChanged = [&] { log.push_back("changed"); };
    editor->events.TextInserted = [&](std::int64_t, const std::string&) {
        log.push_back("inserted");
    };
    // Undo logs one SelChanged and then one TextChanged, and no TextInserted.
    editor->Undo();
    EXPECT_EQ(editor->Text(), "one\ntwo");
    EXPECT_EQ(log, (std::vector<std::string>{"sel 2:3", "changed"}));
    log.clear();
    // Redo puts "!" back without firing TextInserted; only the column moves, from 3 to 4.
    editor->Redo();
    EXPECT_EQ(editor->Text(), "one\ntwo!");
    EXPECT_EQ(log, (std::vector<std::string>{"sel 2:4", "changed"}));
    log.clear();
    editor->Redo();  // nothing left: the text stays, the events still come
    EXPECT_EQ(log, (std::vector<std::string>{"sel 2:4", "changed"}));
}

// A handler that fails is reported like any other error, and the editor goes on: the repaint
// suspension of the bulk operation does not outlive it.
TEST_F(UndoTest, AFailingChangeHandlerLeavesRepaintingOn) {
    // Each operation runs on a fresh editor with one typed key. Redo with nothing to redo still
    // fires TextChanged, so the throwing handler is reached in all three cases.
    const std::vector<std::pair<const char*, std::function<void(TestEditor&)>>> operations = {
        {"Text", [](TestEditor& e) { e.SetText("new"); }},
        {"Undo", [](TestEditor& e) { e.Undo(); }},
        {"Redo", [](TestEditor& e) { e.Redo(); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        auto editor = MakeOpenEditor();
        editor->Type("a");
        editor->events.TextChanged = [] { throw std::runtime_error("handler failed"); };
        EXPECT_THROW(operation(*editor), std::runtime_error);
        editor->events.TextChanged = nullptr;
        // After the exception the editor does not ignore repaints, and a Redraw reaches the host
        // as exactly one invalidation.
        EXPECT_FALSE(editor->IgnoreRepaint());
        const int before = host.invalidations;
        editor->Redraw(false);
        EXPECT_EQ(host.invalidations, before + 1);
    }
}

TEST_F(UndoTest, ADeletionIsUndoneAndRedone) {
    auto editor = MakeOpenEditor();
    editor->SetText("abcd");
    editor->SetCaretPos(3);
    editor->Backspace();
    editor->Backspace();
    ASSERT_EQ(editor->Text(), "ad");
    // Both backspaces fall at the same tick in one group, so one undo restores "bc" and puts the
    // caret back at 3.
    editor->Undo();
    EXPECT_EQ(editor->Text(), "abcd");
    EXPECT_EQ(editor->CaretPos(), 3);
    editor->Redo();
    EXPECT_EQ(editor->Text(), "ad");
}

TEST_F(UndoTest, SavingMakesTheDocumentCleanAndKeepsTheHistory) {
    testing_support::TempFolders folders;
    const auto out = folders.root() / "out";
    std::filesystem::create_directory(out);
    const auto file = out / "saved.c";
    auto editor = MakeOpenEditor();
    editor->SetText("int a;\nint b;");
    editor->SetCaretPos(6);
    editor->Type("x");
    ASSERT_TRUE(editor->IsDirty());

    // Saving clears the dirty state but keeps the history. Undoing past the saved state makes the
    // document dirty again, and redo returns it to clean.
    ASSERT_TRUE(editor->Save(file.string(), "UTF-8"));
    EXPECT_EQ(platform::ReadWholeFile(file).value_or(""), "int a;x\nint b;");
    EXPECT_FALSE(editor->IsDirty());
    EXPECT_TRUE(editor->CanUndo());
    editor->Undo();
    EXPECT_TRUE(editor->IsDirty());
    editor->Redo();
    EXPECT_FALSE(editor->IsDirty());

    // Saving again replaces the file whole, and leaves no temporary file behind.
    editor->SetText("short");
    // With "UTF-16LE", each ASCII letter is written as two bytes, the letter and then a zero, so
    // "short" becomes ten bytes.
    ASSERT_TRUE(editor->Save(file.string(), "Text", "UTF-16LE"));
    EXPECT_EQ(platform::ReadWholeFile(file).value_or(""), std::string("s\0h\0o\0r\0t\0", 10));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(out)) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(UndoTest, AFailedSaveLeavesTheOldFileAndTheDirtyState) {
    testing_support::TempFolders folders;
    auto editor = MakeOpenEditor();
    editor->Type("x");
    // An empty path fails outright.
    EXPECT_FALSE(editor->Save("", "UTF-8"));
    // A folder in the file's place cannot be replaced by a file.
    const auto folder = folders.root() / "taken";
    std::filesystem::create_directory(folder);
    std::filesystem::create_directory(folder / "inside");
    EXPECT_FALSE(editor->Save(folder.string(), "UTF-8"));
    // The folder and its content survive the failed save.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "inside"));
    // An encoding name that the save does not accept fails before any file is created.
    EXPECT_FALSE(editor->Save((folders.root() / "plain.txt").string(), "EBCDIC"));
    EXPECT_FALSE(std::filesystem::exists(folders.root() / "plain.txt"));
    // None of the three failed saves cleared the dirty state left by the typed key.
    EXPECT_TRUE(editor->IsDirty());
}

TEST_F(UndoTest, DisabledUndoHandlingKeepsNothing) {
    auto editor = MakeOpenEditor();
    // With undo handling disabled, the key is recorded nowhere, so Undo leaves the text as it is.
    editor->DisableUndoHandling();
    editor->Type("a");
    EXPECT_FALSE(editor->CanUndo());
    editor->Undo();
    EXPECT_EQ(editor->Text(), "a");
}

TEST_F(UndoTest, ResetUndoEmptiesTheHistory) {
    auto editor = MakeOpenEditor();
    editor->Type("a");
    // ResetUndo drops the history and also marks the document clean.
    editor->ResetUndo();
    EXPECT_FALSE(editor->CanUndo());
    EXPECT_FALSE(editor->IsDirty());
}

}  // namespace
