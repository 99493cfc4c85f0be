#include "logging/Logger2Read.h"

#include <cstring>

#include "Common/kernel/NumTextA.h"
#include "logging/ErrorsReport.h"
#include "logging/Logger2OperInfo.h"
#include "logging/LoggerSeams.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

std::string& ProtocolFolderSlot() {
  static std::string folder;
  return folder;
}

std::string ProtocolFile(const std::string& Name) { return IncludeTrailingPathDelimiter(ProtocolFolder()) + Name; }

// The messages of the items about the file and about no particular file.
template <class Items>
std::string MessagesOf(const Items& Arr, const std::string& FileName) {
  std::string out;
  bool first = true;
  for (const auto& item : Arr) {
    if (!item.FileName.empty() && item.FileName != FileName) continue;
    if (!first) out += "\r\n";
    out += item.ErrMessage;
    first = false;
  }
  return out;
}

}  // namespace

const std::string& ProtocolFolder() { return ProtocolFolderSlot(); }
void SetProtocolFolder(std::string Folder) { ProtocolFolderSlot() = std::move(Folder); }

// ---- Field buffers

TLogger2FldValues::TLogger2FldValues(int32_t Count) {
  FBuffs.resize(static_cast<size_t>(Count > 0 ? Count : 0));
  for (auto& b : FBuffs) b.assign(kBufferSize, 0);
}

void TLogger2FldValues::Store(int32_t FieldNo, const char* Value, int32_t Len) {
  if (FieldNo < 1 || Len < 0) return;
  const auto k = static_cast<size_t>(FieldNo - 1);
  while (FBuffs.size() <= k) FBuffs.emplace_back(kBufferSize, 0);
  std::vector<char>& b = FBuffs[k];
  if (b.size() < static_cast<size_t>(Len) + 1) b.resize(static_cast<size_t>(Len) + 1);
  if (Len > 0) std::memcpy(b.data(), Value, static_cast<size_t>(Len));
  b[static_cast<size_t>(Len)] = 0;
}

const char* TLogger2FldValues::Value(int32_t FieldNo) const {
  if (FieldNo < 1 || static_cast<size_t>(FieldNo) > FBuffs.size()) return "";
  return FBuffs[static_cast<size_t>(FieldNo - 1)].data();
}

// ---- The frame

void TFSmartParserReadLog2_Reader::NewField(int32_t FieldNo, const char* Value, int32_t Len, int32_t, int32_t) {
  try {
    FL2R.FieldStore(FieldNo, Value, Len);
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой чтения поля протокола (файл: %s).", FFileName.c_str()));
  }
}

void TFSmartParserReadLog2_Reader::NewRecord(int64_t RowNumber, int32_t FieldCount, int64_t RecOffset) {
  try {
    FL2R.RowRead(RowNumber, FieldCount, RecOffset);
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой чтения строки протокола (файл: %s).", FFileName.c_str()));
  }
}

void TLogger2ReadBase::ReadAllFiles(TLogger2OperInfo& LOI, TLogger2PartType Part) {
  FFileName.clear();
  try {
    for (auto it = LOI.LogFileList().GetLogFilesIterator({Part}, lfAll); it.MoveNext();) {
      FFileName = it.Current().FileName();
      // Empty logger files are deleted when the logger stops.
      if (!IsExistingFile(FFileName)) continue;
      TFSmartParserReadLog2_Reader parser(*this, FFileName);
      try {
        parser.Init();
      } catch (...) {
        RaiseWrapped("Сбой инициализации парсера чтения файла журнала.");
      }
      parser.OpenFile(FFileName);
      const std::string skipped = parser.Execute();
      if (!skipped.empty()) throw Exception(skipped);
      parser.CloseRead();
    }
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой чтения служебного файла протокола (%s)", FFileName.c_str()));
  }
}

int32_t TLogger2ReadBase::Code() const { return static_cast<int32_t>(PCharToInt64(FFldVals.Value(2))); }

// A one-digit field of the head; a shifted record can put anything there.
static int32_t HeadDigit(const char* Text, int32_t Max) {
  const int32_t d = static_cast<unsigned char>(Text[0]) - '0';
  if (d < 0 || d > Max || Text[1] != 0)
    throw Exception(StrFormat("Ошибка преобразования текста \"%s\" в целое число.", Text));
  return d;
}

enumLogLevel TLogger2ReadBase::Level() const {
  return static_cast<enumLogLevel>(HeadDigit(FFldVals.Value(3), llDEVELOPER));
}

enumErrorMsgPrefix TLogger2ReadBase::Prefix() const {
  return static_cast<enumErrorMsgPrefix>(HeadDigit(FFldVals.Value(4), empNONE));
}

// ---- 1PI

void TLogger2Read_ControlPhysicalIntegrityFiles::Init(TLogger2OperInfo& LOI) {
  FLOI = &LOI;
  FLogInfoArr.clear();
  FLogInfoFNameIndex.clear();
  if (LOI.OPI()) TErrorsReport::NewInstance().SetCurOperDataByOperId(LOI.OPI()->OperID());
  ReadAllFiles(LOI, lptControlPhysicalIntegrityFiles);
}

