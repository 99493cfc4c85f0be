#include "runtime/MDEDataSet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Common/kernel/DateTimeFormat.h"
#include "Common/kernel/NumTextA.h"
#include "Common/kernel/ValueNormalize.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/StrFormat.h"
#include "metadata/model/MDOMetadata.h"
#include "rules/ExpressionContext.h"
#include "runtime/MDEIndex.h"
#include "runtime/MDEList.h"
#include "runtime/MDETable.h"
#include "runtime/TableFileManager.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/SharedHelpers.h"

namespace zavek {

namespace {

constexpr const char* kAssembleFailed = "Сбой формрования строки данных.";
constexpr const char* kSaveRecFailed = "Сбой сохранения информации в файл в процедуре TMDEDataSets.SaveRec().";

bool GoesToDatabase(enumOutDirect od) { return od == odrDB || od == odrAll || od == odrDBAll; }

// Rejected rows that go to the database carry a row id in front, in the work
// modes that load one.
bool RejectedRowsCarryId(const TMDEDataSet& ds, enumOutDirect od) {
  if (!GoesToDatabase(od) || !ds.DataSet) return false;
  const TAppMode mode = ds.DataSet->RunParams().AppMode();
  return mode == apmZAVEKOLM || mode == apmZAVEKTORV;
}

bool HasZeroByte(uint64_t v) { return ((v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull) != 0; }
bool HasZeroByte(uint32_t v) { return ((v - 0x01010101u) & ~v & 0x80808080u) != 0; }

// Copies a value text of at most n bytes, up to its first NUL as the record
// has always ended a value there, and returns the bytes copied. Values are
// short: words of 8 (or 4) bytes, the last one overlapping, test and copy
// them in one pass instead of a length scan and a copy call per value. The
// bytes written past a NUL found late lie beyond the returned length.
inline int32_t CopyValueText(char* dst, const char* src, int32_t n) {
  if (n >= 8 && n <= 64) {
    uint64_t w;
    int32_t i = 0;
    bool nul = false;
    for (; i + 8 < n && !nul; i += 8) {
      std::memcpy(&w, src + i, 8);
      nul = HasZeroByte(w);
      std::memcpy(dst + i, &w, 8);
    }
    if (!nul) {
      std::memcpy(&w, src + n - 8, 8);
      if (!HasZeroByte(w)) {
        std::memcpy(dst + n - 8, &w, 8);
        return n;
      }
    }
  } else if (n >= 4 && n < 8) {
    uint32_t a, b;
    std::memcpy(&a, src, 4);
    std::memcpy(&b, src + n - 4, 4);
    if (!HasZeroByte(a) && !HasZeroByte(b)) {
      std::memcpy(dst, &a, 4);
      std::memcpy(dst + n - 4, &b, 4);
      return n;
    }
  }
  const int32_t l = static_cast<int32_t>(::strnlen(src, static_cast<size_t>(n)));
  std::memcpy(dst, src, static_cast<size_t>(l));
  return l;
}

// The record text copies a value in blocks of this size when the value's
// buffer and the record buffer both have a block's bytes beyond the value.
constexpr int32_t kCopyBlock = 16;

// Copies a value text of n > 0 bytes up to its first NUL, as CopyValueText
// does, in 16-byte blocks that are tested for the NUL as they pass: one load,
// one store and one test for most values. It reads and writes up to 15 bytes
// past the n; the caller guarantees both buffers hold them. The bytes written
// past the returned length mean nothing.
inline int32_t CopyValueTextBlocks(char* dst, const char* src, int32_t n) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (int32_t i = 0;; i += kCopyBlock) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
    uint32_t stop = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
    const int32_t rest = n - i;
    // The text's end counts as a NUL just past its last byte.
    if (rest <= kCopyBlock) stop |= 1u << rest;
    if (stop != 0) return i + __builtin_ctz(stop);
  }
#else
  return CopyValueText(dst, src, n);
#endif
}

// The separator of record output is stored as one word where it fits.
constexpr int32_t kSepWordSize = 8;

// Appends the fields from `it` on while each is plain: a field ignored in the
// data set, or a value the conversion did not extend whose text is not empty
// and decides alone (linked, a string or a finite value), before the end
// `plainEnd` of the buffer. Each is followed by the separator (at most one
// word). Gives the same bytes as the general steps of the record text; stops
// at the first field that is not plain and returns it, for the general steps.
template <bool toFile>
std::vector<TMDODatasetField*>::const_iterator AppendPlainFields(std::vector<TMDODatasetField*>::const_iterator it,
                                                                 std::vector<TMDODatasetField*>::const_iterator end,
                                                                 char* const buf, int32_t& posRef,
                                                                 const int64_t plainEnd, const uint64_t sepWord,
                                                                 const int32_t sepLen) {
  int32_t pos = posRef;
  for (; it != end; ++it) {
    const TMDODatasetField& f = **it;
    if (pos > plainEnd) break;
    if (f.IgnoreInDS == efafSetOn) {
      if (f.PresentInDB) {
        std::memcpy(buf + pos, &sepWord, kSepWordSize);
        pos += sepLen;
      }
      continue;
    }
    const TValueBuffer& text = toFile ? f.ValueStrOutNotDB : f.ValueStrOutDB;
    const int32_t len = toFile ? f.ValueStrOutNotDBLen : f.ValueStrOutLenDB;
    if (len <= 0 || f.BeforeAddValueStringLen > 0 || pos + int64_t{len} > plainEnd ||
        static_cast<size_t>(len) + kCopyBlock > text.size())
      break;
    const int32_t l = CopyValueTextBlocks(buf + pos, text.data(), len);
    if (l <= 0 || !(f.PFieldKOAssigned || f.TypeField == tfSTRING || X87IsFinite(f.ValueCurrency))) break;
    pos += l;
    std::memcpy(buf + pos, &sepWord, kSepWordSize);
    pos += sepLen;
  }
  posRef = pos;
  return it;
}

// Takes the additions of the value conversion off an output text again: the
// seconds or milliseconds a date-time conversion put in (at their place in
// the data set's date-time format), or whatever followed the original text.
void TrimConversionAdditions(const TMDODataset& ds, const TMDODatasetField& f, TValueBuffer& text,
                             int32_t& len) {
  const int32_t b = f.BeforeAddValueStringLen;
  const int32_t d = len - b;
  if (d <= 0 || static_cast<size_t>(b) >= text.size()) return;
  if (f.TypeField == tfDATETIME) {
    const int p = DTFormatPartPos(ds.DtTmFormatRec, d == 4 ? fctZZZ : fctSS);
    // The part's position names the separator in front of it when counted
    // from 1, so the separator leaves with the added digits.
    if (p >= 1 && p - 1 + d <= len) {
      char* at = text.data() + (p - 1);
      std::memmove(at, at + d, static_cast<size_t>(len - (p - 1 + d)));
    }
  }
  len = b;
  text[static_cast<size_t>(b)] = '\0';
}

class TCMDEDataSet final : public IMDEDataSet {
 public:
  explicit TCMDEDataSet(TMDEDataSet& ds) : fDS(ds) {}
  std::shared_ptr<IMDODataSet> DataSet() override {
    if (!fDS.DataSet) throw Exception("Не определено описание набора данных.");
    return fDS.DataSet->Com();
  }

