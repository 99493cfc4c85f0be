#pragma once
// "Справочник настроек архиватора " without Qt: the user's list of
// archivers ("ArchSettings.dat"), edited in place and closed with a chosen
// row or none. The list is saved on every way out, so edits survive a
// cancel; a file that could not be read is overwritten only once the user
// changed the list.
//
//   TArchiversListPresenter list(ArchSettingsFileName());
//   list.SetText(list.Row(kRootRow, list.Add()), TArchiversListPresenter::acPath, "/usr/bin/rar");
//   if (auto chosen = list.Close(0)) ...   // path and both parameter lines
#include <memory>
#include <optional>
#include <string>

#include "ui/presenters/common/ViewRows.h"

namespace zavek {

class TArchSettings;
class TItemArchSettings;

class TArchiversListPresenter final : public TFlatViewRows {
 public:
  static constexpr const char* kCaption = "Справочник настроек архиватора ";
  enum TColumn { acDescription, acPath, acToArch, acFromArch, acCount };

  struct TChoice {
    std::string Path, ToArch, FromArch;
  };

  // Reads the file; a missing one gives an empty list, a damaged one is
  // told and gives an empty list too.
  explicit TArchiversListPresenter(std::string FileName);
  ~TArchiversListPresenter() override;

  int ColumnCount() const override { return acCount; }
  TViewColumn Column(int Column) const override;
  int FlatCount() const override;
  std::string Text(TRowKey Row, int Column) const override;
  // Every cell is edited in place; the text goes into the row at once.
  std::optional<TEditControlDescr> Editor(TRowKey Row, int Column) const override;
  bool SetText(TRowKey Row, int Column, const std::string& Text) override;

  // "Добавить": a row that asks for a path and parameters, at the end; its
  // index.
  int Add();
  // "Удалить" of the focused row, after "Удалить выделенный элемент
  // справочника?"; true when it went.
  bool Delete(int Index);
  // The window closes: "Выбрать" with the focused row (Index), or "Отмена"
  // (-1). The list is saved either way; the chosen row's path and
  // parameters, or none.
  std::optional<TChoice> Close(int Index);

 private:
  TItemArchSettings* Item(int Index) const;

  std::string FFileName;
  std::unique_ptr<TArchSettings> FList;
  bool FReadFailed = false;
  bool FChanged = false;
};

}  // namespace zavek
