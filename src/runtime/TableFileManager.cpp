/*
 * Collects the rows of a result table in a binary file of fixed-length records and later turns
 * that file into delimited text. The constructor derives the record layout from the table's
 * fields, InitFileBuffers opens the files, SaveRecToBuffer takes one row at a time, ReleaseFiles
 * closes, and BinFileToText reads the records back with the same layout. Without aggregates a row
 * is simply appended. With them it is folded into its group's record, which is found through a
 * B-tree over a digest of the grouping texts. The conditional sums keep a further work file and
 * tree per field. A process-wide pool owns the managers, and one lock shared by the tables admits
 * a single row at a time.
 */
#include "runtime/TableFileManager.h"

#include <utility>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "Common/kernel/DateTimeTextA.h"
#include "Common/kernel/ExtendedX87.h"
#include "Common/kernel/NumTextA.h"
#include "Common/strdll/FieldBuffer.h"
#include "Common/system/SystemInfo.h"
#include "metadata/cfg/MetadataSeams.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDOTables.h"
#include "metadata/model/ModelSupport.h"
#include "datafiles/BufferLibrary.h"
#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "vocabulary/SessionShow.h"
#include "runtime/MDEKeyDigest.h"
#include "runtime/MDETable.h"
#include "index/BTree.h"
#include "index/FileBytes.h"
#include "index/IndexesManager.h"