 private:
  TMDEDataSet& fDS;
};

class TCMDEDataSets final : public IMDEDataSets {
 public:
  explicit TCMDEDataSets(TMDEDataSets& list) : fList(list) {}
  int32_t GetCount() const override { return fList.Count(); }
  IMDEDataSet& GetItems(int32_t index) override {
    if (index < 0 || index >= fList.Count())
      throw Exception(StrFormat("Индекс элемента %d выходит за границы списка.", index));
    return fList.Items(index)->Com();
  }

 private:
  TMDEDataSets& fList;
};

}  // namespace

// A record that does not fit the buffer it is assembled in.
struct TMDEDataSets::TNoRoom {};

// ---- TMDEDataSet ----------------------------------------------------------

class TMDEDataSet::TRunView final : public IRunDataSet {
 public:
  explicit TRunView(TMDEDataSet& owner) : fOwner(owner) {}
  std::string DescriptionId() const override { return fOwner.DataSet ? fOwner.DataSet->Id : std::string(); }
  std::string IdMDEDS() const override { return fOwner.IdMDEDS; }
  std::vector<IRunField*> Fields() const override {
    std::vector<IRunField*> out;
    out.reserve(static_cast<size_t>(fOwner.Fields.Count()));
    for (const auto& f : fOwner.Fields) out.push_back(f.get());
    return out;
  }
  char DecimalSep() const override { return fOwner.DataSet ? fOwner.DataSet->DecimalSep : '.'; }
  enumTypeSUBD SUBD() const override {
    return fOwner.fMetadata ? fOwner.fMetadata->OperationModes().SUBD : tsubdNONE;
  }

