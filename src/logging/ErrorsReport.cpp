#include "logging/ErrorsReport.h"

#include "logging/LoggerStats.h"
#include "metadata/catalog/ReservedErrors.h"
#include "platform/Exception.h"
#include "platform/ProgramLog.h"

namespace zavek {

namespace {

std::string PrefixWord(enumErrorMsgPrefix p) {
  return p <= empNONE ? std::string(enumErrorMsgPrefixInfos[p].Code) : std::string();
}

// A refinement that fails marks the operation and goes to the program log;
// the protocols are still made.
template <class F>
void Refine(TOperationData& od, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    od.WasGenerationError = true;
    LogText(e.what());
  }
}

std::unique_ptr<TErrorsReport>& InstanceSlot() {
  static std::unique_ptr<TErrorsReport> slot;
  return slot;
}

}  // namespace

// ---- TErrorReportItem

TErrorReportItem::TErrorReportItem(int32_t errorCode, std::string errorDescr, std::string errorSearchText,
                                   enumErrorMsgPrefix aPrefix)
    : Description(std::move(errorDescr)), SearchString(std::move(errorSearchText)), Prefix(aPrefix), fCode(errorCode) {
  if (!SearchString.empty()) SearchByDescr = false;
  ShowWithCode = !IsReservedErrorInKindSet(errorCode) && !IsLogicalFilesReservedError(errorCode);
}

void TErrorReportItem::IncCount(int64_t Value) {
  if (fCount > 0 || Value > 0) fCount += Value;
}

int64_t TErrorReportItem::Count() const {
  if (fChilds.empty()) return fCount;
  int64_t n = 0;
  for (const auto& [key, c] : fChilds) n += c->fCount;
  return n;
}

void TErrorReportItem::AddChild(const std::string& FieldName, std::unique_ptr<TErrorReportItem> ChItem) {
  if (!fChilds.emplace(FieldName, std::move(ChItem)).second)
    throw Exception("Duplicates not allowed: \"" + FieldName + "\"");
}

void TErrorReportItem::SetAttach(const std::string& attach) {
  fAttach = attach;
  for (auto& [key, c] : fChilds) {
    c->SetAttach(attach);
    c->SearchByDescr = true;
  }
}

// ---- TOperationData

TOperationData::TDict* TOperationData::DictByPrefix(enumErrorMsgPrefix prefix) {
  switch (prefix) {
    case empNesootv:
      return &NSDictionary;
    case empNesootvS:
      return &NSSDictionary;
    case empPredupr:
      return &PRDictionary;
    case empPreduprS:
      return &SPRDictionary;
    case empInformation:
      return &INFDictionary;
    case empZakluch:
      return nullptr;
    default:
      throw Exception("Ошибка определения справочника ошибок по заданному префиксу: " +
                      std::string(prefix <= empNONE ? enumErrorMsgPrefixInfos[prefix].CodeShort : "") + ".");
  }
}

TErrorReportItem* TOperationData::AddError(int32_t Code, const std::string& descr, const std::string& searchStr,
                                           enumErrorMsgPrefix prefix) {
  TDict* d = DictByPrefix(prefix);
  if (!d) return nullptr;
  auto& slot = (*d)[Code];
  if (!slot) slot = std::make_unique<TErrorReportItem>(Code, descr, searchStr, prefix);
  return slot.get();
}

void TOperationData::SetNewDescriptionForItem(int32_t errCode, enumErrorMsgPrefix prefix, const std::string& KeyFld,
                                              const std::string& newDescr, bool ShowWithCode) {
  if (prefix == empZakluch) return;
  Refine(*this, [&] {
    const std::string missing =
        "Не удалось установить описание для ошибки: " + std::to_string(errCode) + " - " + PrefixWord(prefix) + ".";
    TDict* d = DictByPrefix(prefix);
    auto it = d->find(errCode);
    if (it == d->end()) throw Exception(missing);
    TErrorReportItem& item = *it->second;
    item.ShowWithCode = ShowWithCode;
    if (!KeyFld.empty()) {
      if (item.Childs().empty()) return;
      auto c = item.Childs().find(KeyFld);
      if (c == item.Childs().end()) throw Exception(missing);
      // A field caption, a colon and an explanation: the caption names the child.
      c->second->Description = newDescr.substr(0, newDescr.find(':'));
      c->second->SearchByDescr = true;
      return;
    }
    item.Description = newDescr;
    item.SearchByDescr = true;
  });
}