namespace zavek {

namespace {

constexpr int32_t kWriterBufferSize = 10000000;
constexpr int32_t kBlockSize = 65536;
// A sum slot uses byte 0, written as zero, and the ten bytes from offset 1 for the running sum;
// the rest stays zero from the clearing of the record.
constexpr int32_t kSumSlot = 35;
constexpr int32_t kExtSize = 10;
// Eight '0' characters mark an integer slot without value. A stored integer 0 is eight zero bytes,
// so the two stay distinct.
constexpr char kNoInt[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};  // zerroVall
// A date, time or number text of the conversion: the longest float text
// fits, and so does a date format of the parser's field width.
constexpr int32_t kTempStrBuffSize = std::max(kFloatTextBufferSize, kFieldBufferSize + 1);

// The table lock: one row of any table at a time.
std::mutex& TableLock() {
  // A function-local static is built on first use and is the same object for the managers of
  // different tables, so a slow write in one holds up the others.
  static std::mutex lock;
  return lock;
}

// A callback for long conversions, run between records once Interval has passed since the last
// run.
struct TMessagesHook {
  std::function<void()> Hook;
  std::chrono::milliseconds Interval{10000};
};
TMessagesHook& MessagesHook() {
  static TMessagesHook hook;
  return hook;
}

long long LL(int64_t v) { return static_cast<long long>(v); }

// Slots follow one another without padding, so p may have any alignment; the bytes are copied
// rather than read through a cast pointer.
long double GetExt(const char* p) {
  TExtendedX87 x;
  std::memcpy(x.AsBytes, p, kExtSize);
  return x.Value();
}
void PutExt(char* p, long double v) {
  const TExtendedX87 x(v);
  std::memcpy(p, x.AsBytes, kExtSize);
}

// NaN and infinity both count as a row without value: the folds skip them and the text conversion
// writes nothing for them.
bool IsFinite(long double v) { return std::isfinite(v); }

// Stores the integer part of v. Where IntegerPartOf reports that there is none, the marker goes
// in, which IntSlotEmpty recognises later.
void PutIntSlot(char* p, long double v) {
  int64_t i = 0;
  if (IntegerPartOf(v, i))
    PutI64(p, i);
  else
    std::memcpy(p, kNoInt, sizeof kNoInt);
}
bool IntSlotEmpty(const char* p) { return std::memcmp(p, kNoInt, sizeof kNoInt) == 0; }

// Gives 0 while the manager has no file, which makes EnsureFileSize grow it for the first write.
int64_t FileSizeOf(const TFileBufferManager& bm) {
  return bm.FileInfos.Count() > 0 && bm.FileInfos.Items[0] ? bm.FileInfos.Items[0]->FileSize : 0;
}

// How a failed window access is told: the record file of the table, its
// first part of a new record, or a calculation file.
enum class TWindowTexts { Table, TableNew, Calc };

// Copies len bytes between rec and the file at offset through the windows
// of the buffer manager; a record that crosses a block boundary is split
// into the part in the first block and the rest at the start of the next.
void CopyThroughWindows(TFileBufferManager& bm, int64_t offset, char* rec, int32_t len, bool write,
                        TWindowTexts texts, const std::string& fileName) {
  // Builds the exception and leaves the throwing to the caller, so both window accesses share the
  // wording.
  auto zeroLength = [&](int64_t at, bool first) {
    if (texts == TWindowTexts::Calc)
      return Exception(StrFormat("BufferManager вернул блок нулевой длины по смещению %lld.", LL(at)));
    if (texts == TWindowTexts::TableNew && first)
      return Exception(StrFormat("BufferManager вернул блок нулевой длины по смещению %lld для файла %s.", LL(at),
                                 fileName.c_str()));
    return Exception(StrFormat("BufferManager вернул блок нулевой длины по смещению %lld для файла \"%s\".", LL(at),
                               fileName.c_str()));
  };
  char* p = nullptr;
  int32_t n = 0;
  // n is the number of bytes reachable from offset to the end of the window. With 6 bytes left and
  // a record of 20, the first copy moves 6 and the second, at offset + 6, the other 14.
  bm.GetDataPtr(offset, p, n);
  if (n <= 0 || !p) throw zeroLength(offset, true);
  const int32_t first = std::min(n, len);
  write ? std::memcpy(p, rec, static_cast<size_t>(first)) : std::memcpy(rec, p, static_cast<size_t>(first));
  if (first == len) return;
  // The first window stays mapped while the second is fetched.
  bm.PermBlckAdd(p);
  try {
    char* q = nullptr;
    int32_t m = 0;
    bm.GetDataPtr(offset + first, q, m);
    if (m <= 0 || !q) throw zeroLength(offset + first, false);
    const int32_t rest = len - first;
    // A record may touch two windows but not three, so the second one has to hold the whole
    // remainder.
    if (m < rest) {
      if (texts == TWindowTexts::Calc)
        throw Exception(StrFormat("Повторное попадание на границу блока в BufferManager по смещениям %lld и %lld.",
                                  LL(offset), LL(offset + first)));
      throw Exception(StrFormat("Повторное попадание на границу блока в BufferManager с длиной блока %d по смещениям "
                                "%lld и %lld и требуемой длиной данных %d для файла \"%s\".",
                                bm.BlockSize(), LL(offset), LL(offset + first), len, fileName.c_str()));
    }
    write ? std::memcpy(q, rec + first, static_cast<size_t>(rest))
          : std::memcpy(rec + first, q, static_cast<size_t>(rest));
  } catch (...) {
    // The mark set by PermBlckAdd has to be taken off on the failing path too, or the block would
    // stay held.
    bm.PermBlckDel(p);
    throw;
  }
  bm.PermBlckDel(p);
}

// Grows the file ahead of a write that ends at end.
void EnsureFileSize(TFileBufferManager& bm, int64_t end) {
  // Windows are fetched for existing bytes, so a new record needs its space before
  // CopyThroughWindows runs. The file is never shrunk here.
  if (FileSizeOf(bm) < end) bm.FileSizeUp(end);
}

// A random-access manager over one file opened for reading and writing; the
// file is created empty when missing.
std::unique_ptr<TFileBufferManager> OpenReadWrite(const std::string& fileName) {
  // Reading mode and block size are set before the file is opened.
  std::unique_ptr<TFileBufferManager> bm = NewFileBufferManager("", fbomRead);
  bm->LogMsgAdd = ProgramLogMsgAdd;
  bm->SetReadMode(fbmReadRundom);
  bm->SetBlockSize(kBlockSize);
  bm->OpenFileName(fileName, fbomReadWrite);
  bm->CreateDestFile(fileName);
  return bm;
}

std::unique_ptr<TBTree> NewTree(const std::string& fileName) {
  auto tree = std::make_unique<TBTree>();
  tree->Init(fileName, 0, btree::kMaxKeyLen, 0);
  // The registry gets a bare pointer while the caller keeps ownership, so the tree must be removed
  // from it before it is destroyed.
  OpenBTrees().Add(tree.get());
  return tree;
}

// Closes a tree in the order its registration needs: out of the registry first, then closed, then
// destroyed. An empty pointer is accepted.
void FreeTree(std::unique_ptr<TBTree>& tree) {
  if (!tree) return;
  OpenBTrees().Remove(tree.get());
  tree->Close();
  tree.reset();
}

const char* TypeFieldIdent(enumTypeField t) {
  // The names are picked by the enum's value, so their order must follow that of enumTypeField; a
  // value past the end reads as tfUNKNOWN.
  static constexpr const char* kNames[] = {"tfDATE", "tfTIME", "tfDATETIME", "tfREAL",
                                           "tfINT",  "tfSTRING", "tfNONE", "tfUNKNOWN"};
  return t <= tfUNKNOWN ? kNames[t] : "tfUNKNOWN";
}

// The current text of a data-set field (its normalised value).
const TMDODatasetField* ArgField(const TMDETableField& field, size_t n) {
  // Gives nullptr for a field with fewer arguments, so callers test the result.
  return n < field.FuncArgFieldVals.size() ? field.FuncArgFieldVals[n].FieldDS : nullptr;
}

}  // namespace

// ---- TMinMaxForCalc ---------------------------------------------------------------

TTableFileManager::TMinMaxForCalc::TMinMaxForCalc() = default;
TTableFileManager::TMinMaxForCalc::~TMinMaxForCalc() = default;
TTableFileManager::TMinMaxForCalc::TMinMaxForCalc(TMinMaxForCalc&&) noexcept = default;
TTableFileManager::TMinMaxForCalc& TTableFileManager::TMinMaxForCalc::operator=(TMinMaxForCalc&&) noexcept = default;

// ---- layout -------------------------------------------------------------------------

TTableFileManager::TTableFileManager(TMDETable* ATableInfo) : FTableInfo(ATableInfo) {
  // Without a table there is no layout: no slots are made and the file names come out empty.
  if (!ATableInfo) return;
  FTableId = MsgText(ATableInfo->Id());  // messages are UTF-8
  const TMDETableFields& fields = ATableInfo->Fields();
  int32_t offset = 0;
  for (int32_t i = 0; i < fields.Count(); ++i) {
    const TMDETableField& f = fields.Item(i);
    TSlot s;
    s.Offset = offset;
    const enumAggrKind ak = f.AggrKind();
    // The tests run from special to general: text wins over the aggregate, count and sum over the
    // number type, and what is left, dates included, becomes a ten-byte extended value.
    if (f.TypeField() == tfSTRING) {
      s.Kind = TSlot::skText;
      s.Width = f.MaxExprResultLen;
    } else if (ak == akCNT) {
      s.Kind = TSlot::skCount;
      s.Width = 8;
    } else if (ak == akSUM || ak == akSUMMAXFOR || ak == akSUMMINFOR) {
      s.Kind = TSlot::skSum;
      s.Width = kSumSlot;
    } else if (f.TypeField() == tfINT) {
      s.Kind = TSlot::skInt;
      s.Width = 8;
    } else {
      s.Kind = TSlot::skExtended;
      s.Width = kExtSize;
    }
    offset += s.Width;
    // FPosBlockNum can run ahead of offset, because a non-text akLST field reserves 35 bytes here
    // although its slot takes 8 or 10. A single such integer field ends at 8, yet its block number
    // starts at 35. Slots are therefore addressed by offset and block numbers by FPosBlockNum, and
    // the two never overlap.
    FPosBlockNum += (ak == akLST && s.Kind != TSlot::skText) ? kSumSlot : s.Width;
    FSlots.push_back(s);
    if (f.IsAggrField())
      FAggrMode = true;
    else
      FHasGrouping = true;
  }
  // Grouping needs both kinds of field. With aggregates alone the whole table folds into one
  // record and no index is used; with grouping fields alone the rows are written plainly.
  FHasGrouping = FHasGrouping && FAggrMode;
  FIndexKeyLen = FHasGrouping ? TKeyDigest::kKeyLen : 0;
  // One four-byte block number per field follows the slots. Text of 20, a count and a sum give 20
  // + 8 + 35 = 63 bytes, plus 3 * 4, so a record of 75.
  FRawResultRecLen = FPosBlockNum + 4 * fields.Count();
  fLSTMaxBlockNumArr.assign(static_cast<size_t>(fields.Count()), 0);
  // The table is told the layout figures that were derived from its fields.
  ATableInfo->RawResultRecLen = FRawResultRecLen;
  ATableInfo->InAggrMode = FAggrMode;
}

// An exception must not leave a destructor, so a failed release ends in the log.
TTableFileManager::~TTableFileManager() {
  try {
    ReleaseFiles();
  } catch (...) {
    LogDroppedFailure("Ошибка в методе TTableFileManager.ReleaseFiles() при освобождении таблицы.");
  }
}

const std::string& TTableFileManager::TableId() const { return FTableId; }

std::string TTableFileManager::BinFileName() const { return FTableInfo ? FTableInfo->BinFileName() : std::string(); }
std::string TTableFileManager::TextFileName() const {
  return FTableInfo ? FTableInfo->TextFileName() : std::string();
}
std::string TTableFileManager::IndexFileName() const {
  return FTableInfo ? FTableInfo->IndexFileName() : std::string();
}

bool TTableFileManager::GetIsInitializing() const { return FTableInfo && !BinFileName().empty(); }

// ---- opening and closing ------------------------------------------------------------

void TTableFileManager::InitFileBuffers() {
  if (!FTableInfo)
    throw Exception("В TTableFileManager.InitFileBuffers() передан неинициализированный TableInfo.");
  // A second preparation starts from closed files; what an earlier run still had open is finished
  // first.
  ReleaseFiles();
  RawResultRecBuff.assign(static_cast<size_t>(FRawResultRecLen), 0);
  // At least one byte, so that data() points at something even when no key is used.
  IndexKeyBuff.assign(static_cast<size_t>(std::max(FIndexKeyLen, 1)), 0);
  FDigest = std::make_unique<TKeyDigest>();
  // The offset is both the place of the next record and the sign that records exist; SaveRawRecord
  // looks for a stored group only when it is above 0.
  FCurrFileOffset = 0;
  std::fill(fLSTMaxBlockNumArr.begin(), fLSTMaxBlockNumArr.end(), 0);
  try {
    if (!FAggrMode) {
      InitBuffWrite();
    } else {
      InitBM();
      if (FHasGrouping) InitIndexObject();
      InitMinMaxForCalcs();
    }
  } catch (...) {
    try {
      ReleaseFiles();
    } catch (...) {
      // The failure of the preparation goes on; this one is only logged.
      LogDroppedFailure("Ошибка в методе TTableFileManager.ReleaseFiles() после сбоя подготовки таблицы.");
    }
    // The inner handler has ended by now, so this rethrows the failure of the preparation and not
    // that of the release.
    throw;
  }
  // Set last: until the files are ready SaveRecToBuffer drops rows silently.
  FInitialized = true;
}

void TTableFileManager::InitBuffWrite() {
  try {
    BinBuffWrite = NewBufferWriter(nullptr, nullptr, kWriterBufferSize, BinFileName(), true);
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка инициализации BuffWrite-а для таблицы \"%s\".", TableId().c_str()));
  }
}

