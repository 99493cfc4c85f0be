// The item-model adapter over rows that arrive in batches, against Qt's
// QStandardItemModel filled with the same rows in the same run.
//
// 100,000 rows of 5 columns arrive in batches of 5,000. First screen: the
// time from the first batch to a painted view (the adapter) against filling
// the standard model with all the rows and painting it (what a window that
// copies its rows into items must do before the user sees any). Stall: the
// longest single turn of the GUI thread while the batches arrive, each batch
// followed by a repaint of the view.
// Goals: first screen at least 5 times faster than the baseline; the longest
// stall at most 50 ms (the counter "longest_stall_ms").
#include <stdlib.h>  // setenv

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include "ui/presenters/common/Look.h"
#include "ui/qt/QtLook.h"
#include "ui/qt/RowsModel.h"

namespace zavek {
namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 5;
constexpr int kBatch = 5000;

std::string CellText(int row, int column) {
  return "Запись " + std::to_string(row) + ", поле " + std::to_string(column);
}

// Rows that are there as they arrive; a cell's text is made when asked.
class TArrivingRows final : public TFlatViewRows {
 public:
  int ColumnCount() const override { return kColumns; }
  TViewColumn Column(int c) const override { return {"Поле " + std::to_string(c), caLeft, 140}; }
  int FlatCount() const override { return FCount; }
  std::string Text(TRowKey row, int column) const override { return CellText(IndexOfKey(row), column); }
  void Arrive(int count) {
    NotifyBeginInsert(kRootRow, FCount, count);
    FCount += count;
    NotifyEndInsert();
  }

 private:
  int FCount = 0;
};

void ShowView(QTreeView& view) {
  view.setUniformRowHeights(true);
  view.setRootIsDecorated(false);
  view.resize(800, 600);
  view.show();
}

void Paint(QTreeView& view) {
  QApplication::processEvents();
  view.viewport()->repaint();
}

void BM_FirstScreen_Adapter(benchmark::State& state) {
  for (auto _ : state) {
    TArrivingRows rows;
    TRowsModel model(rows);
    QTreeView view;
    view.setModel(&model);
    ShowView(view);
    rows.Arrive(kBatch);
    Paint(view);
  }
}
BENCHMARK(BM_FirstScreen_Adapter)->Unit(benchmark::kMillisecond);

void BM_FirstScreen_StandardModel(benchmark::State& state) {
  for (auto _ : state) {
    QStandardItemModel model(0, kColumns);
    for (int r = 0; r < kRows; ++r) {
      QList<QStandardItem*> items;
      items.reserve(kColumns);
      for (int c = 0; c < kColumns; ++c) items.append(new QStandardItem(QString::fromStdString(CellText(r, c))));
      model.appendRow(items);
    }
    QTreeView view;
    view.setModel(&model);
    ShowView(view);
    Paint(view);
  }
}
BENCHMARK(BM_FirstScreen_StandardModel)->Unit(benchmark::kMillisecond);

void BM_BatchesArrive_Adapter(benchmark::State& state) {
  double longest = 0;
  for (auto _ : state) {
    TArrivingRows rows;
    TRowsModel model(rows);
    QTreeView view;
    view.setModel(&model);
    ShowView(view);
    for (int arrived = 0; arrived < kRows; arrived += kBatch) {
      const auto start = std::chrono::steady_clock::now();
      rows.Arrive(kBatch);
      Paint(view);
      longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_BatchesArrive_Adapter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zavek

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  zavek::ApplyProgramLook(zavek::kDefaultVisualStyle);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
