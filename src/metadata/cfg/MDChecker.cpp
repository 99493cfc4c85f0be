/*
 * Runs the logical check over a metadata structure and turns the recorded messages into one
 * exception. Check refuses a null model and hands over to RunCheck, which empties the message
 * list, lets CheckSections walk the sections and calls RaiseReport if anything was recorded.
 * Failures that are not critical go to the application's error list on the way out and are
 * wrapped, except ExceptionCheckCFG, which keeps its own text. Beside this stand shared rules on
 * versions, masks, references and values; CheckFieldInitValue among them also records messages and
 * reads the date and time formats held by the checker.
 */
#include "metadata/cfg/MDChecker.h"

#include <utility>
#include <cstdio>
#include <limits>

#include "Common/kernel/DateTimeDecode.h"
#include "Common/kernel/DateTimeTextA.h"
#include "Common/kernel/NumTextA.h"
#include "Common/kernel/StrUtilsA.h"
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/cfg/MDCheckerSupport.h"
#include "metadata/cfg/MDIHist.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/FormatSettings.h"
#include "vocabulary/Exceptions.h"
#include "services/ZavekLog.h"

namespace zavek {

using checker::U;

namespace checker {

std::string SectMsg(TMDISectionKind kind, const char* suffix, ...) {
  // The checker builds one text per condition it checks, found or not:
  // texts that fit are formatted in one pass on the stack.
  std::string out = std::string("Раздел ") + Keyword(kind);
  char buf[512];
  va_list args;
  va_start(args, suffix);
  // The first pass consumes its argument list, so it works on a copy and args stays fresh for a
  // second pass.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(buf, sizeof(buf), suffix, copy);
  va_end(copy);
  // vsnprintf returns the length without the terminating zero, so 511 bytes fit into buf and 512
  // do not. A negative result, a formatting error, leaves the section prefix alone.
  if (n > 0 && static_cast<size_t>(n) < sizeof(buf)) {
    out.append(buf, static_cast<size_t>(n));
  } else if (n > 0) {
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(n));
    // The size given is one more than the room added, because the terminating zero lands on the
    // string's own terminator.
    std::vsnprintf(out.data() + at, static_cast<size_t>(n) + 1, suffix, args);
  }
  va_end(args);
  return out;
}

}  // namespace checker

namespace {

// The checks report into the application's list of database failures too,
// which an automation client reads.
void ReportToErrorList(const std::string& text, const char* className) {
  if (IClassFixedError* list = ErrorListFromBD()) list->Add(text, className);
}

// The report reaches the log even while logging is switched off; the log is
// switched off again afterwards, also when the write fails.
void LogForced(const std::string& text) {
  const bool wasEnabled = IsLogEnabled();
  if (!wasEnabled) LogEnable();
  try {
    LogMsg(text);
  } catch (...) {
    if (!wasEnabled) LogDisable();
    throw;
  }
  if (!wasEnabled) LogDisable();
}

// The automation object over a checker: it reads and drives the checker it
// was made for.
class TCMDChecker final : public IMDChecker {
 public:
  explicit TCMDChecker(TMDChecker& checker) : FChecker(checker) {}
  void SetMDVerFindWarning(const std::string& w) override { FChecker.SetMDVerFindWarning(w); }
  std::string MDVerFindWarning() const override { return FChecker.MDVerFindWarning(); }
  void Check(TMDOMetadata* MTD, bool WithoutExpressionControl) override { FChecker.Check(MTD, WithoutExpressionControl); }

 private:
  // Not owned: the checker holds this object in fCom and so outlives it.
  TMDChecker& FChecker;
};

// An 8-bit real number with a decimal point.
bool IsRealText(std::string_view t) {
  // Copied from the current settings once, on the first call; later changes to those settings do
  // not reach this copy.
  static const TFormatSettings pointSettings = [] {
    TFormatSettings s = FormatSettings();
    s.DecimalSeparator = '.';
    return s;
  }();
  TExtendedX87 v{0.0L};
  return TextToExtendedA(t.data(), static_cast<int>(t.size()), v, pointSettings);
}

bool IsInt32Text(std::string_view t) {
  int32_t v = 0;
  return TryStrToIntA(t, v);
}

}  // namespace

TMDChecker::TMDChecker(TMetadataTAMBRIX* aParent) : fParent(aParent) {}
TMDChecker::~TMDChecker() = default;

IMDChecker& TMDChecker::Com() {
  // Made on the first request; later calls hand out the same object, which the checker owns.
  if (!fCom) fCom = std::make_unique<TCMDChecker>(*this);
  return *fCom;
}