void TTableFileManager::InitBM() {
  try {
    // A record file left by an earlier run is rewritten: one that cannot be
    // removed would lend its old records to this run.
    Files().Remove(BinFileName()).Check();
    FBufMngr = OpenReadWrite(BinFileName());
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка инициализации буфер-менеджера для таблицы \"%s\" в TTableFileManager.InitBM().",
                           TableId().c_str()));
  }
}

void TTableFileManager::InitIndexObject() {
  try {
    FBTree = NewTree(IndexFileName());
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка инициализации расчетного индекса для таблицы \"%s\" в "
                           "TTableFileManager.InitIndexObject().",
                           TableId().c_str()));
  }
}

// Sets up one work file and one tree for each SUMMAXFOR or SUMMINFOR field. The tree maps the text
// of argument 1 to a record holding the best argument 0 so far and the value that came with it.
void TTableFileManager::InitMinMaxForCalcs() {
  const TMDETableFields& fields = FTableInfo->Fields();
  const std::string bin = BinFileName();
  for (int32_t i = 0; i < fields.Count(); ++i) {
    const TMDETableField& f = fields.Item(i);
    if (f.AggrKind() != akSUMMAXFOR && f.AggrKind() != akSUMMINFOR) continue;
    TMinMaxForCalc& m = MinMaxForCalcs.emplace_back();
    m.MMFFieldIndex = i;
    // The field id keeps the work files of one table apart: with a record file R.DAT and a field G
    // they are R_G.DAT and R_G.IDX.
    m.MMFBinFileName = ChangeFileExt(bin, "_" + f.Id() + ".DAT");
    m.MMFIndexFileName = ChangeFileExt(bin, "_" + f.Id() + ".IDX");
    const TMDODatasetField* a = ArgField(f, 0);
    // A text argument is compared as text of its declared width, or of the full value buffer when
    // none is declared. AWidth above 0 is what later tells text from number.
    if (a && a->TypeField == tfSTRING)
      m.AWidth = a->WidthRec.m > 0 ? a->WidthRec.m : TMDODatasetField::kValueBufferSize;
    // The compared argument comes first, then the ten-byte value: a text of 12 gives a record of
    // 22, a number one of 20.
    m.MMFRawResultRecLen = (m.AWidth > 0 ? m.AWidth : kExtSize) + kExtSize;
    m.MMFIndexKeyLen = btree::kMaxKeyLen;
    m.MMFRawResultRecBuff.assign(static_cast<size_t>(m.MMFRawResultRecLen), 0);
    m.MMFIndexKeyBuff.assign(static_cast<size_t>(m.MMFIndexKeyLen), 0);
    Files().Remove(m.MMFBinFileName).Check();
    m.MMFBufMngr = OpenReadWrite(m.MMFBinFileName);
    m.MMFBTree = NewTree(m.MMFIndexFileName);
  }
}

