/*
 * Builds a tab-separated table of which records of an appendix carry which message codes. Init
 * opens the file, then RowStatPrepare collects the counted error codes from the session
 * statistics, turns them into columns and writes the header. For a record, RegisterErrCode marks
 * columns in FRowStat, WriteRow writes the line and RowStatClear readies the state for the next
 * one; at the end BufferClose completes the file or FileDel removes it. Without a writer,
 * preparing, registering and row writing do nothing.
 */
#include "logging/LoggerReportPartIndex.h"

#include <algorithm>

#include "logging/ErrorsReport.h"
#include "logging/Logger2.h"
#include "logging/LoggerSeams.h"
#include "logging/LoggerStats.h"
#include "metadata/catalog/MDOErrors.h"
#include "datafiles/BufferLibrary.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "rules/ExpressionContext.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

constexpr int32_t kFirstReserved = 500;
constexpr int32_t kIndexBufferSize = 1000000;

// The codes of a list of message descriptions, and their bounds (from
// 99,999 and 0, as the bounds of an empty list stay).
void CodesOf(const TMDOErrors* Errors, std::vector<int32_t>& Codes) {
  if (!Errors) return;
  for (int32_t i = 0; i < Errors->GetCount(); ++i) Codes.push_back(Errors->Item(i)->ErrorCode);
}

// An empty list leaves the caller's 0 and -1 alone, a range no code lies in. The bounds only
// screen codes before a search and may be wider than the list: the single code 200,000 gives
// 99,999 to 200,000.
void Bounds(const std::vector<int32_t>& Codes, int32_t& Min, int32_t& Max) {
  if (Codes.empty()) return;
  Min = 99999;
  Max = 0;
  for (int32_t c : Codes) {
    Min = std::min(Min, c);
    Max = std::max(Max, c);
  }
}

// Pairs (code, column) sorted by code, the later of two columns of one code
// kept.
void SortKeepLast(std::vector<std::pair<int32_t, int32_t>>& v) {
  // Columns of one code must keep their order here, as the loop lets the last one win: (12,0),
  // (5,1), (12,2) become (5,1), (12,2).
  std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const auto& p : v) {
    if (!out.empty() && out.back().first == p.first)
      out.back() = p;
    else
      out.push_back(p);
  }
  v.swap(out);
}

int32_t Find(const std::vector<std::pair<int32_t, int32_t>>& v, int32_t Code) {
  auto it = std::lower_bound(v.begin(), v.end(), Code, [](const auto& p, int32_t c) { return p.first < c; });
  return it != v.end() && it->first == Code ? it->second : -1;
}

}  // namespace

// Hands out the pointer itself by reference, so assigning to the result sets it; nothing here owns
// or deletes the object.
TLoggerReportPartIndex*& ReportPartIndexCurrent() {
  static TLoggerReportPartIndex* current = nullptr;
  return current;
}

TLoggerReportPartIndex::TLoggerReportPartIndex() { FResColumn.fill(-1); }

// Defined here because the header only declares TBufferWriter, and unique_ptr needs the whole type
// to delete it.
TLoggerReportPartIndex::~TLoggerReportPartIndex() = default;

void TLoggerReportPartIndex::Init(TLogger2* L2, IReportPartOfIndex* RP, const std::string& ReportPartFileName) {
  if (ReportPartFileName.empty()) throw Exception("Не определено имя файла для индексного приложения.");
  FL2 = L2;
  FRP = RP;
  fReportPartFileName = ReportPartFileName;
  FPartFileName = ChangeFileExt(ReportPartFileName, "_index.xls");
  // The former writer is destroyed before the next one opens, as both may name the same file.
  FBuffWriter.reset();
  FBuffWriter = NewBufferWriter("\t", "\r\n", kIndexBufferSize, FPartFileName, true);
  Err.clear();
  FRowStat.clear();
  FResColumn.fill(-1);
  FDSColumns.clear();
  FInstColumns.clear();
  MinErrCodeDS = MinErrCodeInst = 0;
  MaxErrCodeDS = MaxErrCodeInst = -1;
  RowStatClear();
}

