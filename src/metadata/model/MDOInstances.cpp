/*
 * Holds one data set instance, its request information and the list of instances, and shows all
 * three in the configuration tree. An instance keeps its parts behind accessors that create them
 * on demand, so code that must not create a part reads the pointer field instead. Tree nodes carry
 * a number, and the same number selects the title, the shown value, the edit control and the field
 * written back. Assign rebuilds an instance from another one, and Prep readies the parts for a
 * run, variables before the rules that use them. Menu commands change the model here and return
 * notices for the form.
 */
#include "metadata/model/MDOInstances.h"

#include "metadata/catalog/AttributeKeys.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

// Title keys of request nodes 1 to 7, where node i uses entry i - 1. The order must match the
// value array in NodeValue, or a title would stand beside another field's text.
constexpr const char* kRequestNodes[7] = {attrKey_ODSMD_DS_RQ_02, attrKey_ODSMD_DS_RQ_03, attrKey_ODSMD_DS_RQ_04,
                                          attrKey_ODSMD_DS_RQ_05, attrKey_ODSMD_DS_RQ_06, attrKey_ODSMD_DS_RQ_07,
                                          attrKey_ODSMD_DS_RQ_08};
// Title keys of instance nodes 1 to 4: ID, Name, UsingVersion, TypeDataset. The switches in
// SetValuesToTree, AddControlEdit and SetValueFromTree rely on this order.
constexpr const char* kInstanceNodes[4] = {attrKey_ODSMD_DS_INSTS_INST_01, attrKey_ODSMD_DS_INSTS_INST_02,
                                           attrKey_ODSMD_DS_INSTS_INST_03, attrKey_ODSMD_DS_INSTS_INST_04};

// The value whose caption equals the text; other texts leave it.
template <class Row, size_t N, class E>
void FromCaption(std::string_view text, const Row (&rows)[N], E& field) {
  if (const Row* row = RowByText(text, rows, &Row::Note, TCaseFold::Exact)) field = row->Kind;
}

}  // namespace

// Works through the variables and looks each code up among the messages, so several variables
// sharing a code simply set the same description again. A code with no description is passed over
// and nothing is added to the list.
void MarkVariableMessagesInformational(TMDOVars& vars, TMDOErrors& errors) {
  for (int32_t i = 0; i < vars.GetCount(); ++i) {
    const TMDOVar* v = vars.Items(i);
    if (v->ErrorCode == -1) continue;
    if (TMDOError* e = errors.ErrorByCode(v->ErrorCode)) {
      e->ErrorState = esMessage;
      // The ESD level goes through its setter and is read back below for the second pair, so both
      // first values must be set before CriticalESD2 and CriticalEVI2 are filled.
      e->SetCriticalESD(eclContinue);
      e->CriticalEVI = eclContinue;
      e->CriticalESD2 = e->CriticalESD();
      e->CriticalEVI2 = e->CriticalEVI;
    }
  }
}

// ---- TMDORequestInfo

void TMDORequestInfo::Assign(const TCommentedObject& source) {
  // The cast gives null for an object of another class, and then nothing is copied.
  const auto* src = dynamic_cast<const TMDORequestInfo*>(&source);
  if (!src || src == this) return;
  ID = src->ID;
  Numb = src->Numb;
  Date = src->Date;
  PointNumb = src->PointNumb;
  PointDatePlan = src->PointDatePlan;
  PointDateFact = src->PointDateFact;
  FilePathInfo = src->FilePathInfo;
  Comment = src->Comment;
}

// The single mapping from node number to field, shared by display, editing and writing back. Node
// 1 is Numb and node 7 is Comment; 0 and 8 give null. ID is not in the array, so it cannot be seen
// or changed through the tree.
std::string* TMDORequestInfo::NodeValue(int32_t index) {
  std::string* values[7] = {&Numb, &Date, &PointNumb, &PointDatePlan, &PointDateFact, &FilePathInfo, &Comment};
  return index >= 1 && index <= 7 ? values[index - 1] : nullptr;
}

