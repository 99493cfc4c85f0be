#pragma once
// The per-operation error report: after each operation the statistics of
// that operation are condensed into, per message prefix, one item per code
// with its count and, for row-level reserved errors, one child per field.
// The logger-file readers then refine the items (descriptions, appendix
// links, count corrections) while the protocols are made.
//
// There is one report in the program; it is reached only through
// NewInstance, and a direct construction is refused:
//
//   TErrorsReport& r = TErrorsReport::NewInstance();
//   r.AddOperationData(uid, caption);   // now current
//   r.MakeReport(logger.StatsInfos);
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TLoggerStatsInfos;

class TErrorReportItem {
 public:
  using TChilds = std::map<std::string, std::unique_ptr<TErrorReportItem>>;

  TErrorReportItem(int32_t errorCode, std::string errorDescr, std::string errorSearchText, enumErrorMsgPrefix Prefix);

  // A non-positive change of a zero count is ignored.
  void IncCount(int64_t Value);
  // The sum of the children when there are any, else the item's own.
  int64_t Count() const;
  int32_t ErrorCode() const { return fCode; }
  // An existing key is an error.
  void AddChild(const std::string& FieldName, std::unique_ptr<TErrorReportItem> ChItem);
  const TChilds& Childs() const { return fChilds; }
  TChilds& Childs() { return fChilds; }
  void SetAttach(const std::string& attach);
  bool AttachDiffers(const std::string& attach) const { return fAttach != attach; }
  void DelAttachs() { fAttach.clear(); }
  const std::string& Attachment() const { return fAttach; }

  std::string VirtualErrorCode;
  // The texts are UTF-8: the statistics plug-in takes them so and writes
  // them to "StatInfo.xml" in windows-1251.
  std::string Description;
  std::string SearchString;
  bool SearchByDescr = true;
  enumErrorMsgPrefix Prefix;
  bool ShowWithCode = true;

 private:
  int32_t fCode;
  int64_t fCount = 0;
  std::string fAttach;
  TChilds fChilds;
};

class TOperationData {
 public:
  using TDict = std::map<int32_t, std::unique_ptr<TErrorReportItem>>;

  TOperationData(std::string aUID, std::string aOPInfo) : UID(std::move(aUID)), OPInfo(std::move(aOPInfo)) {}

  // None for empZakluch; "Ошибка определения справочника ошибок по заданному
  // префиксу: %s." for empNONE and anything unknown.
  TDict* DictByPrefix(enumErrorMsgPrefix prefix);
  TErrorReportItem* AddError(int32_t Code, const std::string& descr, const std::string& searchStr,
                             enumErrorMsgPrefix prefix);
  void SetNewDescriptionForItem(int32_t errCode, enumErrorMsgPrefix prefix, const std::string& KeyFld,
                                const std::string& newDescr, bool ShowWithCode);
  void AddAttach(int32_t errCode, enumErrorMsgPrefix prefix, const std::string& attach, bool searchByDscr);
  void CorrectErrorCount(int32_t Code, const std::string& Fld, enumErrorMsgPrefix prefix, int64_t Count);
  void Clear();

  std::string UID;
  std::string OPInfo;
  TDict NSDictionary, NSSDictionary, PRDictionary, SPRDictionary, INFDictionary;
  bool WasGenerationError = false;
};

class TErrorsReport {
 public:
  static TErrorsReport& NewInstance();
  // Forgets the instance; the next NewInstance makes a new one.
  static void FreeInstance();

  TErrorsReport(const TErrorsReport&) = delete;
  TErrorsReport& operator=(const TErrorsReport&) = delete;

  TOperationData& AddOperationData(const std::string& UID, const std::string& OPIInfo);
  void SetCurOperDataByOperId(const std::string& OperUID);
  void MakeReport(TLoggerStatsInfos& logStatInfoArr);
  void ClearReport();
  // newDescr in UTF-8 (a logger file's text converted by its reader).
  void ChangeStatErrorItemDescr(int32_t errCode, enumErrorMsgPrefix prefix, const std::string& fieldName,
                                const std::string& newDescr, bool ShowWithCode);
  void AddAttach(int32_t errCode, enumErrorMsgPrefix prefix, const std::string& attach, bool searchByDscr);
  void DecErrorsCount(int32_t errCode, const std::string& FieldCode, enumErrorMsgPrefix prefix, int64_t _Count);

  std::vector<std::unique_ptr<TOperationData>> Collection;
  TOperationData* CurOperData = nullptr;
  bool WasGenerationErrors = false;

 private:
  struct TKey {};
  // Construction goes through NewInstance alone.
  explicit TErrorsReport(TKey) {}

 public:
  // "Ошибка: Попытка создания экземпляра TErrorsReport": a report cannot be
  // made beside the one instance.
  TErrorsReport();
};

}  // namespace zavek