 private:
  TMDEDataSet& fOwner;
};

// The output sinks of a data set over its own run-time indexes and tables.
class TOwnOutputSinks final : public IMDEDataSetOutputSinks {
 public:
  explicit TOwnOutputSinks(TMDEDataSet& ds) : fDS(ds) {}
  bool HasIndexes() const override { return fDS.Indexes().GetCount() > 0; }
  bool HasTables() const override { return fDS.Tables().Count() > 0; }
  void IndexesMakeDS(int64_t filePosition, int64_t rowNumber) override {
    fDS.Indexes().IndexesMakeDS(filePosition, rowNumber);
  }
  void TablesMakeNewRecord(int32_t blockNum) override { fDS.Tables().MakeNewRecord(blockNum); }
  // A key stores a position in the result file: without a result file
  // there is nothing for it to point at, so no index file is made.
  void InitIndexObjects() override {
    if (fDS.FileNameSave().empty()) return;
    TMDEIndexes& list = fDS.Indexes();
    for (int32_t i = 0; i < list.GetCount(); ++i)
      if (list.Get(i)->NeedCreate) list.Get(i)->InitIndexObject(fDS.FileNameSave());
  }
  void CloseIndexObjects() override {
    TMDEIndexes& list = fDS.Indexes();
    for (int32_t i = 0; i < list.GetCount(); ++i) list.Get(i)->CloseIndexObject();
  }
  void FlushTableFiles() override {
    for (const auto& t : fDS.Tables()) t->FlushFileBuffers();
  }

 private:
  TMDEDataSet& fDS;
};

TMDEDataSet::TMDEDataSet()
    : fRunView(std::make_unique<TRunView>(*this)),
      fIndexes(std::make_unique<TMDEIndexes>()),
      fTables(std::make_unique<TMDETables>()),
      fOwnSinks(std::make_unique<TOwnOutputSinks>(*this)) {
  OutputSinks = fOwnSinks.get();
}
TMDEDataSet::~TMDEDataSet() = default;

enumOutDirect TMDEDataSet::OutDirect() const { return DataSet ? DataSet->OutDirect() : odrFile; }

void TMDEDataSet::SetRowState(enumRowState state) {
  if (state != rsCorrect && OutDirect() == odrTable) return;
  fRowState = state;
}

enumErrorCriticalLevel TMDEDataSet::ReservedCritical(TReservedErrorKind kind) const {
  if (!FLAgent) throw Exception("Не определен агент регистрации набора данных.");
  return FLAgent->ReservedCritical(kind, fTypeOperationData);
}

ILoggerAgentDS& TMDEDataSet::LAgent() {
  if (!FLAgent) throw Exception("Не определен агент регистрации набора данных.");
  return *FLAgent;
}