// The parent node has number 0 and the value nodes 1 to 7. All are tied to this same object, so
// the number alone tells them apart.
void TMDORequestInfo::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "REQUESTINFO", this);
  for (int32_t i = 1; i <= 7; ++i) AddTreeNode(tree, own, i, AttrTitle8(kRequestNodes[i - 1]), this);
}

std::string TMDORequestInfo::SetValuesToTree(int32_t column, int32_t index) {
  if (column == 0) {
    if (index == 0) return "REQUESTINFO";
    return index >= 1 && index <= 7 ? AttrTitle8(kRequestNodes[index - 1]) : std::string();
  }
  // Values stand in column 1 only; any other column leaves the pointer null and yields an empty
  // text.
  const std::string* v = column == 1 ? NodeValue(index) : nullptr;
  return v ? *v : std::string();
}

std::optional<TEditControlDescr> TMDORequestInfo::AddControlEdit(int32_t index) {
  const std::string* v = NodeValue(index);
  if (!v) return std::nullopt;
  TEditControlDescr d = CreateEdit();
  d.Text = *v;
  return d;
}

// The text is stored as typed, and a number without a field, such as the heading's 0, changes
// nothing.
void TMDORequestInfo::SetValueFromTree(int32_t index, std::string_view newText) {
  if (std::string* v = NodeValue(index)) *v = std::string(newText);
}

// ---- TMDODatasetInstance

TMDODatasetInstance::TMDODatasetInstance(TCommentedObject* owner) : TCommentedAtt(owner) { Init(); }

TMDODatasetInstance::~TMDODatasetInstance() = default;

// Like the four accessors below, creates the part on the first call with this instance as its
// owner. The returned reference stays valid for the life of the instance, because the pointer is
// not replaced afterwards.
TMDOErrors& TMDODatasetInstance::Errors() {
  if (!fErrors) fErrors = std::make_unique<TMDOErrors>(this);
  return *fErrors;
}
TMDORequestInfo& TMDODatasetInstance::RequestInfo() {
  if (!fRequestInfo) fRequestInfo = std::make_unique<TMDORequestInfo>(this);
  return *fRequestInfo;
}
TMDORules& TMDODatasetInstance::Rules() {
  if (!fRules) fRules = std::make_unique<TMDORules>(this);
  return *fRules;
}
TMDOConsts& TMDODatasetInstance::Consts() {
  if (!fConsts) fConsts = std::make_unique<TMDOConsts>(this);
  return *fConsts;
}
TMDOVars& TMDODatasetInstance::Vars() {
  if (!fVars) fVars = std::make_unique<TMDOVars>(this);
  return *fVars;
}

// Going through the accessors creates the constants, rules and messages. Variables and request
// information are not touched, so HasVars and HasRequestInfo are still false right after
// construction.
void TMDODatasetInstance::Init() {
  ID.clear();
  Name.clear();
  UsingVersion = uvNONE;
  TypeDataset = tdNONE;
  Consts().Init();
  Rules().Init();
  Errors().Init();
}

void TMDODatasetInstance::Assign(const TCommentedObject& source) {
  // The accessors are not const because they may create a part, hence the cast on the source.
  // After the copy HasVars and HasRequestInfo are true on both sides, even where the lists are
  // empty.
  auto* src = const_cast<TMDODatasetInstance*>(dynamic_cast<const TMDODatasetInstance*>(&source));
  if (!src || src == this) return;
  TCommentedAtt::Assign(source);
  // Must stay behind the self-assignment check above, since clearing would otherwise destroy the
  // very data to be copied.
  Init();
  ID = src->ID;
  Name = src->Name;
  UsingVersion = src->UsingVersion;
  TypeDataset = src->TypeDataset;
  RequestInfo().Assign(src->RequestInfo());
  Vars().Assign(src->Vars());
  Consts().Assign(src->Consts());
  Rules().Assign(src->Rules());
  Errors().Assign(src->Errors());
}

