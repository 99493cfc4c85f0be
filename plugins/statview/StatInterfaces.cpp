/*
 * Puts the statistics model behind interfaces a host can call: each wrapper turns plain C
 * arguments into model calls and model values into counted interfaces, integers or char pointers.
 * The root wrapper owns the model, while the item, collection and operation wrappers only point at
 * model objects and answer with empty values once detached. Calls that run through the guards
 * swallow exceptions and return a fallback. One shared window, built by a registered maker, shows
 * the model; the maker has to be set before the first request to create the window.
 */
#include "StatInterfaces.h"

#include <cstring>

#include "StatModel.h"

namespace zavek::orrery {

namespace {

// Declared without a body on purpose: an interface that gets no specialisation below cannot be
// used with QueryInterface.
template <class I>
constexpr const TStatGuid& IidOf();
template <>
constexpr const TStatGuid& IidOf<IStatOperations>() {
  return IID_IStatOperations;
}
template <>
constexpr const TStatGuid& IidOf<IStatOperation>() {
  return IID_IStatOperation;
}
template <>
constexpr const TStatGuid& IidOf<IErrorStatItemCollect>() {
  return IID_IErrorStatItemCollect;
}
template <>
constexpr const TStatGuid& IidOf<IErrorStatItem>() {
  return IID_IErrorStatItem;
}

bool SameStatGuid(const TStatGuid& a, const TStatGuid& b) {
  return a.D1 == b.D1 && a.D2 == b.D2 && a.D3 == b.D3 && std::memcmp(a.D4, b.D4, sizeof a.D4) == 0;
}

// A null text from the host reads as the empty text.
std::string StatText(const char* Text) { return Text ? Text : ""; }

// Runs a slot so that nothing escapes to the host: a failure answers the
// slot's empty value.
template <class R, class F>
R StatGuarded(R Fallback, F&& Body) noexcept {
  // The function is noexcept, so an exception that got past this try would end the process.
  // Callers that fall back to nullptr name R themselves, because it would otherwise be deduced as
  // the null pointer's own type.
  try {
    return Body();
  } catch (...) {
    return Fallback;
  }
}
template <class F>
void StatGuardedVoid(F&& Body) noexcept {
  try {
    Body();
  } catch (...) {
  }
}

// The maker and the window it made live side by side, and the window is owned here; everyone else
// gets a borrowed pointer.
struct TStatWindowState {
  TStatWindowMaker Maker = nullptr;
  std::unique_ptr<IStatWindow> Window;
};
TStatWindowState& StatWindowState() {
  // A function-local static is built on first use, so it is ready however early a caller comes.
  static TStatWindowState state;
  return state;
}

}  // namespace

template <class I>
int32_t TStatCounted<I>::QueryInterface(const TStatGuid& Iid, void** Object) {
  // With nowhere to write the answer, the call is refused before Object is touched.
  if (!Object) return kStatNoInterface;
  // Only the wrapper's own interface is recognised. Any other id sets *Object to null and returns
  // kStatNoInterface, so the host never reads a stale pointer.
  if (SameStatGuid(Iid, IidOf<I>())) {
    *Object = Handed();
    return 0;
  }
  *Object = nullptr;
  return kStatNoInterface;
}
// The body of QueryInterface is visible only in this source, so these lines produce it for the
// rest of the library. A new interface needs both an IidOf specialisation and a line here.
template class TStatCounted<IStatOperations>;
template class TStatCounted<IStatOperation>;
template class TStatCounted<IErrorStatItemCollect>;
template class TStatCounted<IErrorStatItem>;

// Takes effect at the next creation; a window that already exists stays as it is.
void SetStatWindowMaker(TStatWindowMaker Maker) { StatWindowState().Maker = Maker; }

// With Create false this only looks and may return null. With true it makes the window once and
// returns the same one afterwards, or null if no maker is set.
IStatWindow* StatWindow(bool Create) {
  TStatWindowState& s = StatWindowState();
  if (!s.Window && Create && s.Maker) s.Window = s.Maker();
  return s.Window.get();
}

// The maker is kept, so a later StatWindow(true) builds a fresh window. Without a window this does
// nothing.
void FreeStatWindow() { StatWindowState().Window.reset(); }

// ---- TCErrorStatItem

void TCErrorStatItem::Detach() {
  // Cleared before Release, since the wrapper may not outlive giving up its reference. A host that
  // still holds the wrapper then reads zeros, empty texts and nulls instead of reaching a dead
  // model object.
  FObj = nullptr;
  Release();
}

int32_t TCErrorStatItem::GetErrorCode() { return FObj ? FObj->ErrorCode : 0; }
int64_t TCErrorStatItem::GetCount() { return FObj ? FObj->CountIt : 0; }
const char* TCErrorStatItem::GetDescription() {
  return StatGuarded<const char*>("", [&] { return Answer(FObj ? FObj->Description : ""); });
}
int32_t TCErrorStatItem::GetSearchByDescr() { return FObj && FObj->SearchByDescr; }
const char* TCErrorStatItem::GetAttachment() {
  return StatGuarded<const char*>("", [&] { return Answer(FObj ? FObj->Attachment() : ""); });
}
const char* TCErrorStatItem::GetVirtualErrorCode() {
  return StatGuarded<const char*>("", [&] { return Answer(FObj ? FObj->VirtualErrorCode : ""); });
}
IErrorStatItemCollect* TCErrorStatItem::GetChilds() {
  return FObj ? FObj->Childs().Com().Handed() : nullptr;
}
void TCErrorStatItem::SetCountIt(int64_t Value) {
  if (FObj) FObj->CountIt = Value;
}
void TCErrorStatItem::Clear() {
  StatGuardedVoid([&] {
    // Empties the children only; the item's own count and texts stay.
    if (FObj && FObj->Childs().Count() > 0) FObj->Childs().ClearItems();
  });
}
int32_t TCErrorStatItem::GetShowWithCode() { return FObj && FObj->ShowWithCode; }

// ---- TCErrorStatItemCollect

void TCErrorStatItemCollect::Detach() {
  FObj = nullptr;
  Release();
}

int64_t TCErrorStatItemCollect::GetCountItems() { return FObj ? FObj->CountItems : 0; }
int64_t TCErrorStatItemCollect::GetCountVirtItems() { return FObj ? FObj->CountVirtItems : 0; }
IErrorStatItem* TCErrorStatItemCollect::GetItemError(int32_t Index) {
  return StatGuarded<IErrorStatItem*>(nullptr, [&]() -> IErrorStatItem* {
    // With three items, indexes 0 to 2 are served, while -1 and 3 give null.
    if (!FObj || Index < 0 || Index >= FObj->Count()) return nullptr;
    return FObj->Item(Index).Com().Handed();
  });
}
IErrorStatItem* TCErrorStatItemCollect::AddStatErrors(int32_t Count, int32_t Code, const char* Description,
                                                      const char* Attachment, int32_t SearchByDescr,
                                                      int32_t ShowWithCode, const char* VirtualCode,
                                                      const char* SearchStr) {
  return StatGuarded<IErrorStatItem*>(nullptr, [&]() -> IErrorStatItem* {
    if (!FObj) return nullptr;
    // Flags arrive as integers and any non-zero value counts as true, so 2 and 1 mean the same.
    // Null texts become empty strings before the model sees them.
    TErrorStatItem* item = FObj->AddStatErrors(Count, Code, StatText(Description), StatText(Attachment),
                                               SearchByDescr != 0, ShowWithCode != 0, StatText(VirtualCode),
                                               StatText(SearchStr));
    return item ? item->Com().Handed() : nullptr;
  });
}
IErrorStatItem* TCErrorStatItemCollect::GetItemByCode(int32_t Code, const char* VirtualCode) {
  return StatGuarded<IErrorStatItem*>(nullptr, [&]() -> IErrorStatItem* {
    // A null VirtualCode searches with the empty text; a detached wrapper and an item not found
    // both give null.
    TErrorStatItem* item = FObj ? FObj->FindItem(Code, StatText(VirtualCode)) : nullptr;
    return item ? item->Com().Handed() : nullptr;
  });
}
void TCErrorStatItemCollect::Add(IErrorStatItem*) {}
void TCErrorStatItemCollect::Clear() {
  StatGuardedVoid([&] {
    if (FObj) FObj->ClearItems();
  });
}

// ---- TCStatOperation

void TCStatOperation::Detach() {
  FObj = nullptr;
  Release();
}

IErrorStatItemCollect* TCStatOperation::GetFErrs() { return FObj ? FObj->FatalErrors().Com().Handed() : nullptr; }
IErrorStatItemCollect* TCStatOperation::GetErrs() { return FObj ? FObj->Errors().Com().Handed() : nullptr; }
IErrorStatItemCollect* TCStatOperation::GetWarns() { return FObj ? FObj->Warnings().Com().Handed() : nullptr; }
IErrorStatItemCollect* TCStatOperation::GetInfos() {
  return StatGuarded<IErrorStatItemCollect*>(nullptr,
                                             [&] { return FObj ? FObj->Infos().Com().Handed() : nullptr; });
}
const char* TCStatOperation::GetDescr() {
  return StatGuarded<const char*>("", [&] { return Answer(FObj ? FObj->OperationDescr : ""); });
}
int64_t TCStatOperation::GetTotalMsgCount() { return FObj ? FObj->TotalMsgCount : 0; }
int32_t TCStatOperation::GetISKOSESSION() { return FObj && FObj->ISKOSESSION; }
void TCStatOperation::SetISKOSESSION(int32_t Value) {
  // Stored as a truth value: after setting 5, the getter returns 1.
  if (FObj) FObj->ISKOSESSION = Value != 0;
}
void TCStatOperation::AddErrorByPrfx(int32_t Count, enumErrorMsgPrefix Prefix, int32_t Code, const char* Description,
                                     const char* Attachment, int32_t SearchByDescr, int32_t ShowWithCode,
                                     const char* VirtualCode) {
  // The shorter form is the longer one with an empty search text, and it relies on the guard
  // there.
  AddErrorByPrfx_New(Count, Prefix, Code, Description, Attachment, SearchByDescr, ShowWithCode, VirtualCode, "");
}
void TCStatOperation::AddErrorByPrfx_New(int32_t Count, enumErrorMsgPrefix Prefix, int32_t Code,
                                         const char* Description, const char* Attachment, int32_t SearchByDescr,
                                         int32_t ShowWithCode, const char* VirtualCode, const char* SearchStr) {
  StatGuardedVoid([&] {
    if (FObj)
      FObj->AddErrorByPrfx(Count, Prefix, Code, StatText(Description), StatText(Attachment), SearchByDescr != 0,
                           ShowWithCode != 0, StatText(VirtualCode), StatText(SearchStr));
  });
}
void TCStatOperation::Clear() {
  StatGuardedVoid([&] {
    if (!FObj) return;
    // An operation is cleared by having its root remove it; under a parent of another type nothing
    // happens. Removal may end the operation, so FObj must not be used after this call.
    if (auto* root = dynamic_cast<TStatOperations*>(FObj->Parent())) root->RemoveOperation(*FObj);
  });
}

// ---- TCStatOperations

TCStatOperations::TCStatOperations(std::unique_ptr<TStatOperations> Root) : FRoot(std::move(Root)) {}
// Defined where StatModel.h is included, because unique_ptr needs the complete model type to
// delete it.
TCStatOperations::~TCStatOperations() = default;

const char* TCStatOperations::GetPath() {
  // FRoot is owned for the wrapper's whole life, so unlike FObj it is used without a null test;
  // the constructor must be given a real model.
  return StatGuarded<const char*>("", [&] { return Answer(FRoot->Path); });
}
void TCStatOperations::SetPath(const char* Path) {
  StatGuardedVoid([&] {
    if (FRoot->Path != StatText(Path)) FRoot->Path = StatText(Path);
  });
}
IStatOperation* TCStatOperations::GetItemOperation(int32_t Index) {
  return StatGuarded<IStatOperation*>(nullptr, [&]() -> IStatOperation* {
    if (Index < 0 || Index >= FRoot->OperationCount()) return nullptr;
    return FRoot->GetItemOperation(Index).Com().Handed();
  });
}
IStatOperation* TCStatOperations::AddOperation(const char* Descr) {
  return StatGuarded<IStatOperation*>(nullptr,
                                      [&] { return FRoot->AddOperation(StatText(Descr)).Com().Handed(); });
}
int32_t TCStatOperations::ShowStatWindow(int32_t CreateOnly, uintptr_t Handle) {
  StatGuardedVoid([&] {
    IStatWindow* window = StatWindow(true);
    // A non-zero CreateOnly stops after the window is made, which is how GetOperationsClass
    // prepares it. The result is 0 in every case.
    if (window && !CreateOnly) window->ShowModal(Handle);
  });
  return 0;
}
const char* TCStatOperations::LoadAppSettingsSafe() {
  return StatGuarded<const char*>("", [&] { return Answer(FRoot->Load()); });
}
const char* TCStatOperations::SaveAppSettingsSilence(const char* RootName) {
  // Written out instead of using StatGuarded because the exception's message is itself the answer;
  // an empty text follows a successful save.
  try {
    FRoot->Save(StatText(RootName));
    return Answer({});
  } catch (const std::exception& e) {
    // Building the answer can throw too, and the catch below does not cover this handler, hence
    // the inner guard.
    return StatGuarded<const char*>("", [&] { return Answer(e.what()); });
  } catch (...) {
    return "";
  }
}
void TCStatOperations::Clear() {
  StatGuardedVoid([&] {
    FRoot->ClearOperations();
    // Asks with false, so that clearing never creates a window merely to empty it.
    if (IStatWindow* window = StatWindow(false)) window->ClearTree();
  });
}
void TCStatOperations::BeginUpdate() {
  StatGuardedVoid([&] {
    if (IStatWindow* window = StatWindow(false)) window->BeginUpdate();
  });
}
void TCStatOperations::EndUpdate() {
  StatGuardedVoid([&] {
    if (IStatWindow* window = StatWindow(false)) window->EndUpdate();
  });
}
int32_t TCStatOperations::GenerateTree() {
  return StatGuarded<int32_t>(0, [&] {
    // The window must have been made earlier. The result is 1 once the tree is built, and 0
    // without a window or when building throws.
    IStatWindow* window = StatWindow(false);
    if (!window) return 0;
    window->BuildTree(*FRoot);
    return 1;
  });
}

}  // namespace zavek::orrery
