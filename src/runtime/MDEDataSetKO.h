#pragma once
// Run-time external data sets: the delivered files of one structure that an
// operation reads, with their fields, their indexes, the text-format settings
// copied from the file settings, the default calendar formats chosen by the
// format of the file being read, and, for every index, a private copy of the
// set through which the index reads and converts the records it finds, so
// that its field buffers never disturb those of the set.
//
//   TMDEDataSetsKO sets;
//   sets.PrepBy(&operation.FieldLinks(), &operation.IndexLinks(), &metadata.DatasetsKO());
//   sets.DSKOI_A_Set();
//   sets.DSKOI_A->FileFormat_Prep(ffDBF);   // a file opens
//   ...
//   sets.DSKOI_A->FileFormat_Clear();       // and closes
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/model/MDODatasetKO.h"
#include "parsing/ParserSeams.h"
#include "datafiles/MDEFileInfos.h"
#include "rules/ContextSeams.h"
#include "runtime/MDEFields.h"
#include "runtime/MDEList.h"

namespace zavek {

class TMDEDataSetKO;
class TMDEIndexes;
class TMDOFieldLinks;
class TMDOIndexLinks;
class TLogger2File;
class TBufferWriter;

// A run-time index as its external data set sees it. The index side builds
// it; the index owns its private copy of the set and the copy's model, and
// frees both with itself or when it is given another pair.
class IMDEIndexKO : public IRunIndex {
 public:
  virtual TMDEDataSetKO* OwnDataSetKO() const = 0;  // PDataSetKOInfo
  virtual void SetOwnDataSetKO(std::unique_ptr<TMDODatasetKO> model, std::unique_ptr<TMDEDataSetKO> copy) = 0;
  virtual void FreeOwnDataSetKO() = 0;
};

// The run-time indexes of an external data set.
class IMDEIndexesKO {
 public:
  virtual ~IMDEIndexesKO() = default;
  virtual void Init() = 0;
  virtual void PrepBy_KO(TMDOIndexes& rec, TMDEDataSetKO& owner) = 0;
  virtual void Assign(const IMDEIndexesKO& src) = 0;
  virtual int32_t Count() const = 0;
  virtual IMDEIndexKO* Item(int32_t index) const = 0;
  // Without raising; null when absent.
  virtual IMDEIndexKO* IndexByID(std::string_view id) const = 0;
  // The run-time indexes themselves; null for a list a test made. Asked
  // twice per record, so a plain call instead of a cast through the
  // hierarchy.
  virtual TMDEIndexes* RunIndexes() { return nullptr; }
};

// Makes the index list of a new external data set. A set makes its run-time
// indexes (MDEIndex.h) unless a test installs a maker of its own (through
// TScopedInstall, which gives back the one before); returns the maker it
// replaces.
using TMDEIndexesKOFactory = std::function<std::unique_ptr<IMDEIndexesKO>()>;
TMDEIndexesKOFactory InstallMDEIndexesKOFactory(TMDEIndexesKOFactory factory);

// The fields of an external data set in the order the current file holds
// them (not owned; null where a column describes none). Every change renews
// the stamp, so that a reader that keeps a plan made over the list (the
// operation pass does, per field position) tells by one compare whether the
// plan still holds: the header readers and the block passes rebuild the list
// in its own storage, where its address and size may stay as they were.
class TMDEFieldsUsed {
 public:
  size_t size() const { return fItems.size(); }
  bool empty() const { return fItems.empty(); }
  TMDEField* operator[](size_t i) const { return fItems[i]; }
  TMDEField* const* data() const { return fItems.data(); }
  auto begin() const { return fItems.begin(); }
  auto end() const { return fItems.end(); }
  uint64_t Stamp() const { return fStamp; }

  void clear() {
    fItems.clear();
    ++fStamp;
  }
  void push_back(TMDEField* f) {
    fItems.push_back(f);
    ++fStamp;
  }
  void reserve(size_t n) { fItems.reserve(n); }

 private:
  std::vector<TMDEField*> fItems;
  uint64_t fStamp = 0;
};

class TMDEDataSetKO : public IParserDataSetKO {
 public:
  TMDEDataSetKO();
  TMDEDataSetKO(const TMDEDataSetKO&) = delete;
  TMDEDataSetKO& operator=(const TMDEDataSetKO&) = delete;
  ~TMDEDataSetKO() override;

  TMDEFields Fields;
  TMDEFieldsUsed FieldsUsed;
  std::unique_ptr<IMDEIndexesKO> Indexes;
  TMDEFileInfos Files;
  int32_t NumbInOper = -1;
  std::string NumbInOperS;
  enumPageCode PageCode = pcNONE;
  std::string DelimFields;
  std::string DelimRecords;
  int32_t SkeepHeaderRows = 0;
  int32_t HeaderRowPos = 0;
  char QuoteCH = 0;
  enumFormatDefOn FormatDefOn = fdoSetOff;
  std::string FormatDef;
  int32_t FormatDefLen = 0;
  // Registration records of the service tags (the file's logger file) and
  // the writer of the set's own records; the logging area owns both and
  // places the writer here when it opens the operation's logger files. The
  // record processing compares the writer's position after each record to
  // count the records it showed.
  TLogger2File* BuffWriteLogST = nullptr;
  TBufferWriter* BuffWriteLogKO = nullptr;
  int64_t RowNumber = 0;
  int64_t* XMLRecId = nullptr;
  int64_t* XMLRecIdRowNumbNL = nullptr;
  int64_t FTotalFileSizeSum = 0;
  int64_t FProcessedFileSizeSum = 0;
  // The calendar formats as messages list them (8-bit).
  std::string DateFormatLogStr;
  std::string TimeFormatLogStr;
  std::string DtTmFormatLogStr;
  // The declared widths of the DBF file's fields, set by its header reader.
  std::vector<int32_t> DBFFieldLens;
  bool HasMappedOrCalcFields = false;

