// Jumping to the next placeholder.

#include "editor/control/code_editor.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"
#include "editor/model/text_line.h"
#include "editor/model/text_placeholder.h"
#include "platform/thread.h"

void CodeEditor::SelectNextPlaceholder() {
    const auto lineManager = lines();
    const Int caretLine = mCaretline;
    // A placeholder qualifies when it starts after this position.
    Int position = mCaretPos;
    const auto select = [&](Int lineIndex, const std::shared_ptr<TextLine>& line,
                            const std::shared_ptr<TextPlaceholder>& placeholder) {
        const Int start = line->Offset() + placeholder->Offset();
        if (placeholder->Length() >= 2) {
            // The selection setter widens a caret inside a placeholder to all of it.
            changeSelection(start + placeholder->Length() / 2, 0, false);
        } else {
            // A one-character placeholder has no inside; it is selected whole directly.
            changeSelection(start, placeholder->Length(), false);
            if (events.PlaceholderSelected) {
                const std::string label =
                    TextStorage()->getText(line->Offset() + placeholder->textRange.Offset(),
                                           placeholder->textRange.Length());
                events.PlaceholderSelected(label, lineIndex, line, placeholder, false);
            }
        }
        Redraw(false);
    };
    const auto search = [&](Int first, Int last) {
        for (Int i = first; i <= last; ++i) {
            const auto line = lineManager->getLine(i);
            if (line && line->visible) {
                if (const auto placeholder = line->NextPlaceholderFromOffset(position)) {
                    select(i, line, placeholder);
                    return true;
                }
                // The next line's first character is after the position, so a placeholder
                // that opens a line is reached too.
                position = line->EndOffset() - 1;
            }
            platform::Thread::Yield();
        }
        return false;
    };
    if (search(caretLine, lineManager->Count() - 1)) return;
    position = -1;
    search(0, caretLine);
}
