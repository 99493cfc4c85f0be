#pragma once
// How long the OLM system will take to load what an operation wrote: a
// regression over the load measurements the OLM side leaves, per data set,
// in the program's statistics folder. Logged after an operation in the work
// modes that produce files for OLM.
//
//   "OLM_<Id>_STATINFO_ZAVEK.txt": groups of six lines (start of the load,
//   data size, table rows, rows loaded, seconds, 1 = table had an index),
//   each group closed by a line "#".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zavek {

class TMDEDataSet;
class TMDEOperation;
class TMDOMetadata;

struct TRecStatInfo {
  std::string TimeLoadBegin;
  int64_t DataSize = 0;
  int64_t TableCountRow = 0;
  int64_t DataCountRow = 0;
  int64_t TimeLoadTotal = 0;
  bool TableUseIndex = false;
};
using ARecStatInfo = std::vector<TRecStatInfo>;

// Kinds: 0 linear, 1 power, 2 polynomial of Degree, 3 exponential base 10,
// 4 exponential base e. The fitted curve's value at x × 10,000, rounded; no
// value when the fit is undefined (every X the same, a single point) and the
// value is not a number. Bad input raises the system's texts.
std::optional<int64_t> Regression(int32_t Kind, int64_t x, const std::vector<double>& Y,
                                  const std::vector<double>& X, int32_t Degree = 0);

// The folder the OLM side leaves its statistics in: "Statinfo" beside the
// program, with a trailing delimiter.
std::string StatInfoFolder();
std::string StatInfoFileName(const std::string& DataSetId);
// Raises on a numeric line that is not an integer and on a "#" with fewer
// than six lines before it.
ARecStatInfo LoadStatInfo(const std::string& FileName);
// The duration text of the linear estimate for RowCount rows; empty when the
// file holds no record or the estimate is undefined.
std::string EstimateLoadDuration(const std::string& FileName, int64_t RowCount);
// "1 д. 1 час. 1 мин. 1 сек."; "Несколько секунд." for 0.
std::string DurationText(uint32_t Seconds);

// The estimate lines of one data set; the statistics are looked up in
// StatFolder (with its trailing delimiter).
void EstimateDataSetLoad(TMDEDataSet& DataSet, bool Announce, const std::string& StatFolder);
// Every data set of the operation, when the operation modes generate files
// and the work mode is not apmZAVEKKO.
void EstimateOperationLoadDuration(TMDOMetadata& Metadata, TMDEOperation& Operation,
                                   const std::string& StatFolder = StatInfoFolder());

}  // namespace zavek
