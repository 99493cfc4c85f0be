#pragma once
// The reserved-message configurator ("Конфигуратор сообщений об ошибках"):
// the program's 159 reserved messages as rows (the six sub-messages of the
// XML service-tag checks under their parents, the 40 user slots hidden
// until added), each with its description, hint, limit flag, protocol part,
// type, three criticality levels, ten text variants and description parts.
// Edits move a row's status; the save routine checks the rows, commits them
// into the live catalogue (the one every later control run uses) and writes
// "Errors.info" through the catalogue's own writer, whole or not at all.
//
//   TErrorManagerPresenter m(ReservedErrors.Items, folder + "Errors.info", services);
//   m.Add(); m.SetText(m.FocusedRow(), TErrorManagerPresenter::colDescription, "X");
//   m.SaveAll();   // 6 saved, -1 refused (the reason was shown)
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "metadata/catalog/ReservedErrors.h"
#include "ui/presenters/common/ViewRows.h"

namespace zavek {

class ISettings;

class TErrorManagerPresenter final : public IViewRows {
 public:
  static constexpr const char* kCaption = "Конфигуратор сообщений об ошибках";
  static constexpr const char* kLayoutGroup = "Software/ZAVEK/ReservedError/SettingsTreeLst1";
  static constexpr int kSaved = 6;
  static constexpr int kRefused = -1;
  enum TColumn {
    colKind, colCode, colStatus, colDescription, colHint, colLimited, colPart, colType,
    colCriticalEvi, colCriticalESD, colCriticalEVIESD, colActions, colCount
  };
  // The statuses a row moves through (kept in NoLogic of its entry).
  enum TStatus { stBuiltIn, stDesigned, stUser, stChanged, stUserEdited, stBuiltInEdited };
  static const char* StatusHint(int Status);
  struct TButtons {
    bool Save = false, Cancel = false, Restore = false, Delete = false;
  };

  // Loads the file into the live catalogue (a missing file leaves it) and
  // fills the rows. UserSettings takes the layout on close (may be null).
  TErrorManagerPresenter(TReservedErrorsArr& Live, std::string FileName, ISettings* UserSettings);

  // ---- Rows and focus
  // The focused row (its kind + 1); the detail lists follow it.
  TRowKey FocusedRow() const { return FFocused; }
  void Focus(TRowKey Row);
  int StatusOf(int Kind) const { return FRows[static_cast<size_t>(Kind)].Status; }
  bool IsShown(int Kind) const { return !FRows[static_cast<size_t>(Kind)].Hidden; }
  TButtons RowButtons() const;
  bool DeleteEnabled() const;
  bool SaveEnabled() const { return FNewErrorsEdited > 0; }
  bool RestoreAllEnabled() const { return FCanRestore; }
  int NewErrorsEdited() const { return FNewErrorsEdited; }
  int HiddenSlots() const { return FInVisibleCount; }
  // A click on a column header: the rows under each parent in the order of
  // that column (codes by number, texts by their bytes), equal rows in kind
  // order; the order holds through later adds and deletes.
  void Sort(int Column, bool Ascending);
  int SortColumn() const { return FSortColumn; }

  // ---- The detail lists of the focused row
  bool VariantsEnabled() const;
  std::string Variant(int Index) const;  // 0..9
  std::string Part(int Index) const;     // 0..4
  // The text is refused (with the message, the old text kept) when it
  // changes the arguments the text takes or uses a directive other than
  // %s, %d, %S, %D and "%%".
  bool SetVariant(int Index, const std::string& Text);
  bool SetPart(int Index, const std::string& Text);
  // Whether the new text takes the same arguments as the old one, safely.
  static bool ParamsKept(const std::string& Old, const std::string& New, bool FreeSlot);
  static constexpr int kPartRows = 5;

  // ---- Commands
  int SaveMessageList(bool WholeList);
  void SaveAll();
  void RowSave();
  void RowCancel();
  void RowRestore();
  void Add();
  void Delete();
  void RestoreAll();
  // False when the form stays open.
  bool Close(const std::map<std::string, int>& Layout);