void TOperationData::AddAttach(int32_t errCode, enumErrorMsgPrefix prefix, const std::string& attach,
                               bool searchByDscr) {
  if (prefix == empZakluch || prefix == empNONE) return;
  Refine(*this, [&] {
    TDict* d = DictByPrefix(prefix);
    auto it = d->find(errCode);
    if (it == d->end())
      throw Exception("Не удалось прикрепить ссылку на приложение для ошибки: " + std::to_string(errCode) + " - " +
                      PrefixWord(prefix) + ".");
    TErrorReportItem& item = *it->second;
    if (item.AttachDiffers(attach)) {
      item.SetAttach(attach);
      item.SearchByDescr = searchByDscr;
    }
  });
}

void TOperationData::CorrectErrorCount(int32_t Code, const std::string& Fld, enumErrorMsgPrefix prefix,
                                       int64_t Count) {
  TDict* d = DictByPrefix(prefix);
  if (!d) return;
  auto it = d->find(Code);
  if (it == d->end()) return;
  TErrorReportItem& item = *it->second;
  if (item.Childs().empty()) {
    item.IncCount(Count);
    return;
  }
  for (auto& [key, c] : item.Childs())
    if (c->VirtualErrorCode == Fld) c->IncCount(Count);
}

void TOperationData::Clear() {
  for (TDict* d : {&NSDictionary, &NSSDictionary, &PRDictionary, &SPRDictionary, &INFDictionary}) d->clear();
  WasGenerationError = false;
}

// ---- TErrorsReport

TErrorsReport::TErrorsReport() { throw Exception("Ошибка: Попытка создания экземпляра TErrorsReport"); }

TErrorsReport& TErrorsReport::NewInstance() {
  if (!InstanceSlot()) InstanceSlot().reset(new TErrorsReport(TKey{}));
  return *InstanceSlot();
}

void TErrorsReport::FreeInstance() { InstanceSlot().reset(); }

TOperationData& TErrorsReport::AddOperationData(const std::string& UID, const std::string& OPIInfo) {
  Collection.push_back(std::make_unique<TOperationData>(UID, OPIInfo));
  CurOperData = Collection.back().get();
  return *CurOperData;
}

void TErrorsReport::SetCurOperDataByOperId(const std::string& OperUID) {
  CurOperData = nullptr;
  for (const auto& od : Collection)
    if (od->UID == OperUID) {
      CurOperData = od.get();
      return;
    }
}

void TErrorsReport::ClearReport() {
  if (CurOperData) CurOperData->Clear();
}

void TErrorsReport::MakeReport(TLoggerStatsInfos& logStatInfoArr) {
  ClearReport();
  if (!CurOperData) return;
  TOperationData& od = *CurOperData;
  try {
    constexpr enumErrorMsgPrefix kPrefixes[] = {empNesootv, empNesootvS, empPredupr, empPreduprS, empInformation};
    for (int32_t i = 0; i < logStatInfoArr.Count(); ++i) {
      TLoggerStat02Info& info = logStatInfoArr.Stat02InfoByIndex(i);
      if (info.OperID != od.UID) continue;
      for (const auto& e : info.Errors) {
        e->FillPrefixesByInsideCounters();
        for (enumErrorMsgPrefix p : kPrefixes) {
          if (e->fPrefixes[p].Count <= 0) continue;
          TErrorReportItem* item = od.AddError(e->ErrorCode, e->ErrorDescription, e->ErrorSearchText, p);
          if (e->HasInsideErrors() && e->ErrorCountFULL() > 0) {
            for (const auto& [key, sub] : *e->InsideErrors) {
              if (sub->fPrefixes[p].Count <= 0) continue;
              auto child = std::make_unique<TErrorReportItem>(e->ErrorCode, e->ErrorDescription, e->ErrorSearchText, p);
              child->VirtualErrorCode = key;
              child->IncCount(sub->fPrefixes[p].Count);
              item->AddChild(key, std::move(child));
            }
          } else {
            item->IncCount(e->fPrefixes[p].Count);
          }
        }
        e->ClearPrefixes();
      }
    }
  } catch (const std::exception& ex) {
    WasGenerationErrors = true;
    LogText(ex.what());
  }
}

void TErrorsReport::ChangeStatErrorItemDescr(int32_t errCode, enumErrorMsgPrefix prefix, const std::string& fieldName,
                                             const std::string& newDescr, bool ShowWithCode) {
  if (CurOperData) CurOperData->SetNewDescriptionForItem(errCode, prefix, fieldName, newDescr, ShowWithCode);
}

void TErrorsReport::AddAttach(int32_t errCode, enumErrorMsgPrefix prefix, const std::string& attach,
                              bool searchByDscr) {
  if (CurOperData) CurOperData->AddAttach(errCode, prefix, attach, searchByDscr);
}

void TErrorsReport::DecErrorsCount(int32_t errCode, const std::string& FieldCode, enumErrorMsgPrefix prefix,
                                   int64_t _Count) {
  if (CurOperData) CurOperData->CorrectErrorCount(errCode, FieldCode, prefix, _Count);
}

}  // namespace zavek
