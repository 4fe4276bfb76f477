// Reading and writing syntax definition files.
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <set>

#include "editor/syntax/highlight_definition.h"
#include "editor/syntax/syntax_xml.h"
#include "platform/files.h"
#include "platform/thread.h"

using namespace syntax_xml;

namespace {

// Files whose version attribute reads as a larger number are refused by LoadFromXml; ToXML writes
// "1.4", the same value.
constexpr double NewestVersion = 1.4;

// Finds a state's rule list by a linear search and appends an empty entry for a new state, so the
// table keeps states in the order they first appear in the file, the order blockRulesInOrder
// chains them by.
template <class Rule>
std::vector<Rule>& rulesFor(RuleTable<Rule>& table, const std::string& state) {
    for (auto& [name, rules] : table)
        if (name == state) return rules;
    table.emplace_back(state, std::vector<Rule>());
    return table.back().second;
}

// pugixml's append_attribute adds a new attribute on every call without looking for one of the
// same name.
void setAttribute(pugi::xml_node& node, const char* name, const std::string& value) {
    node.append_attribute(name).set_value(value.c_str());
}

std::string indentText(double indent) {
    return std::to_string(IndentToInteger(indent));
}

// Each context's pattern compiles on its own: joined into an alternation, an unclosed group
// or class in one context could be closed by the next and match something else entirely.
void validateEachAlone(const std::vector<HighlightContextPtr>& contexts) {
    // A placeholder or plain whitespace context is passed over together with its sub-contexts,
    // since the continue also skips the recursion below.
    for (const HighlightContextPtr& context : contexts) {
        if (context->isPlaceholder || context->IsPlainWhitespace()) continue;
        try {
            // Compiled again only to give the engine's reason.
            if (!context->PatternIsWhole())
                RegularExpression(context->ContextSearchPattern(), false, true).Validate32();
        } catch (const RegexError& error) {
            // The engine's RegexError becomes a FormatError naming the context, which LoadFromXml
            // stores as its load error.
            throw FormatError("The pattern of highlight context \"" + context->Name() +
                              "\" is not a whole expression: " + error.what());
        }
        validateEachAlone(context->SubContexts());
    }
}

// A block start with the end that closes it; the file holds them next to each other.
struct BlockPair {
    // Both pointers point into the start table (the state's key and the rule itself), so they stay
    // valid only while the tables given to blockRulesInOrder are unchanged.
    const std::string* startState;
    const BlockStartRule* start;
    // Null until an end rule whose startExpression is this start's expression turns up; only
    // starts with an end are written as pairs.
    const std::string* endState = nullptr;
    const BlockEndRule* end = nullptr;
};

struct BlockRulesInOrder {
    std::vector<BlockPair> pairs;
    // The one start left without an end, written after every pair; if several are left, the last
    // in table order is kept.
    const std::string* unclosedState = nullptr;
    const BlockStartRule* unclosed = nullptr;
};

// The pairs in an order that the reader files back into both tables as they are: each
// state's rules in their order (the first rule that matches wins) and the states in the
// order they first appear. The file the rules came from is one such order.
BlockRulesInOrder blockRulesInOrder(const RuleTable<BlockStartRule>& starts,
                                    const RuleTable<BlockEndRule>& ends) {
    // Every start rule gets an index in table order, each end is tied to its start by sharing its
    // expression object, and the pairs come out by a topological sort of what each table asks to
    // come first. Example: start A, end a (condition x), start B (condition y), end b gives starts
    // {"": [A], y: [B]} and ends {x: [a], "": [b]}; both tables ask for pair 0 before pair 1, so A
    // a B b is written back.
    BlockRulesInOrder result;
    std::vector<BlockPair> all;
    // Keyed by the address of the expression object, which the reader shares between a start and
    // the end that follows it.
    std::map<const RegularExpression*, std::size_t> byStart;
    for (const auto& [state, rules] : starts) {
        for (const BlockStartRule& rule : rules) {
            byStart.emplace(rule.expression.get(), all.size());
            all.push_back({&state, &rule});
        }
    }
    // Each table asks for its rules in its order: rule after rule within a state, and the
    // first rule of a state after the first rule of the state before it.
    std::vector<std::vector<std::size_t>> after(all.size());
    // How many pairs must still be written before each one.
    std::vector<std::size_t> waitingFor(all.size(), 0);
    auto chain = [&](const std::vector<std::vector<std::size_t>>& table) {
        const std::vector<std::size_t>* previousState = nullptr;
        for (const std::vector<std::size_t>& rules : table) {
            if (rules.empty()) continue;
            // Only the first rule of a state is tied to the previous state's first rule; later
            // rules follow through the chain within their own state.
            if (previousState) after[previousState->front()].push_back(rules.front());
            for (std::size_t i = 1; i < rules.size(); ++i) after[rules[i - 1]].push_back(rules[i]);
            previousState = &rules;
        }
    };
    std::vector<std::vector<std::size_t>> endTable;
    for (const auto& [state, rules] : ends) {
        endTable.emplace_back();
        for (const BlockEndRule& rule : rules) {
            auto found = byStart.find(rule.startExpression.get());
            // An end whose start is not in the start table, or a second end for a start already
            // paired, is left out of the output.
            if (found == byStart.end() || all[found->second].end) continue;
            all[found->second].endState = &state;
            all[found->second].end = &rule;
            endTable.back().push_back(found->second);
        }
    }
    std::vector<std::vector<std::size_t>> startTable;
    std::size_t next = 0;
    for (const auto& [state, rules] : starts) {
        startTable.emplace_back();
        // Walks the starts in the same order as the first loop, so next is each rule's index in
        // all.
        for (std::size_t i = 0; i < rules.size(); ++i, ++next) {
            if (all[next].end) {
                startTable.back().push_back(next);
            } else {
                // The reader leaves at most one start open: the last marker of its file.
                result.unclosedState = all[next].startState;
                result.unclosed = all[next].start;
            }
        }
    }
    chain(startTable);
    chain(endTable);
    for (const std::vector<std::size_t>& later : after)
        for (std::size_t index : later) ++waitingFor[index];
    // An ordered set: of the pairs free to go, the lowest index, the earliest in the start table,
    // is written next, so the output does not vary between runs.
    std::set<std::size_t> ready;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].end && waitingFor[i] == 0) ready.insert(i);
    std::vector<bool> written(all.size(), false);
    while (!ready.empty()) {
        const std::size_t index = *ready.begin();
        ready.erase(ready.begin());
        written[index] = true;
        result.pairs.push_back(all[index]);
        // Writing a pair frees those that waited only for it; an edge both tables asked for was
        // counted twice and is released twice.
        for (std::size_t later : after[index])
            if (--waitingFor[later] == 0) ready.insert(later);
    }
    // Tables no file could give still lose no rule.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].end && !written[i]) result.pairs.push_back(all[i]);
    return result;
}

