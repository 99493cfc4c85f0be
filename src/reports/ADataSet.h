/*
 * Holds the values that the data-set section of the protocol is printed from, as a tree of
 * objects. Constructors give a parent its fixed child collections, Add methods grow these and
 * return a reference for the caller to fill, and accessors such as LIDSKOColl find a collection
 * again by its class. Plain fields are written directly from outside, while const methods derive
 * flags and wording from them at each read, so nothing derived can go stale. An appendix points
 * back to its data set and reaches the logger operation through it.
 */
#pragma once
// The report objects of the main protocol's data-set section: one ADataSet
// per checked base data set with its file checks and the logical check of
// its KO data sets (ALIDSKOColl), the list of appendices (AReportPartsColl),
// the variables of one appendix (AReportPartVars) and the changed rules
// (ARuleChangedColl).
#include <cstdint>
#include <string>

#include "logging/LoggerReportPartIndex.h"
#include "reports/AFileChecks.h"
#include "reports/ReportObjects.h"

namespace zavek {

// ---- Logical check

class ALIError : public TReportMessage {
  // Brings in the static ClassInfo declaration among other things, so a class using the macro also
  // needs a ClassInfo definition, which ADataSet.cpp holds for the classes here.
  ZAVEK_REPORT_CLASS
};
class ALIErrorColl : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  // The new message becomes a child of this collection; the caller fills it through the reference
  // and does not delete it.
  ALIError& AddLIError() { return AddNew<ALIError>(); }
};
class ALIFieldError : public TReportMessage {
  ZAVEK_REPORT_CLASS
};
class ALIFieldErrorColl : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ALIFieldError& AddLIFieldError() { return AddNew<ALIFieldError>(); }
};
class ALIFieldErrors : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ALIFieldErrors();
  // Relies on the child added by the constructor, so that collection has to stay in place for the
  // life of the object.
  ALIFieldErrorColl& FieldErrorColl() const { return *ChildOf<ALIFieldErrorColl>(); }
  std::string FieldID;
  std::string FieldKOID;
  std::string DataSetID;
  std::string DataSetKOID;
  // The second identifier is worth printing only when both are known and differ: "F1" with "F2"
  // gives true, "F1" with "F1" or with an empty text gives false.
  bool FieldKOIDNeedPrint() const { return !FieldKOID.empty() && !FieldID.empty() && FieldKOID != FieldID; }
};
class ALIFieldErrorsColl : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ALIFieldErrors& AddLIFieldErrors() { return AddNew<ALIFieldErrors>(); }
  ALIFieldErrors* FindFieldErrorsByFieldId(std::string_view FieldId) const;
};

class ALIDSKO : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ALIDSKO();
  ALIErrorColl& LIErrorColl() const { return *ChildOf<ALIErrorColl>(); }
  ALIFieldErrorsColl& LIFieldErrorsColl() const { return *ChildOf<ALIFieldErrorsColl>(); }

  std::string DataSetKoID;
  std::string DataSetKoName;
  int32_t FieldsCount = 0;
  int32_t ErrFieldsCount = 0;
  // 64-bit and initialized here, since this class has no ResetOwn to give them values.
  int64_t CounterErrorNS = 0, CounterErrorN = 0, CounterErrorPS = 0, CounterErrorP = 0, CounterErrorI = 0;
  bool ErrorExists = false;
  bool ErrorExistsN = false;
  std::string PartNumber = "___";

  // The braces fill TPrefixCounters by position. The five values share one type, so swapping two
  // would compile and move counts under the wrong prefix.
  TPrefixCounters Counters() const {
    return {CounterErrorNS, CounterErrorN, CounterErrorPS, CounterErrorP, CounterErrorI};
  }
  // Information messages alone are no finding.
  bool ErrFieldsExists() const { return CounterErrorNS + CounterErrorN + CounterErrorPS + CounterErrorP > 0; }
  // Passes all five counters, the information one included. With CounterErrorI at 3 and the others
  // at 0, ErrFieldsExists() is false although the 3 still goes into this call, so test the flag
  // and not the text.
  std::string ErrFieldsDetail() const { return ErrorsDetailText(Counters()); }
};
class ALIDSKOColl : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ALIDSKO& AddLIDSKO() { return AddNew<ALIDSKO>(); }
};

