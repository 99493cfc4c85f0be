/*
 * Turns findings of a data-processing run into delimited log rows and decides whether a finding is
 * counted, shown, held back or stops the operation. The seams at the end convert UTF-8 texts to
 * windows-1251 and call the registering methods, which filter by prefix, update FStatInfo, set
 * numbered parts and let WriteRecord join them; XSD findings go straight to their writer. Parts
 * are only pointers into caller texts or shared scratch blocks, so one record is built at a time.
 * Records past a message's limit may wait in grey buffers until FlushGreyBuffersIfNeed, called at
 * the end of each source record, writes or drops them.
 */
#include "logging/LoggerAgent.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "logging/Logger2.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"
#include "datafiles/BufferWriter.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/ProgramLog.h"
#include "vocabulary/Exceptions.h"
#include "rules/ExpressionContext.h"
#include "services/AppParams.h"
#include "services/Depersonalize.h"

namespace zavek {

namespace {

// Smallest size of a scratch block; a longer text gets a block of exactly the size it needs.
constexpr int32_t kScratchBlockSize = 32'008;
// FMsgArr starts with this many parts and grows by at least kMsgPartAddDelta when a higher index
// is set, so a rule message with many field groups does not reallocate for each part.
constexpr int32_t kMsgPartMinCount = 100;
constexpr int32_t kMsgPartAddDelta = 100;
constexpr char kRowInfoSep = '|';
constexpr std::string_view kOne = "1", kZero = "0";

// The result points at static text, so a part may keep the pointer until the record is written.
std::string_view Flag(bool b) { return b ? kOne : kZero; }

// Kinds that WriteRecord keeps out of the program log while still writing their records. Both
// tests are ranges, so they depend on the enum's order: a kind inserted between two bounds becomes
// silent as well.
bool IsSilentServiceTagKind(TReservedErrorKind k) {
  return (k >= errXML_SERVICETAG_PARAMVS_CONTENT_RECID && k <= errXML_SERVICETAG_CONTENT_ROW_ERROR) ||
         (k >= errXML_REC_DUPLICATE_ELEMENTS && k <= errXML_HDR_PARAMS_DUPLICATE_ELEMENTS);
}

// The criticality a configuration message has for the data variant.
enumErrorCriticalLevel MessageCriticality(const TMDOError& E, enumTypeOperationData tod, enumErrorCriticalLevel none) {
  // The data variant picks one of two criticalities: EVI as EVI reads CriticalEVIPtr, the
  // three-way rest of ESD input reads CriticalESDPtr. Another variant, or a pointer that is null,
  // gives the caller's default, which is eclNONE for variable messages and eclRulePredupr for rule
  // messages.
  const enumErrorCriticalLevel* p = nullptr;
  if (tod == todEVIasEVI)
    p = E.CriticalEVIPtr;
  else if (tod == todESDasESD || tod == todESDasEVI)
    p = E.CriticalESDPtr;
  return p ? *p : none;
}

// The field key of a registration lives until the registration ends, however
// it ends.
struct TFieldKeyScope {
  // Null until a registration sets a field key, so an early return clears nothing.
  TLoggerStat02InfoError* Message = nullptr;
  ~TFieldKeyScope() {
    if (Message) Message->CurrFieldName.clear();
  }
};

// Inside a catch block: the critical exceptions of the registration (stop
// the operation, abandon the file) pass unchanged, others get the text.
[[noreturn]] void PassCriticalOrWrap(const char* text) {
  // Rethrows the exception in flight so that the catch clauses can sort it by type. This works
  // only while a handler is active; a bare throw with no current exception ends the program.
  try {
    throw;
  } catch (const EHeaderException&) {
    throw;
  } catch (...) {
    RaiseWrapped(text);
  }
}

}  // namespace

TLoggerAgent::TLoggerAgent(const TLoggerAgentSettings& Settings)
    : FMTD(Settings.Metadata),
      FOPI(Settings.Operation),
      FLogger2(Settings.Logger),
      FReservedErrors(Settings.ReservedErrors) {
  // The statistics keep a pointer to the catalogue's array, which is why ReservedErrorToChange has
  // to hand over a new one when the array is replaced.
  FStatInfo.Init(FMTD, &FReservedErrors.Items());
  FStatInfo.Stat02Create(Settings.Operations, false);
  // The grey buffers and the scratch blocks are made when a finding first
  // needs them: an agent (one per worker) that registers nothing costs
  // neither the memory nor the time to clear it.
  FScratchBlocks.reserve(16);
  // Slots start empty; PartsReset does not clear them again, PartRaw overwrites or empties them as
  // indexes are used.
  FMsgArr.assign(kMsgPartMinCount, TLogger2MsgPart{});
  FDSFieldIDList.reserve(100);
  FDSVarIDList.reserve(100);
  FDSConstIDList.reserve(100);
  FRuleVarList.reserve(1024);
  FControlTehnologySteps.Assign(ControlTehnologySteps());
}

TLoggerAgent::~TLoggerAgent() = default;

TLoggerAgent::TReservedErrorsCopy::TReservedErrorsCopy(std::shared_ptr<const TReservedErrorsArr> Items)
    : fItems(std::move(Items)) {
  // An agent given no catalogue sees an empty one.
  static const auto none = std::make_shared<const TReservedErrorsArr>();
  // fItems is non-null from here on, so the later reads and the copy in Own need no check.
  if (!fItems) fItems = none;
}

// Copy on first write: the shared catalogue is duplicated once, then later calls change the same
// private copy. Other holders of the shared array do not see the change.
TReservedError& TLoggerAgent::TReservedErrorsCopy::Own(size_t Kind) {
  if (!fOwn) {
    fOwn = std::make_shared<TReservedErrorsArr>(*fItems);
    fItems = fOwn;
  }
  // Kind is used as an index without a check, so it must lie within the catalogue.
  return (*fOwn)[Kind];
}

// Own may have moved the catalogue to a private array, so the statistics are pointed at the
// current one before the entry is handed out. Without that step they would go on reading the
// shared array and miss the change.
TReservedError& TLoggerAgent::ReservedErrorToChange(TReservedErrorKind Kind) {
  TReservedError& entry = FReservedErrors.Own(Kind);
  FStatInfo.UseReservedErrors(&FReservedErrors.Items());
  return entry;
}

int32_t TLoggerAgent::GreyLen(TGreyKind Kind) const { return FGrey[Kind].Len; }
TLoggerAgent::TGrey& TLoggerAgent::Grey(TGreyKind Kind) { return FGrey[Kind]; }

// ---- Filters and criticality

bool TLoggerAgent::PrefixCounted(enumErrorMsgPrefix MsgPrfx) const {
  // Counting is decided apart from showing: a warning switched off in the protocol is still
  // counted and can still stop the operation. Information messages are the exception in apmZAVEKKO
  // mode, where they count only with ProtocolInformOn; with no metadata they are not counted.
  if (FMTD && FMTD->RunParams().AppMode() != apmZAVEKKO) return true;
  if (MsgPrfx != empInformation) return true;
  return FMTD && FMTD->SessionParams().ProtocolInformOn;
}

// Tells whether a message may appear in the protocol. Prefixes not named in the switch have no
// setting of their own and are shown, as is everything when there is no metadata to ask.
bool TLoggerAgent::PrefixShown(enumErrorMsgPrefix MsgPrfx) const {
  if (!FMTD) return true;
  const TMDOSessionParams& sp = FMTD->SessionParams();
  switch (MsgPrfx) {
    case empPredupr:
    case empPreduprS:
      return sp.ProtocolWarnOn;
    case empInformation:
      return sp.ProtocolInformOn;
    case empNesootv:
      return sp.ProtocolNesootvOn();
    default:
      return true;
  }
}

// A finding registered without CriticalApply gets eclContinue, so it changes no row state and
// stops nothing, whatever the catalogue says.
enumErrorCriticalLevel TLoggerAgent::ReservedCriticality(const TReservedError& R, bool CriticalApply,
                                                         enumTypeOperationData Tod) const {
  if (!CriticalApply) return eclContinue;
  // The clamp sends an operation type above todUNKNOWN to the todUNKNOWN entry instead of reading
  // past it.
  return R.Critical[std::min<size_t>(Tod, todUNKNOWN)].Level;
}

// The catalogue's criticality as if CriticalApply were set, for callers that only want to ask.
enumErrorCriticalLevel TLoggerAgent::ReservedCritical(TReservedErrorKind kind,
                                                      enumTypeOperationData typeOperationData) const {
  return ReservedCriticality(FReservedErrors[kind], true, typeOperationData);
}

void TLoggerAgent::Stat02InfoELinkInit(int32_t statIndex) {
  // A negative index stands for no statistics slot and is ignored.
  if (statIndex >= 0) FStatInfo.Stat02InfoELinkInit(statIndex);
}

// Finds the logging side of a run-time data set: the object itself if it implements
// ILoggerDataSet, else the view the operation keeps for it. Null when neither exists, and callers
// must then drop or handle the finding themselves.
ILoggerDataSet* TLoggerAgent::DataSetView(IRunDataSetControl& dsi) const {
  if (ILoggerDataSet* ds = dynamic_cast<ILoggerDataSet*>(&dsi)) return ds;
  return FOPI ? FOPI->DataSetViewOf(&dsi) : nullptr;
}

// Asks the readers to stop through the session's shared flag. FHoldBreakRead suppresses this, and
// the exception for a critical finding is raised elsewhere, independently of the flag.
void TLoggerAgent::SetBreakRead() {
  if (FMTD && !FHoldBreakRead) FMTD->SessionParams().BreakRead = true;
}

// Does not return. The exception type carries the decision: EHeaderException abandons the file,
// EZavekException::Finding stops the operation.
void TLoggerAgent::RaiseCritical(int32_t Code, const std::string& Descr, const std::string& Hint, bool SkipFile) {
  std::string text = "Критическая ошибка: " + std::to_string(Code) + " - " + Descr + " " + Hint;
  if (SkipFile) throw EHeaderException(text);
  throw EZavekException::Finding(text);
}

void TLoggerAgent::RaiseCritical(const TMDOError& E) {
  // A message of the CFG keeps its texts in windows-1251.
  RaiseCritical(E.ErrorCode, Cp1251ToUtf8(E.Description), Cp1251ToUtf8(E.HintCorrect), false);
}

// With no operation attached the code of ctsNone is used, so the step column still gets a defined
// value.
std::string_view TLoggerAgent::StepCode() const {
  return FControlTehnologySteps.Items[FOPI ? FOPI->ControlStep() : ctsNone].Code;
}

// ---- Parts and scratch space

void TLoggerAgent::PartsReset() {
  // Only the index goes back; old slots keep their stale pointers until PartRaw overwrites them or
  // empties them as a gap.
  FMsgArrIdxLast = -1;
  // Texts a seam converted into the scratch blocks are parts of this record.
  if (FKeepScratch) return;
  // Rewinding keeps the blocks but lets new texts overwrite old ones, so a view into scratch space
  // must not be used after the next record begins.
  FScratchBlock = 0;
  FScratchPos = 0;
}

// Rewinds without looking at FKeepScratch. Seams call it before converting their texts and only
// then take TKeepScratch; in the reverse order, or without TKeepScratch, PartsReset would free the
// converted texts for reuse while they are still parts.
void TLoggerAgent::ScratchReset() {
  FScratchBlock = 0;
  FScratchPos = 0;
}

void TLoggerAgent::Part(int32_t i, std::string_view Text) {
  // Texts that are not values (names, identifiers, messages) keep their tabs
  // and line breaks, but no control byte, so no field holds a delimiter.
  if (TLoggerConvertVal::NeedsConversion(Text.data(), static_cast<int32_t>(Text.size()), true)) {
    PartConv(i, Text, true);
    return;
  }
  PartRaw(i, Text);
}

// Stores the pointer and length, not the text, so Text must stay valid until WriteRecord has run.
// Setting part 10 straight after part 6 empties parts 7 to 9, which keeps pointers of an earlier
// record out of this one.
void TLoggerAgent::PartRaw(int32_t i, std::string_view Text) {
  if (i >= static_cast<int32_t>(FMsgArr.size())) {
    const size_t grown = FMsgArr.size() + static_cast<size_t>(std::max(kMsgPartAddDelta, i + 1 - MsgArrIdxMax()));
    FMsgArr.resize(grown, TLogger2MsgPart{});
  }
  // Parts not set by the registration stay empty.
  for (int32_t k = FMsgArrIdxLast + 1; k < i; ++k) FMsgArr[static_cast<size_t>(k)] = {};
  FMsgArr[static_cast<size_t>(i)] = {Text.data(), static_cast<int32_t>(Text.size())};
  // Parts may be set out of order; an earlier index set late must not shorten the record.
  FMsgArrIdxLast = std::max(FMsgArrIdxLast, i);
}

// Hands out Len + 1 bytes from the current block, moving on when the rest of it is too small. A
// number takes Scratch(24), which is 25 bytes, so one block of 32008 bytes holds 1280 of them. The
// blocks are separate heap arrays, so earlier pointers stay valid when another block is added.
char* TLoggerAgent::Scratch(int32_t Len) {
  const int32_t need = Len + 1;
  while (FScratchBlock < FScratchBlocks.size()) {
    if (FScratchPos + need <= FScratchSizes[FScratchBlock]) {
      char* p = FScratchBlocks[FScratchBlock].get() + FScratchPos;
      FScratchPos += need;
      return p;
    }
    // The unused tail of the block is given up until the next reset.
    ++FScratchBlock;
    FScratchPos = 0;
  }
  // A text longer than any seen so far: one more block, kept for later.
  const int32_t size = std::max(kScratchBlockSize, need);
  FScratchBlocks.push_back(std::make_unique<char[]>(static_cast<size_t>(size)));
  FScratchSizes.push_back(size);
  FScratchPos = need;
  return FScratchBlocks.back().get();
}

void TLoggerAgent::PartNum(int32_t i, int64_t Value) {
  // An int64_t needs at most 20 characters with its sign, so to_chars cannot run out of the 24
  // given.
  char* p = Scratch(24);
  const auto r = std::to_chars(p, p + 24, Value);
  PartRaw(i, std::string_view(p, static_cast<size_t>(r.ptr - p)));
}

// Converts a value into scratch space and sets it as a part. The target is sized by
// ConvertedCapacity, since the converted text may differ in length from the source.
void TLoggerAgent::PartConv(int32_t i, std::string_view Value, bool WithoutFmtChars) {
  const int32_t len = static_cast<int32_t>(Value.size());
  if (len == 0) {
    // The slot is still set, so an empty value clears what an earlier record left there and counts
    // toward the record's length.
    PartRaw(i, {});
    return;
  }
  const int32_t cap = TLoggerConvertVal::ConvertedCapacity(len);
  char* p = Scratch(cap);
  const int32_t n = WithoutFmtChars ? TLoggerConvertVal::ConvertLogChrToPrnNewWithoutFmtChars(Value.data(), len, p, cap)
                                    : TLoggerConvertVal::ConvertLogChrToPrnNew(Value.data(), len, p, cap);
  PartRaw(i, std::string_view(p, static_cast<size_t>(n)));
}

// Converts into scratch space, so the view lives until the next rewind. The input's size is enough
// room: each pass consumes at least one byte and writes one. The letter Ж, for instance, takes two
// bytes in UTF-8 and one in windows-1251.
std::string_view TLoggerAgent::Utf8To1251(std::string_view Text) {
  if (Text.empty()) return {};
  char* out = Scratch(static_cast<int32_t>(Text.size()));
  size_t n = 0;
  for (size_t i = 0; i < Text.size();) {
    char32_t cp = 0;
    const size_t used = DecodeUtf8(Text.data() + i, Text.size() - i, cp);
    // When the decoder consumes nothing the loop still moves on by one byte, otherwise it would
    // not end.
    i += used ? used : 1;
    const int b = UnicodeToCp1251(cp);
    // A character with no windows-1251 code leaves a question mark, so the text keeps its place
    // and length in characters.
    out[n++] = b < 0 ? '?' : static_cast<char>(b);
  }
  return {out, n};
}

// ---- The record writer

std::string_view TLoggerAgent::CurrentFileNameKO() const {
  ILoggerDataSetKO* m = FOPI ? FOPI->DSKOI_A() : nullptr;
  if (!m) return {};
  const int32_t f = m->Position().FileIndex;
  // The position may point at no file, for example before one is chosen; the name is then empty.
  if (f < 0 || f >= static_cast<int32_t>(m->Files().size())) return {};
  return m->Files()[static_cast<size_t>(f)].NameFull;
}

void TLoggerAgent::EchoToLog(const TWriteArgs& A) {
  // The echo is an extended entry: without "-LEIS" nothing is built at all.
  if (!FMTD || !FMTD->RunParams().LogExtSave) return;
  const TAppParams& ap = FMTD->RunParams();
  // Masks byte by byte while the text is still windows-1251, where a letter is one byte, and
  // converts to UTF-8 afterwards. Masking after the conversion would change single bytes of
  // multi-byte letters.
  auto masked = [&](std::string_view bytes8) {
    std::string s(bytes8);
    if (!ap.LogUndepSave)
      for (char& c : s) c = DepersonalizeChar(c);
    return Cp1251ToUtf8(s);
  };
  std::string text;
  // A physical-integrity finding is echoed without the current file name, because that check is
  // not tied to the data set's current position.
  const bool pi = A.R && A.R->L2PartType == lptControlPhysicalIntegrityFiles && !A.FileLogFormat;
  if (!pi) {
    const std::string_view name = CurrentFileNameKO();
    text = "ФАЙЛ \"" +
           (ap.LogUndepSave ? std::string(name) : Cp1251ToUtf8(DepersonalizeFileName(Utf8ToCp1251(name)))) + "\", ";
  }
  text += "ОШИБКА(код:" + std::to_string(A.Code) + "): " + masked(A.MsgText);
  LogText(text, true, A.LogLimit ? 1 : 0);
}

// Common end of the part-based registrations, in a fixed order: echo to the program log, notify
// listeners, join the parts, store the row in a grey buffer or the writer, and raise last. Raising
// last means the record that explains a stop is already in the log. The caller must have called
// PartsReset and set its parts, and should have called MakeRoom where the writer may need it.
void TLoggerAgent::WriteRecord(const TWriteArgs& A) {
  // Grey records are not echoed, as they may yet be dropped. Conclusion records, records without a
  // prefix and silent service-tag kinds are skipped too; an empty MsgText also suppresses the
  // echo.
  if (!A.MsgText.empty() && A.MsgPrfx != empZakluch && A.MsgPrfx != empNONE && !A.ToGrey &&
      !(A.R && !A.FileLogFormat && IsSilentServiceTagKind(A.R->ErrorKind)))
    EchoToLog(A);
  // Listeners hear of a record before its destination is decided, so they are also told of one
  // that is later dropped.
  for (TErrorNotifier* n : FNotifyList) n->SendEvent();

  // For a row rejected by a data-set finding the writer's position is taken before and after the
  // write, which gives the statistics the byte span of the record.
  const bool statSpan = A.StatIdx != -1 && A.GreyKind == gkDS && A.Criticality == eclRowSkeep && A.W;
  if (statSpan) FStatInfo.BeginStatInfo(A.StatIdx, A.ErrorIdx, A.W->FPosition, A.MsgPrfx);

  const auto codeEnd = std::to_chars(FErrorCodBuff.data(), FErrorCodBuff.data() + FErrorCodBuff.size(), A.Code);
  const std::string_view code(FErrorCodBuff.data(), static_cast<size_t>(codeEnd.ptr - FErrorCodBuff.data()));
  // One character per value, so both enums must stay within 0 to 9 to come out as digits.
  const char level = static_cast<char>('0' + A.LogLevel);
  const char prefix = static_cast<char>('0' + A.MsgPrfx);

  // The record as the writer's delimiters join it: the time field (empty),
  // code, level and prefix digits, then the parts, the last closing the row.
  static const std::string kNone;
  // References are taken, so the fallback has to be an object that outlives this statement, not a
  // temporary.
  const std::string& fs = A.W ? A.W->FFieldSepStr : kNone;
  const std::string& rs = A.W ? A.W->FRowSepStr : kNone;
  // Exact size of the row, and it must match assemble byte for byte, since the room checks rest on
  // it. With one-byte separators, a three-digit code and one part of five characters: 2 + 3 + 3
  // for the head, 5 for the part, 1 + 1 for its separators, 15 in all.
  int64_t need = 2 + static_cast<int64_t>(code.size()) + 3 * static_cast<int64_t>(fs.size());
  // A negative length counts as empty here and in assemble alike.
  for (int32_t i = 0; i <= FMsgArrIdxLast; ++i) need += std::max(0, FMsgArr[static_cast<size_t>(i)].MsgLen);
  need += FMsgArrIdxLast < 0 ? static_cast<int64_t>(rs.size())
                             : (FMsgArrIdxLast + 1) * static_cast<int64_t>(fs.size()) + static_cast<int64_t>(rs.size());
  // Writes the row at p and returns the position just past it; it checks no bounds, so callers
  // compare need with their room first.
  auto assemble = [&](char* p) {
    auto put = [&](const char* s, size_t n) {
      if (n == 0) return;  // an empty part may point nowhere
      std::memcpy(p, s, n);
      p += n;
    };
    const bool noParts = FMsgArrIdxLast < 0;
    put(fs.data(), fs.size());
    put(code.data(), code.size());
    put(fs.data(), fs.size());
    *p++ = level;
    put(fs.data(), fs.size());
    *p++ = prefix;
    if (noParts) put(rs.data(), rs.size());
    for (int32_t i = 0; i <= FMsgArrIdxLast; ++i) {
      const TLogger2MsgPart& m = FMsgArr[static_cast<size_t>(i)];
      put(fs.data(), fs.size());
      put(m.MsgStr, static_cast<size_t>(std::max(0, m.MsgLen)));
    }
    if (!noParts) put(rs.data(), rs.size());
    return p;
  };

  if (A.ToGrey) {
    if (A.GreyKind == gkNone) return;  // no grey buffer for this part: dropped
    // Each grey kind has its own buffer, so the rows of a data set, an external set and service
    // tags can be written out separately.
    TGrey& g = Grey(A.GreyKind);
    // A record that does not fit whole is dropped: never written past the
    // buffer's end, never cut in the middle.
    if (g.Len > kGreyBuffFull || g.Len + need > kGreyBuffSize) return;
    // Written and read by length only, so left unfilled.
    if (!g.Buff) g.Buff = std::make_unique_for_overwrite<char[]>(kGreyBuffSize);
    g.Len = static_cast<int32_t>(assemble(g.Buff.get() + g.Len) - g.Buff.get());
  } else if (A.W) {
    TBufferWriter& w = *A.W;
    // The strict comparison sends a row that would fill the buffer to its last byte down the other
    // branch, where the writer handles the boundary itself.
    if (int64_t{w.FPosition} + need < w.FBuffSize) {
      // The common case: the whole record goes into the buffer at once.
      w.FPosition = static_cast<int32_t>(assemble(w.FBuffer + w.FPosition) - w.FBuffer);
    } else {
      // Field by field through WriteData, giving the same row as assemble: empty time field, code,
      // level, prefix, then parts. The last argument marks the field that closes the row, which is
      // the prefix when there are no parts.
      const bool noParts = FMsgArrIdxLast < 0;
      w.WriteData(nullptr, 0, false);
      w.WriteData(code.data(), static_cast<int32_t>(code.size()), false);
      w.WriteData(&level, 1, false);
      w.WriteData(&prefix, 1, noParts);
      for (int32_t i = 0; i <= FMsgArrIdxLast; ++i) {
        const TLogger2MsgPart& m = FMsgArr[static_cast<size_t>(i)];
        w.WriteData(m.MsgStr, m.MsgLen, i == FMsgArrIdxLast);
      }
    }
  }

  // Grey rows leave FPosition where it was, so their span is empty.
  if (statSpan) FStatInfo.EndStatInfo(A.StatIdx, A.ErrorIdx, A.W->FPosition);

  // Reached after the row is stored. A configuration message raises with its own texts and only
  // for eclStopOper; a catalogue finding also raises for eclSkipFile, and that difference reaches
  // the caller as the exception type.
  if (A.Criticality == eclSkipFile || A.Criticality == eclStopOper) {
    if (A.E) {
      if (A.Criticality == eclStopOper) RaiseCritical(*A.E);
      return;
    }
    // Static, because the conditional expressions below bind references to either this or the
    // catalogue's texts.
    static const std::string kNoText;
    RaiseCritical(A.Code, A.R ? A.R->Description : kNoText, A.R ? A.R->HintCorrect : kNoText,
                  A.Criticality == eclSkipFile);
  }
}

void TLoggerAgent::PrepareNewTempLogFile(TBufferWriter* W, enumLogType LogType) {
  try {
    if (!W) return;
    // Log types map to their enum value and ltNONE to -1. FShown is told afterwards, because
    // positions it noted in the writer no longer describe the fresh buffer.
    W->AddSibling(LogType == ltNONE ? -1 : static_cast<int32_t>(LogType));
    FShown.LogMoved();
  } catch (...) {
    RaiseWrapped("Ошибка в TLoggerAgent.PrepareNewTempLogFile");
  }
}

void TLoggerAgent::MakeRoom(TBufferWriter* W, enumLogType LogType) {
  // A writer that flushes into its own file makes room by itself; parking
  // its buffer in a sibling would only copy every byte twice. Writers
  // without a file (a worker's block buffers, appended later in block
  // order) park it.
  if (!W || (W->FAutoFlushBuffer && !W->FFileName.empty())) return;
  // Call this before noting or writing a record: parking the buffer changes the position the
  // record will start at.
  if (W->BufferIsFull()) PrepareNewTempLogFile(W, LogType);
}

// Registering the same notifier twice has no effect, so it gets one event per record. The list
// stores plain pointers; a notifier must unregister before it is destroyed.
void TLoggerAgent::RegisterNotifier(TErrorNotifier* Syn) {
  if (std::find(FNotifyList.begin(), FNotifyList.end(), Syn) == FNotifyList.end()) FNotifyList.push_back(Syn);
}

void TLoggerAgent::UnregisterNotifier(TErrorNotifier* Syn) {
  // Removing a notifier that is not in the list changes nothing.
  FNotifyList.erase(std::remove(FNotifyList.begin(), FNotifyList.end(), Syn), FNotifyList.end());
}

// ---- 1PI, 2LF, 4LI

template <class Finding, class FillParts>
void TLoggerAgent::AddErrorCommon(const Finding& F, enumTypeOperationData Tod, int32_t StatIdx, FillParts&& Fill) {
  // Shared path of the three findings without a grey buffer: filter, find the criticality, count,
  // then write. A finding that is not counted is dropped whole, including its criticality.
  if (!PrefixCounted(F.MsgPrfx)) return;
  const TReservedError& R = FReservedErrors[F.ErrorKind];
  const enumErrorCriticalLevel c = ReservedCriticality(R, F.CriticalApply, Tod);
  // Statistics cover decision-making findings only, and they cover them whether or not they are
  // shown.
  if (F.LogLevel == llDECISION_MAKING) FStatInfo.Stat02InfoCalc(StatIdx, R.StatIndex, F.MsgPrfx, false, -1);
  if (PrefixShown(F.MsgPrfx)) {
    // Has to precede Fill, which sets the parts from index 0 up; a reset afterwards would empty
    // the record.
    PartsReset();
    Fill();
    TLoggerStat02InfoError& m = FStatInfo.Message(StatIdx, R.StatIndex);
    // These parts have no grey buffer: a record past the limit is dropped.
    WriteRecord({F.Writer, R.ErrorCode, F.LogLevel, F.MsgPrfx, F.ErrMessage, c, &R, nullptr, m.LimitIsOut(),
                 m.LimitLogIsOut()});
  } else if (c == eclStopOper) {
    // A hidden finding that stops the operation writes no record, so the stop that WriteRecord
    // would raise is raised here.
    RaiseCritical(R.ErrorCode, R.Description, R.HintCorrect, false);
  }
}

// Physical-integrity findings come with no data set, so the criticality is taken for todESDasESD
// and the statistics slot from the operation, or -1 without one.
void TLoggerAgent::AddError_PI(const TPIFinding& F) {
  AddErrorCommon(F, todESDasESD, FOPI ? FOPI->StatIndex() : -1, [&] {
    Part(0, F.FileName);
    Part(1, F.IdStorage);
    Part(2, F.IdStorUnq);
    Part(3, F.ErrMessage);
  });
}

// Part 0 is the data set's number in the operation, and the criticality follows that data set's
// own operation type.
void TLoggerAgent::AddError_LF(const TLFFinding& F) {
  ILoggerDataSet& dsi = F.DataSet;
  AddErrorCommon(F, dsi.TypeOperationData(), dsi.Context().StatIndex, [&] {
    Part(0, dsi.NumbInOperS());
    Part(1, F.FileName);
    Part(2, F.ErrMessage);
  });
}

// Logical-integrity rows name both ends, the model's field and the external set's field.
void TLoggerAgent::AddError_LI(const TLIFinding& F) {
  ILoggerDataSet& dsi = F.DataSet;
  AddErrorCommon(F, dsi.TypeOperationData(), dsi.Context().StatIndex, [&] {
    Part(0, dsi.ModelId());
    Part(1, F.FieldID);
    Part(2, F.DataSetKOID);
    Part(3, F.FieldKOID);
    PartConv(4, F.ErrMessage, true);
  });
}

// ---- 3ST

void TLoggerAgent::AddError_ST(const TSTFinding& F) {
  try {
    // Leaves the registration before any counting or stop flag is touched.
    if (!PrefixCounted(F.MsgPrfx)) return;
    const TReservedError& R = FReservedErrors[F.ErrorKind];
    const enumErrorCriticalLevel c = ReservedCriticality(R, F.CriticalApply, todESDasESD);
    const int32_t statIdx = FOPI ? FOPI->StatIndex() : -1;
    if (F.LogLevel == llDECISION_MAKING) FStatInfo.Stat02InfoCalc(statIdx, R.StatIndex, F.MsgPrfx, false, -1);
    // Done before the shown test, so reading stops for a hidden finding as well.
    if (c == eclStopOper) SetBreakRead();
    if (!PrefixShown(F.MsgPrfx)) {
      // A hidden finding reaches no WriteRecord, so the stop is raised directly.
      if (c == eclStopOper) RaiseCritical(R.ErrorCode, R.Description, R.HintCorrect, false);
      return;
    }
    TLoggerStat02InfoError& m = FStatInfo.Message(statIdx, R.StatIndex);
    // Read once and used twice, so the flag in part 8 and the choice of the grey buffer agree.
    const bool out = m.LimitIsOut();
    PartsReset();
    Part(0, F.ErrMsg1);
    Part(1, F.ErrMsg2);
    Part(2, Flag(F.RowNumIsABS));
    Part(3, F.ErrPosition);
    PartNum(4, F.RowNumNL1);
    Part(5, Flag(F.InBlock1 == inBlockPrev));
    PartNum(6, F.RowNumNL2);
    Part(7, Flag(F.InBlock2 == inBlockPrev));
    Part(8, Flag(out));
    MakeRoom(F.Writer, ltST);
    WriteRecord(
        {F.Writer, R.ErrorCode, F.LogLevel, F.MsgPrfx, F.ErrMsg1, c, &R, nullptr, out, m.LimitLogIsOut(), gkST});
    const std::string_view at = F.ErrPosition;
    // Within the limit the finding marks its record, and FlushGreyBuffersIfNeed then writes that
    // record's held-back service-tag rows too.
    if (!out && !at.empty()) {
      // The record the message is about: the number between "=" and "(".
      const size_t eq = at.find('='), br = at.find('(');
      // For "row = 15 (abs" the equals sign is at 4 and the bracket at 9, the text between is " 15
      // ", and after trimming FSTRowErrCurr becomes 15. A bracket before the equals sign is not a
      // match.
      if (eq != std::string_view::npos && br != std::string_view::npos && eq < br) {
        std::string_view num = at.substr(eq + 1, br - eq - 1);
        while (!num.empty() && num.front() == ' ') num.remove_prefix(1);
        while (!num.empty() && num.back() == ' ') num.remove_suffix(1);
        int64_t v = 0;
        const auto r = std::from_chars(num.data(), num.data() + num.size(), v);
        // A position that names no number leaves the current row as it was.
        if (r.ec == std::errc() && r.ptr == num.data() + num.size()) FSTRowErrCurr = v;
      }
    }
  } catch (...) {
    PassCriticalOrWrap("Ошибка в методе TLoggerAgent.AddError_ST().");
  }
}

// ---- 5KO

void TLoggerAgent::RowErrorCountDSKO(int32_t FileIndex, int64_t Row, ILoggerDataSetKO* DataSetKO, bool Force) {
  // Counts external rows with errors, not errors: a second finding for the same file, row and set
  // as the last one adds nothing. Only the last row is remembered, so findings must arrive grouped
  // by row. Force skips both tests, for findings whose row may be unknown or not comparable.
  if (!Force) {
    if (Row <= 0) return;
    if (FileIndex == FFileIndex && static_cast<uint64_t>(Row) == fLocRowErrCurr && DataSetKO == FDSKOCurr) return;
  }
  ++FDSKORowErrCount;
  FFileIndex = FileIndex;
  fLocRowErrCurr = static_cast<uint64_t>(Row);
  FDSKOCurr = DataSetKO;
}

// Registers a finding about an external data set. The order matters: the field key is set first,
// the criticality may change the row state or be raised to a stop, statistics follow, and the
// record comes last because writing it can throw.
void TLoggerAgent::AddError_KO(const TKOFinding& F) {
  // Declared outside the try block, so the key is cleared after the catch clause too, not just on
  // a normal return.
  TFieldKeyScope keyed;
  try {
    ILoggerOperation* opi = F.Operation;
    ILoggerDataSetKO* dskoi = F.DataSetKO;
    const TLoggerKOField* FieldKO = F.FieldKO;
    const TParams605Keeper* Params605 = F.Params605;
    if (!opi || !dskoi || !PrefixCounted(F.MsgPrfx)) return;
    const TReservedError& R = FReservedErrors[F.ErrorKind];
    const int32_t statIdx = opi->StatIndex();
    TLoggerStat02InfoError& m = FStatInfo.Message(statIdx, R.StatIndex);
    if (FieldKO) {
      keyed.Message = &m;
      m.CurrFieldName.assign(FieldKO->Id);
      // Outside the main set the same field id may occur in several sets, so the set's name is
      // added to keep their counts apart. While indexing, field F1 of set INDEXCREATE_ABC gives
      // the key F1$ABC; the part up to the first underscore is dropped.
      if ((opi->IndexingMode() || opi->TypeOperation() == toJOIN) && dskoi != opi->DSKOI_A()) {
        std::string_view set = dskoi->Id();
        if (opi->IndexingMode() && set.find("INDEXCREATE") != std::string_view::npos) {
          const size_t u = set.find('_');
          set = u == std::string_view::npos ? std::string_view() : set.substr(u + 1);
        }
        m.CurrFieldName += '$';
        m.CurrFieldName.append(set);
      }
    }
    // The criticality is looked up for the operation's largest operation type, not for one data
    // set.
    enumErrorCriticalLevel c = ReservedCriticality(R, F.CriticalApply, opi->TypeOperationDataMax());
    if (c == eclRowSkeep) {
      // A record the A-index step cannot look up stops the operation; a
      // record of a referenced set rejected while its index is built only
      // stays out of the index, and its finding names the key left out.
      // Stopping there would end every later operation of the session over
      // one record, or, where the message is not shown, leave the rest of
      // the file out of the index while the operation runs on it.
      if (opi->IndexingMode() && !opi->IndexBuilding())
        c = eclStopOper;
      else
        opi->SetRowStateDSKO(rsSkipSaving);
    }
    if (F.LogLevel == llDECISION_MAKING) FStatInfo.Stat02InfoCalc(statIdx, R.StatIndex, F.MsgPrfx, false, -1);
    const TLoggerKOPosition& pos = dskoi->Position();
    // Params605 carries the place of the error itself; when given, it replaces the set's current
    // position for the file and the XML numbers.
    const int32_t fileIndex = Params605 ? Params605->FileIndex : pos.FileIndex;
    // Rows met while indexing are left out of the row count.
    if (R.ErrorState == esError && !opi->IndexingMode())
      RowErrorCountDSKO(fileIndex, F.RowNumberKO, dskoi,
                        Params605 != nullptr || F.ErrorKind == errDSKO_CODING_DEFINITION_ERROR);
    if (PrefixShown(F.MsgPrfx)) {
      // Set before the write, since WriteRecord leaves by an exception for these criticalities.
      if (c == eclStopOper) SetBreakRead();
      if (c == eclStopOper || c == eclSkipFile) ++FDSKORowShowCount;
      const int64_t xmlRow = Params605 ? Params605->XMLErrorRowNumNL : pos.XMLRecIdRowNumbNL;
      const int64_t xmlId = Params605 ? Params605->XMLErrorRecId : pos.XMLRecId;
      const std::vector<TLoggerKOFile>& files = dskoi->Files();
      // An index outside the file list gives null, and the file and XML columns are then left
      // empty.
      const TLoggerKOFile* file =
          fileIndex >= 0 && fileIndex < static_cast<int32_t>(files.size()) ? &files[static_cast<size_t>(fileIndex)]
                                                                            : nullptr;
      const bool out = m.LimitIsOut();
      PartsReset();
      PartNum(0, F.RowNumberKO);
      if (FieldKO) {
        Part(1, FieldKO->Id);
        PartConv(2, FieldKO->ValueStrSrc);
        PartConv(3, FieldKO->ValueString);
      } else {
        Part(3, {});
      }
      Part(4, F.ErrMessage);
      Part(5, F.ErrMsgAdd1);
      Part(6, F.ErrMsgAdd2);
      // At most 255 bytes of the parts text enter the record.
      Part(7, F.ErrMsgParts.substr(0, 255));
      Part(8, file ? std::string_view(file->FileNameCode) : std::string_view());
      // The record id is written for XML files and only when known, -1 meaning there is none;
      // otherwise the column stays empty so that later columns keep their places.
      if (file && file->IsXML && xmlId != -1)
        PartNum(9, xmlId);
      else
        Part(9, {});
      if (file && file->IsXML)
        PartNum(10, xmlRow);
      else
        Part(10, {});
      Part(11, Flag(out));
      TBufferWriter* w = dskoi->BuffWriteLogKO();
      MakeRoom(w, ltKO);
      // Comes after MakeRoom, which may park the buffer, and before WriteRecord, which may throw
      // for a critical finding.
      if (!out && w) ShownWithinLimit(kShownExternal, m, w);
      WriteRecord({w, R.ErrorCode, F.LogLevel, F.MsgPrfx, F.ErrMessage, c, &R, nullptr, out, m.LimitLogIsOut(), gkKO});
      // Marks the record whose held-back external rows FlushGreyBuffersIfNeed should write.
      if (!out) FDSKORowErrCurr = F.RowNumberKO;
    } else if (c == eclStopOper) {
      RaiseCritical(R.ErrorCode, R.Description, R.HintCorrect, false);
    }
  } catch (...) {
    PassCriticalOrWrap("Ошибка в методе TLoggerAgent.AddError_KO().");
  }
}

// ---- 7XD

bool TLoggerAgent::AddError_XSD(const TXSDFinding& F) {
  try {
    // A hidden finding is neither written nor counted toward the limit.
    if (!PrefixShown(F.MsgPrfx)) return false;
    // Zero means no limit. The result tells the caller whether a row was written, which is false
    // past the limit and when there is no writer.
    const int64_t limit = FMTD ? FMTD->OperationModes().ErrorLimit : 0;
    bool written = false;
    TBufferWriter* w = F.Writer;
    if (!(limit != 0 && FLogger2 && FLogger2->SAXErrorCount() >= limit) && w) {
      char num[24];
      // Fields go straight to the writer in the order line, column, code, text; no parts are used,
      // so a part record being built is not touched, though its scratch space is.
      auto field = [&](int64_t v) {
        const auto r = std::to_chars(num, num + sizeof num, v);
        w->WriteData(num, static_cast<int32_t>(r.ptr - num), false);
      };
      field(F.LineNumber);
      field(F.ColumnNumber);
      field(F.ErrorCode);
      // One line, without the closing blank and dot.
      ScratchReset();
      const std::string_view msg = F.ErrMsg;
      // The cleaned line never grows: a CR LF pair becomes one blank and other characters are
      // copied as they are.
      char* line = Scratch(static_cast<int32_t>(msg.size()));
      size_t n = 0;
      for (size_t i = 0; i < msg.size(); ++i) {
        if (msg[i] == '\r' && i + 1 < msg.size() && msg[i + 1] == '\n') {
          line[n++] = ' ';
          ++i;
        } else {
          line[n++] = msg[i];
        }
      }
      // The blank goes before the dot because the line end has just become a blank. "bad value."
      // followed by CR LF turns into "bad value. " and ends as "bad value"; a single blank and a
      // single dot are removed.
      if (n > 0 && line[n - 1] == ' ') --n;
      if (n > 0 && line[n - 1] == '.') --n;
      std::string_view text(line, n);
      if (TLoggerConvertVal::NeedsConversion(text.data(), static_cast<int32_t>(text.size()), true)) {
        const int32_t cap = TLoggerConvertVal::ConvertedCapacity(static_cast<int32_t>(text.size()));
        char* p = Scratch(cap);
        text = {p, static_cast<size_t>(
                       TLoggerConvertVal::ConvertLogChrToPrnNewWithoutFmtChars(line, static_cast<int32_t>(n), p, cap))};
      }
      w->WriteData(text.data(), static_cast<int32_t>(text.size()), true);
      written = true;
    }
    // Counted even when nothing was written, so the counter shows the real number of errors past
    // the limit.
    if (FLogger2) FLogger2->IncSAXErrorCount(1);
    return written;
  } catch (const EZavekException&) {
    throw;
  } catch (...) {
    RaiseWrapped("Ошибка в методе TLoggerAgent.AddError_XSD().");
  }
}

// ---- 6DS

void TLoggerAgent::RowErrorCountDS(ILoggerDataSet& dsi, int64_t RowNumber) {
  // Counts a row once for a run of findings on it, by comparing with the last counted row. Rows 5,
  // 5, 6 add two; a return to row 5 afterwards would add another, so findings are expected in row
  // order.
  int64_t& last = dsi.RowErrorNumbCurr();
  if (RowNumber == last) return;
  ++dsi.RowErrorCount();
  last = RowNumber;
}

// Describes the current place in one set as file code, row, XML record id and XML row, joined by
// bars. Row 17 of a non-XML file A gives "A|17||"; in an XML file with record id 5 at row 40 it
// gives "A|17|5|40". The separators stay when a value is absent, so a reader can count fields.
std::string_view TLoggerAgent::RowText(ILoggerDataSetKO& KO) {
  const TLoggerKOPosition& pos = KO.Position();
  const std::vector<TLoggerKOFile>& files = KO.Files();
  const TLoggerKOFile* file = pos.FileIndex >= 0 && pos.FileIndex < static_cast<int32_t>(files.size())
                                  ? &files[static_cast<size_t>(pos.FileIndex)]
                                  : nullptr;
  const std::string_view code = file ? std::string_view(file->FileNameCode) : std::string_view();
  // Room for the code, three numbers of up to 24 characters and three separators.
  char* p = Scratch(static_cast<int32_t>(code.size()) + 3 * 24 + 3);
  char* q = p;
  // An empty view may hold no pointer at all; memcpy must not be given it.
  if (!code.empty()) std::memcpy(q, code.data(), code.size());
  q += code.size();
  *q++ = kRowInfoSep;
  q = std::to_chars(q, q + 24, pos.RowNumber).ptr;
  *q++ = kRowInfoSep;
  if (file && file->IsXML && pos.XMLRecId != -1) q = std::to_chars(q, q + 24, pos.XMLRecId).ptr;
  *q++ = kRowInfoSep;
  if (file && file->IsXML) q = std::to_chars(q, q + 24, pos.XMLRecIdRowNumbNL).ptr;
  return {p, static_cast<size_t>(q - p)};
}

// The place in the main set, followed by the place in each set joined to it through an index, as
// far as 64 sets. Without a main set the text is empty.
std::string_view TLoggerAgent::DSKORowInfoMake() {
  ILoggerDataSetKO* m = FOPI ? FOPI->DSKOI_A() : nullptr;
  if (!m) return {};
  const std::string_view head = RowText(*m);
  // With no indexed sets the single text is returned as it is, without a second copy.
  if (m->IndexedSetCount() == 0) return head;
  // The pieces follow one another in the scratch block only while it has
  // room; gather them into one text of their own.
  std::string_view pieces[64];
  int32_t n = 0;
  // Sum of the texts plus one bar before each added piece: "A|17||" with "B|3||" makes 6 + 1 + 5 =
  // 12 bytes. The copies below must fill exactly that many.
  size_t total = head.size();
  for (int32_t i = 0; i < m->IndexedSetCount() && n < 64; ++i)
    if (ILoggerDataSetKO* k = m->IndexedSet(i)) {
      pieces[n] = RowText(*k);
      total += 1 + pieces[n++].size();
    }
  char* p = Scratch(static_cast<int32_t>(total));
  char* q = p;
  std::memcpy(q, head.data(), head.size());
  q += head.size();
  for (int32_t i = 0; i < n; ++i) {
    *q++ = kRowInfoSep;
    std::memcpy(q, pieces[i].data(), pieces[i].size());
    q += pieces[i].size();
  }
  return {p, total};
}

// Appends one field as four parts (mark, id, value, external field) and moves Next past them, so
// groups can follow one another. The source value replaces the output value only if the field is
// linked to an external one, the caller wants it and ProtocolInitialValues is on.
void TLoggerAgent::AddDSFieldGroup(int32_t& Next, const TLoggerDSField& F, bool SrcWhenLinked, bool EmptyWhenNoValue) {
  Part(Next++, "F");
  Part(Next++, F.Id);
  std::string_view v;
  if (!EmptyWhenNoValue || F.KOAssigned || !F.ValueStrOut.empty())
    v = (F.KOAssigned && SrcWhenLinked && FMTD && FMTD->RunParams().ProtocolInitialValues) ? F.ValueStrSrc
                                                                                             : F.ValueStrOut;
  PartConv(Next++, v);
  Part(Next++, F.KOAssigned ? F.KOId : std::string_view());
}

// Appends a group of four parts for each distinct field, variable and constant the message text
// refers to. FDSFieldIDList is deliberately not cleared here: the caller clears it, and the rule
// message first enters its own fields so that they are not listed twice.
void TLoggerAgent::MsgPartsDescrAdd(const TMDOError& E, int32_t& Next) {
  if (!E.DescrComplex) return;
  FDSVarIDList.clear();
  FDSConstIDList.clear();
  // Looks an id up and enters it if new. The lists hold views, so the ids must outlive the
  // building of the record.
  auto seen = [](std::vector<std::string_view>& list, std::string_view id) {
    if (std::find(list.begin(), list.end(), id) != list.end()) return true;
    list.push_back(id);
    return false;
  };
  for (const TErrorDescr_PartItem& part : E.DescrPartArr) {
    if (!part.Ptr) continue;  // nothing bound to the part by the run-time
    switch (part.Kind) {
      case edpkFIELD: {
        // This break leaves the switch, not the loop: a repeated field is skipped and the next
        // part is taken.
        if (seen(FDSFieldIDList, part.Id)) break;
        TLoggerDSField f;
        f.Id = part.Id;
        if (DSValues) DSValues->FieldForLog(part.Id, f);
        AddDSFieldGroup(Next, f, true, true);
        break;
      }
      case edpkVAR: {
        if (seen(FDSVarIDList, part.Id)) break;
        Part(Next++, "V");
        Part(Next++, part.Id);
        Part(Next++, DSValues ? DSValues->VarValueForLog(*static_cast<TMDOVar*>(part.Ptr), part.IdIndex)
                              : std::string_view());
        Part(Next++, {});
        break;
      }
      case edpkCONST: {
        if (seen(FDSConstIDList, part.Id)) break;
        Part(Next++, "C");
        Part(Next++, part.Id);
        PartConv(Next++, DSValues ? DSValues->ConstValueForLog(part.Id) : std::string_view());
        Part(Next++, {});
        break;
      }
      default:
        break;
    }
  }
}

// Registers a catalogue finding about a data-set row. It follows the same course as the external
// variant: key, row state, statistics, row count, then the record with columns that line up with
// those of the variable and rule messages.
void TLoggerAgent::AddError_DS8(const TDSFinding& F) {
  TFieldKeyScope keyed;
  try {
    ILoggerDataSet& dsi = F.DataSet;
    const TExpressionContext& Context = F.Context;
    const enumLogLevel LogLevel = F.LogLevel;
    const enumErrorMsgPrefix MsgPrfx = F.MsgPrfx;
    const int64_t RowNumber = F.RowNumber;
    const std::string_view ErrMessage = F.ErrMessage, ErrMsgAdd1 = F.ErrMsgAdd1, ErrMsgAdd2 = F.ErrMsgAdd2;
    const TLoggerDSField* FieldDS = F.FieldDS;
    if (!PrefixCounted(MsgPrfx)) return;
    const TReservedError& R = FReservedErrors[F.ErrorKind];
    const int32_t statIdx = Context.StatIndex;
    TLoggerStat02InfoError& m = FStatInfo.Message(statIdx, R.StatIndex);
    keyed.Message = &m;
    // In place before the statistics and the limit are consulted, and cleared by keyed on every
    // way out. A finding without a field has an empty key.
    m.CurrFieldName.assign(FieldDS ? FieldDS->StatKey : std::string_view());
    const enumErrorCriticalLevel c = ReservedCriticality(R, F.CriticalApply, dsi.TypeOperationData());
    // A row already marked rsSkipSaving keeps that state; rsNoValid does not replace it.
    if (c == eclRowSkeep && dsi.RowState() != rsSkipSaving) dsi.SetRowState(rsNoValid);
    if (LogLevel == llDECISION_MAKING)
      FStatInfo.Stat02InfoCalc(statIdx, R.StatIndex, MsgPrfx, c == eclRowSkeep, dsi.RowCountBAD());
    if (R.ErrorState == esError) RowErrorCountDS(dsi, RowNumber);
    if (PrefixShown(MsgPrfx)) {
      if (c == eclStopOper) {
        SetBreakRead();
        if (!ErrMsgAdd1.empty()) {
          // Callers put field values into the text: masked unless asked not to.
          std::string t(ErrMsgAdd1);
          if (!FMTD || !FMTD->RunParams().LogUndepSave)
            for (char& ch : t) ch = DepersonalizeChar(ch);
          LogText("Возникла ошибка(" + std::to_string(R.ErrorCode) + "), по которой операция останавливается:\r\n" +
                  Cp1251ToUtf8(t));
        }
        ++dsi.RowDSShowCount();
      }
      const bool out = m.LimitIsOut();
      PartsReset();
      PartNum(0, RowNumber);
      Part(1, DSKORowInfoMake());
      Part(2, ErrMessage);
      // Column 3 holds the rule's index when there is one and the first additional text when
      // RuleIndex is -1.
      if (F.RuleIndex == -1)
        Part(3, ErrMsgAdd1);
      else
        PartNum(3, F.RuleIndex);
      Part(4, ErrMsgAdd2);
      Part(5, Context.InstIndexS);
      Part(6, StepCode());
      // Skipping from 6 to 10 leaves 7 to 9 empty; the rule message puts its variable list, field
      // list and flag there.
      Part(10, Flag(out));
      if (FieldDS) {
        Part(11, "F");
        Part(12, FieldDS->Id);
        PartConv(13, FieldDS->KOAssigned ? FieldDS->KOValueString : std::string_view());
        Part(14, FieldDS->KOAssigned ? FieldDS->KOId : std::string_view());
      }
      // Setting the last part explicitly gives the row 16 parts with or without a field; without
      // one, parts 11 to 14 are emptied on the way.
      Part(15, {});
      TBufferWriter* w = dsi.BuffWriteLog();
      MakeRoom(w, ltDS);
      TWriteArgs a{w, R.ErrorCode, LogLevel, MsgPrfx, ErrMessage, c, &R, nullptr, out, m.LimitLogIsOut(), gkDS};
      a.StatIdx = statIdx;
      a.ErrorIdx = R.StatIndex;
      if (!out) ShownWithinLimit(kShownDataSet, m, w);
      WriteRecord(a);
      if (out && FOPI && FOPI->ControlStep() == ctsControlByDSCalcVAR) {
        // From here until the end of the source record, rule messages follow this variable message
        // into the grey buffer.
        FGreyVarErrExist = true;
        // One error code is also tallied per prefix, so that FlushGreyBuffersIfNeed can correct
        // the statistics if these rows are dropped.
        if (LogLevel == llDECISION_MAKING &&
            R.ErrorCode == ReservedCode(errDS_VAR_VALUE_METALANG_MASK_GET_PART_DAT))
          F599Counter.AddError(MsgPrfx, std::string(ErrMsgAdd2));
      }
      if (!out && FOPI && FOPI->DSKOI_A()) FDSRowErrCurr = FOPI->DSKOI_A()->Position().RowNumber;
    } else if (c == eclStopOper) {
      RaiseCritical(R.ErrorCode, R.Description, R.HintCorrect, false);
    }
  } catch (const EZavekException&) {
    throw;
  } catch (...) {
    RaiseWrapped("Ошибка в методе TLoggerAgent.AddError_DS().");
  }
}

// Registers a configuration message about a variable. The row carries the code and the values the
// message refers to but not its text, and the code must be known to Context.Errors.
void TLoggerAgent::AddError_DS_VAR8(ILoggerDataSet& dsi, enumLogLevel LogLevel, int64_t RowNumber, int32_t ErrorCode,
                                    std::string_view NameVar, TExpressionContext& Context) {
  try {
    const TMDOError* E = Context.Errors ? Context.Errors->ErrorByCode_Exec(ErrorCode) : nullptr;
    if (!E) throw Exception("Не найдено сообщение с кодом " + std::to_string(ErrorCode) + ".");
    enumErrorMsgPrefix prfx = empNesootv;
    const enumErrorCriticalLevel crit = MessageCriticality(*E, dsi.TypeOperationData(), eclNONE);
    // A message that rejects the row or stops the operation marks the row invalid and gets the
    // stronger prefix; this is done before the counting filter, so the row state changes even if
    // the message is not counted.
    if (crit == eclRowSkeep || crit == eclStopOper) {
      dsi.SetRowState(rsNoValid);
      prfx = empNesootvS;
    }
    if (!PrefixCounted(prfx)) return;
    const int32_t statIdx = Context.StatIndex;
    FStatInfo.Stat02InfoCalc(statIdx, E->StatIndex, prfx, false, dsi.RowCountBAD());
    if (E->ErrorState == esError) RowErrorCountDS(dsi, RowNumber);
    if (!PrefixShown(prfx)) return;
    TLoggerStat02InfoError& m = FStatInfo.Message(statIdx, E->StatIndex);
    const bool out = m.LimitIsOut();
    PartsReset();
    PartNum(0, RowNumber);
    Part(1, DSKORowInfoMake());
    Part(2, {});
    PartNum(3, ErrorCode);
    Part(4, NameVar);
    Part(5, Context.InstIndexS);
    Part(6, StepCode());
    Part(10, Flag(out));
    FDSFieldIDList.clear();
    int32_t next = 11;
    MsgPartsDescrAdd(*E, next);
    TBufferWriter* w = dsi.BuffWriteLog();
    MakeRoom(w, ltDS);
    // The criticality handed on is eclContinue and the text is empty, so WriteRecord neither
    // raises nor echoes for this message.
    TWriteArgs a{w, ErrorCode, LogLevel, prfx, {}, eclContinue, nullptr, E, out, m.LimitLogIsOut(), gkDS};
    a.ToGrey = out || (FOPI && FOPI->ControlStep() == ctsControlByDSCalcRULE && FGreyVarErrExist);
    a.FileLogFormat = true;
    if (!out) ShownWithinLimit(kShownDataSet, m, w);
    WriteRecord(a);
    // Within its own limit the record makes the row erroneous, even when it
    // followed the record's grey variable messages into the grey buffer.
    if (!out && FOPI && FOPI->DSKOI_A()) FDSRowErrCurr = FOPI->DSKOI_A()->Position().RowNumber;
  } catch (const EZavekException&) {
    throw;
  } catch (...) {
    RaiseWrapped("Ошибка в методе TLoggerAgent.AddError_DS_VAR().");
  }
}

// Lists, one per line, the failed variables behind a rule's result. The text is a member buffer:
// the view, which becomes a part, is good until the next call, so the record must be written
// before then.
std::string_view TLoggerAgent::GetRuleVarIdList(TMDORule& Rule) {
  try {
    FRuleVarList.clear();
    // Goes through the variable tree depth first. A used variable that failed and is marked for
    // output is listed and its children are not visited; a used one that is not listed passes the
    // search to its children, unless ExecNotTrusted. So if A was used and is sound while its child
    // B failed, the list holds B.
    auto walk = [&](auto&& self, const std::vector<TMDOVar*>& vars, bool used) -> void {
      for (TMDOVar* v : vars) {
        if (!v) continue;
        const bool outputs = v->Index >= 0 && static_cast<size_t>(v->Index) < Rule.VarIDOutArr.size() &&
                             Rule.VarIDOutArr[static_cast<size_t>(v->Index)];
        // Children of a used variable count as used; at the top level a variable must say so
        // itself.
        const bool wasUsed = v->ExecVarUsage || used;
        const bool failed = (v->ExecErrorRS && Rule.VarErrorRS == rveON) || v->ExecErrorDS;
        if (outputs && wasUsed && failed) {
          // Listed once, in the order met.
          size_t at = 0;
          bool listed = false;
          while (at <= FRuleVarList.size() && !listed) {
            // Compares whole lines, so V1 is not taken for V12. Looking for V3 in a list of V12
            // and V3, the first line ends at 3, the search goes on at 5 and the second line
            // matches.
            const size_t e = FRuleVarList.find("\r\n", at);
            const std::string_view item =
                std::string_view(FRuleVarList).substr(at, e == std::string::npos ? std::string::npos : e - at);
            listed = !FRuleVarList.empty() && item == v->Id;
            if (e == std::string::npos) break;
            at = e + 2;
          }
          if (listed) continue;
          if (!FRuleVarList.empty()) FRuleVarList += "\r\n";
          FRuleVarList += v->Id;
          // Reported as attached to a rule, so the correction at the end of the record, which
          // works on Count minus AttachedCount, can leave it out.
          if (FGreyVarErrExist) F599Counter.AttachError(empPredupr, v->Id);
        } else if (wasUsed && !v->ExecNotTrusted) {
          self(self, v->AChildVars, true);
        }
      }
    };
    walk(walk, Rule.AVarsRule, false);
    return FRuleVarList;
  } catch (...) {
    RaiseWrapped("Ошибка в методе TLoggerAgent.GetRuleVarIdList().");
  }
}

// Registers a broken rule. The message found by the rule's error code sets the criticality, the
// criticality sets the prefix, and the prefix then decides about counting and showing. The row
// lists the failed variables and the rule's fields with their values.
void TLoggerAgent::AddError_DS_RUL8(ILoggerDataSet& dsi, enumLogLevel LogLevel, int64_t RowNumber, TMDORule& Rule,
                                    TExpressionContext& Context) {
  try {
    const TMDOError* E = Context.Errors ? Context.Errors->ErrorByCode_Exec(Rule.ErrorCode) : nullptr;
    if (!E) throw Exception("Не найдено сообщение с кодом " + std::to_string(Rule.ErrorCode) + ".");
    const enumErrorCriticalLevel c = MessageCriticality(*E, dsi.TypeOperationData(), eclRulePredupr);
    // eclContinue becomes a mismatch, a rejected row or a stop the stronger mismatch,
    // eclInformation an information message; whatever else comes, including a message with no
    // criticality for this variant, remains a warning.
    enumErrorMsgPrefix prfx = empPredupr;
    if (c == eclContinue) {
      prfx = empNesootv;
    } else if (c == eclRowSkeep || c == eclStopOper) {
      prfx = empNesootvS;
      dsi.SetRowState(rsNoValid);
    } else if (c == eclInformation) {
      prfx = empInformation;
    }
    if (!PrefixCounted(prfx)) return;
    const int32_t statIdx = Context.StatIndex;
    const bool rowSkeepESD = E->CriticalESDPtr && *E->CriticalESDPtr == eclRowSkeep;
    FStatInfo.Stat02InfoCalc(statIdx, E->StatIndex, prfx, rowSkeepESD, dsi.RowCountBAD());
    if (E->ErrorState == esError) RowErrorCountDS(dsi, RowNumber);
    const bool shown = PrefixShown(prfx);
    if (c == eclStopOper) {
      SetBreakRead();
      if (shown) ++dsi.RowDSShowCount();
    }
    if (!shown) {
      // No record will be written, so the stop is raised here with the message's own texts.
      if (c == eclStopOper) RaiseCritical(*E);
      return;
    }
    TLoggerStat02InfoError& m = FStatInfo.Message(statIdx, E->StatIndex);
    const bool out = m.LimitIsOut();
    PartsReset();
    PartNum(0, RowNumber);
    Part(1, DSKORowInfoMake());
    Part(2, {});
    PartNum(3, Rule.Index);
    Part(4, {});
    Part(5, Context.InstIndexS);
    Part(6, StepCode());
    Part(7, GetRuleVarIdList(Rule));
    Part(8, Rule.RecursiveFieldList());
    Part(9, Flag(Rule.VarErrorRS == rveON));
    Part(10, Flag(out));
    // Cleared once per message, before the rule's own fields are entered and MsgPartsDescrAdd adds
    // the rest.
    FDSFieldIDList.clear();
    int32_t next = 11;
    // The rule's field list: comma, blanks and line breaks separate.
    const std::string& list = Rule.RecursiveFieldList();
    for (size_t i = 0; i < list.size();) {
      const size_t e = list.find_first_of(", \t\r\n", i);
      const std::string_view id = std::string_view(list).substr(i, e == std::string::npos ? std::string::npos : e - i);
      i = e == std::string::npos ? list.size() : e + 1;
      // Separators in a row, such as a comma and a blank, give empty ids, which are skipped.
      if (id.empty()) continue;
      FDSFieldIDList.push_back(id);
      TLoggerDSField f;
      f.Id = id;
      if (DSValues) DSValues->FieldForLog(id, f);
      AddDSFieldGroup(next, f, true, false);
    }
    // Continues at the index after the rule's last field group; fields already in FDSFieldIDList
    // are passed over.
    MsgPartsDescrAdd(*E, next);
    TBufferWriter* w = dsi.BuffWriteLog();
    MakeRoom(w, ltDS);
    TWriteArgs a{w, Rule.ErrorCode, LogLevel, prfx, E->Description, c, nullptr, E, out, m.LimitLogIsOut(), gkDS};
    // Past its limit, or when a variable message of the same source record is already held back
    // during the rule step, the row is held back as well, so that related rows stay together.
    a.ToGrey = out || (FOPI && FOPI->ControlStep() == ctsControlByDSCalcRULE && FGreyVarErrExist);
    a.FileLogFormat = true;
    if (statIdx != -1 && c == eclRowSkeep) {
      a.StatIdx = statIdx;
      a.ErrorIdx = E->StatIndex;
    }
    if (!out) ShownWithinLimit(kShownDataSet, m, w);
    WriteRecord(a);
    // Within its own limit the record makes the row erroneous, even when it
    // followed the record's grey variable messages into the grey buffer.
    if (!out && FOPI && FOPI->DSKOI_A()) FDSRowErrCurr = FOPI->DSKOI_A()->Position().RowNumber;
  } catch (const EZavekException&) {
    throw;
  } catch (...) {
    RaiseWrapped("Ошибка в методе TLoggerAgent.AddError_DS_RUL().\r\n" + Rule.Expression);
  }
}

// Ends a source record: held-back rows are written if the record turned out to have an error shown
// within the limits, otherwise they are dropped and the statistics corrected. It must run after
// the last registration for the record and before the first one for the next, since it resets the
// per-record marks.
void TLoggerAgent::FlushGreyBuffersIfNeed(ILoggerDataSet& dsi, int64_t CurrRowNumber, TBufferWriter* BuffDS,
                                          TBufferWriter* BuffKO, TBufferWriter* BuffST) {
  // A reference into the data set: once the record is known to have an error, later calls for it
  // keep that answer.
  bool& hasError = dsi.CurrRecHasError();
  hasError = hasError || CurrRowNumber == FDSRowErrCurr;
  TGrey& ds = Grey(gkDS);
  if (hasError && ds.Len > 0) {
    // The buffer holds complete rows with their separators, so it is copied as it is.
    if (BuffDS) BuffDS->Write(ds.Buff.get(), ds.Len);
  } else if (F599Counter.AllCount() > 0) {
    const int32_t statIdx = dsi.Context().StatIndex;
    const int32_t errIdx = FReservedErrors[errDS_VAR_VALUE_METALANG_MASK_GET_PART_DAT].StatIndex;
    TReservedErrorKindSet kinds;
    kinds.set(errDS_VAR_VALUE_METALANG_MASK_GET_PART_DAT);
    for (int p = 0; p <= empNONE; ++p) {
      const auto prfx = static_cast<enumErrorMsgPrefix>(p);
      const TLoggerStat02InfoError599Prfx& e = F599Counter.Prefixes(prfx);
      // With a Count of 3 and an AttachedCount of 1, the correction is for 2. A prefix with no
      // difference, or with no such errors in the statistics, is left alone.
      const int64_t unattached = e.Count - e.AttachedCount;
      if (unattached != 0 && FStatInfo.Stat02InfoErrorCountErrorRSPrefixes(statIdx, kinds, {prfx}) > 0)
        FStatInfo.Stat02InfoRecalc(statIdx, errIdx, prfx, unattached);
    }
  }
  ds.Len = 0;
  FGreyVarErrExist = false;
  // The external set's and the service tags' kept-back messages go out
  // with their record or not at all: kept past the record, they would come
  // out with the next record that is shown, as if they were its own, and
  // fill the buffer so that a later record's could not be kept.
  TGrey& ko = Grey(gkKO);
  if (CurrRowNumber == FDSKORowErrCurr && ko.Len > 0 && BuffKO) BuffKO->Write(ko.Buff.get(), ko.Len);
  ko.Len = 0;
  TGrey& st = Grey(gkST);
  if (CurrRowNumber == FSTRowErrCurr && st.Len > 0 && BuffST) BuffST->Write(st.Buff.get(), st.Len);
  st.Len = 0;
  // -1 stands for no record marked, so the next source record starts without inheriting an error
  // from this one.
  FDSKORowErrCurr = FDSRowErrCurr = FSTRowErrCurr = -1;
  F599Counter.Clear();
  // The record is counted as shown at its end exactly when it has an error
  // by now.
  if (hasError)
    FShown.Record(kShownDataSet, dsi.RowDSShowCount());
  else
    FShown.Drop(kShownDataSet);
}

// Notes for the current source record that a message was shown within its limit, with the log it
// went to. It does nothing unless FShown is keeping such notes.
void TLoggerAgent::ShownWithinLimit(TShownSide Side, TLoggerStat02InfoError& Message, TBufferWriter* Log) {
  if (!FShown.Kept()) return;
  // The message's current statistics object is what gets noted, so a field key must still be set
  // at this point.
  TLoggerStat02InfoError& counted = Message.CurrentStatObj();
  // A writer that flushes into its own file moves its bytes out on its own,
  // unseen by the record's span: its records' bytes are never cut.
  if (Log && Log->FAutoFlushBuffer && !Log->FFileName.empty()) Log = nullptr;
  FShown.Message(Side, counted, FStatInfo.LimitApplies(counted), Log);
}

// ---- Seams

void TLoggerAgent::AddError_DS(const TRunDSFinding& F) {
  ILoggerDataSet* ds = DataSetView(F.DataSet);
  if (!ds) {
    // A data set without a logging view still gets the criticality applied.
    if (F.CriticalApply && F.DataSet.ReservedCritical(F.ErrorKind) == eclRowSkeep) F.DataSet.SetRowState(rsNoValid);
    return;
  }
  // Makes room before the first conversion; AddError_DS8 must not rewind again, which TKeepScratch
  // below ensures.
  ScratchReset();
  const std::string_view m = Utf8To1251(F.ErrMessage), a1 = Utf8To1251(F.ErrMsgAdd1), a2 = Utf8To1251(F.ErrMsgAdd2);
  TLoggerDSField f;
  const TLoggerDSField* pf = nullptr;
  // Declared at this level because f holds views into it until the registration returns.
  std::string id;
  if (F.FieldDS) {
    id = F.FieldDS->Id();
    f.Id = f.StatKey = id;
    // Without a value source the field goes out with its id and no value.
    if (DSValues) DSValues->FieldForLog(id, f);
    pf = &f;
  }
  // Taken after the texts are converted; while it lives, PartsReset leaves the scratch position
  // alone and new texts are put after the converted ones.
  TKeepScratch keep(*this);
  AddError_DS8({.DataSet = *ds,
                .Context = F.Context,
                .ErrorKind = F.ErrorKind,
                .LogLevel = F.LogLevel,
                .MsgPrfx = F.MsgPrfx,
                .CriticalApply = F.CriticalApply,
                .RowNumber = F.RowNumber,
                .ErrMessage = m,
                .ErrMsgAdd1 = a1,
                .ErrMsgAdd2 = a2,
                .FieldDS = pf,
                .RuleIndex = F.RuleIndex});
}

void TLoggerAgent::AddError_DS_RUL(IRunDataSetControl& dsi, enumLogLevel logLevel, int64_t rowNumber,
                                   TMDORule& rule, TExpressionContext& context) {
  // A data set without a logging view is passed over silently. The texts come from the
  // configuration and need no conversion, so no scratch space has to be kept.
  if (ILoggerDataSet* ds = DataSetView(dsi)) AddError_DS_RUL8(*ds, logLevel, rowNumber, rule, context);
}

void TLoggerAgent::AddError_DS_VAR(IRunDataSetControl& dsi, enumLogLevel logLevel, int64_t rowNumber,
                                   int32_t errorCode, std::string_view varName, TExpressionContext& context) {
  if (ILoggerDataSet* ds = DataSetView(dsi))
    AddError_DS_VAR8(*ds, logLevel, rowNumber, errorCode, varName, context);
}

// Finds the logging views of a reader's operation and data set. Each is cast directly first;
// failing that, the operation is matched against the agent's own, and the data set is looked up
// through the operation found. False if either is missing, and the outputs are then not to be
// used.
bool TLoggerAgent::KOViews(IParserOperation* Oper, IParserDataSetKO* DSKO, ILoggerOperation*& Op,
                           ILoggerDataSetKO*& KO) const {
  // A reader may hold narrower views of the operation and its data set: its
  // findings belong to the objects those views stand for.
  if (Oper) Oper = Oper->FindingsOwner();
  if (DSKO) DSKO = DSKO->FindingsOwner();
  Op = dynamic_cast<ILoggerOperation*>(Oper);
  // The agent's own operation stands in only if it confirms that it is the one behind the reader's
  // object.
  if (!Op && FOPI && FOPI->ViewOf(Oper)) Op = FOPI;
  KO = dynamic_cast<ILoggerDataSetKO*>(DSKO);
  if (!KO && Op) KO = Op->DataSetKOViewOf(DSKO);
  return Op && KO;
}

// Reader's entry for external findings: resolves the views, converts the texts, copies the field's
// values into a logging field and registers. A finding whose views cannot be found is dropped
// before anything is counted.
void TLoggerAgent::AddError_KOParts(const TParserKOFinding& F) {
  ILoggerOperation* op = nullptr;
  ILoggerDataSetKO* ko = nullptr;
  if (!KOViews(F.Oper, F.DSKO, op, ko)) return;
  ScratchReset();
  const std::string_view m = Utf8To1251(F.Message), p1 = Utf8To1251(F.Part1), p2 = Utf8To1251(F.Part2);
  TKeepScratch keep(*this);
  // Holds views into the reader's field buffers and must live until AddError_KO returns.
  TLoggerKOField field;
  if (const TMDODatasetKOField* Field = F.Field) {
    // The value as delivered and as normalised so far; a synonym that
    // removed the value leaves no normalised text.
    auto text = [](const auto& buf, int32_t len) {
      return len > 0 && !buf.empty() ? std::string_view(buf.data(), std::min<size_t>(static_cast<size_t>(len), buf.size()))
                                     : std::string_view();
    };
    field.Id = Field->Id;
    field.ValueStrSrc = text(Field->ValueStrSrc, Field->ValueStrSrcLen);
    field.ValueString = text(Field->ValueString, Field->ValueStringLen);
  }
  // MsgParts is handed on as it came, while the message and its two additions are the converted
  // texts.
  AddError_KO({.Operation = op,
               .DataSetKO = ko,
               .ErrorKind = F.Kind,
               .LogLevel = F.Level,
               .MsgPrfx = F.Prefix,
               .CriticalApply = F.ApplyCritical,
               .RowNumberKO = F.RowNumber,
               .ErrMessage = m,
               .ErrMsgAdd1 = p1,
               .ErrMsgAdd2 = p2,
               .ErrMsgParts = F.MsgParts,
               .FieldKO = F.Field ? &field : nullptr});
}

void TLoggerAgent::AddError_ST(const TParserSTFinding& F) {
  // Same order as in the other seams: rewind, convert, then hold the scratch space for the
  // registration.
  ScratchReset();
  const std::string_view p1 = Utf8To1251(F.Part1), p2 = Utf8To1251(F.Part2), pos = Utf8To1251(F.Position);
  TKeepScratch keep(*this);
  // A finding may come without a log writer; it is then counted and its criticality applied, but
  // no row reaches a log.
  AddError_ST({.Writer = F.Writer ? F.Writer->BuffWrite() : nullptr,
               .ErrorKind = F.Kind,
               .LogLevel = F.Level,
               .MsgPrfx = F.Prefix,
               .CriticalApply = F.Critical,
               .ErrMsg1 = p1,
               .ErrMsg2 = p2,
               .RowNumIsABS = F.RowFromFileStart,
               .ErrPosition = pos,
               .RowNumNL1 = F.Row1,
               .InBlock1 = F.Block1,
               .RowNumNL2 = F.Row2,
               .InBlock2 = F.Block2});
}

}  // namespace zavek
