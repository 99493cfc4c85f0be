/*
 * Holds a project in memory and turns a loaded CFG into its objects: requested data sets,
 * delivered data sets and the links between them. LoadMetadataTambrix reads the CFG into
 * FMDTambrix, and BuildMDTambrix then copies it into the lists. Building only appends, so a
 * project that already has contents must be emptied first with Clean or FullClear. The built
 * objects keep pointers into the metadata, which is why KeepBuiltMetadata takes ownership of it
 * before another load.
 */
#include "project/Project.h"

#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "project/DataSet.h"
#include "project/DataSetKO.h"
#include "project/ProjectApplication.h"
#include "project/sessionside/ProjectSessionFace.h"
#include "project/FieldLink.h"
#include "runtime/MDEOperations.h"
#include "session/ControlSession.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"
#include "services/AppParams.h"
#include "services/ZavekLog.h"

namespace zavek {

// MakeProjectSessionFace receives the project before the constructor's body has run, so at that
// point no part is attached and the default link is not set up.
TMDProject::TMDProject(TAppParams& Params)
    : FParams(Params),
      FSessionPatamsMTE(std::make_unique<TMDSessionPatamsMTE>()),
      FMasterStep(std::make_unique<TMDMasterStepStatus>()),
      FSessionInfo(std::make_unique<TMDSessionInfo>()),
      FMDTambrix(std::make_unique<TMetadataTAMBRIX>(Params)),
      FOperationModes(std::make_unique<TMDOperationModes>()),
      FDBWriteInfo(std::make_unique<TMDDBWriteInfo>()),
      FListDS(std::make_unique<TMDCollectDS>()),
      FListDSKO(std::make_unique<TMDCollectDSKO>()),
      FLinks(std::make_unique<TMDCollectLinks>()),
      FDefaultLink(std::make_unique<TMDDSLink>()),
      FSessionFace(MakeProjectSessionFace(*this)) {
  // The references of links reach the project through their owners.
  for (TSyPersistent* part : {static_cast<TSyPersistent*>(FListDS.get()), static_cast<TSyPersistent*>(FListDSKO.get()),
                              static_cast<TSyPersistent*>(FLinks.get()), static_cast<TSyPersistent*>(FDefaultLink.get())})
    AttachPart(*part, *this);
  // Placed after the loop so that the default link already has the project above it when its data
  // sets are set up.
  FDefaultLink->InitDatasetForRandomDocuments();
  Reset();
}

TMDProject::~TMDProject() { UnbindShell(); }

void TMDProject::Reset() {}

// Empties the project for another CFG. Links go before the data sets they refer to. The metadata
// held by FMDTambrix is not touched.
void TMDProject::Clean() {
  Reset();
  FMasterStep->Reset();
  FMetadataFileName.clear();
  FHashCfgFileInClass.clear();
  fLockCount = 0;
  FSessionInfo->ClearRecord();
  FSessionInfo->CFGName.clear();
  FSessionInfo->HashValue.clear();
  ClearLinks();
  FDBWriteInfo->Clear();
  ListLogMetadata.clear();
  // These lists pair a name with a raw pointer into FListDS and FListDSKO. They must be emptied
  // whenever the data sets are, or the next build would hand dead pointers to ReplaceDatasetIds
  // and ReplaceDatasetKOIds.
  StrListForDS.clear();
  StrListForDSKO.clear();
  FLinks->Clear();
  FListDS->Clear();
  FListDSKO->Clear();
}

// Beyond Clear, this empties only the data sets, the links and the lookup pairs. Clean also drops
// the CFG's name and hash, the session details and the log lines.
void TMDProject::FullClear() {
  Clear();
  StrListForDS.clear();
  StrListForDSKO.clear();
  FListDS->Clear();
  FListDSKO->Clear();
  FLinks->Clear();
}

void TMDProject::ClearLinks() {
  // Clearing a link's files tells the views; a failure there must not stop
  // the project from being emptied.
  try {
    // An exception can leave later links unprocessed; Clean still removes them with FLinks->Clear.
    FLinks->ClearLinks();
  } catch (const std::exception&) {
  }
}

// Gives every data set in both lists its starting state: accessible and without a master link.
// List items of other classes are passed over.
void TMDProject::ClearPropEnabledDS() {
  for (const TMDObj* list : {static_cast<TMDObj*>(FListDS.get()), static_cast<TMDObj*>(FListDSKO.get())})
    for (int i = 0; i < list->Count(); ++i)
      if (auto* ds = dynamic_cast<TMDDataSet*>(list->Items(i))) {
        ds->SetEnabledAccessibilityByOperation(true);
        ds->SetIdMasterDSLink({});
      }
}

void TMDProject::PrepareEnabledDS(bool AFull) {
  // Has to come before the loop: run after it, this would put true and an empty master link back
  // on every data set.
  ClearPropEnabledDS();
  if (!AFull) return;
  for (int i = 0; i < FLinks->Count(); ++i)
    if (TMDDSLink* link = FLinks->GetItemLink(i)) link->SetDSEnabled(false);
}

void TMDProject::DeleteDisabledOperation() {
  // Goes from the end because a deletion shifts the later links down. Going upwards, deleting link
  // 1 of three would move link 2 to its place and the loop would miss it.
  for (int i = FLinks->Count() - 1; i >= 0; --i)
    if (TMDDSLink* link = FLinks->GetItemLink(i); link && !link->EnabledLink) FLinks->Delete(i);
  // The default link is a fixed part of the project and not an item of FLinks, so it is emptied
  // rather than deleted.
  if (!FDefaultLink->EnabledLink) FDefaultLink->FullClear();
}

// Separators appear only between parts that are present. "Банк", "12", "Филиал" and "3" give
// "Банк, регистрационный номер 12; Филиал, порядковый номер 3". A branch number without a branch
// name is left out, and with no details at all the result is empty.
std::string TMDProject::GetKOFullName() const {
  const TMDSessionInfo& info = *FSessionInfo;
  std::string name = info.KOName;
  if (!info.KORegN.empty()) name += (name.empty() ? "" : ", ") + std::string("регистрационный номер ") + info.KORegN;
  if (!info.FilName.empty()) {
    name += (name.empty() ? "" : "; ") + info.FilName;
    if (!info.FilNumb.empty()) name += ", порядковый номер " + info.FilNumb;
  }
  return name;
}

TMDDataSetKO* TMDProject::GetItemDSKOByID(const std::string& Id) const { return FListDSKO->GetItemDSKOByID(Id); }

TMDDataSetKO* TMDProject::GetItemsDSKOByName(const std::string& MDName) const {
  return FListDSKO->GetItemsDSKOByName(MDName);
}

void TMDProject::UpdateFieldLinkView(TMDObj& Link, TViewUpdateAction Action) {
  fControlListFildsLink->Update(&Link, nullptr, Action);
}

// The first match wins. The list keeps ownership, so the pointer is good only until the data set
// is removed.
TMDDataSet* TMDProject::FindDS(const std::string& AValue) const {
  for (int i = 0; i < FListDS->Count(); ++i)
    if (auto* ds = dynamic_cast<TMDDataSet*>(FListDS->Items(i)); ds && ds->Id() == AValue) return ds;
  return nullptr;
}

// The index counts all items of the list, including those of other classes, so it can be passed
// straight to Items. Returns -1 when no name matches.
int TMDProject::FindDSIndexByMDName(const std::string& AValue) const {
  for (int i = 0; i < FListDS->Count(); ++i)
    if (auto* ds = dynamic_cast<TMDDataSet*>(FListDS->Items(i)); ds && ds->MDName() == AValue) return i;
  return -1;
}

TMDDataSet* TMDProject::FindDSByMDName(const std::string& AValue) const {
  int i = FindDSIndexByMDName(AValue);
  return i < 0 ? nullptr : dynamic_cast<TMDDataSet*>(FListDS->Items(i));
}

// The reference is recognised by its address, not its name: an equal copy is not found. Disabled
// links are skipped.
enumPageCode TMDProject::FindPageCodeForDSKOByUrl(const TMDDatasetURL* Value) const {
  for (int l = 0; l < FLinks->Count(); ++l) {
    const TMDDSLink* link = FLinks->GetItemLink(l);
    if (!link || !link->EnabledLink) continue;
    for (int r = 0; r < link->CountDS(); ++r) {
      const TMDDatasetURL* ref = link->GetDSURL(r);
      if (ref != Value || ref->IsDatasetBase()) continue;
      // A virtual external reference names the requested data set whose
      // files it reads.
      const TMDDataSet* ds = ref->IsVirtual ? FindDS(ref->DatasetID) : ref->GetDataset();
      // A delivered data set keeps the code in its file settings, a requested one in its own
      // field. A missing data set fails both casts and gives pcNONE, and the search ends there
      // because the reference itself was found.
      if (const auto* ko = dynamic_cast<const TMDDataSetKO*>(ds)) return ko->FileSetting().fPageCode;
      if (const auto* base = dynamic_cast<const TMDDatasetBase*>(ds)) return base->PageCode;
      return pcNONE;
    }
  }
  return pcNONE;
}

bool TMDProject::EnabledExpressControl() const {
  // The first link holding both references decides for the pair.
  auto delivered = [this](const char* base, const char* ko) {
    // If the first link with ACCOUNTS and ACCOUNTS_KO has no file to work on, the answer is false
    // even when a later link with the same pair has one.
    for (int l = 0; l < FLinks->Count(); ++l) {
      const TMDDSLink* link = FLinks->GetItemLink(l);
      if (!link || !link->GetDSURLbyName(base, kTypeDatasetBase)) continue;
      if (const TMDDatasetURL* ref = link->GetDSURLbyName(ko, kTypeDataSetKO)) return ref->ExistFileToOperate();
    }
    return false;
  };
  return delivered("ACCOUNTS", "ACCOUNTS_KO") && delivered("DEMANDS", "DEMANDS_KO");
}

// Refreshes both row totals and tells whether the last run left something to report. The totals
// are zeroed before the early return, so without executed operations they do not show the figures
// of an earlier run.
bool TMDProject::GetErrorStatInfo() {
  fRowCountDS = 0;
  fRowCountDSKO = 0;
  TMDOMetadata* md = FMDTambrix->Metadata();
  const auto* exec = md ? dynamic_cast<const TMDEOperations*>(md->OperationsExec()) : nullptr;
  if (!exec || exec->Count() == 0) return false;
  bool findings = false;
  for (int i = 0; i < exec->Count(); ++i) {
    const TMDEOperation& op = *exec->Items(i);
    fRowCountDSKO += op.RowCountDSKO;
    for (int d = 0; d < op.DataSets().Count(); ++d) {
      const TMDEDataSet& ds = *op.DataSets().Items(d);
      // Only rows that were passed on count: 100 read, 3 bad, 2 excluded and 1 skipped add 94. The
      // skipped row alone already makes findings true.
      fRowCountDS += ds.RowCount - ds.RowCountBAD - ds.RowCountEXCL - ds.RowCountSkiped;
      findings = findings || ds.CountNesootvS > 0 || ds.RowCountSkiped > 0;
    }
  }
  // A conversion passes every delivered row on: a difference is a loss.
  if (exec->Items(exec->Count() - 1)->TypeOperation() == toCONV && fRowCountDS != fRowCountDSKO) return true;
  return findings;
}

TMDDatasetBase& TMDProject::AddNewDatasetBase() {
  TMDDatasetBase& ds = FListDS->AddNew<TMDDatasetBase>();
  // The output direction depends on the application mode, so data sets added by hand should come
  // through here and not straight from the list.
  ds.OutDirect = NewDataSetOutDirect(FParams.AppMode());
  return ds;
}

TMDDataSetKO& TMDProject::AddNewDatasetKO() { return FListDSKO->AddNew<TMDDataSetKO>(); }

// Links a delivered data set with its parent and pairs their fields by name. A given TargetLink is
// added to and not cleared; otherwise a new link is created in FLinks.
TMDDSLink* TMDProject::AvtoCreateDSLink(TMDDataSetKO& DSKO, TMDDSLink* TargetLink) {
  TMDDataSet* ds = FindDS(DSKO.ParentDatasetId);
  // Tested before AddNew, so an unknown parent leaves no empty link behind.
  if (!ds) return nullptr;
  TMDDSLink& link = TargetLink ? *TargetLink : FLinks->AddNew<TMDDSLink>();
  link.AddDS(*ds);
  link.AddDS(DSKO);
  for (int i = 0; i < ds->CountField(); ++i) {
    TMDField* field = ds->GetField(i);
    TMDField* match = field ? DSKO.FindField(field->MDName()) : nullptr;
    // Fields without a namesake get no field link: CODE, DATE and SUMMA against CODE and SUMMA
    // give two.
    if (!match) continue;
    TMDFieldLink* fieldLink = link.AddFieldLink();
    fieldLink->LeftSide().AssignField(*field);
    fieldLink->RightSide().AssignField(*match);
  }
  return &link;
}

// Moves the metadata the current objects were built from into FBuiltMetadata, so that their
// pointers into it survive the next load. If nothing was built, or FMDTambrix already holds other
// metadata, there is nothing to move.
void TMDProject::KeepBuiltMetadata() {
  if (!FBuiltFrom || FMDTambrix->Metadata() != FBuiltFrom) return;
  FBuiltMetadata.push_back(FMDTambrix->ReleaseMetadata());
  FBuiltFrom = nullptr;
}

// Takes the lowest free number: with VDATASET001 and VDATASET003 in use the result is VDATASET002.
// Three digits are a minimum width, so 1000 gives VDATASET1000.
std::string TMDProject::GenVirtualDSName() const {
  for (int n = 1;; ++n) {
    std::string name = StrFormat("VDATASET%03d", n);
    if (FindDSIndexByMDName(name) < 0) return name;
  }
}

// A version error gives false. Other failures give false too, unless OldChecker is set, which
// turns them into TErrorLoadCFGException; ExceptionCheckCFG passes through in either case.
bool TMDProject::LoadMetadataTambrix(const std::string& AFileName, bool ForDesigner, bool OldChecker) {
  if (!FMDTambrix) throw Exception("Объект MeatadataTAMBRIX не создан.");
  // Names and paths stay readable in the log while a CFG loads.
  struct TUndepGuard {
    TAppParams& Params;
    // Initialised before the constructor's body sets the parameter to true, so it holds the
    // earlier value. The destructor puts that back on every way out, exceptions included.
    const bool Saved = Params.LogUndepSave;
    explicit TUndepGuard(TAppParams& P) : Params(P) { Params.LogUndepSave = true; }
    ~TUndepGuard() { Params.LogUndepSave = Saved; }
  } undep(FParams);
  // The name is set first because the hash update takes no file name of its own.
  SetMetadataFileName(AFileName);
  UpdateHASHForCFG();
  auto forget = [this](const std::exception& e) {
    // Logging is enabled before the message is written, so a load that broke off with the log
    // disabled does not hide its own cause.
    LogEnable();
    FMetadataFileName.clear();
    FHashCfgFileInClass.clear();
    LogMsg(e.what());
  };
  // Must run before the loader puts other metadata into FMDTambrix.
  KeepBuiltMetadata();
  try {
    bool loaded = FMDTambrix->LoadMetadataForDesigned(AFileName, ForDesigner, OldChecker, false);
    if (loaded) {
      FMDTambrix->SetFileNameLoaded(AFileName);
      if (OnLoadCFGFile) OnLoadCFGFile(*this);
    }
    return loaded;
  } catch (const ExceptionCheckCFG&) {
    // Neither logged nor reworded here; the project only forgets the file, and the caller deals
    // with the exception.
    FMetadataFileName.clear();
    FHashCfgFileInClass.clear();
    throw;
  } catch (const EMetadataVersionError& e) {
    forget(e);
    return false;
  } catch (const std::exception& e) {
    forget(e);
    if (!OldChecker) return false;
    // An automatic run gets the bare cause. Otherwise the text names the CFG file and points to
    // the log, where the cause has just been written.
    if (FParams.ExecAUTO) throw TErrorLoadCFGException(e.what());
    throw TErrorLoadCFGException(StrFormat(
        "Произошел сбой загрузки файла метаданных\r\n%s.\r\nПодробная информация размещена в %s.",
        AFileName.c_str(), "zavek.log"));
  }
}

void TMDProject::BuildMDTambrix() {
  if (!FMDTambrix) throw Exception("Объект MeatadataTAMBRIX не создан");
  TMDOMetadata* md = FMDTambrix->Metadata();
  if (!md) throw Exception("Объект MeatadataTAMBRIX не создан");
  // Remembered before any object takes a pointer into the metadata, so that even after a build
  // that breaks off KeepBuiltMetadata knows what to keep.
  FBuiltFrom = md;
  // Taken with or without an application object: a project built by a batch
  // run or a tool writes its CFG copy from these, and defaults there would
  // change the run's limits and drop the session's details.
  FSessionInfo->InitRecord(*md);
  FOperationModes->InitRecord(*md);
  FDBWriteInfo->InitRecord(*md);

  FListDS->MDCommentInfo = &md->Datasets();
  for (int i = 0; i < md->Datasets().GetCount(); ++i) {
    auto ds = std::make_unique<TMDDatasetBase>();
    ds->InitRecord(*md->Datasets().Items(i));
    // Name and pointer are taken before the move, which leaves ds empty. The object itself stays
    // at the same address in the list.
    StrListForDS.emplace_back(ds->MDName(), ds.get());
    FListDS->Add(std::move(ds));
  }

  FListDSKO->MDCommentInfo = &md->DatasetsKO();
  fCommentCfg = &md->FileSettings();
  // Borrowed records in the CFG's order, handed to each link's InitRecord below.
  std::vector<TMDODatasetKO*> recDSKO;
  for (int i = 0; i < md->DatasetsKO().GetCount(); ++i) {
    TMDODatasetKO* rec = md->DatasetsKO().Items(i);
    recDSKO.push_back(rec);
    auto ko = std::make_unique<TMDDataSetKO>();
    ko->InitRecord(*FMDTambrix, *rec);
    StrListForDSKO.emplace_back(ko->MDName(), ko.get());
    FListDSKO->Add(std::move(ko));
  }

  FLinks->MDCommentInfo = &md->Operations();
  for (int i = 0; i < md->Operations().GetCount(); ++i) {
    TMDDSLink& link = FLinks->AddNew<TMDDSLink>();
    link.InitRecord(recDSKO, *md->Operations().Items(i));
    // The lookup pairs must be complete by now, which is why both kinds of data set are built
    // before the links.
    link.ReplaceDatasetIds(StrListForDS);
    link.ReplaceDatasetKOIds(StrListForDSKO);
    link.CollectIndexLinks().PrepareToImport(&link);
  }

  // Each virtual data set gets a link of its own, holding a base reference and an external one
  // made from the same data set.
  for (int i = 0; i < md->Datasets().GetCount(); ++i) {
    const TMDODataset& rec = *md->Datasets().Items(i);
    if (!rec.IsVirtual()) continue;
    TMDDSLink& link = FLinks->AddNew<TMDDSLink>();
    link.IsVirtual = true;
    auto base = std::make_unique<TMDVirtualDatasetURL>();
    auto ko = std::make_unique<TMDVirtualDatasetKOURL>();
    // The CFG's identifier is in windows-1251 while the project's names are in UTF-8. Without the
    // conversion a name with Cyrillic letters would not be found.
    if (TMDDatasetBase* ds = FListDS->GetDataset(FindDSIndexByMDName(Cp1251ToUtf8(rec.Id)))) {
      base->Init(*ds);
      ko->Init(*ds);
    }
    link.ListDatasetURL().Add(std::move(base));
    link.ListDatasetURL().Add(std::move(ko));
  }

  // Needs all links, the virtual ones included, so it follows both loops. The callback comes last
  // and sees a finished project.
  PrepareEnabledDS(true);
  if (OnBuildTambrix) OnBuildTambrix(*this);
}

namespace {
// Shared by the writer and the reader below, so the two cannot drift apart.
constexpr const char* kItemLogMetadata = "ItemLogMetadata";
}  // namespace

void TMDProject::SaveItemsToTree(ISyTreeNode& Node) {
  TMDObj::SaveItemsToTree(Node);
  // Each log line becomes a parameter of the same name; the reader goes by position, which keeps
  // their order and repeated lines.
  for (const std::string& line : ListLogMetadata) Node.AddParam(kItemLogMetadata, TSyValue::FromText(line));
}

void TMDProject::LoadItemsFromTree(ISyTreeNode& Node) {
  TMDObj::LoadItemsFromTree(Node);
  // Emptied first, or loading into a project in use would append to its old lines.
  ListLogMetadata.clear();
  for (int i = 0; i < Node.GetParamsCount(); ++i)
    if (Node.GetParamName(i) == kItemLogMetadata) ListLogMetadata.push_back(Node.GetParamValueRef(i).AsText());
}

struct TMDProjectAccess {
  using A = TMDProject;
  // FMDTambrix is not in the table, so a project read from XML gets its lists and settings but no
  // metadata; BuildMDTambrix still needs a CFG load before it.
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&A::FSessionPatamsMTE>("SessionPatamsMTE"),
      SyProp<&A::FSessionInfo>("SessionInfo"),
      SyProp<&A::FListDS>("ListDS"),
      SyProp<&A::FListDSKO>("ListDSKO"),
      SyProp<&A::FLinks>("Links"),
      SyProp<&A::FOperationModes>("OperationModes"),
      SyProp<&A::FDBWriteInfo>("DBWriteInfo"),
      SyProp<&A::FMasterStep>("MasterStep"),
      SyProp<&A::FDefaultLink>("DefaultLink"),
      SyProp<&A::FMetadataFileName>("MetadataFileName"),
      SyProp<&A::FHashCfgFileInClass>("HashCfgFileInClass"),
  };
};

constinit const TSyClassInfo TMDProject::ClassInfo =
    SyClassInfo<TMDProject, TMDObj>("TMDProject", TMDProjectAccess::kProps);

}  // namespace zavek
