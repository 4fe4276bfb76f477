#pragma once

#include <cstdint>
#include <memory>
#include <string>

class LineManager;

// What the text model needs of the code editor that owns it: its line list (for LinesLock) and
// its own change path, caret and length (for the undo records, which replay changes through
// the editor so that buffer, lines, selection and highlighting stay in step). CodeEditor
// implements it.
class ICodeEditor {
public:
    virtual ~ICodeEditor() = default;

    // The editor's line manager, made on first request; never nullptr for a living editor.
    virtual std::shared_ptr<LineManager> private_lines() = 0;

    // private_replace(offset, 0, text, true, -1, false, false).
    virtual void Insert(std::int64_t offset, const std::string& text) = 0;
    virtual void private_replace(std::int64_t offset, std::int64_t length, const std::string& text,
                                 bool userEdit, std::int64_t eventID, bool keepSelection,
                                 bool skipBracketMatching) = 0;
    virtual void private_remove(std::int64_t offset, std::int64_t length, bool moveCaretBack) = 0;
    // The change path without the line-end conversion: the text goes in exactly as given, so
    // undo and redo put back the very characters a change took.
    virtual void private_replaceVerbatim(std::int64_t offset, std::int64_t length,
                                         const std::string& text) = 0;

    virtual std::int64_t TextLength() = 0;
    virtual std::int64_t CaretPos() = 0;
    // Puts the caret at the offset with an empty selection and asks for a repaint.
    virtual void SetSelStart(std::int64_t offset) = 0;
};
