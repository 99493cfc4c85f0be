#pragma once
// The record file of an analytic table (".DAT") while an operation runs, and
// its conversion into delimited text (".TXT") afterwards.
//
// Plain mode (no aggregate field): every accepted row is appended as one
// record through a buffered writer. Aggregate mode: the other fields group
// the rows; a group's record is found through a B+tree keyed by the digest
// of the grouping texts and folded in place in mapped windows of the file.
//
// Record layout (little-endian, no header), fields in order:
//   text field (any function)         its width, left-aligned, blanks after
//   akCNT                             8: Int64 count
//   akSUM, akSUMMAXFOR, akSUMMINFOR   35: byte 0 = 0, bytes 1–10 the sum as
//                                     80-bit extended, the rest unused
//   other, tfINT                      8: Int64 integer part, or "00000000"
//                                     when there is no finite value
//   other, other types                10: 80-bit extended (plain mode: +inf
//                                     when not finite)
// then one Int32 block number per field at P = the sum of the widths, where
// an akLST field that is not text counts 35. Record length = P + 4 × fields.
//
// One manager per table and operation serves every worker's copy of the
// table (TTableFileManagerPool); rows are stored under one lock of the
// program (the table lock), so at most one row of any table is stored at a
// time.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zavek {

class ISessionShow;
class TBTree;
class TBufferWriter;
class TFileBufferManager;
class TKeyDigest;
class TMDETable;
class TMDETableField;

class TTableFileManager {
 public:
  // SUMMAXFOR/SUMMINFOR of one field: per distinct value of the second
  // argument, the first argument's greatest (smallest) value seen and the
  // contribution counted for it.
  struct TMinMaxForCalc {
    std::string MMFBinFileName;
    std::string MMFIndexFileName;
    std::unique_ptr<TFileBufferManager> MMFBufMngr;
    std::unique_ptr<TBTree> MMFBTree;
    int32_t MMFRawResultRecLen = 0;
    int32_t MMFIndexKeyLen = 0;
    std::vector<char> MMFRawResultRecBuff;
    std::vector<char> MMFIndexKeyBuff;
    int64_t MMFBinFileOffset = 0;
    int32_t MMFFieldIndex = -1;
    int32_t AWidth = 0;  // width of a text first argument; 0 for a value
    TMinMaxForCalc();
    ~TMinMaxForCalc();
    TMinMaxForCalc(TMinMaxForCalc&&) noexcept;
    TMinMaxForCalc& operator=(TMinMaxForCalc&&) noexcept;
  };

  // Computes the layout from the table's fields; no file is opened.
  explicit TTableFileManager(TMDETable* ATableInfo);
  ~TTableFileManager();
  TTableFileManager(const TTableFileManager&) = delete;
  TTableFileManager& operator=(const TTableFileManager&) = delete;

  // Opens (again after FlushFileBuffers: rewrites) the files of the table
  // copy stored last (the one that created the manager until a row comes).
  void InitFileBuffers();
  bool CheckInit() const { return FInitialized; }
  // The table's data set has a result file name.
  bool GetIsInitializing() const;
  // Stores the current values of the table copy as one row, under the
  // table lock; nothing before InitFileBuffers.
  void SaveRecToBuffer(TMDETable& MDETable, int32_t BlockNum);
  // Writes out and releases every file; the calculation files of
  // SUMMAXFOR/SUMMINFOR are deleted. CurrFileOffset stays for the cut.
  void FlushFileBuffers();
  // Converts the .DAT into the .TXT with the data set's separators; the
  // number of records converted (0 without a table).
  int64_t BinFileToText(TMDETable* MDETable);

  std::string BinFileName() const;
  std::string TextFileName() const;
  std::string IndexFileName() const;

  int32_t RawResultRecLen() const { return FRawResultRecLen; }
  int32_t PosBlockNum() const { return FPosBlockNum; }
  int32_t IndexKeyLen() const { return FIndexKeyLen; }
  bool InAggrMode() const { return FAggrMode; }
  // The used length of an aggregate-mode .DAT (the file itself grows ahead).
  int64_t CurrFileOffset() const { return FCurrFileOffset; }
  // Byte offset of a field's slot in a record.
  int32_t SlotOffset(int32_t field) const { return FSlots[static_cast<size_t>(field)].Offset; }
  // The table copy whose values were stored last; a copy that goes away is
  // forgotten, so the manager never reads a freed copy.
  const TMDETable* TableInfo() const { return FTableInfo; }
  void ForgetTable(const TMDETable* table) {
    if (FTableInfo == table) FTableInfo = nullptr;
  }
  // The display of the next conversion, used once.
  void SetSessionShow(ISessionShow* form) { fForm = form; }