// Bold, italic and underline appear only when on and enabled only when off, which loadElements
// reads back as on when the attribute is missing; the highlight color is always written, the
// background only when one is set.
void appendPlaceholders(pugi::xml_node& root, const HighlightContext& placeholders) {
    pugi::xml_node element = root.append_child("placeholders");
    setAttribute(element, "highlightColor", "#" + ColorToText(placeholders.HighlightColor()));
    if (placeholders.HasBackgroundColor())
        setAttribute(element, "backgroundColor", "#" + ColorToText(placeholders.BackgroundColor()));
    if (placeholders.Bold()) setAttribute(element, "bold", "true");
    if (placeholders.Italic()) setAttribute(element, "italic", "true");
    if (placeholders.Underline()) setAttribute(element, "underline", "true");
    if (!placeholders.Enabled()) setAttribute(element, "enabled", "false");
    AppendText(element, placeholders.EntryRegEx());
    IndentNode(element, 1, false);
}

}  // namespace

// Only "yes" in any letter case is true; "no", "true" and an empty or missing value all read as
// false.
bool HighlightDefinition::YN2Bool(std::string_view text) {
    return EqualsIgnoringCase(text, "yes");
}

std::string HighlightDefinition::ColorToText(std::uint32_t color) {
    return syntax_xml::ColorToText(color);
}

// Only the type attribute and entryRegEx children are read; other children are skipped, and the
// thread yields after each child.
void SymbolsDefinition::loadFromXmlNode(const pugi::xml_node& node) {
    SetType(Attribute(node, "type"));
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (NameIs(child, "entryRegEx")) SetEntryRegex(ElementText(child));
        platform::Thread::Yield();
    }
}

