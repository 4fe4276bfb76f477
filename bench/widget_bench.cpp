// The editor through its Qt container beside the bare editor, in the same run: loading the
// 100,000-line C text of the corpus and one edit in its middle. The container's figures add
// the Qt side: the bars' ranges, the forwarded events and the view's repaint.
//
// The text is the corpus's c100k.c (see bench_corpus.h).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench_corpus.h"
#include "editor/control/code_editor.h"
#include "editor/control/container_defaults.h"
#include "editor/model/message_center.h"
#include "editor/widget/code_editor_view.h"
#include "editor/widget/scrollable_code_editor.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_screen.h"
#include "platform/qt/zorvik_application.h"

namespace {

// The application and its services, made once for the whole run.
void ensureApplication() {
    static std::unique_ptr<platform_qt::ZorvikApplication> app;
    static platform_qt::QtEventLoop loop;
    static platform_qt::QtGraphicsSystem graphics;
    static platform_qt::QtScreen screen;
    if (app) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "widget_bench";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<platform_qt::ZorvikApplication>(argc, argv);
    platform::setEventLoop(&loop);
    platform::setGraphicsSystem(&graphics);
    platform::setScreen(&screen);
}

const std::string& corpusText() {
    return bench::CorpusText("c100k.c");
}

void pump() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The editor as an opened container holds it, without the container. Its runs pump the event
// loop too, so both sides give the highlighter the same turns.
std::shared_ptr<CodeEditor> bareEditor() {
    auto editor = std::make_shared<CodeEditor>();
    editor->Resize(519, 527);
    ContainerDefaults::ApplyDesignValues(*editor);
    editor->events.Open = [raw = editor.get()] { ContainerDefaults::SetDefaults(*raw); };
    editor->Event_Open();
    return editor;
}

// A shown 535 x 543 container in a window of the offscreen screen.
struct ShownContainer {
    ShownContainer() {
        window.resize(600, 600);
        container = new ScrollableCodeEditor(&window);
        container->setGeometry(0, 0, 535, 543);
        window.show();
        pump();
    }
    QWidget window;
    ScrollableCodeEditor* container = nullptr;
};

bool haveCorpus(benchmark::State& state) {
    if (!corpusText().empty()) return true;
    state.SkipWithError("c100k.c not found: set ZORVIK_BENCH_CORPUS to the corpus folder");
    return false;
}

void BM_SetText100kBareEditor(benchmark::State& state) {
    ensureApplication();
    if (!haveCorpus(state)) return;
    auto editor = bareEditor();
    for (auto _ : state) {
        editor->SetText(corpusText());
        pump();
    }
    editor->Event_Close();
    MessageCenter::reset();
}
BENCHMARK(BM_SetText100kBareEditor)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SetText100kThroughContainer(benchmark::State& state) {
    ensureApplication();
    if (!haveCorpus(state)) return;
    ShownContainer shown;
    for (auto _ : state) {
        shown.container->SetText(corpusText());
        pump();
    }
    MessageCenter::reset();
}
BENCHMARK(BM_SetText100kThroughContainer)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EditInTheMiddleBareEditor(benchmark::State& state) {
    ensureApplication();
    if (!haveCorpus(state)) return;
    auto editor = bareEditor();
    editor->SetText(corpusText());
    const auto middle = editor->LineOffset(editor->LineCount() / 2) + 4;
    bool typing = true;
    for (auto _ : state) {
        if (typing)
            editor->Insert(middle, "x");
        else
            editor->private_remove(middle, 1, false);
        typing = !typing;
        pump();
    }
    editor->Event_Close();
    MessageCenter::reset();
}
BENCHMARK(BM_EditInTheMiddleBareEditor)->Unit(benchmark::kMicrosecond);

// The edit, the forwarded events and the view's repaint that the edit asks for.
void BM_EditInTheMiddleThroughContainer(benchmark::State& state) {
    ensureApplication();
    if (!haveCorpus(state)) return;
    ShownContainer shown;
    ScrollableCodeEditor& container = *shown.container;
    container.SetText(corpusText());
    pump();
    const auto middle = container.CharPosAtLineNum(container.LineCount() / 2) + 4;
    bool typing = true;
    for (auto _ : state) {
        if (typing)
            container.Insert(middle, "x");
        else
            container.TheEditor().private_remove(middle, 1, false);
        typing = !typing;
        pump();
    }
    MessageCenter::reset();
}
BENCHMARK(BM_EditInTheMiddleThroughContainer)->Unit(benchmark::kMicrosecond);

// What a user's keystroke costs: a key event into the view in the middle of the text, the
// editor's key handling, and the repaint the view gets for it.
void BM_KeystrokeToRepaintThroughView(benchmark::State& state) {
    ensureApplication();
    if (!haveCorpus(state)) return;
    ShownContainer shown;
    ScrollableCodeEditor& container = *shown.container;
    container.SetText(corpusText());
    pump();
    container.SetSelStart(container.CharPosAtLineNum(container.LineCount() / 2) + 4);
    container.view()->setFocus();
    pump();
    bool typing = true;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, typing ? Qt::Key_X : Qt::Key_Backspace, Qt::NoModifier,
                        typing ? QStringLiteral("x") : QString());
        QCoreApplication::sendEvent(container.view(), &press);
        typing = !typing;
        pump();
    }
    MessageCenter::reset();
}
BENCHMARK(BM_KeystrokeToRepaintThroughView)->Unit(benchmark::kMicrosecond);

// The floor: one pass of the Qt event loop with a repaint of the view and nothing else.
void BM_ViewRepaintFloor(benchmark::State& state) {
    ensureApplication();
    ShownContainer shown;
    for (auto _ : state) {
        shown.container->view()->update();
        pump();
    }
}
BENCHMARK(BM_ViewRepaintFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
