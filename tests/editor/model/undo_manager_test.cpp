/*
 * Tests UndoManager's grouping, redo clearing, enable switch, dirty tracking, failure handling and
 * menu refresh using records that only log, then real UndoableReplace and UndoableDelete records.
 * MiniEditor implements the ICodeEditor change path over a GapBuffer and a LineManager. Every edit
 * first pushes a record holding the old text, the affected line attributes and the caret, then
 * changes the buffer and the lines. Undoing a record replays the change through these same
 * methods. The manager does not record what is pushed while it is undoing, so replays never add
 * history.
 */
#include "editor/model/undo_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/model/code_editor_globals.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/i_code_editor.h"
#include "editor/model/line_manager.h"
#include "editor/model/lines_lock.h"
#include "editor/model/undoable_delete.h"
#include "editor/model/undoable_replace.h"

namespace {

// A record that only writes what it does into a log.
class LoggedAction : public UndoableAction {
public:
    // The log is held by reference, so it must outlive the action; the fixture's log member does.
    LoggedAction(std::int64_t id, std::string name, std::vector<std::string>& log)
        : id_(id), name_(std::move(name)), log_(log) {}
    std::int64_t EventID() const override { return id_; }
    void SetEventID(std::int64_t id) override { id_ = id; }
    // Writes to the log before throwing, so a failing undo still shows that the manager reached
    // it.
    void Undo() override {
        log_.push_back("undo " + name_);
        if (failUndo) throw std::runtime_error("undo failed");
    }
    void Redo() override { log_.push_back("redo " + name_); }
    bool failUndo = false;

private:
    std::int64_t id_;
    std::string name_;
    std::vector<std::string>& log_;
};

class UndoManagerTest : public ::testing::Test {
protected:
    // Returns the pushed action so a test can set failUndo on it after it is already in the
    // history.
    std::shared_ptr<LoggedAction> push(std::int64_t id, const std::string& name) {
        auto action = std::make_shared<LoggedAction>(id, name, log);
        manager.Push(action);
        return action;
    }
    // Empties the log as it returns it, so each expectation sees only the entries of the latest
    // command.
    std::vector<std::string> takeLog() { return std::exchange(log, {}); }

    UndoManager manager;
    std::vector<std::string> log;
};

// Trace: a, b and c share event ID 5 and d has 7. The first Undo takes only d. The second takes
// the whole ID 5 group newest first. Redo replays that group in push order, then d.
TEST_F(UndoManagerTest, GroupsAreUndoneNewestFirstAndRedoneOldestFirst) {
    push(5, "a");
    push(5, "b");
    push(5, "c");
    push(7, "d");
    manager.Undo();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"undo d"}));
    manager.Undo();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"undo c", "undo b", "undo a"}));
    EXPECT_FALSE(manager.CanUndo());
    manager.Redo();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"redo a", "redo b", "redo c"}));
    manager.Redo();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"redo d"}));
    EXPECT_FALSE(manager.CanRedo());
}

// Event ID 0 never merges neighbours, even though both records carry the same ID.
TEST_F(UndoManagerTest, EventIdZeroGroupsNothing) {
    push(0, "a");
    push(0, "b");
    manager.Undo();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"undo b"}));
    manager.Undo();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"undo a"}));
}

TEST_F(UndoManagerTest, ANewChangeDropsWhatCouldBeRedone) {
    push(1, "a");
    manager.Undo();
    ASSERT_TRUE(manager.CanRedo());
    push(2, "b");
    EXPECT_FALSE(manager.CanRedo());
}

// While disabled, Push drops the record, CanUndo reports false, and Undo and Redo do nothing. The
// history from before is kept and works again once the manager is enabled.
TEST_F(UndoManagerTest, DisabledHistoryRefusesAndFreezes) {
    push(1, "a");
    manager.SetEnabled(false);
    push(2, "b");
    EXPECT_FALSE(manager.CanUndo());
    manager.Undo();
    manager.Redo();
    EXPECT_TRUE(takeLog().empty());
    manager.SetEnabled(true);
    manager.Undo();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"undo a"}));  // "b" was never recorded
}