// ---- The data set

class ADataSet : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ADataSet();
  void Reset() override;

  ALIFGroups& LIFGroups() const { return *ChildOf<ALIFGroups>(); }
  ASTFiles& STFiles() const { return *ChildOf<ASTFiles>(); }
  ALIDSKOColl& LIDSKOColl() const { return *ChildOf<ALIDSKOColl>(); }

  // Plain pointers that this class neither creates nor deletes. They get their null here because
  // ResetOwn does not assign them.
  TLogger2OperInfo* LOI = nullptr;
  ILoggerDataSet* DSI = nullptr;

  std::string TimeStart, TimeFinish;
  // From here on the fields carry no initializers; their starting values come from ResetOwn, which
  // the constructor calls first.
  bool IsEVI, IsESD, IsEVICheckKOFileName;
  std::string ListNameDSKO, NUMSUBCLAIM, DATECLAIM, NUMCLAIM;
  int64_t DataDSRowMissingCount;
  bool DF_P2N1_LIFCONTROL, DF_P2N2_STCONTROL, DF_P2N31_LICONTROL, DF_P2N32_CHECKDSKO, DF_P2N33_CHECKDS;
  bool DF_P2N34_XSDControl;
  bool LIESDAsEVI;
  std::string LIESDAsEVIMsg;
  std::string LIFGroupsTimeStart, LIFGroupsTimeFinish, STTimeStart, STTimeFinish, XSDTimeStart, XSDTimeFinish;
  std::string LITimeStart;
  bool XSDExistErrors;
  int32_t AllCountFilesXSD, BadCountFilesXSD;
  std::string XSDSchemesList;
  int64_t DSKORowCount, DSKORowErrCount, DSKORowShowCount;
  bool DSKORowAssignCount, DSRowAssignCount;
  bool DSKOExistErrorsN, DSKOExistErrors, DSKOShowExistErrors;
  std::string DSKOPartNumber;
  int64_t DSKOCounterErrorNS, DSKOCounterErrorN, DSKOCounterErrorPS, DSKOCounterErrorP, DSKOCounterErrorI;
  int64_t DSRowCount, DSRowCountBAD, DSRowCountEXCL, DSRowCountSKIP;
  int64_t DSRowCountPassControl, DSKORowCountPassControl, DSRowCountNotPassControl, DSKORowCountNotPassControl;
  int64_t DSRowErrCount, DSRowShowCount;
  bool DSExistErrorsN, DSExistErrors, DSShowExistErrors;
  std::string DSPartNumber;
  int64_t DSCounterErrorNS, DSCounterErrorN, DSCounterErrorPS, DSCounterErrorP, DSCounterErrorI;
  std::string RuleChangedPartNumber;

  // No file checked against a schema is no file that matches one, and no
  // record read is no record without findings: the conclusions say so.
  bool XSDFilesChecked() const { return AllCountFilesXSD > 0; }
  bool DSKORowsChecked() const { return DSKORowCount > 0; }
  bool DSRowsRead() const { return DSRowCount > 0; }
  // Follows the number of rows shown, while the prepositional form below follows the number of
  // rows with errors. With 100 shown out of 2501, this word agrees with 100 and the other with
  // 2501.
  std::string DSKORowErrCountName() const { return RowCountWord(DSKORowShowCount, IsEVI, rwcGenitive); }
  std::string DSKORowErrCountNameInPrepCase() const {
    return RowCountWord(DSKORowErrCount, IsEVI, rwcPrepositional);
  }
  std::string DSKOErrorsDetail() const { return ErrorsDetailText({DSKOCounterErrorNS, DSKOCounterErrorN, DSKOCounterErrorPS, DSKOCounterErrorP, DSKOCounterErrorI}); }
  std::string DSRowErrCountName() const { return RowCountWord(DSRowShowCount, IsEVI, rwcGenitive); }
  std::string DSRowErrCountNameInPrepCase() const { return RowCountWord(DSRowErrCount, IsEVI, rwcPrepositional); }
  std::string DSErrorsDetail() const { return ErrorsDetailText({DSCounterErrorNS, DSCounterErrorN, DSCounterErrorPS, DSCounterErrorP, DSCounterErrorI}); }

 private:
  // Not virtual, so the constructor can call it without depending on dynamic dispatch, and
  // separate from Reset, which also resets the base.
  void ResetOwn();
};