// Closes everything even when one step fails, then throws with the first failure's message. The
// manager is back in its unprepared state before that throw.
void TTableFileManager::ReleaseFiles() {
  std::string firstError;
  auto guarded = [&](const std::function<void()>& step) {
    try {
      step();
    } catch (const std::exception& e) {
      if (firstError.empty()) firstError = e.what();
    }
  };
  // The record file's last flush can fail (a full disk): that is this
  // release's failure, not a short file.
  guarded([&] { CloseBufferWriter(BinBuffWrite); });
  guarded([&] { FBufMngr.reset(); });
  guarded([&] { FreeTree(FBTree); });
  for (TMinMaxForCalc& m : MinMaxForCalcs) {
    guarded([&] { m.MMFBufMngr.reset(); });
    guarded([&] {
      if (m.MMFBTree) {
        OpenBTrees().Remove(m.MMFBTree.get());
        // The calculation trees are discarded rather than closed, since their files are deleted
        // right after. Tree and manager are let go before the files are removed.
        m.MMFBTree->Discard();
        m.MMFBTree.reset();
      }
    });
    // What stays of the work files is only left over: the next run removes
    // it before it writes.
    (void)Files().Remove(m.MMFBinFileName);
    (void)Files().Remove(m.MMFIndexFileName);
  }
  MinMaxForCalcs.clear();
  FInitialized = false;
  if (!firstError.empty()) throw Exception(firstError);
}

// Ends the writing and gives the row memory back; clear alone would keep the capacity. Another row
// can be taken only after InitFileBuffers has run again. If the release throws, the buffers stay.
void TTableFileManager::FlushFileBuffers() {
  ReleaseFiles();
  RawResultRecBuff.clear();
  RawResultRecBuff.shrink_to_fit();
  IndexKeyBuff.clear();
  IndexKeyBuff.shrink_to_fit();
  FDigest.reset();
}

// ---- storing a row --------------------------------------------------------------------

void TTableFileManager::SaveRecToBuffer(TMDETable& MDETable, int32_t BlockNum) {
  // The lock is taken before the state is read and held for the whole row, because the record and
  // key buffers are reused from row to row.
  std::lock_guard<std::mutex> lock(TableLock());
  if (!FInitialized) return;
  // The row may come with another table object than the constructor's. Slots are matched by field
  // position, so its fields must have the same order, types and widths.
  FTableInfo = &MDETable;
  if (FAggrMode)
    SaveRawRecord(BlockNum);
  else
    SavePlainRecord();
}

// Writes a number into an integer or extended slot. A plain row stores infinity for a value that
// is not finite, while an aggregate record keeps the value as it came; an integer slot uses its
// marker either way.
void TTableFileManager::PutValueSlot(char* rec, const TSlot& slot, long double value, bool plain) const {
  char* p = rec + slot.Offset;
  if (slot.Kind == TSlot::skInt)
    PutIntSlot(p, value);
  else
    PutExt(p, plain && !IsFinite(value) ? HUGE_VALL : value);
}

void TTableFileManager::SavePlainRecord() {
  char* rec = RawResultRecBuff.data();
  // Clears the previous row. The block numbers at the end are not used in plain mode and stay
  // zero, but they are part of the record length.
  std::memset(rec, 0, RawResultRecBuff.size());
  const TMDETableFields& fields = FTableInfo->Fields();
  for (int32_t i = 0; i < fields.Count(); ++i) {
    const TMDETableField& f = fields.Item(i);
    const TSlot& s = FSlots[static_cast<size_t>(i)];
    // The whole slot width is copied, so the field's text buffer must hold at least that many
    // bytes.
    if (s.Kind == TSlot::skText)
      std::memcpy(rec + s.Offset, f.StrExprResultBuff.data(), static_cast<size_t>(s.Width));
    else
      PutValueSlot(rec, s, f.CurrExprResultVal, true);
  }
  BinBuffWrite->Write(rec, FRawResultRecLen);
}

void TTableFileManager::SaveRawRecord(int32_t BlockNum) {
  try {
    // The key must be ready first: both the search in ReadRawRecord and the KeyAdd below use
    // IndexKeyBuff.
    if (FHasGrouping) CreateIndexKeyRecord();
    int64_t offset = 0;
    // When the group is found, its record is loaded into RawResultRecBuff, changed there and
    // written back to the same offset, so the index stays as it is.
    if (FCurrFileOffset > 0 && ReadRawRecord(offset)) {
      RecalcGroupingRecord(BlockNum);
      CopyThroughWindows(*FBufMngr, offset, RawResultRecBuff.data(), FRawResultRecLen, true, TWindowTexts::Table,
                         BinFileName());
      return;
    }
    CreateRawDataRecord();
    EnsureFileSize(*FBufMngr, FCurrFileOffset + FRawResultRecLen);
    CopyThroughWindows(*FBufMngr, FCurrFileOffset, RawResultRecBuff.data(), FRawResultRecLen, true,
                       TWindowTexts::TableNew, BinFileName());
    // The key is added after the record is written and the offset moves last, so a failed write
    // leaves no key to a missing record. With records of 75 bytes the first group lies at 0 and
    // the second at 75.
    if (FHasGrouping) FBTree->KeyAdd(IndexKeyBuff.data(), FIndexKeyLen, FCurrFileOffset);
    FCurrFileOffset += FRawResultRecLen;
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка в TTableFileManager.SaveRawRecord() при обработке таблицы \"%s\".",
                           TableId().c_str()));
  }
}