bool TMDChecker::CheckCondition(bool ok, std::string msg) {
  if (!ok) FCheckErrs.push_back(std::move(msg));
  return ok;
}

void TMDChecker::Check(TMDOMetadata* MTD, bool WithoutExpressionControl) {
  try {
    if (!MTD) throw Exception("Не указана контролируемая модель.");
    // Set before the call because RunCheck refuses to work while FMTD is null.
    FMTD = MTD;
    RunCheck(*MTD, WithoutExpressionControl);
  } catch (const ExceptionCheckCFG&) {
    // The refusal must reach the caller with its short text, so it is not wrapped like the others.
    throw;
  } catch (const std::exception&) {
    RaiseWrapped("Сбой контроля модели метаданных.");
  }
}

void TMDChecker::RunCheck(TMDOMetadata& MTD, bool WithoutExpressionControl) {
  try {
    if (!FMTD) throw Exception("Метаданные не загружены.");
    // A checker can be run again, and messages of the previous run would be counted into this
    // report. After a failed run the list stays readable through CheckErrs.
    FCheckErrs.clear();
    CheckSections(MTD, WithoutExpressionControl);
    if (FCheckErrs.empty()) return;
    // Thrown inside the try block, so the report passes through the handlers below: an ordinary
    // one is listed, logged and wrapped, while ExceptionCheckCFG is listed with its short text and
    // passed on.
    RaiseReport();
  } catch (const ExceptionCheckCFG& e) {
    ReportToErrorList(e.what(), "ExceptionCheckCFG");
    throw;
  } catch (const Exception& e) {
    // A critical exception leaves this method unwrapped, neither listed nor logged here.
    if (e.IsCritical()) throw;
    ReportToErrorList(e.what(), "Exception");
    LogMsg(e.what());
    RaiseWrapped("Сбой контроля метаданных.");
  } catch (const std::exception& e) {
    ReportToErrorList(e.what(), "Exception");
    LogMsg(e.what());
    RaiseWrapped("Сбой контроля метаданных.");
  }
}

void TMDChecker::RaiseReport() {
  std::string s = StrFormat("Логический контроль метаданных выявил ошибки в количестве: %d",
                            static_cast<int>(FCheckErrs.size()));
  // Numbered from 1 in the order of recording: two messages give the count 2 and the lines "1.
  // ..." and "2. ...".
  for (size_t i = 0; i < FCheckErrs.size(); ++i)
    s += StrFormat("\r\n%d. %s", static_cast<int>(i + 1), FCheckErrs[i].c_str());
  if (!FMDVerFindWarning.empty())
    s = "\r\nДетальная информация процедуры подбора актуальной версии метаданных:\r\n" + FMDVerFindWarning +
        "\r\n\r\n" + s;
  if (FMDError.Contains(tmErrorForUser)) {
    // The exception below carries only a short text, so the full report has to reach the log even
    // when logging is off.
    LogForced(s);
    throw ExceptionCheckCFG("Загрузка выбранной конфигурации метаданных в режиме ПЛ не допускается.");
  }
  throw Exception(s);
}

std::string TMDChecker::SelectedVersionMCD() const {
  PMDIStructVer ver = fParent ? fParent->MDR().MDInfo().Info() : nullptr;
  if (!ver) ver = MDIHist().StructVerLast();
  // A version introduced by several program versions lists them with ";";
  // the first is the one it came with.
  const std::string& v = ver->VersionMCD;
  // Without a ";" find returns npos and substr yields the whole text.
  return v.substr(0, v.find(';'));
}

void TMDChecker::CheckSections(TMDOMetadata& MTD, bool WithoutExpressionControl) {
  CheckOperationModes(MTD.OperationModes());
  CheckDBWriteInfo(&MTD.DBWriteInfo());
  // The file settings go along because their block names are the header-variable prefixes that
  // message texts of a data set may use.
  CheckDatasetMetadata(MTD.Datasets(), MTD.FileSettings(), WithoutExpressionControl);
  CheckDatasetsKO(MTD.DatasetsKO());
  CheckDataFileMetadata(MTD.FileSettings());
  CheckOperations(MTD.Operations());
  CheckSessionInfo(MTD.SessionInfo());
}

// ---- shared rules

int TMDChecker::CompareVersions(std::string_view A, std::string_view B) {
  const auto parts = [](std::string_view v) {
    std::vector<std::string_view> out;
    for (;;) {
      const size_t p = v.find('.');
      out.push_back(v.substr(0, p));
      if (p == std::string_view::npos) break;
      v.remove_prefix(p + 1);
    }
    return out;
  };
  const auto a = parts(A), b = parts(B);
  // Only the parts both versions have are compared, so "1.17" and "1.17.6" count as equal.
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int32_t x = StrToIntA(a[i]), y = StrToIntA(b[i]);
    if (x > y) return static_cast<int>(i);
    if (x < y) return -static_cast<int>(i);
  }
  return 0;
}

