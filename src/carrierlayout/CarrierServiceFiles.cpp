// The service folder "inf" of every output carrier: the inventories, the
// project's metadata and model, the carrier descriptions, the hash list and
// the copies of the source session's protocols and project files.
#include <algorithm>

#include "Common/kernel/StrUtilsA.h"
#include "Common/system/Base64FileList.h"
#include "integrity/EDocInventory.h"
#include "carrierlayout/CarrierLayout.h"
#include "carrierlayout/InventoryReports.h"
#include "platform/Calendar.h"
#include "platform/Cp1251.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "project/DataSetKO.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/RunVocabulary.h"
#include "carriers/CarrierText.h"
#include "carriers/MDCarrier.h"
#include "reports/TemplateReport.h"
#include "services/FileRoutines.h"

namespace zavek {

namespace {

// The day is padded to two digits, so the fifth becomes "05", and the month is a name in the
// genitive case, as a written date needs it.
void SetToday(TEDocList& L) {
  int y = 0, m = 0, d = 0;
  DecodeDate(Now(), y, m, d);
  L.ListDateDay = StrFormat("%02d", d);
  L.ListDateMonth = std::string(MonthNameGenitive(m));
  L.ListDateYear = std::to_string(y);
}

// The documents of one inventory, each with its files in name order, are
// cloned into the merged one; the files are numbered on across documents.
void MergeInventory(EDocList* Source, TEDocList& L, int& Counter) {
  // A null inventory, or one of another type, adds nothing and leaves Counter as it was.
  auto* S = dynamic_cast<TEDocList*>(Source);
  if (!S) return;
  for (int i = 0; i < S->Documents().Count(); ++i) {
    TEDoc& doc = S->Documents().Document(i);
    // The sort reorders the carrier's own document. It must come before the clone, which takes
    // over this order and is numbered by it.
    doc.FileList().Sort([](TSyPersistent* a, TSyPersistent* b) {
      return static_cast<TEDocFile*>(a)->FileName.compare(static_cast<TEDocFile*>(b)->FileName);
    });
    std::unique_ptr<TSyPersistent> copy = doc.Clone();
    // Clone returns the base type, so ownership is released and taken up again at once under the
    // real type that Append needs.
    auto* clone = static_cast<TEDoc*>(copy.release());
    std::unique_ptr<TEDoc> owned(clone);
    // Counter belongs to the caller and runs on through all inventories of one carrier: after a
    // document with three files, the next one starts at 4. Only the clone is numbered.
    for (int k = 0; k < clone->FileList().Count(); ++k) clone->FileList().File(k).AbsNumber = ++Counter;
    L.Documents().Append(std::move(owned));
  }
  // With several inventories merged into one list, the name from the last one merged stays.
  L.KOFullName = S->KOFullName;
}

std::string Joined(const std::vector<std::string>& Items) {
  std::string out;
  // The separator goes in only once something has been written, so "a" and "b" give "a;b" and an
  // empty list gives an empty string.
  for (const std::string& s : Items) out += (out.empty() ? "" : ";") + Cp1251ToUtf8(s);
  return out;
}

// The description of an electronic-information data set's files and fields.
// The page copies its values as they stand, so names and values are escaped
// here.
std::unique_ptr<TEDocList> BuildExpansion(const TMDDataSetKO& D) {
  auto X = std::make_unique<TEDocList>();
  const TMDFileSetting& fs = D.FileSetting();
  X->P_4_1_4 = HtmlEscape(D.MDCaption());
  X->FMTFILE = "XML";
  X->FMTFILE_XML = true;
  // These two values leave the field empty. Any other value indexes the table directly, so the
  // enumeration and the table must keep the same order.
  X->P_1_2_3 = fs.fPageCode == pcNONE || fs.fPageCode == pcUNKNOWN ? std::string()
                                                                   : std::string(enumPageCodeInfos[fs.fPageCode].Code);
  X->P_1_2_2_2 = std::string(enumFileNameTemplInfos[fs.FFileNameTmpl].Code);
  X->P_1_2_7 = Joined(fs.fDateFormat);
  X->P_1_2_8 = Joined(fs.fTimeFormat);
  X->P_1_2_9 = Joined(fs.fDateTimeFormat);
  X->P_1_2_10 = Cp1251ToUtf8(fs.fDecimalSep);
  // The size is taken from the text before conversion, where one byte is one character: "." gives
  // false, ".," gives true.
  X->P_1_2_10_isArray = fs.fDecimalSep.size() > 1;
  X->P_1_2_5 = Cp1251ToUtf8(fs.fDelimRecords);
  X->P_1_2_4 = Cp1251ToUtf8(fs.fDelimFields);
  TEDocAttributes& attrs = X->Attributes();
  attrs.Clear();
  for (int i = 0; i < D.CountField(); ++i) {
    TMDField* f = D.GetField(i);
    // The first field with a given identifier wins; empty slots and later fields with the same
    // identifier are passed over.
    if (!f || attrs.Find(f->Id())) continue;
    TEDocAttribute& a = attrs.AddAttribute(f->Id(), HtmlEscape(f->MDName()), std::string(enumTypeFieldInfos[f->TypeField].Code),
                                           f->TypeInfo(), {});
    if (const TMDFieldAttributeDSKO* ko = f->AttributeDSKO()) {
      a.SetP_4_2_14(HtmlEscape(ko->Expression));
      a.SetP_4_2_13(HtmlEscape(Cp1251ToUtf8(ko->DelimitedSynonym)));
      a.SetP_4_2_12(HtmlEscape(ko->ValNeobjazat));
      a.SetP_4_2_11(HtmlEscape(Cp1251ToUtf8(ko->GetValPusto())));
      a.SetP_4_2_10(HtmlEscape(ko->ValNeizv));
    }
  }
  return X;
}

bool HoldsFiles(const TMDCarrier& C) {
  // GetItemFile returns null for an entry that is not a file, so a carrier holding only such
  // entries counts as empty.
  for (int i = 0; i < C.Count(); ++i)
    if (C.GetItemFile(i)) return true;
  return false;
}

}  // namespace

void TMDLocationProjects::PrepareOutputCatalogWithCarrier(const std::string&) {
  TMDCollectCarrier& carriers = fOutCarrierSession->CollectCarrier();
  // This runs after the sessions are placed, because each carrier also receives a description of
  // the whole collection.
  for (int i = 0; i < carriers.Count(); ++i) CarrierStep(carriers.GetItemCarrier(i));
}

void TMDLocationProjects::CarrierStep(TMDCarrier& Carrier) {
  const std::string inf = Carrier.OutDirectoryCDInf() + "inf/";
  const bool hasFiles = HoldsFiles(Carrier);
  std::string error;
  // A carrier without files gets no folder. For one with files, a folder that cannot be made ends
  // the whole step with an exception.
  if (hasFiles && !DirectoryExists(inf) && !MakeFolders(inf, error))
    throw Exception("Не удалось создать каталог " + inf + "\r\n" + error);
  TMDReport* ed = Host ? Host->ReportMakerED() : nullptr;
  if (!ed) return;
  TMDReport* expansion = Host->ReportMakerExpansion();
  // The cast is unchecked: LocationProject must be null or a TLayoutProject. Null is allowed for
  // below.
  auto* project = static_cast<TLayoutProject*>(Carrier.LocationProject);

  // The report maker is used again for each carrier, so the list of the previous one has to go
  // first.
  ed->Resource().Clear();
  auto L = std::make_unique<TEDocList>();
  SetToday(*L);
  L->CarrierMode = true;
  int counter = 0;
  if (Carrier.IsExistESD()) MergeInventory(Carrier.DocList(TMDCarrier::dkESD), *L, counter);
  if (Carrier.IsExistEVI()) {
    MergeInventory(Carrier.DocList(TMDCarrier::dkEVI), *L, counter);
    for (const auto& [entry, holder] : Carrier.ListDSforCArrier) {
      // The list names data sets together with the carrier holding them; only those of this
      // carrier are described here.
      if (holder != &Carrier) continue;
      // The data set name is the part before "~": "A~1" gives "A". An entry without "~" is taken
      // whole, and so is one that starts with it.
      std::string name = entry.substr(0, entry.find('~'));
      if (name.empty()) name = entry;
      TMDDataSetKO* ds = project ? project->GetItemsDSKOByName(name) : nullptr;
      if (!ds || ds->TypeDatasetKO != tdEVI || !expansion) continue;
      expansion->Resource().Clear();
      expansion->Resource().Add(BuildExpansion(*ds));
      expansion->SaveResultToFile(inf + StrFormat("attachEXP_%s.html", name.c_str()));
    }
  }
  if (Carrier.IsExistED()) MergeInventory(Carrier.DocList(TMDCarrier::dkED), *L, counter);
  ed->Resource().Add(std::move(L));
  if (!hasFiles || ed->Resource().Count() == 0) return;
  ed->SaveResultToFile(inf + "attachED.html");

  if (project) {
    project->Project().SaveAsCFG(inf + "FullMetadata.cfg", false);
    SaveObjectToXml(inf + "MD.xml", project->Project());
  }
  SaveObjectToXml(inf + "CurrCDInfo.xml", Carrier);
  SaveObjectToXml(inf + "FullCDInfo.xml", fOutCarrierSession->CollectCarrier());
  // The hash list is built from the folder's content at this moment, so the reports and XML files
  // above must already be written. CopyLCProtocols comes after it because it merges the session's
  // own list into this file.
  SaveFolderFileList(inf, inf + "HInfo.dat", hsLEN256, Host->HashTool());
  CopyLCProtocols(Carrier);
}

void TMDLocationProjects::CopyLCProtocols(TMDCarrier& CurrCD) {
  const std::string inf = CurrCD.OutDirectoryCDInf() + "inf/";
  const std::string src = IncludeTrailingPathDelimiter(CurrCD.SourceProjectPath);
  // A protocol that cannot be copied is missing from the carrier: that is
  // the layout's failure, not a quiet gap.
  const auto copy = [&](const std::string& name) {
    Files().Copy(src + name, inf + name, TCopyMode::Overwrite).Check();
  };
  if (DirectoryExists(src))
    for (const std::string& name : ListFolder(src))
      if (MatchesFileMask(name, "Protocol*.txt")) copy(name);
  // Both files are optional here: one that is absent from the session folder is passed over
  // without an error.
  for (const char* name : {"Project.xml", "ReestrQuery.xml"})
    if (FileExists(src + name)) copy(name);
  // The merge adds to the list CarrierStep has just written, so this method relies on being called
  // after it.
  if (FileExists(src + "HInfo.dat")) MergeFileLists(src + "HInfo.dat", inf + "HInfo.dat", false);
}

}  // namespace zavek
