/*
 * Turns past load measurements into a logged guess of how long the next load will take.
 * EstimateOperationLoadDuration goes through the operation's data sets; for each,
 * EstimateDataSetLoad finds the statistics file by the set's id, and EstimateLoadDuration reads
 * its records, fits seconds against loaded rows with Regression and words the answer with
 * DurationText. Fitted values travel as integers of ten-thousandths, an undefined fit as an empty
 * optional and then as an empty text.
 */
#include "session/LoadEstimate.h"

#include <charconv>
#include <cmath>

#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/StrFormat.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEOperation.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

// Round half to even, the rounding the fixed-point results were made with.
std::optional<int64_t> FixedPoint(double value) {
  // 1.23456 becomes 12345.6 and then 12346. The bound lies just under the int64 limit, beyond
  // which the cast would be undefined; the finite check also catches the NaN of an undefined fit.
  const double scaled = value * 10000.0;
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18) return std::nullopt;
  return static_cast<int64_t>(std::nearbyint(scaled));
}

struct TSums {
  double n = 0, x = 0, y = 0, xy = 0, xx = 0;
};

// The least-squares slope and the mean intercept of v over u.
void LinearFit(const std::vector<double>& u, const std::vector<double>& v, double& slope, double& intercept) {
  // For u = 1, 2, 3 and v = 2, 4, 6 the slope is (6 * 12 - 3 * 28) / (6 * 6 - 3 * 14) = 2 and the
  // intercept 0. A single point divides 0 by 0, and callers rely on FixedPoint to turn that NaN
  // into no value.
  TSums s;
  s.n = double(u.size());
  for (size_t i = 0; i < u.size(); ++i) {
    s.x += u[i];
    s.y += v[i];
    s.xy += u[i] * v[i];
    s.xx += u[i] * u[i];
  }
  slope = (s.x * s.y - s.n * s.xy) / (s.x * s.x - s.n * s.xx);
  intercept = (s.y - slope * s.x) / s.n;
}

// Solves the normal equations of the least-squares polynomial: M[i][j] sums x^(i+j), V[i] sums y *
// x^i, and c[k] becomes the coefficient of x^k. A negative degree counts as 0, which fits the mean
// of Y.
std::optional<int64_t> Polynomial(int64_t x, const std::vector<double>& Y, const std::vector<double>& X, int m) {
  if (m < 0) m = 0;
  const size_t size = size_t(m) + 1;
  std::vector<std::vector<double>> M(size, std::vector<double>(size, 0.0));
  std::vector<double> V(size, 0.0);
  for (size_t i = 0; i < size; ++i) {
    for (size_t j = 0; j < size; ++j)
      for (double xv : X) M[i][j] += std::pow(xv, double(i + j));
    for (size_t p = 0; p < X.size(); ++p) V[i] += Y[p] * std::pow(X[p], double(i));
  }
  for (size_t i = 0; i < size; ++i)
    for (size_t j = i + 1; j < size; ++j) {
      // Elimination without row swaps. The factor is parked below the diagonal, which the back
      // substitution does not read.
      const double factor = -M[j][i] / M[i][i];
      M[j][i] = factor;
      V[j] += factor * V[i];
      for (size_t k = i + 1; k < size; ++k) M[j][k] += factor * M[i][k];
    }
  std::vector<double> c(size, 0.0);
  for (size_t jj = size; jj-- > 0;) {
    double sum = V[jj];
    for (size_t k = jj + 1; k < size; ++k) sum -= c[k] * M[jj][k];
    c[jj] = sum / M[jj][jj];
  }
  double r = 0;
  for (size_t k = size; k-- > 0;) {
    // Each term is rounded as it is added, so the result can differ from rounding the whole sum:
    // two terms of 0.00004 give 0 here, while together they make 0.8 of a unit, which would round
    // to 1.
    r = std::nearbyint(r + c[k] * std::pow(double(x), double(k)) * 10000.0);
    if (!std::isfinite(r)) return std::nullopt;
  }
  if (std::fabs(r) >= 9.2e18) return std::nullopt;
  return static_cast<int64_t>(r);
}

// Drops spaces and control characters at both ends. The unsigned cast keeps bytes from 0x80 up,
// such as those of Cyrillic letters, from comparing as negative and being cut.
std::string Trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

