#pragma once
// "Список ВНД в операции": the small list from which the link dialogs take
// one name — an external data set of the operation, an index or a field of
// one set, or the number of a field link ("0" leads that list and means no
// row number).
#include <string>
#include <vector>

namespace zavek {

class TMDDSLink;
class TMDDataSetKO;

enum class TPickerMode { pmDataSetsOrIndexes = 0, pmFields = 1, pmFieldLinks = 2 };

class TOperationPicker {
 public:
  // Without a data set mode 0 lists the operation's external sets, with one
  // its indexes.
  TOperationPicker(const TMDDSLink& Op, const TMDDataSetKO* DataSet, TPickerMode Mode, std::string Text = {});

  struct TRow {
    std::vector<std::string> Cells;  // as the columns
    std::string Result;              // what "Выбрать" gives for the row
  };
  const std::string& Caption() const { return FCaption; }
  const std::vector<std::string>& Columns() const { return FColumns; }
  const std::vector<TRow>& Rows() const { return FRows; }

  // "Выбрать" on a row: 1 and the row's text (empty for no row).
  int Select(int Row);
  // "Отмена": 2, the text passed in stays.
  int Cancel() { return 2; }
  const std::string& Text() const { return FText; }

 private:
  std::string FCaption;
  std::vector<std::string> FColumns;
  std::vector<TRow> FRows;
  std::string FText;
};

}  // namespace zavek