// Variables come first because the rules are prepared against them. The messages are marked last,
// once both lists are prepared. A failure in any step is reported with the ID of this instance.
void TMDODatasetInstance::Prep() {
  try {
    Vars().Prep();
    Consts().Prep();
    Rules().Prep(&Vars());
    Errors().Prep();
    MarkVariableMessagesInformational(Vars(), Errors());
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой подготовки экземпляра \"%s\" к выполнению.", MsgText(ID).c_str()));
  }
}

void TMDODatasetInstance::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "INSTANCES", this);
  for (int32_t i = 1; i <= 4; ++i) AddTreeNode(tree, own, i, AttrTitle8(kInstanceNodes[i - 1]), this);
  // Reads the field and not Vars(), so drawing the tree does not create a variable list. The three
  // lists below exist since construction and can be asked directly. An empty list gets no node.
  if (fVars && fVars->GetCount()) fVars->AddVirtualNode(tree, own);
  if (Consts().GetCount()) Consts().AddVirtualNode(tree, own);
  if (Rules().GetCount()) Rules().AddVirtualNode(tree, own);
  if (Errors().GetCount()) Errors().AddVirtualNode(tree, own);
}

std::string TMDODatasetInstance::SetValuesToTree(int32_t column, int32_t index) {
  if (column == 0) {
    if (index == 0) return ID;
    return index >= 1 && index <= 4 ? AttrTitle8(kInstanceNodes[index - 1]) : std::string();
  }
  if (column != 1) return std::string();
  switch (index) {
    case 1: return ID;
    case 2: return Name;
    // The enum value is the row position, so the caption tables must keep their rows in the order
    // of the enum values.
    case 3: return To8(enumUsingVersionInfos[UsingVersion].Note);
    case 4: return To8(enumTypeDatasetInfos[TypeDataset].Note);
    default: return std::string();
  }
}

std::optional<TEditControlDescr> TMDODatasetInstance::AddControlEdit(int32_t index) {
  switch (index) {
    case 1:
    case 2: {
      TEditControlDescr d = CreateEdit();
      d.Text = index == 1 ? ID : Name;
      return d;
    }
    // The list offers the Note captions, the same column FromCaption searches, so a picked entry
    // finds its way back to its enum value.
    case 3: return EnumListControl(CreateComboBox(), enumUsingVersionInfos, UsingVersion, TRowLabel::Note);
    case 4: return EnumListControl(CreateComboBox(), enumTypeDatasetInfos, TypeDataset, TRowLabel::Note);
    default: return std::nullopt;
  }
}

void TMDODatasetInstance::SetValueFromTree(int32_t index, std::string_view newText) {
  switch (index) {
    case 1: ID = std::string(newText); return;
    case 2: Name = std::string(newText); return;
    // Text that matches no caption exactly, including letter case, leaves the present value in
    // place.
    case 3: FromCaption(newText, enumUsingVersionInfos, UsingVersion); return;
    case 4: FromCaption(newText, enumTypeDatasetInfos, TypeDataset); return;
    default: return;
  }
}

// The checks look at the pointer fields, so opening the menu creates no part. Command numbers must
// match the cases in DoPopUpMenuCommand: 0 asks for deletion and the nc values add a first item to
// a section.
void TMDODatasetInstance::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  // A section is made once; its lists are made only when first asked for.
  auto Empty = [](const auto& list) { return !list || list->GetCount() == 0; };
  TCommentedAtt::PopUpMenuItems(menuItem, tree, node);
  menuItem.Items.push_back({ClassRow()->DeleteCaption, 0, {}, ClassRow()->DeleteImage});
  menuItem.Items.push_back({"-", -1, {}, -1});
  menuItem.Items.push_back({"Добавить секцию переменных", ncVars, {}, -1, Empty(fVars)});
  menuItem.Items.push_back({"Добавить секцию констант", ncConsts, {}, -1, Empty(fConsts)});
  menuItem.Items.push_back({"Добавить секцию правил", ncRules, {}, -1, Empty(fRules)});
  menuItem.Items.push_back({"Добавить секцию сообщений", ncErrors, {}, -1, Empty(fErrors)});
}

