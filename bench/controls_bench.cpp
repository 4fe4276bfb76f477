// Filling the program's list control with 100,000 rows through platform::ListBox, as the
// snippet list is filled, and painting one screen of it; beside the same work on a plain
// QTreeWidget (the toolkit's own list with its own painting) as the baseline.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTreeWidget>
#include <string>

#include "platform/list_box.h"
#include "ui/controls/zlistbox.h"

namespace {

constexpr int kRows = 100000;

QApplication& application() {
    static int argc = 1;
    static char name[] = "controls_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// The list as the snippet list uses it: id in column 0, title in column 1.
void fill(platform::ListBox& list) {
    list.DeleteAllRows();
    for (int row = 0; row < kRows; ++row) {
        list.AddRow(std::to_string(row + 1));
        list.SetCellText(row, 1, "Snippet title number " + std::to_string(row));
    }
}

void fillPlain(QTreeWidget& list) {
    list.clear();
    for (int row = 0; row < kRows; ++row) {
        auto* item = new QTreeWidgetItem(QStringList(QString::number(row + 1)));
        list.addTopLevelItem(item);
        item->setText(1, "Snippet title number " + QString::number(row));
    }
}

// One screen: the widget at 800 × 600 rendered into an image.
void paintScreen(QWidget& list) {
    QImage image(list.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    list.render(&painter);
}

void configure(controls::ZListbox& list) {
    list.SetColumnCount(2);
    list.resize(800, 600);
    list.Theme = 20;
    list.BGPlainColor = 0xFFFFFF;
    list.OverrideSelectedColors = true;
    list.SelectedGradient = true;
    list.ColorText = true;
    list.SetRowHeight(22);
}

void configurePlain(QTreeWidget& list) {
    list.setColumnCount(2);
    list.setHeaderHidden(true);
    list.setRootIsDecorated(false);
    list.setUniformRowHeights(true);
    list.resize(800, 600);
}

void BM_ZListboxFillAndPaint(benchmark::State& state) {
    application();
    controls::ZListbox list;
    configure(list);
    for (auto _ : state) {
        fill(list);
        list.SetListIndex(3);
        paintScreen(list);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ZListboxFillAndPaint)->Unit(benchmark::kMillisecond);

void BM_BaselinePlainTreeWidgetFillAndPaint(benchmark::State& state) {
    application();
    QTreeWidget list;
    configurePlain(list);
    for (auto _ : state) {
        fillPlain(list);
        list.setCurrentItem(list.topLevelItem(3));
        paintScreen(list);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BaselinePlainTreeWidgetFillAndPaint)->Unit(benchmark::kMillisecond);

void BM_ZListboxPaintScreen(benchmark::State& state) {
    application();
    controls::ZListbox list;
    configure(list);
    fill(list);
    list.SetListIndex(3);
    for (auto _ : state) paintScreen(list);
}
BENCHMARK(BM_ZListboxPaintScreen)->Unit(benchmark::kMillisecond);

void BM_BaselinePlainTreeWidgetPaintScreen(benchmark::State& state) {
    application();
    QTreeWidget list;
    configurePlain(list);
    fillPlain(list);
    list.setCurrentItem(list.topLevelItem(3));
    for (auto _ : state) paintScreen(list);
}
BENCHMARK(BM_BaselinePlainTreeWidgetPaintScreen)->Unit(benchmark::kMillisecond);

}  // namespace
