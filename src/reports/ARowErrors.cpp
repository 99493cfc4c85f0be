/*
 * Registers the report classes of the row findings with their properties and gives these classes
 * their working methods: building the fixed child collections, clearing a row for reuse, finding
 * an entry by its key and composing the row text. The property tables point at class members, and
 * each ClassInfo ties a class to its base and, where given, its table. A row is filled through its
 * child collections, tested with IsEmpty or IsOnlyVarErrors and emptied by ClearRow. The two
 * row-set collections hand out stream iterators, but only once the pointers they check have been
 * set.
 */
#include "reports/ARowErrors.h"

#include "platform/Cp1251Case.h"
#include "platform/Exception.h"

namespace zavek {

namespace {

// Kept apart because two tables list it. The value is computed by GetErrCodeStr, while the prefix
// and the text are read straight from members.
constexpr TSyPropInfo ErrCodeStrProp() {
  return ReportComputed<&TReportMessage::GetErrCodeStr>("ErrCodeStr", tkLString);
}
constexpr TSyPropInfo kMessageProps[] = {
    ErrCodeStrProp(),
    ReportText<&TReportMessage::ErrPrefix>("ErrPrefix"),
    ReportText<&TReportMessage::ErrMessage>("ErrMessage"),
};
// Leaves out ErrCodeStr: a conclusion shows its prefix and text but no code.
constexpr TSyPropInfo kConclusionProps[] = {
    ReportText<&TReportMessage::ErrPrefix>("ErrPrefix"),
    ReportText<&TReportMessage::ErrMessage>("ErrMessage"),
};
// Repeats the three message entries because a class is registered with a single table, then adds
// the hint and a flag that is true when the hint is not empty.
constexpr TSyPropInfo kRuleMessageProps[] = {
    ErrCodeStrProp(),
    ReportText<&TReportMessage::ErrPrefix>("ErrPrefix"),
    ReportText<&TReportMessage::ErrMessage>("ErrMessage"),
    ReportText<&ADSRuleErrorMsg::HintCorrect>("HintCorrect"),
    ReportComputed<&ADSRuleErrorMsg::HintCorrectExist>("HintCorrectExist"),
};
constexpr TSyPropInfo kADSKOFldErrorProps[] = {
    ReportText<&ADSKOFldError::FieldName>("FieldName"),
    ReportText<&ADSKOFldError::FieldValue>("FieldValue"),
};
// RowNumber is a method here, composed from the logged row and the XML position. In the
// ADSRowErrors table below it is a stored string.
constexpr TSyPropInfo kADSKORowErrorsProps[] = {
    ReportComputed<&ADSKORowErrors::RowNumber>("RowNumber", tkLString),
    ReportText<&ADSKORowErrors::FileName>("FileName"),
    ReportText<&ADSKORowErrors::DSKOName>("DSKOName"),
    SyProp<&ADSKORowErrors::DSKONameNeedPrint>("DSKONameNeedPrint"),
    SyProp<&ADSKORowErrors::ShowErrorLimitsMessageDSKO>("ShowErrorLimitsMessageDSKO"),
};
constexpr TSyPropInfo kADSFldErrorProps[] = {
    ReportText<&ADSFldError::FieldName>("FieldName"),
    ReportText<&ADSFldError::FieldValue>("FieldValue"),
    ReportText<&ADSFldError::FieldNameKO>("FieldNameKO"),
    ReportComputed<&ADSFldError::FieldInfoPrint>("FieldInfoPrint"),
    ReportComputed<&ADSFldError::FieldNameKOPrint>("FieldNameKOPrint"),
};
constexpr TSyPropInfo kADSRuleFldProps[] = {
    ReportText<&ADSRuleFld::FieldName>("FieldName"),
    ReportText<&ADSRuleFld::FieldValue>("FieldValue"),
    ReportText<&ADSRuleFld::FieldNameKO>("FieldNameKO"),
};
constexpr TSyPropInfo kADSRuleErrorProps[] = {ReportText<&ADSRuleError::RuleText>("RuleText")};
constexpr TSyPropInfo kADSRowErrorsProps[] = {
    ReportText<&ADSRowErrors::RowNumber>("RowNumber"),
    ReportText<&ADSRowErrors::DSKORowInfo>("DSKORowInfo"),
    SyProp<&ADSRowErrors::ShowErrorLimitsMessageDS>("ShowErrorLimitsMessageDS"),
};

// The first child of exactly the class T that Match accepts.
template <class T, class F>
T* FindChild(const TMDSource& Coll, F&& Match) {
  // Walks in index order and stops at the first match. The ClassType test must come before the
  // cast, since static_cast checks nothing; a child of a derived class has another ClassInfo and
  // is passed over.
  for (int i = 0; i < Coll.Count(); ++i) {
    TSyPersistent* p = Coll.Get(i);
    if (p->ClassType() == &T::ClassInfo && Match(*static_cast<T*>(p))) return static_cast<T*>(p);
  }
  return nullptr;
}

template <class T>
T* LastChild(const TMDSource& Coll) {
  // The Count test keeps the index from becoming -1 on an empty collection. The dynamic_cast also
  // gives null when the last child is of another class.
  return Coll.Count() > 0 ? dynamic_cast<T*>(Coll.Get(Coll.Count() - 1)) : nullptr;
}

// "-2" passes as a line number here, so RowNumber has to test for that end-of-file mark itself.
bool IsLineNumber(const std::string& NL) { return !NL.empty() && NL != "0"; }

}  // namespace

// __VA_OPT__ drops the comma when no table is given, so classes without a table use the same
// macro. #Cls passes the C++ class name as text, so renaming a class changes that text too.
// constinit demands constant initialisation, which keeps ClassInfo independent of the start-up
// order of other files.
#define ZAVEK_REPORT_CLASS_INFO(Cls, Base, ...) \
  constinit const TSyClassInfo Cls::ClassInfo = SyClassInfo<Cls, Base>(#Cls __VA_OPT__(, ) __VA_ARGS__)

ZAVEK_REPORT_CLASS_INFO(ADSKORowError, TReportMessage, kMessageProps);
ZAVEK_REPORT_CLASS_INFO(ADSKORowErrorColl, TMDSource);
ZAVEK_REPORT_CLASS_INFO(ADSKOFldErrorMsg, TReportMessage, kMessageProps);
ZAVEK_REPORT_CLASS_INFO(ADSKOFldErrorMsgColl, TMDSource);
ZAVEK_REPORT_CLASS_INFO(ADSKOFldError, TMDSource, kADSKOFldErrorProps);
ZAVEK_REPORT_CLASS_INFO(ADSKOFldErrorColl, TMDSource);
ZAVEK_REPORT_CLASS_INFO(ADSKORowZakl, TReportMessage, kConclusionProps);
ZAVEK_REPORT_CLASS_INFO(ADSKORowZaklColl, TMDSource);
ZAVEK_REPORT_CLASS_INFO(ADSKORowErrors, TMDSource, kADSKORowErrorsProps);
ZAVEK_REPORT_CLASS_INFO(ADSKORowErrorsColl, TMDSource);
ZAVEK_REPORT_CLASS_INFO(ADSFldErrorMsg, TReportMessage, kMessageProps);
ZAVEK_REPORT_CLASS_INFO(ADSFldErrorMsgColl, TMDSource);
ZAVEK_REPORT_CLASS_INFO(ADSFldError, TMDSource, kADSFldErrorProps);
ZAVEK_REPORT_CLASS_INFO(ADSFldErrorColl, TMDSource);
// The one message class without a table: ErrVarId and the flags are for the code that fills the
// row, not listed as properties.
ZAVEK_REPORT_CLASS_INFO(ADSVarErrorMsg, TReportMessage);
ZAVEK_REPORT_CLASS_INFO(ADSVarErrorColl, TMDSource);
ZAVEK_REPORT_CLASS_INFO(ADSRuleFld, TMDSource, kADSRuleFldProps);
ZAVEK_REPORT_CLASS_INFO(ADSRuleFldColl, TMDSource);
ZAVEK_REPORT_CLASS_INFO(ADSRuleVarErrorMsg, TReportMessage, kMessageProps);
ZAVEK_REPORT_CLASS_INFO(ADSRuleVarErrorMsgColl, TMDSource);
ZAVEK_REPORT_CLASS_INFO(ADSRuleErrorMsg, TReportMessage, kRuleMessageProps);
ZAVEK_REPORT_CLASS_INFO(ADSRuleErrorMsgColl, TMDSource);
ZAVEK_REPORT_CLASS_INFO(ADSRuleError, TMDSource, kADSRuleErrorProps);
ZAVEK_REPORT_CLASS_INFO(ADSRuleErrorColl, TMDSource);
ZAVEK_REPORT_CLASS_INFO(ADSRowZakl, TReportMessage, kConclusionProps);
ZAVEK_REPORT_CLASS_INFO(ADSRowZaklColl, TMDSource);
ZAVEK_REPORT_CLASS_INFO(ADSRowErrors, TMDSource, kADSRowErrorsProps);
ZAVEK_REPORT_CLASS_INFO(ADSRowErrorsColl, TMDSource);

// ---- KO control

ADSKOFldErrorMsg* ADSKOFldErrorMsgColl::Last() const { return LastChild<ADSKOFldErrorMsg>(*this); }

ADSKOFldError::ADSKOFldError() { AddNew<ADSKOFldErrorMsgColl>(); }

// The id is compared with FieldName exactly, including case: "Sum" does not find "SUM".
ADSKOFldError* ADSKOFldErrorColl::FindDSKOFldErrorByFieldId(std::string_view FieldId) const {
  return FindChild<ADSKOFldError>(*this, [&](const ADSKOFldError& f) { return f.FieldName == FieldId; });
}

// Creates the collections that the accessors dereference without a null check, so each accessor
// needs its AddNew here.
ADSKORowErrors::ADSKORowErrors() {
  ResetOwn();
  AddNew<ADSKORowErrorColl>();
  AddNew<ADSKOFldErrorColl>();
  AddNew<ADSKORowZaklColl>();
}

void ADSKORowErrors::Reset() {
  TMDSource::Reset();
  ResetOwn();
}

void ADSKORowErrors::ResetOwn() {
  ShowErrorLimitsMessageDSKO = false;
  RowNumberKO.clear();
  FileName.clear();
  FileNameCode.clear();
  DSKOName.clear();
  DSKONameNeedPrint = false;
  XMLRecID.clear();
  XMLRowNumNL.clear();
}

void ADSKORowErrors::ClearRow() {
  DSKORowErrorColl().Clear();
  DSKOFldErrorColl().Clear();
  DSKORowZaklColl().Clear();
  // The row's collections were cleared one by one because they must remain its children; this
  // resets only what the row itself holds.
  Reset();
}

std::string ADSKORowErrors::RowNumber() const {
  std::string text = RowNumberKO;
  // A logged "-1" gives way to the XML line: with line "15" the text becomes "0(15)". Without a
  // usable line it stays "-1".
  if (text == "-1" && IsLineNumber(XMLRowNumNL)) text = "0(" + XMLRowNumNL + ")";
  // The end mark replaces whatever was built so far, even "0(-2)" from the step above. The header
  // case appends instead, giving "0 (заголовок файла)", and then ignores a record id.
  if (XMLRowNumNL == "-2") {
    text = ReportAnsi(" (конец файла)");
  } else if (text == "0") {
    text += ReportAnsi(" (заголовок файла)");
  } else if (!XMLRecID.empty()) {
    // Row "12" with record "A7" and line "340" gives "12 RecID=A7(340)"; with line "0" or an empty
    // one, "12 RecID=A7".
    text += " RecID=" + XMLRecID;
    if (IsLineNumber(XMLRowNumNL)) text += "(" + XMLRowNumNL + ")";
  }
  return text;
}

bool ADSKORowErrors::IsEmpty() const {
  return DSKORowErrorColl().Count() == 0 && DSKOFldErrorColl().Count() == 0 && DSKORowZaklColl().Count() == 0;
}

TMDSourceIteratorRef ADSKORowErrorsColl::GetCommonIterator() {
  try {
    // Thrown inside the try so that this text goes through RaiseWrapped and gains the context of
    // the iterator's creation.
    if (!LOI) throw Exception("Не определен объект с информацией о текущей операции.");
  } catch (...) {
    RaiseWrapped("Сбой создания парсера-итератора для ошибок DSKO.");
  }
  return ReportStreamIterator(rskDSKORows, *this, "Сбой создания парсера-итератора для ошибок DSKO.");
}

// ---- Base-set control

ADSFldErrorMsg* ADSFldErrorMsgColl::Last() const { return LastChild<ADSFldErrorMsg>(*this); }

ADSFldError::ADSFldError() { AddNew<ADSFldErrorMsgColl>(); }

bool ADSFldError::FieldNameKOPrint() const {
  // "inn" beside "INN" gives false, since both sides are raised to upper case first. An empty KO
  // name is never printed.
  return !FieldNameKO.empty() && Cp1251UpperCopy(FieldNameKO) != Cp1251UpperCopy(FieldName);
}

ADSFldError* ADSFldErrorColl::FindDSFldErrorByFieldId(std::string_view FieldId) const {
  return FindChild<ADSFldError>(*this, [&](const ADSFldError& f) { return f.FieldName == FieldId; });
}

ADSVarErrorMsg* ADSVarErrorColl::FindDSVarErrorByVarId(std::string_view VarId) const {
  return FindChild<ADSVarErrorMsg>(*this, [&](const ADSVarErrorMsg& m) { return m.ErrVarId == VarId; });
}

ADSRuleError::ADSRuleError() {
  AddNew<ADSRuleVarErrorMsgColl>();
  AddNew<ADSRuleErrorMsgColl>();
  AddNew<ADSRuleFldColl>();
}

// Both parts must match: the same code under rule index 0 and rule index 1 makes two separate
// entries.
ADSRuleError* ADSRuleErrorColl::FindDSRuleErrorByErrCode(int32_t ErrCode, int32_t RuleIndex) const {
  return FindChild<ADSRuleError>(
      *this, [&](const ADSRuleError& r) { return r.ErrCode == ErrCode && r.RuleIndex == RuleIndex; });
}

ADSRowErrors::ADSRowErrors() {
  AddNew<ADSFldErrorColl>();
  AddNew<ADSVarErrorColl>();
  AddNew<ADSRuleErrorColl>();
  AddNew<ADSRowZaklColl>();
}

void ADSRowErrors::Reset() {
  TMDSource::Reset();
  RowNumber.clear();
  DSKORowInfo.clear();
  ShowErrorLimitsMessageDS = false;
  DSKORowInfoAsStr.clear();
  RowErrInfoExist = false;
}

void ADSRowErrors::ClearRow() {
  DSFldErrorColl().Clear();
  DSVarErrorColl().Clear();
  DSRuleErrorColl().Clear();
  DSRowZaklColl().Clear();
  Reset();
}

bool ADSRowErrors::IsEmpty() const {
  return DSFldErrorColl().Count() == 0 && DSVarErrorColl().Count() == 0 && DSRuleErrorColl().Count() == 0 &&
         DSRowZaklColl().Count() == 0;
}

// False for an empty row too, because at least one variable error is required.
bool ADSRowErrors::IsOnlyVarErrors() const {
  return DSFldErrorColl().Count() == 0 && DSVarErrorColl().Count() > 0 && DSRuleErrorColl().Count() == 0 &&
         DSRowZaklColl().Count() == 0;
}

TMDSourceIteratorRef ADSRowErrorsColl::GetCommonIterator() {
  try {
    if (!LOI) throw Exception("Не определен объект с информацией о текущей операции.");
    // This collection needs the data set description as well as the operation, and reports which
    // of the two is absent.
    if (!DSI) throw Exception("Не определено описание целевого базового набора.");
  } catch (...) {
    RaiseWrapped("Сбой создания парсера-итератора для ошибок DS.");
  }
  return ReportStreamIterator(rskDSRows, *this, "Сбой создания парсера-итератора для ошибок DS.");
}

}  // namespace zavek
