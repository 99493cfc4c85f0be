#include "logging/Logger2ReadStream.h"

#include <algorithm>
#include <iterator>

#include "Common/format/FormatA.h"
#include "logging/LoggerReportPartIndex.h"
#include "logging/Logger2.h"
#include "logging/Logger2File.h"
#include "logging/Logger2OperInfo.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/StrFormat.h"
#include "vocabulary/SessionShow.h"
#include "services/AppParams.h"

namespace zavek {

namespace {

// The build sets the deployment's address (CMake cache ZAVEK_SUPPORT_ADDRESS);
// empty means the dialog offers none.
#ifndef ZAVEK_SUPPORT_ADDRESS
#define ZAVEK_SUPPORT_ADDRESS ""
#endif

std::string& SupportAddressSlot() {
  static std::string address = ZAVEK_SUPPORT_ADDRESS;
  return address;
}

// The usual cause of a failed read: values holding the logger separators.
constexpr const char* kSeparatorAdvice =
    "При формировании протокола контроля, в процессе чтения служебного файла произошла критическая ошибка парсера. Вероятной причиной ошибки является наличие в значениях входных файлов символов, совпадающих со служебными разделителями сигнатур сообщений об ошибках (коды символов значений по умолчанию: \"\\1\" и \"\\2\"). Для исправления проблемы необходимо закрыть ЗаВеК, открыть текстовым редактором файл ZAVEK.INI (в директории расположения zavek.exe) и в секции \"[TuwMainWindow4]\" добавить 2 параметра: LoggerFieldDelim и LoggerRowDelim со значениями разделителей сигнатур, отличных от значений по умолчанию. Поддерживаются многосимвольные разделители, например: \r\n\r\nLoggerFieldDelim=\\1\\2\\3\r\n\r\nLoggerRowDelim=\\3\\2\\1\r\n\r\nПосле этого необходимо выполнить сеанс контроля повторно. По завершении сеанса дописанные в служебный файл zavek.ini параметры нужно удалить, либо удалить весь файл целиком (так как многосимвольные разделители увеличивают время формирования протокола).";

}  // namespace

std::string PrefixCaptionAnsi(enumErrorMsgPrefix Prefix) {
  if (Prefix >= empNONE) return {};
  return Utf8ToCp1251(enumErrorMsgPrefixInfos[Prefix].Code);
}

namespace {

// The prefix a level puts before its messages whatever their own prefix
// (UTF-8); null for a level that shows the message's own.
const char* LevelOwnPrefix(enumLogLevel Level) {
  switch (Level) {
    case llSPECIFICATION: return "РЕКОМЕНДАЦИИ";
    case llDEVELOPER: return "ОШИБКА";
    default: return nullptr;
  }
}

}  // namespace

std::string LevelPrefixAnsi(enumLogLevel Level, enumErrorMsgPrefix Prefix) {
  const char* own = LevelOwnPrefix(Level);
  return own ? Utf8ToCp1251(own) : PrefixCaptionAnsi(Prefix);
}

std::string CatalogueTextAnsi(const std::string& Utf8, const std::vector<std::string>& Args) {
  return FormatCatalogueAnsi(Utf8ToCp1251(Utf8), Args);
}

std::string FormatCatalogueAnsi(const std::string& PatternAnsi, const std::vector<std::string>& Args) {
  if (Args.empty()) return PatternAnsi;
  std::vector<TFmtArg> args;
  args.reserve(Args.size());
  for (const std::string& a : Args) args.emplace_back(a);
  return FormatA(PatternAnsi, TFmtArgs(args.data(), args.size()));
}

void SetLogReadSupportAddress(std::string Address) { SupportAddressSlot() = std::move(Address); }
const std::string& LogReadSupportAddress() { return SupportAddressSlot(); }

std::string SeparatorDialogText() {
  std::string text = kSeparatorAdvice;
  if (!SupportAddressSlot().empty())
    text += StrFormat(" Сообщить о проблеме можно по адресу: %s.", SupportAddressSlot().c_str());
  return text;
}

// ---- The pull frame

TLogger2ReadStream::TLogger2ReadStream(TLogger2OperInfo& LOI, ILoggerDataSet* DSI, ILogReadValueReport& Report,
                                       int32_t Buffers)
    : TLogger2ReadBase(Buffers),
      FLOI(LOI),
      FL2(*LOI.Logger2()),
      FDSI(DSI),
      FReport(Report) {
  for (int p = 0; p <= empNONE; ++p) FPrefixCaptions.push_back(PrefixCaptionAnsi(static_cast<enumErrorMsgPrefix>(p)));
  for (size_t l = 0; l < std::size(FLevelPrefixes); ++l)
    if (const char* own = LevelOwnPrefix(static_cast<enumLogLevel>(l))) FLevelPrefixes[l] = Utf8ToCp1251(own);
  // The limit counters start afresh for every value appendix.
  FL2.ErrorsInfo.clear();
}

const std::string& TLogger2ReadStream::PrefixCaption(enumErrorMsgPrefix Prefix) const {
  return FPrefixCaptions[std::min(static_cast<size_t>(Prefix), FPrefixCaptions.size() - 1)];
}

const std::string& TLogger2ReadStream::LevelPrefix(enumLogLevel Level, enumErrorMsgPrefix Prefix) const {
  const auto at = static_cast<size_t>(Level);
  if (at < std::size(FLevelPrefixes) && !FLevelPrefixes[at].empty()) return FLevelPrefixes[at];
  return PrefixCaption(Prefix);
}

TLogger2ReadStream::~TLogger2ReadStream() = default;

void TLogger2ReadStream::CollectFiles(TLogger2PartType Part, const std::function<bool(const TLogger2File&)>& Accept) {
  for (auto it = FLOI.LogFileList().GetLogFilesIterator({Part}, lfAll); it.MoveNext();) {
    TLogger2File& f = it.Current();
    if (!IsExistingFile(f.FileName()) || !Accept(f)) continue;
    FSLFiles.push_back(f.FileName());
    FSLLogFiles.push_back(&f);
  }
}

bool TLogger2ReadStream::SessionBroken() const {
  return FL2.FMetadata && FL2.FMetadata->SessionParams().BreakRead;
}

ISessionShow* LogReadShow(const TLogger2& L2) {
  return L2.FMetadata ? L2.FMetadata->SessionParams().FSessionShow().get() : nullptr;
}

void ShowLogReadCaption(TLogger2& L2, enumLogLevel Level, const std::string& What) {
  ISessionShow* show = LogReadShow(L2);
  if (!show) return;
  const std::string caption(Level <= llUNKNOWN ? enumLogLevelInfos[Level].NoteVP : "");
  show->SetCaption(StrFormat("Формирование протокола для \"%s\". %s", caption.c_str(), What.c_str()));
}

ISessionShow* TLogger2ReadStream::Show() const { return LogReadShow(FL2); }

void TLogger2ReadStream::ShowCaption(const std::string& What) const { ShowLogReadCaption(FL2, FReport.LogLevel(), What); }

void TLogger2ReadStream::FileProgress(int64_t Offset) {
  if (ISessionShow* show = Show()) show->SetFileProgress(FCurrentFileSize, Offset, 0, 0);
}

bool TLogger2ReadStream::ParserAtEnd() const { return !FSParser || FSParser->IsEOF(); }

bool TLogger2ReadStream::HasNext() {
  bool more = false;
  if (!SessionBroken()) more = (FSParser && !ParserAtEnd()) || HasPending() || OpenNextFile();
  if (!more) CloseIndexBuffer();
  return more;
}

bool TLogger2ReadStream::OpenNextFile() {
  // The parser stops after each record and so never reports the end of a
  // file itself.
  if (FSParser) FileProgress(FCurrentFileSize);
  FSParser.reset();
  FCurrentLogFile = nullptr;
  while (++FSLIndex < static_cast<int32_t>(FSLFiles.size())) {
    FFileName = FSLFiles[static_cast<size_t>(FSLIndex)];
    FCurrentLogFile = FSLLogFiles[static_cast<size_t>(FSLIndex)];
    TFileStatus status;
    FCurrentFileSize = ReadFileStatus(FFileName, status) ? status.Size : 0;
    FSParser = std::make_unique<TFSmartParserReadLog2_Reader>(*this, FFileName);
    try {
      FSParser->Init();
    } catch (...) {
      RaiseWrapped("Сбой инициализации парсера чтения файла журнала.");
    }
    FSParser->OpenFile(FFileName);
    FileStarted();
    if (!FSParser->IsEOF()) return true;
  }
  FSParser.reset();
  FCurrentLogFile = nullptr;
  return false;
}

void TLogger2ReadStream::ExecuteStep() {
  if (!FSParser) return;
  FSParser->SetRowsInSess(0);
  const std::string skipped = FSParser->Execute();
  if (!skipped.empty()) throw Exception(skipped);
}

void TLogger2ReadStream::StopAfterThisRecord() {
  if (FSParser) FSParser->SetRowsInSess(1);
}

void TLogger2ReadStream::CloseIndexBuffer() {
  if (TLoggerReportPartIndex* index = ReportPartIndexCurrent()) index->BufferClose();
}

void TLogger2ReadStream::RaisePullFailure() {
  // A protocol read without its session's metadata has nobody to ask.
  const TAppParams* ap = FL2.FMetadata ? &FL2.FMetadata->RunParams() : nullptr;
  if (ap && !ap->ModeSilent && !ap->ControlSilens)
    ShowError(SeparatorDialogText(), true, tbOk, kSeparatorDialogCaption);
  RaiseWrapped("Сбой чтения следующей строки.");
}

}  // namespace zavek