void TMDEDataSet::HeaderRowSaveTXT(TBufferWriter* buffer, bool isBad) {
  if (!buffer) return;
  if (isBad && RejectedRowsCarryId(*this, OutDirect())) buffer->WriteData("ROWGUID", 7, false);
  // A field the CFG leaves without the ignore flag (or with an invalid one)
  // is an ordinary column here, as in the record text: only a field ignored
  // in the data set and absent from the database has no column.
  const int32_t count = static_cast<int32_t>(OutFields.size());
  int32_t n = 0;
  for (const TMDODatasetField* f : OutFields)
    if (f->IgnoreInDS == efafSetOn && !f->PresentInDB) ++n;
  int32_t s = 0;
  for (int32_t i = 0; i < count; ++i) {
    const TMDODatasetField& f = *OutFields[static_cast<size_t>(i)];
    if (f.IgnoreInDS == efafSetOn && !f.PresentInDB) {
      ++s;
      continue;
    }
    buffer->WriteData(f.Id.data(), static_cast<int32_t>(f.Id.size()), i + 1 == count - n + s);
  }
  FlushOutBuffer(buffer, true);
}

void TMDEDataSet::HeaderRowSaveTXTKO(const TMDODatasetKO& dataSetKO) {
  if (!BuffNegative) return;
  const int32_t count = dataSetKO.Fields().GetCount();
  for (int32_t i = 0; i < count; ++i) {
    const std::string& id = dataSetKO.Fields().Items(i)->Id;
    BuffNegative->WriteData(id.data(), static_cast<int32_t>(id.size()), i + 1 == count);
  }
  FlushOutBuffer(BuffNegative.get(), true);
}

void TMDEDataSet::FlushOutBuffer(TBufferWriter* buffer, bool withWrite) {
  if (!buffer) return;
  if (!withWrite || buffer->FPosition <= 0) {
    buffer->FlushBuffer(false);
    return;
  }
  if (DataSet && DataSet->PageCode == pcUTF16LE) {
    const auto* p = reinterpret_cast<const unsigned char*>(buffer->FBuffer);
    const int32_t n = buffer->FPosition;
    // The preamble starts a file once: a file that already holds bytes gets
    // only the converted ones.
    const bool first = !buffer->FFileName.empty() && GetFileSizeByAttributes(buffer->FFileName) <= 0;
    const size_t at = first ? 2 : 0;
    fUtf16.resize(at + static_cast<size_t>(n) * 2);
    if (first) fUtf16.replace(0, 2, "\xFF\xFE");
    for (int32_t i = 0; i < n; ++i) {
      const char32_t cp = Cp1251ToUnicode(p[i]);
      fUtf16[at + static_cast<size_t>(i) * 2] = static_cast<char>(cp & 0xFF);
      fUtf16[at + static_cast<size_t>(i) * 2 + 1] = static_cast<char>((cp >> 8) & 0xFF);
    }
    buffer->BufferRestart();
    // The converted bytes are twice what the buffer held: they go through
    // it in pieces that fit, each written at once, so that a writer that
    // never flushes by itself (a worker's, full with one block's rows) takes
    // them as well.
    const size_t piece = static_cast<size_t>(buffer->FBuffSize) - 1;
    for (size_t from = 0; from < fUtf16.size(); from += piece) {
      buffer->Write(fUtf16.data() + from, static_cast<int32_t>(std::min(piece, fUtf16.size() - from)));
      buffer->FlushBuffer(true);
    }
    return;
  }
  buffer->FlushBuffer(true);
}

bool TMDEDataSet::WritesUtf16(const TBufferWriter& w) const {
  return DataSet && DataSet->PageCode == pcUTF16LE && w.FAutoFlushBuffer && w.FFileHndl != kNoFileHandle;
}

