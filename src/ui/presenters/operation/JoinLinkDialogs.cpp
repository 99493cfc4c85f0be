#include "ui/presenters/operation/JoinLinkDialogs.h"

#include <algorithm>

#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "project/DSLink.h"
#include "project/Project.h"
#include "ui/presenters/operation/KeyFieldLinkConversion.h"

namespace zavek {
namespace {

// The placeholder row that an empty grid always shows.
int JoinRowCount(int Links, int Placeholders) { return Links + (Links == 0 ? std::max(1, Placeholders) : Placeholders); }

template <class C>
void MoveJoinLink(C& Collection, int Row, int Delta) {
  const int Other = Row + Delta;
  // A placeholder holds no link: the collection refuses such a move.
  Collection.Move(Row, Other);
}

}  // namespace

// ---- Key-field links ------------------------------------------------------------------

TKeyFieldLinksDialog::TKeyFieldLinksDialog(TMDProject& Project, int LinkIndex, bool IsConvert)
    : TOperationCopyDialog(Project, LinkIndex, IsConvert) {}

int TKeyFieldLinksDialog::LinkCount() const { return EditLink().CollectFieldLinks().Count(); }

int TKeyFieldLinksDialog::RowCount() const { return JoinRowCount(LinkCount(), FPlaceholders); }

TMDItemFieldKeyLinks* TKeyFieldLinksDialog::LinkOfRow(int Row) const {
  return Row >= 0 && Row < LinkCount() ? EditLink().CollectFieldLinks().GetItemIndexLinks(Row) : nullptr;
}

std::string TKeyFieldLinksDialog::Cell(int Row, int Column) const {
  if (Column == 0) return std::to_string(Row + 1);
  const TMDItemFieldKeyLinks* L = LinkOfRow(Row);
  if (!L) return {};
  switch (Column) {
    case 1: return L->DatasetKO1Id;
    case 2: return L->DatasetKO1FieldId;
    case 3: return L->DatasetKO2Id;
    case 4: return L->DatasetKO2FieldId;
    case 5: return L->DatasetKO1FieldNum < 0 ? std::string() : std::to_string(L->DatasetKO1FieldNum);
    default: return {};
  }
}

TMDItemFieldKeyLinks* TKeyFieldLinksDialog::LinkForEdit(int Row) {
  if (TMDItemFieldKeyLinks* L = LinkOfRow(Row)) return L;
  if (Row < LinkCount() || Row >= RowCount()) return nullptr;
  if (FPlaceholders > 0) --FPlaceholders;
  return EditLink().CollectFieldLinks().AddItemIndexLinks();
}

void TKeyFieldLinksDialog::ChooseDataSet(int Row, TJoinSide Side, const std::string& Name) {
  if (!Name.empty())
    if (TMDItemFieldKeyLinks* L = LinkForEdit(Row)) {
      std::string& DS = Side == TJoinSide::jsMain ? L->DatasetKO1Id : L->DatasetKO2Id;
      if (DS != Name) (Side == TJoinSide::jsMain ? L->DatasetKO1FieldId : L->DatasetKO2FieldId).clear();
      DS = Name;
    }
  ApplyKeyFields(EditLink());
  Edited();
}

void TKeyFieldLinksDialog::ChooseField(int Row, TJoinSide Side, const std::string& Name) {
  TMDItemFieldKeyLinks* L = LinkOfRow(Row);
  if (!L || (Side == TJoinSide::jsMain ? L->DatasetKO1Id : L->DatasetKO2Id).empty()) return;
  if (!Name.empty()) (Side == TJoinSide::jsMain ? L->DatasetKO1FieldId : L->DatasetKO2FieldId) = Name;
  ApplyKeyFields(EditLink());
  Edited();
}

void TKeyFieldLinksDialog::ChooseRowNumber(int Row, const std::string& Text) {
  if (!Text.empty())
    if (TMDItemFieldKeyLinks* L = LinkForEdit(Row)) {
      int Number = -1;
      if (Text != "0") try {
          size_t used = 0;
          Number = std::stoi(Text, &used);
          if (used != Text.size()) Number = -1;
        } catch (const std::exception&) {
          Number = -1;
        }
      L->DatasetKO1FieldNum = Number;
    }
  ApplyKeyFields(EditLink());
  Edited();
}

int TKeyFieldLinksDialog::AddNear(int Row, bool Below) {
  if (!LinkOfRow(Row)) return -1;
  TMDCollectFieldKeyLinks& Links = EditLink().CollectFieldLinks();
  TMDItemFieldKeyLinks* L = Links.AddItemIndexLinks();
  const int Target = Row + (Below ? 1 : 0);
  Links.Move(L->ItemIndex(), Target);
  Edited();
  return Target;
}

bool TKeyFieldLinksDialog::CanMove(int Row, int Delta) const {
  return LinkOfRow(Row) && LinkOfRow(Row + Delta);
}

void TKeyFieldLinksDialog::Move(int Row, int Delta) {
  MoveJoinLink(EditLink().CollectFieldLinks(), Row, Delta);
  ApplyKeyFields(EditLink());
  Edited();
}

void TKeyFieldLinksDialog::Delete(int Row) {
  TMDItemFieldKeyLinks* L = LinkOfRow(Row);
  if (!L) return;
  L->DeleteSelf();
  ApplyKeyFields(EditLink());
  Edited();
}

bool TKeyFieldLinksDialog::ConvertEnabled() const { return LinkOfRow(0) && !IsConvert(); }

void TKeyFieldLinksDialog::AfterWriteBack() {
  if (TMDDSLink* Op = CurProject().Links().GetItemLink(LinkIndex())) ApplyKeyFields(*Op);
}

std::optional<int> TKeyFieldLinksDialog::Convert(const TJoinDialogOpener& OpenIndexLinks) {
  if (!ConvertEnabled()) return std::nullopt;
  if (ShowTaskMessage("Подтверждение", "Связи по ключевым полям будут заменены на связи по индексам.",
                      tmkConfirmation, tbYes | tbCancel) != mrYes)
    return std::nullopt;
  TMDProject Temp(ChangedProject().RunParams());
  Temp.Assign(&ChangedProject());
  ConvertKeyFieldsToIndexes(Temp, LinkIndex());
  if (OpenIndexLinks(Temp, LinkIndex(), true) != 1) return std::nullopt;
  return CommitFrom(Temp);
}

// ---- Index links ----------------------------------------------------------------------

TIndexLinksDialog::TIndexLinksDialog(TMDProject& Project, int LinkIndex, bool IsConvert)
    : TOperationCopyDialog(Project, LinkIndex, IsConvert) {}

int TIndexLinksDialog::LinkCount() const { return EditLink().CollectIndexLinks().Count(); }

int TIndexLinksDialog::RowCount() const { return JoinRowCount(LinkCount(), FPlaceholders); }

TMDItemIndexLinks* TIndexLinksDialog::LinkOfRow(int Row) const {
  return Row >= 0 && Row < LinkCount() ? EditLink().CollectIndexLinks().GetItemIndexLinks(Row) : nullptr;
}

std::string TIndexLinksDialog::Cell(int Row, int Column) const {
  if (Column == 0) return std::to_string(Row + 1);
  const TMDItemIndexLinks* L = LinkOfRow(Row);
  if (!L) return {};
  switch (Column) {
    case 1: return L->DatasetKO1Id;
    case 2: return L->DatasetKO1IndexId;
    case 3: return L->DatasetKO2Id;
    case 4: return L->DatasetKO2IndexId;
    default: return {};
  }
}

bool TIndexLinksDialog::BoxTicked(int Row) const {
  const TMDItemIndexLinks* L = LinkOfRow(Row);
  return L && L->Obligatory == iloObligatOff;
}

void TIndexLinksDialog::SetBox(int Row, bool Ticked) {
  if (TMDItemIndexLinks* L = LinkOfRow(Row)) {
    L->Obligatory = Ticked ? iloObligatOff : iloObligatOn;
    Edited();
  }
}

std::string TIndexLinksDialog::ObligatoryText(int Row) const {
  const TMDItemIndexLinks* L = LinkOfRow(Row);
  if (!L) return {};
  return L->Obligatory == iloObligatOn ? "Связь записей по индексу ОБЯЗАТЕЛЬНА." : "Связь записей по индексу НЕ ОБЯЗАТЕЛЬНА.";
}

TMDItemIndexLinks* TIndexLinksDialog::LinkForEdit(int Row) {
  if (TMDItemIndexLinks* L = LinkOfRow(Row)) return L;
  if (Row < LinkCount() || Row >= RowCount()) return nullptr;
  if (FPlaceholders > 0) --FPlaceholders;
  return EditLink().CollectIndexLinks().AddItemIndexLinks();
}

void TIndexLinksDialog::ChooseDataSet(int Row, TJoinSide Side, const std::string& Name) {
  if (Name.empty()) return;
  TMDItemIndexLinks* L = LinkForEdit(Row);
  if (!L) return;
  std::string& DS = Side == TJoinSide::jsMain ? L->DatasetKO1Id : L->DatasetKO2Id;
  if (DS != Name) (Side == TJoinSide::jsMain ? L->DatasetKO1IndexId : L->DatasetKO2IndexId).clear();
  DS = Name;
  Edited();
}

void TIndexLinksDialog::ChooseIndex(int Row, TJoinSide Side, const std::string& Name) {
  TMDItemIndexLinks* L = LinkOfRow(Row);
  if (!L || Name.empty() || (Side == TJoinSide::jsMain ? L->DatasetKO1Id : L->DatasetKO2Id).empty()) return;
  (Side == TJoinSide::jsMain ? L->DatasetKO1IndexId : L->DatasetKO2IndexId) = Name;
  Edited();
}

int TIndexLinksDialog::AddNear(int Row, bool Below) {
  if (!LinkOfRow(Row)) return -1;
  TMDCollectIndexLinks& Links = EditLink().CollectIndexLinks();
  TMDItemIndexLinks* L = Links.AddItemIndexLinks();
  const int Target = Row + (Below ? 1 : 0);
  Links.Move(L->ItemIndex(), Target);
  Edited();
  return Target;
}

bool TIndexLinksDialog::CanMove(int Row, int Delta) const { return LinkOfRow(Row) && LinkOfRow(Row + Delta); }

void TIndexLinksDialog::Move(int Row, int Delta) {
  MoveJoinLink(EditLink().CollectIndexLinks(), Row, Delta);
  Edited();
}

void TIndexLinksDialog::Delete(int Row) {
  if (TMDItemIndexLinks* L = LinkOfRow(Row)) {
    L->DeleteSelf();
    Edited();
  }
}

bool TIndexLinksDialog::ConvertEnabled() const { return LinkOfRow(0) && !IsConvert(); }

std::optional<int> TIndexLinksDialog::Convert(const TJoinDialogOpener& OpenKeyFieldLinks) {
  if (!ConvertEnabled()) return std::nullopt;
  if (ShowTaskMessage("Подтверждение", "Связи по индексам будут заменены на связи по ключевым полям.", tmkConfirmation,
                      tbYes | tbCancel) != mrYes)
    return std::nullopt;
  TMDProject Temp(ChangedProject().RunParams());
  try {
    Temp.Assign(&ChangedProject());
    ConvertIndexesToKeyFields(Temp, LinkIndex(), [](const std::string& Text) {
      ShowTaskMessage("Ошибка", Text, tmkError, tbOk);
    });
  } catch (const Exception& e) {
    // The conversion's own texts already end with its outer line.
    ShowTaskMessage("Ошибка", e.what(), tmkError, tbOk);
    return std::nullopt;
  }
  if (OpenKeyFieldLinks(Temp, LinkIndex(), true) != 1) return std::nullopt;
  return CommitFrom(Temp);
}

}  // namespace zavek
