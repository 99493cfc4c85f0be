/*
 * Publishes the properties of the file-check objects, builds their fixed children and clears them
 * for reuse. ResetFileData empties the data of one checked file, and Reset runs the base reset
 * before it and then drops the link to the report. Error summaries are worded on demand from the
 * counters of a file. The lists of checked files hand out iterators obtained from
 * ReportStreamIterator, one stream kind for each type of check.
 */
#include "reports/AFileChecks.h"

#include "reports/ADataSet.h"

namespace zavek {

namespace {

constexpr TSyPropInfo kAPIFileMessageProps[] = {ReportText<&APIFileMessage::MessageStr>("MessageStr")};
// IdStoragePrint is a separate flag: whether the storage identifier is to be printed is not
// derived here from IdStorage being empty.
constexpr TSyPropInfo kAPIFileProps[] = {
    ReportText<&APIFile::Name>("Name"),
    ReportText<&APIFile::NameFull>("NameFull"),
    ReportText<&APIFile::IdStorage>("IdStorage"),
    SyProp<&APIFile::IdStoragePrint>("IdStoragePrint"),
};
constexpr TSyPropInfo kAPIFilesProps[] = {
    ReportText<&APIFiles::TimeStart>("TimeStart"),
    ReportText<&APIFiles::TimeFinish>("TimeFinish"),
};
constexpr TSyPropInfo kALIFGroupFileProps[] = {ReportText<&ALIFGroupFile::FileMessage>("FileMessage")};
constexpr TSyPropInfo kALIFGroupMessageProps[] = {ReportText<&ALIFGroupMessage::LogMessage>("LogMessage")};
constexpr TSyPropInfo kASTFileMessageProps[] = {ReportText<&ASTFileMessage::ErrMessage>("ErrMessage")};
constexpr TSyPropInfo kAErrorsLimitsProps[] = {
    SyProp<&AErrorsLimits::ErrorLimits>("ErrorLimits"),
    SyProp<&AErrorsLimits::ErrorCode>("ErrorCode"),
    ReportText<&AErrorsLimits::Description>("Description"),
    ReportText<&AErrorsLimits::Prefix>("Prefix"),
    SyProp<&AErrorsLimits::ErrorCount>("ErrorCount"),
    SyProp<&AErrorsLimits::ErrorTypeCount>("ErrorTypeCount"),
    ReportText<&AErrorsLimits::FileName>("FileName"),
};
// The SyProp entries expose stored counters, the ReportComputed ones call methods without a
// setter. CounterSTParamLenAll, CounterSTParamNRcAll and CounterSTParamRIdAll are reset with the
// rest but have no entry under their own names.
constexpr TSyPropInfo kASTFileProps[] = {
    ReportText<&ASTFile::FileNumber>("FileNumber"),
    ReportText<&ASTFile::FileName>("FileName"),
    SyProp<&ASTFile::CounterSTErrorNS>("CounterSTErrorNS"),
    SyProp<&ASTFile::CounterSTErrorN>("CounterSTErrorN"),
    SyProp<&ASTFile::CounterSTErrorNAll>("CounterSTErrorNAll"),
    SyProp<&ASTFile::CounterSTErrorPS>("CounterSTErrorPS"),
    SyProp<&ASTFile::CounterSTErrorP>("CounterSTErrorP"),
    SyProp<&ASTFile::CounterSTErrorALL>("CounterSTErrorALL"),
    SyProp<&ASTFile::CounterSTErrorDupALL>("CounterSTErrorDupALL"),
    ReportComputed<&ASTFile::CounterSTParamsAll>("CounterSTParamsAll"),
    ReportComputed<&ASTFile::CounterSTParamsErr>("CounterSTParamsErr"),
    ReportComputed<&ASTFile::CounterSTParamsErrExist>("CounterSTParamsErrExist"),
    ReportComputed<&ASTFile::CounterSTParamsErrNExistALL>("CounterSTParamsErrNExistALL"),
    ReportComputed<&ASTFile::CounterSTParamsErrExistALL>("CounterSTParamsErrExistALL"),
    ReportComputed<&ASTFile::CounterSTParamsErrDupExist>("CounterSTParamsErrDupExist"),
    ReportComputed<&ASTFile::HasSTPart3FileMessages>("HasSTPart3FileMessages"),
    ReportComputed<&ASTFile::CounterSTParamsErrDetail>("CounterSTParamsErrDetail", tkLString),
    ReportComputed<&ASTFile::CounterSTParamsErrDupDetail>("CounterSTParamsErrDupDetail", tkLString),
};
constexpr TSyPropInfo kAXSDErrMessageProps[] = {
    SyProp<&AXSDErrMessage::LineNumber>("LineNumber"),
    SyProp<&AXSDErrMessage::ColumnNumber>("ColumnNumber"),
    SyProp<&AXSDErrMessage::ErrCode>("ErrCode"),
    ReportText<&AXSDErrMessage::ErrMessage>("ErrMessage"),
};
constexpr TSyPropInfo kAXSDFileProps[] = {
    ReportText<&AXSDFile::FileName>("FileName"),
    SyProp<&AXSDFile::FileSize>("FileSize"),
    SyProp<&AXSDFile::FileCounter>("FileCounter"),
};

}  // namespace

constinit const TSyClassInfo APIFileMessage::ClassInfo =
    SyClassInfo<APIFileMessage, TMDSource>("APIFileMessage", kAPIFileMessageProps);
constinit const TSyClassInfo APIFile::ClassInfo = SyClassInfo<APIFile, TMDSource>("APIFile", kAPIFileProps);
constinit const TSyClassInfo APIFiles::ClassInfo = SyClassInfo<APIFiles, TMDSource>("APIFiles", kAPIFilesProps);
constinit const TSyClassInfo ALIFGroupFile::ClassInfo =
    SyClassInfo<ALIFGroupFile, TMDSource>("ALIFGroupFile", kALIFGroupFileProps);
constinit const TSyClassInfo ALIFGroupFiles::ClassInfo = SyClassInfo<ALIFGroupFiles, TMDSource>("ALIFGroupFiles");
constinit const TSyClassInfo ALIFGroupMessage::ClassInfo =
    SyClassInfo<ALIFGroupMessage, TMDSource>("ALIFGroupMessage", kALIFGroupMessageProps);
constinit const TSyClassInfo ALIFGroupMessages::ClassInfo =
    SyClassInfo<ALIFGroupMessages, TMDSource>("ALIFGroupMessages");
constinit const TSyClassInfo ALIFGroup::ClassInfo = SyClassInfo<ALIFGroup, TMDSource>("ALIFGroup");
constinit const TSyClassInfo ALIFGroups::ClassInfo = SyClassInfo<ALIFGroups, TMDSource>("ALIFGroups");
constinit const TSyClassInfo ASTFileMessage::ClassInfo =
    SyClassInfo<ASTFileMessage, TMDSource>("ASTFileMessage", kASTFileMessageProps);
constinit const TSyClassInfo ASTFileMessagesPart::ClassInfo =
    SyClassInfo<ASTFileMessagesPart, TMDSource>("ASTFileMessagesPart");
// The three parts name ASTFileMessagesPart as parent, not TMDSource, following their C++ base.
// They add no properties, and exist as separate types so that one part can be told from another by
// class.
constinit const TSyClassInfo ASTFileMessagesPart1::ClassInfo =
    SyClassInfo<ASTFileMessagesPart1, ASTFileMessagesPart>("ASTFileMessagesPart1");
constinit const TSyClassInfo ASTFileMessagesPart2::ClassInfo =
    SyClassInfo<ASTFileMessagesPart2, ASTFileMessagesPart>("ASTFileMessagesPart2");
constinit const TSyClassInfo ASTFileMessagesPart3::ClassInfo =
    SyClassInfo<ASTFileMessagesPart3, ASTFileMessagesPart>("ASTFileMessagesPart3");
constinit const TSyClassInfo AErrorsLimits::ClassInfo =
    SyClassInfo<AErrorsLimits, TMDSource>("AErrorsLimits", kAErrorsLimitsProps);
constinit const TSyClassInfo AErrorsLimitsColl::ClassInfo =
    SyClassInfo<AErrorsLimitsColl, TMDSource>("AErrorsLimitsColl");
constinit const TSyClassInfo ASTFile::ClassInfo = SyClassInfo<ASTFile, TMDSource>("ASTFile", kASTFileProps);
constinit const TSyClassInfo ASTFiles::ClassInfo = SyClassInfo<ASTFiles, TMDSource>("ASTFiles");
constinit const TSyClassInfo AXSDErrMessage::ClassInfo =
    SyClassInfo<AXSDErrMessage, TMDSource>("AXSDErrMessage", kAXSDErrMessageProps);
constinit const TSyClassInfo AXSDFileMessagesPart::ClassInfo =
    SyClassInfo<AXSDFileMessagesPart, TMDSource>("AXSDFileMessagesPart");
constinit const TSyClassInfo AXSDFile::ClassInfo = SyClassInfo<AXSDFile, TMDSource>("AXSDFile", kAXSDFileProps);
constinit const TSyClassInfo AXSDFiles::ClassInfo = SyClassInfo<AXSDFiles, TMDSource>("AXSDFiles");

// Compares with the short Name, not with NameFull, exactly and case-sensitively. If two files
// share a name the first one added to the list is found; null means no match.
APIFile* APIFiles::GetFileByName(std::string_view Name) const {
  for (int i = 0; i < Count(); ++i)
    if (auto* f = dynamic_cast<APIFile*>(Get(i)); f && f->Name == Name) return f;
  return nullptr;
}

// Files and messages of a group live in two collections, both present from the start even when
// they stay empty.
ALIFGroup::ALIFGroup() {
  AddNew<ALIFGroupFiles>();
  AddNew<ALIFGroupMessages>();
}

// Unlike the Add methods, which use AddNew, this places the message at a chosen position, so the
// caller is responsible for an Index that fits the list.
ASTFileMessage& ASTFileMessagesPart::InsertSTFileMessage(int Index) {
  auto item = std::make_unique<ASTFileMessage>();
  // Taken before the move, because item is null afterwards. The object itself does not change its
  // address when ownership passes on, so the reference stays good for the caller.
  ASTFileMessage& ref = *item;
  TMDObj::Insert(std::move(item), Index);
  return ref;
}

// One child for each message part and one for the error limits. Three classes are used instead of
// three objects of one class, so each part can be looked up by type.
ASTFile::ASTFile() {
  AddNew<ASTFileMessagesPart1>();
  AddNew<ASTFileMessagesPart2>();
  AddNew<ASTFileMessagesPart3>();
  AddNew<AErrorsLimitsColl>();
}

// Clears only the fields of this object. The child collections and Report are not touched, so it
// does not replace a full Reset.
void ASTFile::ResetFileData() {
  FileNumber.clear();
  FileName.clear();
  CounterSTParamLenAll = CounterSTParamNRcAll = CounterSTParamRIdAll = 0;
  CounterSTErrorNS = CounterSTErrorN = CounterSTErrorNAll = CounterSTErrorPS = CounterSTErrorP = 0;
  CounterSTErrorALL = CounterSTErrorDupALL = 0;
  Log2File.clear();
}

void ASTFile::Reset() {
  TMDSource::Reset();
  ResetFileData();
  // Dropped here and not in ResetFileData, so clearing the data of a file alone keeps its report
  // link.
  Report = nullptr;
}

// The fifth place is the information counter, which this check does not keep, so it is a constant
// 0. CounterSTErrorNAll, CounterSTErrorALL and CounterSTErrorDupALL do not enter this text.
std::string ASTFile::CounterSTParamsErrDetail() const {
  return ErrorsDetailText({CounterSTErrorNS, CounterSTErrorN, CounterSTErrorPS, CounterSTErrorP, 0}, false);
}

std::string ASTFile::CounterSTParamsErrDupDetail() const {
  // Without duplicates the text is empty rather than a phrase with a zero in it.
  if (CounterSTErrorDupALL == 0) return {};
  // The count goes in twice, once as digits and once to choose the phrase: for 5 the text is "5 ",
  // followed by the wording GetErrorMsgPrefixByCount gives for 5.
  return std::to_string(CounterSTErrorDupALL) + " " +
         ReportAnsi(GetErrorMsgPrefixByCount(empNesootvS, CounterSTErrorDupALL, true));
}

// The Russian text says that creating the iterator over files for service-parameter errors failed;
// it goes along with the call so that a failure can name the list concerned.
TMDSourceIteratorRef ASTFiles::GetCommonIterator() {
  return ReportStreamIterator(rskSTFiles, *this,
                              "Сбой создания итератора по файлам для ошибок контроля служебных параметров.");
}

// The messages of a schema check go into a single part, unlike the three parts of ASTFile.
AXSDFile::AXSDFile() { AddNew<AXSDFileMessagesPart>(); }

void AXSDFile::ResetFileData() {
  FileName.clear();
  FileSize = 0;
  Log2File.clear();
}

void AXSDFile::Reset() {
  TMDSource::Reset();
  ResetFileData();
  Report = nullptr;
}

// Counterpart of ASTFiles::GetCommonIterator for the schema check. The stream kind and the message
// have to change together, or a failure would be reported for the wrong list.
TMDSourceIteratorRef AXSDFiles::GetCommonIterator() {
  return ReportStreamIterator(rskXSDFiles, *this, "Сбой создания итератора по файлам для ошибок контроля по XSD.");
}

}  // namespace zavek