void TMDEDataSet::WriteOut(TBufferWriter& w, const char* data, int32_t len, const std::string* sep) {
  if (!WritesUtf16(w)) {
    if (sep == &w.FRowSepStr) {
      w.WriteData(data, len, true);
    } else {
      w.Write(data, len);
      if (sep) w.Write(sep->data(), static_cast<int32_t>(sep->size()));
    }
    return;
  }
  // The writer would flush a full buffer by itself, with the 8-bit bytes
  // as they stand: the data set flushes first, converting. A text longer
  // than the buffer goes in pieces, each converted with the buffer it
  // filled; the conversion is byte by byte, so the pieces join exactly.
  auto append = [&](const char* p, int64_t n) {
    while (n > 0) {
      const int64_t room = int64_t{w.FBuffSize} - w.FPosition - 1;
      if (room <= 0) {
        FlushOutBuffer(&w, true);
        continue;
      }
      const int32_t k = static_cast<int32_t>(std::min(n, room));
      w.Write(p, k);
      p += k;
      n -= k;
    }
  };
  append(data, len > 0 ? len : 0);
  if (sep) append(sep->data(), static_cast<int64_t>(sep->size()));
}

IMDEDataSet& TMDEDataSet::Com() {
  if (!fCom) fCom = std::make_unique<TCMDEDataSet>(*this);
  return *fCom;
}

void TMDEDataSet::AssignFiles(const TMDEDataSet& src) {
  fFileNameSave = src.fFileNameSave;
  fFileNameSaveTmpl = src.fFileNameSaveTmpl;
  FileNameSave_Log = src.FileNameSave_Log;
  FileSaveBadNameTmpl = src.FileSaveBadNameTmpl;
  FileSaveBadName = src.FileSaveBadName;
  FileSaveBadName_Log = src.FileSaveBadName_Log;
  FileSaveBadIsEmpty = src.FileSaveBadIsEmpty;
  FileNegativeIsEmpty = src.FileNegativeIsEmpty;
  fFileNameNegative = src.fFileNameNegative;
  FileSaveExclNameTmpl = src.FileSaveExclNameTmpl;
  FileSaveExclName = src.FileSaveExclName;
  FileSaveExclName_Log = src.FileSaveExclName_Log;
  FileSaveExlcIsEmpty = src.FileSaveExlcIsEmpty;
}

// ---- TMDEDataSets ---------------------------------------------------------

TMDEDataSets::TMDEDataSets(TMDEOperation* parent)
    : fParent(parent), fTempStr(new char[static_cast<size_t>(kTempStrSize)]) {
  fTempStr[0] = '\0';
}

TMDEDataSets::~TMDEDataSets() = default;

IMDEDataSets& TMDEDataSets::Com() {
  if (!fCom) fCom = std::make_unique<TCMDEDataSets>(*this);
  return *fCom;
}

TMDEDataSet* TMDEDataSets::Add() {
  fItems.push_back(std::make_unique<TMDEDataSet>());
  fItems.back()->Owner = this;
  return fItems.back().get();
}

void TMDEDataSets::Init() {
  fItems.clear();
  fDSI = nullptr;
}

TMDEDataSet* TMDEDataSets::DSByDSId(std::string_view id, TOptionFindByStrIdSet options) const {
  for (const auto& ds : fItems)
    if (ds->DataSet && MDEIdMatches(mlkDataSets, ds->DataSet->Id, id, options)) return ds.get();
  if (options.Contains(fbsExceptionIfNull)) RaiseMDENotFoundId(mlkDataSets, id);
  return nullptr;
}

TMDEField* TMDEDataSets::LinkTargetField(std::string_view dataSetId, std::string_view fieldId) {
  return DSByDSId(dataSetId, {fbsExceptionIfNull})->Fields.FieldByID_DS(fieldId, {fbsExceptionIfNull});
}