// The entryRegEx child is left out when the pattern is empty; level indents this element and level
// + 1 its child.
void SymbolsDefinition::appendToXMLNode(pugi::xml_node& parent, int level) const {
    pugi::xml_node element = parent.append_child("symbol");
    setAttribute(element, "type", mType);
    if (!mRegex.empty()) syntax_xml::AppendTextElement(element, "entryRegEx", mRegex, level + 1);
    IndentNode(element, level, true);
}

// These early returns leave mLoadError as it was, since only the string overload clears it; the
// error_code form keeps is_regular_file from throwing on a path it cannot inspect.
bool HighlightDefinition::LoadFromXml(const std::filesystem::path& file) {
    if (file.empty()) return false;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return false;
    std::optional<std::string> content = platform::ReadWholeFile(file);
    if (!content) return false;
    return LoadFromXml(*content);
}

// Any failure while parsing, loading or validating ends as false with mLoadError holding the
// reason; only ThreadEndException passes through, so a thread being ended still ends.
bool HighlightDefinition::LoadFromXml(const std::string& xmlText) {
    mLoadError.clear();
    try {
        pugi::xml_document document;
        // No DOCTYPE is processed and only the predefined entities are expanded, so a file
        // can neither pull in other files nor blow up; whitespace-only text is kept only as
        // the sole content of an element (a pattern of one blank).
        const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
        pugi::xml_parse_result parsed =
            document.load_buffer(xmlText.data(), xmlText.size(), options, pugi::encoding_utf8);
        if (!parsed) throw FormatError(std::string("Not XML: ") + parsed.description());
        // With the default options, declarations, comments and processing instructions make no
        // nodes, so the first child is the first element.
        pugi::xml_node root = document.first_child();
        if (!NameIs(root, "highlightDefinition"))
            throw FormatError("The root element is not \"highlightDefinition\"");
        if (ParseNumber(Attribute(root, "version")) > NewestVersion)
            throw FormatError("The version is newer than this program reads");
        loadElements(root);
        validate();
        return true;
    } catch (const platform::ThreadEndException&) {
        throw;
    } catch (const std::exception& error) {
        mLoadError = error.what();
    } catch (...) {
        mLoadError = "The definition could not be read";
    }
    return false;
}

