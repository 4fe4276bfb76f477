/*
 * Turns a highlight definition into the text model's ISyntaxDefinition. A definition type that
 * already derives from it is returned as it is; any other is wrapped in an adapter that passes
 * each call on unchanged and shares ownership of the definition.
 */
#include "editor/control/syntax_definition_adapter.h"

#include <type_traits>

#include "editor/model/i_syntax_definition.h"
#include "editor/syntax/highlight_definition.h"

namespace {

// Hands the model's calls on to the engine's definition, which it keeps alive.
class DefinitionAdapter : public ISyntaxDefinition {
public:
    explicit DefinitionAdapter(std::shared_ptr<HighlightDefinition> definition)
        : mDefinition(std::move(definition)) {}

    std::shared_ptr<HighlightContext> Highlight(
        std::u32string_view text, SegmentStore& segments,
        std::vector<std::shared_ptr<TextPlaceholder>>& placeholders,
        const std::shared_ptr<HighlightContext>& open) override {
        return mDefinition->Highlight(text, segments, placeholders, open);
    }
    std::shared_ptr<SymbolDictionary> ScanSymbols(std::u32string_view text) override {
        return mDefinition->ScanSymbols(text);
    }
    std::int64_t IsBlockStart(std::string_view text, const std::string& state,
                              std::string& newState, BlockRule& rule) const override {
        return mDefinition->IsBlockStart(text, state, newState, rule);
    }
    bool IsBlockEnd(std::string_view text, const std::string& state, std::string& newState,
                    BlockRule& rule) const override {
        return mDefinition->IsBlockEnd(text, state, newState, rule);
    }

private:
    // Holding this shared pointer keeps the definition alive for as long as the model keeps the
    // view.
    std::shared_ptr<HighlightDefinition> mDefinition;
};

// A definition that is a model definition itself needs no adapter.
template <class Definition>
std::shared_ptr<ISyntaxDefinition> viewOf(const std::shared_ptr<Definition>& definition) {
    // Chosen at compile time: when the type derives from ISyntaxDefinition, the shared pointer
    // converts directly and no adapter is allocated.
    if constexpr (std::is_base_of_v<ISyntaxDefinition, Definition>)
        return definition;
    else
        return std::make_shared<DefinitionAdapter>(definition);
}

}  // namespace

std::shared_ptr<ISyntaxDefinition> AsSyntaxDefinition(
    const std::shared_ptr<HighlightDefinition>& definition) {
    // A null definition gives nullptr instead of an adapter around nothing, so callers can test
    // the result for having no definition.
    if (!definition) return nullptr;
    return viewOf(definition);
}
