#pragma once
// The analytic messages of the service-tag check of one XML file: the 3ST
// records of a kind that concern rows (wrong RecID, len or nRec, duplicate
// elements) are gathered into one sentence per kind group instead of one
// message per row. Texts gather in memory, or, for logger files above the
// threshold, in temporary XMLST files beside the logger files, always
// deleted after use.
//
//   TReportSTAnlInfo info(tempFolder);
//   info.Init(logFileSize);
//   info.StoreStart();
//   reader.Init(logFile, op, ds, [&](auto& item) { info.ItemProcess(item, level, msgs); });
//   reader.Execute();
//   info.StoreFinish();
//   info.MakeMessages(reader.Has608InFileHeader(), xmlName, msgs);
//   info.DeleteFiles();
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "logging/Logger2Read.h"

namespace zavek {

class TBufferWriter;

// The three message lists of a file (windows-1251): header and service
// parameters one by one, the gathered sentences, other findings.
struct TSTFileMessages {
  std::vector<std::string> Part1, Part2, Part3;
  void Clear() { Part1.clear(), Part2.clear(), Part3.clear(); }
};

enum TReportSTAnlInfoStore { stisInFile, stisInString };

class TReportSTAnlInfo {
 public:
  static constexpr int64_t kFileModeThreshold = 50'000'000;
  static constexpr TReservedErrorKind kFirstKind = errXML_SERVICETAG_PART2_BGN;
  static constexpr TReservedErrorKind kLastKind = errXML_HDR_PARAMS_DUPLICATE_ELEMENTS;

  explicit TReportSTAnlInfo(std::string TempFolder);
  ~TReportSTAnlInfo();
  TReportSTAnlInfo(const TReportSTAnlInfo&) = delete;
  TReportSTAnlInfo& operator=(const TReportSTAnlInfo&) = delete;

  // A logger file above the threshold switches to file mode for good.
  void Init(int64_t LOGFileSize);
  void StoreStart();
  void WriteInfo(TReservedErrorKind Kind, const std::string& Text);
  void StoreFinish();
  std::string GetInfoText(TReservedErrorKind Kind) const;
  // One 3ST record: a direct message of part 1 or 3, or a gathered text.
  void ItemProcess(const TLogger2Read_ControlServiseTagsItem& Item, enumLogLevel ReportLevel, TSTFileMessages& Out);
  // The gathered sentences of part 2 and 3 (kind 53 first in part 3).
  void MakeMessages(bool HeaderHasDuplicates, const std::string& XMLFileName, TSTFileMessages& Out);
  void DeleteFiles();

  TReportSTAnlInfoStore StoreMode() const { return FStoreMode; }
  int64_t FileModeThreshold = kFileModeThreshold;
  // The XMLST files of the gathered kinds (file mode).
  std::vector<std::string> FileNames() const;

 private:
  struct TItem {
    bool Gathered = false;
    std::string FileName;
    std::unique_ptr<TBufferWriter> StoreBuff;
    std::string StoreStrg;
    bool InfoExist = false;
    std::string PartDelim;
  };
  TItem& Item(TReservedErrorKind Kind) { return FInfoItems[static_cast<size_t>(Kind - kFirstKind)]; }
  const TItem& Item(TReservedErrorKind Kind) const { return FInfoItems[static_cast<size_t>(Kind - kFirstKind)]; }
  std::string GatheredText(const TLogger2Read_ControlServiseTagsItem& Item) const;

  std::string FTempFolder;
  std::array<TItem, kLastKind - kFirstKind + 1> FInfoItems;
  TReportSTAnlInfoStore FStoreMode = stisInString;
};

}  // namespace zavek
