// The builder's run, the integer rule and the root sections.
#include "metadata/cfg/MDCreater.h"
#include "Common/kernel/StrUtilsA.h"
#include "metadata/cfg/MDCreater01.h"


#include "metadata/catalog/AttributeKeys.h"
#include "metadata/cfg/HistFailure.h"
#include "metadata/model/MDODBWriteInfo.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOSession.h"
#include "platform/FileIO.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "vocabulary/CfgVocabulary.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"

namespace zavek {
namespace {

// The process's current folder; empty when it cannot be read (it was removed).
std::string CurrentFolder() { return CurrentFolderOrEmpty(); }

}  // namespace

// The result does not tell a failure from a real value equal to D. With the default -1, "12a"
// gives -1 and so does "$FFFFFFFF", whose 32 set bits are the pattern of -1.
int32_t MDCIntDef(std::string_view text, int32_t D) {
  int64_t v = 0;
  return TryReadIntegerWord(text, 32, THexRange::BitPattern, v) ? static_cast<int32_t>(v) : D;
}

// The same rule at a width of 64 bits, which changes how hexadecimal texts read: "$FFFFFFFF" is
// 4294967295 here and -1 in MDCIntDef.
int64_t MDCInt64Def(std::string_view text, int64_t D) {
  int64_t v = 0;
  return TryReadIntegerWord(text, 64, THexRange::BitPattern, v) ? v : D;
}

// The builder keeps references and owns none of the three objects, so they have to outlive it.
TMDCreater::TMDCreater(TMDReader& reader, TMDIStructVerInfo& info, TMDOMetadata& target)
    : FMDR(reader), FMDI(info), FMTD(target) {}

// Each section is optional; when one is absent, its step is skipped and that part of the model is
// left as it was. The operations come after the data sets because their links are resolved against
// them.
void TMDCreater::CreateMetadata() {
  Wrapped("Сбой создания целевой структуры метаданых.", [&] {
    FMTD.SessionParams().InitAppMode(FMTD.RunParams().AppMode());
    if (PMDRSect s = FMDR.GetSectFirst(mdiSect_OM)) CreateSect_OM(s);
    if (PMDRSect s = FMDR.GetSectFirst(mdiSect_DBWRI)) CreateSect_DBWRI(s);
    if (PMDRSect s = FMDR.GetSectFirst(mdiSect_ODSMD)) CreateSect_ODSMD(FMTD.Datasets(), s);
    // File settings first: the external fields look up the setting of their data set.
    if (PMDRSect s = FMDR.GetSectFirst(mdiSect_DFMD)) CreateSect_DFMD(FMTD.FileSettings(), s);
    if (PMDRSect s = FMDR.GetSectFirst(mdiSect_ODSKOMD)) CreateSect_ODSKOMD(FMTD.DatasetsKO(), s);
    if (PMDRSect s = FMDR.GetSectFirst(mdiSect_OMD)) {
      CreateSect_OMD(FMTD.Operations(), s);
      // Needs both the data sets and the links to be in the model, so it cannot run earlier than
      // this.
      DetectConstFieldLinks(FMTD);
    }
    if (PMDRSect s = FMDR.GetSectFirst(mdiSect_SI)) CreateSect_SI(s);
  });
}

// Sets the flag on each link by looking in the data set DatasetId for a constant whose identifier
// is DatasetKOFieldId. The flag is assigned in both cases, so a repeated run replaces old results.
void DetectConstFieldLinks(TMDOMetadata& Metadata) {
  const TMDOOperations& ops = Metadata.Operations();
  for (int32_t i = 0; i < ops.GetCount(); ++i) {
    const TMDOFieldLinks& links = ops.Items(i)->FieldLinks();
    for (int32_t j = 0; j < links.GetCount(); ++j) {
      TMDOFieldLink& l = *links.Items(j);
      l.LinkIsConst = Metadata.Datasets().FindConstByID(l.DatasetId, l.DatasetKOFieldId);
    }
  }
}

// A linear search with an exact, case-sensitive comparison; -1 means the Id is not there.
int DSInfoIndexOf(const TMDCreate01_DSInfoArr& DSInfo, std::string_view Id) {
  for (size_t i = 0; i < DSInfo.size(); ++i)
    if (DSInfo[i].DataSetID == Id) return static_cast<int>(i);
  return -1;
}

// Groups the data-set sections by Id and keeps file order within a group. Sections with the Ids A,
// B, A give two entries: A with two sections and B with one. Earlier content of DSInfo is dropped.
void TMDCreater::CollectDSInfo(PMDRSect SectPar, TMDCreate01_DSInfoArr& DSInfo) {
  DSInfo.clear();
  ForChildren(SectPar, [&](PMDRSect c) {
    // The Id stands in the first row, so a section without rows cannot be assigned to a group.
    if (c->SectKnd != mdiSect_ODSMD_DS || FMDR.GetSectRowsCount(c) <= 0) return;
    std::string id = FMDR.GetRowAttr(FMDR.GetRowFirst(c), attrKey_ODSMD_DS_01);
    if (id.empty()) return;
    int i = DSInfoIndexOf(DSInfo, id);
    if (i < 0) {
      // The Id is moved into the new entry and must not be read after this line; the index is
      // taken from the new size instead.
      DSInfo.push_back({std::move(id), {}});
      i = static_cast<int>(DSInfo.size()) - 1;
    }
    DSInfo[static_cast<size_t>(i)].SectArr.push_back(c);
  });
}

// Walks the data sets in file order and returns the Id of the first whose own row names the
// instance. "UNKNOWN" is returned both when the list section is absent and when nothing matches,
// so callers cannot tell the two apart.
std::string TMDCreater::DatasetIdByInstanceId(std::string_view InstanceId) {
  PMDRSect root = FMDR.GetSectChldFirst(nullptr, mdiSect_ODSMD);
  if (!root) return "UNKNOWN";
  for (auto it = FMDR.GetMDReaderSectChldByParIterator(root); it->MoveNext();) {
    PMDRSect c = it->Current();
    if (c->SectKnd != mdiSect_ODSMD_DS) continue;
    PMDRRow r = FMDR.GetRowFirst(c);
    if (FMDR.GetRowAttr(r, attrKey_ODSMD_DS_16) == InstanceId) return FMDR.GetRowAttr(r, attrKey_ODSMD_DS_01);
  }
  return "UNKNOWN";
}

void TMDCreater::CreateSect_OM(PMDRSect Sect) {
  TMDOOperationModes& om = FMTD.OperationModes();
  // Attached before the row is examined, so the section's comments are kept even when it has no
  // rows.
  om.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(mdiSect_OM, [&] {
    if (FMDR.GetSectRowsCount(Sect) <= 0) return;
    PMDRRow r = FMDR.GetRowFirst(Sect);
    om.ErrorLimit = MDCInt64Def(FMDR.GetRowAttr(r, attrKey_OM_01));
    om.FlagGenFile = StrToFlagGenerateFile(FMDR.GetRowAttr(r, attrKey_OM_02));
    om.SUBD = StrToTypeSUBD(FMDR.GetRowAttr(r, attrKey_OM_03));
    om.FlagBadFile = StrToFlagBadFile(FMDR.GetRowAttr(r, attrKey_OM_04));
    om.FlagNegativeFile = StrToFlagNegativeFile(FMDR.GetRowAttr(r, attrKey_OM_12));
    om.FlagExclFile = StrToFlagExclFile(FMDR.GetRowAttr(r, attrKey_OM_05));
    om.FlagHashSum = StrToFlagHashSum(FMDR.GetRowAttr(r, attrKey_OM_06));
    om.HashSumGOST = StrToHashSumGOST(FMDR.GetRowAttr(r, attrKey_OM_07));
    om.SetHashSumLEN(StrToHashSumLEN(FMDR.GetRowAttr(r, attrKey_OM_08)));
    om.FlagXSDControl = StrToFlagXSDControl(FMDR.GetRowAttr(r, attrKey_OM_09));
    om.FlagLogicControl = StrToFlagLogicControl(FMDR.GetRowAttr(r, attrKey_OM_10));
    om.FlagAddDateToTime = StrToFlagDateAdd(FMDR.GetRowAttr(r, attrKey_OM_11));
    om.FlagExtendedStat = StrToFlagExtendedStat(FMDR.GetRowAttr(r, attrKey_OM_13));
    om.FlagReadHeaderInEnd = StrToFlagReadHeaderEnd(FMDR.GetRowAttr(r, attrKey_OM_14));
    om.AddMDComments(r->CommArr, ecdAttr);
    // Comes last because the flags of the row have to be in place before the parameters are
    // prepared from them.
    om.PrepareParams();
  });
}

void TMDCreater::CreateSect_DBWRI(PMDRSect Sect) {
  const TAppParams& app = FMTD.RunParams();
  // An embedded run that is not a batch run leaves the whole section out, its comments included.
  if (app.Embedding && !app.ExecAUTO) return;
  TMDODBWriteInfo& db = FMTD.DBWriteInfo();
  db.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(mdiSect_DBWRI, [&] {
    if (FMDR.GetSectRowsCount(Sect) <= 0) return;
    PMDRRow r = FMDR.GetRowFirst(Sect);
    const std::string value = FMDR.GetRowAttr(r, attrKey_DBWRI_01);
    // Stored as written first; a value with a slash, a backslash or a colon counts as a path and
    // stays like this. For a CFG file in C:\cfg, the bare name db.xml becomes C:\cfg\db.xml below.
    db.SetMetaDB_XML(value);
    // A bare file name stands beside the CFG file. A batch run makes it a
    // full path against the current folder, so that a CFG named without a
    // folder finds its description in the folder the run was started from.
    if (value.find_first_of("\\/:") == std::string::npos) {
      const std::string besideCfg = IncludeTrailingPathDelimiter(ExtractFilePath(FMDR.FileName())) + value;
      const std::string current = CurrentFolder();
      // If the current folder cannot be read, a batch run falls back to the path beside the CFG
      // file, as in other runs.
      db.SetMetaDB_XML(app.ExecAUTO && !current.empty() ? ExpandRelativePath(current, besideCfg) : besideCfg);
    }
    db.AddMDComments(r->CommArr, ecdAttr);
  });
}

void TMDCreater::CreateSect_ODSMD(TMDODatasets& Target, PMDRSect Sect) {
  Target.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(mdiSect_ODSMD, [&] {
    // The list row is read before the data sets, so the reader already has the minimum version
    // when their sections are built.
    ReadDatasetsRow(Target, Sect);
    ForChildren(Sect, [&](PMDRSect c) {
      // The data set is added to the list first and then filled in place, so the model keeps the
      // file's order.
      if (c->SectKnd == mdiSect_ODSMD_DS) CreateSect_ODSMD_DS(*Target.Add(), c);
    });
  });
}

// The row is split between two owners: both versions go to the metadata root, the declared count
// to the list. The count is only stored here; CheckDatasetMetadata compares it with the real one.
void TMDCreater::ReadDatasetsRow(TMDODatasets& Target, PMDRSect Sect) {
  if (FMDR.GetSectRowsCount(Sect) > 0) {
    PMDRRow r = FMDR.GetRowFirst(Sect);
    FMTD.Version = FMDR.GetRowAttr(r, attrKey_ODSMD_01);
    FMTD.MinZavekVersion = FMDR.GetRowAttr(r, attrKey_ODSMD_03);
    Target.SetCountInCFG(MDCIntDef(FMDR.GetRowAttr(r, attrKey_ODSMD_02)));
    Target.AddMDComments(r->CommArr, ecdAttr);
  }
  FMDR.SetMinZavekVersion(FMTD.MinZavekVersion.empty() ? "0.0.0.0" : FMTD.MinZavekVersion);
}

void TMDCreater::CreateSect_SI(PMDRSect Sect) {
  TMDOSessionInfo& si = FMTD.SessionInfo();
  si.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(mdiSect_SI, [&] {
    if (FMDR.GetSectRowsCount(Sect) <= 0) return;
    PMDRRow r = FMDR.GetRowFirst(Sect);
    si.KOName = FMDR.GetRowAttr(r, attrKey_SI_01);
    si.KORegN = FMDR.GetRowAttr(r, attrKey_SI_02);
    si.FilName = FMDR.GetRowAttr(r, attrKey_SI_03);
    si.FilNumb = FMDR.GetRowAttr(r, attrKey_SI_04);
    si.PodrName = FMDR.GetRowAttr(r, attrKey_SI_05);
    si.DefSessionName = FMDR.GetRowAttr(r, attrKey_SI_06);
    si.CheckStartDate = FMDR.GetRowAttr(r, attrKey_SI_07);
    si.IdIvsTorv = FMDR.GetRowAttr(r, attrKey_SI_08);
    // Decided by KOName alone: if it is empty the flag is set, even when other attributes of the
    // row are filled in.
    si.NeedFillSessionInfoByXML = si.KOName.empty();
    si.AddMDComments(r->CommArr, ecdAttr);
  });
}

// A null result means that no builder could be made: there is no target, or the procedure matches
// no case. The caller owns the builder and must keep the reader, the version info and the target
// alive as long as it.
std::unique_ptr<IMDCreater> MakeMDCreater(TMDIMDCreateProc proc, TMDReader& reader, TMDIStructVerInfo& info,
                                          TMDOMetadata* target) {
  if (!target) return nullptr;
  switch (proc) {
    case cpvProcDef:
      return std::make_unique<TMDCreater>(reader, info, *target);
    case cpvProcVer01:
      return std::make_unique<TMDCreater01>(reader, info, *target);
  }
  return nullptr;
}

void InstallMDCreater() { SetDefaultMDCreaterFactory(&MakeMDCreater); }

}  // namespace zavek
