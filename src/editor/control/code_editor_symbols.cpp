// The document symbols that highlighting found on the lines.

#include "editor/control/code_editor.h"
#include "editor/model/line_manager.h"
#include "editor/model/text_line.h"
#include "editor/syntax/document_symbol.h"

namespace {

// A copy of the line's first symbol with its offset counted from the document start.
std::shared_ptr<DocumentSymbol> firstSymbol(const std::shared_ptr<TextLine>& line) {
    if (!line || !line->LineSymbols || line->LineSymbols->Empty()) return nullptr;
    const DocumentSymbol& symbol = *line->LineSymbols->begin();
    return std::make_shared<DocumentSymbol>(symbol.Name, line->Offset() + symbol.Offset,
                                            symbol.Type);
}

}  // namespace

std::optional<std::vector<std::shared_ptr<DocumentSymbol>>> CodeEditor::DocumentSymbols() {
    if (!CurrentDocumentSymbols) return std::nullopt;
    std::vector<std::shared_ptr<DocumentSymbol>> symbols;
    if (*CurrentDocumentSymbols == 0) return symbols;
    // The lines of the set are read through the manager, in the text's order: a line below an
    // edit keeps its symbols without being highlighted again, and only the manager knows where
    // it starts now.
    const auto lineManager = lines();
    for (Int index = 0; index < lineManager->Count(); ++index) {
        if (!lineManager->lineInPlace(index)->inSymbolLines) continue;
        const auto line = lineManager->getLine(index);
        if (!line->LineSymbols) continue;
        for (const DocumentSymbol& symbol : *line->LineSymbols)
            symbols.push_back(std::make_shared<DocumentSymbol>(
                symbol.Name, line->Offset() + symbol.Offset, symbol.Type));
    }
    return symbols;
}

CodeEditor::Int CodeEditor::SymbolCount() {
    return CurrentDocumentSymbols.value_or(0);
}

std::shared_ptr<DocumentSymbol> CodeEditor::SymbolAtLine(Int line) {
    const auto lineManager = lines();
    // Each round looks further up, through the blocks that enclose the line.
    while (line >= 0) {
        const auto textLine = lineManager->getLine(line);
        if (!textLine) return nullptr;
        if (auto symbol = firstSymbol(textLine)) return symbol;
        // A declaration written on the line before its block's opening line.
        if (textLine->isBlockStart()) {
            if (auto symbol = firstSymbol(lineManager->getLine(line - 1))) return symbol;
        }
        const Int start = OpeningBlockLineForLine(line);
        if (start < 0) return nullptr;
        if (auto symbol = firstSymbol(lineManager->getLine(start))) return symbol;
        if (auto symbol = firstSymbol(lineManager->getLine(start - 1))) return symbol;
        line = start - 1;
    }
    return nullptr;
}

std::shared_ptr<DocumentSymbol> CodeEditor::CaretSymbol() {
    return SymbolAtLine(mCaretline);
}