// One pass over the root's children in file order; unknown elements are ignored. pendingStart
// pairs each blockStartMarker with the next blockEndMarker, so starts and ends must alternate, and
// a start left open at the end of the file stays a start with no end.
void HighlightDefinition::loadElements(const pugi::xml_node& root) {
    RuleExpression pendingStart;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (NameIs(child, "name")) {
            SetName(ElementText(child));
        } else if (NameIs(child, "blockStartMarker")) {
            if (pendingStart) throw FormatError("Two block starts without an end between them");
            BlockStartRule rule;
            // hasNewState tells a missing newstate attribute from one that is present but empty.
            rule.hasNewState = HasAttribute(child, "newstate");
            rule.newState = Attribute(child, "newstate");
            rule.indent = ParseIndent(Attribute(child, "indent"));
            // The condition attribute names the state whose list receives the rule.
            std::vector<BlockStartRule>& rules =
                rulesFor(blockStartDef, Attribute(child, "condition"));
            rule.expression = std::make_shared<RegularExpression>(ElementText(child));
            // The end that follows shares this very expression object, which is how
            // blockRulesInOrder finds the pair again when saving.
            pendingStart = rule.expression;
            rules.push_back(std::move(rule));
        } else if (NameIs(child, "blockEndMarker")) {
            if (!pendingStart) throw FormatError("A block end without a block start");
            BlockEndRule rule;
            rule.hasNewState = HasAttribute(child, "newstate");
            rule.newState = Attribute(child, "newstate");
            std::vector<BlockEndRule>& rules = rulesFor(blockEndDef, Attribute(child, "condition"));
            rule.expression = std::make_shared<RegularExpression>(ElementText(child));
            rule.startExpression = pendingStart;
            rules.push_back(std::move(rule));
            // Cleared so that a second end in a row throws and the next start is allowed.
            pendingStart.reset();
        } else if (NameIs(child, "lineContinuationMarker")) {
            LineContinuationRule rule;
            rule.expression = std::make_shared<RegularExpression>(ElementText(child));
            rule.indent = ParseIndent(Attribute(child, "indent"));
            lineContinuationDef.push_back(std::move(rule));
        } else if (NameIs(child, "symbols")) {
            for (pugi::xml_node entry = child.first_child(); entry; entry = entry.next_sibling()) {
                if (NameIs(entry, "symbol")) {
                    auto rule = std::make_shared<SymbolsDefinition>();
                    rule->loadFromXmlNode(entry);
                    // Joined into one alternation, a pattern could borrow its neighbours' groups.
                    try {
                        RegularExpression(rule->EntryRegex(), false, true).Validate32();
                    } catch (const RegexError& error) {
                        throw FormatError("The pattern of a symbol is not a whole expression: " +
                                          std::string(error.what()));
                    }
                    addSymbol(rule);
                }
                platform::Thread::Yield();
            }
        } else if (NameIs(child, "placeholders")) {
            // Each placeholders element replaces mPlaceholderContextDef and is also passed to
            // addContext like any other context.
            auto placeholders = std::make_shared<HighlightContext>(false, false);
            mPlaceholderContextDef = placeholders;
            placeholders->SetEntryRegEx(ElementText(child));
            placeholders->isPlaceholder = true;
            placeholders->SetName("Placeholders");
            std::string value = Attribute(child, "highlightColor");
            // A missing attribute leaves the new context's own setting; enabled alone counts as on
            // unless it says "false".
            if (!value.empty()) placeholders->SetHighlightColor(ParseColor(value));
            value = Attribute(child, "backgroundColor");
            if (!value.empty()) placeholders->SetBackgroundColor(ParseColor(value));
            value = Attribute(child, "bold");
            if (!value.empty()) placeholders->SetBold(EqualsIgnoringCase(value, "true"));
            value = Attribute(child, "italic");
            if (!value.empty()) placeholders->SetItalic(EqualsIgnoringCase(value, "true"));
            value = Attribute(child, "underline");
            if (!value.empty()) placeholders->SetUnderline(EqualsIgnoringCase(value, "true"));
            placeholders->SetEnabled(!EqualsIgnoringCase(Attribute(child, "enabled"), "false"));
            addContext(placeholders);
        } else if (NameIs(child, "contexts")) {
            // Each contexts element sets the default color and letter case anew, so a later
            // element overrides an earlier one, and the contexts inside are created with
            // _caseSensitive as SetCaseSensitive just left it.
            SetDefaultColor(ParseColor(Attribute(child, "defaultColor")));
            SetCaseSensitive(YN2Bool(Attribute(child, "caseSensitive")));
            for (pugi::xml_node entry = child.first_child(); entry; entry = entry.next_sibling()) {
                // Stray text between the contexts (layout, say) makes no context.
                if (entry.type() != pugi::node_element) continue;
                auto context = std::make_shared<HighlightContext>(_caseSensitive, true);
                context->LoadFromXmlNode(entry);
                addContext(context);
                platform::Thread::Yield();
            }
        }
        platform::Thread::Yield();
    }
}

void HighlightDefinition::validate() const {
    // A pattern the engine rejects refuses the file now rather than failing every line later.
    validateEachAlone(subContexts);
    // Compiled only after each context was checked alone, so a context that breaks the combined
    // expression has already been named in the error.
    mContextRegex.Validate32();
    for (const HighlightContextPtr& context : subContexts) {
        if (context->isPlaceholder) continue;
        if (!context->Enabled()) {
            // Not in the combined expression yet, but it may be switched on later.
            RegularExpression("(" + context->ContextSearchPattern() + ")").Validate32();
        }
        context->Validate(_caseSensitive);
    }
    if (mPlaceholderContextDef)
        RegularExpression(mPlaceholderContextDef->EntryRegEx()).Validate32();
    for (const auto& [state, rules] : blockStartDef)
        for (const BlockStartRule& rule : rules) rule.expression->Validate8();
    for (const auto& [state, rules] : blockEndDef)
        for (const BlockEndRule& rule : rules) rule.expression->Validate8();
    for (const LineContinuationRule& rule : lineContinuationDef) rule.expression->Validate8();
    if (!symbolPattern.empty()) mSymbolRegex.Validate32();
}