  // ---- IViewRows
  int ColumnCount() const override { return colCount; }
  TViewColumn Column(int Column) const override;
  std::vector<TViewBand> Bands() const override;
  int RowCount(TRowKey Parent) const override;
  TRowKey Row(TRowKey Parent, int Index) const override;
  TRowKey ParentOf(TRowKey Row) const override;
  int IndexOf(TRowKey Row) const override;
  std::string Text(TRowKey Row, int Column) const override;
  TCellCheck Check(TRowKey Row, int Column) const override;
  int IconId(TRowKey Row, int Column) const override;
  // The status cell's hint names the status its picture stands for.
  std::string Hint(TRowKey Row, int Column) const override;
  std::optional<TEditControlDescr> Editor(TRowKey Row, int Column) const override;
  // The ellipsis button of a hint, variant or part cell: the window opens
  // the shared long-text editor on the cell's current text (List: the
  // message list, or the variant or part list).
  enum TLongTextList { ltMessages, ltVariants, ltParts };
  std::function<void(TLongTextList List, TRowKey Row, int Column)> OnLongText;
  // The wait cursor on (true) and off again while the list is saved.
  std::function<void(bool Busy)> OnBusy;
  // Where the focus goes, with the cell's editor open: the description of
  // the focused message after a row command, the text of the variant list
  // before a row save is refused for want of a variant.
  enum TFocusPlace { fpDescription, fpVariantText };
  std::function<void(TFocusPlace Place)> OnFocusCell;
  // Gives a cell's editor that ellipsis button.
  void LongTextButton(TEditControlDescr& Descr, TLongTextList List, TRowKey Row, int Column) const;
  bool SetCheck(TRowKey Row, int Column, bool Checked) override;
  bool SetText(TRowKey Row, int Column, const std::string& Text) override;

 private:
  struct TMessageRow {
    int Kind = 0;
    int Code = 0;
    std::string Description, HintCorrect;
    bool Limited = false;
    TLogger2PartType Part = lptUnknown;
    enumErrorState State = esError;
    std::array<enumErrorCriticalLevel, 3> Critical{};
    int Status = 0;
    std::array<std::string, 6> Parts;
    std::array<std::string, ReservedVariantCount> Variants;
    bool Saved = false, Added = false, Unsaved = false, Hidden = false;
    int Parent = -1;  // the kind of the parent row; -1 top level
  };
  static int ParentKind(int Kind);
  static bool IsSlot(int Kind) { return Kind >= errReserved1 && Kind <= errReserved40; }
  void FillMessageRows();
  void RowFromRecord(TMessageRow& Row, const TReservedError& Entry) const;
  static void RowToRecord(const TMessageRow& Row, TReservedError& Entry);
  bool RowDiffersFromBuiltIn(const TMessageRow& Row) const;
  void SetStatusByBuiltIn(TMessageRow& Row);
  void MarkRowEdited(TMessageRow& Row, bool FromDetail);
  void CountEdited();
  void FocusCell(TFocusPlace Place) const;
  void ClearSlotRow(TMessageRow& Row);
  std::vector<int> TopRows() const;        // shown top-level kinds, in order
  std::vector<int> ShownChildren(int Kind) const;
  TMessageRow* Focused();
  const TMessageRow* Focused() const;
  void Reshow();
  void SortKinds(std::vector<int>& Kinds) const;

  TReservedErrorsArr& FLive;
  std::string FFileName;
  ISettings* FUserSettings;
  TReservedErrorsArr FSaved;
  TReservedErrorsArr FBuiltIn;
  std::array<TMessageRow, ReservedErrorKindCount> FRows;
  std::vector<int> FTop;  // shown top-level kinds
  TRowKey FFocused = 0;
  int FInVisibleCount = 0;
  int FNewErrorsEdited = 0;
  bool FCanRestore = false;
  int FSortColumn = -1;  // none: kind order
  bool FSortAscending = true;
};

// One of the two detail lists of the focused message: its text variants
// (ten rows) or its description parts (rows 1 to 5), numbered, the text
// column edited in place under the placeholder rule.
class TErrorManagerDetailRows final : public TFlatViewRows {
 public:
  enum TList { dlVariants, dlParts };
  TErrorManagerDetailRows(TErrorManagerPresenter& Presenter, TList List) : FPresenter(Presenter), FList(List) {}
  int FlatCount() const override;
  int ColumnCount() const override { return 2; }
  TViewColumn Column(int Column) const override;
  std::string Text(TRowKey Row, int Column) const override;
  std::optional<TEditControlDescr> Editor(TRowKey Row, int Column) const override;
  bool SetText(TRowKey Row, int Column, const std::string& Text) override;
  bool Enabled() const;
  // The focused message changed: every row shows again.
  void Refill();

 private:
  TErrorManagerPresenter& FPresenter;
  TList FList;
};

}  // namespace zavek