const std::string& TMDEDataSets::FldSep() {
  if (!fFldSepSet) {
    TMDEDataSet* ds = fDSI ? fDSI : (fItems.empty() ? nullptr : fItems.front().get());
    if (ds) {
      TBufferWriter* w = ds->BuffWrite       ? ds->BuffWrite.get()
                         : ds->BuffWriteBad  ? ds->BuffWriteBad.get()
                         : ds->BuffWriteExcl ? ds->BuffWriteExcl.get()
                                             : ds->BuffNegative.get();
      if (w)
        fFldSep = w->FFieldSepStr;
      else if (ds->DataSet)
        fFldSep = ds->DataSet->DelimFields;
    }
    fFldSepLen = static_cast<int32_t>(fFldSep.size());
    fFldSepWord = 0;
    std::memcpy(&fFldSepWord, fFldSep.data(), std::min<size_t>(fFldSep.size(), sizeof fFldSepWord));
    fFldSepSet = true;
  }
  return fFldSep;
}

int32_t TMDEDataSets::GetOriginalValue(char* buffer, int32_t capacity) const {
  if (!SourceKO) return 0;
  const int32_t delimLen = static_cast<int32_t>(SourceDelim.size());
  int32_t count = SourceKO->Fields().GetCount();
  // A short record gets no empty fields it never had.
  if (SourceFieldsRead >= 0) count = std::min(count, SourceFieldsRead);
  int32_t pos = 0;
  for (int32_t i = 0; i < count; ++i) {
    const TMDODatasetKOField& f = *SourceKO->Fields().Items(i);
    const int32_t len = f.ValueStrSrcLen > 0 ? f.ValueStrSrcLen : 0;
    if (int64_t{pos} + len + delimLen >= capacity) throw Exception(kAssembleFailed);
    if (len) std::memcpy(buffer + pos, f.ValueStrSrc.data(), static_cast<size_t>(len));
    pos += len;
    std::memcpy(buffer + pos, SourceDelim.data(), static_cast<size_t>(delimLen));
    pos += delimLen;
  }
  if (count > 0) pos -= delimLen;
  // A long one keeps the fields past the described ones.
  const int32_t extraLen = static_cast<int32_t>(SourceFieldsExtra.size());
  if (extraLen > 0) {
    if (int64_t{pos} + extraLen >= capacity) throw Exception(kAssembleFailed);
    std::memcpy(buffer + pos, SourceFieldsExtra.data(), static_cast<size_t>(extraLen));
    pos += extraLen;
  }
  buffer[pos] = '\0';
  return pos;
}

int32_t TMDEDataSets::AssembleRecord(TMDEDataSet& ds, char* const buf, const int64_t cap) {
  const enumOutDirect od = ds.DataSet->OutDirect();
  if (!fFldSepSet) FldSep();
  return od == odrFile || od == odrTable ? AssembleRecordAs<true>(ds, buf, cap) : AssembleRecordAs<false>(ds, buf, cap);
}