TFormNotices TMDODatasetInstance::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  TFormNotices out;
  const int32_t tag = menuItem.Command;
  switch (tag) {
    // Nothing is deleted here; the form receives a request, so the object is still alive for the
    // base class call below.
    case 0: out.push_back({TFormNotice::kDeleteRequest, this, ClassRow()->Notice}); break;
    case ncVars: {
      TMDOVar* added = Vars().Add();
      // The identifier is asked for after Add, when the new item is already in the list.
      added->Id = Vars().AddedItemId();
      break;
    }
    case ncRules: {
      TMDORule* added = Rules().Add();
      added->ID = Rules().AddedItemId();
      break;
    }
    case ncErrors: {
      // The count is taken before Add, so the new code equals the item's zero-based position: 0 in
      // an empty list, 3 after three messages.
      const int32_t before = Errors().GetCount();
      Errors().Add()->ErrorCode = before;
      break;
    }
    case ncConsts: {
      TMDOConst* added = Consts().Add();
      added->Id = Consts().AddedItemId();
      break;
    }
    default: break;
  }
  if (tag == ncVars || tag == ncRules || tag == ncErrors || tag == ncConsts)
    out.push_back({TFormNotice::kItemAdded, this, tag});
  // The instance's own notices come before those of the base class in the returned list.
  TFormNotices base = TCommentedAtt::DoPopUpMenuCommand(menuItem);
  out.insert(out.end(), base.begin(), base.end());
  return out;
}

// ---- TMDODatasetInstances

TMDODatasetInstance* TMDODatasetInstances::Add() {
  // The list owns the new instance; the returned pointer is only for filling it in and dies with
  // the item.
  return fItems.Append(std::make_unique<TMDODatasetInstance>(this));
}

void TMDODatasetInstances::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDODatasetInstances*>(&source);
  TCommentedObject::Assign(source);
  if (!src || src == this) return;
  // Comes after the self check, as clearing would empty the source too. Each copy is then created
  // with this list as its owner and filled by the instance's own Assign.
  Init();
  for (const auto& inst : src->fItems) Add()->Assign(*inst);
}

// Searches in list order, so the first of several matching identifiers wins. A miss gives null
// unless fbsExceptionIfNull is set; that exception is thrown inside the try, so the caller
// receives it wrapped in the search message.
TMDODatasetInstance* TMDODatasetInstances::InstanceByID(std::string_view id, TOptionFindByStrIdSet options) const {
  try {
    for (const auto& inst : fItems)
      if (IdMatches(inst->ID, id, options)) return inst.get();
    if (options.Contains(fbsExceptionIfNull))
      throw Exception(StrFormat("Не найден экземпляр с идентификатором \"%s\".", MsgText(id).c_str()));
    return nullptr;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой поиска экземпляра ЗНД с идентификатором \"%s\".", MsgText(id).c_str()));
  }
}

int32_t TMDODatasetInstances::InstIndexOf(const TMDODatasetInstance* inst) const { return fItems.IndexOf(inst); }

// Stops at the first instance that fails. The instance has already added its ID to the error, and
// this level adds that the list was being prepared.
void TMDODatasetInstances::Prep() {
  try {
    for (const auto& inst : fItems) inst->Prep();
  } catch (...) {
    RaiseWrapped("Сбой подготовки экземпляров к выполнению.");
  }
}

void TMDODatasetInstances::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "INSTANCES", this);
  for (const auto& inst : fItems) inst->AddVirtualNode(tree, own);
}

std::string TMDODatasetInstances::SetValuesToTree(int32_t column, int32_t) {
  return column == 0 ? std::string("INSTANCES") : std::string();
}

TFormNotices TMDODatasetInstances::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  // On the list, command 0 adds an instance, while on a single instance the same number asks for
  // deletion.
  if (menuItem.Command == 0) {
    TMDODatasetInstance* added = Add();
    added->ID = AddedItemId();
  }
  // Both commands announce the list; the form empties it on a delete request.
  return ListCommandNotices(menuItem);
}

}  // namespace zavek