class ADataSets : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ADataSet& AddDataset() { return AddNew<ADataSet>(); }
  std::string TimeStart;
  std::string TimeFinish;
};

// ---- Appendices

// One appendix of the protocol. Its row counters are 64-bit: a data set of
// more than 2^31 rows must not print a negative or wrapped count.
class AReportPart : public TMDSource, public IReportPartOfIndex {
  ZAVEK_REPORT_CLASS
 public:
  AReportPart() { ResetOwn(); }
  void Reset() override;
  std::string GetNumber() const override { return FNumber; }
  void SetNumber(const std::string& Value) { FNumber = Value; }

  // The index of a value-control appendix sees the kind and the operation.
  enumReportPartKinds Kind() const override { return PartKind; }
  ILoggerOperation* Operation() const override;

  std::string NameDS;
  std::string PageCount;
  bool IsEVI;
  // Not owned: the data set has to outlive the use of this pointer, which Operation() follows.
  ADataSet* ADS;
  std::string FileName;
  enumLogLevel LogLevel;
  enumReportPartKinds PartKind;
  int64_t RowsCount, RowCountBAD, RowCountEXCL, RowCountSKIP, RowsErrCount, RowsDSShowCount, RowsDSKOShowCount;
  std::string RowsErrCountNameInPrepCase;
  int64_t RowCountPassControl, RowCountNotPassControl;
  std::string ErrorDetail;
  int32_t AllCountFilesXSD, BadCountFilesXSD;
  std::string XSDSchemesList;
  bool IsNotUsed;

  // The five tests compare one field with different kinds, so no two of them hold together, and a
  // kind outside these five leaves all of them false.
  bool IsPartKindM() const { return PartKind == rpkMain; }
  bool IsPartKind1() const { return PartKind == rpkPart1; }
  bool IsPartKind2() const { return PartKind == rpkPart2; }
  bool IsPartKind3() const { return PartKind == rpkPart3; }
  bool IsPartKind4() const { return PartKind == rpkPart4; }

 private:
  void ResetOwn();
  std::string FNumber;
};

class AReportPartsColl : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  AReportPart& AddReportPart() { return AddNew<AReportPart>(); }
  bool ReportPartsExists() const { return Count() > 0; }
};

class AReportPartVars : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  AReportPartVars() { ResetOwn(); }
  void Reset() override;
  // Returns the public field itself, so assigning NUMBER is enough to change what this gives.
  std::string GetNumber() const override { return NUMBER; }

  std::string NUMBER, TIME, NAMEDS;
  bool IsEVI;
  std::string ROWSCOUNT, ROWSERRCOUNT, ROWSDSSHOWCOUNT, ROWSDSKOSHOWCOUNT;
  bool IsASSIGNROWDSSHOW, IsASSIGNROWDSKOSHOW;
  std::string RowErrCountNameInPrepCase, RowCountPassControl, RowCountNotPassControl;
  std::string ALLFILESCONTROLXSD, BADFILESCONTROLXSD, XSDSchemesList;
  std::string ErrorsDetail;
  int64_t Limits;
  bool LimitsDS, Limits_DSKO;

  std::string ROWSDSSHOWCOUNTNAME() const;
  std::string ROWSDSKOSHOWCOUNTNAME() const;
  // Has no flag of its own: filling ErrorsDetail is what makes an appendix report errors.
  bool ErrorsExists() const { return !ErrorsDetail.empty(); }

 private:
  void ResetOwn();
};

// ---- Changed rules

class ARuleChanged : public TReportMessage {
  ZAVEK_REPORT_CLASS
 public:
  std::string RuleDataSet;
  std::string RuleString;
  std::string PartNumber;
};
class ARuleChangedColl : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  // Adds without comparing to earlier entries, so the same rule added twice is listed twice.
  ARuleChanged& AddRuleChanged() { return AddNew<ARuleChanged>(); }
};

}  // namespace zavek