void TLoggerReportPartIndex::RowStatPrepare() {
  if (!FBuffWriter) return;
  LogMsg(StrFormat("Формирование индексного файла \"%s\" к приложению протокола контроля электронной информации. "
                   "СТАРТ. %s",
                   FPartFileName.c_str(), GetSystemResourcesText(false).c_str()));
  ILoggerOperation* op = FRP ? FRP->Operation() : nullptr;
  ILoggerDataSet* D = op && op->DataSetCount() > 0 ? op->DataSet(0) : nullptr;

  std::vector<int32_t> dsCodes, instCodes;
  MinErrCodeDS = MinErrCodeInst = 0;
  MaxErrCodeDS = MaxErrCodeInst = -1;
  if (D) {
    CodesOf(D->Errors(), dsCodes);
    Bounds(dsCodes, MinErrCodeDS, MaxErrCodeDS);
    std::vector<int32_t> all;
    CodesOf(D->InstanceErrors(), all);
    for (int32_t c : all)
      if (std::find(dsCodes.begin(), dsCodes.end(), c) == dsCodes.end()) instCodes.push_back(c);
    Bounds(instCodes, MinErrCodeInst, MaxErrCodeInst);
  }
  const bool hasDS = !dsCodes.empty();
  const bool hasInst = !instCodes.empty();

  Err.clear();
  FResColumn.fill(-1);
  FDSColumns.clear();
  FInstColumns.clear();
  const TLoggerStatsInfos* stats = FL2 ? &FL2->StatsInfos : nullptr;
  auto addColumns = [&](int32_t StatIdx, TLogger2PartType Part, const std::vector<int32_t>* Skip) {
    if (!stats || StatIdx < 0 || StatIdx >= stats->Count()) return;
    for (const auto& e : stats->Stat02InfoByIndex(StatIdx).Errors) {
      if (e->ErrorState != esError || e->L2PartType != Part || e->ErrorCountFULL() <= 0) continue;
      if (Skip && std::find(Skip->begin(), Skip->end(), e->ErrorCode) != Skip->end()) continue;
      Err.push_back(e->ErrorCode);
    }
  };
  if (FRP && op) {
    switch (FRP->Kind()) {
      case rpkPart2:
        addColumns(op->StatIndex(), lptControlByKO, nullptr);
        break;
      case rpkPart3:
        if (D) {
          addColumns(D->Context().StatIndex, lptControlByDS, nullptr);
          // dsCodes goes in as Skip, so a code of the data set's own list gets no column through
          // the instance.
          if (TExpressionContext* inst = D->InstanceContext()) addColumns(inst->StatIndex, lptControlByDS, &dsCodes);
        }
        break;
      default:
        break;
    }
  }
  // The place in Err is the column number everywhere: in the three maps, in FRowStat and in the
  // header. Code 500 lands in slot 0 of FResColumn, 658 in slot 158. A code may enter several
  // maps, as the range tests also let in codes that lie between the bounds without being in the
  // list.
  for (size_t p = 0; p < Err.size(); ++p) {
    const int32_t c = Err[p];
    const auto col = static_cast<int32_t>(p);
    if (c >= kFirstReserved && c < kFirstReserved + kCountResErr) FResColumn[static_cast<size_t>(c - kFirstReserved)] = col;
    if (hasDS && c >= MinErrCodeDS && c <= MaxErrCodeDS) FDSColumns.emplace_back(c, col);
    if (hasInst && c >= MinErrCodeInst && c <= MaxErrCodeInst) FInstColumns.emplace_back(c, col);
  }
  SortKeepLast(FDSColumns);
  SortKeepLast(FInstColumns);
  // Sized with Err, since RegisterErrCode indexes it by column without a check.
  FRowStat.assign(Err.size(), 0);
  WriteHeader();
  LogMsg(StrFormat("Индексный файл \"%s\" к приложению протокола контроля электронной информации сформирован.",
                   FPartFileName.c_str()));
}