// The whole text must be a number in the int64 range: "+5" gives 5, while "", "12a" and an
// overflow are refused. from_chars takes no plus sign, hence the skip. v is meaningful only after
// true.
bool ParseInt64(const std::string& s, int64_t& v) {
  const char* b = s.data();
  const char* e = s.data() + s.size();
  if (b != e && *b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, v);
  return ec == std::errc() && p == e && b != e;
}

int64_t IntegerLine(const std::string& s) {
  int64_t v = 0;
  if (!ParseInt64(s, v)) throw Exception(StrFormat("\"%s\" не является целым числом.", s.c_str()));
  return v;
}

}  // namespace

std::optional<int64_t> Regression(int32_t Kind, int64_t x, const std::vector<double>& Y,
                                  const std::vector<double>& X, int32_t Degree) {
  if (Y.size() != X.size()) throw Exception("Количество значений для Y и X различно.");
  if (Y.empty()) throw Exception("Не заданы значения для Y.");
  if (X.empty()) throw Exception("Не заданы значения для X.");
  double slope = 0, intercept = 0;
  switch (Kind) {
    case 0:
      LinearFit(X, Y, slope, intercept);
      return FixedPoint(intercept + slope * double(x));
    // y = a * x^b is a line in logarithms, ln y = ln a + b * ln x, so zero or negative points are
    // refused.
    case 1: {
      std::vector<double> u, v;
      for (size_t i = 0; i < X.size(); ++i) {
        if (!(X[i] > 0) || !(Y[i] > 0)) throw Exception("Степенная регрессия не пригодна...");
        u.push_back(std::log(X[i]));
        v.push_back(std::log(Y[i]));
      }
      LinearFit(u, v, slope, intercept);
      return FixedPoint(std::exp(intercept) * std::pow(double(x), slope));
    }
    case 2:
      return Polynomial(x, Y, X, Degree);
    // The line is fitted to log10 of Y. X = 0, 1, 2 with Y = 1, 10, 100 gives s = (5 - 3) / (5 -
    // 3) = 1 and t = 0; x = 3 then yields 1000, returned as 10000000.
    case 3: {
      const double n = double(X.size());
      double sx = 0, sw = 0, sxw = 0, sxx = 0;
      for (size_t i = 0; i < X.size(); ++i) {
        if (!(Y[i] > 0)) throw Exception("Показательная регрессия не пригодна...");
        const double w = std::log10(Y[i]);
        sx += X[i];
        sw += w;
        sxw += X[i] * w;
        sxx += X[i] * X[i];
      }
      const double s = (sxw - sw * sx / n) / (sxx - sx * sx / n);
      const double t = (sw - s * sx) / n;
      return FixedPoint(std::pow(10.0, t) * std::pow(std::pow(10.0, s), double(x)));
    }
    case 4: {
      std::vector<double> w;
      for (double y : Y) {
        if (!(y > 0)) throw Exception("Экспоненциальная регрессия не пригодна...");
        w.push_back(std::log(y));
      }
      LinearFit(X, w, slope, intercept);
      return FixedPoint(std::exp(intercept) * std::exp(slope * double(x)));
    }
    default:
      throw Exception("Неизвестный тип регрессии.");
  }
}

std::string StatInfoFolder() { return ProgramFolder() + "Statinfo/"; }

std::string StatInfoFileName(const std::string& DataSetId) {
  return "OLM_" + DataSetId + "_STATINFO_ZAVEK.txt";
}

ARecStatInfo LoadStatInfo(const std::string& FileName) {
  const std::string text = ReadWholeFile(FileName);
  std::vector<std::string> lines;
  size_t start = 0;
  // The loop runs one step past the text so that a last line without a newline is kept. Blank
  // lines inside the text count, as records are read by position.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      std::string_view line(text.data() + start, i - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (i < text.size() || !line.empty()) lines.push_back(Trimmed(line));
      start = i + 1;
    }
  }
  ARecStatInfo records;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "#") continue;
    if (i < 6) throw Exception("Запись статистики загрузки неполна: перед \"#\" меньше шести строк.");
    const std::string* f = &lines[i - 6];
    TRecStatInfo r;
    r.TimeLoadBegin = f[0];
    r.DataSize = IntegerLine(f[1]);
    r.TableCountRow = IntegerLine(f[2]);
    r.DataCountRow = IntegerLine(f[3]);
    r.TimeLoadTotal = IntegerLine(f[4]);
    int64_t useIndex = 0;
    // Unlike the numeric lines above, an unreadable flag raises nothing and counts as no index.
    r.TableUseIndex = ParseInt64(f[5], useIndex) && useIndex == 1;
    records.push_back(std::move(r));
  }
  return records;
}