  void Init();
  // Raises "Сбой подготовки DataSetKOInfo: ..." over the step that failed.
  void PrepBy(TMDODatasetKO& rec);
  void Assign(const TMDEDataSetKO* src);
  void AssignFiles(const TMDEFileInfos& files) { Files.Assign(files); }
  // The position in the operation's list, for the set and its index copies,
  // which are made before the set is placed.
  void SetNumbInOper(int32_t value);

  // A file of the set opens (its format) and closes.
  void FileFormat_Prep(enumFormatFile fileFormat);
  void FileFormat_Clear();

  const std::string& IdMDEKO() const { return fIdMDEKO; }
  TMDODatasetKO* DataSetKO() const { return fDataSetKO; }
  int32_t FileIndex() const { return fFileIndex; }
  void SetFileIndex(int32_t value) { fFileIndex = value; }
  // The file whose header is read; the current file when none is set.
  int32_t HdrFileIndex() const { return fHdrFileIndex == -1 ? fFileIndex : fHdrFileIndex; }
  void SetHdrFileIndex(int32_t value) { fHdrFileIndex = value; }
  int64_t XMLRecId_Def() const { return fXMLRecId_Def; }
  int64_t XMLRecIdRowNumbNL_Def() const { return fXMLRecIdRowNumbNL_Def; }
  void SetXMLRecIdRowNumbNL_Def(int64_t value) { fXMLRecIdRowNumbNL_Def = value; }
  void XMLRecIdRowNumbNL_SetDef() { XMLRecIdRowNumbNL = &fXMLRecIdRowNumbNL_Def; }
  // Back to the set's own cells when the parser that lent its XML control's
  // cells goes.
  void XMLRecId_SetDef() {
    XMLRecId = &fXMLRecId_Def;
    XMLRecIdRowNumbNL_SetDef();
  }
  int32_t BIndexesCount() const { return fBIndexesCount; }
  void SetBIndexesCount(int32_t value) { fBIndexesCount = value; }
  // Fields whose Id begins with "$"; counted again while the count is 0
  // and the field list has changed since it was last counted (every record
  // asks: the count in line, its renewal out of line).
  int32_t VirtualFieldsCount() {
    if (fVirtualFieldsCount == 0 && fVirtualFieldsCountedOf != Fields.Count()) CountVirtualFields();
    return fVirtualFieldsCount;
  }

  // The run-time data set as the evaluation context reads it.
  IRunDataSetKO& RunView() { return *fRunView; }
  const IRunDataSetKO& RunView() const { return *fRunView; }

  // IParserDataSetKO
  int32_t FieldCount() const override { return Fields.Count(); }
  int32_t DBFFieldCount() const override { return static_cast<int32_t>(DBFFieldLens.size()); }
  int32_t DBFFieldLen(int32_t index) const override;
  enumPageCode DeclaredPageCode() const override { return PageCode; }
  TLogger2File* ServiceTagWriter() override { return BuffWriteLogST; }
  void AddProcessedFileSize(int64_t size) override { FProcessedFileSizeSum += size; }

 private:
  class TRunView;

  void PrepIndexCopies(TMDODatasetKO& rec);

  std::string fIdMDEKO;
  TMDODatasetKO* fDataSetKO = nullptr;
  int32_t fFileIndex = 0;
  int32_t fHdrFileIndex = -1;
  int64_t fXMLRecId_Def = 0;
  int64_t fXMLRecIdRowNumbNL_Def = 0;
  int32_t fBIndexesCount = 0;
  void CountVirtualFields();
  int32_t fVirtualFieldsCount = 0;
  int32_t fVirtualFieldsCountedOf = -1;  // the field count of the last count
  std::unique_ptr<IRunDataSetKO> fRunView;
};

// The external data sets of one operation, and the one that drives its pass.
class TMDEDataSetsKO : public TMDEList<TMDEDataSetKO> {
 public:
  TMDEDataSetKO* DSKOI_A = nullptr;

  void Init() {
    TMDEList<TMDEDataSetKO>::Init();
    DSKOI_A = nullptr;
  }
  void Assign(const TMDEDataSetsKO& src);
  // A set for every external data set (of rec) that the operation's field
  // links name, then that its index links name (first, then second), in
  // that order, each once. Null field links stand for a missing operation.
  void PrepBy(const TMDOFieldLinks* fieldLinks, const TMDOIndexLinks* indexLinks, TMDODatasetsKO* rec);
  TMDEDataSetKO* DSKOByDSKOId(std::string_view id, TOptionFindByStrIdSet options = {}) const;
  TMDEDataSetKO* DSKOIByDSKOEId(std::string_view idMDEKO, TOptionFindByStrIdSet options = {}) const;
  // The first set with an index that heads a chain, else the first set; its
  // model becomes the main one. An empty list chooses nothing.
  void DSKOI_A_Set();
};

}  // namespace zavek
