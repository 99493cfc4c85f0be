/*
 * Turns logger files back into records for the protocols. A parser stores the fields of a record
 * into numbered buffers and then reports the end of the record, at which the reader's RowRead
 * picks the fields by number. The integrity readers gather items in arrays over the files of one
 * operation part, while the service-tag and XSD readers parse one file in Execute and hand items
 * to a procedure given to Init, so Init comes first. Links in the error report are built from the
 * protocol folder at the moment a record is read.
 */
#include "logging/Logger2Read.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <stdexcept>

#include "Common/format/FormatA.h"
#include "Common/kernel/NumTextA.h"
#include "logging/ErrorsReport.h"
#include "logging/Logger2.h"
#include "logging/Logger2OperInfo.h"
#include "logging/LoggerSeams.h"
#include "logging/LoggerStats.h"
#include "metadata/catalog/ReservedErrors.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "rules/ExpressionContext.h"
#include "vocabulary/SessionShow.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

// A function-local static is built at its first use, so the folder can be set from any other
// static initialiser. The whole process shares this one string.
std::string& ProtocolFolderSlot() {
  static std::string folder;
  return folder;
}

std::string ProtocolFile(const std::string& Name) { return IncludeTrailingPathDelimiter(ProtocolFolder()) + Name; }

// The messages of the items about the file and about no particular file.
template <class Items>
std::string MessagesOf(const Items& Arr, const std::string& FileName) {
  std::string out;
  // A flag and not out.empty() decides on the separator, because a first message may be empty: the
  // messages "" and "a" give CR LF and then "a".
  bool first = true;
  for (const auto& item : Arr) {
    if (!item.FileName.empty() && item.FileName != FileName) continue;
    if (!first) out += "\r\n";
    out += item.ErrMessage;
    first = false;
  }
  return out;
}

// The failed copy of a field into its buffer, with the field's text.
std::string CopyFailure(int32_t FieldNo, const char* Value, int32_t Len) {
  // A null Value or a length of zero or less gives an empty text. Logger text is windows-1251,
  // exception texts are UTF-8.
  const std::string text = Value && Len > 0 ? Cp1251ToUtf8(std::string_view(Value, static_cast<size_t>(Len))) : "";
  return StrFormat("Сбой передачи даных из буфера в список значений: BuffLen=%d, NumbField=%d, BuffStr^=%s", Len,
                   FieldNo, text.c_str());
}

}  // namespace

const std::string& ProtocolFolder() { return ProtocolFolderSlot(); }
// ProtocolFolder() returns a reference to the same string, so a reference kept by a caller sees
// the new folder.
void SetProtocolFolder(std::string Folder) { ProtocolFolderSlot() = std::move(Folder); }

// ---- Field buffers

// A buffer gets its memory with the first value stored in it: a report
// reads many logger files whose records fill only some of the fields.
TLogger2FldValues::TLogger2FldValues(int32_t Count) { FBuffs.resize(static_cast<size_t>(Count > 0 ? Count : 0)); }

void TLogger2FldValues::Store(int32_t FieldNo, const char* Value, int32_t Len) {
  // Field numbers count from 1. A number below 1 or a negative length is ignored, and the buffer
  // keeps its earlier value.
  if (FieldNo < 1 || Len < 0) return;
  const auto k = static_cast<size_t>(FieldNo - 1);
  if (FBuffs.size() <= k) FBuffs.resize(k + 1);
  std::vector<char>& b = FBuffs[k];
  // The extra byte is for the closing zero. A first value of 10 bytes gives a buffer of 32008, one
  // of 40000 bytes gives 40001. Growing may move the buffer, so a pointer taken from Value()
  // earlier does not survive a longer Store of the same field.
  if (b.size() < static_cast<size_t>(Len) + 1) b.resize(std::max(kBufferSize, static_cast<size_t>(Len) + 1));
  // For a length of 0 the copy is skipped, so Value may then be null.
  if (Len > 0) std::memcpy(b.data(), Value, static_cast<size_t>(Len));
  // The zero ends the text even when a longer value lay in the buffer before; the old bytes behind
  // it stay but are not read as text.
  b[static_cast<size_t>(Len)] = 0;
}

