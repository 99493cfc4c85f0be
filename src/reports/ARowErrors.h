/*
 * Declares the object tree that holds one row's findings for a report: a row owns one collection
 * per kind of finding, and a field or rule entry owns the collections of its messages.
 * Constructors create these fixed collections and the accessors look them up by class, so they
 * must stay in place for as long as their owner is used. Add methods append an entry and return a
 * reference for the caller to fill; find methods return null when nothing matches. The row-set
 * collections at the top of each tree are walked through their own iterator, which needs their
 * pointers set beforehand.
 */
#pragma once
// The report objects of the value-control appendices: the findings of one
// source row of the KO control (ADSKORowErrors) and of the base-set control
// (ADSRowErrors). Their collections read the rows from the logger files while
// a template walks them, refilling one row object per row: the row object is
// cleared (its child collections emptied, then Reset) before each row.
#include <cstdint>
#include <string>
#include <vector>

#include "reports/ReportObjects.h"

namespace zavek {

// ---- KO control

class ADSKORowError : public TReportMessage {
  ZAVEK_REPORT_CLASS
};
class ADSKORowErrorColl : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ADSKORowError& AddDSKORowError() { return AddNew<ADSKORowError>(); }
};
class ADSKOFldErrorMsg : public TReportMessage {
  ZAVEK_REPORT_CLASS
};
class ADSKOFldErrorMsgColl : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ADSKOFldErrorMsg& AddDSKOFldErrorMsg() { return AddNew<ADSKOFldErrorMsg>(); }
  // Null when there is no message yet, so test the result before use.
  ADSKOFldErrorMsg* Last() const;
};
// One field with the messages about it. FieldName doubles as the key that
// FindDSKOFldErrorByFieldId compares.
class ADSKOFldError : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ADSKOFldError();
  // Const, yet it returns a modifiable collection: constness of the entry does not extend to its
  // children.
  ADSKOFldErrorMsgColl& DSKOFldErrorMsgColl() const { return *ChildOf<ADSKOFldErrorMsgColl>(); }
  std::string FieldName;
  std::string FieldValue;
};
class ADSKOFldErrorColl : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ADSKOFldError& AddDSKOFldError() { return AddNew<ADSKOFldError>(); }
  ADSKOFldError* FindDSKOFldErrorByFieldId(std::string_view FieldId) const;
};
// Printed without an error code, unlike the row and field messages.
class ADSKORowZakl : public TReportMessage {
  ZAVEK_REPORT_CLASS
};
class ADSKORowZaklColl : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ADSKORowZakl& AddDSKORowZakl() { return AddNew<ADSKORowZakl>(); }
};

// One object serves many rows, so a new per-row field must also be cleared in ResetOwn, or its
// value will show up in the next row.
class ADSKORowErrors : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ADSKORowErrors();
  void Reset() override;
  // Empties the three child collections, then Reset: the object is ready
  // for the next row.
  void ClearRow();

  ADSKORowErrorColl& DSKORowErrorColl() const { return *ChildOf<ADSKORowErrorColl>(); }
  ADSKOFldErrorColl& DSKOFldErrorColl() const { return *ChildOf<ADSKOFldErrorColl>(); }
  ADSKORowZaklColl& DSKORowZaklColl() const { return *ChildOf<ADSKORowZaklColl>(); }

  std::string FileName;
  std::string DSKOName;
  bool DSKONameNeedPrint = false;
  bool ShowErrorLimitsMessageDSKO = false;
  // The row as logged, kept as text because RowNumber gives "-1" and "0" meanings of their own.
  std::string RowNumberKO;
  std::string FileNameCode;
  std::string DSKOId;     // kept by Reset
  bool MainDSKO = true;   // kept by Reset
  // When not empty, RowNumber adds it as " RecID=", except for the file header and the file end.
  std::string XMLRecID;
  // Empty or "0" stands for no known line, and "-2" for the end of the file.
  std::string XMLRowNumNL;

  // The text after "Запись №": the logged row, the XML line or record id,
  // or the file header or end.
  std::string RowNumber() const;
  // Looks at the three collections only: a row with a name or number but no findings counts as
  // empty.
  bool IsEmpty() const;

 private:
  // Shared by the constructor and Reset, so that construction does not depend on a virtual call.
  void ResetOwn();
};

class ADSKORowErrorsColl : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  // Goes with the GetCommonIterator override: rows come from that iterator instead of a walk over
  // stored children.
  ADSKORowErrorsColl() { FCommonIteratorType = citMDSourceIteratorCustom; }
  ADSKORowErrors& AddDSKORowErrors() { return AddNew<ADSKORowErrors>(); }
  TMDSourceIteratorRef GetCommonIterator() override;
  // Set this before the walk starts; GetCommonIterator throws while it is null. The class does not
  // delete it.
  TLogger2OperInfo* LOI = nullptr;
  ILoggerDataSet* DSI = nullptr;
};

// ---- Base-set control

