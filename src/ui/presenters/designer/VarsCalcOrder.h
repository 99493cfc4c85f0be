#pragma once
// The calculation order of an instance's variables ("Порядок расчета"): the
// variables in collection order, which is the order they are calculated
// in; a variable dragged onto another moves in the collection at once.
#include <string>

#include "ui/presenters/common/ViewRows.h"

namespace zavek {

class TMDCollectVars;

class TVarsCalcOrderPresenter final : public TFlatViewRows {
 public:
  static constexpr const char* kCaption = "Порядок расчета";
  static constexpr const char* kCloseText = "Закрыть";
  static constexpr const char* kNoVars =
      "Не определены входные параметры ShowVarsCalcOrder(CurrCollectVars: TMDCollectVars)";
  enum : int { colNum, colName };

  // Fills the list from the collection (not owned); none raises kNoVars.
  explicit TVarsCalcOrderPresenter(TMDCollectVars* CollectVars) { ShowVarsCalcOrder(CollectVars); }
  void ShowVarsCalcOrder(TMDCollectVars* CollectVars);

  // The text a dragged row carries: its number, ". " and the identifier.
  std::string DragText(int Row) const;
  // The dragged row dropped on the target row: above it the variable takes
  // the target's place, below it the place before the target.
  void Drop(int Dragged, int Target);

  int FlatCount() const override;
  int ColumnCount() const override { return 2; }
  TViewColumn Column(int Column) const override;
  std::string Text(TRowKey Row, int Column) const override;

 private:
  TMDCollectVars* fCollectVars = nullptr;
};

}  // namespace zavek