const char* TLogger2FldValues::Value(int32_t FieldNo) const {
  if (FieldNo < 1 || static_cast<size_t>(FieldNo) > FBuffs.size()) return "";
  const std::vector<char>& b = FBuffs[static_cast<size_t>(FieldNo - 1)];
  return b.empty() ? "" : b.data();
}

// ---- The frame

void TFSmartParserReadLog2_Reader::NewField(int32_t FieldNo, const char* Value, int32_t Len, int32_t, int32_t) {
  // Failures leave through RaiseWrapped with the name of the logger file, which a record handler
  // does not have to add itself.
  try {
    FL2R.FieldStore(FieldNo, Value, Len);
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой чтения поля протокола (файл: %s).", FFileName.c_str()));
  }
}

void TFSmartParserReadLog2_Reader::NewRecord(int64_t RowNumber, int32_t FieldCount, int64_t RecOffset) {
  try {
    FL2R.RowRead(RowNumber, FieldCount, RecOffset);
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой чтения строки протокола (файл: %s).", FFileName.c_str()));
  }
}

void TLogger2ReadBase::ReadAllFiles(TLogger2OperInfo& LOI, TLogger2PartType Part) {
  // Cleared so that a failure before the first file does not name a file of an earlier run.
  FFileName.clear();
  try {
    for (auto it = LOI.LogFileList().GetLogFilesIterator({Part}, lfAll); it.MoveNext();) {
      // Set before the file is touched, because the handler below names the file from this member.
      FFileName = it.Current().FileName();
      // Empty logger files are deleted when the logger stops.
      if (IsExistingFile(FFileName)) ParseFile(FFileName);
    }
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой чтения служебного файла протокола (%s)", FFileName.c_str()));
  }
}

void TLogger2ReadBase::FileProgress(int64_t Offset) {
  if (FProgressShow) FProgressShow->SetFileProgress(FProgressSize, Offset, 0, 0);
}

void TLogger2ReadBase::ParseFile(const std::string& FileName) {
  // ReadAllFiles passes FFileName itself, which makes this a self-assignment; std::string allows
  // that.
  FFileName = FileName;
  TFileStatus status;
  // The size is asked for only when a display is set, and stays 0 when the file status cannot be
  // read.
  FProgressSize = FProgressShow && ReadFileStatus(FFileName, status) ? status.Size : 0;
  // The parser keeps a reference to FFileName, not a copy, so the member must not change to
  // another file during the parse.
  TFSmartParserReadLog2_Reader parser(*this, FFileName);
  try {
    parser.Init();
  } catch (...) {
    RaiseWrapped("Сбой инициализации парсера чтения файла журнала.");
  }
  parser.OpenFile(FFileName);
  const std::string skipped = parser.Execute();
  // Execute reports by its return text; any text at all counts as a failure of the whole file.
  if (!skipped.empty()) throw Exception(skipped);
  parser.CloseRead();
  // The parser reports where it is while it reads, never the end.
  FileProgress(FProgressSize);
}

int32_t TLogger2ReadBase::Code() const { return static_cast<int32_t>(PCharToInt64(FFldVals.Value(2))); }

// A one-digit field of the head; a shifted record can put anything there.
static int32_t HeadDigit(const char* Text, int32_t Max) {
  // The order of the tests matters for an empty text: its zero byte gives d = -48, so the check
  // stops before Text[1], which lies beyond the end of "". "3" gives 3, while "12" is refused for
  // its second character.
  const int32_t d = static_cast<unsigned char>(Text[0]) - '0';
  if (d < 0 || d > Max || Text[1] != 0)
    throw Exception(StrFormat("Ошибка преобразования текста \"%s\" в целое число.", Text));
  return d;
}

enumLogLevel TLogger2ReadBase::Level() const {
  // The bound keeps the cast within 0 to llDEVELOPER. A level field that was never stored reads as
  // "" and raises.
  return static_cast<enumLogLevel>(HeadDigit(FFldVals.Value(3), llDEVELOPER));
}

enumErrorMsgPrefix TLogger2ReadBase::Prefix() const {
  return static_cast<enumErrorMsgPrefix>(HeadDigit(FFldVals.Value(4), empNONE));
}