// Dirty means the current position differs from the one marked by ResetDirtyFlag. Undo away from
// it makes the text dirty, and Redo back makes it clean.
TEST_F(UndoManagerTest, DirtyWheneverTheTextDiffersFromTheSavedOne) {
    push(1, "a");
    EXPECT_TRUE(manager.IsDirty());
    manager.ResetDirtyFlag();
    EXPECT_FALSE(manager.IsDirty());
    manager.Undo();
    EXPECT_TRUE(manager.IsDirty());
    manager.Redo();
    EXPECT_FALSE(manager.IsDirty());

    // Undo, then a new edit: the saved text is gone for good, though the counts balance.
    manager.Undo();
    // The saved step was undone and "b" replaced it in the redo line, so no sequence of undo or
    // redo can reach the saved text again.
    push(2, "b");
    EXPECT_TRUE(manager.IsDirty());
    manager.Undo();
    EXPECT_TRUE(manager.IsDirty());
    manager.ResetDirtyFlag();
    EXPECT_FALSE(manager.IsDirty());

    // Edits above the saved state that are undone again come back to it.
    push(3, "c");
    // Two steps above the clean point, followed by two undos, land exactly on it.
    push(4, "d");
    manager.Undo();
    manager.Undo();
    EXPECT_FALSE(manager.IsDirty());

    // A change that could not be recorded leaves the text changed.
    manager.SetEnabled(false);
    // The dropped record still means the text changed, so IsDirty stays true until Reset.
    push(5, "e");
    manager.SetEnabled(true);
    EXPECT_TRUE(manager.IsDirty());
    manager.Reset();
    EXPECT_FALSE(manager.IsDirty());
}

// "b" joins "a" in group 1 and is undone first, and it throws. The manager must still clear its
// undoing state. Otherwise the push of "c" would go unrecorded and the redo list would not be
// cleared.
TEST_F(UndoManagerTest, AFailingRecordNeverLeavesTheManagerUndoing) {
    push(1, "a");
    auto failing = push(1, "b");
    failing->failUndo = true;
    EXPECT_THROW(manager.Undo(), std::runtime_error);
    EXPECT_FALSE(manager.IsUndoing());
    EXPECT_TRUE(manager.CanRedo());  // the record moved before it ran
    push(2, "c");
    EXPECT_TRUE(manager.CanUndo());
    EXPECT_FALSE(manager.CanRedo());
}

// Push, Undo, Redo and Reset each call RefreshMenus once, giving four calls.
TEST_F(UndoManagerTest, MenusAreRefreshedAfterEveryCommand) {
    int refreshes = 0;
    manager.RefreshMenus = [&] { ++refreshes; };
    push(1, "a");
    manager.Undo();
    manager.Redo();
    manager.Reset();
    EXPECT_EQ(refreshes, 4);
}

// The editor's change path as the records use it, over a real buffer and line list.
class MiniEditor : public ICodeEditor, public std::enable_shared_from_this<MiniEditor> {
public:
    // The records reach the line list through this accessor.
    std::shared_ptr<LineManager> private_lines() override { return lines; }
    // An insertion is a zero-length replacement. An event ID of -1 selects currentEventID.
    void Insert(std::int64_t offset, const std::string& text) override {
        private_replace(offset, 0, text, true, -1, false, false);
    }
    // The old text, the attributes of the touched lines and the caret are read before the buffer
    // changes, because the record needs them to restore the text.
    void private_replace(std::int64_t offset, std::int64_t length, const std::string& text,
                         bool userEdit, std::int64_t eventID, bool keepSelection, bool) override {
        LinesLock lock(lines);
        // The record is pushed before the buffer is modified, so getText still returns the text
        // being replaced.
        undo.Push(std::make_shared<UndoableReplace>(
            shared_from_this(), offset, length, buffer->getText(offset, length), text,
            lines->getAttributesOfLinesInRange(offset, length), caret,
            eventID < 0 ? currentEventID : eventID));
        buffer->replace(offset, length, text);
        lines->replace(offset, length, text, userEdit);
        // The caret moves past the inserted text counted in characters, not bytes. For example,
        // offset 0 plus "hi" gives 2.
        if (!keepSelection) caret = offset + CodeEditorGlobals::CharacterCount(text);
    }
    // Nothing is recorded for an empty range, or when the buffer refuses the removal. This keeps
    // records one to one with real changes.
    void private_remove(std::int64_t offset, std::int64_t length, bool moveCaretBack) override {
        LinesLock lock(lines);
        if (length == 0) return;
        const std::string text = buffer->getText(offset, length);
        auto attributes = lines->getAttributesOfLinesInRange(offset, length);
        if (!buffer->remove(offset, length)) return;
        undo.Push(std::make_shared<UndoableDelete>(shared_from_this(), offset, length, text,
                                                   attributes, caret, currentEventID));
        lines->remove(offset, length);
        // The caret steps back by the removed length but not below 0. For example, a caret of 5
        // minus 4 gives 1.
        if (moveCaretBack) caret = std::max<std::int64_t>(0, caret - length);
    }
    void private_replaceVerbatim(std::int64_t offset, std::int64_t length,
                                 const std::string& text) override {
        private_replace(offset, length, text, true, -1, false, false);
    }
    std::int64_t TextLength() override { return buffer->Length(); }
    std::int64_t CaretPos() override { return caret; }
    void SetSelStart(std::int64_t offset) override { caret = offset; }

    // Resets the history so that loading text cannot be undone.
    void setText(const std::string& text) {
        buffer->setText(text);
        lines->setText(buffer->Length());
        undo.Reset();
    }
    std::string text() const { return buffer->getText(0, buffer->Length()); }

