#pragma once
// The operation designer's two data-set lists, "Загружаемый набор данных"
// and "Внешние наборы данных": a row per data set of the working copy with
// its fields under it, the "Действие" cell that puts a free set or a field
// into the operation, and the key-field marks. A used set is expanded, a
// free one collapsed; expanding reads the set's fields again, so a field
// added elsewhere shows up.
//
//   TKeyFieldMarks marks = KeyFieldMarks(op);
//   TOperationDataSetList list(true);
//   list.Fill(project, op, marks);
//   list.Expand(0);
#include <map>
#include <string>
#include <vector>

#include "ui/presenters/operation/OperationDesignerSort.h"

namespace zavek {

class TMDDataSet;
class TMDDSLink;
class TMDProject;

// The key fields of the operation's data sets: data-set name (exact) → its
// key fields, sorted ignoring letter case, each once.
class TKeyFieldMarks {
 public:
  void Add(const std::string& DataSet, const std::string& Field);
  void Replace(const std::string& DataSet, std::vector<std::string> Fields);
  // The field's place in its set's sorted list from 1; 0 when it is no key.
  int Position(const std::string& DataSet, const std::string& Field) const;
  bool Has(const std::string& DataSet, const std::string& Field) const { return Position(DataSet, Field) > 0; }
  const std::map<std::string, std::vector<std::string>>& Sets() const { return FSets; }

 private:
  std::map<std::string, std::vector<std::string>> FSets;
};

// The marks of the operation: both sides of its key-field links; the fields
// the key expressions of each side's index of an index link use (replacing
// that set's list); then each loaded field linked to a marked external one.
// KeyFieldMarks swallows what the model raises (no marks then);
// KeyFieldMarksOf lets it through.
TKeyFieldMarks KeyFieldMarks(const TMDDSLink& Op);
TKeyFieldMarks KeyFieldMarksOf(const TMDDSLink& Op);

// A copy of the project does not carry which operation took each set:
// the copy's sets take it from the original's, by place.
void CarryDataSetOwners(TMDProject& From, TMDProject& To);

struct TDataSetListRow {
  int DataSet = 0;      // place of the set in the project's list
  int Field = -1;       // -1 on a data-set row
  bool Free = false;    // the set is not used by the operation
  bool Expanded = false;
  std::string Action;   // "Действие": an arrow towards the chart, or "⊘" for a used set
  std::string Number, FieldNumber, Name, Caption;
  bool Key = false;     // a key field: bold red with the key picture
  int KeyPosition = 0;  // its place in its set's key fields, from 1
  std::string Hint;     // a field's type text
};

class TOperationDataSetList {
 public:
  explicit TOperationDataSetList(bool External) : FExternal(External) {}
  bool External() const { return FExternal; }

  // Every set of the project not taken by another operation; used sets
  // expanded. Writes each set's mark of being free.
  void Fill(TMDProject& Project, TMDDSLink& Op, const TKeyFieldMarks& Marks);
  // The rows shown: each set followed by its fields while it is expanded.
  const std::vector<TDataSetListRow>& Rows() const { return FRows; }
  // A set's row reads its fields again and shows them; collapsing hides them.
  void Expand(int Row);
  void Collapse(int Row);
  // A double click toggles a used set; free sets and fields stay.
  void DoubleClick(int Row);
  // A header click: the fields under each set in that order (fsNone: field
  // order), numbered again from 1; the sets keep their places. The order
  // holds for every later fill and expansion.
  void Sort(TFieldSortColumn Column, bool Descending);

 private:
  void ApplySort();
  TFieldSortColumn FSortColumn = TFieldSortColumn::fsNone;
  bool FDescending = false;
  TMDDataSet* DataSetAt(int Position) const;
  std::vector<TDataSetListRow> FieldRows(const TDataSetListRow& Set) const;
  bool FExternal;
  TMDProject* FProject = nullptr;
  TMDDSLink* FOp = nullptr;
  TKeyFieldMarks FMarks;
  std::vector<TDataSetListRow> FRows;
};

}  // namespace zavek