bool TMDChecker::IsRepeatMaskValid(std::string_view Mask) {
  const auto trimmed = [](std::string_view t) {
    while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ') t.remove_prefix(1);
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ') t.remove_suffix(1);
    return t;
  };
  std::string s(trimmed(Mask));
  // Both texts to cut are two characters long, which the erase count relies on. "\d{1,3}||\d{2}"
  // becomes "{1,3}{2}".
  for (const char* cut : {"||", "\\d"})
    for (size_t p; (p = s.find(cut)) != std::string::npos;) s.erase(p, 2);
  for (;;) {
    // Each round takes one group off the front: "{1,3}{2}" gives the bounds 1 and 3, then "{2}"
    // gives the single bound 2 and the text is used up.
    const size_t open = s.find('{'), close = s.find('}'), comma = s.find(',');
    if (open == std::string::npos || close == std::string::npos) return false;
    // The default of a passes the integer test, so a group with a single bound is judged by b
    // alone.
    std::string a = "0", b;
    if (comma != std::string::npos && comma > open && comma < close) {
      a = s.substr(open + 1, comma - open - 1);
      b = s.substr(comma + 1, close - comma - 1);
    } else if (close > open) {
      b = s.substr(open + 1, close - open - 1);
    }
    if (!IsInt32Text(a) || !IsInt32Text(b)) return false;
    s.erase(0, close + 1);
    // Anything left over starts another round, so trailing text without braces makes the mask
    // invalid.
    if (s.empty()) return true;
  }
}

namespace {

// The number of set-valued variables the words of the expression name,
// stopping once limit is reached.
int CountSetVars(const TMDOVars& Vars, std::string_view Expression, int limit) {
  int found = 0;
  for (size_t i = 0; i < Expression.size() && found < limit;) {
    // The last word has no space after it; min turns npos into the end of the text, which also
    // ends the loop.
    const size_t end = std::min(Expression.find(' ', i), Expression.size());
    // Consecutive spaces give empty words, which are skipped.
    if (end > i) {
      const TMDOVar* v = Vars.VarByID(Expression.substr(i, end - i));
      if (v && v->FlagSetValue == fsvSetOn) ++found;
    }
    i = end + 1;
  }
  return found;
}

}  // namespace

bool TMDChecker::HasSetVar(const TMDOVars& Vars, std::string_view Expression) {
  return CountSetVars(Vars, Expression, 1) >= 1;
}

bool TMDChecker::AtMostOneSetVar(const TMDOVars& Vars, std::string_view Expression) {
  // The limit of 2 lets the count stop at the second hit, as more would not change the answer.
  return CountSetVars(Vars, Expression, 2) < 2;
}

bool TMDChecker::FieldRefsExist(const std::function<bool(int32_t)>& fieldByNPP, std::string_view FormatDef) {
  bool result = false, open = false;
  std::string digits;
  for (const char c : FormatDef) {
    // A new "!" drops the digits gathered so far and starts a reference of its own.
    if (c == '!') {
      open = true;
      digits.clear();
      continue;
    }
    if (!open) continue;
    if (c >= '0' && c <= '9') {
      digits += c;
      continue;
    }
    // The first character that is no digit closes the reference: in "!12;" field 12 is looked up
    // at the ";". Digits that run to the end of the text are never looked up.
    open = false;
    int32_t npp = 0;
    if (!digits.empty() && TryStrToIntA(digits, npp)) {
      if (!fieldByNPP(npp)) return false;
      result = true;
    }
  }
  return result;
}

bool TMDChecker::FieldRefsExist(const TMDODatasetKO& DatasetKO, std::string_view FormatDef) {
  return FieldRefsExist([&](int32_t npp) { return DatasetKO.Fields().FieldByNPP(npp) != nullptr; }, FormatDef);
}

bool TMDChecker::CheckOutDirect(enumOutDirect& OutDirect, TAppMode mode, std::string_view versionMCD) {
  // Judged on the value as it came in, because the adjustment below may overwrite an unknown
  // direction with a known one.
  bool result = OutDirect < oudNONE;
  const bool inRange =
      CompareVersions(versionMCD, "1.17.6.267") >= 0 && CompareVersions(versionMCD, "1.17.7.101") < 0;
  const bool dbMode = mode == apmZAVEKOLM || mode == apmZAVEKTORV;
  if (dbMode) {
    if (OutDirect == odrAll) OutDirect = odrDBAll;
    if (OutDirect == odrDBStandAlone) {
      // Returns before the assignment, so a refused direction keeps its value.
      if (!inRange) return false;
      OutDirect = odrDB;
    }
  } else {
    OutDirect = odrFile;
  }
  if (OutDirect == odrDB) result = result && dbMode;
  if (mode == apmZAVEKOLM) result = result && OutDirect != odrTable;
  return result;
}

