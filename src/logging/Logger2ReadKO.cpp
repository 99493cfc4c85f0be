/*
 * Turns the saved error records of the external data sets into one published item per source
 * record, grouping consecutive records that share a row number and file code. Each pull clears the
 * published item, steps the parser, which feeds RowRead, and stops once a record of the next
 * source row turns up. That record is already consumed, so it waits in a second, pending item and
 * opens the following pull. Messages reach the appendix index and the error statistics only while
 * their item is the published one, since registration reads the row header from there.
 */
#include "logging/Logger2ReadKO.h"

#include <cstring>

#include "logging/ErrorsReport.h"
#include "logging/Logger2.h"
#include "logging/Logger2File.h"
#include "logging/Logger2OperInfo.h"
#include "logging/Logger2ReadLevelTexts.h"
#include "logging/LoggerReportPartIndex.h"
#include "logging/LoggerSeams.h"
#include "metadata/catalog/ReservedErrors.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "services/ZavekLog.h"

namespace zavek {

// The pointer points into the Fields vector, so adding another field may invalidate it.
TLogReadKOField* TLogReadKORow::FindField(const std::string& FieldId) {
  for (TLogReadKOField& f : Fields)
    if (f.FieldName == FieldId) return &f;
  return nullptr;
}

TLogger2Read_ControlValueByDSKO::TLogger2Read_ControlValueByDSKO(TLogger2OperInfo& LOI, ILoggerDataSet* DSI,
                                                                 ILogReadValueReport& Report)
    : TLogger2ReadStream(LOI, DSI, Report, LOI.Logger2()->MsgArrIdxMax() + 4) {
  // The try covers only this body; an exception from the base class constructor passes by without
  // this wrapping text.
  try {
    if (LOI.OPI()) TErrorsReport::NewInstance().SetCurOperDataByOperId(LOI.OPI()->OperID());
    CollectFiles(lptControlByKO, [](const TLogger2File&) { return true; });
    ShowCaption("По расшифровке.");
  } catch (...) {
    RaiseWrapped("Сбой инициализации читателя ошибок DSKO.");
  }
}

// Block starts belong to one log file, so they restart at zero and numbers of a new file are not
// shifted by the previous file's last block. A file without an external set, or an operation
// without OPI, counts as the main set.
void TLogger2Read_ControlValueByDSKO::FileStarted() {
  FDSKORowNumberStartBlock = FDSKORowNumbNLStartBlock = 0;
  ILoggerDataSetKO* ko = CurrentLogFile() ? CurrentLogFile()->DataSetKO : nullptr;
  FDSKOId = ko ? ko->Id() : std::string();
  FDSKOName = ko ? ko->Name() : std::string();
  FMainDSKO = !ko || !FLOI.OPI() || FLOI.OPI()->DSKOI_A() == ko;
}

// Keeps equal field ids of different external sets apart in the statistics: "F1" stays "F1" for
// the main set and becomes "F1$7" for a set with id 7.
std::string TLogger2Read_ControlValueByDSKO::FieldKey(const std::string& FieldId) const {
  return FMainDSKO ? FieldId : FieldId + "$" + FDSKOId;
}

// Recognises records that only announce where a block of rows starts and stores that start for the
// shifts that follow. True means the record is consumed and must not be shown, even when its value
// could not be converted.
bool TLogger2Read_ControlValueByDSKO::IsServiceMessage(const TReservedError* RE) {
  if (!RE) return false;
  int64_t* start = RE->ErrorKind == errDSKO_THREAD_BLOCK_ROW_NUMBER      ? &FDSKORowNumberStartBlock
                   : RE->ErrorKind == errDSKO_THREAD_BLOCK_ROW_NUMBER_NL ? &FDSKORowNumbNLStartBlock
                                                                         : nullptr;
  if (!start) return false;
  const char* value = FFldVals.Value(5);
  // An empty value leaves the earlier start in place; an unreadable one is logged and resets it to
  // zero, which turns shifting off.
  if (value[0] != 0 && !TryInt64(value, *start)) {
    LogFmtU(true, ltBoth, "Ошибка конвертации значения в IsServiseMessage \"%s\"",
            Cp1251ToUtf8(value).c_str());
    *start = 0;
  }
  return true;
}

// Works out the current row and line numbers that the limit check, the header and the grouping
// use, so it has to run before them for every record.
void TLogger2Read_ControlValueByDSKO::RowNumbersAbsolute(const TReservedError* RE) {
  FDSKORowNumberCurrent = Field(5);
  FDSKORowNumbNLCurrent = Field(15);
  // A significant format violation is counted in file rows, except at DV.
  if (RE && RE->ErrorKind == errDSKO_SIGNIFICANT_FORMAT_VIOLATION && Int64OrRaise(FFldVals.Value(3)) != llDEVELOPER)
    return;
  // Numbers are saved relative to their block: with a start of 1000, "5" becomes "1005". Without a
  // start, or when the text is empty or not a number, it stays as saved.
  auto shift = [](std::string& number, int64_t start) {
    int64_t n = 0;
    if (start > 0 && !number.empty() && TryInt64(number, n)) number = std::to_string(n + start);
  };
  shift(FDSKORowNumberCurrent, FDSKORowNumberStartBlock);
  shift(FDSKORowNumbNLCurrent, FDSKORowNumbNLStartBlock);
}

// Tells whether this message exceeds the session's error limit. It compares the row with the last
// accepted one, so it must be called before RowRead updates that row.
bool TLogger2Read_ControlValueByDSKO::IsOutOfLimit(const TReservedError& RE, enumErrorMsgPrefix Prefix, int64_t Row) {
  try {
    const int64_t limit = SessionErrorLimit(FL2);
    // A limit of zero or less means no limit, and kinds that are not limited or not counted are
    // let through without touching the counters.
    if (limit <= 0 || !RE.ErrorLimited || !ReservedKindCounted(FL2, FLOI.OPI(), FDSI, RE.ErrorKind)) return false;
    std::string key = std::to_string(RE.ErrorCode);
    // Errors are normally counted per code and field, so code 12 on field "A1" uses key "12A1";
    // with NoSubErrors all fields share "12".
    if (!RE.NoSubErrors) key += FFldVals.Value(6);
    return CountOutOfLimit(FL2, limit, RE.ErrorCode, key, Prefix, std::strcmp(FFldVals.Value(16), "1") == 0,
                           Row == FLastErrorRowNumberInProt);
  } catch (...) {
    RaiseWrapped("Сбой в процедуре лимитирования ошибок - TLogger2Read_ControlValueByDSKO.IsOutOfLimit.");
  }
}

void TLogger2Read_ControlValueByDSKO::RowHeaderFill(TLogReadKORow& Item) {
  Item.Started = true;
  Item.RowNumber = FDSKORowNumberCurrent;
  Item.FileNameCode = Field(13);
  Item.FileName = Item.FileNameCode.empty() ? std::string() : FLOI.FileNameKOByCode(Item.FileNameCode).FNameOnly;
  Item.DSKOId = FDSKOId;
  Item.MainDSKO = FMainDSKO;
  // The external set's name is printed where it is not the base set's.
  Item.DSKOName = FDSKOName;
  Item.DSKONameNeedPrint = FDSI && !FDSKOName.empty() && FDSKOName != FDSI->ModelName();
  Item.XMLRecID = Field(14);
  Item.XMLRowNumNL = FDSKORowNumbNLCurrent;
}

// Text is chosen in order: the catalogue's text for the level, then the text saved in the record,
// then the plain catalogue text. Without a catalogue entry only the saved text remains, possibly
// empty.
std::string TLogger2Read_ControlValueByDSKO::MessageText(const TReservedError* RE, enumLogLevel Level) {
  std::string text;
  if (RE) {
    try {
      ReservedLevelText(*RE, Level, FFldVals, FReservedTexts, text);
    } catch (...) {
      RaiseWrapped(FFldVals.Value(6)[0] != 0 ? "Сбой подготовки уникального сообщения для поля."
                                              : "Сбой подготовки уникального сообщения для строки.");
    }
  }
  if (text.empty()) text = Field(9);
  if (text.empty() && RE) text = FReservedTexts.Plain(*RE);
  return text;
}

// Files the current message under a field, the row or the conclusions, and returns the field only
// in the first case. A caller that gets null has to tell the other two apart itself.
TLogReadKOField* TLogger2Read_ControlValueByDSKO::RowMessageAdd(TLogReadKORow& Item, const TReservedError* RE) {
  const enumLogLevel level = Level();
  const enumErrorMsgPrefix prefix = Prefix();
  TLogReadMessage msg;
  msg.TimeNow = Field(1);
  msg.ErrCode = Code();
  msg.LogLevel = level;
  msg.MsgPrefix = prefix;
  TLogReadKOField* field = nullptr;
  const std::string fieldId = Field(6);
  // A conclusion that names a field is not caught here and is stored with that field's messages.
  if (prefix == empZakluch && fieldId.empty()) {
    msg.ErrPrefix = PrefixCaption(prefix);
    msg.ErrMessage = Field(9);
    if (msg.ErrMessage.empty() && RE) msg.ErrMessage = FReservedTexts.Plain(*RE);
    Item.Conclusions.push_back(std::move(msg));
    return nullptr;
  }
  msg.ErrPrefix = LevelPrefix(level, prefix);
  msg.ErrMessage = MessageText(RE, level);
  if (!fieldId.empty()) {
    field = Item.FindField(fieldId);
    if (!field) {
      Item.Fields.push_back({fieldId, Field(7), {}});
      // Taken after the insertion, because push_back may move the elements.
      field = &Item.Fields.back();
    }
    field->Messages.push_back(std::move(msg));
  } else {
    Item.RowErrors.push_back(std::move(msg));
  }
  // One-way switch: the first message whose prefix passes turns row display on, and nothing here
  // turns it off.
  if (!FReport.DSKOShowRows() && FReport.ValidateFixedMessage(prefix)) FReport.SetDSKOShowRows();
  return field;
}

// Takes the row header from the published item, so a pending message may be registered only after
// its move. Row-level messages pass a null field and leave the statistics descriptions unchanged.
void TLogger2Read_ControlValueByDSKO::Register(const TLogReadMessage& Msg, const TLogReadKOField* Field) {
  if (TLoggerReportPartIndex* index = ReportPartIndexCurrent())
    index->RegisterErrCode(Msg.ErrCode, Msg.MsgPrefix,
                           StrFormat("%s\t%s\t%s\t%s", FDSKORE.FileName.c_str(), FDSKORE.RowNumber.c_str(),
                                     FDSKORE.XMLRecID.c_str(), FDSKORE.XMLRowNumNL.c_str()));
  if (Field && !Field->Messages.empty())
    TErrorsReport::NewInstance().ChangeStatErrorItemDescr(Msg.ErrCode, Msg.MsgPrefix, FieldKey(Field->FieldName),
                                                          Cp1251ToUtf8(Field->Messages.back().ErrMessage), false);
}

void TLogger2Read_ControlValueByDSKO::RowErrorsMove() {
  if (!FDSKORE2.Started) return;
  // The published item is empty here: the pending one becomes it whole.
  FDSKORE = std::move(FDSKORE2);
  // Needed after the move: the Started flag is a plain value that moving does not reset, so the
  // same item would otherwise be published again.
  FDSKORE2.Clear();
  // These messages were not registered when they were stored as pending, so it happens now that
  // the header is in place.
  for (const TLogReadMessage& m : FDSKORE.RowErrors) Register(m, nullptr);
  for (const TLogReadKOField& f : FDSKORE.Fields)
    for (const TLogReadMessage& m : f.Messages) Register(m, &f);
}

// Handles one saved record. For rows 7, 7, 8 the first two fill the published item, while 8 goes
// to the pending one and ends the pull; the next record read first moves 8 into the published
// item.
void TLogger2Read_ControlValueByDSKO::RowRead(int64_t, int32_t, int64_t) {
  try {
    const enumLogLevel level = Level();
    if (level > FReport.LogLevel()) return;
    const TReservedError* re = CatalogueEntry(Code());
    try {
      if (IsServiceMessage(re)) return;
    } catch (...) {
      RaiseWrapped("Сбой обработки служебного сообщения.");
    }
    RowNumbersAbsolute(re);
    const enumErrorMsgPrefix prefix = Prefix();
    const std::string fileCode = Field(13);
    int64_t row = 0;
    if (prefix != empNONE && TryInt64(FDSKORowNumberCurrent, row)) {
      // A message over the limit is dropped before the row total and the last-row marks change, so
      // a row with only such messages is not counted.
      if (re && IsOutOfLimit(*re, prefix, row)) return;
      // The same number in another delivered file is another source record,
      // also when it opens a pull (the published item is empty then).
      if (row != FLastErrorRowNumberInProt || fileCode != FLastErrorFileCodeInProt) ++FTotalRowsInProt;
      FLastErrorRowNumberInProt = row;
      FLastErrorFileCodeInProt = fileCode;
    }
    // The pending item must move before the comparison below, so that this record is matched
    // against the row that opens the pull.
    if (FDSKORE2.Started) RowErrorsMove();
    else if (!FDSKORE.Started) RowHeaderFill(FDSKORE);
    if (FDSKORE.RowNumber != FDSKORowNumberCurrent || FDSKORE.FileNameCode != fileCode) {
      // The first record of the next source record: the pull ends here.
      RowHeaderFill(FDSKORE2);
      RowMessageAdd(FDSKORE2, re);
      StopAfterThisRecord();
      return;
    }
    const TLogReadKOField* field = RowMessageAdd(FDSKORE, re);
    // Repeats the routing of RowMessageAdd to find the message just stored; the two conditions
    // must stay in step, or back() would pick a wrong message or hit an empty list.
    const TLogReadMessage* last = field                          ? &field->Messages.back()
                                  : prefix == empZakluch && Field(6).empty() ? &FDSKORE.Conclusions.back()
                                                                             : &FDSKORE.RowErrors.back();
    Register(*last, field);
  } catch (...) {
    RaiseWrapped("Сбой добавления форматной ошибки в коллекцию.");
  }
}

// Clearing after the write keeps one row's registered codes out of the next index row.
void TLogger2Read_ControlValueByDSKO::WriteIndexRow() {
  if (TLoggerReportPartIndex* index = ReportPartIndexCurrent()) {
    index->WriteRow();
    index->RowStatClear();
  }
}

// Returns a reference to the member item, so its content lasts only until the next call clears it.
// An item with Started false means the pull produced nothing to show.
const TLogReadKORow& TLogger2Read_ControlValueByDSKO::MDSource() {
  try {
    FDSKORE.Clear();
    if (HasParser() && !ParserAtEnd()) {
      ExecuteStep();
      WriteIndexRow();
    }
    if (ParserAtEnd()) {
      // With the parser at its end no further record can trigger the move, so the last pending row
      // is published here. If this pull already filled the published item, the pending one waits
      // for another call.
      if (!FDSKORE.Started && FDSKORE2.Started) RowErrorsMove();
      WriteIndexRow();
      // The total is passed on only at the end, when all records have been counted.
      FReport.SetRowsDSKOShowCount(FTotalRowsInProt);
    }
    return FDSKORE;
  } catch (...) {
    RaisePullFailure();
  }
}

}  // namespace zavek