// Zero parts are left out: 3605 gives "1 час. 5 сек.". Each part brings a leading space, and the
// last step trims the first one.
std::string DurationText(uint32_t s) {
  std::string text;
  if (s / 86400) text += " " + std::to_string(s / 86400) + " д.";
  if ((s % 86400) / 3600) text += " " + std::to_string((s % 86400) / 3600) + " час.";
  if ((s % 3600) / 60) text += " " + std::to_string((s % 3600) / 60) + " мин.";
  if (s % 60) text += " " + std::to_string(s % 60) + " сек.";
  if (text.empty()) text = " Несколько секунд.";
  return Trimmed(text);
}

std::string EstimateLoadDuration(const std::string& FileName, int64_t RowCount) {
  try {
    const ARecStatInfo records = LoadStatInfo(FileName);
    if (records.empty()) return {};
    std::vector<double> X, Y;
    for (const TRecStatInfo& r : records) {
      X.push_back(double(r.DataCountRow));
      Y.push_back(double(r.TimeLoadTotal));
    }
    const std::optional<int64_t> fixed = Regression(0, RowCount, Y, X);
    // Equal row counts leave the line undefined: no estimate rather than a
    // made-up number.
    if (!fixed) return {};
    // A falling line can predict less than nothing; that is "a few seconds".
    const int64_t seconds = std::clamp<int64_t>(*fixed / 10000, 0, UINT32_MAX);
    // The division above drops the fraction, so 19999 means 1 second and anything under 10000 is
    // worded as 0; the clamp makes the cast lossless.
    return DurationText(static_cast<uint32_t>(seconds));
  } catch (...) {
    RaiseWrapped("Сбой при выполнении регрессионного анализа.");
  }
}

void EstimateDataSetLoad(TMDEDataSet& DataSet, bool Announce, const std::string& StatFolder) {
  try {
    if (DataSet.FileNameSaveTmpl().empty() || DataSet.RowCountSaved <= 0) return;
    const std::string id = DataSet.DataSet ? DataSet.DataSet->Id : std::string();
    if (Announce) LogMsg("Оценка ориентировочной длительности выполнения функций загрузки информации.");
    LogMsg(StrFormat("Файл \"%s\" [%s, записей: %lld]", DataSet.FileNameSave_Log.c_str(), id.c_str(),
                     static_cast<long long>(DataSet.RowCountSaved)));
    const std::string statFile = StatFolder + StatInfoFileName(id);
    if (!IsExistingFile(statFile)) {
      LogMsg("Статистика не была предоставлена.");
      return;
    }
    const std::string text = EstimateLoadDuration(statFile, DataSet.RowCountSaved);
    LogMsg(text.empty() ? std::string("Статистика не валидна.")
                        : "Ориентировочная длительность выполнения функций загрузки: " + text);
  } catch (...) {
    RaiseWrapped("Сбой вычисления статистики загрузки данных в ОЛМ.");
  }
}

// A failure in one data set ends the estimates of those after it.
void EstimateOperationLoadDuration(TMDOMetadata& Metadata, TMDEOperation& Operation, const std::string& StatFolder) {
  try {
    if (Metadata.OperationModes().FlagGenFile != fgfSetOn || Metadata.SessionParams().AppMode == apmZAVEKKO) return;
    for (int32_t i = 0; i < Operation.DataSets().Count(); ++i)
      EstimateDataSetLoad(*Operation.DataSets().Items(i), true, StatFolder);
  } catch (...) {
    RaiseWrapped("Сбой вычисления времени загрузки данных в ОЛМ.");
  }
}

}  // namespace zavek