 private:
  struct TSlot {
    int32_t Offset = 0;
    int32_t Width = 0;
    enum TKind : uint8_t { skText, skCount, skSum, skInt, skExtended } Kind = skExtended;
  };

  const std::string& TableId() const;
  void InitBuffWrite();
  void InitBM();
  void InitIndexObject();
  void InitMinMaxForCalcs();
  void ReleaseFiles();
  void SavePlainRecord();
  void SaveRawRecord(int32_t BlockNum);
  void CreateIndexKeyRecord();
  bool ReadRawRecord(int64_t& offset);
  void CreateRawDataRecord();
  void RecalcGroupingRecord(int32_t BlockNum);
  void PutValueSlot(char* rec, const TSlot& slot, long double value, bool plain) const;
  long double CheckCalcCondition(TMinMaxForCalc& mmf, const TMDETableField& field);
  void CreateNewCalcDataRecord(TMinMaxForCalc& mmf, const char* key, int32_t keyLen, const TMDETableField& field);
  void FillCalcRecord(TMinMaxForCalc& mmf, const TMDETableField& field) const;
  TMinMaxForCalc* CalcOfField(int32_t field);
  void BinFileToTextDlm(const std::string& FieldSeparator, const std::string& RecordSeparator);
  int32_t FieldText(const TMDETableField& field, const TSlot& slot, const char* rec, char* out, int32_t outSize) const;

  TMDETable* FTableInfo = nullptr;
  std::string FTableId;
  int32_t FRawResultRecLen = 0;
  int32_t FPosBlockNum = 0;
  int32_t FIndexKeyLen = 0;
  bool FAggrMode = false;
  bool FHasGrouping = false;
  std::vector<TSlot> FSlots;
  std::vector<char> RawResultRecBuff;
  std::vector<char> IndexKeyBuff;
  std::vector<char> FGroupText;  // the grouping texts before digesting
  std::unique_ptr<TKeyDigest> FDigest;
  std::unique_ptr<TBufferWriter> BinBuffWrite;
  std::unique_ptr<TFileBufferManager> FBufMngr;
  std::unique_ptr<TBTree> FBTree;
  std::vector<TMinMaxForCalc> MinMaxForCalcs;
  std::vector<int32_t> fLSTMaxBlockNumArr;
  ISessionShow* fForm = nullptr;
  int64_t FCurrFileOffset = 0;
  int64_t FRecordsConverted = 0;
  bool FInitialized = false;
};

// The managers of the control session, one per operation number, data set
// and table: the first copy of a table prepared creates its manager, the
// others find it. Found and filled while the run-time copies are prepared,
// cleared after the session's protocols and when metadata is loaded.
class TTableFileManagerPool {
 public:
  // "<npp>_<data-set id>_<table id>".
  static std::string Key(int32_t npp, const std::string& dataSetId, const std::string& tableId);
  static TTableFileManager* Find(const std::string& key);
  // Takes the manager under the key; the pool owns it.
  static TTableFileManager* Add(const std::string& key, std::unique_ptr<TTableFileManager> manager);
  static int32_t Count();
  // Frees every manager and empties the pool.
  static void ClearAll();
  // Every manager now in the pool shows its next conversion on this display.
  static void SetSessionShow(ISessionShow* form);
  // A table copy that goes away leaves every manager.
  static void ForgetTable(const TMDETable* table);
};

// Lets a metadata load clear the pool (the facade's table-files seam).
// Called once at start-up.
void InstallTableFiles();

// Long conversions keep the program's messages flowing: the hook runs at
// most once per interval (10 seconds unless given). Installed once at
// start-up; empty means nothing runs. Returns the hook it replaces.
std::function<void()> SetTableMessagesHook(std::function<void()> hook,
                                           std::chrono::milliseconds interval = std::chrono::milliseconds(10000));

}  // namespace zavek
