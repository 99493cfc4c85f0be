/*
 * Puts automation objects in front of the metadata model and the execution-time operations.
 * Constructors register handlers, and the handlers look up the model at the time of the call, so a
 * wrapper can be made without a model and fail later with a clear message. Parents keep the child
 * wrappers they hand out, which gives a client the same object for the same model object, and
 * DropWithEntries passes down that tree when the model goes. Before a load the facade's wrapper
 * drops the old tree; a client must then ask for the metadata again.
 */
#include "automation/core/AutoMetadataFaces.h"

#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/StrFormat.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEOperations.h"
#include "session/ControlSession.h"

namespace zavek {
namespace {

// The automation kind of a Boolean: -1 true, 0 false.
int16_t AutoVariantBool(const TAutoValue& v) { return AutoBool(v) ? -1 : 0; }

// A wrapper whose model has gone since the client took it: the call fails,
// and the path names nothing from now on.
[[noreturn]] void RaiseAutoModelGone(TAutoObject& object) {
  // Dropping comes before the throw, as nothing after the throw would run.
  object.Drop();
  throw EAutoFailure(StrFormat("Объект %s больше не существует: метаданные загружены заново.",
                               object.Class().Interface));
}

// Indexes start at 0: with a count of 3, 0 to 2 pass and 3 is refused, and an empty list refuses
// any index. Callers run this before they ask the model for the element.
void CheckAutoMetadataIndex(int32_t index, int32_t count) {
  if (index < 0 || index >= count)
    throw EAutoFailure(StrFormat("Индекс элемента %d выходит за границы списка.", index));
}

// The wrapper a model face keeps: made on first use, then the same while it
// lives. An address is only ever reused after its object died, and a dead
// object's wrapper is told so before it is replaced.
template <class W, class F>
std::shared_ptr<W> KeptAutoMetadataWrapper(std::map<const F*, std::shared_ptr<W>>& kept,
                                           const std::shared_ptr<F>& face) {
  // Looking up a new address inserts an empty slot, and the reference lets the assignment below
  // fill it in place. The key is a bare address and doesn't keep the model object alive.
  std::shared_ptr<W>& w = kept[face.get()];
  if (w && !w->Alive()) {
    w->Drop();
    w.reset();
  }
  if (!w) w = std::make_shared<W>(face);
  return w;
}

}  // namespace

// Unlike RaiseAutoModelGone this doesn't drop the object: it never had a model, so it stays
// reachable and goes on failing the same way.
void RaiseAutoNoModel(const TAutoObject& object) {
  throw EAutoFailure(StrFormat("Объект %s создан без данных программы: его члены недоступны.",
                               object.Class().Interface));
}

// ---- IMDODataSet, IMDODataSets, IMDOOperationModes

TAutoMDODataSet::TAutoMDODataSet(std::shared_ptr<IMDODataSet> face)
    : TAutoObject("CMDODataSet"), fHasModel(static_cast<bool>(face)), fFace(face) {
  // The model's Booleans are 16-bit numbers, so reading counts any value but 0 as true, while
  // writing stores -1 or 0. Each handler goes through Face(), which checks the model anew at every
  // call.
  OnGet("SaveBadDataToFile", [this](const TAutoArgs&) { return TAutoValue(Face()->GetSaveBadDataToFile() != 0); });
  OnSet("SaveBadDataToFile", [this](const TAutoArgs&, const TAutoValue& v) { Face()->SetSaveBadDataToFile(AutoVariantBool(v)); });
  OnGet("ID", [this](const TAutoArgs&) { return TAutoValue(Face()->GetID()); });
  OnSet("ID", [this](const TAutoArgs&, const TAutoValue& v) { Face()->SetID(AutoText(v)); });
  OnGet("SaveExcludedDataToFile", [this](const TAutoArgs&) { return TAutoValue(Face()->GetSaveExcludedDataToFile() != 0); });
  OnSet("SaveExcludedDataToFile", [this](const TAutoArgs&, const TAutoValue& v) {
    Face()->SetSaveExcludedDataToFile(AutoVariantBool(v));
  });
  OnCall("IsVirtual", [this](const TAutoArgs&) { return TAutoValue(Face()->IsVirtual() != 0); });
}

// Two kinds of absence are told apart here: an object made without a model, and one whose model
// has died since. A weak pointer is empty in both cases, which is why fHasModel is kept beside it.
// The cast is needed because dropping changes the object although this accessor is const. The
// shared pointer returned keeps the model alive while the caller uses it.
std::shared_ptr<IMDODataSet> TAutoMDODataSet::Face() const {
  auto* self = const_cast<TAutoMDODataSet*>(this);
  if (!fHasModel) RaiseAutoNoModel(*self);
  std::shared_ptr<IMDODataSet> face = fFace.lock();
  if (!face) RaiseAutoModelGone(*self);
  return face;
}

TAutoMDODataSets::TAutoMDODataSets(std::shared_ptr<IMDODataSets> face)
    : TAutoObject("CMDODataSets"), fHasModel(static_cast<bool>(face)), fFace(face) {
  // Makes the same two checks as Face() in the other wrappers. The handlers take a copy of this
  // lambda, since the local one ends with the constructor; the copy holds only this.
  auto list = [this] {
    if (!fHasModel) RaiseAutoNoModel(*this);
    std::shared_ptr<IMDODataSets> face = fFace.lock();
    if (!face) RaiseAutoModelGone(*this);
    return face;
  };
  OnGet("Count", [list](const TAutoArgs&) { return TAutoValue(list()->GetCount()); });
  OnGet("Items", [this, list](const TAutoArgs& a) {
    // Held for the whole handler, so that the count checked and the element fetched come from one
    // list that can't die in between.
    std::shared_ptr<IMDODataSets> face = list();
    CheckAutoMetadataIndex(AutoInt(a[0]), face->GetCount());
    return TAutoValue(TAutoObjectPtr(KeptAutoMetadataWrapper(fItems, face->GetItems(AutoInt(a[0])))));
  });
}

// The entries are dropped before the map lets go of them: a client or the server may still hold
// such a wrapper, and it must know by then that it is retired.
void TAutoMDODataSets::DropWithEntries() {
  for (auto& [face, wrapper] : fItems) wrapper->Drop();
  fItems.clear();
  Drop();
}

TAutoMDOOperationModes::TAutoMDOOperationModes(std::shared_ptr<IMDOOperationModes> face)
    : TAutoObject("CMDOOperationModes"), fHasModel(static_cast<bool>(face)), fFace(face) {
  struct TFlag {
    const char* Member;
    int16_t (IMDOOperationModes::*Get)() const;
    void (IMDOOperationModes::*Set)(int16_t);
  };
  // One row for each flag ties a member name to its getter and setter, so a further flag of this
  // kind needs just a row.
  static constexpr TFlag kFlags[] = {
      {"FlagGenFile", &IMDOOperationModes::GetFlagGenFile, &IMDOOperationModes::SetFlagGenFile},
      {"FlagBadFile", &IMDOOperationModes::GetFlagBadFile, &IMDOOperationModes::SetFlagBadFile},
      {"FlagExclFile", &IMDOOperationModes::GetFlagExclFile, &IMDOOperationModes::SetFlagExclFile},
      {"FlagNegativeFile", &IMDOOperationModes::GetFlagNegativeFile, &IMDOOperationModes::SetFlagNegativeFile},
  };
  for (const TFlag& f : kFlags) {
    // The init-capture copies the member pointer, so the handler doesn't refer to the loop
    // variable. The expression reads as (*Face()).*get, and the temporary shared pointer lives
    // until the call is over.
    OnGet(f.Member, [this, get = f.Get](const TAutoArgs&) { return TAutoValue((*Face().*get)() != 0); });
    OnSet(f.Member, [this, set = f.Set](const TAutoArgs&, const TAutoValue& v) { (*Face().*set)(AutoVariantBool(v)); });
  }
  OnGet("MaxErrors", [this](const TAutoArgs&) { return TAutoValue(Face()->GetMaxErrors()); });
  // The number is passed on as the client gave it; no range is checked at this level.
  OnSet("MaxErrors", [this](const TAutoArgs&, const TAutoValue& v) { Face()->SetMaxErrors(AutoInt(v)); });
  OnGet("CurrentPathDSKO", [this](const TAutoArgs&) { return TAutoValue(Face()->GetCurrentPathDSKO()); });
  OnSet("CurrentPathDSKO", [this](const TAutoArgs&, const TAutoValue& v) { Face()->SetCurrentPathDSKO(AutoText(v)); });
}

std::shared_ptr<IMDOOperationModes> TAutoMDOOperationModes::Face() const {
  auto* self = const_cast<TAutoMDOOperationModes*>(this);
  if (!fHasModel) RaiseAutoNoModel(*self);
  std::shared_ptr<IMDOOperationModes> face = fFace.lock();
  if (!face) RaiseAutoModelGone(*self);
  return face;
}

// ---- IMetadata

TAutoMetadata::TAutoMetadata(TMDOMetadata* root) : TAutoObject("CMetadata"), fRoot(root) {
  // fRoot is a bare pointer and can't tell when its target has gone. The token is a weak reference
  // to the structure's data set list and stands in for that knowledge; root must therefore be
  // alive when the wrapper is made.
  if (fRoot) fToken = fRoot->Com().MDODataSets();
  OnCall("MDOOperationModes", [this](const TAutoArgs&) {
    // Asked for even when a wrapper is already kept, because Face() is what refuses a structure
    // that has gone.
    std::shared_ptr<IMDOOperationModes> face = Face().MDOOperationModes();
    // A kept wrapper whose modes object has died is dropped first; the next test then sees it as
    // dropped and makes a new one for the current face.
    if (fModes && !fModes->Alive()) fModes->Drop();
    if (!fModes || fModes->Dropped()) fModes = std::make_shared<TAutoMDOOperationModes>(face);
    return TAutoValue(TAutoObjectPtr(fModes));
  });
  OnGet("MDODataSets", [this](const TAutoArgs&) {
    std::shared_ptr<IMDODataSets> face = Face().MDODataSets();
    // No liveness test as for the modes: Face() has just checked the token, which was taken from
    // the same MDODataSets().
    if (!fDataSets) fDataSets = std::make_shared<TAutoMDODataSets>(face);
    return TAutoValue(TAutoObjectPtr(fDataSets));
  });
}

// The token has to be tested before fRoot is followed, since after a reload the pointer may lead
// to freed memory.
IMetadata& TAutoMetadata::Face() const {
  auto* self = const_cast<TAutoMetadata*>(this);
  if (!fRoot) RaiseAutoNoModel(*self);
  if (fToken.expired()) RaiseAutoModelGone(*self);
  return fRoot->Com();
}

// Either child may be missing, as they are made when a client first asks. The data sets pass the
// drop on to their own entries.
void TAutoMetadata::DropWithEntries() {
  if (fModes) fModes->Drop();
  if (fDataSets) fDataSets->DropWithEntries();
  Drop();
}

// ---- IMDChecker

TAutoMDChecker::TAutoMDChecker(IMDChecker* checker) : TAutoObject("CMDChecker"), fChecker(checker) {
  // The checker is held by a bare pointer with a test for null alone, so whoever passes one must
  // keep it alive as long as the wrapper can be called.
  OnGet("MDVerFindWarning", [this](const TAutoArgs&) {
    if (!fChecker) RaiseAutoNoModel(*this);
    return TAutoValue(fChecker->MDVerFindWarning());
  });
}

// ---- IMetadataTAMBRIX

TAutoMetadataTAMBRIX::TAutoMetadataTAMBRIX(TMetadataTAMBRIX& facade, TPark park)
    : TAutoObject("CMetadataTAMBRIX"), fFacade(&facade), fPark(std::move(park)) {
  // Here the facade belongs to someone else and must outlive this wrapper; park receives the
  // structures that BeforeLoad takes out of it.
  Install();
}

TAutoMetadataTAMBRIX::TAutoMetadataTAMBRIX(const TAppParams& params)
    : TAutoObject("CMetadataTAMBRIX"),
      fOwned(std::make_unique<TMetadataTAMBRIX>(params)),
      fFacade(fOwned.get()) {
  // This form owns its facade and has no park, so BeforeLoad drops the wrappers but leaves the old
  // structure in the facade. fOwned must be declared before fFacade in the class, because members
  // are initialised in that order and fFacade reads it.
  Install();
}

// The body runs before the members are destroyed, so an owned facade still exists while its
// wrappers are being dropped.
TAutoMetadataTAMBRIX::~TAutoMetadataTAMBRIX() {
  // The wrappers over an owned facade's structure outlive it in the
  // server's table: they learn it is gone.
  if (fMetadata) fMetadata->DropWithEntries();
}

void TAutoMetadataTAMBRIX::Install() {
  // The facade keeps no checker after a load: the member has nothing to give.
  OnCall("MDChecker", [](const TAutoArgs&) { return TAutoValue(TAutoObjectPtr()); });
  // The reader is a bare TAutoObject without handlers, kept so that repeated calls answer the same
  // object.
  OnCall("MDReader", [this](const TAutoArgs&) {
    if (!fReader) fReader = std::make_shared<TAutoObject>("CMDReader");
    return TAutoValue(fReader);
  });
  OnCall("LoadMetadata", [this](const TAutoArgs& a) {
    // Has to come before the load, which replaces the structure that the wrappers handed out so
    // far point into. They are retired even when the load then fails.
    BeforeLoad();
    fFacade->ComLoadMetadata(AutoText(a[0]));
    return TAutoValue();
  });
  OnCall("CheckMetadata", [this](const TAutoArgs& a) {
    BeforeLoad();
    // A failed check is answered as false and not as a call failure. The last argument is fixed
    // here; the client chooses the other three.
    const bool checked = fFacade->CheckMetadata(AutoText(a[0]), AutoBool(a[1]), AutoBool(a[2]), true);
    // A read that broke off leaves a structure half filled: Metadata must
    // not hand it out as the checked one.
    if (!checked && fFacade->Metadata()) fFacade->MD_Clear();
    return TAutoValue(checked);
  });
  OnGet("FileNameLoaded", [this](const TAutoArgs&) { return TAutoValue(fFacade->FileNameLoaded()); });
  OnGet("CheckStringError", [this](const TAutoArgs&) { return TAutoValue(fFacade->CheckStringError()); });
  OnCall("Metadata", [this](const TAutoArgs&) {
    TMDOMetadata* root = fFacade->Metadata();
    if (!root) throw EAutoFailure("Метаданные не загружены.");
    // The facade may have got another structure without passing through this wrapper, so the roots
    // are compared. The address alone isn't enough, since a new structure can land where the old
    // one was; Alive() covers that case.
    if (fMetadata && (fMetadata->Root() != root || !fMetadata->Alive())) {
      fMetadata->DropWithEntries();
      fMetadata.reset();
    }
    if (!fMetadata) fMetadata = std::make_shared<TAutoMetadata>(root);
    return TAutoValue(TAutoObjectPtr(fMetadata));
  });
}

// Retires the wrappers first and then takes the structure out of the facade, so no wrapper still
// counts as valid once the structure has changed hands. Without a park, or with nothing loaded,
// the second step is left out.
void TAutoMetadataTAMBRIX::BeforeLoad() {
  if (fMetadata) fMetadata->DropWithEntries();
  fMetadata.reset();
  if (fPark && fFacade->Metadata()) fPark(fFacade->ReleaseMetadata());
}

// For the end of the wrapper itself: beyond what BeforeLoad does it also retires the reader and
// this object, and it leaves the facade's structure where it is.
void TAutoMetadataTAMBRIX::DropWithEntries() {
  if (fMetadata) fMetadata->DropWithEntries();
  fMetadata.reset();
  if (fReader) fReader->Drop();
  Drop();
}

// ---- IOperationMetadata

TAutoOperationMetadata::TAutoOperationMetadata(TOperationMetadata* runner, TFacadeWrapper facadeWrapper)
    : TAutoObject("COperationMetadata"), fRunner(runner), fFacadeWrapper(std::move(facadeWrapper)) {
  // The facade is asked of the runner at each call, and its wrapper comes from the callback
  // instead of being made here, so that whoever supplied the callback decides which object stands
  // for it. If either is missing, the member fails.
  OnCall("MetadataTAMBRIX", [this](const TAutoArgs&) {
    if (!fRunner || !fFacadeWrapper) RaiseAutoNoModel(*this);
    return TAutoValue(fFacadeWrapper(fRunner->Facade()));
  });
}

// ---- The execution-time operations

TAutoMDEDataSet::TAutoMDEDataSet(IMDEDataSet* dataSet) : TAutoObject("CMDEDataSet"), fDataSet(dataSet) {
  OnGet("MDODataSet", [this](const TAutoArgs&) {
    if (!fDataSet) RaiseAutoNoModel(*this);
    std::shared_ptr<IMDODataSet> face = fDataSet->DataSet();
    // An execution data set without a description is no failure: the client gets a null object.
    if (!face) return TAutoValue(TAutoObjectPtr());
    // As with the operation modes, a description that has died is dropped and then replaced by a
    // wrapper over the current one.
    if (fDescription && !fDescription->Alive()) fDescription->Drop();
    if (!fDescription || fDescription->Dropped()) fDescription = std::make_shared<TAutoMDODataSet>(face);
    return TAutoValue(TAutoObjectPtr(fDescription));
  });
}

void TAutoMDEDataSet::DropWithEntries() {
  if (fDescription) fDescription->Drop();
  Drop();
}

// From here on the wrappers hold bare pointers and test them for null alone. They can't notice
// that the operations have gone, so DropWithEntries has to be called before that happens.
TAutoMDEDataSets::TAutoMDEDataSets(IMDEDataSets* dataSets) : TAutoObject("CMDEDataSets"), fDataSets(dataSets) {
  OnGet("Count", [this](const TAutoArgs&) {
    if (!fDataSets) RaiseAutoNoModel(*this);
    return TAutoValue(fDataSets->GetCount());
  });
  OnGet("Items", [this](const TAutoArgs& a) {
    if (!fDataSets) RaiseAutoNoModel(*this);
    CheckAutoMetadataIndex(AutoInt(a[0]), fDataSets->GetCount());
    IMDEDataSet& item = fDataSets->GetItems(AutoInt(a[0]));
    // Keyed by the element's address, so asking twice for an index gives the same wrapper as long
    // as the element stays where it is. Entries leave the map through DropWithEntries and not one
    // by one.
    std::shared_ptr<TAutoMDEDataSet>& w = fItems[&item];
    if (!w) w = std::make_shared<TAutoMDEDataSet>(&item);
    return TAutoValue(TAutoObjectPtr(w));
  });
}

void TAutoMDEDataSets::DropWithEntries() {
  for (auto& [item, wrapper] : fItems) wrapper->DropWithEntries();
  fItems.clear();
  Drop();
}

TAutoMDEOperation::TAutoMDEOperation(IMDEOperation* operation) : TAutoObject("CMDEOperation"), fOperation(operation) {
  OnGet("DataSets", [this](const TAutoArgs&) {
    if (!fOperation) RaiseAutoNoModel(*this);
    // Keeps the address of what DataSets() refers to, which must therefore live as long as the
    // operation.
    if (!fDataSets) fDataSets = std::make_shared<TAutoMDEDataSets>(&fOperation->DataSets());
    return TAutoValue(TAutoObjectPtr(fDataSets));
  });
}

void TAutoMDEOperation::DropWithEntries() {
  if (fDataSets) fDataSets->DropWithEntries();
  Drop();
}

TAutoMDEOperations::TAutoMDEOperations(IMDEOperationsCom* operations)
    : TAutoObject("CMDEOperations"), fOperations(operations) {
  OnGet("Count", [this](const TAutoArgs&) {
    if (!fOperations) RaiseAutoNoModel(*this);
    return TAutoValue(fOperations->GetCount());
  });
  OnGet("Items", [this](const TAutoArgs& a) {
    if (!fOperations) RaiseAutoNoModel(*this);
    CheckAutoMetadataIndex(AutoInt(a[0]), fOperations->GetCount());
    IMDEOperation& item = fOperations->GetItems(AutoInt(a[0]));
    std::shared_ptr<TAutoMDEOperation>& w = fItems[&item];
    if (!w) w = std::make_shared<TAutoMDEOperation>(&item);
    return TAutoValue(TAutoObjectPtr(w));
  });
}

// Retires the whole tree from the top: operations, their data set lists, the data sets and the
// descriptions under them.
void TAutoMDEOperations::DropWithEntries() {
  for (auto& [item, wrapper] : fItems) wrapper->DropWithEntries();
  fItems.clear();
  Drop();
}

// Makes an object for a class name, which must match exactly. CMetadataTAMBRIX comes with a facade
// of its own and can load metadata at once; the other wrapper classes start without a model, so
// their members fail with the message of RaiseAutoNoModel.
TAutoObjectPtr MakeAutoMetadataObject(std::string_view className, const TAppParams& params) {
  if (className == "CMetadataTAMBRIX") return std::make_shared<TAutoMetadataTAMBRIX>(params);
  if (className == "CMetadata") return std::make_shared<TAutoMetadata>();
  if (className == "CMDOOperationModes") return std::make_shared<TAutoMDOOperationModes>();
  if (className == "CMDODataSet") return std::make_shared<TAutoMDODataSet>();
  if (className == "CMDODataSets") return std::make_shared<TAutoMDODataSets>();
  if (className == "CMDChecker") return std::make_shared<TAutoMDChecker>();
  if (className == "COperationMetadata") return std::make_shared<TAutoOperationMetadata>();
  if (className == "CMDEOperations") return std::make_shared<TAutoMDEOperations>();
  if (className == "CMDEOperation") return std::make_shared<TAutoMDEOperation>();
  if (className == "CMDEDataSets") return std::make_shared<TAutoMDEDataSets>();
  if (className == "CMDEDataSet") return std::make_shared<TAutoMDEDataSet>();
  // These two names have no wrapper class here and get a bare object that carries just the class
  // name.
  if (className == "CMDReader" || className == "CMDSaver") return std::make_shared<TAutoObject>(className);
  // Null means that the name isn't one of the metadata classes, and the caller has to test for it.
  return nullptr;
}

}  // namespace zavek