void TLogger2Read_ControlPhysicalIntegrityFiles::RowRead(int64_t, int32_t, int64_t) {
  TLogger2Read_ControlPhysicalIntegrityFilesItem item;
  item.ErrCode = Field(2);
  item.LogLevel = Level();
  item.MsgPrefix = Prefix();
  item.FileName = Field(5);
  item.IdStorage = Field(6);
  item.IdStorUnq = Field(7);
  item.ErrMessage = Field(8);
  FLogInfoArr.push_back(item);
  FLogInfoFNameIndex[item.FileName].push_back(static_cast<int32_t>(FLogInfoArr.size() - 1));
  if (item.LogLevel == llDECISION_MAKING && item.MsgPrefix != empNONE) {
    TErrorsReport& r = TErrorsReport::NewInstance();
    const int32_t code = Code();
    r.AddAttach(code, item.MsgPrefix, ProtocolFile("ProtocolDM.txt"), true);
    r.ChangeStatErrorItemDescr(code, item.MsgPrefix, "", item.ErrMessage, true);
  }
}

TLogger2Read_ControlPhysicalIntegrityFilesItem TLogger2Read_ControlPhysicalIntegrityFiles::GetLogInfoArrItem(
    int32_t Index) const {
  if (Index < 0 || Index >= LogInfoArrCount())
    throw Exception(StrFormat("Некорректный номер элемента в списке сообщений физического контроля (%d).", Index));
  return FLogInfoArr[static_cast<size_t>(Index)];
}

std::string TLogger2Read_ControlPhysicalIntegrityFiles::GetLogInfoMessageByFName(const std::string& FileName) const {
  return MessagesOf(FLogInfoArr, FileName);
}

const std::vector<int32_t>* TLogger2Read_ControlPhysicalIntegrityFiles::GetFileInfoRowsByFName(
    const std::string& FileName) const {
  auto it = FLogInfoFNameIndex.find(FileName);
  return it == FLogInfoFNameIndex.end() ? nullptr : &it->second;
}

// ---- 2LF

void TLogger2Read_ControlLogicalIntegrityFiles::Init(TLogger2OperInfo& LOI, ILoggerDataSet* DSI,
                                                     ILogReadReport* Report) {
  FLOI = &LOI;
  FDSI = DSI;
  FReport = Report;
  FLogInfoArr.clear();
  ReadAllFiles(LOI, lptControlLogicalIntegrityFiles);
}

void TLogger2Read_ControlLogicalIntegrityFiles::RowRead(int64_t, int32_t, int64_t) {
  const char* ds = FFldVals.Value(5);
  // A message about the whole operation is kept for every data set.
  if (ds[0] != 0 && FDSI && FDSI->NumbInOperS() != ds) return;
  TLogger2Read_ControlLogicalIntegrityFilesItem item;
  item.ErrCode = Field(2);
  item.LogLevel = Level();
  item.MsgPrefix = Prefix();
  item.DSID = ds;
  item.FileName = Field(6);
  item.ErrMessage = Field(7);
  FLogInfoArr.push_back(item);
  if (item.LogLevel == llDECISION_MAKING)
    TErrorsReport::NewInstance().AddAttach(Code(), item.MsgPrefix, ProtocolFile("ProtocolDM.txt"), false);
}

const TLogger2Read_ControlLogicalIntegrityFilesItem& TLogger2Read_ControlLogicalIntegrityFiles::GetLogInfoArrItem(
    int32_t Index) const {
  if (Index < 0 || Index >= LogInfoArrCount()) throw Exception("Сбой получения элемента журнала логического контроля файлов.");
  return FLogInfoArr[static_cast<size_t>(Index)];
}

std::string TLogger2Read_ControlLogicalIntegrityFiles::GetLogInfoMessageByFName(const std::string& FileName) const {
  return MessagesOf(FLogInfoArr, FileName);
}

// ---- 4LI

void TLogger2Read_ControlLogicalIntegrity::Init(TLogger2OperInfo& LOI, const std::string& DataSetId,
                                                ILogReadReport& Report) {
  FLOI = &LOI;
  FDataSetId = DataSetId;
  FReport = &Report;
  FLogInfoArr.clear();
  ReadAllFiles(LOI, lptControlLogicalIntegrity);
}

void TLogger2Read_ControlLogicalIntegrity::RowRead(int64_t, int32_t, int64_t) {
  if (FDataSetId != FFldVals.Value(5) || Level() > FReport->LogLevel()) return;
  TLogger2Read_ControlLogicalIntegrityItem item;
  item.TimeNow = Field(1);
  item.ErrCode = Field(2);
  item.LogLevel = Level();
  item.MsgPrefix = Prefix();
  item.DataSetId = Field(5);
  item.FieldId = Field(6);
  item.DataSetKOId = Field(7);
  item.FieldKOId = Field(8);
  item.ErrMessage = Field(9);
  item.FileName = FReport->ReportFileName();
  FLogInfoArr.push_back(item);
  if (item.LogLevel == llDECISION_MAKING) {
    // The messages go into the DM appendix about to be written.
    const std::string appendix = StrFormat("ProtocolDMP%d.txt", FReport->PartsCount() + 1);
    TErrorsReport::NewInstance().AddAttach(Code(), item.MsgPrefix, ProtocolFile(appendix), false);
  }
  if (!FReport->LIShowRows() && FReport->ValidateFixedMessage(item.MsgPrefix)) FReport->SetLIShowRows();
}

TLogger2Read_ControlLogicalIntegrityItem TLogger2Read_ControlLogicalIntegrity::GetLogInfoArrItem(int32_t Index) const {
  if (Index < 0 || Index >= LogInfoArrCount())
    throw Exception(StrFormat("Некорректный номер индекса массива сообщений (%d)", Index));
  return FLogInfoArr[static_cast<size_t>(Index)];
}

}  // namespace zavek
