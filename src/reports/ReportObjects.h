#pragma once
// What the report objects share: the declaration of their class records, the
// computed attributes, the row words and detail texts of the protocols, the
// message family, the registration of the classes and the hook through which
// the streaming collections get their row readers.
//
// Every report object is a TMDSource: its attributes are its class's property
// table (windows-1251 texts, Booleans, 32- and 64-bit integers), its children
// its fixed child collections in creation order, then its items. A computed
// attribute has a setter that does nothing, so a saved object loads back.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "vocabulary/RunVocabulary.h"
#include "reports/MDSource.h"

namespace zavek {

class ILoggerDataSet;
class TLogger2OperInfo;
class TReport;

// The class record of a report object.
#define ZAVEK_REPORT_CLASS                     \
 public:                                       \
  static const TSyClassInfo ClassInfo;         \
  TSyClass ClassType() const override { return &ClassInfo; }

// An attribute read through a getter whose setter does nothing.
template <auto Get>
constexpr TSyPropInfo ReportComputed(const char* Name, TSyPropKind Kind) {
  TSyPropInfo p = SyProp<Get>(Name, Kind);
  p.SetValue = [](TSyPersistent&, const TSyValue&) {};
  return p;
}
template <auto Get>
constexpr TSyPropInfo ReportComputed(const char* Name) {
  return ReportComputed<Get>(Name, sy_prop::DefaultKind<typename sy_prop::TAccess<Get>::Type>());
}
// A text attribute: windows-1251 bytes.
template <auto Get>
constexpr TSyPropInfo ReportText(const char* Name) {
  return SyProp<Get>(Name, tkLString);
}

// The windows-1251 bytes of a text of the program.
std::string ReportAnsi(std::string_view Utf8);

enum TRowWordCase { rwcGenitive, rwcPrepositional };
// The word for a count of records (ЭВИ) or rows: "записей", "записи",
// "записях" or "строк", "строки", "строке", "строках" (windows-1251).
std::string RowCountWord(int64_t Count, bool IsEVI, TRowWordCase Case);

// The counters of one check by prefix.
struct TPrefixCounters {
  int64_t NS = 0, N = 0, PS = 0, P = 0, I = 0;
};
// "2 несоответствия, 1 предупреждение": the counters above zero in the order
// NS, PS, N, P, I (I left out when WithInformation is false), each with the
// word of its prefix for that count in lower case (windows-1251).
std::string ErrorsDetailText(const TPrefixCounters& C, bool WithInformation = true);
// The caption of a message prefix ("НЕСООТВЕТСТВИЕ"), windows-1251; empty
// for empNONE.
std::string ErrPrefixCaption(enumErrorMsgPrefix Prefix);
// A 32-bit integer as a template writes it into a code attribute: leading
// blanks, an optional sign, decimal digits or a hexadecimal number after "$",
// "0x" or "x"; "'%s' is not a valid integer value" otherwise.
int32_t ReportStrToInt(const std::string& Text);

// One logged message shown in a protocol. The classes of the family differ
// only in the attributes they publish.
class TReportMessage : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  TReportMessage() = default;
  void Reset() override;

  std::string TimeNow;
  int32_t ErrCode = 0;
  enumLogLevel LogLevel = llNONE;
  enumErrorMsgPrefix MsgPrefix = empNONE;
  std::string ErrPrefix;
  std::string ErrMessage;

  std::string GetErrCodeStr() const { return std::to_string(ErrCode); }
  void SetErrCodeStr(const std::string& Value) { ErrCode = ReportStrToInt(Value); }
  // Fills the message from a logged record: the prefix caption goes along.
  void Assign(int32_t Code, enumLogLevel Level, enumErrorMsgPrefix Prefix, std::string Message);
};

// Registers the report object classes under their class names (all but
// ADSRowZaklColl and ADSRowZakl), so that a saved object tree loads back and
// a collection can be copied deeply.
void RegisterReportObjectClasses();
void UnRegisterReportObjectClasses();
// The classes registered, in registration order.
std::span<const TSyClass> ReportObjectClasses();

// The four collections whose items are read while a template walks them
// (the service-tag files, the XSD files, the KO rows and the base-set rows)
// get their iterator from the reader installed for their kind. A collection
// without a reader fails with its own line.
enum TReportStreamKind { rskSTFiles, rskXSDFiles, rskDSKORows, rskDSRows };
using TReportStreamFactory = std::function<TMDSourceIteratorRef(TMDSource& Collection)>;
TReportStreamFactory SetReportStreamFactory(TReportStreamKind Kind, TReportStreamFactory Factory);
const TReportStreamFactory& ReportStreamFactory(TReportStreamKind Kind);
// The iterator of such a collection; any failure is raised again under the
// collection's own line.
TMDSourceIteratorRef ReportStreamIterator(TReportStreamKind Kind, TMDSource& Collection, const char* OwnLine);

}  // namespace zavek