// ---- 1PI

void TLogger2Read_ControlPhysicalIntegrityFiles::Init(TLogger2OperInfo& LOI) {
  FLOI = &LOI;
  // The index holds positions in FLogInfoArr, so the two have to be cleared together.
  FLogInfoArr.clear();
  FLogInfoFNameIndex.clear();
  // The report must know the operation before the files are read, since RowRead adds links to it
  // record by record.
  if (LOI.OPI()) TErrorsReport::NewInstance().SetCurOperDataByOperId(LOI.OPI()->OperID());
  ReadAllFiles(LOI, lptControlPhysicalIntegrityFiles);
}

void TLogger2Read_ControlPhysicalIntegrityFiles::RowRead(int64_t, int32_t, int64_t) {
  TLogger2Read_ControlPhysicalIntegrityFilesItem item;
  item.ErrCode = Field(2);
  item.LogLevel = Level();
  item.MsgPrefix = Prefix();
  item.FileName = Field(5);
  item.IdStorage = Field(6);
  item.IdStorUnq = Field(7);
  item.ErrMessage = Field(8);
  FLogInfoArr.push_back(item);
  // The position is taken after the push, so the first item gets 0. Messages about no particular
  // file are indexed under the empty name.
  FLogInfoFNameIndex[item.FileName].push_back(static_cast<int32_t>(FLogInfoArr.size() - 1));
  // A decision-making message with a prefix is also linked in the error report, and its text
  // becomes the description there. The item keeps the windows-1251 text; only the report gets
  // UTF-8.
  if (item.LogLevel == llDECISION_MAKING && item.MsgPrefix != empNONE) {
    TErrorsReport& r = TErrorsReport::NewInstance();
    const int32_t code = Code();
    r.AddAttach(code, item.MsgPrefix, ProtocolFile("ProtocolDM.txt"), true);
    r.ChangeStatErrorItemDescr(code, item.MsgPrefix, "", Cp1251ToUtf8(item.ErrMessage), true);
  }
}

TLogger2Read_ControlPhysicalIntegrityFilesItem TLogger2Read_ControlPhysicalIntegrityFiles::GetLogInfoArrItem(
    int32_t Index) const {
  if (Index < 0 || Index >= LogInfoArrCount())
    throw Exception(StrFormat("Некорректный номер элемента в списке сообщений физического контроля (%d).", Index));
  return FLogInfoArr[static_cast<size_t>(Index)];
}

std::string TLogger2Read_ControlPhysicalIntegrityFiles::GetLogInfoMessageByFName(const std::string& FileName) const {
  // Scans the array instead of using the name index, because the file's messages and those without
  // a file have to come out mixed in reading order.
  return MessagesOf(FLogInfoArr, FileName);
}

const std::vector<int32_t>* TLogger2Read_ControlPhysicalIntegrityFiles::GetFileInfoRowsByFName(
    const std::string& FileName) const {
  // find does not add an entry for an unknown name. The pointer leads into the index and ends with
  // the next Init; messages without a file name are not among the rows unless FileName is empty.
  auto it = FLogInfoFNameIndex.find(FileName);
  return it == FLogInfoFNameIndex.end() ? nullptr : &it->second;
}

// ---- 2LF

void TLogger2Read_ControlLogicalIntegrityFiles::Init(TLogger2OperInfo& LOI, ILoggerDataSet* DSI,
                                                     ILogReadReport* Report) {
  FLOI = &LOI;
  FDSI = DSI;
  FReport = Report;
  FLogInfoArr.clear();
  ReadAllFiles(LOI, lptControlLogicalIntegrityFiles);
}

void TLogger2Read_ControlLogicalIntegrityFiles::RowRead(int64_t, int32_t, int64_t) {
  // An empty field means the message concerns no single data set. Without a data set given to
  // Init, the records of every data set are kept.
  const char* ds = FFldVals.Value(5);
  // A message about the whole operation is kept for every data set.
  if (ds[0] != 0 && FDSI && FDSI->NumbInOperS() != ds) return;
  TLogger2Read_ControlLogicalIntegrityFilesItem item;
  item.ErrCode = Field(2);
  item.LogLevel = Level();
  item.MsgPrefix = Prefix();
  item.DSID = ds;
  item.FileName = Field(6);
  item.ErrMessage = Field(7);
  FLogInfoArr.push_back(item);
  if (item.LogLevel == llDECISION_MAKING)
    TErrorsReport::NewInstance().AddAttach(Code(), item.MsgPrefix, ProtocolFile("ProtocolDM.txt"), false);
}

