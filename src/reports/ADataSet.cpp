/*
 * Publishes the values of the data-set section under fixed names and gives its objects their
 * starting state. Each constexpr table pairs a name with a field or method, and a ClassInfo
 * definition ties that table to its class and the class above it. Constructors add the child
 * collections that the header's accessors later look up by class, so those accessors depend on the
 * constructors having run. The ResetOwn methods hold the starting values in one place and serve
 * both construction and Reset. Counts kept as text pass through TextCount before RowCountWord
 * picks the word that goes with them.
 */
#include "reports/ADataSet.h"

#include "logging/Logger2OperInfo.h"

namespace zavek {

namespace {

// The logical check's messages also take their code from the text, so a
// copied tree keeps it.
constexpr TSyPropInfo ErrCodeStrWritable() {
  // Bound to a getter and a setter instead of a field, so writing the property runs SetErrCodeStr
  // and not a bare assignment.
  return SyProp<&TReportMessage::GetErrCodeStr, &TReportMessage::SetErrCodeStr>("ErrCodeStr", tkLString);
}

// Shared by ALIError and ALIFieldError, which works because the entries point at members of their
// common base TReportMessage. An entry added here shows up in both classes.
constexpr TSyPropInfo kLIMessageProps[] = {
    ErrCodeStrWritable(),
    ReportText<&TReportMessage::ErrPrefix>("ErrPrefix"),
    ReportText<&TReportMessage::ErrMessage>("ErrMessage"),
};
// DataSetID and DataSetKOID are fields of the class but have no entry, so this table does not
// publish them.
constexpr TSyPropInfo kALIFieldErrorsProps[] = {
    ReportText<&ALIFieldErrors::FieldID>("FieldID"),
    ReportText<&ALIFieldErrors::FieldKOID>("FieldKOID"),
    ReportComputed<&ALIFieldErrors::FieldKOIDNeedPrint>("FieldKOIDNeedPrint"),
};
// The ReportComputed entries name const methods and have no setter: their values follow from the
// counters when read. ErrorExists and ErrorExistsN are plain fields, so whoever fills the counters
// has to set them as well. Computed entries that return text pass tkLString, the bool ones do not.
constexpr TSyPropInfo kALIDSKOProps[] = {
    ReportText<&ALIDSKO::DataSetKoID>("DataSetKoID"),
    ReportText<&ALIDSKO::DataSetKoName>("DataSetKoName"),
    SyProp<&ALIDSKO::FieldsCount>("FieldsCount"),
    SyProp<&ALIDSKO::ErrFieldsCount>("ErrFieldsCount"),
    ReportComputed<&ALIDSKO::ErrFieldsExists>("ErrFieldsExists"),
    ReportComputed<&ALIDSKO::ErrFieldsDetail>("ErrFieldsDetail", tkLString),
    SyProp<&ALIDSKO::CounterErrorNS>("CounterErrorNS"),
    SyProp<&ALIDSKO::CounterErrorN>("CounterErrorN"),
    SyProp<&ALIDSKO::CounterErrorPS>("CounterErrorPS"),
    SyProp<&ALIDSKO::CounterErrorP>("CounterErrorP"),
    SyProp<&ALIDSKO::CounterErrorI>("CounterErrorI"),
    SyProp<&ALIDSKO::ErrorExists>("ErrorExists"),
    SyProp<&ALIDSKO::ErrorExistsN>("ErrorExistsN"),
    ReportText<&ALIDSKO::PartNumber>("PartNumber"),
};
constexpr TSyPropInfo kADataSetsProps[] = {
    ReportText<&ADataSets::TimeStart>("TimeStart"),
    ReportText<&ADataSets::TimeFinish>("TimeFinish"),
};
// The names are strings, so renaming a member leaves the published name alone, and changing a
// string here changes what readers must ask for. The pointers LOI and DSI have no entry; only
// texts, numbers and flags are listed.
constexpr TSyPropInfo kADataSetProps[] = {
    ReportText<&ADataSet::TimeStart>("TimeStart"),
    ReportText<&ADataSet::TimeFinish>("TimeFinish"),
    SyProp<&ADataSet::IsEVI>("IsEVI"),
    SyProp<&ADataSet::IsESD>("IsESD"),
    SyProp<&ADataSet::IsEVICheckKOFileName>("IsEVICheckKOFileName"),
    ReportText<&ADataSet::ListNameDSKO>("ListNameDSKO"),
    ReportText<&ADataSet::NUMSUBCLAIM>("NUMSUBCLAIM"),
    ReportText<&ADataSet::DATECLAIM>("DATECLAIM"),
    ReportText<&ADataSet::NUMCLAIM>("NUMCLAIM"),
    SyProp<&ADataSet::DataDSRowMissingCount>("DataDSRowMissingCount"),
    SyProp<&ADataSet::DF_P2N1_LIFCONTROL>("DF_P2N1_LIFCONTROL"),
    SyProp<&ADataSet::DF_P2N2_STCONTROL>("DF_P2N2_STCONTROL"),
    SyProp<&ADataSet::DF_P2N31_LICONTROL>("DF_P2N31_LICONTROL"),
    SyProp<&ADataSet::DF_P2N32_CHECKDSKO>("DF_P2N32_CHECKDSKO"),
    SyProp<&ADataSet::DF_P2N33_CHECKDS>("DF_P2N33_CHECKDS"),
    SyProp<&ADataSet::DF_P2N34_XSDControl>("DF_P2N34_XSDControl"),
    SyProp<&ADataSet::LIESDAsEVI>("LIESDAsEVI"),
    ReportText<&ADataSet::LIESDAsEVIMsg>("LIESDAsEVIMsg"),
    ReportText<&ADataSet::LIFGroupsTimeStart>("LIFGroupsTimeStart"),
    ReportText<&ADataSet::LIFGroupsTimeFinish>("LIFGroupsTimeFinish"),
    ReportText<&ADataSet::STTimeStart>("STTimeStart"),
    ReportText<&ADataSet::STTimeFinish>("STTimeFinish"),
    ReportText<&ADataSet::XSDTimeStart>("XSDTimeStart"),
    ReportText<&ADataSet::XSDTimeFinish>("XSDTimeFinish"),
    ReportText<&ADataSet::LITimeStart>("LITimeStart"),
    SyProp<&ADataSet::XSDExistErrors>("XSDExistErrors"),
    SyProp<&ADataSet::AllCountFilesXSD>("AllCountFilesXSD"),
    SyProp<&ADataSet::BadCountFilesXSD>("BadCountFilesXSD"),
    ReportComputed<&ADataSet::XSDFilesChecked>("XSDFilesChecked"),
    ReportText<&ADataSet::XSDSchemesList>("XSDSchemesList"),
    SyProp<&ADataSet::DSKORowCount>("DSKORowCount"),
    SyProp<&ADataSet::DSKORowErrCount>("DSKORowErrCount"),
    SyProp<&ADataSet::DSKORowShowCount>("DSKORowShowCount"),
    ReportComputed<&ADataSet::DSKORowsChecked>("DSKORowsChecked"),
    SyProp<&ADataSet::DSKORowAssignCount>("DSKORowAssignCount"),
    SyProp<&ADataSet::DSRowAssignCount>("DSRowAssignCount"),
    ReportComputed<&ADataSet::DSKORowErrCountName>("DSKORowErrCountName", tkLString),
    ReportComputed<&ADataSet::DSKORowErrCountNameInPrepCase>("DSKORowErrCountNameInPrepCase", tkLString),
    SyProp<&ADataSet::DSKOExistErrorsN>("DSKOExistErrorsN"),
    SyProp<&ADataSet::DSKOExistErrors>("DSKOExistErrors"),
    SyProp<&ADataSet::DSKOShowExistErrors>("DSKOShowExistErrors"),
    ReportComputed<&ADataSet::DSKOErrorsDetail>("DSKOErrorsDetail", tkLString),
    ReportText<&ADataSet::DSKOPartNumber>("DSKOPartNumber"),
    SyProp<&ADataSet::DSKOCounterErrorNS>("DSKOCounterErrorNS"),
    SyProp<&ADataSet::DSKOCounterErrorN>("DSKOCounterErrorN"),
    SyProp<&ADataSet::DSKOCounterErrorPS>("DSKOCounterErrorPS"),
    SyProp<&ADataSet::DSKOCounterErrorP>("DSKOCounterErrorP"),
    SyProp<&ADataSet::DSKOCounterErrorI>("DSKOCounterErrorI"),
    SyProp<&ADataSet::DSRowCount>("DSRowCount"),
    SyProp<&ADataSet::DSRowCountBAD>("DSRowCountBAD"),
    SyProp<&ADataSet::DSRowCountEXCL>("DSRowCountEXCL"),
    SyProp<&ADataSet::DSRowCountSKIP>("DSRowCountSKIP"),
    ReportComputed<&ADataSet::DSRowsRead>("DSRowsRead"),
    SyProp<&ADataSet::DSRowCountPassControl>("DSRowCountPassControl"),
    SyProp<&ADataSet::DSKORowCountPassControl>("DSKORowCountPassControl"),
    SyProp<&ADataSet::DSRowCountNotPassControl>("DSRowCountNotPassControl"),
    SyProp<&ADataSet::DSKORowCountNotPassControl>("DSKORowCountNotPassControl"),
    SyProp<&ADataSet::DSRowErrCount>("DSRowErrCount"),
    SyProp<&ADataSet::DSRowShowCount>("DSRowShowCount"),
    ReportComputed<&ADataSet::DSRowErrCountName>("DSRowErrCountName", tkLString),
    ReportComputed<&ADataSet::DSRowErrCountNameInPrepCase>("DSRowErrCountNameInPrepCase", tkLString),
    SyProp<&ADataSet::DSExistErrorsN>("DSExistErrorsN"),
    SyProp<&ADataSet::DSExistErrors>("DSExistErrors"),
    SyProp<&ADataSet::DSShowExistErrors>("DSShowExistErrors"),
    ReportComputed<&ADataSet::DSErrorsDetail>("DSErrorsDetail", tkLString),
    ReportText<&ADataSet::DSPartNumber>("DSPartNumber"),
    SyProp<&ADataSet::DSCounterErrorNS>("DSCounterErrorNS"),
    SyProp<&ADataSet::DSCounterErrorN>("DSCounterErrorN"),
    SyProp<&ADataSet::DSCounterErrorPS>("DSCounterErrorPS"),
    SyProp<&ADataSet::DSCounterErrorP>("DSCounterErrorP"),
    SyProp<&ADataSet::DSCounterErrorI>("DSCounterErrorI"),
    ReportText<&ADataSet::RuleChangedPartNumber>("RuleChangedPartNumber"),
};
// Number goes through its accessors because FNumber is private. PartKind itself is not listed; a
// reader of the properties sees it through the five IsPartKind flags. The row counters and
// FileName are not listed either.
constexpr TSyPropInfo kAReportPartProps[] = {
    SyProp<&AReportPart::GetNumber, &AReportPart::SetNumber>("Number", tkLString),
    ReportText<&AReportPart::NameDS>("NameDS"),
    ReportText<&AReportPart::PageCount>("PageCount"),
    SyProp<&AReportPart::IsEVI>("IsEVI"),
    ReportComputed<&AReportPart::IsPartKindM>("IsPartKindM"),
    ReportComputed<&AReportPart::IsPartKind1>("IsPartKind1"),
    ReportComputed<&AReportPart::IsPartKind2>("IsPartKind2"),
    ReportComputed<&AReportPart::IsPartKind3>("IsPartKind3"),
    ReportComputed<&AReportPart::IsPartKind4>("IsPartKind4"),
};
constexpr TSyPropInfo kAReportPartsCollProps[] = {
    ReportComputed<&AReportPartsColl::ReportPartsExists>("ReportPartsExists"),
};
// The row and file counts are texts here, unlike the integers of ADataSet, so a count nobody
// filled in stays blank instead of showing 0.
constexpr TSyPropInfo kAReportPartVarsProps[] = {
    ReportText<&AReportPartVars::NUMBER>("NUMBER"),
    ReportText<&AReportPartVars::TIME>("TIME"),
    ReportText<&AReportPartVars::NAMEDS>("NAMEDS"),
    SyProp<&AReportPartVars::IsEVI>("IsEVI"),
    ReportText<&AReportPartVars::ROWSCOUNT>("ROWSCOUNT"),
    ReportText<&AReportPartVars::ROWSERRCOUNT>("ROWSERRCOUNT"),
    ReportText<&AReportPartVars::ROWSDSSHOWCOUNT>("ROWSDSSHOWCOUNT"),
    ReportText<&AReportPartVars::ROWSDSKOSHOWCOUNT>("ROWSDSKOSHOWCOUNT"),
    SyProp<&AReportPartVars::IsASSIGNROWDSSHOW>("IsASSIGNROWDSSHOW"),
    SyProp<&AReportPartVars::IsASSIGNROWDSKOSHOW>("IsASSIGNROWDSKOSHOW"),
    ReportComputed<&AReportPartVars::ROWSDSSHOWCOUNTNAME>("ROWSDSSHOWCOUNTNAME", tkLString),
    ReportComputed<&AReportPartVars::ROWSDSKOSHOWCOUNTNAME>("ROWSDSKOSHOWCOUNTNAME", tkLString),
    ReportText<&AReportPartVars::RowErrCountNameInPrepCase>("RowErrCountNameInPrepCase"),
    ReportText<&AReportPartVars::RowCountPassControl>("RowCountPassControl"),
    ReportText<&AReportPartVars::RowCountNotPassControl>("RowCountNotPassControl"),
    ReportText<&AReportPartVars::ALLFILESCONTROLXSD>("ALLFILESCONTROLXSD"),
    ReportText<&AReportPartVars::BADFILESCONTROLXSD>("BADFILESCONTROLXSD"),
    ReportText<&AReportPartVars::XSDSchemesList>("XSDSchemesList"),
    ReportComputed<&AReportPartVars::ErrorsExists>("ErrorsExists"),
    ReportText<&AReportPartVars::ErrorsDetail>("ErrorsDetail"),
    SyProp<&AReportPartVars::Limits>("Limits"),
    SyProp<&AReportPartVars::LimitsDS>("LimitsDS"),
    SyProp<&AReportPartVars::Limits_DSKO>("Limits_DSKO"),
};
constexpr TSyPropInfo kARuleChangedProps[] = {
    ReportText<&ARuleChanged::RuleDataSet>("RuleDataSet"),
    ReportText<&ARuleChanged::RuleString>("RuleString"),
    ReportText<&ARuleChanged::PartNumber>("PartNumber"),
};

// The numbers a variable holds as text: a text that is no number reads as 0.
int64_t TextCount(const std::string& Text) {
  // Digits are the one thing accepted: "125" builds 1, 12, 125, while "1 200", "-5" or "12a" give
  // 0 as a whole, not the part read so far. An empty text never enters the loop and gives 0 too.
  int64_t v = 0;
  for (char c : Text) {
    // The limit is tested before multiplying, since signed overflow is undefined. The largest v
    // let through is 922337203685477579, which with a last digit 9 becomes 9223372036854775799 and
    // still fits. The bound is slightly strict: 9223372036854775800 and the few values above it
    // that would fit also read as 0.
    if (c < '0' || c > '9' || v > (INT64_MAX - 9) / 10) return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

// constinit makes the compiler reject a definition that needs run-time initialization, so these
// records are ready before dynamic initializers in other source files run. The second template
// argument is the parent report class and has to follow the C++ base; AReportPart's additional
// interface base is not named. Classes without a table argument add no properties of their own.
constinit const TSyClassInfo ALIError::ClassInfo = SyClassInfo<ALIError, TReportMessage>("ALIError", kLIMessageProps);
constinit const TSyClassInfo ALIErrorColl::ClassInfo = SyClassInfo<ALIErrorColl, TMDSource>("ALIErrorColl");
constinit const TSyClassInfo ALIFieldError::ClassInfo =
    SyClassInfo<ALIFieldError, TReportMessage>("ALIFieldError", kLIMessageProps);
constinit const TSyClassInfo ALIFieldErrorColl::ClassInfo =
    SyClassInfo<ALIFieldErrorColl, TMDSource>("ALIFieldErrorColl");
constinit const TSyClassInfo ALIFieldErrors::ClassInfo =
    SyClassInfo<ALIFieldErrors, TMDSource>("ALIFieldErrors", kALIFieldErrorsProps);
constinit const TSyClassInfo ALIFieldErrorsColl::ClassInfo =
    SyClassInfo<ALIFieldErrorsColl, TMDSource>("ALIFieldErrorsColl");
constinit const TSyClassInfo ALIDSKO::ClassInfo = SyClassInfo<ALIDSKO, TMDSource>("ALIDSKO", kALIDSKOProps);
constinit const TSyClassInfo ALIDSKOColl::ClassInfo = SyClassInfo<ALIDSKOColl, TMDSource>("ALIDSKOColl");
constinit const TSyClassInfo ADataSet::ClassInfo = SyClassInfo<ADataSet, TMDSource>("ADataSet", kADataSetProps);
constinit const TSyClassInfo ADataSets::ClassInfo = SyClassInfo<ADataSets, TMDSource>("ADataSets", kADataSetsProps);
constinit const TSyClassInfo AReportPart::ClassInfo =
    SyClassInfo<AReportPart, TMDSource>("AReportPart", kAReportPartProps);
constinit const TSyClassInfo AReportPartsColl::ClassInfo =
    SyClassInfo<AReportPartsColl, TMDSource>("AReportPartsColl", kAReportPartsCollProps);
constinit const TSyClassInfo AReportPartVars::ClassInfo =
    SyClassInfo<AReportPartVars, TMDSource>("AReportPartVars", kAReportPartVarsProps);
constinit const TSyClassInfo ARuleChanged::ClassInfo =
    SyClassInfo<ARuleChanged, TReportMessage>("ARuleChanged", kARuleChangedProps);
constinit const TSyClassInfo ARuleChangedColl::ClassInfo =
    SyClassInfo<ARuleChangedColl, TMDSource>("ARuleChangedColl");

// FieldErrorColl() dereferences the child it finds, so the collection has to exist from
// construction on, even for a field without messages.
ALIFieldErrors::ALIFieldErrors() { AddNew<ALIFieldErrorColl>(); }

// Walks the children in order and returns the first exact, case-sensitive match, or null when
// there is none. Children of another class are passed over by the cast. AddLIFieldErrors does not
// look for duplicates, so a caller who wants one entry per field searches here first and adds only
// on null.
ALIFieldErrors* ALIFieldErrorsColl::FindFieldErrorsByFieldId(std::string_view FieldId) const {
  for (int i = 0; i < Count(); ++i)
    if (auto* f = dynamic_cast<ALIFieldErrors*>(Get(i)); f && f->FieldID == FieldId) return f;
  return nullptr;
}

// Both collections are found again by class, not by position, so they need distinct types but
// their order does not matter to the accessors.
ALIDSKO::ALIDSKO() {
  AddNew<ALIErrorColl>();
  AddNew<ALIFieldErrorsColl>();
}

ADataSet::ADataSet() {
  // Most scalar members have no initializer in the class and hold indeterminate values until this
  // call.
  ResetOwn();
  AddNew<ALIFGroups>();
  // Gives the file list a raw pointer back to the data set that holds it. It is set at
  // construction, and ResetOwn does not set it again.
  AddNew<ASTFiles>().ADS = this;
  AddNew<ALIDSKOColl>();
}

// The base part is reset first, then the values of this class. LOI and DSI are not among them, so
// they keep pointing where they did until assigned anew.
void ADataSet::Reset() {
  TMDSource::Reset();
  ResetOwn();
}

// A field added to the class needs a line here, otherwise a new object starts with it undefined
// and a reused one keeps the value of the previous data set.
void ADataSet::ResetOwn() {
  TimeStart.clear();
  TimeFinish.clear();
  IsEVI = true;
  IsESD = false;
  IsEVICheckKOFileName = false;
  // These four start with a description of what belongs there, for example "claim date" for
  // DATECLAIM, so a value that was never filled shows up in the report as that description and not
  // as a gap.
  ListNameDSKO = ReportAnsi("список (из-за JOIN) идентификаторов DATASETKO");
  NUMSUBCLAIM = ReportAnsi("номер пункта заявки");
  DATECLAIM = ReportAnsi("дата заявки");
  NUMCLAIM = ReportAnsi("номер заявки");
  DataDSRowMissingCount = 0;
  // The stages count as switched on from the start, except the XSD control on the next line, which
  // has to be enabled explicitly.
  DF_P2N1_LIFCONTROL = DF_P2N2_STCONTROL = DF_P2N31_LICONTROL = DF_P2N32_CHECKDSKO = DF_P2N33_CHECKDS = true;
  DF_P2N34_XSDControl = false;
  LIESDAsEVI = false;
  LIESDAsEVIMsg.clear();
  LIFGroupsTimeStart.clear();
  LIFGroupsTimeFinish.clear();
  STTimeStart.clear();
  STTimeFinish.clear();
  XSDTimeStart.clear();
  XSDTimeFinish.clear();
  LITimeStart.clear();
  // Starts as true, so a check that never reported its outcome does not read as one that found
  // nothing. XSDFilesChecked tells separately whether there were files at all.
  XSDExistErrors = true;
  AllCountFilesXSD = BadCountFilesXSD = 0;
  XSDSchemesList.clear();
  DSKORowCount = DSKORowErrCount = DSKORowShowCount = 0;
  // Flags in spite of their names: both are bool, so they start as false, not as a count of zero.
  DSKORowAssignCount = DSRowAssignCount = false;
  DSKOExistErrorsN = DSKOExistErrors = true;
  // Opposite start to the two flags above: errors are assumed until ruled out, but showing them
  // has to be requested.
  DSKOShowExistErrors = false;
  DSKOPartNumber.clear();
  DSKOCounterErrorNS = DSKOCounterErrorN = DSKOCounterErrorPS = DSKOCounterErrorP = DSKOCounterErrorI = 0;
  DSRowCount = DSRowCountBAD = DSRowCountEXCL = DSRowCountSKIP = 0;
  DSRowCountPassControl = DSKORowCountPassControl = DSRowCountNotPassControl = DSKORowCountNotPassControl = 0;
  DSRowErrCount = DSRowShowCount = 0;
  DSExistErrorsN = DSExistErrors = true;
  DSShowExistErrors = false;
  DSPartNumber.clear();
  DSCounterErrorNS = DSCounterErrorN = DSCounterErrorPS = DSCounterErrorP = DSCounterErrorI = 0;
  RuleChangedPartNumber.clear();
}

void AReportPart::Reset() {
  TMDSource::Reset();
  ResetOwn();
}

// Underscores stand for a blank to be filled in, so an appendix whose number or page count is
// never set prints as an empty line to write on.
void AReportPart::ResetOwn() {
  FNumber = "___";
  NameDS.clear();
  PageCount = "_____";
  IsEVI = true;
  // The link to the data set is dropped, so Operation() gives null until ADS is assigned again.
  ADS = nullptr;
  FileName.clear();
  LogLevel = llNONE;
  // An appendix nobody classified counts as the main part, so IsPartKindM() is true right after
  // construction.
  PartKind = rpkMain;
  RowsCount = RowCountBAD = RowCountEXCL = RowCountSKIP = RowsErrCount = RowsDSShowCount = RowsDSKOShowCount = 0;
  RowsErrCountNameInPrepCase.clear();
  RowCountPassControl = RowCountNotPassControl = 0;
  ErrorDetail.clear();
  AllCountFilesXSD = BadCountFilesXSD = 0;
  XSDSchemesList.clear();
  IsNotUsed = false;
}

// Goes from the appendix to its data set, to that data set's operation info and on to the
// operation. A missing link at either of the first two steps gives null, so callers have to be
// ready for it.
ILoggerOperation* AReportPart::Operation() const { return ADS && ADS->LOI ? ADS->LOI->OPI() : nullptr; }

void AReportPartVars::Reset() {
  TMDSource::Reset();
  ResetOwn();
}

void AReportPartVars::ResetOwn() {
  NUMBER = "___";
  TIME = "___:___:___";
  // Parentheses matter: they ask for 24 underscores, while braces would build a two-character
  // string from the values 24 and '_'.
  NAMEDS = std::string(24, '_');
  IsEVI = true;
  // Cleared, not set to "0". The word methods below still work, because TextCount reads an empty
  // text as 0.
  ROWSCOUNT.clear();
  ROWSERRCOUNT.clear();
  ROWSDSSHOWCOUNT.clear();
  ROWSDSKOSHOWCOUNT.clear();
  IsASSIGNROWDSSHOW = IsASSIGNROWDSKOSHOW = false;
  RowErrCountNameInPrepCase.clear();
  RowCountPassControl.clear();
  RowCountNotPassControl.clear();
  ALLFILESCONTROLXSD.clear();
  BADFILESCONTROLXSD.clear();
  XSDSchemesList.clear();
  // ErrorsExists() tests this text alone, so clearing it also turns that property off.
  ErrorsDetail.clear();
  Limits = 0;
  LimitsDS = Limits_DSKO = false;
}

// The text becomes a number only to choose the word form, and the count itself is not part of the
// conversion: "21" asks RowCountWord for the genitive form that goes with 21. A text with a
// separator, such as "1 021", would ask for the form of 0.
std::string AReportPartVars::ROWSDSSHOWCOUNTNAME() const {
  return RowCountWord(TextCount(ROWSDSSHOWCOUNT), IsEVI, rwcGenitive);
}
std::string AReportPartVars::ROWSDSKOSHOWCOUNTNAME() const {
  return RowCountWord(TextCount(ROWSDSKOSHOWCOUNT), IsEVI, rwcGenitive);
}

}  // namespace zavek
