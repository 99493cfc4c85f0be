#pragma once
// The data-type frame drawn: the six pages with their tabs on the left, the
// spins and the mask field of the string, number and integer pages, and
// "Применить" / "Отмена" below (Enter and Escape). It shows the presenter's
// state and sends every change to it; the owner shows it as the drop-down of
// a type cell.
//
//   TDataTypeFrameWidget frame(presenter.TypeFrame());
//   presenter.BeginTypeEdit(row, level);
//   frame.Render();
//   frame.OpenAt(cellBottomLeft);
#include <QtWidgets/QFrame>

#include "ui/presenters/designer/DataTypeFrame.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace zavek {

class TDataTypeFrameWidget final : public QFrame {
 public:
  explicit TDataTypeFrameWidget(TDataTypeFrame& Frame, QWidget* Parent = nullptr);

  TDataTypeFrame& Frame() const { return FFrame; }
  QTabWidget* Pages() const { return FPages; }
  QListWidget* Tabs() const { return FTabs; }
  // Shows the presenter's state (after InitSetDataType).
  void Render();
  // A pop-up at the screen point, the page's first spin focused.
  void OpenAt(QPoint At);

 protected:
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  QSpinBox* Spin(TDataTypeFrame::TControl Control) const { return FSpins[Control]; }

  TDataTypeFrame& FFrame;
  QTabWidget* FPages = nullptr;
  QListWidget* FTabs = nullptr;  // the page tabs, upright on the left
  QSpinBox* FSpins[TDataTypeFrame::dcCount] = {};
  QWidget* FLabels[TDataTypeFrame::dcCount] = {};
  QLineEdit* FMask = nullptr;
  QPushButton* FApply = nullptr;
  bool FRendering = false;
};

}  // namespace zavek
