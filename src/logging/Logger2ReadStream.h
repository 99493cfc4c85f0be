#pragma once
// The pull frame of the value readers (parts 5KO and 6DS): the logger files
// of the part are read one after another, one source record per pull, and
// the reader holds only the record being published and the first record of
// the next one. The protocol walks them as
//
//   while (reader.HasNext()) show(reader.Next());
//
// The readers fill plain records; the report side copies them into its
// objects. What the readers need of the protocol being made goes through
// ILogReadValueReport.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logging/Logger2Read.h"
#include "logging/Logger2ReadLevelTexts.h"

namespace zavek {

class ILoggerDataSet;
class ISessionShow;
class TLogger2;
class TLogger2File;
class TLogger2OperInfo;

class ILogReadValueReport : public ILogReadReport {
 public:
  virtual bool DSKOShowRows() const = 0;
  virtual void SetDSKOShowRows() = 0;
  virtual bool DSShowRows() const = 0;
  virtual void SetDSShowRows() = 0;
  // The appendix variables ROWSDSKOSHOWCOUNT and ROWSDSSHOWCOUNT.
  virtual void SetRowsDSKOShowCount(int64_t Count) = 0;
  virtual void SetRowsDSShowCount(int64_t Count) = 0;
  // The appendix variable ROWSERRCOUNT lowered by Count.
  virtual void LowerRowsErrCount(int64_t Count) = 0;
  // The current appendix's data-set message counter of the prefix lowered
  // by one.
  virtual void DecDSCounter(enumErrorMsgPrefix Prefix) = 0;
};

// One message of a source record as the protocol shows it (windows-1251).
struct TLogReadMessage {
  std::string TimeNow;
  int32_t ErrCode = 0;
  enumLogLevel LogLevel = llDECISION_MAKING;
  enumErrorMsgPrefix MsgPrefix = empNONE;
  std::string ErrPrefix;
  std::string ErrMessage;
};

// The caption of a message prefix as the protocols print it, windows-1251.
std::string PrefixCaptionAnsi(enumErrorMsgPrefix Prefix);
// The prefix text of a field or row message at a level: the prefix caption
// at DM, "РЕКОМЕНДАЦИИ" at SP, "ОШИБКА" at DV (windows-1251).
std::string LevelPrefixAnsi(enumLogLevel Level, enumErrorMsgPrefix Prefix);
// A catalogue text (UTF-8) formatted with record fields (windows-1251); no
// arguments: the text as it stands.
std::string CatalogueTextAnsi(const std::string& Utf8, const std::vector<std::string>& Args);
// The same with the text already in windows-1251.
std::string FormatCatalogueAnsi(const std::string& PatternAnsi, const std::vector<std::string>& Args);

// The dialog shown before a failed pull is raised, unless the run is silent.
// The support address closes the text when set; the build's setting
// ZAVEK_SUPPORT_ADDRESS gives it, SetLogReadSupportAddress replaces it.
void SetLogReadSupportAddress(std::string Address);
const std::string& LogReadSupportAddress();
std::string SeparatorDialogText();
inline constexpr const char* kSeparatorDialogCaption = "Ошибка формирования приложения к протоколу.";

// The session display's caption while a protocol's appendix reads its
// logger files: the genitive caption of the protocol's level and what is
// read (UTF-8). Nothing without a display.
void ShowLogReadCaption(TLogger2& L2, enumLogLevel Level, const std::string& What);
// The session's display the protocols' readers show their progress in;
// none outside a session.
ISessionShow* LogReadShow(const TLogger2& L2);

class TLogger2ReadStream : public TLogger2ReadBase {
 public:
  ~TLogger2ReadStream() override;
  // Whether another source record can be published.
  bool HasNext();
  const std::vector<std::string>& Files() const { return FSLFiles; }
  TLogger2OperInfo& LOI() const { return FLOI; }
  int64_t TotalRowsInProt() const { return FTotalRowsInProt; }
  // PrefixCaptionAnsi and LevelPrefixAnsi, converted once per reader: every
  // message of a logger file carries one of a few prefixes.
  const std::string& PrefixCaption(enumErrorMsgPrefix Prefix) const;
  const std::string& LevelPrefix(enumLogLevel Level, enumErrorMsgPrefix Prefix) const;

 protected:
  TLogger2ReadStream(TLogger2OperInfo& LOI, ILoggerDataSet* DSI, ILogReadValueReport& Report, int32_t Buffers);
  // Remembers the existing logger files of the part that Accept takes.
  void CollectFiles(TLogger2PartType Part, const std::function<bool(const TLogger2File&)>& Accept);
  bool HasParser() const { return FSParser != nullptr; }
  bool ParserAtEnd() const;
  // Resumes the parser until the reader asks it to stop (StopAfterThisRecord)
  // or the file ends.
  void ExecuteStep();
  void StopAfterThisRecord();
  // Records of a source record not yet published wait in the reader.
  virtual bool HasPending() const = 0;
  // A new logger file is open: block starts of another file never apply.
  virtual void FileStarted() {}
  // The logger file being read.
  TLogger2File* CurrentLogFile() const { return FCurrentLogFile; }
  // Raises the failure of a pull under its own line, after the separator
  // dialog in a run with a person.
  [[noreturn]] void RaisePullFailure();
  bool SessionBroken() const;
  // The session display's caption while the appendix reads its files: the
  // genitive caption of the protocol's level and what is read (UTF-8).
  void ShowCaption(const std::string& What) const;
  // The session display follows the logger file being read.
  void FileProgress(int64_t Offset) override;

  TLogger2OperInfo& FLOI;
  TLogger2& FL2;
  ILoggerDataSet* FDSI;
  ILogReadValueReport& FReport;
  int64_t FLastErrorRowNumberInProt = -1;
  int64_t FTotalRowsInProt = 0;
  TReservedTextsAnsi FReservedTexts;

 private:
  bool OpenNextFile();
  ISessionShow* Show() const;
  void CloseIndexBuffer();

  std::vector<std::string> FSLFiles;
  std::vector<TLogger2File*> FSLLogFiles;
  int32_t FSLIndex = -1;
  TLogger2File* FCurrentLogFile = nullptr;
  int64_t FCurrentFileSize = 0;
  std::unique_ptr<TFSmartParserReadLog2_Reader> FSParser;
  std::vector<std::string> FPrefixCaptions;  // by prefix; the last one empty, for empNONE and beyond
  // By level: the prefix a level puts before every message; empty where
  // the message's own prefix shows.
  std::string FLevelPrefixes[llNONE];
};

}  // namespace zavek