const TLogger2Read_ControlLogicalIntegrityFilesItem& TLogger2Read_ControlLogicalIntegrityFiles::GetLogInfoArrItem(
    int32_t Index) const {
  // The result is a reference into the array, so it must not be held across another Init.
  if (Index < 0 || Index >= LogInfoArrCount()) throw Exception("Сбой получения элемента журнала логического контроля файлов.");
  return FLogInfoArr[static_cast<size_t>(Index)];
}

std::string TLogger2Read_ControlLogicalIntegrityFiles::GetLogInfoMessageByFName(const std::string& FileName) const {
  return MessagesOf(FLogInfoArr, FileName);
}

// ---- 4LI

void TLogger2Read_ControlLogicalIntegrity::Init(TLogger2OperInfo& LOI, const std::string& DataSetId,
                                                ILogReadReport& Report) {
  FLOI = &LOI;
  FDataSetId = DataSetId;
  FReport = &Report;
  FLogInfoArr.clear();
  ReadAllFiles(LOI, lptControlLogicalIntegrity);
}

void TLogger2Read_ControlLogicalIntegrity::RowRead(int64_t, int32_t, int64_t) {
  // The data set is compared first, so the level digit of a record of another data set is not even
  // parsed and cannot raise here. A larger level means more detail than the report shows.
  if (FDataSetId != FFldVals.Value(5) || Level() > FReport->LogLevel()) return;
  TLogger2Read_ControlLogicalIntegrityItem item;
  item.TimeNow = Field(1);
  item.ErrCode = Field(2);
  item.LogLevel = Level();
  item.MsgPrefix = Prefix();
  item.DataSetId = Field(5);
  item.FieldId = Field(6);
  item.DataSetKOId = Field(7);
  item.FieldKOId = Field(8);
  item.ErrMessage = Field(9);
  // The item carries the name of the protocol file being written, not of the logger file it was
  // read from.
  item.FileName = FReport->ReportFileName();
  FLogInfoArr.push_back(item);
  if (item.LogLevel == llDECISION_MAKING) {
    // The messages go into the DM appendix about to be written.
    const std::string appendix = StrFormat("ProtocolDMP%d.txt", FReport->PartsCount() + 1);
    // With 2 appendices made so far the link names ProtocolDMP3.txt.
    TErrorsReport::NewInstance().AddAttach(Code(), item.MsgPrefix, ProtocolFile(appendix), false);
  }
  // Once the flag is set the prefix is no longer asked about.
  if (!FReport->LIShowRows() && FReport->ValidateFixedMessage(item.MsgPrefix)) FReport->SetLIShowRows();
}

TLogger2Read_ControlLogicalIntegrityItem TLogger2Read_ControlLogicalIntegrity::GetLogInfoArrItem(int32_t Index) const {
  if (Index < 0 || Index >= LogInfoArrCount())
    throw Exception(StrFormat("Некорректный номер индекса массива сообщений (%d)", Index));
  return FLogInfoArr[static_cast<size_t>(Index)];
}

// ---- 3ST

// A decimal integer with an optional sign; false for anything else.
bool TryInt64(std::string_view t, int64_t& v) {
  // std::from_chars takes a minus sign but no plus, so the plus is dropped first.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  // On false v is not dependable: "12a" leaves 12 in it, while a number too large for 64 bits
  // leaves it untouched. Callers therefore reset v or look at the result.
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return !t.empty() && ec == std::errc() && end == t.data() + t.size();
}

int64_t Int64OrRaise(std::string_view t) {
  int64_t v = 0;
  if (!TryInt64(t, v)) throw EConvertError(StrFormat("'%s' is not a valid integer value", std::string(t).c_str()));
  return v;
}

