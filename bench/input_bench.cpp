// What a user feels of the editor's keyboard input: an Alt word step over a long word, with
// the plain character classes against a regular-expression search per character (the
// baseline), and a typed key with its undo bookkeeping against the bare insertion it makes.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "editor/control/code_editor.h"
#include "editor/control/key_codes.h"
#include "editor/model/message_center.h"
#include "platform/run_baton.h"
#include "support/fake_graphics.h"
#include "support/manual_event_loop.h"

namespace {

class BenchEditor : public CodeEditor {
public:
    using CodeEditor::nextCharInSet;
    using CodeEditor::nextNonAlpha;
};

// The program's main thread, which holds the baton while it handles a key.
class MainThread {
public:
    MainThread() {
        platform::setEventLoop(&loop);
        platform::RunBaton::instance().Acquire();
    }
    ~MainThread() {
        MessageCenter::reset();
        platform::RunBaton::instance().Release();
        platform::setEventLoop(nullptr);
    }
    std::shared_ptr<BenchEditor> makeEditor(const std::string& text) {
        auto editor = std::make_shared<BenchEditor>();
        editor->SetIgnoreRepaint(false);
        editor->Resize(800, 600);
        editor->SetTextFont("Arial");
        editor->SetTextSize(12);
        editor->SetText(text);
        return editor;
    }

private:
    testing_support::ManualEventLoop loop;
    testing_support::FakeGraphicsSystem graphics;
};

std::string longWord(std::int64_t length) {
    return std::string(static_cast<std::size_t>(length), 'w') + " tail";
}

void BM_WordStep_CharacterClasses(benchmark::State& state) {
    MainThread main;
    const auto editor = main.makeEditor(longWord(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(editor->nextNonAlpha(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WordStep_CharacterClasses)->Arg(1000)->Arg(100000);

void BM_WordStep_RegexPerCharacterBaseline(benchmark::State& state) {
    MainThread main;
    const auto editor = main.makeEditor(longWord(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(editor->nextCharInSet(0, "\\W"));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WordStep_RegexPerCharacterBaseline)->Arg(1000)->Arg(100000);

// A key typed and taken back with Backspace, in a text of 10,000 lines.
void BM_TypedKeyAndBackspace(benchmark::State& state) {
    MainThread main;
    std::string text;
    for (int i = 0; i < 10000; ++i) text += "int value_" + std::to_string(i) + " = 0;\n";
    const auto editor = main.makeEditor(text);
    editor->SetCaretPos(editor->TextLength() / 2);
    const std::string backspace = EditorKeys::KeyString(EditorKeys::Backspace);
    for (auto _ : state) {
        editor->HandleKeyDown("x");
        editor->HandleKeyDown(backspace);
    }
}
BENCHMARK(BM_TypedKeyAndBackspace);

// The baseline: the same two edits made directly, without key handling.
void BM_BareInsertAndRemoveBaseline(benchmark::State& state) {
    MainThread main;
    std::string text;
    for (int i = 0; i < 10000; ++i) text += "int value_" + std::to_string(i) + " = 0;\n";
    const auto editor = main.makeEditor(text);
    const CodeEditor::Int at = editor->TextLength() / 2;
    editor->SetCaretPos(at);
    for (auto _ : state) {
        editor->Insert(at, "x");
        editor->private_remove(at, 1, true);
    }
}
BENCHMARK(BM_BareInsertAndRemoveBaseline);

}  // namespace