template <bool toFile>
int32_t TMDEDataSets::AssembleRecordAs(TMDEDataSet& ds, char* const buf, const int64_t cap) {
  const TMDODataset& model = *ds.DataSet;
  const char* sepData = fFldSep.data();
  const int32_t sepLen = fFldSepLen;
  const bool correct = ds.RowState() == rsCorrect;
  const char sep0 = sepLen > 0 ? sepData[0] : '\0';
  int32_t pos = 0;
  // Room for n more bytes, a separator and the closing 0 byte.
  auto ensure = [&](int64_t n) {
    if (pos + n + sepLen + 1 > cap) throw TNoRoom{};
  };
  auto append = [&](const char* p, int32_t n) {
    ensure(n);
    std::memcpy(buf + pos, p, static_cast<size_t>(n));
    pos += n;
  };
  auto appendSep = [&] {
    ensure(0);
    if (sepLen == 1) {
      buf[pos++] = sep0;
      return;
    }
    std::memcpy(buf + pos, sepData, static_cast<size_t>(sepLen));
    pos += sepLen;
  };

  // Far enough from the end a value and the separator behind it fit in
  // whole blocks and one word: such fields take the plain run.
  const bool plainRuns = sepLen <= kSepWordSize;
  const int64_t plainEnd = cap - (kCopyBlock + kSepWordSize + 1);
  const uint64_t sepWord = fFldSepWord;

  const std::vector<TMDODatasetField*>& fields = ds.OutFields;
  const auto end = fields.end();
  for (auto it = fields.begin(); it != end; ++it) {
    if (plainRuns) {
      it = AppendPlainFields<toFile>(it, end, buf, pos, plainEnd, sepWord, sepLen);
      if (it == end) break;
    }
    TMDODatasetField& f = **it;
    if (f.IgnoreInDS == efafSetOn) {
      if (f.PresentInDB) appendSep();
      continue;
    }
    TValueBuffer& outText = toFile ? f.ValueStrOutNotDB : f.ValueStrOutDB;
    const int32_t outLen = toFile ? f.ValueStrOutNotDBLen : f.ValueStrOutLenDB;

    // A linked field left empty in a record that is not correct shows what
    // the data file held, less the normalisation texts.
    if (f.PFieldKOAssigned && !correct && outLen == 0) {
      if (X87IsFinite(f.ValueCurrency) && f.PValueStrSrc && f.PValueStrSrcLen && *f.PValueStrSrcLen > 0) {
        char* src = *f.PValueStrSrc;
        int len = *f.PValueStrSrcLen;
        if (!model.NormDelimArr.empty()) {
          fNormViews.clear();
          for (const std::string& s : model.NormDelimArr) fNormViews.emplace_back(s);
          // Removing only shortens the text, so its own length bounds it.
          ReplaceSubstrings(src, len, len + 1, fNormViews, nullptr);
          *f.PValueStrSrcLen = len;
        }
        append(src, len);
      }
      appendSep();
      continue;
    }

    if (f.BeforeAddValueStringLen > 0) {
      TrimConversionAdditions(model, f, f.ValueStrOut, f.ValueStrOutLen);
      TrimConversionAdditions(model, f, f.ValueStrOutNotDB, f.ValueStrOutNotDBLen);
      const int32_t b = f.BeforeAddValueStringLen;
      if (b < f.ValueStrOutLenDB && f.TypeField == tfREAL && !f.FieldIsNull && !f.FieldIsNepred && !f.FieldIsEmpty &&
          static_cast<size_t>(b) < f.ValueStrOutDB.size()) {
        f.ValueStrOutLenDB = b;
        f.ValueStrOutDB[static_cast<size_t>(b)] = '\0';
      }
    }

    const int32_t lenNow = toFile ? f.ValueStrOutNotDBLen : f.ValueStrOutLenDB;
    int32_t l = 0;
    bool copied = false;
    if (lenNow > 0 && !outText.empty()) {
      const int32_t n = static_cast<int32_t>(std::min(static_cast<size_t>(lenNow), outText.size()));
      copied = pos + int64_t{n} + sepLen + 1 <= cap;
      l = copied ? CopyValueText(buf + pos, outText.data(), n)
                 : static_cast<int32_t>(::strnlen(outText.data(), static_cast<size_t>(n)));
    }
    // The value is read only where the text alone does not decide.
    if (l > 0 && (f.PFieldKOAssigned || f.TypeField == tfSTRING || X87IsFinite(f.ValueCurrency))) {
      if (copied)
        pos += l;
      else
        append(outText.data(), l);
    } else if (!f.PFieldKOAssigned && X87IsFinite(f.ValueCurrency)) {
      ensure(kFloatTextBufferSize);
      pos += FloatToTextA(buf + pos, f.ValueCurrency, ffGeneral, 18, 0, FormatSettings(), true);
    }
    appendSep();
  }
  if (pos >= sepLen) pos -= sepLen;
  buf[pos] = '\0';
  return pos;
}