// Joins the complete text buffers of the grouping fields in field order and digests them, which
// gives a key of fixed length however long the texts are. Numeric grouping fields take part
// through their text as well.
void TTableFileManager::CreateIndexKeyRecord() {
  try {
    FGroupText.clear();
    const TMDETableFields& fields = FTableInfo->Fields();
    for (int32_t i = 0; i < fields.Count(); ++i) {
      const TMDETableField& f = fields.Item(i);
      if (f.IsAggrField()) continue;
      FGroupText.insert(FGroupText.end(), f.StrExprResultBuff.begin(), f.StrExprResultBuff.end());
    }
    FDigest->Compute(FGroupText.data(), static_cast<int32_t>(FGroupText.size()), IndexKeyBuff.data());
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка в TTableFileManager.CreateIndexKeyRecord() при обработке таблицы \"%s\".",
                           TableId().c_str()));
  }
}

// Loads the stored record for the current row and gives false when the group is new. Without
// grouping there is just one record, at offset 0, so the answer is true; the caller must have
// checked that it was written.
bool TTableFileManager::ReadRawRecord(int64_t& offset) {
  try {
    offset = 0;
    if (FHasGrouping) {
      int32_t dup = 0;
      if (!FBTree->KeyFind(IndexKeyBuff.data(), FIndexKeyLen, offset, dup)) return false;
    }
    CopyThroughWindows(*FBufMngr, offset, RawResultRecBuff.data(), FRawResultRecLen, false, TWindowTexts::Table,
                       BinFileName());
    return true;
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка в TTableFileManager.ReadRawRecord() при обработке таблицы \"%s\".",
                           TableId().c_str()));
  }
}

TTableFileManager::TMinMaxForCalc* TTableFileManager::CalcOfField(int32_t field) {
  for (TMinMaxForCalc& m : MinMaxForCalcs)
    if (m.MMFFieldIndex == field) return &m;
  throw Exception(StrFormat("Не найден расчетный файл поля %d.", field));
}

// Builds the first record of a group: counts start at 1 and the other slots take the row's own
// value.
void TTableFileManager::CreateRawDataRecord() {
  try {
    char* rec = RawResultRecBuff.data();
    std::memset(rec, 0, RawResultRecBuff.size());
    const TMDETableFields& fields = FTableInfo->Fields();
    for (int32_t i = 0; i < fields.Count(); ++i) {
      const TMDETableField& f = fields.Item(i);
      const TSlot& s = FSlots[static_cast<size_t>(i)];
      char* p = rec + s.Offset;
      switch (s.Kind) {
        case TSlot::skText:
          std::memcpy(p, f.StrExprResultBuff.data(), static_cast<size_t>(s.Width));
          break;
        case TSlot::skCount:
          PutI64(p, 1);
          break;
        case TSlot::skSum:
          // Called for what it enters in the calculation file; a new record has no earlier sum to
          // correct, so the returned amount is not used.
          if (f.AggrKind() == akSUMMAXFOR || f.AggrKind() == akSUMMINFOR) CheckCalcCondition(*CalcOfField(i), f);
          p[0] = 0;
          PutExt(p + 1, f.CurrExprResultVal);
          break;
        default:
          PutValueSlot(rec, s, f.CurrExprResultVal, false);
          break;
      }
      // -1 says that no block number has been recorded for this field yet.
      PutI32(rec + FPosBlockNum + 4 * i, -1);
    }
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка в TTableFileManager.CreateRawDataRecord() при обработке таблицы \"%s\":",
                           TableId().c_str()));
  }
}

// A row without a finite value never replaces a stored one in MIN and MAX,
// and a stored slot without value takes the first finite one.
void TTableFileManager::RecalcGroupingRecord(int32_t BlockNum) {
  try {
    char* rec = RawResultRecBuff.data();
    const TMDETableFields& fields = FTableInfo->Fields();
    // The block numbers are worked on in the array and written back after the fields are folded.
    for (int32_t i = 0; i < fields.Count(); ++i)
      fLSTMaxBlockNumArr[static_cast<size_t>(i)] = GetI32(rec + FPosBlockNum + 4 * i);
    for (int32_t i = 0; i < fields.Count(); ++i) {
      const TMDETableField& f = fields.Item(i);
      const TSlot& s = FSlots[static_cast<size_t>(i)];
      char* p = rec + s.Offset;
      const long double cur = f.CurrExprResultVal;
      int32_t& bn = fLSTMaxBlockNumArr[static_cast<size_t>(i)];
      switch (s.Kind) {
        case TSlot::skCount:
          PutI64(p, GetI64(p) + 1);
          continue;
        case TSlot::skSum: {
          long double d = 0;
          // Called before the test of cur, so the calculation file learns of the row even if it
          // adds nothing. d is the amount to take out of the sum.
          if (f.AggrKind() == akSUMMAXFOR || f.AggrKind() == akSUMMINFOR) d = CheckCalcCondition(*CalcOfField(i), f);
          if (IsFinite(cur)) {
            if (f.AggrKind() == akSUM)
              PutExt(p + 1, GetExt(p + 1) + cur);
            else
              PutExt(p + 1, GetExt(p + 1) - d + cur);
          }
          continue;
        }
        default:
          break;
      }
      switch (f.AggrKind()) {
        case akMIN:
        case akMAX: {
          const bool takeSmaller = f.AggrKind() == akMIN;
          bool take = false;
          if (s.Kind == TSlot::skText) {
            // Texts are ordered by their bytes over the full slot width, padding included, not by
            // any alphabet of the locale.
            const int c = std::memcmp(p, f.StrExprResultBuff.data(), static_cast<size_t>(s.Width));
            take = takeSmaller ? c > 0 : c < 0;
          } else if (IsFinite(cur)) {
            bool storedEmpty = false;
            long double stored = 0;
            if (s.Kind == TSlot::skInt) {
              // The marker must be tested before the slot is read as a number, since its bytes
              // would also make a valid large integer.
              storedEmpty = IntSlotEmpty(p);
              if (!storedEmpty) stored = static_cast<long double>(GetI64(p));
            } else {
              stored = GetExt(p);
              storedEmpty = !IsFinite(stored);
            }
            // The comparison is strict, so an equal value leaves the stored one alone.
            take = storedEmpty || (takeSmaller ? stored > cur : stored < cur);
          }
          if (take) {
            if (s.Kind == TSlot::skText)
              std::memcpy(p, f.StrExprResultBuff.data(), static_cast<size_t>(s.Width));
            else
              PutValueSlot(rec, s, cur, false);
          }
          break;
        }
        case akLST:
          // The last value goes by block number, and by arrival within a block. With 3 stored, a
          // row of block 2 is ignored, one of block 3 replaces the value, and one of block 5
          // replaces it and raises the number to 5.
          if (BlockNum < bn) break;
          if (s.Kind == TSlot::skText)
            std::memcpy(p, f.StrExprResultBuff.data(), static_cast<size_t>(s.Width));
          else
            PutValueSlot(rec, s, cur, false);
          if (bn < BlockNum) bn = BlockNum;
          break;
        default:  // akFST and a function the slot cannot fold: the first value stays
          break;
      }
    }
    for (int32_t i = 0; i < fields.Count(); ++i)
      PutI32(rec + FPosBlockNum + 4 * i, fLSTMaxBlockNumArr[static_cast<size_t>(i)]);
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка в TTableFileManager.RecalcGroupingRecord() при обработке таблицы \"%s\".",
                           TableId().c_str()));
  }
}

