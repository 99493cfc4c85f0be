/*
 * Gives an automation client named properties and calls over a project's data sets, their files
 * and the run's modes. The wrappers hold references into the live project, so a project that goes
 * away must first have its wrappers dropped through Forget. TAutoProjectModel makes wrappers on
 * request and hands the same one out again. It also serves the external data sets as their carrier
 * side: they register a notifier with it, and its LinksChanged makes them match their file lists
 * to the master links. Names and formats are UTF-8 towards the client and Cp1251 in the project.
 */
#include "automation/core/AutoDataSetFaces.h"

#include <algorithm>

#include "app/ApplicationInit.h"
#include "app/MDAppProject.h"
#include "automation/core/AutoMetadataFaces.h"
#include "automation/core/AutoServer.h"
#include "carriers/MDCarrier.h"
#include "carriers/MasterFileLink.h"
#include "Common/system/SystemInfo.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "project/DSLink.h"
#include "project/DataSet.h"
#include "project/DataSetKO.h"
#include "project/DatasetURL.h"
#include "project/OperationModes.h"
#include "project/Project.h"
#include "project/SessionMetadata.h"
#include "services/AppParams.h"
#include "services/ZavekLog.h"
#include "services/AppINI.h"

namespace zavek {
namespace {

// An index a client gave outside a list of count entries.
void CheckAutoIndex(int32_t index, int32_t count, const char* what) {
  // Indexes count from 0: with three entries 0 to 2 pass, while -1 and 3 raise. An empty list
  // refuses every index.
  if (index < 0 || index >= count)
    throw EAutoFailure(StrFormat("Индекс %d вне границ списка %s (%d).", index, what, count));
}

}  // namespace

TCFileInfo::TCFileInfo(TMDFile& file) : TAutoObject("FileInfo"), fFile(file) {
  OnGet("Filename", [this](const TAutoArgs&) { return TAutoValue(fFile.Name()); });
  OnGet("FileSize", [this](const TAutoArgs&) { return TAutoValue(fFile.FileSize()); });
  OnGet("IsLink", [this](const TAutoArgs&) { return TAutoValue(fFile.IsLink()); });
}

// Without a reference the object only lists files and binds none. Without a side it has no
// carriers, and AddFile raises.
TCDataSetKO::TCDataSetKO(TMDDataSetKO& dsko, TMDDatasetURL* reference, IAutoCarrierSide* side,
                         const TAppParams& params)
    : TAutoObject("DataSetKO"), fDSKO(dsko), fParams(params), fDSURL(reference), fSide(side) {
  fNotifier.OnEvent = [this](TDataLinkNotifier&) { ResyncFiles(); };
  // The second argument runs if the side goes first: it clears fSide, so the destructor does not
  // unregister from an object that is gone.
  if (fSide) fSide->RegisterLinkNotifier(&fNotifier, [this] { fSide = nullptr; });
  OnGet("IdentKO", [this](const TAutoArgs&) { return TAutoValue(IdentKO()); });
  OnGet("FilesCount", [this](const TAutoArgs&) { return TAutoValue(static_cast<int32_t>(fIFileInfoList.size())); });
  OnGet("ItemFile", [this](const TAutoArgs& a) {
    CheckAutoIndex(AutoInt(a[0]), static_cast<int32_t>(fIFileInfoList.size()), "файлов");
    return TAutoValue(TAutoObjectPtr(fIFileInfoList[AutoInt(a[0])]));
  });
  OnCall("AddFile", [this](const TAutoArgs& a) {
    // The archive name may be left out by the client; it then counts as empty, which means a file
    // outside an archive.
    return TAutoValue(AddFile(AutoText(a[0]), AutoBool(a[1]), a.size() > 2 ? AutoText(a[2]) : std::string()));
  });
  OnCall("CheckMask", [this](const TAutoArgs& a) { return TAutoValue(CheckMask(AutoText(a[0]))); });
  OnCall("AddFileVO", [this](const TAutoArgs& a) {
    AddCompanion(AutoText(a[0]), AutoInt(a[1]), false);
    return TAutoValue();
  });
  OnCall("AddFileOB", [this](const TAutoArgs& a) {
    AddCompanion(AutoText(a[0]), AutoInt(a[1]), true);
    return TAutoValue();
  });
}

TCDataSetKO::~TCDataSetKO() {
  // The side keeps a bare pointer to fNotifier, a member of this object, so it has to be taken off
  // the list before the member goes.
  if (fSide) fSide->UnregisterLinkNotifier(&fNotifier);
}

void TCDataSetKO::ResyncFiles() {
  // A dropped wrapper's reference belongs to a project gone since.
  if (Dropped() || !fDSURL) return;
  TMDCollectMasterFiles& masters = fDSURL->CollectFilesMaster();
  std::vector<TMDFile*> bound;
  // Links with no source file are passed over, so the bound list can be shorter than the
  // collection of master links.
  for (int i = 0; i < masters.Count(); ++i)
    if (TMDMasterFileLink* m = masters.GetItemFile(i); m && m->SourceObjFile()) bound.push_back(m->SourceObjFile());
  if (fIFileInfoList.size() == bound.size()) return;
  auto listed = [this](const TMDFile* file) {
    for (const auto& info : fIFileInfoList)
      if (&info->File() == file) return true;
    return false;
  };
  // Only entries whose file is no longer bound are erased. The others keep their wrapper objects,
  // so a client that holds one still holds the listed one.
  if (fIFileInfoList.size() > bound.size()) {
    std::erase_if(fIFileInfoList, [&](const std::shared_ptr<TCFileInfo>& info) {
      return std::find(bound.begin(), bound.end(), &info->File()) == bound.end();
    });
    return;
  }
  // Missing files go to the end, which leaves the indexes of the listed ones alone: with A and C
  // listed and A, B, C bound, the list becomes A, C, B.
  for (TMDFile* file : bound)
    if (!listed(file)) fIFileInfoList.push_back(std::make_shared<TCFileInfo>(*file));
}

bool TCDataSetKO::CheckMask(const std::string& value) const {
  // The mask is kept in Cp1251, so the client's UTF-8 name is converted first; otherwise Cyrillic
  // letters would not compare.
  return CheckFile(Utf8ToCp1251(value), fDSKO.FileSetting().FFileMask);
}

// Finds or makes the folder's carrier, then the file in it, then binds the file to the data set as
// a master file. A name the mask refuses gives a null object and no error. A missing session, a
// file the carrier does not take or any other standard exception comes out as EAutoFailure.
TAutoObjectPtr TCDataSetKO::AddFile(const std::string& value, bool checkMask, const std::string& archName) {
  TAutoObjectPtr result;
  try {
    TMDCollectCarrier* carriers = fSide ? fSide->Carriers() : nullptr;
    if (!carriers) throw EAutoFailure("Нет сеанса носителей.");
    const std::string folder = ExtractFilePath(value);
    const std::string name = ExtractFileName(value);
    TMDCarrier* carrier = carriers->ExistCarrierEx(folder);
    if (!carrier) carrier = &carriers->AddCarrier("", "", folder, true, false, "", nullptr);
    // A file the carrier already has under this name is used as it stands; the archive name then
    // plays no part.
    TMDFile* file = carrier->GetMDFileByName(name);
    if (!file) {
      // The archive form needs both an archive name and the ExecAUTO parameter: the carrier gets
      // the bare name, the archive and a fresh GUID. In the other cases the archive name is
      // ignored and the full path is passed.
      file = !archName.empty() && fParams.ExecAUTO
                 ? carrier->AddFile(name, archName, "$", true, 0, "", NewGuidString(), false)
                 : carrier->AddFile(value, "", "", true, 0, "", "", false);
      if (!file) throw EAutoFailure(StrFormat("Файл \"%s\" не добавлен в носитель.", value.c_str()));
    }
    auto info = std::make_shared<TCFileInfo>(*file);
    if (!fDSURL) {
      // No operation names this data set: the file is listed, not bound.
      fIFileInfoList.push_back(info);
      result = info;
    } else if (!checkMask || CheckMask(name)) {
      // A file bound once already stays bound once: a second master link
      // to it would make the run refuse the data set's file list.
      TMDCollectMasterFiles& masters = fDSURL->CollectFilesMaster();
      bool already = false;
      // Compared by address: the carrier gave back the same object for a repeated name, so a
      // second AddFile of one file finds its link here. The client still gets a wrapper of that
      // file, but the list does not grow.
      for (int i = 0; i < masters.Count() && !already; ++i)
        already = masters.GetItemFile(i) && masters.GetItemFile(i)->SourceObjFile() == file;
      if (!already) {
        masters.AddFile(file, nullptr);
        fIFileInfoList.push_back(info);
      }
      result = info;
    }
    if (fSide) fSide->FilesChanged();
  } catch (const std::exception& e) {
    // Logged as ever, and the client is told: a file it believes added
    // would be missing from the run.
    const std::string text = StrFormat("Ошибка добавления файла в носитель в режиме ActiveX\r\n%s", e.what());
    LogMsg(text);
    throw EAutoFailure(text);
  }
  return result;
}

// Hangs a file on one of the data set's master files, as an obligatory or a possible companion.
// hostIndex counts the master links, including those without a source file, so it need not equal
// the index ItemFile takes. Without a reference there are no master links and the call does
// nothing.
void TCDataSetKO::AddCompanion(const std::string& value, int32_t hostIndex, bool obligatory) {
  if (!fDSURL) return;
  try {
    TMDCollectMasterFiles& masters = fDSURL->CollectFilesMaster();
    if (hostIndex < 0 || hostIndex >= masters.Count())
      throw EAutoFailure(StrFormat("Индекс %d вне границ списка основных файлов (%d).", hostIndex, masters.Count()));
    TMDMasterFileLink* host = masters.GetItemFile(hostIndex);
    // The side is needed as well as the host, because it will own the new file.
    if (!host || !fSide) throw EAutoFailure("Нет основного файла.");
    // Owned here until the side takes it over, so an exception on the way frees it.
    auto made = std::make_unique<TMDFile>();
    made->SetFullName(value);
    made->SetName(ExtractFileName(value));
    made->SetPath(ExtractFilePath(value));
    bool inaccessible = false;
    try {
      inaccessible = made->CheckAcessFile();
    } catch (const std::exception&) {
      // A check that cannot run leaves the file as it is.
    }
    // Both marks come from the one check; if it threw, both stay false and the file is still
    // added.
    made->SetIsNoAcessFile(inaccessible);
    made->SetCorrupted(inaccessible);
    made->SetFileSize(GetFileSizeByName(value));
    // Ownership passes to the side before the link is made, since the host's collection is handed
    // only a plain pointer.
    TMDFile& file = fSide->KeepCompanionFile(std::move(made));
    (obligatory ? host->CollectOBFiles() : host->CollectVOFiles()).AddFile(&file, nullptr);
  } catch (const std::exception& e) {
    const std::string text =
        StrFormat(obligatory ? "Ошибка добавления обязательного файла к основному в режиме ActiveX\r\n%s"
                             : "Ошибка добавления возможного файла к основному в режиме ActiveX\r\n%s",
                  e.what());
    LogMsg(text);
    throw EAutoFailure(text);
  }
}

std::string TCDataSetKO::IdentKO() const { return Cp1251ToUtf8(fDSKO.MDName()); }

TCDataSet::TCDataSet(TMDProject& project, TMDDatasetBase& ds, IAutoCarrierSide* side)
    : TAutoObject("DataSet"), fProject(project), fDS(ds) {
  // Only the first link that holds this data set counts: its later
  // references to external data sets, in order.
  for (int i = 0; i < project.CountListLink(); ++i) {
    TMDDSLink* link = project.GetDSLink(i);
    if (!link) continue;
    bool met = false;
    for (int j = 0; j < link->CountDS(); ++j) {
      TMDDatasetURL* url = link->GetDSURL(j);
      if (!url) continue;
      TMDDataSet* referenced = url->GetDataset();
      // References up to and including the data set's own are skipped. For a non-virtual link
      // holding X, this set, K1, K2, with K1 and K2 external, the list becomes K1, K2.
      if (!met) {
        met = referenced == &ds;
        continue;
      }
      auto* ko = dynamic_cast<TMDDataSetKO*>(referenced);
      if (url->IsDatasetBase() || (!ko && !link->IsVirtual)) continue;
      // A virtual link's references are listed as null, so they count and keep their index, and
      // ItemDataSetKO returns a null object for them. Code that walks the list has to test each
      // entry.
      fIDataSetKOList.push_back(link->IsVirtual || !ko
                                    ? nullptr
                                    : std::make_shared<TCDataSetKO>(*ko, url, side, project.RunParams()));
    }
    if (met) break;
  }
  OnGet("Ident", [this](const TAutoArgs&) { return TAutoValue(Cp1251ToUtf8(fDS.MDName())); });
  OnGet("DataSetsKOCount", [this](const TAutoArgs&) { return TAutoValue(static_cast<int32_t>(fIDataSetKOList.size())); });
  OnGet("ItemDataSetKO", [this](const TAutoArgs& a) {
    CheckAutoIndex(AutoInt(a[0]), static_cast<int32_t>(fIDataSetKOList.size()), "ВНД");
    return TAutoValue(TAutoObjectPtr(fIDataSetKOList[AutoInt(a[0])]));
  });
  OnCall("GetDSKOById", [this](const TAutoArgs& a) {
    // The first entry with this name wins; an unknown name gives a null object instead of an
    // error.
    for (const auto& ko : fIDataSetKOList)
      if (ko && ko->IdentKO() == AutoText(a[0])) return TAutoValue(TAutoObjectPtr(ko));
    return TAutoValue(TAutoObjectPtr());
  });
  OnCall("SetBaseDTFormat", [this](const TAutoArgs& a) {
    // The field to change is passed as a pointer to member, so the three format calls share one
    // routine and differ only in field and parameter code.
    ForceFormat(AutoText(a[0]), &TMDODataset::DtTmFormat4Out, MPR_ZAVEK_OLM_DTTMFORMAT);
    return TAutoValue();
  });
  OnCall("SetBaseDateFormat", [this](const TAutoArgs& a) {
    ForceFormat(AutoText(a[0]), &TMDODataset::DateFormat4Out, MPR_ZAVEK_OLM_DATEFORMAT);
    return TAutoValue();
  });
  OnCall("SetBaseDelimFields", [this](const TAutoArgs& a) {
    ForceFormat(AutoText(a[0]), &TMDODataset::DelimFields4Out, MPR_ZAVEK_OLM_DELIMFIELDS);
    return TAutoValue();
  });
  OnGet("OutDirect", [this](const TAutoArgs&) { return TAutoValue(static_cast<int32_t>(fDS.OutDirect)); });
  OnSet("OutDirect", [this](const TAutoArgs&, const TAutoValue& v) {
    // eOutDirect names six directions; any other number is refused, not
    // stored.
    const int32_t direction = AutoInt(v);
    if (direction < odrFile || direction > odrDBAll)
      throw EAutoFailure(StrFormat("Недопустимое место сохранения данных %d (0 - 5).", direction));
    fDS.OutDirect = static_cast<enumOutDirect>(direction);
    // The metadata data set of that name follows, through its own rules.
    if (TMDOMetadata* md = fProject.MDTambrix().Metadata())
      if (TMDODataset* described = md->Datasets().DSByID(fDS.GetMDName())) described->SetOutDirect(fDS.OutDirect);
  });
  OnGet("IsVirtual", [this](const TAutoArgs&) { return TAutoValue(fDS.IsVirtual); });
  // Only the data set's flag changes. The list of external data sets was built in the constructor
  // from the links' own flags and is not rebuilt.
  OnSet("IsVirtual", [this](const TAutoArgs&, const TAutoValue& v) { fDS.IsVirtual = AutoBool(v); });
}

// An empty value is ignored, so a client cannot clear a format this way. Without a metadata
// description the run parameter is left alone too. The description takes the text in Cp1251, the
// parameter as the client sent it.
void TCDataSet::ForceFormat(const std::string& value, std::string TMDODataset::*field, TMDAppINIParamCode code) {
  auto* description = dynamic_cast<TMDODataset*>(fDS.MDCommentInfo);
  if (value.empty() || !description) return;
  description->*field = Utf8ToCp1251(value);
  // The parameter is forced once: a later call changes the data set's
  // format but not the value the run's parameters took first.
  TMDAppINIParam* param = AppINIRoot().Params().GetParamByCode(code);
  if (param && !param->fSetByForce) param->SetValueByForce(value);
}

void TCDataSet::DropWithEntries() {
  // Clients may share ownership of the entries and keep them longer than this object, so each is
  // dropped itself; clearing the list would not reach them.
  for (const auto& ko : fIDataSetKOList)
    if (ko) ko->Drop();
  Drop();
}

TAutoProjectModel::TAutoProjectModel(TMDApplicationInit& app) : FApp(app) {
  FWindowNotifier.OnEvent = [this](TDataLinkNotifier&) { LinksChanged(); };
}
TAutoProjectModel::~TAutoProjectModel() {
  // Wrappers a client still holds may outlive the model: they let go of it.
  const std::vector<TLinkNotifierEntry> left = std::move(FLinkNotifiers);
  FLinkNotifiers.clear();
  for (const TLinkNotifierEntry& e : left)
    if (e.Gone) e.Gone();
}

TMDCollectCarrier* TAutoProjectModel::Carriers() {
  return &FApp.CarrierSession().CollectCarrier();
}

TMDFile& TAutoProjectModel::KeepCompanionFile(std::unique_ptr<TMDFile> file) {
  // The files are held by pointer, so the reference returned stays good when more are added. The
  // master links point at these objects, and Forget does not release them.
  FCompanions.push_back(std::move(file));
  return *FCompanions.back();
}

void TAutoProjectModel::RegisterLinkNotifier(TDataLinkNotifier* notifier, std::function<void()> Gone) {
  // A notifier is listed once; registering it again keeps the first callback and discards the new
  // one.
  if (!IsLinkNotifierRegistered(notifier)) FLinkNotifiers.push_back({notifier, std::move(Gone)});
}

void TAutoProjectModel::UnregisterLinkNotifier(TDataLinkNotifier* notifier) {
  std::erase_if(FLinkNotifiers, [notifier](const TLinkNotifierEntry& e) { return e.Notifier == notifier; });
}

bool TAutoProjectModel::IsLinkNotifierRegistered(const TDataLinkNotifier* notifier) const {
  return std::any_of(FLinkNotifiers.begin(), FLinkNotifiers.end(),
                     [notifier](const TLinkNotifierEntry& e) { return e.Notifier == notifier; });
}

void TAutoProjectModel::LinksChanged() {
  // A copy: a notifier's event may add or remove wrappers.
  std::vector<TDataLinkNotifier*> notifiers;
  for (const TLinkNotifierEntry& e : FLinkNotifiers) notifiers.push_back(e.Notifier);
  // Each pointer is checked again just before use. If the copy holds A and B and A's event
  // destroys B's wrapper, B has unregistered itself and is skipped. A notifier added during the
  // walk waits for the next change.
  for (TDataLinkNotifier* n : notifiers)
    if (IsLinkNotifierRegistered(n)) n->SendEvent();
}

void TAutoProjectModel::FilesChanged() {
  // Inside a nested update the handler is not called, and nothing is noted here for later.
  if (UpdateNestingCount() == 0 && OnFilesChanged) OnFilesChanged();
}

// Null without a current project, and the callers decide what that means: the file name is then
// empty and the count 0, while the calls that return an object raise.
TMDProject* TAutoProjectModel::Project() {
  auto* project = dynamic_cast<TMDAppProject*>(FApp.GetCurrProject());
  return project ? &project->Project() : nullptr;
}

std::string TAutoProjectModel::CfgFileName() {
  TMDProject* project = Project();
  return project ? project->MDTambrix().FileNameLoaded() : std::string();
}

int32_t TAutoProjectModel::DataSetsCount() {
  TMDProject* project = Project();
  return project ? project->CountDataSet() : 0;
}

TAutoObjectPtr TAutoProjectModel::ItemDataSet(int32_t index) {
  TMDProject* project = Project();
  if (!project) throw EAutoFailure("Нет текущего проекта.");
  CheckAutoIndex(index, project->CountDataSet(), "наборов данных");
  TMDDatasetBase* ds = project->GetDataset(index);
  // The lookup puts in an empty entry that the next line fills; should that construction throw,
  // the entry stays empty, and so Forget tests for it. The key is the data set's address, so the
  // map must be emptied before the project's data sets go, or a new one at the same address would
  // find the old wrapper.
  std::shared_ptr<TCDataSet>& wrapper = FWrappers[ds];
  if (!wrapper) wrapper = std::make_shared<TCDataSet>(*project, *ds, this);
  return wrapper;
}

TAutoObjectPtr TAutoProjectModel::MDProject() {
  TMDProject* project = Project();
  if (!project) throw EAutoFailure("Нет текущего проекта.");
  // A wrapper made for another project is dropped with its entries before it is replaced, so a
  // client still holding it has a dropped object and not one that looks current.
  if (!FProjectWrapper || FWrapped != project) {
    if (FProjectWrapper) FProjectWrapper->DropWithEntries();
    // The callback moves metadata handed over by a facade wrapper into the model, which keeps it
    // alive beyond that wrapper.
    FProjectWrapper = std::make_shared<TCMDProject>(
        *project, FApp.Run(), [this](std::unique_ptr<TMDOMetadata> md) { FParkedMetadata.push_back(std::move(md)); });
    FWrapped = project;
  }
  return FProjectWrapper;
}

TCMDOperationModes::TCMDOperationModes(TMDOperationModes& modes)
    : TAutoObject("CMDOperationModes"), fOperationModes(modes) {
  OnGet("MaxErrors", [this](const TAutoArgs&) { return TAutoValue(fOperationModes.MaxErrors); });
  OnGet("FlagGenFile", [this](const TAutoArgs&) { return TAutoValue(fOperationModes.FlagGenFile()); });
  OnGet("FlagBadFile", [this](const TAutoArgs&) { return TAutoValue(fOperationModes.FlagBadFile()); });
  OnSet("FlagBadFile", [this](const TAutoArgs&, const TAutoValue& v) { fOperationModes.SetFlagBadFile(AutoBool(v)); });
  OnGet("FlagExclFile", [this](const TAutoArgs&) { return TAutoValue(fOperationModes.FlagExclFile()); });
  OnGet("FlagNegativeFile", [this](const TAutoArgs&) { return TAutoValue(fOperationModes.FlagNegativeFile()); });
  OnGet("FlagCalcHashSum", [this](const TAutoArgs&) { return TAutoValue(fOperationModes.FlagCalcHashSum()); });
  OnGet("ProtocolInformOn", [this](const TAutoArgs&) { return TAutoValue(fOperationModes.ProtocolInformOn); });
  OnSet("ProtocolInformOn", [this](const TAutoArgs&, const TAutoValue& v) { fOperationModes.ProtocolInformOn = AutoBool(v); });
  OnGet("SUBDType", [this](const TAutoArgs&) { return TAutoValue(static_cast<int32_t>(fOperationModes.TypeSUBD)); });
  OnSet("SUBDType", [this](const TAutoArgs&, const TAutoValue& v) {
    // eSUBDType names two kinds; any other number is refused, not stored.
    const int32_t kind = AutoInt(v);
    if (kind != tsubdORACLE && kind != tsubdMSSQL)
      throw EAutoFailure(StrFormat("Недопустимый тип БД %d (0 - ORACLE, 1 - MSSQL).", kind));
    fOperationModes.TypeSUBD = static_cast<enumTypeSUBD>(kind);
    // The new kind is also passed on through the modes' own setter; storing the field alone would
    // leave that step out.
    fOperationModes.SetMDOSUBDType(fOperationModes.TypeSUBD);
  });
}

TCMDProject::TCMDProject(TMDProject& project, TRunContext& run,
                         std::function<void(std::unique_ptr<TMDOMetadata>)> park)
    : TAutoObject("CMDProject"), fMDProject(project), fPark(std::move(park)) {
  // The run context is captured by reference and used at the first call, so it has to outlive this
  // object.
  OnCall("OperationMetadata", [this, &run](const TAutoArgs&) {
    if (!fOperationMetadata)
      fOperationMetadata = std::make_shared<TAutoOperationMetadata>(
          &fMDProject.OperationMetadata(run), [this](TMetadataTAMBRIX& facade) { return FacadeWrapper(facade); });
    return TAutoValue(TAutoObjectPtr(fOperationMetadata));
  });
  OnCall("MDTambrix", [this](const TAutoArgs&) { return TAutoValue(FacadeWrapper(fMDProject.MDTambrix())); });
  OnCall("OperationModes", [this](const TAutoArgs&) {
    if (!fModes) fModes = std::make_shared<TCMDOperationModes>(fMDProject.OperationModes());
    return TAutoValue(TAutoObjectPtr(fModes));
  });
  OnCall("GetMetaDBFilePath", [this](const TAutoArgs&) { return TAutoValue(Cp1251ToUtf8(fMDProject.DBWriteInfo().MetaDB_XML)); });
}

TAutoObjectPtr TCMDProject::FacadeWrapper(TMetadataTAMBRIX& facade) {
  // One wrapper for each facade address: a facade reached through both OperationMetadata and
  // MDTambrix gives the client the same object.
  std::shared_ptr<TAutoMetadataTAMBRIX>& w = fFacades[&facade];
  if (!w) w = std::make_shared<TAutoMetadataTAMBRIX>(facade, fPark);
  return w;
}

void TCMDProject::DropWithEntries() {
  if (fModes) fModes->Drop();
  if (fOperationMetadata) fOperationMetadata->Drop();
  // The facades go with their own entries, since those too can be in a client's hands.
  for (auto& [facade, wrapper] : fFacades) wrapper->DropWithEntries();
  fFacades.clear();
  Drop();
}

// Drops the wrappers of the current project before releasing them, as a client's own references
// can keep them alive. Later requests build new ones. Registered notifiers are left alone here: a
// wrapper takes its own off when it is destroyed.
void TAutoProjectModel::Forget() {
  for (auto& [ds, wrapper] : FWrappers)
    if (wrapper) wrapper->DropWithEntries();
  FWrappers.clear();
  if (FProjectWrapper) FProjectWrapper->DropWithEntries();
  FProjectWrapper.reset();
  FWrapped = nullptr;
}

}  // namespace zavek
