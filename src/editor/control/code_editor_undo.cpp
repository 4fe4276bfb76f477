// Undo, redo, their grouping, and saving the text.

#include <utf8.h>

#include <cctype>
#include <filesystem>
#include <system_error>

#include "editor/control/code_editor.h"
#include "editor/model/line_manager.h"
#include "editor/model/lines_lock.h"
#include "editor/model/text_line.h"
#include "editor/model/undo_manager.h"
#include "platform/files.h"

namespace {

// Removes every '-', '_' and space and upper-cases the rest, so "utf-8" and "Utf_8" both become
// "UTF8", and "iso-8859-1" becomes "ISO88591"; the cast to unsigned char keeps std::toupper
// defined for bytes above 0x7F.
std::string normalisedEncoding(const std::string& name) {
    std::string result;
    for (const char c : name)
        if (c != '-' && c != '_' && c != ' ')
            result += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

template <class Unit>
void appendUnit(std::string& bytes, Unit unit, bool bigEndian) {
    for (std::size_t i = 0; i < sizeof(Unit); ++i) {
        // The shift picks bytes from the high end for big-endian and from the low end otherwise:
        // the unit 0x00E9 gives the bytes 00 E9 big-endian and E9 00 little-endian.
        const std::size_t shift = 8 * (bigEndian ? sizeof(Unit) - 1 - i : i);
        bytes += static_cast<char>((unit >> shift) & 0xFF);
    }
}

// The text's bytes in the encoding; false for an encoding this program cannot write.
bool encodeText(const std::string& text, const std::string& encoding, std::string& bytes) {
    const std::string name = normalisedEncoding(encoding);
    // An empty name counts as UTF-8, and the text is copied as it is, with no replacement of bad
    // sequences.
    if (name.empty() || name == "UTF8") {
        bytes = text;
        return true;
    }
    // Bad UTF-8 sequences are replaced first, because the checked utf8to16 and utf8to32
    // conversions throw on them.
    const std::string valid = utf8::replace_invalid(text);
    // No byte-order mark is written, and plain "UTF16" (likewise "UTF32" below) comes out
    // little-endian.
    if (name == "UTF16" || name == "UTF16LE" || name == "UTF16BE") {
        std::u16string units;
        utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(units));
        for (const char16_t unit : units) appendUnit(bytes, unit, name == "UTF16BE");
        return true;
    }
    if (name == "UTF32" || name == "UTF32LE" || name == "UTF32BE") {
        std::u32string units;
        utf8::utf8to32(valid.begin(), valid.end(), std::back_inserter(units));
        for (const char32_t unit : units) appendUnit(bytes, unit, name == "UTF32BE");
        return true;
    }
    if (name == "ISO88591" || name == "LATIN1") {
        std::u32string units;
        utf8::utf8to32(valid.begin(), valid.end(), std::back_inserter(units));
        // Any code point above 255 is written as '?', so U+20AC becomes one '?' byte.
        for (const char32_t unit : units) bytes += static_cast<char>(unit < 256 ? unit : '?');
        return true;
    }
    return false;
}

}  // namespace

// A new group starts, stamped with the current tick, when the key switches between typing and
// non-typing, when no group exists, or when the group is older than UndoGroupTicks. With a group
// started at tick 1000 and a span of 500, a typing key at 1400 joins it and one at 1600 starts
// another.
void CodeEditor::OpenUndoGroupForKey(bool typingKey) {
    const Int now = Ticks();
    const bool switching = typingKey ? !typing : typing;
    if (switching || CurrentEventID == 0 || CurrentEventID + UndoGroupTicks < now)
        CurrentEventID = now;
    typing = typingKey;
}

void CodeEditor::Undo() {
    replayHistory(false);
}

void CodeEditor::Redo() {
    replayHistory(true);
}

// Runs under the lines lock with repaints suspended. The selection is reported with its start as a
// column in the caret line, and that report is skipped when the line is gone. The suspension ends
// before Redraw(false), which does nothing while repaints are ignored.
void CodeEditor::replayHistory(bool redo) {
    LinesLock lock(*this);
    RepaintSuspension suspension(*this);
    if (redo)
        UndoMgr()->Redo();
    else
        UndoMgr()->Undo();
    if (const auto line = lines()->getLine(mCaretline))
        raiseSelChanged(mCaretline, mSelStart - line->Offset(), mSelLength);
    HandleTextChanged();
    // Undoing back to the saved state also clears the dirty-line marks.
    if (!IsDirty()) ClearDirtyLines();
    suspension.Release();
    Redraw(false);
}

bool CodeEditor::CanUndo() {
    return UndoMgr()->CanUndo();
}

bool CodeEditor::CanRedo() {
    return UndoMgr()->CanRedo();
}

bool CodeEditor::IsDirty() {
    return UndoMgr()->IsDirty();
}

bool CodeEditor::IsUndoing() {
    return UndoMgr()->IsUndoing();
}

// Clears the history as well as the dirty-line marks.
void CodeEditor::ResetUndo() {
    UndoMgr()->Reset();
    ClearDirtyLines();
}

void CodeEditor::ResetUndoDirtyFlag() {
    UndoMgr()->ResetDirtyFlag();
}

void CodeEditor::DisableUndoHandling() {
    UndoMgr()->SetEnabled(false);
}

// The second argument is ignored. An empty path or an encoding encodeText rejects returns false
// before anything is written. Only std::system_error from the write is caught. The file gets
// rw-r--r-- permissions.
bool CodeEditor::Save(const std::string& file, const std::string&, const std::string& encoding) {
    if (file.empty()) return false;
    std::string bytes;
    if (!encodeText(Text(), encoding, bytes)) return false;
    try {
        // The whole file is replaced at once: a failure leaves the old one as it was.
        using std::filesystem::perms;
        platform::WriteFileAtomically(
            file, bytes,
            perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    } catch (const std::system_error&) {
        return false;
    }
    // Reached only after a successful write, so a failed save keeps the text marked as changed.
    ResetUndoDirtyFlag();
    ClearDirtyLines();
    return true;
}

// Passes "Text" for the ignored second argument.
bool CodeEditor::Save(const std::string& file, const std::string& encoding) {
    return Save(file, "Text", encoding);
}