// ---- SUMMAXFOR / SUMMINFOR ----------------------------------------------------------

void TTableFileManager::FillCalcRecord(TMinMaxForCalc& mmf, const TMDETableField& field) const {
  char* rec = mmf.MMFRawResultRecBuff.data();
  // The zero filling ends a short text inside its width, which the comparison in
  // CheckCalcCondition relies on; a longer text is cut to the width.
  std::memset(rec, 0, mmf.MMFRawResultRecBuff.size());
  int32_t aWidth = kExtSize;
  if (mmf.AWidth > 0) {
    aWidth = mmf.AWidth;
    const char* t = nullptr;
    int32_t n = 0;
    field.ArgText(0, t, n);
    std::memcpy(rec, t, static_cast<size_t>(std::min(n, aWidth)));
  } else {
    PutExt(rec, field.ArgValue(0));
  }
  // The value sits right behind the argument, where CheckCalcCondition reads it with the same
  // aWidth.
  PutExt(rec + aWidth, field.CurrExprResultVal);
}

void TTableFileManager::CreateNewCalcDataRecord(TMinMaxForCalc& mmf, const char* key, int32_t keyLen,
                                                const TMDETableField& field) {
  try {
    FillCalcRecord(mmf, field);
    EnsureFileSize(*mmf.MMFBufMngr, mmf.MMFBinFileOffset + mmf.MMFRawResultRecLen);
    CopyThroughWindows(*mmf.MMFBufMngr, mmf.MMFBinFileOffset, mmf.MMFRawResultRecBuff.data(), mmf.MMFRawResultRecLen,
                       true, TWindowTexts::Calc, mmf.MMFBinFileName);
    // Same order as for the group records: data first, then the key, then the offset of the next
    // record.
    mmf.MMFBTree->KeyAdd(key, keyLen, mmf.MMFBinFileOffset);
    mmf.MMFBinFileOffset += mmf.MMFRawResultRecLen;
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка в TMinMaxForCalc.CreateNewCalcDataRecord() при обработке файла \"%s\".",
                           mmf.MMFBinFileName.c_str()));
  }
}

// Decides whether the row replaces the stored record of its key and returns what the caller must
// subtract before adding the row's value: 0 for a new key, the old value when the row is better,
// the row's own value when it is not.
long double TTableFileManager::CheckCalcCondition(TMinMaxForCalc& mmf, const TMDETableField& field) {
  const char* key = nullptr;
  int32_t keyLen = 0;
  field.ArgText(1, key, keyLen);
  // The key is cut to the longest length the tree takes, and only that part is searched and
  // stored.
  keyLen = std::min(keyLen, mmf.MMFIndexKeyLen);
  std::memcpy(mmf.MMFIndexKeyBuff.data(), key, static_cast<size_t>(keyLen));
  int64_t offset = 0;
  int32_t dup = 0;
  bool found = false;
  try {
    found = mmf.MMFBTree->KeyFind(mmf.MMFIndexKeyBuff.data(), keyLen, offset, dup);
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка в TMinMaxForCalc.CheckCalcCondition() при обработке файла \"%s\".",
                           mmf.MMFBinFileName.c_str()));
  }
  if (!found) {
    CreateNewCalcDataRecord(mmf, mmf.MMFIndexKeyBuff.data(), keyLen, field);
    return 0;
  }
  try {
    char* rec = mmf.MMFRawResultRecBuff.data();
    CopyThroughWindows(*mmf.MMFBufMngr, offset, rec, mmf.MMFRawResultRecLen, false, TWindowTexts::Calc,
                       mmf.MMFBinFileName);
    int cmp = 0;
    int32_t aWidth = kExtSize;
    if (mmf.AWidth > 0) {
      aWidth = mmf.AWidth;
      const char* t = nullptr;
      int32_t n = 0;
      field.ArgText(0, t, n);
      n = std::min(n, aWidth);
      // Over the current text and one byte more, up to a zero byte in either.
      for (int32_t i = 0; i <= n && i < aWidth; ++i) {
        // Compared as unsigned so that bytes above 127, such as Cyrillic letters, sort after the
        // Latin ones. Past the text's end c is 0: "ab" against a stored "abc" gives 0 < 'c' and so
        // -1.
        const unsigned char c = i < n ? static_cast<unsigned char>(t[i]) : 0;
        const unsigned char s = static_cast<unsigned char>(rec[i]);
        if (c != s) {
          cmp = c < s ? -1 : 1;
          break;
        }
        if (c == 0) break;
      }
    } else {
      const long double cur = field.ArgValue(0);
      const long double stored = GetExt(rec);
      // A NaN on either side fails both tests and counts as equal, so the stored record stays.
      cmp = cur > stored ? 1 : (cur < stored ? -1 : 0);
    }
    // A tie is not better: the first row with the best argument keeps its place.
    const bool better = field.AggrKind() == akSUMMAXFOR ? cmp > 0 : cmp < 0;
    // Subtracting and adding the same value leaves the sum unchanged.
    if (!better) return field.CurrExprResultVal;
    // Must be read before FillCalcRecord, which overwrites the same buffer with the new row.
    const long double d = GetExt(rec + aWidth);
    FillCalcRecord(mmf, field);
    CopyThroughWindows(*mmf.MMFBufMngr, offset, rec, mmf.MMFRawResultRecLen, true, TWindowTexts::Calc,
                       mmf.MMFBinFileName);
    return d;
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка в TMinMaxForCalc.CheckCalcCondition() при обработке файла \"%s\".",
                           mmf.MMFBinFileName.c_str()));
  }
}

