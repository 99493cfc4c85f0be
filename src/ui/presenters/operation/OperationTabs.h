#pragma once
// The operation designer's tabs "Константы", "Переменные" ("по выражению",
// "по маске", "по справочнику") and "Правила": the shared designer lists
// (DesignerLists.h) over this designer's column maps. The message codes are
// shown, never edited here, and every code shows "Пусто": no message list
// stands behind an operation. The lists are made once and shown again on
// the operation taken anew, so a view bound to them stays valid while the
// rows never outlive a nested dialog's copy.
//
//   TOperationTabs tabs;
//   tabs.Show(op);
//   tabs.List(TTabList::tlRules).SetCell(0, TDesignerColumnId::RuleDescription, "Сумма не пуста");
#include <functional>
#include <memory>
#include <string>

#include "ui/presenters/designer/DesignerLists.h"

namespace zavek {

class TMDDSLink;

enum class TTabList { tlConsts, tlVarExpression, tlVarMask, tlVarLibrary, tlRules };
inline constexpr int kTabListCount = 5;

// This designer's column maps, in the order its lists show their columns.
TDesignerColumnMap OperationConstColumns();
TDesignerColumnMap OperationVarExpressionColumns();
TDesignerColumnMap OperationVarMaskColumns();
TDesignerColumnMap OperationVarLibraryColumns();
TDesignerColumnMap OperationRuleColumns();

class TOperationTabs {
 public:
  TOperationTabs();
  TOperationTabs(const TOperationTabs&) = delete;
  TOperationTabs& operator=(const TOperationTabs&) = delete;

  // Every list shows the operation's collections; nothing is written.
  void Show(TMDDSLink& Op);
  // No list shows anything (before a nested dialog replaces the objects).
  void Clear();
  TDesignerList& List(TTabList Which) { return *FLists[static_cast<size_t>(Which)]; }
  const TDesignerList& List(TTabList Which) const { return *FLists[static_cast<size_t>(Which)]; }

  // Hears every change made through any list.
  std::function<void()> OnEdit;

  // "Добавить" on a list; the new row.
  int Add(TTabList Which);
  // "Удалить" on a row after its question; true when it went.
  bool Delete(TTabList Which, int Row);

  // The shared text editor confirmed a text while the list of the active
  // tab was (Editing) in a cell edit of its focused row and column: an
  // identifier goes through the name setter, the other columns of the
  // table take the text as it is, any other column nothing. True when the
  // column is one of the table's.
  bool TextEditorConfirmed(TTabList Active, bool Editing, TDesignerColumnId Column, const std::string& Text);
  // The columns the text editor writes back into, per list.
  static bool TakesEditorText(TTabList Which, TDesignerColumnId Column);

  // The order by the displayed texts of the column (the dictionary list
  // keeps its order); ties by place, so the order is strict.
  int Compare(TTabList Which, int RowA, int RowB, TDesignerColumnId Column, bool Descending) const;

 private:
  TDesignerMessageCodes FCodes;
  std::unique_ptr<TDesignerList> FLists[kTabListCount];
};

}  // namespace zavek
