#pragma once
// The Qt face of "Сверка метаданных с эталонными": two grids that scroll in
// step (scroll bars, wheel, top row), the path rows fixed above them, the
// verdict and the export button.
#include <QtWidgets/QDialog>

#include "ui/presenters/editor/CfgCompare.h"

class QLabel;
class QTableWidget;

namespace zavek {

class TCfgCompareWindow final : public QDialog {
 public:
  explicit TCfgCompareWindow(TCfgComparePresenter& Presenter, QWidget* Parent = nullptr);

  QTableWidget* LeftGrid() const { return FLeft; }
  QTableWidget* RightGrid() const { return FRight; }

 protected:
  // The paths are fitted whenever their labels change width.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QTableWidget* MakeGrid(const char* Name, const std::vector<std::string>& Rows);
  void ShowPaths();

  TCfgComparePresenter& FPresenter;
  QTableWidget* FLeft = nullptr;
  QTableWidget* FRight = nullptr;
  QLabel* FLeftPath = nullptr;
  QLabel* FRightPath = nullptr;
};

// Shows the comparison modally; its export asks through Services (the
// program's when none).
void ShowCompareCFGs(const TCompareLines& Compared, const TCompareLines& Reference, bool Same,
                     TPresenterServices* Services = nullptr);

}  // namespace zavek