void TMDEDataSets::SaveRecOne(TMDEDataSet& ds, int32_t blockNum, bool& stop) {
  const enumRowState state = ds.RowState();
  if (state == rsSkipSaving) {
    if (ds.BuffNegative) {
      const int32_t len = GetOriginalValue(fTempStr.get(), kTempStrSize);
      if (len != 0) {
        ds.FileNegativeIsEmpty = false;
        ds.WriteOut(*ds.BuffNegative, fTempStr.get(), len, &ds.BuffNegative->FRowSepStr);
      }
    }
    ++ds.RowCountSkiped;
    return;
  }
  if (state == rsNoValid && !ds.BuffWriteBad) {
    ++ds.RowCountBAD;
    stop = true;
    return;
  }
  if (state == rsExclude && !ds.BuffWriteExcl) {
    ++ds.RowCountEXCL;
    stop = true;
    return;
  }

  int32_t len = 0;
  // A correct record is assembled right in the result writer's buffer when
  // it fits behind what the writer holds, and so is copied once; otherwise
  // (and for every other state) in the list's record buffer.
  bool inWriter = false;
  if (state != rsCorrect || ds.BuffWrite) {
    try {
      if (state == rsCorrect) {
        TBufferWriter& w = *ds.BuffWrite;
        const int64_t room = int64_t{w.FBuffSize} - w.FPosition - w.FSeparatorsLen;
        if (room > 0) {
          try {
            len = AssembleRecord(ds, w.FBuffer + w.FPosition, room);
            inWriter = true;
          } catch (const TNoRoom&) {
          }
        }
      }
      if (!inWriter) len = AssembleRecord(ds, fTempStr.get(), kTempStrSize);
    } catch (const Exception& e) {
      if (e.IsCritical()) throw;
      throw Exception(kAssembleFailed);
    } catch (...) {
      throw Exception(kAssembleFailed);
    }
  }

  const enumOutDirect od = ds.OutDirect();
  switch (state) {
    case rsCorrect: {
      if (ds.BuffWrite && len > 0) {
        TBufferWriter& w = *ds.BuffWrite;
        const bool indexed = ds.OutputSinks && ds.OutputSinks->HasIndexes();
        // The key points at the record in the result file, not at its
        // place in the writer's buffer, which restarts at every flush.
        const int64_t offset =
            indexed ? ResultRecordOffset(w, ds.DataSet && ds.DataSet->PageCode == pcUTF16LE) : 0;
        if (inWriter) {
          std::memcpy(w.FBuffer + w.FPosition + len, w.FRowSepStr.data(), w.FRowSepStr.size());
          w.FPosition += len + static_cast<int32_t>(w.FRowSepStr.size());
        } else {
          ds.WriteOut(w, fTempStr.get(), len, &w.FRowSepStr);
        }
        if (indexed) ds.OutputSinks->IndexesMakeDS(offset, ds.RowCountSaved + 2);
      }
      ++ds.RowCountSaved;
      if ((od == odrFile || od == odrTable) && ds.OutputSinks && ds.OutputSinks->HasTables())
        ds.OutputSinks->TablesMakeNewRecord(blockNum);
      break;
    }
    case rsNoValid: {
      TBufferWriter& w = *ds.BuffWriteBad;
      if (RejectedRowsCarryId(ds, od)) {
        const std::string id = "ID" + NewGuidText();
        ds.WriteOut(w, id.data(), static_cast<int32_t>(id.size()), &FldSep());
      }
      ds.WriteOut(w, fTempStr.get(), len, &w.FRowSepStr);
      ++ds.RowCountBAD;
      ds.FileSaveBadIsEmpty = false;
      break;
    }
    case rsExclude:
      if (len > 0) {
        ds.WriteOut(*ds.BuffWriteExcl, fTempStr.get(), len, &ds.BuffWriteExcl->FRowSepStr);
        ds.FileSaveExlcIsEmpty = false;
      }
      ++ds.RowCountEXCL;
      break;
    case rsSkipSaving:
      break;
  }
}

void TMDEDataSets::SaveRec(int32_t blockNum) {
  try {
    for (const auto& ds : fItems) {
      fDSI = ds.get();
      bool stop = false;
      SaveRecOne(*ds, blockNum, stop);
      if (stop) return;
    }
  } catch (...) {
    RaiseWrapped(kSaveRecFailed);
  }
}

}  // namespace zavek