bool TMDChecker::CheckConstValue(enumTypeConst TypeConst, std::string_view Text) {
  TDateTime dt = 0;
  switch (TypeConst) {
    case tcDATE:
      return TryTextToDateDMY(Text, dt, '.');
    // "10:20:30" has two colons and is read as "10:20:30:0".
    case tcTIME: {
      // Milliseconds may be left out.
      if (CountChar(':', Text) == 2) return TryTextToTimeHMSZ(std::string(Text) + ":0", dt, ':');
      return TryTextToTimeHMSZ(Text, dt, ':');
    }
    case tcDATETIME: {
      TExtendedX87 v{0.0L};
      return TextToDateTimeByWords(Text, v, 0, '.', ':');
    }
    case tcREAL:
      return IsRealText(Text);
    // A constant may take 64 bits, while the initial value of an integer field must fit into 32.
    case tcINT: {
      int64_t v = 0;
      return TryStrToInt64A(Text, v);
    }
    case tcSTRING:
      return true;
    default:
      return false;
  }
}

bool TMDChecker::CheckFieldInitValue(const TMDODatasetField& Field, TMDOConsts& Consts) {
  const std::string& init = Field.InitValue;
  std::string t = UnEscapeStr(init, {});
  // A leading "$" marks a parameter. The two current-time names are replaced by start texts; any
  // other, "$EMPTY" included, must be found among the constants with a value that is not empty.
  if (!init.empty() && init[0] == '$') {
    if (init == "$NOW") {
      t = StartDateText();
    } else if (init == "$NOW_TIME") {
      t = StartTimeText();
    } else {
      t.clear();
      for (int32_t i = 0; i < Consts.GetCount(); ++i) {
        const TMDOConst* c = Consts.Items(i);
        if (c->Id != init) continue;
        // Compares the numeric values of two different enums, so enumTypeConst and enumTypeField
        // must keep matching types at equal numbers.
        if (static_cast<int>(c->TypeConst) != static_cast<int>(Field.TypeField)) {
          CheckCondition(false, [&]() -> std::string { return StrFormat("Не совпадение типов. Тип поля %s.%s не совпадает с типом костанты %s.%s",
                                          U(Field.Id).c_str(), std::string(enumTypeFieldInfos[Field.TypeField].Code).c_str(),
                                          U(c->Id).c_str(), std::string(enumTypeConstInfos[c->TypeConst].Code).c_str()); });
          // The message is already recorded; true keeps the caller from reporting the same field
          // again.
          return true;
        }
        t = c->GetValue();
        break;
      }
      // No constant of that name and a constant with an empty value both end up here.
      if (t.empty()) {
        CheckCondition(false, [&]() -> std::string { return StrFormat("Неизвестный параметр инициализации %s", U(init).c_str()); });
        return true;
      }
    }
  }
  switch (Field.TypeField) {
    case tfDATE:
    case tfTIME:
    case tfDATETIME: {
      // Accepted without decoding, so "$NOW" fits a time field as well, whatever its mask.
      if (init == "$NOW" || init == "$EMPTY") return true;
      // These formats belong to the data set being checked and must be prepared before its initial
      // values are judged, or the text is decoded by another data set's masks.
      const TDateTimeFormat* f = Field.TypeField == tfDATE   ? &DtFormat_CurrDS
                                 : Field.TypeField == tfTIME ? &TmFormat_CurrDS
                                                             : &DtTmFormat_CurrDS;
      TDateTime v = 0;
      return DecodeDateTimeText(t.data(), static_cast<int>(t.size()), f, v, false);
    }
    case tfREAL:
      return IsRealText(t);
    case tfINT:
      return IsInt32Text(t);
    case tfSTRING:
      return true;
    default:
      return false;
  }
}

void InstallMDChecker() {
  // The flag picks the class: true gives the plain full check, false the editor's, which adds the
  // operation links. The checker keeps the parent's address, so the facade must outlive it.
  SetMDCheckerFactory([](TMetadataTAMBRIX& parent, bool OldChecker) -> std::unique_ptr<IMDChecker> {
    if (OldChecker) return std::make_unique<TMDChecker>(&parent);
    return std::make_unique<TMDCheckerForEditor>(&parent);
  });
}

}  // namespace zavek
