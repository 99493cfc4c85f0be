/*
 * Builds the record of a session's results as a tree of objects and writes it to XML or reads it
 * back. The InitRec methods copy values out of the run's data sets and files into that tree,
 * TFLOutInfo being the root through which data sets, archives and protocols are added. The
 * property tables and the tag table describe the tree to the serializer, so a new field or class
 * needs its entry there. Some parts are owned members published as properties, others are children
 * found by class; after a load, the LoadItemsFromTree overrides put back fixed children that the
 * file did not bring.
 */
#include "reports/OutInfo.h"

#include <algorithm>

#include "Common/Sy/SimpleSAXParserReader.h"
#include "Common/Sy/SyRegistry.h"
#include "Common/Sy/SyXmlSerializer.h"
#include "Common/kernel/EscapeCodec.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOTables.h"
#include "datafiles/MDEFileInfos.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEIndex.h"
#include "runtime/MDETable.h"
#include "platform/Calendar.h"
#include "platform/Cp1251.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "services/FileRoutines.h"
#include "services/SyXmlTags.h"

namespace zavek {

// __VA_OPT__ adds the comma only when a property table is given, so a collection without
// properties of its own passes just its name. The name is the class's spelling in the source, so
// renaming a class changes its registered name too.
#define ZAVEK_OUTINFO_CLASS_INFO(Cls, Base, ...) \
  constinit const TSyClassInfo Cls::ClassInfo = SyClassInfo<Cls, Base>(#Cls __VA_OPT__(, ) __VA_ARGS__)

namespace {

constexpr TSyPropInfo kMetadataInfoProps[] = {SyProp<&TFLMetadataInfo::VERSION>("VERSION", tkLString)};
constexpr TSyPropInfo kSessionInfoProps[] = {
    SyProp<&TFLSessionInfo::USERNAME>("USERNAME"),     SyProp<&TFLSessionInfo::SID>("SID"),
    SyProp<&TFLSessionInfo::HASHGOST>("HASHGOST"),     SyProp<&TFLSessionInfo::HASHLENGTH>("HASHLENGTH"),
    SyProp<&TFLSessionInfo::HASHCALCULATED>("HASHCALCULATED"), SyProp<&TFLSessionInfo::ISKOSESSION>("ISKOSESSION"),
};
constexpr TSyPropInfo kRequestInfoProps[] = {
    SyProp<&TFLRequestInfo::ID>("ID", tkLString), SyProp<&TFLRequestInfo::NUMB>("NUMB", tkLString),
    SyProp<&TFLRequestInfo::DATE>("DATE", tkLString), SyProp<&TFLRequestInfo::POINT>("POINT", tkLString),
};
constexpr TSyPropInfo kFileGoodProps[] = {
    SyProp<&TFLFileGood::CollectFileParts>("CollectFileParts"),
    SyProp<&TFLFileGood::FILENAME>("FILENAME"),
    SyProp<&TFLFileGood::HASH>("HASH"),
};
constexpr TSyPropInfo kItemTableProps[] = {
    SyProp<&TFLItemTable::ID>("ID", tkLString), SyProp<&TFLItemTable::TABLENAME>("TABLENAME", tkLString),
    SyProp<&TFLItemTable::FILENAME>("FILENAME"), SyProp<&TFLItemTable::REPORT>("REPORT"),
};
constexpr TSyPropInfo kItemIndexProps[] = {
    SyProp<&TFLItemIndex::ID>("ID", tkLString), SyProp<&TFLItemIndex::INDEXNAME>("INDEXNAME", tkLString),
    SyProp<&TFLItemIndex::FILENAME>("FILENAME"),
};
constexpr TSyPropInfo kFilesInfoProps[] = {
    SyProp<&TFLFilesInfo::BANKNUMB>("BANKNUMB"), SyProp<&TFLFilesInfo::FILIALNUMB>("FILIALNUMB"),
    SyProp<&TFLFilesInfo::BANKNAME>("BANKNAME"), SyProp<&TFLFilesInfo::PBDATE>("PBDATE"),
    SyProp<&TFLFilesInfo::PLDATE>("PLDATE"),     SyProp<&TFLFilesInfo::VSP>("VSP"),
    SyProp<&TFLFilesInfo::ROWSCOUNT>("ROWSCOUNT"),
};
constexpr TSyPropInfo kFileInfoProps[] = {
    SyProp<&TFLFileInfo::BANKNUMB>("BANKNUMB"),       SyProp<&TFLFileInfo::FILIALNUMB>("FILIALNUMB"),
    SyProp<&TFLFileInfo::BANKNAME>("BANKNAME"),       SyProp<&TFLFileInfo::PBDATE>("PBDATE"),
    SyProp<&TFLFileInfo::PLDATE>("PLDATE"),           SyProp<&TFLFileInfo::VSP>("VSP"),
    SyProp<&TFLFileInfo::ROWSCOUNT>("ROWSCOUNT"),     SyProp<&TFLFileInfo::GUID>("GUID", tkLString),
    SyProp<&TFLFileInfo::GUID_ARCHIVE>("GUID_ARCHIVE", tkLString), SyProp<&TFLFileInfo::DATE_CREATE>("DATE_CREATE"),
    SyProp<&TFLFileInfo::SIZE>("SIZE"),               SyProp<&TFLFileInfo::HASHCALC>("HASHCALC", tkLString),
};
constexpr TSyPropInfo kFileOsProps[] = {SyProp<&TFLItemDSKOFileOs::FILENAME>("FILENAME")};
constexpr TSyPropInfo kFileObProps[] = {SyProp<&TFLItemDSKOFileOb::FILENAME>("FILENAME")};
constexpr TSyPropInfo kFileVoProps[] = {SyProp<&TFLItemDSKOFileVo::FILENAME>("FILENAME")};
constexpr TSyPropInfo kDatasetKOProps[] = {
    SyProp<&TFLItemDatasetKO::ID>("ID", tkLString),
    SyProp<&TFLItemDatasetKO::FILESOS>("FILESOS"),
};
constexpr TSyPropInfo kDatasetProps[] = {
    SyProp<&TFLDataset::ID>("ID", tkLString),
    SyProp<&TFLDataset::RequestInfo>("RequestInfo"),
    SyProp<&TFLDataset::FileTrue>("FileTrue"),
    SyProp<&TFLDataset::TABLES>("TABLES"),
    SyProp<&TFLDataset::INDEXES>("INDEXES"),
    SyProp<&TFLDataset::DATASETSKO>("DATASETSKO"),
    SyProp<&TFLDataset::OPERATIONNUMB>("OPERATIONNUMB"),
    SyProp<&TFLDataset::IDINSTANCE>("IDINSTANCE", tkLString),
    SyProp<&TFLDataset::DATASETNAME>("DATASETNAME", tkLString),
    SyProp<&TFLDataset::ROWDELIMITER>("ROWDELIMITER", tkLString),
    SyProp<&TFLDataset::FIELDDELIMITER>("FIELDDELIMITER", tkLString),
    SyProp<&TFLDataset::DATEFORMAT>("DATEFORMAT", tkLString),
    SyProp<&TFLDataset::TIMEFORMAT>("TIMEFORMAT", tkLString),
    SyProp<&TFLDataset::DATETIMEFORMAT>("DATETIMEFORMAT", tkLString),
    SyProp<&TFLDataset::DECIMALSEPARATOR>("DECIMALSEPARATOR", tkLString),
    SyProp<&TFLDataset::CHARSET>("CHARSET", tkLString),
    SyProp<&TFLDataset::FLAGFINISH>("FLAGFINISH"),
    SyProp<&TFLDataset::FILEBAD>("FILEBAD"),
    SyProp<&TFLDataset::FILEEXCLUDE>("FILEEXCLUDE"),
    SyProp<&TFLDataset::ROWCOUNT>("ROWCOUNT"),
    SyProp<&TFLDataset::ROWCOUNTBAD>("ROWCOUNTBAD"),
    SyProp<&TFLDataset::ROWCOUNTEXCL>("ROWCOUNTEXCL"),
    SyProp<&TFLDataset::ROWCOUNTSKIP>("ROWCOUNTSKIP"),
    SyProp<&TFLDataset::COUNTNESOOTVS>("COUNTNESOOTVS"),
    SyProp<&TFLDataset::ISVIRTUAL>("ISVIRTUAL"),
    SyProp<&TFLDataset::ArchiveNameMatchesDirName>("ArchiveNameMatchesDirName"),
};
constexpr TSyPropInfo kArchFileInfoProps[] = {
    SyProp<&TFLArchFileInfo::GUID>("GUID"), SyProp<&TFLArchFileInfo::HASHCALC>("HASHCALC"),
    SyProp<&TFLArchFileInfo::DATE_CREATE>("DATE_CREATE"), SyProp<&TFLArchFileInfo::SIZE>("SIZE"),
};
constexpr TSyPropInfo kArchiveProps[] = {SyProp<&TFLArchive::FILENAME>("FILENAME")};
constexpr TSyPropInfo kItemProtocolProps[] = {
    SyProp<&TFLItemProtocol::MAINFILE>("MAINFILE"),
    SyProp<&TFLItemProtocol::APPFILES>("APPFILES"),
};
constexpr TSyPropInfo kOutInfoProps[] = {
    SyProp<&TFLOutInfo::METADATAINFO>("METADATAINFO"),
    SyProp<&TFLOutInfo::SESSIONINFO>("SESSIONINFO"),
    SyProp<&TFLOutInfo::DATASETS>("DATASETS"),
    SyProp<&TFLOutInfo::ARCHIVES>("ARCHIVES"),
    SyProp<&TFLOutInfo::PROTOCOLS>("PROTOCOLS"),
    SyProp<&TFLOutInfo::NotPassedDSCnt>("NotPassedDSCnt"),
    SyProp<&TFLOutInfo::ArchiveNameMatchesDirName>("ArchiveNameMatchesDirName"),
};

// The first direct child of exactly the class T.
template <class T>
T* ChildOfClass(const TMDObj& o) {
  // The class is compared exactly, so an object of a derived class is passed over and the
  // static_cast needs no further check.
  for (int i = 0; i < o.Count(); ++i)
    if (o.Get(i)->ClassType() == &T::ClassInfo) return static_cast<T*>(o.Get(i));
  return nullptr;
}

// The fixed item of a record, made again at the front when the file had
// none to read.
template <class T>
void EnsureItem(TMDObj& o) {
  // An item that was read stays as it is, so calling this after each load never makes a second
  // one.
  if (!ChildOfClass<T>(o)) o.Insert(std::make_unique<T>(), 0);
}

template <class T>
T* ItemAt(const TMDObj& o, int Index) {
  // Unlike ChildOfClass this also accepts derived classes. An index outside the children and a
  // child of another kind both give nullptr, so callers need only one test.
  return Index >= 0 && Index < o.Count() ? dynamic_cast<T*>(o.Get(Index)) : nullptr;
}

// A header date "d.m.yyyy"; false for anything that is not a calendar date.
bool ReadDate(const std::string& Text, TDateTime& Value) {
  // The parts are collected in text order: "5.3.2024" gives parts 5, 3 and 2024 with digit counts
  // 1, 1 and 4. The counts are kept apart from the values because an empty part would otherwise
  // look like a 0.
  int parts[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int k = 0;
  for (char c : Text) {
    if (c == '.') {
      if (++k > 2) return false;
    } else if (c >= '0' && c <= '9') {
      // The limit of four digits holds for each part while scanning, which keeps the
      // multiplication below from overflowing on long digit runs. Day and month get their tighter
      // limit of two at the end.
      if (++digits[k] > 4) return false;
      parts[k] = parts[k] * 10 + (c - '0');
    } else {
      return false;
    }
  }
  // k counts the dots, so exactly two are required: "1.2" stops here with k at 1, and "1..2024"
  // because the middle part has no digits. The year may have one to four digits and is taken
  // literally, so "1.2.24" means the year 24.
  if (k != 2 || digits[0] == 0 || digits[1] == 0 || digits[2] == 0 || digits[0] > 2 || digits[1] > 2) return false;
  // The parts go in reversed, as year, month, day. Ranges such as month 13 are left to
  // TryEncodeDate.
  return TryEncodeDate(parts[2], parts[1], parts[0], Value);
}

// Pads to a fixed width, so a header date read from "5.3.2024" is written as "05.03.2024".
std::string DateText(TDateTime Value) {
  int y, m, d;
  DecodeDate(Value, y, m, d);
  return StrFormat("%02d.%02d.%04d", d, m, y);
}

// The element name of each class in the XML. These names are the file format: changing one means
// files written earlier no longer match. FILETRUE serves both the result file of a data set and
// each of its parts, because both are TFLFileGood.
constexpr TSyXmlTag kOutInfoTags[] = {
    {&TFLOutInfo::ClassInfo, "OUTINFO"},
    {&TFLMetadataInfo::ClassInfo, "METADATAINFO"},
    {&TFLSessionInfo::ClassInfo, "SESSIONINFO"},
    {&TFLCollectDS::ClassInfo, "DATASETS"},
    {&TFLDataset::ClassInfo, "DATASET"},
    {&TFLRequestInfo::ClassInfo, "REQUESTINFO"},
    {&TFLFileGood::ClassInfo, "FILETRUE"},
    {&TFLCollectFileParts::ClassInfo, "FILEPARTS"},
    {&TFLCollectTables::ClassInfo, "TABLES"},
    {&TFLItemTable::ClassInfo, "TABLE"},
    {&TFLCollectIndexes::ClassInfo, "INDEXES"},
    {&TFLItemIndex::ClassInfo, "INDEX"},
    {&TFLCollectDatasetsKO::ClassInfo, "DATASETSKO"},
    {&TFLItemDatasetKO::ClassInfo, "DATASETKO"},
    {&TFLFilesInfo::ClassInfo, "FILESINFO"},
    {&TFLCollectDSKOFilesOs::ClassInfo, "FILESOS"},
    {&TFLItemDSKOFileOs::ClassInfo, "FILEOS"},
    {&TFLFileInfo::ClassInfo, "FILEINFO"},
    {&TFLCollectDSKOFilesOb::ClassInfo, "FILESOB"},
    {&TFLItemDSKOFileOb::ClassInfo, "FILEOB"},
    {&TFLCollectDSKOFilesVo::ClassInfo, "FILESVO"},
    {&TFLItemDSKOFileVo::ClassInfo, "FILEVO"},
    {&TFLArchives::ClassInfo, "ARCHIVES"},
    {&TFLArchive::ClassInfo, "ARCHIVE"},
    {&TFLArchFileInfo::ClassInfo, "ARCHFILEINFO"},
    {&TFLCollectProtocols::ClassInfo, "PROTOCOLS"},
    {&TFLItemProtocol::ClassInfo, "PROTOCOL"},
    {&TFLCollectAppFiles::ClassInfo, "APPFILES"},
    {&TFLAppFiles::ClassInfo, "APPFILE"},
};

}  // namespace

// constinit has these descriptions ready before any dynamic initialisation, so the tables that
// take their addresses do not depend on the order in which source files are initialised.
ZAVEK_OUTINFO_CLASS_INFO(TMDRootOutInfo, TMDObj);
ZAVEK_OUTINFO_CLASS_INFO(TFLMetadataInfo, TMDRootOutInfo, kMetadataInfoProps);
ZAVEK_OUTINFO_CLASS_INFO(TFLSessionInfo, TMDRootOutInfo, kSessionInfoProps);
ZAVEK_OUTINFO_CLASS_INFO(TFLRequestInfo, TMDRootOutInfo, kRequestInfoProps);
ZAVEK_OUTINFO_CLASS_INFO(TFLFileGood, TMDRootOutInfo, kFileGoodProps);
ZAVEK_OUTINFO_CLASS_INFO(TFLCollectFileParts, TMDRootOutInfo);
ZAVEK_OUTINFO_CLASS_INFO(TFLItemTable, TMDRootOutInfo, kItemTableProps);
ZAVEK_OUTINFO_CLASS_INFO(TFLCollectTables, TMDRootOutInfo);
ZAVEK_OUTINFO_CLASS_INFO(TFLItemIndex, TMDRootOutInfo, kItemIndexProps);
ZAVEK_OUTINFO_CLASS_INFO(TFLCollectIndexes, TMDRootOutInfo);
ZAVEK_OUTINFO_CLASS_INFO(TFLFilesInfo, TMDRootOutInfo, kFilesInfoProps);
ZAVEK_OUTINFO_CLASS_INFO(TFLFileInfo, TMDRootOutInfo, kFileInfoProps);
ZAVEK_OUTINFO_CLASS_INFO(TFLItemDSKOFileOb, TMDRootOutInfo, kFileObProps);
ZAVEK_OUTINFO_CLASS_INFO(TFLCollectDSKOFilesOb, TMDRootOutInfo);
ZAVEK_OUTINFO_CLASS_INFO(TFLItemDSKOFileVo, TMDRootOutInfo, kFileVoProps);
ZAVEK_OUTINFO_CLASS_INFO(TFLCollectDSKOFilesVo, TMDRootOutInfo);
ZAVEK_OUTINFO_CLASS_INFO(TFLItemDSKOFileOs, TMDRootOutInfo, kFileOsProps);
ZAVEK_OUTINFO_CLASS_INFO(TFLCollectDSKOFilesOs, TMDRootOutInfo);
ZAVEK_OUTINFO_CLASS_INFO(TFLItemDatasetKO, TMDRootOutInfo, kDatasetKOProps);
ZAVEK_OUTINFO_CLASS_INFO(TFLCollectDatasetsKO, TMDRootOutInfo);
ZAVEK_OUTINFO_CLASS_INFO(TFLDataset, TMDRootOutInfo, kDatasetProps);
ZAVEK_OUTINFO_CLASS_INFO(TFLCollectDS, TMDRootOutInfo);
ZAVEK_OUTINFO_CLASS_INFO(TFLArchFileInfo, TMDRootOutInfo, kArchFileInfoProps);
ZAVEK_OUTINFO_CLASS_INFO(TFLArchive, TMDRootOutInfo, kArchiveProps);
ZAVEK_OUTINFO_CLASS_INFO(TFLArchives, TMDRootOutInfo);
ZAVEK_OUTINFO_CLASS_INFO(TFLAppFiles, TMDRootOutInfo);
ZAVEK_OUTINFO_CLASS_INFO(TFLCollectAppFiles, TMDRootOutInfo);
ZAVEK_OUTINFO_CLASS_INFO(TFLItemProtocol, TMDRootOutInfo, kItemProtocolProps);
ZAVEK_OUTINFO_CLASS_INFO(TFLCollectProtocols, TMDRootOutInfo);
ZAVEK_OUTINFO_CLASS_INFO(TFLOutInfo, TMDRootOutInfo, kOutInfoProps);

// Built on the first call and shared from then on by every TFLOutInfo, whose constructor hands it
// to FTags. The reference is to the one table, so a change made through it shows in all of them.
TSyXmlTagTable& OutInfoTags() {
  static TSyXmlTagTable tags(kOutInfoTags);
  return tags;
}

// Date and time are decoded separately from the same value. 5 March 2024, 9:07:03 and 45 ms gives
// "05.03.2024 09:07:03.045"; the milliseconds take three digits so that 45 cannot be read as 450.
std::string OutInfoDateTime(double Value) {
  int y, mo, d, h, mi, s, ms;
  DecodeDate(Value, y, mo, d);
  DecodeTime(Value, h, mi, s, ms);
  return StrFormat("%02d.%02d.%04d %02d:%02d:%02d.%03d", d, mo, y, h, mi, s, ms);
}

// Takes the two general attributes off the node before the children are written, so they do not
// appear in this record's elements. An override in a derived class has to call this one to keep
// that, as TFLAppFiles does.
void TMDRootOutInfo::SaveItemsToTree(ISyTreeNode& Node) {
  // Each name is tested first because a node need not carry both.
  for (std::string_view name : {"Id", "MDName"})
    if (Node.ParamExists(name)) Node.DeleteParam(name);
  TMDObj::SaveItemsToTree(Node);
}

// ---- Files

TFLFileGood::TFLFileGood() : CollectFileParts(std::make_unique<TFLCollectFileParts>()) {}
TFLFileGood::~TFLFileGood() = default;

// FILENAME keeps its value, so the record still names the file after it is gone. A record without
// a name is passed over.
void TFLFileGood::DeleteSelfFile() const {
  if (!FILENAME.empty()) DeleteFileOrLog(FILENAME);
}

// Starts at the parent and climbs any number of levels, so a file nested in a parts collection can
// find its data set too. nullptr means that no data set stands above. The const_cast only undoes
// the const of the walk.
TFLDataset* TFLFileGood::GetParentFLDS() const {
  for (const TSyPersistent* p = Parent(); p; p = p->Parent())
    if (auto* ds = dynamic_cast<const TFLDataset*>(p)) return const_cast<TFLDataset*>(ds);
  return nullptr;
}

TFLFileGood* TFLCollectFileParts::GetItemFileTrue(int Index) const { return ItemAt<TFLFileGood>(*this, Index); }

// Removes the files of the direct parts only; parts nested inside a part are not followed, and the
// records themselves stay in the collection.
void TFLCollectFileParts::DeleteAllFileParts() const {
  for (int i = 0; i < Count(); ++i)
    if (auto* f = dynamic_cast<TFLFileGood*>(Get(i))) f->DeleteSelfFile();
}

// Sums up a group of files: the bank's details come from the first file alone, the period and the
// row count from all of them. With an empty list the bank fields keep what they had, the dates
// become empty and ROWSCOUNT becomes "0".
void TFLFilesInfo::InitRec(const std::vector<TMDEFileInfo*>& Files) {
  if (!Files.empty()) {
    const TMDEFileInfoHDR& h = Files.front()->FileInfoHDR();
    // The header texts are in code page 1251 and the record holds UTF-8, so each text is converted
    // on the way in.
    BANKNUMB = Cp1251ToUtf8(h.FBankRegN);
    FILIALNUMB = Cp1251ToUtf8(h.FBankFilN);
    BANKNAME = Cp1251ToUtf8(h.FBank);
    VSP = Cp1251ToUtf8(h.FVsp);
  }
  // The year 9999 marks "no start date found yet". It is kept in none as well, so that the result
  // can be compared with it after the loop; for the end date 0 plays the same part.
  TDateTime none = 0, earliest = 0;
  TryEncodeDate(9999, 1, 1, none);
  earliest = none;
  TDateTime latest = 0;
  int64_t rows = 0;
  for (TMDEFileInfo* f : Files) {
    const TMDEFileInfoHDR& h = f->FileInfoHDR();
    TDateTime begin = earliest, end = latest;
    // An unreadable date is replaced by the extreme found so far, which leaves the minimum or
    // maximum below unchanged, whatever ReadDate left in the variable.
    if (!ReadDate(h.FPBDate, begin)) begin = earliest;
    if (!ReadDate(h.FPLDate, end)) end = latest;
    // Two files covering 01.02.2024 to 10.02.2024 and 20.01.2024 to 05.02.2024 give the period
    // 20.01.2024 to 10.02.2024.
    earliest = std::min(earliest, begin);
    latest = std::max(latest, end);
    rows += h.FRowCount;
  }
  // A marker that is still in place means no file had a readable date, and the field is then empty
  // instead of showing the marker.
  PBDATE = earliest == none ? std::string() : DateText(earliest);
  PLDATE = latest == 0 ? std::string() : DateText(latest);
  ROWSCOUNT = std::to_string(rows);
}

// The details of one file. ReadDate serves only as a test here: a valid date keeps the spelling of
// the header, so "5.3.2024" stays as it is, while the summary in TFLFilesInfo pads it.
void TFLFileInfo::InitRec(TMDEFileInfo& F) {
  const TMDEFileInfoHDR& h = F.FileInfoHDR();
  TDateTime date;
  PBDATE = ReadDate(h.FPBDate, date) ? h.FPBDate : std::string();
  PLDATE = ReadDate(h.FPLDate, date) ? h.FPLDate : std::string();
  BANKNUMB = Cp1251ToUtf8(h.FBankRegN);
  FILIALNUMB = Cp1251ToUtf8(h.FBankFilN);
  BANKNAME = Cp1251ToUtf8(h.FBank);
  VSP = Cp1251ToUtf8(h.FVsp);
  ROWSCOUNT = std::to_string(h.FRowCount);
  // Attrs() is dereferenced without a test, so the file must have its attributes before it is
  // recorded.
  const TMDEFileAttributes& a = *F.Attrs();
  GUID = a.GUID;
  GUID_ARCHIVE = a.ArchGUID;
  DATE_CREATE = OutInfoDateTime(a.DateCreate);
  SIZE = std::to_string(a.FileSize);
  HASHCALC = a.HashCalc();
}

// These three answer nullptr when the child is absent. For the two lists that is an ordinary
// state, since a file without related files gets none.
TFLFileInfo* TFLItemDSKOFileOs::FileInfo() const { return ChildOfClass<TFLFileInfo>(*this); }
TFLCollectDSKOFilesOb* TFLItemDSKOFileOs::FilesOb() const { return ChildOfClass<TFLCollectDSKOFilesOb>(*this); }
TFLCollectDSKOFilesVo* TFLItemDSKOFileOs::FilesVo() const { return ChildOfClass<TFLCollectDSKOFilesVo>(*this); }

// Fills only the children that already exist and creates no list itself, so the record should come
// from AddDSKOFileOs called with the same file.
void TFLItemDSKOFileOs::InitRec(TMDEFileInfo& F) {
  FILENAME = F.Attrs()->FullName();
  if (TFLFileInfo* info = FileInfo()) info->InitRec(F);
  if (TFLCollectDSKOFilesOb* ob = FilesOb()) {
    // Emptied first, so that a second InitRec replaces the names and does not add them again.
    ob->Clear();
    for (int32_t i = 0; i < F.FilesOB().Count(); ++i) ob->AddDSKOFileOb().FILENAME = F.FilesOB()[i]->Attrs()->FullName();
  }
  if (TFLCollectDSKOFilesVo* vo = FilesVo()) {
    vo->Clear();
    for (int32_t i = 0; i < F.FilesVO().Count(); ++i) vo->AddDSKOFileVo().FILENAME = F.FilesVO()[i]->Attrs()->FullName();
  }
}

// Looks at F only for its two counts, to decide which lists the new item gets. The names and
// details are not filled until InitRec is called on the returned item.
TFLItemDSKOFileOs& TFLCollectDSKOFilesOs::AddDSKOFileOs(TMDEFileInfo& F) {
  TFLItemDSKOFileOs& item = AddNew<TFLItemDSKOFileOs>();
  if (F.FilesOB().Count() > 0) item.AddNew<TFLCollectDSKOFilesOb>();
  if (F.FilesVO().Count() > 0) item.AddNew<TFLCollectDSKOFilesVo>();
  return item;
}

// The summary is a child, found again by its class, while FILESOS is a member of its own. Hence
// InitRec can clear the files without losing the summary.
TFLItemDatasetKO::TFLItemDatasetKO() : FILESOS(std::make_unique<TFLCollectDSKOFilesOs>()) { AddNew<TFLFilesInfo>(); }
TFLItemDatasetKO::~TFLItemDatasetKO() = default;

TFLFilesInfo* TFLItemDatasetKO::CollectFilesInfo() const { return ChildOfClass<TFLFilesInfo>(*this); }

void TFLItemDatasetKO::InitRec(const std::string& KOId, const std::vector<TMDEFileInfo*>& Files) {
  if (TFLFilesInfo* info = CollectFilesInfo()) info->InitRec(Files);
  ID = KOId;
  FILESOS->Clear();
  // Adding and filling take the same file, because InitRec relies on the lists that AddDSKOFileOs
  // made for it.
  for (TMDEFileInfo* f : Files) FILESOS->AddDSKOFileOs(*f).InitRec(*f);
}

// ---- Data sets

TFLDataset::TFLDataset()
    : RequestInfo(std::make_unique<TFLRequestInfo>()),
      FileTrue(std::make_unique<TFLFileGood>()),
      TABLES(std::make_unique<TFLCollectTables>()),
      INDEXES(std::make_unique<TFLCollectIndexes>()),
      DATASETSKO(std::make_unique<TFLCollectDatasetsKO>()) {}
TFLDataset::~TFLDataset() = default;

// Takes a snapshot of a data set after its run; D is only read. The collections are emptied and
// rebuilt, but the fields that depend on a description or on an existing file are set only when
// there is one, so a reused record would keep their earlier values. InitSessionParams always
// passes a newly added one.
void TFLDataset::InitRec(const TMDEDataSet& D, const std::vector<TFLKODataSetFiles>& KOs) {
  // Building a std::string from a null pointer is undefined, so a request field that is not set
  // becomes empty text here.
  const auto text = [](const char* p) { return p ? std::string(p) : std::string(); };
  RequestInfo->ID = text(D.RequestID);
  RequestInfo->NUMB = text(D.RequestNumb);
  RequestInfo->DATE = text(D.RequestDate);
  RequestInfo->POINT = text(D.RequestPointNumb);
  const enumOutDirect out = D.OutDirect();
  TABLES->Clear();
  // Tables are listed only for these two output directions; for the others the list stays empty
  // even if D has tables.
  if (out == odrFile || out == odrTable)
    for (int32_t i = 0; i < D.Tables().Count(); ++i) {
      const TMDETable& t = *D.Tables().Items(i);
      TFLItemTable& item = TABLES->AddTable();
      item.ID = t.Id();
      // A table without its description still gets an entry with ID and file name, only without
      // TABLENAME.
      if (t.TableRec()) item.TABLENAME = t.TableRec()->Name;
      item.FILENAME = t.TextFileName();
      // The report's name is derived from the table's file, not asked for: "T1.TXT" gives
      // "T1_REP.TXT" in the same folder.
      item.REPORT = ChangeFileExt(item.FILENAME, "_REP.TXT");
    }
  INDEXES->Clear();
  for (int32_t i = 0; i < D.Indexes().GetCount(); ++i) {
    const TMDEIndex& x = *D.Indexes().Get(i);
    TFLItemIndex& item = INDEXES->AddIndex();
    // The file name is recorded even for an index without a description; ID and INDEXNAME then
    // stay empty.
    if (x.IndexRec) {
      item.ID = x.IndexRec->Id;
      item.INDEXNAME = x.IndexRec->Name;
    }
    item.FILENAME = x.IndexFileName;
  }
  DATASETSKO->Clear();
  for (const TFLKODataSetFiles& ko : KOs) DATASETSKO->AddDatasetKO().InitRec(ko.Id, ko.Files);
  // The name is recorded only if the file is really on disk, so a reader can take an empty
  // FILENAME as "no result file". The hash is copied in either case.
  FileTrue->FILENAME = IsExistingFile(D.FileNameSave()) ? D.FileNameSave() : std::string();
  FileTrue->HASH = D.FileSaveHash;
  const TMDODataset* desc = D.DataSet;
  ID = desc ? desc->Id : std::string();
  IDINSTANCE = D.Instance.Instance ? D.Instance.Instance->ID : std::string();
  if (desc) {
    DATASETNAME = desc->Name;
    // Delimiters are often control characters, and a raw tab or line feed in an XML attribute is
    // read back as a space, so they are stored in escaped form.
    ROWDELIMITER = EscapeStr(desc->DelimRecords, TConvertStrKindSet{}, false);
    FIELDDELIMITER = EscapeStr(desc->DelimFields4Out, TConvertStrKindSet{}, false);
    DATEFORMAT = desc->DateFormat4Out;
    TIMEFORMAT = desc->TimeFormat4Out;
    DATETIMEFORMAT = desc->DtTmFormat4Out;
    DECIMALSEPARATOR = std::string(1, desc->DecimalSep);
    // The comparison keeps the index inside the table of code pages: pcNONE and anything above it
    // give an empty CHARSET.
    CHARSET = desc->PageCode < pcNONE ? std::string(enumPageCodeInfos[desc->PageCode].Code) : std::string();
    ISVIRTUAL = desc->IsVirtual();
  }
  ROWCOUNT = D.RowCountSaved;
  ROWCOUNTBAD = D.RowCountBAD;
  ROWCOUNTEXCL = D.RowCountEXCL;
  COUNTNESOOTVS = D.CountNesootvS;
  ROWCOUNTSKIP = D.RowCountSkiped;
  FLAGFINISH = D.FlagFinish ? 1 : 0;
  // Names of the rejected and excluded rows' files are set only when the files exist; otherwise
  // the fields are left untouched.
  if (IsExistingFile(D.FileSaveBadName)) FILEBAD = D.FileSaveBadName;
  if (IsExistingFile(D.FileSaveExclName)) FILEEXCLUDE = D.FileSaveExclName;
}

TFLDataset* TFLCollectDS::GetItemDataset(int Index) const { return ItemAt<TFLDataset>(*this, Index); }

// Counts children that are data sets and not virtual: five data sets, two of them virtual, give 3.
int32_t TFLCollectDS::CountNonVirtual() const {
  int32_t n = 0;
  for (int i = 0; i < Count(); ++i)
    if (auto* ds = dynamic_cast<TFLDataset*>(Get(i)); ds && !ds->ISVIRTUAL) ++n;
  return n;
}

// ---- Archives and protocols

TFLArchFileInfo* TFLArchive::ArchFileInfo() const { return ChildOfClass<TFLArchFileInfo>(*this); }

// Describes the archive the file came from, taken from the archive fields of the file's
// attributes. It does not look for duplicates; InitArchInfo does that before calling.
TFLArchive& TFLArchives::AddArchive(TMDEFileInfo& F) {
  const TMDEFileAttributes& a = *F.Attrs();
  TFLArchive& arch = AddNew<TFLArchive>();
  arch.FILENAME = a.ArchFullName;
  // Dereferenced untested, so a new TFLArchive has to bring its TFLArchFileInfo child with it.
  TFLArchFileInfo& info = *arch.ArchFileInfo();
  info.GUID = a.ArchGUID;
  info.DATE_CREATE = OutInfoDateTime(a.ArchDateCreate);
  info.SIZE = std::to_string(a.ArchFileSize);
  return arch;
}

TFLArchive* TFLArchives::GetArchive(int Index) const { return ItemAt<TFLArchive>(*this, Index); }

// The names become repeated FILENAME parameters on one node, three files giving three parameters.
// The base call comes first, so its removal of general attributes is done before they are added.
void TFLAppFiles::SaveItemsToTree(ISyTreeNode& Node) {
  TMDRootOutInfo::SaveItemsToTree(Node);
  for (const std::string& f : FileList) Node.AddParam("FILENAME", TSyValue::FromText(f));
}

void TFLAppFiles::LoadItemsFromTree(ISyTreeNode& Node) {
  TMDRootOutInfo::LoadItemsFromTree(Node);
  // Cleared so that a load replaces the list. The loop goes by position because the name repeats,
  // which keeps all the values in their stored order; parameters with other names are skipped.
  FileList.clear();
  for (int i = 0; i < Node.GetParamsCount(); ++i)
    if (Node.GetParamName(i) == "FILENAME") FileList.push_back(Node.GetParamValueRef(i).RawText());
}

TFLAppFiles* TFLCollectAppFiles::APPFILE() const { return ChildOfClass<TFLAppFiles>(*this); }

TFLItemProtocol::TFLItemProtocol() : APPFILES(std::make_unique<TFLCollectAppFiles>()) {}
TFLItemProtocol::~TFLItemProtocol() = default;

// The list of attached files replaces the earlier one. It lives in the TFLAppFiles child, and
// without that child the names are dropped silently.
void TFLItemProtocol::Init(const std::string& MainFile, const std::vector<std::string>& AppFiles) {
  MAINFILE = MainFile;
  if (TFLAppFiles* list = APPFILES->APPFILE()) list->FileList = AppFiles;
}

TFLItemProtocol* TFLCollectProtocols::GetItemProtocol(int Index) const { return ItemAt<TFLItemProtocol>(*this, Index); }

// Finds a protocol by its file name and not by its place in the collection: level 0, 1 or 2 picks
// the name to search for, and "ProtocolSP_1.xml" answers level 1. The search is case-sensitive and
// the first match wins.
TFLItemProtocol* TFLCollectProtocols::GetProtocolDM(int Level) const {
  static const char* const kNames[] = {"ProtocolDM", "ProtocolSP", "ProtocolDV"};
  // Guards the array of names; any other level answers nullptr, the same as a protocol that was
  // not found.
  if (Level < 0 || Level > 2) return nullptr;
  for (int i = 0; i < Count(); ++i)
    if (auto* p = dynamic_cast<TFLItemProtocol*>(Get(i)); p && p->MAINFILE.find(kNames[Level]) != std::string::npos)
      return p;
  return nullptr;
}

// In this and the next three overrides the base must load first, since only then is it known
// whether the file brought the fixed child. Without the child, InitRec would skip the file's
// details.
void TFLItemDSKOFileOs::LoadItemsFromTree(ISyTreeNode& Node) {
  TMDRootOutInfo::LoadItemsFromTree(Node);
  EnsureItem<TFLFileInfo>(*this);
}
void TFLItemDatasetKO::LoadItemsFromTree(ISyTreeNode& Node) {
  TMDRootOutInfo::LoadItemsFromTree(Node);
  EnsureItem<TFLFilesInfo>(*this);
}
// Code that uses ArchFileInfo() after a load can count on the child, even if the file had an
// archive without details.
void TFLArchive::LoadItemsFromTree(ISyTreeNode& Node) {
  TMDRootOutInfo::LoadItemsFromTree(Node);
  EnsureItem<TFLArchFileInfo>(*this);
}
void TFLCollectAppFiles::LoadItemsFromTree(ISyTreeNode& Node) {
  TMDRootOutInfo::LoadItemsFromTree(Node);
  EnsureItem<TFLAppFiles>(*this);
}

// ---- The root

TFLOutInfo::TFLOutInfo()
    : METADATAINFO(std::make_unique<TFLMetadataInfo>()),
      SESSIONINFO(std::make_unique<TFLSessionInfo>()),
      DATASETS(std::make_unique<TFLCollectDS>()),
      ARCHIVES(std::make_unique<TFLArchives>()),
      PROTOCOLS(std::make_unique<TFLCollectProtocols>()),
      FTags(OutInfoTags()) {}

TFLOutInfo::~TFLOutInfo() = default;

// Appends one data set and fills it; calling it twice for the same D gives two records. The
// reference returned belongs to DATASETS. The flag is set on this data set only, not on the root's
// property of the same name.
TFLDataset& TFLOutInfo::InitSessionParams(const TMDEDataSet& D, const std::vector<TFLKODataSetFiles>& KOs,
                                          int32_t OperationNumber, bool ArchiveNameMatchesDirName) {
  TFLDataset& ds = DATASETS->AddDataset();
  ds.InitRec(D, KOs);
  ds.OPERATIONNUMB = std::to_string(OperationNumber);
  ds.ArchiveNameMatchesDirName = ArchiveNameMatchesDirName;
  return ds;
}

// Known belongs to the caller and carries the identifiers from call to call, so an archive shared
// by several data sets is recorded once. Files from archives A, A and B and one without an archive
// identifier give two records, A and B.
void TFLOutInfo::InitArchInfo(const std::vector<TMDEFileInfo*>& Files, std::vector<std::string>& Known) {
  for (TMDEFileInfo* f : Files) {
    const std::string& id = f->Attrs()->ArchGUID;
    if (id.empty() || std::find(Known.begin(), Known.end(), id) != Known.end()) continue;
    ARCHIVES->AddArchive(*f);
    Known.push_back(id);
  }
}

// Adds three entries on every call, empty names included. The main names lose their folder, so
// GetProtocolDM cannot match on a folder's name; the attached files are stored as passed.
void TFLOutInfo::InitProtocol(const std::string& DM, const std::vector<std::string>& DMApps, const std::string& SP,
                              const std::vector<std::string>& SPApps, const std::string& DV,
                              const std::vector<std::string>& DVApps) {
  PROTOCOLS->AddProtocol().Init(ExtractFileName(DM), DMApps);
  PROTOCOLS->AddProtocol().Init(ExtractFileName(SP), SPApps);
  PROTOCOLS->AddProtocol().Init(ExtractFileName(DV), DVApps);
}

void TFLOutInfo::Save(const std::string& FileName) { SaveObjectToXml(FileName, *this, "OUTINFO"); }

std::string TFLOutInfo::Load(const std::string& FileName) { return LoadObjectFromXml(FileName, *this, false); }

// Gives the same tree as bytes in memory, under the same root name that Save uses.
std::string TFLOutInfo::SaveText() {
  auto tree = TSyTreeNode::Create("OUTINFO");
  SaveToTree(*tree);
  return TSyXmlSerializer::TreeBytes(*tree);
}

// Parses into a separate tree first and fills this object from it afterwards, so if the parser
// raises, the object is unchanged. The bytes come from Xml alone; "OutInfo.xml" is just the name
// given to the reader.
void TFLOutInfo::LoadText(std::string_view Xml) {
  auto tree = TSyTreeNode::Create(ClassName());
  // The parser's mode is read anew on each call, so a change of the setting takes effect with the
  // next load.
  TSimpleSAXParserReader reader("OutInfo.xml", *tree, SyXmlParserOldBehavior.load());
  reader.ParseBuffer(Xml.data(), Xml.size());
  LoadFromTree(*tree);
}

}  // namespace zavek
