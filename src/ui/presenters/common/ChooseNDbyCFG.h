#pragma once
// The choice of the data sets to take over from another project
// ("Список доступных наборов данных"): every requested data set of the
// source project, all ticked; "Добавить" copies the ticked ones into the
// target project with an external data set and an operation each.
#include <string>
#include <vector>

#include "ui/presenters/common/ViewRows.h"

namespace zavek {

class TMDDataSet;
class TMDProject;

class TChooseNDbyCFGPresenter final : public TFlatViewRows {
 public:
  static constexpr const char* kCaption = "Список доступных наборов данных";
  static constexpr const char* kAppendText = "Добавить";
  static constexpr const char* kCancelText = "Отмена";
  enum : int { colName, colQuery, colNum };

  TChooseNDbyCFGPresenter(TMDProject& SourceProject, TMDProject& TargetProject);

  bool AppendEnabled() const;
  // Each ticked requested data set, in row order, is copied into the target
  // project, with an external data set made from the copy and the
  // operation linking both. True when one was added.
  bool AppendCheckedDS();

  int FlatCount() const override { return static_cast<int>(FRows.size()); }
  int ColumnCount() const override { return 3; }
  TViewColumn Column(int Column) const override;
  std::string Text(TRowKey Row, int Column) const override;
  TCellCheck Check(TRowKey Row, int Column) const override;
  bool SetCheck(TRowKey Row, int Column, bool Checked) override;

 private:
  struct TRow {
    TMDDataSet* DataSet;
    bool Ticked;
  };
  TMDProject& fSourceProject;
  TMDProject& fTargetProject;
  std::vector<TRow> FRows;
};

}  // namespace zavek