    // The buffer is declared before the lines because the LineManager is built from it, and
    // members initialise in declaration order.
    std::shared_ptr<GapBuffer> buffer = std::make_shared<GapBuffer>();
    std::shared_ptr<LineManager> lines = std::make_shared<LineManager>(buffer, 4);
    UndoManager undo;
    std::int64_t caret = 0;
    // At the default of 0, every edit is its own undo step.
    std::int64_t currentEventID = 0;
};

TEST(UndoRecords, UndoingADeleteRestoresTextIconsAndCaret) {
    auto editor = std::make_shared<MiniEditor>();
    editor->setText("ab\ncd\nef");
    const auto attributes = editor->lines->getLine(1)->getAttributes();
    editor->caret = 5;
    editor->private_remove(2, 4, true);  // "\ncd\n"
    ASSERT_EQ(editor->text(), "abef");
    editor->undo.Undo();
    EXPECT_EQ(editor->text(), "ab\ncd\nef");
    EXPECT_EQ(editor->lines->getLine(1)->getAttributes(), attributes);
    EXPECT_EQ(editor->caret, 5);
    EXPECT_FALSE(editor->undo.CanUndo()) << "the replayed insertion recorded nothing";
    ASSERT_TRUE(editor->undo.CanRedo());

    editor->undo.Redo();
    EXPECT_EQ(editor->text(), "abef");
    EXPECT_LE(editor->caret, editor->TextLength());
}

// Replacing "hello" (offset 0, length 5) with "hi" under event ID 3 moves the caret from 11 to 2.
// Undo puts it back to 11, and Redo brings 2 again.
TEST(UndoRecords, ReplacementsGoBackAndForthWithTheCaretClamped) {
    auto editor = std::make_shared<MiniEditor>();
    editor->setText("hello world");
    editor->caret = 11;
    editor->private_replace(0, 5, "hi", true, 3, false, false);
    ASSERT_EQ(editor->text(), "hi world");
    editor->undo.Undo();
    EXPECT_EQ(editor->text(), "hello world");
    EXPECT_EQ(editor->caret, 11);
    editor->undo.Redo();
    EXPECT_EQ(editor->text(), "hi world");
    EXPECT_EQ(editor->caret, 2);

    // A caret recorded beyond today's text is clamped into it.
    auto record = std::make_shared<UndoableReplace>(
        editor, 0, 0, "", "!", std::vector<std::shared_ptr<TextLineAttributes>>{}, 99, 0);
    // The insertion gives "!hi world", which this record's undo turns back into "hi world". The
    // stored caret of 99 is then clamped to the text length, 8.
    editor->Insert(0, "!");
    record->Undo();
    EXPECT_EQ(editor->text(), "hi world");
    EXPECT_EQ(editor->caret, editor->TextLength());
}

// "one\ntwo\nthree\n" has three line breaks, so undo must rebuild four lines. Each line needs
// non-null attributes even though the record stored none.
TEST(UndoRecords, AWholeTextReplacementWithoutAttributesUndoesSafely) {
    auto editor = std::make_shared<MiniEditor>();
    editor->setText("one\ntwo\nthree\n");
    const std::string old = editor->text();
    const std::string replacement = "a\nb\nc\nd\ne\n";
    // What setting the text does when the editor keeps its history.
    editor->undo.Push(std::make_shared<UndoableReplace>(
        editor, 0, CodeEditorGlobals::CharacterCount(old), old, replacement,
        std::vector<std::shared_ptr<TextLineAttributes>>{}, 0, 0));
    // The buffer and lines are changed directly, so no second record is pushed beside the
    // hand-made one.
    editor->buffer->setText(replacement);
    editor->lines->setText(editor->buffer->Length());

    editor->undo.Undo();
    EXPECT_EQ(editor->text(), old);
    EXPECT_EQ(editor->lines->Count(), 4);
    for (std::int64_t i = 0; i < editor->lines->Count(); ++i)
        EXPECT_NE(editor->lines->getLine(i)->getAttributes(), nullptr);
}

// The editor is destroyed at the end of the inner scope, so the record cannot keep it alive. Undo
// and Redo then change no text, but they still move the record between the two lists.
TEST(UndoRecords, ARecordWhoseEditorIsGoneDoesNothingButStillMoves) {
    UndoManager manager;
    {
        auto editor = std::make_shared<MiniEditor>();
        editor->setText("abc");
        manager.Push(std::make_shared<UndoableDelete>(
            editor, 0, 1, "x", std::vector<std::shared_ptr<TextLineAttributes>>{}, 0, 0));
    }
    manager.Undo();
    EXPECT_FALSE(manager.CanUndo());
    EXPECT_TRUE(manager.CanRedo());
    manager.Redo();
    EXPECT_TRUE(manager.CanUndo());
}

}  // namespace