class ADSFldErrorMsg : public TReportMessage {
  ZAVEK_REPORT_CLASS
};
class ADSFldErrorMsgColl : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ADSFldErrorMsg& AddDSFldErrorMsg() { return AddNew<ADSFldErrorMsg>(); }
  ADSFldErrorMsg* Last() const;
};
class ADSFldError : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ADSFldError();
  ADSFldErrorMsgColl& DSFldErrorMsgColl() const { return *ChildOf<ADSFldErrorMsgColl>(); }
  std::string FieldName;
  std::string FieldValue;
  std::string FieldNameKO;
  // An entry may have no field name; this flag then tells the template to leave the field details
  // out.
  bool FieldInfoPrint() const { return !FieldName.empty(); }
  // The KO name differs from the base name beyond letter case.
  bool FieldNameKOPrint() const;
};
class ADSFldErrorColl : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ADSFldError& AddDSFldError() { return AddNew<ADSFldError>(); }
  ADSFldError* FindDSFldErrorByFieldId(std::string_view FieldId) const;
};

class ADSVarErrorMsg : public TReportMessage {
  ZAVEK_REPORT_CLASS
 public:
  std::string FieldDSName;
  // The key of FindDSVarErrorByVarId, compared exactly.
  std::string ErrVarId;
  bool Attached = false;
  bool Banned = false;
  bool Registered = false;
};
class ADSVarErrorColl : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ADSVarErrorMsg& AddDSVarErrorMsg() { return AddNew<ADSVarErrorMsg>(); }
  ADSVarErrorMsg* FindDSVarErrorByVarId(std::string_view VarId) const;
};

// Holds the same three texts as ADSFldError but has no messages of its own, since those belong to
// the rule.
class ADSRuleFld : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  std::string FieldName;
  std::string FieldValue;
  std::string FieldNameKO;
};
class ADSRuleFldColl : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ADSRuleFld& AddDSRuleFld() { return AddNew<ADSRuleFld>(); }
};
class ADSRuleVarErrorMsg : public TReportMessage {
  ZAVEK_REPORT_CLASS
};
class ADSRuleVarErrorMsgColl : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ADSRuleVarErrorMsg& AddDSRuleVarErrorMsg() { return AddNew<ADSRuleVarErrorMsg>(); }
};
class ADSRuleErrorMsg : public TReportMessage {
  ZAVEK_REPORT_CLASS
 public:
  std::string HintCorrect;
  bool HintCorrectExist() const { return !HintCorrect.empty(); }
};
class ADSRuleErrorMsgColl : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ADSRuleErrorMsg& AddDSRuleErrorMsg() { return AddNew<ADSRuleErrorMsg>(); }
};

// One broken rule with the fields it involves and two separate message lists, one for variables
// and one for the rule itself.
class ADSRuleError : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ADSRuleError();
  ADSRuleFldColl& DSRuleFldColl() const { return *ChildOf<ADSRuleFldColl>(); }
  ADSRuleVarErrorMsgColl& DSRuleVarErrorMsgColl() const { return *ChildOf<ADSRuleVarErrorMsgColl>(); }
  ADSRuleErrorMsgColl& DSRuleErrorMsgColl() const { return *ChildOf<ADSRuleErrorMsgColl>(); }

  std::string RuleText;
  std::string TimeNow;
  int32_t ErrCode = 0;
  // Forms the lookup key together with ErrCode. The default -1 matches only a search for -1, so
  // set both before relying on the find method.
  int32_t RuleIndex = -1;
  std::string VarIdList;
  std::string FldIdList;
  std::vector<std::string> VarIdListSL;
  std::vector<std::string> FldIdListSL;
  bool ErrMsgPrint = true;
  bool VarMesOn = false;
};
class ADSRuleErrorColl : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ADSRuleError& AddRuleErrors() { return AddNew<ADSRuleError>(); }
  ADSRuleError* FindDSRuleErrorByErrCode(int32_t ErrCode, int32_t RuleIndex) const;
};

class ADSRowZakl : public TReportMessage {
  ZAVEK_REPORT_CLASS
};
class ADSRowZaklColl : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ADSRowZakl& AddDSRowZakl() { return AddNew<ADSRowZakl>(); }
};

class ADSRowErrors : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ADSRowErrors();
  void Reset() override;
  // Empties the four child collections, then Reset.
  void ClearRow();

  ADSFldErrorColl& DSFldErrorColl() const { return *ChildOf<ADSFldErrorColl>(); }
  ADSVarErrorColl& DSVarErrorColl() const { return *ChildOf<ADSVarErrorColl>(); }
  ADSRuleErrorColl& DSRuleErrorColl() const { return *ChildOf<ADSRuleErrorColl>(); }
  ADSRowZaklColl& DSRowZaklColl() const { return *ChildOf<ADSRowZaklColl>(); }

  std::string RowNumber;
  std::string DSKORowInfo;
  bool ShowErrorLimitsMessageDS = false;
  std::string DSKORowInfoAsStr;
  // Cleared by Reset but not consulted by IsEmpty, which counts findings only.
  bool RowErrInfoExist = false;

  bool IsEmpty() const;
  // True when variable errors are the row's only findings; false for a row with none.
  bool IsOnlyVarErrors() const;
};

class ADSRowErrorsColl : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ADSRowErrorsColl() { FCommonIteratorType = citMDSourceIteratorCustom; }
  ADSRowErrors& AddRowErrDataset() { return AddNew<ADSRowErrors>(); }
  TMDSourceIteratorRef GetCommonIterator() override;
  // Both this and DSI must be set before the walk, as GetCommonIterator throws if either is null.
  TLogger2OperInfo* LOI = nullptr;
  ILoggerDataSet* DSI = nullptr;
};

}  // namespace zavek
