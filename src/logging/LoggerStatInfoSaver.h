#pragma once
// The session's error statistics as a text file for people and other tools
// ("ProtocolStatInfo.txt"): per statistics entry a line naming the operation
// and data set, then one line per message with its full count and its counts
// by the significant prefixes:
//
//   OPERID = "OP1", DATASETID = "ACCOUNTS"
//   ErrorCode = 612, Count = 15 ( NS=3 SNS=0 PR=12 SPR=0 )
//
// windows-1251, lines ended by CR LF. The file is written to a temporary
// sibling and renamed, so an earlier session's file is replaced whole or not
// at all.
#include <string>

namespace zavek {

class TLoggerStatsInfos;

class TLoggerStatInfoSaver {
 public:
  explicit TLoggerStatInfoSaver(TLoggerStatsInfos& StatsInfos) : FLSI(StatsInfos) {}
  void SaveToFile(const std::string& FName);
  // The bytes of the file.
  std::string Text();

 private:
  TLoggerStatsInfos& FLSI;
};

}  // namespace zavek
