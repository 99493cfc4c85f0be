/*
 * Supplies the protocol objects with their shared wording, their message base class, their class
 * registration and the lookup of row readers. Wording is put together in UTF-8 and turned into
 * windows-1251 as it is returned, so callers join the results to other windows-1251 text and must
 * not convert them again. Registration and removal walk the same constant table of class records.
 * Row readers sit in one process-wide array indexed by stream kind: SetReportStreamFactory fills a
 * slot and ReportStreamIterator calls it, so the slot has to be filled before such a collection is
 * walked.
 */
#include "reports/ReportObjects.h"

#include <array>
#include <utility>

#include "Common/Sy/SyRegistry.h"
#include "Common/kernel/StrUtilsA.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "reports/ADataSet.h"
#include "reports/AFileChecks.h"
#include "reports/ARowErrors.h"

namespace zavek {

std::string ReportAnsi(std::string_view Utf8) { return Utf8ToCp1251(Utf8); }

std::string RowCountWord(int64_t Count, bool IsEVI, TRowWordCase Case) {
  struct TWords {
    const char* GenPlural;
    const char* GenSingular;
    const char* PrepSingular;
    const char* PrepPlural;
  };
  static const TWords kEVI{"записей", "записи", "записи", "записях"};
  static const TWords kRows{"строк", "строки", "строке", "строках"};
  const TWords& w = IsEVI ? kEVI : kRows;
  // d is the last digit and t the tens digit: 11 gives d=1, t=1 and so the plural, 21 gives d=1,
  // t=2 and so the singular, 25 gives d=5 and the plural whatever t is.
  const int64_t d = Count % 10, t = (Count / 10) % 10;
  bool plural;
  // Zero leaves here with the genitive plural even when Case asks for the prepositional.
  if (Count == 0)
    return ReportAnsi(w.GenPlural);
  else if (d != 1)
    plural = true;
  else if (Count == 1)
    plural = false;
  else
    plural = t < 2;
  if (Case == rwcGenitive) return ReportAnsi(plural ? w.GenPlural : w.GenSingular);
  return ReportAnsi(plural ? w.PrepPlural : w.PrepSingular);
}

std::string ErrorsDetailText(const TPrefixCounters& C, bool WithInformation) {
  // Information has to stay last in this list, because the loop breaks at it instead of skipping
  // it.
  const std::pair<int64_t, enumErrorMsgPrefix> order[] = {
      {C.NS, empNesootvS}, {C.PS, empPreduprS}, {C.N, empNesootv}, {C.P, empPredupr}, {C.I, empInformation}};
  std::string text;
  for (const auto& [count, prefix] : order) {
    if (prefix == empInformation && !WithInformation) break;
    // Skipped before the separator is written, so NS=2 and P=1 with the rest zero give two entries
    // and a single comma.
    if (count <= 0) continue;
    if (!text.empty()) text += ", ";
    text += std::to_string(count) + " " + GetErrorMsgPrefixByCount(prefix, count, true);
  }
  return ReportAnsi(text);
}

std::string ErrPrefixCaption(enumErrorMsgPrefix Prefix) {
  // Has to come before the table lookup: empNONE and values above it are not used as an index.
  if (Prefix >= empNONE) return {};
  return ReportAnsi(enumErrorMsgPrefixInfos[Prefix].Code);
}

// Malformed text ends in an exception, not a default value, so one bad code stops the whole
// filling that asked for it.
int32_t ReportStrToInt(const std::string& Text) {
  // A hexadecimal number names the 32 bits, so $FFFFFFFF is -1.
  int64_t value = 0;
  if (!TryReadIntegerWord(Text, 32, THexRange::BitPattern, value))
    throw EConvertError(StrFormat("'%s' is not a valid integer value", Text.c_str()));
  return static_cast<int32_t>(value);
}

// Puts back the same values as the member initialisers in the class; a new field has to be added
// in both places.
void TReportMessage::Reset() {
  TMDSource::Reset();
  TimeNow.clear();
  ErrCode = 0;
  LogLevel = llNONE;
  MsgPrefix = empNONE;
  ErrPrefix.clear();
  ErrMessage.clear();
}

// The caption is derived from Prefix here, so changing MsgPrefix alone leaves ErrPrefix behind.
// TimeNow is not touched; the caller sets it.
void TReportMessage::Assign(int32_t Code, enumLogLevel Level, enumErrorMsgPrefix Prefix, std::string Message) {
  ErrCode = Code;
  LogLevel = Level;
  MsgPrefix = Prefix;
  ErrPrefix = ErrPrefixCaption(Prefix);
  ErrMessage = std::move(Message);
}

// constinit makes the record ready before any dynamic initialiser runs, in whatever order the
// source files are initialised.
constinit const TSyClassInfo TReportMessage::ClassInfo =
    SyClassInfo<TReportMessage, TMDSource>("TReportMessage");

namespace {

// Registration, removal and ReportObjectClasses all follow this order. Adding a class also means
// raising the count asserted below.
constexpr TSyClass kRegistered[] = {
    &APIFiles::ClassInfo,
    &APIFile::ClassInfo,
    &APIFileMessage::ClassInfo,
    &ADataSets::ClassInfo,
    &ADataSet::ClassInfo,
    &ALIFGroups::ClassInfo,
    &ALIFGroup::ClassInfo,
    &ALIFGroupFiles::ClassInfo,
    &ALIFGroupFile::ClassInfo,
    &ALIFGroupMessages::ClassInfo,
    &ALIFGroupMessage::ClassInfo,
    &ASTFiles::ClassInfo,
    &ASTFile::ClassInfo,
    &ASTFileMessagesPart1::ClassInfo,
    &ASTFileMessagesPart2::ClassInfo,
    &ASTFileMessagesPart3::ClassInfo,
    &ASTFileMessage::ClassInfo,
    &AErrorsLimitsColl::ClassInfo,
    &AErrorsLimits::ClassInfo,
    &AXSDFiles::ClassInfo,
    &AXSDFile::ClassInfo,
    &AXSDFileMessagesPart::ClassInfo,
    &AXSDErrMessage::ClassInfo,
    &ALIDSKOColl::ClassInfo,
    &ALIDSKO::ClassInfo,
    &ALIErrorColl::ClassInfo,
    &ALIError::ClassInfo,
    &ALIFieldErrorsColl::ClassInfo,
    &ALIFieldErrors::ClassInfo,
    &ALIFieldErrorColl::ClassInfo,
    &ALIFieldError::ClassInfo,
    &AReportPartsColl::ClassInfo,
    &AReportPart::ClassInfo,
    &AReportPartVars::ClassInfo,
    &ADSKORowErrorsColl::ClassInfo,
    &ADSKORowErrors::ClassInfo,
    &ADSKORowErrorColl::ClassInfo,
    &ADSKORowError::ClassInfo,
    &ADSKOFldErrorColl::ClassInfo,
    &ADSKOFldError::ClassInfo,
    &ADSKOFldErrorMsgColl::ClassInfo,
    &ADSKOFldErrorMsg::ClassInfo,
    &ADSKORowZaklColl::ClassInfo,
    &ADSKORowZakl::ClassInfo,
    &ADSRowErrorsColl::ClassInfo,
    &ADSRowErrors::ClassInfo,
    &ADSFldErrorColl::ClassInfo,
    &ADSFldError::ClassInfo,
    &ADSFldErrorMsgColl::ClassInfo,
    &ADSFldErrorMsg::ClassInfo,
    &ADSVarErrorColl::ClassInfo,
    &ADSVarErrorMsg::ClassInfo,
    &ADSRuleErrorColl::ClassInfo,
    &ADSRuleError::ClassInfo,
    &ADSRuleVarErrorMsgColl::ClassInfo,
    &ADSRuleVarErrorMsg::ClassInfo,
    &ADSRuleErrorMsgColl::ClassInfo,
    &ADSRuleErrorMsg::ClassInfo,
    &ADSRuleFldColl::ClassInfo,
    &ADSRuleFld::ClassInfo,
    &ARuleChangedColl::ClassInfo,
    &ARuleChanged::ClassInfo,
};
static_assert(std::size(kRegistered) == 62, "every report object class but the base-set conclusions");

// The array is built on the first call, with every slot empty. Its size comes from rskDSRows,
// which must therefore stay the last stream kind.
std::array<TReportStreamFactory, rskDSRows + 1>& StreamFactories() {
  static std::array<TReportStreamFactory, rskDSRows + 1> factories;
  return factories;
}

}  // namespace

void RegisterReportObjectClasses() {
  for (TSyClass c : kRegistered) RegisterSyClass(c);
}
void UnRegisterReportObjectClasses() {
  for (TSyClass c : kRegistered) UnRegisterSyClass(c);
}
std::span<const TSyClass> ReportObjectClasses() { return kRegistered; }

// Hands back the factory that was installed before, so a caller can restore it later; an empty
// factory clears the slot.
TReportStreamFactory SetReportStreamFactory(TReportStreamKind Kind, TReportStreamFactory Factory) {
  return std::exchange(StreamFactories()[Kind], std::move(Factory));
}
// The result refers to the slot itself, so a later SetReportStreamFactory for the same kind
// changes what it shows.
const TReportStreamFactory& ReportStreamFactory(TReportStreamKind Kind) { return StreamFactories()[Kind]; }

TMDSourceIteratorRef ReportStreamIterator(TReportStreamKind Kind, TMDSource& Collection, const char* OwnLine) {
  try {
    const TReportStreamFactory& make = ReportStreamFactory(Kind);
    // Thrown inside the try, so an empty slot is reported under OwnLine just like a failure of the
    // reader itself.
    if (!make) throw Exception("Чтение файлов протоколирования для этого раздела не подключено.");
    return make(Collection);
  } catch (...) {
    RaiseWrapped(OwnLine);
  }
}

}  // namespace zavek
