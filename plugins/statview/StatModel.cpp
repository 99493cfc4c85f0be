/*
 * Keeps message statistics as an owned tree of operations, collections and items, and saves and
 * loads that tree through Sy property tables. A message enters through AddErrorByPrfx, which picks
 * a collection by prefix kind; AddStatErrors then adds a top-level item or hangs a virtual-code
 * entry under an existing one, so the top-level entry must come first. The roots share one locked
 * count that keeps the element names registered. Interface objects are made on demand and detached
 * by the destructors of the objects they stand for.
 */
#include "StatModel.h"

#include <mutex>

#include "Common/Sy/SyDocument.h"
#include "Common/Sy/SyRegistry.h"
#include "StatInterfaces.h"
#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"

namespace zavek::orrery {

// Indexed by the enum's value, so the order must follow enumErrorMsgPrefix; the static_assert
// catches a missing name but not two swapped ones.
constexpr const char* kPrefixNames[] = {"empNesootv", "empNesootvS", "empPredupr", "empInformation", "empNONE"};
static_assert(std::size(kPrefixNames) == empNONE + 1);

// The property tables, in the order the statistics file lists the values.
struct TStatProps {
  // SearchString and Attachment go through accessors rather than the fields: setting a non-empty
  // SearchString also turns SearchByDescr off, and Attachment is written in its shortened form.
  static constexpr TSyPropInfo kItem[] = {
      SyProp<&TErrorStatItem::FChilds>("Childs"),
      SyProp<&TErrorStatItem::ErrorCode>("ErrorCode"),
      SyProp<&TErrorStatItem::CountIt>("CountIt"),
      SyProp<&TErrorStatItem::Description>("Description"),
      SyProp<&TErrorStatItem::SearchByDescr>("SearchByDescr"),
      SyProp<&TErrorStatItem::SearchString, &TErrorStatItem::SetSearchString>("SearchString"),
      SyProp<&TErrorStatItem::Attachment, &TErrorStatItem::SetAttachment>("Attachment"),
      SyProp<&TErrorStatItem::ShowWithCode>("ShowWithCode"),
      SyProp<&TErrorStatItem::VirtualErrorCode>("VirtualErrorCode"),
  };
  static constexpr TSyPropInfo kCollect[] = {
      SyProp<&TErrorStatItemCollect::CountItems>("CountItems"),
      SyProp<&TErrorStatItemCollect::CountVirtItems>("CountVirtItems"),
      SyEnumProp<&TErrorStatItemCollect::Prefix>("Prefix", kPrefixNames, "enumErrorMsgPrefix"),
  };
  // Infos is read through InfosForTree, which makes the collection on demand, because FInfos may
  // still be null where the other three exist from construction.
  static constexpr TSyPropInfo kOperation[] = {
      SyProp<&TStatOperation::FFatalErrors>("FatalErrors"),
      SyProp<&TStatOperation::FErrors>("Errors"),
      SyProp<&TStatOperation::FWarnings>("Warnings"),
      SyProp<&TStatOperation::InfosForTree>("Infos"),
      SyProp<&TStatOperation::OperationDescr>("OperationDescr"),
      SyProp<&TStatOperation::TotalMsgCount>("TotalMsgCount"),
      SyProp<&TStatOperation::ISKOSESSION>("ISKOSESSION"),
  };
  static constexpr TSyPropInfo kSessionInfo[] = {SyProp<&TSessionInfo::ISKOSESSION>("ISKOSESSION")};
};

constinit const TSyClassInfo TStatMDObj::ClassInfo = SyClassInfo<TStatMDObj, TMDObj>("TStatMDObj");
constinit const TSyClassInfo TErrorStatItem::ClassInfo =
    SyClassInfo<TErrorStatItem, TStatMDObj>("TErrorStatItem", TStatProps::kItem);
constinit const TSyClassInfo TErrorStatItemCollect::ClassInfo =
    SyClassInfo<TErrorStatItemCollect, TStatMDObj>("TErrorStatItemCollect", TStatProps::kCollect);
constinit const TSyClassInfo TStatOperation::ClassInfo =
    SyClassInfo<TStatOperation, TStatMDObj>("TStatOperation", TStatProps::kOperation);
constinit const TSyClassInfo TSessionInfo::ClassInfo =
    SyClassInfo<TSessionInfo, TMDObj>("TSessionInfo", TStatProps::kSessionInfo);
constinit const TSyClassInfo TStatOperations::ClassInfo = SyClassInfo<TStatOperations, TMDObj>("TStatOperations");

namespace {

struct TStatElementName {
  TSyClass Class;
  const char* Name;
};
constexpr TStatElementName kStatElementNames[] = {
    {&TStatOperations::ClassInfo, "OPERATIONS"},  {&TStatOperation::ClassInfo, "OPERATION"},
    {&TErrorStatItemCollect::ClassInfo, "ERRORITEMS"}, {&TErrorStatItem::ClassInfo, "ERRORITEM"},
    {&TSessionInfo::ClassInfo, "SESSIONINFO"},
};

// The element names stay registered while any root lives.
struct TStatRegistrations {
  std::mutex Lock;
  int Roots = 0;
};
TStatRegistrations& StatRegistrations() {
  static TStatRegistrations r;
  return r;
}

// The lock spans the count and the unregistering, so a root being made on another thread cannot
// register names between the two. With two roots the count goes from 2 to 1 and the names stay; at
// 0 they go.
void ReleaseStatRegistration() {
  TStatRegistrations& r = StatRegistrations();
  std::lock_guard<std::mutex> g(r.Lock);
  if (--r.Roots == 0)
    for (const TStatElementName& e : kStatElementNames) UnRegisterSyClass(e.Class, e.Name);
}

bool IsStatSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

// The cut keeps the separator: C:\prog\OUT\a.txt gives \OUT\a.txt, while C:\outer\a.txt is
// unchanged because the character after its "out" is no separator. Normalising a result again
// changes nothing, which lets Attachment() store it back.
std::string NormalizedAttachment(const std::string& Stored) {
  if (!IsAbsolutePath(Stored)) return Stored;
  for (size_t i = 0; i + 4 <= Stored.size(); ++i) {
    if (!IsStatSeparator(Stored[i])) continue;
    if (AsciiLowerCopy(std::string_view(Stored).substr(i + 1, 3)) != "out") continue;
    if (i + 4 == Stored.size() || IsStatSeparator(Stored[i + 4])) return Stored.substr(i);
  }
  return Stored;
}

// ---- TErrorStatItem

TErrorStatItem::TErrorStatItem() : FChilds(std::make_unique<TErrorStatItemCollect>()) {}

TErrorStatItem::TErrorStatItem(int32_t Code, std::string ADescription, std::string AAttachment, bool ASearchByDescr,
                               bool AShowWithCode, std::string VirtualCode, std::string ASearchString)
    : ErrorCode(Code),
      Description(std::move(ADescription)),
      SearchByDescr(ASearchByDescr),
      ShowWithCode(AShowWithCode),
      VirtualErrorCode(std::move(VirtualCode)),
      FAttachment(std::move(AAttachment)),
      FChilds(std::make_unique<TErrorStatItemCollect>()) {
  // Runs after the initialisers so that a non-empty search string overrides the ASearchByDescr
  // passed in. CountIt stays 0 here; AddStatErrors sets it.
  SetSearchString(ASearchString);
}

TErrorStatItem::~TErrorStatItem() {
  if (FCom) FCom->Detach();
}

void TErrorStatItem::SetSearchString(const std::string& Value) {
  FSearchString = Value;
  if (!Value.empty()) SearchByDescr = false;
}

// Const but not read-only: it rewrites the mutable field, so two threads must not call it on one
// item at once.
const std::string& TErrorStatItem::Attachment() const {
  FAttachment = NormalizedAttachment(FAttachment);
  return FAttachment;
}

TErrorStatItemCollect* TErrorStatItem::Owner() const { return dynamic_cast<TErrorStatItemCollect*>(Parent()); }

std::string TErrorStatItem::GetNodeDescription(int Column) const {
  switch (Column) {
    case 0: {
      if (VirtualErrorCode.empty()) return std::to_string(ErrorCode);
      // A virtual code is split at its first dollar sign: F10$7 shows as F10 (7), and a code
      // without one is shown whole.
      const size_t dollar = VirtualErrorCode.find('$');
      if (dollar == std::string::npos) return VirtualErrorCode;
      return StrFormat("%s (%s)", VirtualErrorCode.substr(0, dollar).c_str(),
                       VirtualErrorCode.substr(dollar + 1).c_str());
    }
    case 1:
      return std::to_string(CountIt);
    case 2:
      return Description;
    case 3:
      return Attachment();
    default:
      return {};
  }
}

// The new object's count starts at one, and that one is the model's reference. Com() adds none for
// its caller, so code that passes the interface on has to add its own, as Handed() does.
TCErrorStatItem& TErrorStatItem::Com() {
  if (!FCom) FCom = new TCErrorStatItem(*this);
  return *FCom;
}

// ---- TErrorStatItemCollect

TErrorStatItemCollect::~TErrorStatItemCollect() {
  if (FCom) FCom->Detach();
}

TErrorStatItem& TErrorStatItemCollect::Item(int Index) const { return static_cast<TErrorStatItem&>(*Get(Index)); }

// Sums the items' own counts, not CountItems: counts 3 and 4 show 7, and after ClearItems the row
// shows 0 though CountItems keeps its value. A prefix above empNONE takes the empNONE text.
std::string TErrorStatItemCollect::GetNodeDescription(int Column) const {
  if (Column != 0) return {};
  int64_t sum = 0;
  for (int i = 0; i < Count(); ++i) sum += Item(i).CountIt;
  return StrFormat("%s: %lld", enumErrorMsgPrefixInfos[Prefix <= empNONE ? Prefix : empNONE].Code,
                   static_cast<long long>(sum));
}

// Searches depth first: where an item's children are searched, that happens before its next
// sibling is tried.
TErrorStatItem* TErrorStatItemCollect::FindItem(int32_t Code, const std::string& VirtualCode) const {
  for (int i = 0; i < Count(); ++i) {
    TErrorStatItem& item = Item(i);
    if (item.ErrorCode == Code && item.VirtualErrorCode == VirtualCode) return &item;
    if (item.Childs().CountItems > 0)
      if (TErrorStatItem* inner = item.Childs().FindItem(Code, VirtualCode)) return inner;
  }
  return nullptr;
}

TErrorStatItem* TErrorStatItemCollect::AddStatErrors(int64_t Count, int32_t Code, const std::string& ADescription,
                                                     const std::string& AAttachment, bool ASearchByDescr,
                                                     bool AShowWithCode, const std::string& VirtualCode,
                                                     const std::string& ASearchString) {
  // Virtual entries are not merged: a repeated virtual code adds another child. Their counts go to
  // this collection's CountVirtItems, leaving CountItems and the parent's CountIt alone.
  if (!VirtualCode.empty()) {
    TErrorStatItem* parent = FindItem(Code, {});
    if (!parent) return nullptr;
    auto& child = parent->Childs().AddNew<TErrorStatItem>(Code, ADescription, AAttachment, ASearchByDescr,
                                                          AShowWithCode, VirtualCode, ASearchString);
    child.CountIt = Count;
    // Child collections start with the default empNesootv, so the kind is copied down from the
    // collection that holds the parent item.
    parent->Childs().Prefix = Prefix;
    CountVirtItems += Count;
    return &child;
  }
  // Code 101 added with 3 and then with 5 keeps one item with CountIt 3, and CountItems grows by 3
  // in all; the second description and attachment are dropped.
  if (TErrorStatItem* present = FindItem(Code, {})) return present;
  auto& item = AddNew<TErrorStatItem>(Code, ADescription, AAttachment, ASearchByDescr, AShowWithCode, VirtualCode,
                                      ASearchString);
  item.CountIt = Count;
  CountItems += Count;
  return &item;
}

void TErrorStatItemCollect::ClearItems() { Clear(); }

TCErrorStatItemCollect& TErrorStatItemCollect::Com() {
  if (!FCom) FCom = new TCErrorStatItemCollect(*this);
  return *FCom;
}

// ---- TStatOperation

TStatOperation::TStatOperation()
    : FFatalErrors(std::make_unique<TErrorStatItemCollect>(empNesootvS)),
      FErrors(std::make_unique<TErrorStatItemCollect>(empNesootv)),
      FWarnings(std::make_unique<TErrorStatItemCollect>(empPredupr)) {}

TStatOperation::TStatOperation(std::string Descr) : TStatOperation() { OperationDescr = std::move(Descr); }

TStatOperation::~TStatOperation() {
  if (FCom) FCom->Detach();
}

// Const callers can create the collection, hence the mutable pointer; ask HasInfos() first where a
// mere look must not make one.
TErrorStatItemCollect& TStatOperation::Infos() const {
  if (!FInfos) FInfos = std::make_unique<TErrorStatItemCollect>(empInformation);
  return *FInfos;
}

TErrorStatItemCollect* TStatOperation::CollectionOf(enumErrorMsgPrefix Prefix) const {
  switch (Prefix) {
    case empNesootv:
      return FErrors.get();
    case empNesootvS:
      return FFatalErrors.get();
    case empPredupr:
      return FWarnings.get();
    case empInformation:
      return &Infos();
    default:
      return nullptr;
  }
}

std::string TStatOperation::GetNodeDescription(int Column) const {
  return Column == 0 ? StrFormat("ОПЕРАЦИЯ: %s", OperationDescr.c_str()) : std::string();
}

void TStatOperation::AddErrorByPrfx(int64_t Count, enumErrorMsgPrefix Prefix, int32_t Code,
                                    const std::string& Description, const std::string& Attachment,
                                    bool SearchByDescr, bool ShowWithCode, const std::string& VirtualCode,
                                    const std::string& SearchString) noexcept {
  try {
    TErrorStatItemCollect* collection = CollectionOf(Prefix);
    if (!collection) return;
    collection->AddStatErrors(Count, Code, Description, Attachment, SearchByDescr, ShowWithCode, VirtualCode,
                              SearchString);
    // Counted after the add, so an entry that throws leaves the total unchanged. Virtual entries
    // are skipped because they break down a top-level count: 3 for code 101 plus virtual entries
    // of 2 and 1 gives a total of 3.
    if (VirtualCode.empty()) TotalMsgCount += Count;
  } catch (...) {
    // An entry that cannot be added is left out and not counted: the
    // statistics never stop the run that fills them.
  }
}

TCStatOperation& TStatOperation::Com() {
  if (!FCom) FCom = new TCStatOperation(*this);
  return *FCom;
}

// ---- TStatOperations

TStatOperations::TStatOperations() { Register(); }

TStatOperations::TStatOperations(std::string APath) : Path(std::move(APath)) { Register(); }

TStatOperations::~TStatOperations() {
  // The operations go before the names their file needs.
  Clear();
  ReleaseStatRegistration();
}

void TStatOperations::Register() {
  TStatRegistrations& r = StatRegistrations();
  std::lock_guard<std::mutex> g(r.Lock);
  // Post-increment: the root that finds 0 registers the names, and later ones just count.
  if (r.Roots++ == 0)
    for (const TStatElementName& e : kStatElementNames) RegisterSyClass(e.Class, e.Name);
}

TStatOperation& TStatOperations::GetItemOperation(int Index) const { return static_cast<TStatOperation&>(*Get(Index)); }

TStatOperation& TStatOperations::AddOperation(const std::string& Descr) { return AddNew<TStatOperation>(Descr); }

void TStatOperations::ClearOperations() { Clear(); }

void TStatOperations::RemoveOperation(TStatOperation& Op) { Remove(&Op); }

std::string TStatOperations::Load() {
  if (!IsExistingFile(Path)) return StrFormat("Файл %s не найден", Path.c_str());
  try {
    // Read into a root of its own first: a file that fails half-way leaves
    // this model as it was.
    TStatOperations read(Path);
    {
      // The inner block closes the document before the operations are moved. Building read raised
      // the registration count, so its end leaves the names in place for this root.
      TSyXmlFile doc(ToSlashes(Path), ClassInfo.Name, true);
      read.LoadFromTree(doc.RootNode());
    }
    // From here the reading has succeeded. Taking index 0 each time works because read shrinks
    // with each removal, and ownership passes to this model, so read's destructor does not free
    // the moved operations.
    ClearOperations();
    while (read.Count() > 0) Add(read.RemoveWithoutFree(read.Get(0)));
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}

void TStatOperations::Save(const std::string& RootName) {
  try {
    // The existing file is read first, so a file that is not ours to read
    // is never replaced.
    TSyXmlFile doc(ToSlashes(Path), RootName.empty() ? std::string(ClassInfo.Name) : RootName, true);
    SaveToTree(doc.RootNode());
    doc.UpdateFile();
  } catch (const std::exception& e) {
    throw Exception(StrFormat("Сбой сохранения модели в файл. %s", e.what()));
  }
}

}  // namespace zavek::orrery
