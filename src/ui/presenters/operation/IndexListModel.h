#pragma once
// The index list of one operation: every external data set the operation
// reads, in the project's order, with its indexes under it (a placeholder
// row when it has none). Indexes are added "INDEX_00n", moved, renamed and
// deleted here; the operation's index links follow them, matched on the
// pair of data set and index so that another set's index of the same name
// keeps its links.
//
//   TIndexListModel m(project, position);
//   m.AddIndex(m.RowOf(ds));              // "INDEX_001", its key expression "NEW"
#include <optional>
#include <string>
#include <vector>

namespace zavek {

class TMDDSLink;
class TMDDataSetKO;
class TMDItemIndex;
class TMDProject;

enum class TIndexRowKind { irDataSet, irIndex, irPlaceholder };
enum class TIndexListColumn { icNumber, icName, icDescription, icExpressions, icFields, icConsts, icVars, icRules };

struct TIndexListRow {
  TIndexRowKind Kind = TIndexRowKind::irDataSet;
  TMDDataSetKO* DataSet = nullptr;
  TMDItemIndex* Index = nullptr;  // index rows only
  int Position = 0;               // place in the filled list
  int DataSetPosition = 0;        // place of its data set among the listed ones
  int Number = 0;                 // "№": place of the index in its set, from 1
  std::string Text(TIndexListColumn Column) const;
};

// The fields of the data set that the index's key expressions use, each
// once in order of first use, one a line.
std::string IndexFieldsText(const TMDDataSetKO& DataSet, const TMDItemIndex& Index);

// The list's sort order: the rows of one data set stay together, the
// data-set row first and its indexes after it; sets compare by caption and
// indexes by caption and cell text ("№" by number). Equal rows fall back to
// their places, so the order is strict and total.
int CompareIndexListRows(const TIndexListRow& A, const TIndexListRow& B, TIndexListColumn Column, bool Descending);

class TIndexListModel {
 public:
  TIndexListModel(TMDProject& Project, int LinkIndex);

  void ShowList();
  const std::vector<TIndexListRow>& Rows() const { return FRows; }
  TMDDSLink& Operation() const;
  // The first row of the data set; -1 when not listed.
  int RowOf(const TMDDataSetKO& DataSet) const;
  int RowOf(const TMDItemIndex& Index) const;

  // The data set a new index of the row goes to: its own, its index's, or
  // for a placeholder that of the row above; none for no row.
  TMDDataSetKO* DataSetOfRow(int Row) const;
  // A new index "INDEX_001" (made unique in its set) with one key
  // expression, at the end of the row's data set; none without one.
  TMDItemIndex* AddIndex(int Row);
  // The same, placed directly above or below the index of the row.
  TMDItemIndex* AddIndexNear(int Row, bool Below);

  // The links that join through the index (on either side) go.
  void DeleteRelationIndex(const TMDDataSetKO& DataSet, const TMDItemIndex& Index);
  // The index of the row with its links.
  void DeleteIndex(int Row);
  // Every index of the row's data set with their links.
  void DeleteAllIndexes(int Row);
  // "Вы уверены, что хотите удалить \"<name>\"?"
  std::string DeleteQuestion(int Row) const;

  void MoveIndex(int Row, int Delta);
  bool CanMoveIndex(int Row, int Delta) const;
  // The data set of the row one place up or down: its reference in the
  // operation (the first two keep their places going up) and its place in
  // the project, the index links following the exchanged pair.
  void MoveDataSet(int Row, int Delta);
  bool CanMoveDataSet(int Row, int Delta) const;

  // The index takes the name; the links that named it under the old name
  // take the new one.
  void RenameIndex(int Row, const std::string& Name);
  void SetIndexCaption(int Row, const std::string& Caption);

  // A header click sorts the rows by the column, a second one on it turns
  // the order; the list stays sorted as it is filled again. Only the rows
  // are sorted, so nothing moves by place among sorted rows.
  void HeaderClick(TIndexListColumn Column);
  bool Sorted() const { return FSortColumn.has_value(); }
  std::optional<TIndexListColumn> SortColumn() const { return FSortColumn; }
  bool SortDescending() const { return FSortDescending; }

 private:
  void SortRows();
  void ChangeIndexLinks(const std::string& NewName, const std::string& OldName);
  TMDProject& FProject;
  int FLinkIndex;
  std::vector<TIndexListRow> FRows;
  std::optional<TIndexListColumn> FSortColumn;
  bool FSortDescending = false;
};

}  // namespace zavek
