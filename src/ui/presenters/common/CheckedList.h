#pragma once
// A checked list of model objects (TuwCheckedList): one row per object of a
// collection with its caption; "Ок" is enabled while some row is ticked,
// and the ticked objects are the answer.
#include <string>
#include <utility>
#include <vector>

#include "ui/presenters/common/ViewRows.h"

namespace zavek {

class TMDObj;
class TSyCollection;

class TCheckedListPresenter final : public TFlatViewRows {
 public:
  static constexpr const char* kOkText = "Ок";
  static constexpr const char* kCancelText = "Отмена";

  explicit TCheckedListPresenter(std::string Caption) : FCaption(std::move(Caption)) {}
  const std::string& Caption() const { return FCaption; }

  // One row per item of the collection that is a model object, in order.
  void ShowList(const TSyCollection& Items);
  // The ticked rows' captions with their objects.
  std::vector<std::pair<std::string, TMDObj*>> GetList() const;
  bool OkEnabled() const;

  int FlatCount() const override { return static_cast<int>(FRows.size()); }
  int ColumnCount() const override { return 1; }
  TViewColumn Column(int) const override { return {}; }
  std::string Text(TRowKey Row, int Column) const override;
  TCellCheck Check(TRowKey Row, int Column) const override;
  bool SetCheck(TRowKey Row, int Column, bool Checked) override;

 private:
  struct TRow {
    std::string Caption;
    TMDObj* Object;
    bool Ticked;
  };
  std::string FCaption;
  std::vector<TRow> FRows;
};

}  // namespace zavek
