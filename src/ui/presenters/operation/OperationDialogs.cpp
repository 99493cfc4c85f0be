/*
 * Runs the index list and the key-expression builder on the project copy that ChangedProject
 * returns. User actions go through a model, FList or FBuilder, and then report the change through
 * Edited. Nested windows are passed in as callables and may replace objects of the copy, so the
 * list is refilled and the builder is built again after them, also when they throw. The key dialog
 * therefore keeps positions, not pointers, and looks its objects up on each use.
 */
#include "ui/presenters/operation/OperationDialogs.h"

#include "Common/Sy/SyException.h"
#include "platform/DialogPresenter.h"
#include "project/DSLink.h"
#include "project/DataSetKO.h"
#include "project/Project.h"
#include "project/VarList.h"
#include "ui/presenters/common/PresenterServices.h"

namespace zavek {

// ---- Index list ------------------------------------------------------------------------

TIndexListDialog::TIndexListDialog(TMDProject& Project, int LinkIndex)
    : TOperationCopyDialog(Project, LinkIndex, false),
      FList(std::make_unique<TIndexListModel>(ChangedProject(), LinkIndex)) {}

// References into FList->Rows() taken before this call must not be used after it, as the rows are
// filled again.
void TIndexListDialog::Refill() {
  FList->ShowList();
  Edited();
}

TMDItemIndex* TIndexListDialog::AddIndex(int Row) {
  TMDItemIndex* Index = FList->AddIndex(Row);
  Edited();
  return Index;
}

TMDItemIndex* TIndexListDialog::AddIndexNear(int Row, bool Below) {
  TMDItemIndex* Index = FList->AddIndexNear(Row, Below);
  Edited();
  return Index;
}

bool TIndexListDialog::DeleteIndex(int Row) {
  // The question is asked only for an existing index row; a data-set row or a row out of range
  // returns false without any message.
  if (Row < 0 || Row >= static_cast<int>(FList->Rows().size()) ||
      FList->Rows()[static_cast<size_t>(Row)].Kind != TIndexRowKind::irIndex)
    return false;
  const bool Yes = ShowTaskMessage({}, FList->DeleteQuestion(Row), tmkConfirmation, tbYes | tbNo) == mrYes;
  if (Yes) FList->DeleteIndex(Row);
  // The refill happens after a "no" as well; only the return value tells whether the index went.
  Refill();
  return Yes;
}

void TIndexListDialog::DeleteWithoutQuestion(int Row) {
  if (Row < 0 || Row >= static_cast<int>(FList->Rows().size())) return;
  // The reference points into the model's rows, so nothing reads it once a deletion has run. An
  // index row loses that index, a data-set row all its indexes, and a row of another kind is only
  // refilled.
  const TIndexListRow& r = FList->Rows()[static_cast<size_t>(Row)];
  if (r.Kind == TIndexRowKind::irIndex) FList->DeleteIndex(Row);
  else if (r.Kind == TIndexRowKind::irDataSet) FList->DeleteAllIndexes(Row);
  Refill();
}

void TIndexListDialog::MoveIndex(int Row, int Delta) {
  FList->MoveIndex(Row, Delta);
  Edited();
}

void TIndexListDialog::MoveDataSet(int Row, int Delta) {
  FList->MoveDataSet(Row, Delta);
  Edited();
}

void TIndexListDialog::RenameIndex(int Row, const std::string& Name) {
  FList->RenameIndex(Row, Name);
  Refill();
}

void TIndexListDialog::SetIndexCaption(int Row, const std::string& Caption) {
  FList->SetIndexCaption(Row, Caption);
  Refill();
}

// The layout is switched by column alone, even when the row is no index. Only the return value
// depends on the row.
bool TIndexListDialog::ClickCell(int Row, TIndexListColumn Column, IKeyboardLayout& Keyboard) {
  if (Column == TIndexListColumn::icDescription) {
    Keyboard.Activate("00000419");
    return false;
  }
  if (Column != TIndexListColumn::icName) return false;
  Keyboard.Activate("00000409");
  return Row >= 0 && Row < static_cast<int>(FList->Rows().size()) &&
         FList->Rows()[static_cast<size_t>(Row)].Kind == TIndexRowKind::irIndex;
}

void TIndexListDialog::EditIndex(int Row, const TBuilderOpener& Open) {
  if (Row < 0 || Row >= static_cast<int>(FList->Rows().size())) return;
  const TIndexListRow& r = FList->Rows()[static_cast<size_t>(Row)];
  if (r.Kind != TIndexRowKind::irIndex) return;
  // The positions are read before the builder opens, because the row and the objects it points to
  // may be gone when it returns.
  const int DataSet = r.DataSet->ItemIndex(), Index = r.Index->ItemIndex();
  // The builder's "Да" replaces the copy's objects: the rows are refilled
  // whatever it answers.
  try {
    Open(ChangedProject(), DataSet, Index, LinkIndex());
  } catch (...) {
    Refill();
    throw;
  }
  Refill();
}

bool TIndexListDialog::EditIndexRules(int Row, const TDatasetKOWindowRunner& Run) {
  if (Row < 0 || Row >= static_cast<int>(FList->Rows().size())) return false;
  const TIndexListRow& r = FList->Rows()[static_cast<size_t>(Row)];
  if (r.Kind != TIndexRowKind::irIndex || !r.DataSet) return false;
  TDatasetKODesignerSettings s;
  s.MainPage = 2;
  // Row numbers count from 1 and the designer's index from 0, so the row numbered 3 opens index 2.
  s.IndexNum = r.Number - 1;
  s.IndexPage = 4;
  s.SetButtonsVisible = 0;
  // The data set is taken from the row before the designer runs; the row itself is not used after
  // that.
  TMDDataSetKO& DataSet = *r.DataSet;
  try {
    ShowDatasetKODesigner(DataSet, s, nullptr, Run);
  } catch (...) {
    Refill();
    throw;
  }
  Refill();
  return true;
}

// Nothing is returned unless the opener answers 1; the edits it made then stay in the copy, and
// the dialog goes on with refilled rows. An exception passes through after the same refill.
std::optional<int> TIndexListDialog::Link(const TJoinDialogOpener& Open) {
  int Result = 0;
  try {
    Result = Open(ChangedProject(), LinkIndex(), false);
  } catch (...) {
    Refill();
    throw;
  }
  Refill();
  if (Result != 1) return std::nullopt;
  return CommitFrom(ChangedProject());
}

// ---- Key-expression builder -----------------------------------------------------------

TKeyExpressionDialog::TKeyExpressionDialog(TMDProject& Project, int DataSet, int Index, int LinkIndex)
    : TOperationCopyDialog(Project, LinkIndex, false), FDataSet(DataSet), FIndex(Index) {
  // The builder is made in the body because the lookups need FDataSet and FIndex already set. The
  // "this->" picks the methods, since the parameters of the same names hide them.
  FBuilder = std::make_unique<TKeyExpressionBuilder>(this->DataSet(), this->Index());
}

// The lookup runs on every call, so a replaced object is found again at the same position. Callers
// should not keep the reference across a nested dialog.
TMDDataSetKO& TKeyExpressionDialog::DataSet() const {
  TMDDataSetKO* DS = ChangedProject().ListDSKO().GetItemDSKO(FDataSet);
  if (!DS) RaiseListIndexError(FDataSet);
  return *DS;
}

TMDItemIndex& TKeyExpressionDialog::Index() const {
  TMDItemIndex* I = DataSet().CollectIndexes().GetItemIndex(FIndex);
  if (!I) RaiseListIndexError(FIndex);
  return *I;
}

void TKeyExpressionDialog::Link(const TJoinDialogOpener& Open) {
  // The old builder is dropped first, since it was made from objects the link dialog may replace.
  // Until it is made again FBuilder is null, so Builder() and Caption() must not be called while
  // Open runs.
  FBuilder.reset();
  try {
    Open(ChangedProject(), LinkIndex(), false);
  } catch (...) {
    FBuilder = std::make_unique<TKeyExpressionBuilder>(DataSet(), Index());
    throw;
  }
  // Both the normal and the throwing path restore the builder, but only the normal one reports an
  // edit.
  FBuilder = std::make_unique<TKeyExpressionBuilder>(DataSet(), Index());
  TOperationCopyDialog::Edited();
}

TDatasetKODesignerSettings TKeyExpressionDialog::PickSettings(TKeyElementKind Kind, const TMDObj* Current) const {
  TDatasetKODesignerSettings s;
  s.SetButtonsVisible = 1;
  s.MainPage = 2;
  s.IndexNum = FIndex;
  // The rules page keeps its own menu; the other pages offer no edits.
  s.DisablePopUp = Kind != TKeyElementKind::keRule;
  switch (Kind) {
    case TKeyElementKind::keConst: s.IndexPage = 2; break;
    case TKeyElementKind::keVar: {
      s.IndexPage = 3;
      // A null Current or an object that is not a variable gives a null pointer here and leads to
      // tab 0, as does a variable of any other type.
      const auto* v = dynamic_cast<const TMDVar*>(Current);
      s.IndexVar = !v                               ? 0
                   : v->VarType() == trByMask       ? 1
                   : v->VarType() == trByLibrary    ? 2
                                                    : 0;
      break;
    }
    case TKeyElementKind::keRule: s.IndexPage = 4; break;
    default: s.IndexPage = 0; break;
  }
  return s;
}

// The two ways of picking report differently: the field window counts only when it answers 1,
// while for the other kinds the answer is ignored and s.Selected is read.
TMDObj* TKeyExpressionDialog::PickElement(TKeyElementKind Kind, const TMDObj* Current,
                                          const TDatasetKOWindowRunner& Run) {
  TMDObj* chosen = nullptr;
  if (Kind == TKeyElementKind::keField) {
    if (SelectDatasetKOField(DataSet(), chosen, nullptr, Run) != 1) return nullptr;
  } else {
    // The designer's answer tells whether it saved; what was chosen is
    // what it reports selected ("Выбрать" on an unchanged set answers "no
    // changes").
    TDatasetKODesignerSettings s = PickSettings(Kind, Current);
    ShowDatasetKODesigner(DataSet(), s, nullptr, Run);
    chosen = s.Selected;
  }
  TKeyElementKind got{};
  // The user can move to another page and select something else there, so the kind of the chosen
  // object is checked again. A variable chosen when a constant was asked for gives null.
  if (!chosen || !KeyElementKindOf(*chosen, got) || got != Kind) return nullptr;
  return chosen;
}

bool TKeyExpressionDialog::AddPicked(int Key, int At, TKeyElementKind Kind, const TDatasetKOWindowRunner& Run) {
  // The key is checked before the window opens, so the user is not asked to pick for a key that
  // does not exist. At is left to AddElement.
  if (Key < 0 || Key >= FBuilder->KeyCount()) return false;
  TMDObj* o = PickElement(Kind, nullptr, Run);
  if (!o || !FBuilder->AddElement(Key, At, *o)) return false;
  TOperationCopyDialog::Edited();
  return true;
}

bool TKeyExpressionDialog::EditElement(int Key, int Element, const TDatasetKOWindowRunner& Run) {
  if (Key < 0 || Key >= FBuilder->KeyCount() || Element < 0 || Element >= FBuilder->ElementCount(Key)) return false;
  const TKeyElement& e = FBuilder->Element(Key, Element);
  // A word that names nothing is replaced by a field.
  const TKeyElementKind kind = e.Kind == TKeyElementKind::keUnknown ? TKeyElementKind::keField : e.Kind;
  TMDObj* o = PickElement(kind, e.Object, Run);
  // Both a cancelled pick and a refusal by the builder return false without reporting an edit.
  if (!o || !FBuilder->SetElement(Key, Element, *o)) return false;
  TOperationCopyDialog::Edited();
  return true;
}

}  // namespace zavek