// ---- conversion to text ----------------------------------------------------------------

int64_t TTableFileManager::BinFileToText(TMDETable* MDETable) {
  // Gives the number of records converted, or 0 without a table.
  if (!MDETable) return 0;
  FTableInfo = MDETable;
  FRecordsConverted = 0;
  const TMDODataset* ds = MDETable->DataSet();
  try {
    BinFileToTextDlm(ds ? ds->DelimFields : std::string(), ds ? ds->DelimRecords : std::string());
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка конвертации таблицы \"%s\" из DAT в TXT формат.", TableId().c_str()));
  }
  return FRecordsConverted;
}

// Writes one slot as text into out and returns its length; 0 means an empty field. Text slots get
// no closing zero, so the caller has to go by the length.
int32_t TTableFileManager::FieldText(const TMDETableField& field, const TSlot& slot, const char* rec, char* out,
                                     int32_t outSize) const {
  const char* p = rec + slot.Offset;
  // Any nonzero number of decimals selects the fixed format, zero the general one.
  auto number = [&](long double v) {
    if (!IsFinite(v)) return 0;
    const int32_t decimals = field.Decimals();
    return FloatToTextA(out, TExtendedX87(v), decimals != 0 ? ffFixed : ffGeneral, 18, decimals, field.FmtSettings,
                        false);
  };
  switch (slot.Kind) {
    case TSlot::skText: {
      // The length is limited by the field's text size, the slot and the output buffer, and then
      // trailing blanks go: "AB" in a slot of 10 gives 2.
      int32_t n = std::min(FTableInfo->FieldTextSize(field, false), slot.Width);
      n = std::min(n, outSize - 1);
      while (n > 0 && p[n - 1] == ' ') --n;
      std::memcpy(out, p, static_cast<size_t>(std::max(n, 0)));
      return std::max(n, 0);
    }
    case TSlot::skCount:
      return UInt64ToDigits(out, GetI64(p) < 0 ? 0 - static_cast<uint64_t>(GetI64(p)) : static_cast<uint64_t>(GetI64(p)),
                            GetI64(p) < 0);
    case TSlot::skSum:
      return number(GetExt(p + 1));
    case TSlot::skInt: {
      if (IntSlotEmpty(p)) return 0;
      const int64_t v = GetI64(p);
      // The magnitude is formed in unsigned arithmetic, because negating the smallest int64_t as a
      // signed number would overflow. For -5 the digits come from 5 and the flag adds the sign.
      return UInt64ToDigits(out, v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v), v < 0);
    }
    case TSlot::skExtended:
      break;
  }
  const long double v = GetExt(p);
  switch (field.TypeField()) {
    case tfDATE:
    case tfTIME:
    case tfDATETIME:
      // Zero counts as no date or time and gives an empty field, unlike the number 0, which is
      // written.
      if (!IsFinite(v) || v == 0) return 0;
      return DateTimeToTextA(out, std::min(outSize, kFieldBufferSize), field.DateTimeFormat, static_cast<TDateTime>(v));
    default:
      return number(v);
  }
}

