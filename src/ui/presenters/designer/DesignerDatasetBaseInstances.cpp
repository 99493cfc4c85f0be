/*
 * Presents a data set's control instances as a two-level list and shows one focused instance at a
 * time in a property grid and six lists. Focus is the hub: it loads messages, codes, rules,
 * variables, constants and properties, and Fill, AddInstance and the deletion of the focused
 * instance all end in it. Edits run the other way: a list or the grid changes the model, then
 * calls the page's edit callback. The row class keeps no copy of the instances, so a change to the
 * collection must be followed by Refresh. Fill has to run before AddInstance.
 */
#include "ui/presenters/designer/DesignerDatasetBaseInstances.h"

#include <algorithm>

#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "project/DataSet.h"
#include "project/InstanceList.h"
#include "project/VarList.h"
#include "ui/presenters/editor/EditorStyles.h"

namespace zavek {
namespace {

// The leading number is what UsingVersion stores, not the position in the drop-down: the first
// item stores 1, the second 0.
constexpr TImageComboItem kInstanceUsingItems[] = {
    {1, "для уточнения необходимого состава документов (информации)", -1},
    {0, "для подготовки сведений и выводов, отражаемых в акте проверки", -1},
};
// Four blanks after "-", and «ЭД» stands for 3 (there is no 2).
constexpr TImageComboItem kInstanceTypeItems[] = {
    {0, "«ЭСД» -    электронный структурированный документ", -1},
    {1, "«ЭВИ» -    выборка информации (набор записей)", -1},
    {3, "«ЭД» -    электронный документ", -1},
};

// ipeValue rows are edited by a combo box over a fixed item list. The other two share the buttoned
// text editor, and ipeDate only sets the Date flag handed to OnPopUp.
enum TInstanceParamEdit : uint8_t { ipeText, ipeDate, ipeValue };
struct TInstanceParamRow {
  TDesignerInstanceParamRows::TParam Param;
  const char* Caption;
  TInstanceParamEdit Edit;
};
// The order must match TParam, because rows are looked up here by index while RowOf derives a key
// from the enum value. ipUsing is 2, so its key is 3 and its entry has to stay third.
constexpr TInstanceParamRow kInstanceParamRows[] = {
    {TDesignerInstanceParamRows::ipId, "Идентификатор экземпляра описания загружаемого набора данных", ipeText},
    {TDesignerInstanceParamRows::ipCaption, "Наименование (описание) экземпляра", ipeText},
    {TDesignerInstanceParamRows::ipUsing, "Вариант использования запрошенного набора данных", ipeValue},
    {TDesignerInstanceParamRows::ipType, "Вид предоставления набора данных", ipeValue},
    {TDesignerInstanceParamRows::ipDocDate, "Дата заявки", ipeDate},
    {TDesignerInstanceParamRows::ipNumber, "Номер заявки", ipeText},
    {TDesignerInstanceParamRows::ipNumPoint, "Номер пункта заявки", ipeText},
    {TDesignerInstanceParamRows::ipPlanDate, "Плановая дата представления", ipeDate},
    {TDesignerInstanceParamRows::ipFactDate, "Фактическая дата приема", ipeDate},
};

std::span<const TImageComboItem> InstanceParamItems(TDesignerInstanceParamRows::TParam Param) {
  if (Param == TDesignerInstanceParamRows::ipUsing) return kInstanceUsingItems;
  if (Param == TDesignerInstanceParamRows::ipType) return kInstanceTypeItems;
  return {};
}

// Gives a pointer into the instance's own request data, so the same function serves reading in
// Value and writing in Commit. The identifier, caption, using and type have no request field and
// yield nullptr; both callers handle those four before they dereference the result.
std::string* InstanceRequestField(TMDItemInstance& Inst, TDesignerInstanceParamRows::TParam Param) {
  TMDRequestInfo& r = Inst.RequestInfo();
  switch (Param) {
    case TDesignerInstanceParamRows::ipDocDate: return &r.RequestDate;
    case TDesignerInstanceParamRows::ipNumber: return &r.RequestNumber;
    case TDesignerInstanceParamRows::ipNumPoint: return &r.RequestNumPoint;
    case TDesignerInstanceParamRows::ipPlanDate: return &r.PlanEndDate;
    case TDesignerInstanceParamRows::ipFactDate: return &r.FactEndDate;
    default: return nullptr;
  }
}

}  // namespace

// ---- Instance rows

int TDesignerInstanceRows::RowCount(TRowKey Parent) const {
  // The root has exactly one child, key 1; the further instances hang under that key and have no
  // children themselves.
  if (Parent == kRootRow) return 1;
  return Parent == 1 ? FDataSet.CollectInstances().Count() : 0;
}

TRowKey TDesignerInstanceRows::Row(TRowKey Parent, int Index) const {
  // Further instance 0 gets key 2, instance 3 gets key 5; IndexOf and Instance subtract the same
  // 2. Keys follow positions, so after a deletion the later instances move down by one key and an
  // old key must not be kept.
  return Parent == kRootRow ? 1 : static_cast<TRowKey>(Index) + 2;
}

TRowKey TDesignerInstanceRows::ParentOf(TRowKey Row) const { return Row <= 1 ? kRootRow : 1; }
int TDesignerInstanceRows::IndexOf(TRowKey Row) const { return Row <= 1 ? 0 : static_cast<int>(Row) - 2; }

TMDItemInstance* TDesignerInstanceRows::Instance(TRowKey Row) const {
  if (Row == 1) return &FDataSet.ItemInstance();
  if (Row < 2) return nullptr;
  return FDataSet.CollectInstances().GetItemInstances(static_cast<int>(Row) - 2);
}

// Searches by address, not by name. Null and an instance that is not in this data set both give
// kRootRow.
TRowKey TDesignerInstanceRows::KeyOf(const TMDItemInstance* Instance) const {
  if (!Instance) return kRootRow;
  if (Instance == &FDataSet.ItemInstance()) return 1;
  const TMDCollectInstances& list = FDataSet.CollectInstances();
  for (int i = 0; i < list.Count(); ++i)
    if (list.GetItemInstances(i) == Instance) return static_cast<TRowKey>(i) + 2;
  return kRootRow;
}

std::string TDesignerInstanceRows::Text(TRowKey Row, int) const {
  // The override applies to the top row alone; when it is empty the own instance's identifier
  // shows.
  if (Row == 1 && !FTopText.empty()) return FTopText;
  const TMDItemInstance* i = Instance(Row);
  return i ? i->MDName() : std::string();
}

void TDesignerInstanceRows::SetTopText(std::string Text) {
  FTopText = std::move(Text);
  NotifyChanged(1, 0, 0);
}

// Nothing happens between the two notifications because the rows are read from the data set on
// demand. Call it after the collection has changed, so that views read the new state.
void TDesignerInstanceRows::Refresh() const {
  NotifyBeginReset();
  NotifyEndReset();
}

// ---- Instance properties

int TDesignerInstanceParamRows::FlatCount() const { return static_cast<int>(std::size(kInstanceParamRows)); }

TViewColumn TDesignerInstanceParamRows::Column(int Column) const {
  return Column == 0 ? TViewColumn{"Свойство", caLeft, 330} : TViewColumn{"Значение", caLeft, 300};
}

std::string TDesignerInstanceParamRows::Value(TParam Param) const {
  // The defaults are looked at before the null check, so they show even when no instance is set.
  if (Param == ipId && FDefaults) return FDefaults->Id;
  if (Param == ipCaption && FDefaults) return FDefaults->Caption;
  if (!FInstance) return {};
  switch (Param) {
    case ipId: return FInstance->MDName();
    case ipCaption: return FInstance->MDCaption();
    case ipUsing: return std::to_string(FInstance->UsingVersion);
    case ipType: return std::to_string(FInstance->TypeDataset);
    default: return *InstanceRequestField(*FInstance, Param);
  }
}

std::string TDesignerInstanceParamRows::Text(TRowKey Row, int Column) const {
  const TInstanceParamRow& r = kInstanceParamRows[IndexOfKey(Row)];
  if (Column == 0) return r.Caption;
  const std::string value = Value(r.Param);
  if (r.Edit == ipeValue && FInstance) {
    const int v = r.Param == ipUsing ? static_cast<int>(FInstance->UsingVersion) : static_cast<int>(FInstance->TypeDataset);
    // The number is replaced by its description only if the item list knows it. A stored type of 2
    // has no item, so the cell falls through and shows "2".
    if (const TImageComboItem* item = FindImageComboItem(InstanceParamItems(r.Param), v)) return item->Description;
  }
  return value;
}

std::optional<TEditControlDescr> TDesignerInstanceParamRows::Editor(TRowKey Row, int Column) const {
  const TInstanceParamRow& r = kInstanceParamRows[IndexOfKey(Row)];
  if (Column != 1 || !FInstance) return std::nullopt;
  // While the defaults stand in for the first two rows, those rows show the data set's values and
  // not the instance's; Commit refuses them under the same condition.
  if ((r.Param == ipId || r.Param == ipCaption) && FDefaults) return std::nullopt;
  if (r.Edit == ipeValue) {
    const int v = r.Param == ipUsing ? static_cast<int>(FInstance->UsingVersion) : static_cast<int>(FInstance->TypeDataset);
    return ImageComboEditor(InstanceParamItems(r.Param), v);
  }
  TEditControlDescr d;
  d.Kind = TEditControlDescr::ecButtonedEdit;
  d.RightButtonVisible = true;
  d.Text = Value(r.Param);
  if (OnPopUp) {
    // The callback and the row's data are captured by value, so the button handler does not depend
    // on this object. A cancelled pop-up returns no value and the handler gives back the text the
    // editor opened with.
    auto popUp = OnPopUp;
    const TParam param = r.Param;
    const std::string current = d.Text;
    const bool date = r.Edit == ipeDate;
    d.OnRightButton = [popUp, param, current, date](const TEditControlDescr::TCellRect&) {
      return popUp(param, current, date).value_or(current);
    };
  }
  return d;
}

bool TDesignerInstanceParamRows::SetText(TRowKey Row, int Column, const std::string& Text) {
  if (Column != 1) return false;
  return Commit(kInstanceParamRows[IndexOfKey(Row)].Param, Text);
}

// Returns false when the value is refused and true when it is accepted, even if nothing changed.
// OnEdit, OnRenamed and the cell notification follow only a real change of the stored value.
bool TDesignerInstanceParamRows::Commit(TParam Param, const std::string& Text) {
  if (!FInstance) return false;
  if ((Param == ipId || Param == ipCaption) && FDefaults) return false;
  const std::string before = Value(Param);
  switch (Param) {
    case ipId:
      // An empty identifier would leave the instance without a name.
      if (Text.empty()) return false;
      FInstance->SetMDName(Text);
      break;
    case ipCaption: FInstance->SetMDCaption(Text); break;
    case ipUsing:
    case ipType: {
      // Accepts either the description from the drop-down or the number as text. For ipType both
      // "3" and the «ЭД» description store 3, while "2" matches no item and is refused with the
      // model untouched.
      const auto items = InstanceParamItems(Param);
      const auto it = std::find_if(items.begin(), items.end(), [&](const TImageComboItem& i) {
        return Text == i.Description || Text == std::to_string(i.Value);
      });
      if (it == items.end()) return false;
      if (Param == ipUsing)
        FInstance->UsingVersion = static_cast<enumUsingVersion>(it->Value);
      else
        FInstance->TypeDataset = static_cast<enumTypeDataset>(it->Value);
      break;
    }
    default: *InstanceRequestField(*FInstance, Param) = Text;
  }
  // Compares stored values rather than the typed text, so choosing the description of the number
  // already stored is not reported as an edit.
  if (Value(Param) == before) return true;
  if (OnEdit) OnEdit();
  if (Param == ipId && OnRenamed) OnRenamed(*FInstance);
  NotifyChanged(RowOf(Param), 1, 1);
  return true;
}

// Leaving out Defaults drops the earlier ones, so a plain Show returns the first two rows to the
// instance's own identifier and caption. Both members change inside the reset, so views never read
// a new instance with old defaults after it ends.
void TDesignerInstanceParamRows::Show(TMDItemInstance* Instance, std::optional<TDefaults> Defaults) {
  NotifyBeginReset();
  FInstance = Instance;
  FDefaults = std::move(Defaults);
  NotifyEndReset();
}

// ---- The page

TDesignerInstancesPage::TDesignerInstancesPage(TMDDatasetBase& DataSet, std::function<void()> OnEdit)
    : FDataSet(DataSet),
      FOnEdit(std::move(OnEdit)),
      FInstanceRows(DataSet),
      FVarLibrary(VarLibraryColumns(), &FCodes),
      FVarExpression(VarExpressionColumns(), &FCodes),
      FVarMask(VarMaskColumns(), &FCodes),
      FRules(RuleColumns(), &FCodes),
      FConsts(ConstColumns(), &FCodes),
      FErrors(ErrorColumns(), &FCodes) {
  FRules.MarksSyntaxErrors = true;
  for (TDesignerList* l : {&FVarLibrary, &FVarExpression, &FVarMask, &FRules, &FConsts})
    l->OnEdit = [this] { Edited(); };
  // Messages feed the codes used by the other lists, so an edit here must also rebuild those
  // codes; that is why this list is not in the loop above.
  FErrors.OnEdit = [this] {
    Edited();
    MessagesChanged();
  };
  FParams.OnEdit = [this] { Edited(); };
  FParams.OnRenamed = [this](TMDItemInstance& I) {
    const TRowKey key = FInstanceRows.KeyOf(&I);
    // The own instance may still be hidden behind the text set by ShowDefaults; without clearing
    // it the top row would not show the new identifier.
    if (key == 1) FInstanceRows.SetTopText({});
    FInstanceRows.Refresh();
  };
}

void TDesignerInstancesPage::Fill() {
  FFilled = true;
  FInstanceRows.SetTopText({});
  FInstanceRows.Refresh();
  TMDCollectInstances& list = FDataSet.CollectInstances();
  Focus(list.Count() > 0 ? list.GetItemInstances(0) : &FDataSet.ItemInstance());
}

// Null is ignored and the previous focus stays; Detach is the way to let go of it. The tick filter
// survives a change of focus and is applied to the new instance's messages.
void TDesignerInstancesPage::Focus(TMDItemInstance* Instance) {
  if (!Instance) return;
  FFocused = Instance;
  ShowInstanceErrors(&Instance->CollectErrors(), FErrors, FTicked);
  // The codes are rebuilt before the rules and variables are shown, since those lists draw on
  // them.
  FCodes.Rebuild(&Instance->CollectErrors());
  ShowInstanceRules(&Instance->CollectRules(), FRules);
  std::vector<std::string> fields;
  for (int i = 0; i < FDataSet.CountField(); ++i) fields.push_back(FDataSet.GetField(i)->MDName());
  FVarLibrary.DataSetFields = fields;
  // A failure in the variables is reported and the method goes on, so the constants and properties
  // still switch to the new instance.
  try {
    ShowInstanceVars(&Instance->CollectVars(), FVarLibrary, FVarExpression, FVarMask);
  } catch (const Exception& e) {
    ShowError(e.what(), false);  // a variable of a kind no list shows
  }
  ShowInstanceConsts(&Instance->CollectConsts(), FConsts);
  FParams.Show(Instance);
}

void TDesignerInstancesPage::EditCalcOrder(const std::function<void(TMDCollectVars&)>& Dialog) {
  if (!FFocused) return;
  TMDCollectVars& vars = FFocused->CollectVars();
  // Records the sequence of variable addresses, so A, B, C turned into A, C, B is seen as a
  // change, while a dialog closed without reordering neither reports an edit nor reloads the
  // lists.
  const auto order = [&vars] {
    std::vector<const TMDVar*> items;
    for (int i = 0; i < vars.Count(); ++i) items.push_back(vars.GetItemVar(i));
    return items;
  };
  const std::vector<const TMDVar*> before = order();
  Dialog(vars);
  if (order() == before) return;
  Edited();
  ShowInstanceVars(&vars, FVarLibrary, FVarExpression, FVarMask);
}

TMDItemInstance& TDesignerInstancesPage::AddInstance() {
  if (!FFilled) throw Exception("Не заполнен список экземпляров");
  TMDItemInstance* inst = FDataSet.CollectInstances().AddItemInstance("INST_001");
  FInstanceRows.Refresh();
  Edited();
  Focus(inst);
  return *inst;
}

bool TDesignerInstancesPage::CanDelete(const TMDItemInstance* Instance) const {
  // The own instance has key 1 and is refused here, as are null and an instance of another data
  // set.
  return Instance && FInstanceRows.KeyOf(Instance) >= 2;
}

bool TDesignerInstancesPage::DeleteInstance(TMDItemInstance* Instance) {
  if (!CanDelete(Instance)) return false;
  if (ShowTaskMessage({}, "Вы уверены, что хотите удалить \"" + Instance->MDName() + "\"?", tmkConfirmation,
                      tbYes | tbNo) != mrYes)
    return false;
  // Has to be worked out before DeleteSelf, as do the name in the question above and the
  // membership check: the pointer must not be used for the object afterwards.
  const bool wasFocused = Instance == FFocused;
  Instance->DeleteSelf();
  FInstanceRows.Refresh();
  Edited();
  // The own instance cannot be deleted, so it is there to take the focus. If another instance was
  // focused, it keeps the focus.
  if (wasFocused) Focus(&FDataSet.ItemInstance());
  return true;
}

// The focus itself does not move. The next Focus brings the instance's own values back to the
// grid, but the top row keeps this text until Fill, a rename of the own instance or another call
// replaces it.
void TDesignerInstancesPage::ShowDefaults(const std::string& Id, const std::string& Caption) {
  FInstanceRows.SetTopText(Id);
  FParams.Show(FFocused ? FFocused : &FDataSet.ItemInstance(), TDesignerInstanceParamRows::TDefaults{Id, Caption});
}

std::vector<std::string> TDesignerInstancesPage::FilterItems() const {
  std::vector<std::string> items;
  for (int i = 0; i < FDataSet.CountField(); ++i) items.push_back(FDataSet.GetField(i)->MDName());
  return items;
}

std::string TDesignerInstancesPage::FilterText() const {
  if (FTicked.empty()) return "Пусто";
  std::string text;
  for (const std::string& t : FTicked) text += (text.empty() ? "" : ", ") + t;
  return text;
}

// The ticks are stored first and stay even if the model throws, so a later Focus filters by them.
// With nothing ticked the connected fields are not worked out and the list is simply shown again.
void TDesignerInstancesPage::SetFilter(const std::vector<std::string>& Ticked) {
  FTicked = Ticked;
  if (!FTicked.empty() && FFocused) {
    // The model names what it cannot work out; the list stays as it was.
    try {
      FFocused->CollectErrors().ExecuteActualizationListConnectField();
    } catch (const Exception& e) {
      ShowError(e.what(), false);
      return;
    }
  }
  if (FFocused) ShowInstanceErrors(&FFocused->CollectErrors(), FErrors, FTicked);
}

void TDesignerInstancesPage::ClearFilter() {
  FTicked.clear();
  if (FFocused)
    ShowInstanceErrors(&FFocused->CollectErrors(), FErrors);
  else
    FErrors.Show(nullptr);
}

// Clears the focus, the six lists and the grid, all of which refer to objects of the data set;
// later calls that need a focused instance then do nothing or fall back to the own one.
void TDesignerInstancesPage::Detach() {
  FFocused = nullptr;
  for (TDesignerList* l : {&FVarLibrary, &FVarExpression, &FVarMask, &FRules, &FConsts, &FErrors}) l->Show(nullptr);
  FParams.Show(nullptr);
  FInstanceRows.Refresh();
}

void TDesignerInstancesPage::MessagesChanged() {
  // With nothing focused the codes come from the own instance's messages. The rebuild comes first
  // so that the refreshed cells read the new codes.
  FCodes.Rebuild(FFocused ? &FFocused->CollectErrors() : &FDataSet.ItemInstance().CollectErrors());
  for (TDesignerList* l : {&FVarLibrary, &FVarExpression, &FVarMask, &FRules}) l->RefreshAll();
}

}  // namespace zavek