// Writes elements in the order loadElements reads them back into the same tables: name, block
// markers in pairs with any open start last, line continuations, symbols, then contexts and
// placeholders in list order.
std::string HighlightDefinition::ToXML() const {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("highlightDefinition");
    setAttribute(root, "version", "1.4");
    syntax_xml::AppendTextElement(root, "name", _name, 1);

    auto writeStart = [&](const std::string& state, const BlockStartRule& rule) {
        pugi::xml_node element = root.append_child("blockStartMarker");
        AppendText(element, rule.expression->Pattern());
        // The empty state is written without a condition attribute.
        if (!state.empty()) setAttribute(element, "condition", state);
        setAttribute(element, "indent", indentText(rule.indent));
        if (rule.hasNewState) setAttribute(element, "newstate", rule.newState);
        IndentNode(element, 1, false);
    };
    const BlockRulesInOrder blocks = blockRulesInOrder(blockStartDef, blockEndDef);
    for (const BlockPair& pair : blocks.pairs) {
        writeStart(*pair.startState, *pair.start);
        pugi::xml_node element = root.append_child("blockEndMarker");
        AppendText(element, pair.end->expression->Pattern());
        if (!pair.endState->empty()) setAttribute(element, "condition", *pair.endState);
        if (pair.end->hasNewState) setAttribute(element, "newstate", pair.end->newState);
        IndentNode(element, 1, false);
    }
    // The open start goes after every pair: anywhere earlier, the next blockStartMarker would make
    // the reader throw.
    if (blocks.unclosed) writeStart(*blocks.unclosedState, *blocks.unclosed);

    for (const LineContinuationRule& rule : lineContinuationDef) {
        pugi::xml_node element = root.append_child("lineContinuationMarker");
        AppendText(element, rule.expression->Pattern());
        setAttribute(element, "indent", indentText(rule.indent));
        IndentNode(element, 1, false);
    }

    pugi::xml_node symbolsElement = root.append_child("symbols");
    for (const auto& rule : symbols) rule->appendToXMLNode(symbolsElement, 2);
    IndentNode(symbolsElement, 1, true);

    // The contexts in list order. A placeholders element reaches only the contexts read after
    // it, and each context takes the letter case of the contexts element around it, so a
    // placeholder context between others, or contexts of another case, start a new element.
    pugi::xml_node contexts;
    std::optional<bool> lastCase;
    auto openContexts = [&](bool caseSensitive) {
        contexts = root.append_child("contexts");
        setAttribute(contexts, "defaultColor", "#" + ColorToText(_defaultColor));
        setAttribute(contexts, "caseSensitive", bool2YN(caseSensitive));
        lastCase = caseSensitive;
    };
    auto closeContexts = [&] {
        if (contexts) IndentNode(contexts, 1, true);
        contexts = pugi::xml_node();
    };
    for (std::size_t i = 0; i < subContexts.size(); ++i) {
        const HighlightContextPtr& context = subContexts[i];
        // The built-in whitespace context is not written.
        if (HighlightContext::IsBuiltInWhitespace(i, *context)) continue;
        if (context->isPlaceholder) {
            closeContexts();
            appendPlaceholders(root, *context);
            continue;
        }
        if (contexts && lastCase != context->ScannerCaseSensitive()) closeContexts();
        if (!contexts) openContexts(context->ScannerCaseSensitive());
        context->appendToXMLNode(contexts, 2);
    }
    // The last contexts element sets the definition's own letter case.
    if (lastCase != _caseSensitive) {
        // Example: a case-sensitive context, then a caseless one, in a case-sensitive definition
        // give a yes element, a no element and an empty yes element last; with no contexts at all
        // lastCase is empty, so one empty element still carries the case and default color.
        closeContexts();
        openContexts(_caseSensitive);
    }
    closeContexts();
    IndentNode(root, 0, true);

    struct StringWriter : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
    } writer;
    // format_raw adds no whitespace of its own; the layout is the text the IndentNode calls put
    // in.
    document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return LineEndsForFile(writer.text);
}

// Returns false for an empty path or any failure while building or writing; only
// ThreadEndException is passed on.
bool HighlightDefinition::SaveAsXml(const std::filesystem::path& file) const {
    if (file.empty()) return false;
    try {
        // Built before the file is touched, and written through a temporary file.
        const std::string text = ToXML();
        platform::WriteFileAtomically(file, text);
        return true;
    } catch (const platform::ThreadEndException&) {
        throw;
    } catch (...) {
        return false;
    }
}