void TTableFileManager::BinFileToTextDlm(const std::string& FieldSeparator, const std::string& RecordSeparator) {
  const std::string dat = BinFileName();
  TFileStatus status;
  Files().Stat(dat, status).Check();
  // Without a regular record file there is nothing to convert, and no text file is made.
  if (status.Kind != TFileKind::File) return;
  std::unique_ptr<TFileBufferManager> reader;
  std::vector<char> temp(static_cast<size_t>(kTempStrBuffSize), 0);
  // These live outside the try blocks so that the handler can tell which field was being converted
  // and what text it had reached.
  int32_t tempLen = -1;
  const TMDETableField* current = nullptr;
  ISessionShow* form = fForm;
  try {
    // The inner block adds the details to the failure; the outer one closes the progress display
    // and drops the form before passing it on.
    try {
      reader = NewFileBufferManager("", fbomRead);
      reader->LogMsgAdd = ProgramLogMsgAdd;
      reader->SetReadMode(fbmReadRundom);
      reader->SetBlockSize(kBlockSize);
      reader->OpenFileName(dat, fbomRead);
      const int64_t size = FileSizeOf(*reader);
      if (form) {
        form->SetCaption("Формирование аналитических выборок");
        form->ShowAuxProgress(size, true);
      }
      std::unique_ptr<TBufferWriter> writer =
          NewBufferWriter(FieldSeparator.c_str(), RecordSeparator.c_str(), kWriterBufferSize, TextFileName(), true);
      const TMDETableFields& fields = FTableInfo->Fields();
      const int32_t n = fields.Count();
      // The first line of the text holds the field ids. The flag is true for the last field and
      // ends the line.
      for (int32_t i = 0; i < n; ++i) writer->WriteData(fields.Item(i).Id().c_str(), i + 1 == n);
      std::vector<char> rec(static_cast<size_t>(std::max(FRawResultRecLen, 1)), 0);
      auto lastHook = std::chrono::steady_clock::now();
      // Reads whole records only: with a length of 75 and a size of 150 the loop stops after the
      // record at 75. The test for a positive length keeps an empty layout from looping forever.
      for (int64_t at = 0; FRawResultRecLen > 0 && at + FRawResultRecLen <= size; at += FRawResultRecLen) {
        CopyThroughWindows(*reader, at, rec.data(), FRawResultRecLen, false, TWindowTexts::Table, dat);
        if (form) form->SetAuxPosition(at + FRawResultRecLen);
        for (int32_t i = 0; i < n; ++i) {
          current = &fields.Item(i);
          // Reset before each field, so -1 in a message means that the conversion itself failed,
          // while 0 means an empty text.
          tempLen = -1;
          tempLen = FieldText(*current, FSlots[static_cast<size_t>(i)], rec.data(), temp.data(), kTempStrBuffSize);
          writer->WriteData(temp.data(), tempLen, i + 1 == n);
        }
        // A failure between records, or in closing the writer, must not be blamed on the last
        // field.
        current = nullptr;
        ++FRecordsConverted;
        const TMessagesHook& hook = MessagesHook();
        if (hook.Hook && std::chrono::steady_clock::now() - lastHook >= hook.Interval) {
          hook.Hook();
          // The time is taken again after the call, so the hook's own duration does not count
          // towards the next interval.
          lastHook = std::chrono::steady_clock::now();
        }
      }
      CloseBufferWriter(writer);  // writes out what it holds; a short file is a failure
    } catch (...) {
      std::string detail;
      if (current) {
        detail = StrFormat("MDOField.TypeField=%s\r\nTempStrBuffLen=%d\r\n", TypeFieldIdent(current->TypeField()),
                           tempLen);
        if (tempLen > 0)
          detail += "\r\nTempStrBuff=" + MsgText(std::string_view(temp.data(), static_cast<size_t>(tempLen)));
        else if (tempLen == 0)
          detail += "\r\nTempStrBuff=\"пусто\"";
      }
      RaiseWrapped(StrFormat("Ошибка в TTableFileManager.BinFileToTextDlm() при обработке таблицы \"%s\".\r\n%s",
                             TableId().c_str(), detail.c_str()));
    }
  } catch (...) {
    if (form) form->HideAuxProgress();
    fForm = nullptr;
    throw;
  }
  if (form) form->HideAuxProgress();
  fForm = nullptr;
}

// ---- the pool ---------------------------------------------------------------------------

namespace {
// Owns the managers; the lock guards the map, not the work done with a manager taken from it.
struct TPool {
  std::mutex Lock;
  std::map<std::string, std::unique_ptr<TTableFileManager>> Items;
};
TPool& Pool() {
  static TPool pool;
  return pool;
}
}  // namespace

// Run number, data set and table joined by underscores: 2, "DS" and "T" give "2_DS_T".
std::string TTableFileManagerPool::Key(int32_t npp, const std::string& dataSetId, const std::string& tableId) {
  return std::to_string(npp) + "_" + dataSetId + "_" + tableId;
}

// The pointer stays owned by the pool and is valid until its key is replaced or the pool is
// cleared. An unknown key gives nullptr.
TTableFileManager* TTableFileManagerPool::Find(const std::string& key) {
  std::lock_guard<std::mutex> lock(Pool().Lock);
  auto it = Pool().Items.find(key);
  return it == Pool().Items.end() ? nullptr : it->second.get();
}

TTableFileManager* TTableFileManagerPool::Add(const std::string& key, std::unique_ptr<TTableFileManager> manager) {
  std::lock_guard<std::mutex> lock(Pool().Lock);
  // A key already present gets the new manager, and the old one is destroyed here, closing its
  // files while the pool is locked.
  std::unique_ptr<TTableFileManager>& slot = Pool().Items[key];
  slot = std::move(manager);
  return slot.get();
}

int32_t TTableFileManagerPool::Count() {
  std::lock_guard<std::mutex> lock(Pool().Lock);
  return static_cast<int32_t>(Pool().Items.size());
}

void TTableFileManagerPool::ClearAll() {
  std::map<std::string, std::unique_ptr<TTableFileManager>> items;
  {
    std::lock_guard<std::mutex> lock(Pool().Lock);
    // The entries are only moved out under the lock. They are destroyed when items goes out of
    // scope, so closing their files does not keep other threads from the pool.
    items.swap(Pool().Items);
  }
}

// Hands the form to the managers present now; one added later does not get it. A conversion drops
// its pointer when it ends, so the form must be set again for the next one.
void TTableFileManagerPool::SetSessionShow(ISessionShow* form) {
  std::lock_guard<std::mutex> lock(Pool().Lock);
  for (auto& [key, manager] : Pool().Items) manager->SetSessionShow(form);
}

void TTableFileManagerPool::ForgetTable(const TMDETable* table) {
  std::lock_guard<std::mutex> lock(Pool().Lock);
  for (auto& [key, manager] : Pool().Items) manager->ForgetTable(table);
}

// Registers ClearAll as the callback, so the code behind SetTableFilesClearer can empty the pool
// without calling it by name.
void InstallTableFiles() { SetTableFilesClearer(&TTableFileManagerPool::ClearAll); }

// Installs the hook and returns the previous one so that the caller can put it back. The old
// interval is not returned and has to be passed again; an empty hook switches the calls off.
std::function<void()> SetTableMessagesHook(std::function<void()> hook, std::chrono::milliseconds interval) {
  TMessagesHook& installed = MessagesHook();
  installed.Interval = interval;
  return std::exchange(installed.Hook, std::move(hook));
}

}  // namespace zavek
