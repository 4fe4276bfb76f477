// The editor's side of background highlighting and of the message protocol.

#include <thread>

#include "editor/control/code_editor.h"
#include "editor/control/line_highlighter.h"
#include "editor/control/suggestion_window.h"
#include "editor/model/line_manager.h"
#include "editor/model/lines_lock.h"
#include "editor/model/message.h"
#include "editor/model/message_center.h"
#include "editor/model/message_kinds.h"
#include "editor/model/modified_line_range_manager.h"
#include "editor/model/text_line.h"
#include "editor/syntax/document_symbol.h"
#include "platform/thread.h"

void CodeEditor::Highlight() {
    HighlightNow(nullptr);
}

void CodeEditor::HighlightNow(platform::Timer*) {
    if (HighLighterTaskBusy()) return;
    const auto highlighter = highLighterTask(true);
    // A run that has just ended may still be leaving its thread; it needs no baton for that.
    while (highlighter->IsRunning()) std::this_thread::yield();
    highlighter->StartRun();
}

std::shared_ptr<LineHighlighter> CodeEditor::highLighterTask(bool create) {
    if (!mHighlighter && create) {
        mHighlighter = std::make_shared<LineHighlighter>(shared_from_this(), mSyntaxDefinition,
                                                         modifiedLines(), TextStorage(), lines());
        MessageCenter::registerForMessage(*this, mHighlighter->MessageType());
    }
    return mHighlighter;
}

bool CodeEditor::HighLighterTaskBusy() {
    return mHighlighter && mHighlighter->IsRunActive();
}

void CodeEditor::StopHighlighter() {
    // Kill returns once the run has ended and its stack, locks included, has unwound; so the
    // line lock is free for the caller and no stopped run can release a lock it did not take.
    if (mHighlighter) mHighlighter->Stop();
}

void CodeEditor::ReHighlight() {
    lines()->MarkAllLinesAsChanged();
    Highlight();
}

void CodeEditor::ClearDirtyLines() {
    lines()->clearDirtyLines();
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditor::SetSyntaxDefinition(std::shared_ptr<HighlightDefinition> definition) {
    if (definition == mSyntaxDefinition) return;
    mSyntaxDefinition = definition;
    const auto lineManager = lines();
    {
        // Unfolding yields; a highlighting run must not fold lines meanwhile. The run is
        // stopped first, as it would hold the lines until it ends.
        StopHighlighter();
        LinesLock lock(*this);
        lineManager->unfoldAll();
    }
    InvalidateAllLines();
    clearSymbolLines();
    modifiedLines()->Clear();
    if (mHighlighter) {
        StopHighlighter();
        mHighlighter->SetDefinition(definition);
        lineManager->MarkAllLinesAsChanged();
        mVisibleLineRange->SetLength(-1);
        Highlight();
    }
    if (!definition && events.HighlightingComplete) events.HighlightingComplete();
}

void CodeEditor::receiveMessage(const std::shared_ptr<Message>& message) {
    const Int kind = message->Info(Message::KindKey).ToInteger();
    const void* sender = message->Sender().ObjectIdentity();
    if (!sender) return;
    const Int first = message->Info(Message::FirstArgumentKey).ToInteger();
    if (mLines && sender == mLines->MessageType().ObjectIdentity()) {
        switch (kind) {
            case LineManagerMessage::LineCountChanged:
                LineCountChanged(first - message->Info(Message::SecondArgumentKey).ToInteger());
                break;
            case LineManagerMessage::LinesChanged:
                changedRange(first, message->Info(Message::SecondArgumentKey).ToInteger());
                break;
            case LineManagerMessage::MaxLineLengthChanged:
                MaxLineLengthChanged(first);
                break;
            case LineManagerMessage::LineSymbolsRemoved:
                if (const auto removed =
                        message->Info(Message::FirstArgumentKey).ToObject<RemovedSymbolLines>())
                    LineSymbolsRemoved(*removed);
                break;
            default:
                break;
        }
        return;
    }
    // Only the window that is open now is heard; an earlier one is ignored.
    if (currentSuggestionWindow &&
        sender == currentSuggestionWindow->MessageType().ObjectIdentity()) {
        receiveSuggestionWindowMessage(message);
        return;
    }
    if (mHighlighter && sender == mHighlighter->MessageType().ObjectIdentity()) {
        switch (kind) {
            case LineHighlighterMessage::HighlightingDone:
                // A message of an earlier run that arrives while a new run is under way says
                // nothing true; that run reports itself when it is done.
                if (!HighLighterTaskBusy() && events.HighlightingComplete)
                    events.HighlightingComplete();
                break;
            case LineHighlighterMessage::LineHighlighted: {
                // A run reports its lines in batches: a first line and a count (one if none).
                const Int count = message->Info(Message::SecondArgumentKey).IsNil()
                                      ? 1
                                      : message->Info(Message::SecondArgumentKey).ToInteger();
                InvalidateLines(first, count);
                // The manager is read once for the batch, and again only after a line with
                // symbols was noted, since that yields.
                auto lineManager = lines();
                for (Int line = first; line < first + count; ++line)
                    if (noteLineSymbols(*lineManager, line)) lineManager = lines();
                break;
            }
            case LineHighlighterMessage::DoneWithScreenLines:
                Redraw(false);
                break;
            default:
                break;
        }
    }
}

void CodeEditor::changedRange(Int first, Int count) {
    if (first == mCaretline && HighLighterTaskBusy()) {
        // In the middle of an update the caret line waits until the line list is whole.
        if (mUpdatingLines)
            mCaretLineToHighlight = first;
        else
            mHighlighter->HighlightLine(first);
    }
    if (!mSyntaxDefinition && loadingDocument) return;
    modifiedLines()->AddRange(first, count);
}

void CodeEditor::LineHighlighted(Int lineIndex) {
    InvalidateLine(lineIndex);
    noteLineSymbols(lineIndex);
}

void CodeEditor::noteLineSymbols(Int lineIndex) {
    noteLineSymbols(*lines(), lineIndex);
}

bool CodeEditor::noteLineSymbols(LineManager& lineManager, Int lineIndex) {
    // Read in place: the highlighter reports its lines while it holds them.
    TextLine* line = lineManager.lineInPlace(lineIndex);
    if (!line || !line->LineSymbols || line->LineSymbols->Empty()) return false;
    if (!CurrentDocumentSymbols) CurrentDocumentSymbols = 0;
    if (!line->inSymbolLines) {
        line->inSymbolLines = true;
        ++*CurrentDocumentSymbols;
    }
    platform::Thread::Yield();
    return true;
}

void CodeEditor::LineSymbolsRemoved(const std::vector<std::shared_ptr<TextLine>>& removed) {
    for (const auto& line : removed) {
        if (CurrentDocumentSymbols && line->inSymbolLines) {
            line->inSymbolLines = false;
            --*CurrentDocumentSymbols;
        }
        platform::Thread::Yield();
    }
}

void CodeEditor::clearSymbolLines() {
    if (!CurrentDocumentSymbols) return;
    const auto lineManager = lines();
    for (Int index = 0; index < lineManager->Count(); ++index)
        lineManager->lineInPlace(index)->inSymbolLines = false;
    CurrentDocumentSymbols = 0;
}