namespace {

// Strips spaces only, not tabs, and returns a view into the caller's text.
std::string_view Trimmed(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

}  // namespace

const TReservedError* CatalogueEntry(int32_t Code) {
  // The table starts at ReservedCodeMin, so that code has index 0; the range check has to come
  // before the subtraction is used as an index.
  if (Code < ReservedCodeMin || Code > ReservedCodeMax) return nullptr;
  return ReservedErrorByCode[static_cast<size_t>(Code - ReservedCodeMin)];
}

// With Start 100, "(*5) and (*7)" becomes "(105) and (107)". An opening mark without a closing one
// is left as it stands, and anything but a plain number between the marks raises, spaces included.
std::string ShiftMarkedRows(std::string Text, int64_t Start) {
  for (;;) {
    // Searching from the beginning again is enough to end the loop: the replacement holds no
    // asterisk, so each round removes one mark.
    const size_t open = Text.find("(*");
    if (open == std::string::npos) return Text;
    const size_t close = Text.find("*)", open + 2);
    if (close == std::string::npos) return Text;
    const int64_t n = Int64OrRaise(std::string_view(Text).substr(open + 2, close - open - 2));
    Text.replace(open, close + 2 - open, "(" + std::to_string(n + Start) + ")");
  }
}

// With Start 10, "Name, 3, 7" becomes "Name, 13, 17". The first element is copied untouched and
// need not be a number; a later one that is not a number raises.
std::string ShiftRowList(const std::string& Text, int64_t Start) {
  std::string out;
  size_t at = 0;
  for (int i = 0;; ++i) {
    const size_t sep = Text.find(", ", at);
    const std::string_view item = std::string_view(Text).substr(at, sep == std::string::npos ? std::string::npos : sep - at);
    if (i > 0) out += ", ";
    out += i == 0 ? std::string(item) : std::to_string(Int64OrRaise(Trimmed(item)) + Start);
    if (sep == std::string::npos) return out;
    at = sep + 2;
  }
}

// The reader keeps a reference to the logger, which must outlive it. The buffer count is a
// starting size, as Store adds buffers for higher field numbers.
TLogger2Read_ControlServiceTags::TLogger2Read_ControlServiceTags(TLogger2& L2)
    : TLogger2ReadBase(L2.MsgArrIdxMax() + 4), FL2(L2) {}

void TLogger2Read_ControlServiceTags::Init(const std::string& LogFileName, ILoggerOperation* Op, ILoggerDataSet* DS,
                                           TItemProc Proc, std::function<void()> OnLimited) {
  FLogFileName = LogFileName;
  FOp = Op;
  FDS = DS;
  FSTItemProcessProc = std::move(Proc);
  FOnLimited = std::move(OnLimited);
  FRowNumberStartBlock = FRowNumberNLStartBlock = FRowNumberStartBlockPrev = FRowNumberNLStartBlockPrev = 0;
  // The value -1 stands for no record id, the same value RowRead gives a finding without a
  // readable RecID.
  FLastErrorRecIDInProt = -1;
  FTotalRowsInProt = 0;
  f608inHeader = false;
}

void TLogger2Read_ControlServiceTags::Execute() { ParseFile(FLogFileName); }

void TLogger2Read_ControlServiceTags::FieldStore(int32_t FieldNo, const char* Value, int32_t Len) {
  try {
    FFldVals.Store(FieldNo, Value, Len);
  } catch (const std::bad_alloc&) {
    // The field's number and text are known only here; NewField then adds the file name when it
    // catches this failure.
    RaiseWrapped(CopyFailure(FieldNo, Value, Len));
  } catch (const std::length_error&) {
    RaiseWrapped(CopyFailure(FieldNo, Value, Len));
  }
}

bool ReservedKindCounted(TLogger2& L2, ILoggerOperation* Op, ILoggerDataSet* DS, TReservedErrorKind Kind) {
  const TLoggerStatsInfos& stats = L2.StatsInfos;
  TReservedErrorKindSet kinds;
  kinds.set(Kind);
  auto counts = [&](int32_t idx) {
    // An index outside the statistics counts as no errors, so contexts without statistics need no
    // check by the callers.
    return idx >= 0 && idx < stats.Count() && stats.Stat02InfoErrorCountErrorRSPrefixes(idx, kinds, {}) > 0;
  };
  if (Op && counts(Op->StatIndex())) return true;
  if (!DS) return false;
  // One hit among the operation, the data set and its instance is enough.
  return counts(DS->Context().StatIndex) || (DS->InstanceContext() && counts(DS->InstanceContext()->StatIndex));
}

bool CountOutOfLimit(TLogger2& L2, int64_t Limit, int32_t Code, const std::string& Key, enumErrorMsgPrefix Prefix,
                     bool FlaggedOver, bool SameRecord) {
  // operator[] creates an empty slot for a new key, which is filled at once. The counter lives in
  // the session logger, so it runs on across readers.
  auto& slot = L2.ErrorsInfo[Key];
  if (!slot) slot = std::make_unique<TErrorLoggerInfo>(Code);
  const int64_t n = slot->IncPrfxCount(Prefix);
  // Counts are kept per prefix, but this mark is per key. With Limit 3, a count of 4 sets the mark
  // and gives true, or false when SameRecord holds. FlaggedOver alone sets the mark without
  // dropping the message.
  if (n > Limit || FlaggedOver) slot->IsOverlimPresent = true;
  // A record already started in the protocol is shown whole.
  if (slot->IsOverlimPresent && SameRecord) return false;
  return n > Limit;
}

int64_t SessionErrorLimit(const TLogger2& L2) { return L2.FMetadata ? L2.FMetadata->OperationModes().ErrorLimit : 0; }

bool TLogger2Read_ControlServiceTags::IsOutOfLimit(const TReservedError& RE, enumErrorMsgPrefix Prefix,
                                                   int64_t RecId) {
  try {
    const int64_t limit = SessionErrorLimit(FL2);
    // Leaving here also leaves the counters alone: kinds that are not limited are not counted.
    if (limit <= 0 || !RE.ErrorLimited || !ReservedKindCounted(FL2, FOp, FDS, RE.ErrorKind)) return false;
    return CountOutOfLimit(FL2, limit, RE.ErrorCode, std::to_string(RE.ErrorCode), Prefix,
                           std::strcmp(FFldVals.Value(13), "1") == 0, RecId == FLastErrorRecIDInProt);
  } catch (...) {
    RaiseWrapped("Сбой в процедуре лимитирования ошибок - TLogger2Read_ControlServiceTags.IsOutOfLimit.");
  }
}

// Fields 9 and 11 are row numbers for the format text in field 8, and fields 10 and 12 say which
// worker block each belongs to: "0" the current one, "1" the one before. With the current block
// starting at 500, row 12 with "0" becomes 512.
std::string TLogger2Read_ControlServiceTags::Position(bool Relative) {
  std::string a = Field(9), b = Field(11);
  if (Relative) {
    auto row = [&](const std::string& n, const char* ref) -> std::string {
      if (std::strcmp(ref, "0") == 0) return std::to_string(Int64OrRaise(n) + FRowNumberNLStartBlock);
      if (std::strcmp(ref, "1") == 0) return std::to_string(Int64OrRaise(n) + FRowNumberNLStartBlockPrev);
      // Another block mark gives "0" without parsing the number, so a non-numeric field raises
      // nothing here.
      return "0";
    };
    a = row(a, FFldVals.Value(10));
    b = row(b, FFldVals.Value(12));
  }
  const TFmtArg args[] = {TFmtArg(a), TFmtArg(b)};
  return FormatA(FFldVals.Value(8), args);
}

void TLogger2Read_ControlServiceTags::RowRead(int64_t, int32_t, int64_t) {
  const int32_t code = Code();
  // A code outside the catalogue (no writer gives one) is passed on as no
  // kind, never limited or linked.
  static const TReservedError kNoEntry{};
  const TReservedError* const found = CatalogueEntry(code);
  const TReservedError* const re = found ? found : &kNoEntry;
  const enumErrorMsgPrefix prefix = Prefix();
  if (prefix != empNONE) {
    int64_t recId = -1;
    const std::string_view pos = FFldVals.Value(8);
    if (pos.find("RecID=") != std::string_view::npos) {
      // From "RecID=15(3)" the text between the equals sign and the bracket is taken, giving 15.
      // Without a bracket the rest of the text is used, and a failed conversion is set back to -1.
      const size_t eq = pos.find('=');
      const size_t br = pos.find('(', eq);
      if (!TryInt64(Trimmed(pos.substr(eq + 1, br == std::string_view::npos ? br : br - eq - 1)), recId)) recId = -1;
    }
    // Has to run before FLastErrorRecIDInProt is changed, since it compares with the record shown
    // last. A dropped finding returns early and so does not become that record.
    if (IsOutOfLimit(*re, prefix, recId)) {
      if (FOnLimited) FOnLimited();
      return;
    }
    // Consecutive findings of one record count as one row: the ids 5, 5, 7 add 2.
    if (recId != FLastErrorRecIDInProt) ++FTotalRowsInProt;
    FLastErrorRecIDInProt = recId;
  }
  TLogger2Read_ControlServiseTagsItem item;
  item.ErrKind = re->ErrorKind;
  item.LogLevel = Level();
  item.MsgPrefix = prefix;
  item.ErrMsg1 = Field(5);
  item.ErrMsg2 = Field(6);
  if (item.ErrKind == errXML_SERVICETAG_THREAD_BLOCK_ROW_NUMBER ||
      item.ErrKind == errXML_SERVICETAG_THREAD_BLOCK_ROW_NUMBER_NL) {
    // A block record carries no finding. It moves the current start to the previous one, which
    // Position still needs for rows marked "1", and is not handed on. An unreadable start counts
    // as 0.
    int64_t start = 0;
    if (!TryInt64(FFldVals.Value(9), start)) start = 0;
    if (item.ErrKind == errXML_SERVICETAG_THREAD_BLOCK_ROW_NUMBER) {
      FRowNumberStartBlockPrev = FRowNumberStartBlock;
      FRowNumberStartBlock = start;
    } else {
      FRowNumberNLStartBlockPrev = FRowNumberNLStartBlock;
      FRowNumberNLStartBlock = start;
    }
    return;
  }
  // "1" in field 7 means the rows are already file rows; otherwise they count from the start of
  // the block and are shifted below.
  const bool relative = std::strcmp(FFldVals.Value(7), "1") != 0;
  if (relative) {
    if (item.ErrKind == errXML_REC_DUPLICATE_ELEMENTS || item.ErrKind == errXML_REC_PARAMS_DUPLICATE_ELEMENTS) {
      item.ErrMsg1 = ShiftMarkedRows(std::move(item.ErrMsg1), FRowNumberNLStartBlock);
      item.ErrMsg2 = ShiftMarkedRows(std::move(item.ErrMsg2), FRowNumberNLStartBlock);
    } else if (item.ErrKind == errXML_HDR_DUPLICATE_ELEMENTS) {
      item.ErrMsg2 = ShiftRowList(item.ErrMsg2, FRowNumberNLStartBlock);
    }
  } else if (item.ErrKind == errXML_HDR_DUPLICATE_ELEMENTS) {
    f608inHeader = true;
  }
  item.ErrPosition = Position(relative);
  if (found && re->ErrorState != esMessage)
    TErrorsReport::NewInstance().AddAttach(re->ErrorCode, prefix, ProtocolFile("ProtocolDM.txt"), true);
  // The procedure gets the local item by reference and may change it; it must copy what it wants
  // to keep after the call.
  if (FSTItemProcessProc) FSTItemProcessProc(item);
}

// ---- 7XD

void TLogger2Read_XSDTags::Init(const std::string& LogFileName, TItemProc Proc) {
  FLogFileName = LogFileName;
  FXSDItemProcessProc = std::move(Proc);
}

void TLogger2Read_XSDTags::Execute() { ParseFile(FLogFileName); }

void TLogger2Read_XSDTags::RowRead(int64_t, int32_t, int64_t) {
  // The order of the initialisers follows the members of the item. These records have no common
  // head: field 3 is the error code here, so Code(), Level() and Prefix() do not apply.
  TLogger2Read_Control_XSDItem item{Field(1), Field(2), Field(3), Field(4)};
  if (FXSDItemProcessProc) FXSDItemProcessProc(item);
}

}  // namespace zavek