void TLoggerReportPartIndex::WriteHeader() {
  // An appendix without columns has, as a rule, no rows either, and its
  // index is deleted; its header is the fixed texts and their TAB alone.
  std::string h = Utf8ToCp1251("Имя файла\tЗапись №\tRecID\t№ строки в файле");
  h += '\t';
  for (size_t p = 0; p < Err.size(); ++p) {
    if (p > 0) h += '\t';
    h += StrFormat("%5d", Err[p]);
  }
  if (!Err.empty()) h += "\r\n";
  FBuffWriter->Write(h.data(), static_cast<int32_t>(h.size()));
}

// Asks each block whose range takes the code, so f may run twice for one column, as for 550 when
// the data set's codes span 10 to 600. Marking FRowStat again changes nothing.
template <class F>
void TLoggerReportPartIndex::ForColumnsOf(int32_t Code, F&& f) const {
  if (Code >= kFirstReserved && Code < kFirstReserved + kCountResErr) {
    const int32_t col = FResColumn[static_cast<size_t>(Code - kFirstReserved)];
    if (col >= 0) f(col);
  }
  if (Code >= MinErrCodeDS && Code <= MaxErrCodeDS) {
    const int32_t col = Find(FDSColumns, Code);
    if (col >= 0) f(col);
  }
  if (Code >= MinErrCodeInst && Code <= MaxErrCodeInst) {
    const int32_t col = Find(FInstColumns, Code);
    if (col >= 0) f(col);
  }
}

void TLoggerReportPartIndex::RegisterErrCode(int32_t ErrCode, enumErrorMsgPrefix errMsgPrefix,
                                             const std::string& DSKORowInfo) {
  if (!FBuffWriter) return;
  // The first message of a record supplies the row text; DSKORowInfo of later ones is ignored
  // until RowStatClear. This comes before the column search, so a record whose codes have no
  // column still gets a row, with empty cells.
  if (!FlagRowStr) {
    WriteRowStr = DSKORowInfo;
    WriteRowStr += '\t';
    FlagRowStr = true;
  }
  ForColumnsOf(ErrCode, [&](int32_t col) {
    FRowStat[static_cast<size_t>(col)] = 1;
    TErrorsReport::NewInstance().AddAttach(ErrCode, errMsgPrefix, fReportPartFileName, false);
  });
}

// Appends the marks to WriteRowStr and leaves the text and the flag set, so RowStatClear must come
// before the next record. With two columns and only the second marked, the marks are TAB, X, TAB.
void TLoggerReportPartIndex::WriteRow() {
  if (!FBuffWriter || !FlagRowStr) return;
  for (char set : FRowStat) WriteRowStr += set ? "X\t" : "\t";
  FBuffWriter->WriteData(WriteRowStr.data(), static_cast<int32_t>(WriteRowStr.size()), true);
}

void TLoggerReportPartIndex::RowStatClear() {
  std::fill(FRowStat.begin(), FRowStat.end(), 0);
  WriteRowStr.clear();
  FlagRowStr = false;
}

// The file is complete only when its last flush and closing went well; a
// full disk fails here rather than leaving the index short.
void TLoggerReportPartIndex::BufferClose() { CloseBufferWriter(FBuffWriter); }

void TLoggerReportPartIndex::FileDel() {
  RowStatClear();
  FBuffWriter.reset();  // the file goes: what the writer holds does not matter
  std::string error;
  // An absent index file is no error; a removal that fails raises its text.
  if (!FPartFileName.empty() && IsExistingFile(FPartFileName) && !RemoveFileEntry(FPartFileName, error))
    throw Exception(error);
}

}  // namespace zavek
