/*
 * Gives the integrity stages checked access to the session logger: Agent and OperInfo raise when
 * nothing is running, and the lookups, counts and stage times go through them, so a stage fails at
 * once instead of using a null pointer.
 */
#include "integrity/IntegrityLog.h"

#include "metadata/model/MDODataset.h"
#include "platform/Calendar.h"
#include "platform/Exception.h"

namespace zavek {

TLoggerAgent& TIntegrityLog::Agent() const {
  if (!FLogger.LAgent) throw Exception("Журнал сеанса контроля не запущен.");
  return *FLogger.LAgent;
}

TLogger2OperInfo& TIntegrityLog::OperInfo() const {
  if (!FLogger.LOIAct()) throw Exception("Не открыты файлы журнала операции сеанса контроля.");
  return *FLogger.LOIAct();
}

ILoggerDataSet& TIntegrityLog::DataSet(const TMDEDataSet& DS) const {
  ILoggerOperation* opi = Agent().OPI();
  ILoggerDataSet* view = opi ? opi->DataSetViewOf(&DS) : nullptr;
  const std::string id = DS.DataSet ? DS.DataSet->Id : std::string();
  // The search by model id runs only when no record is bound to this very object; the first record
  // with the same id ends it.
  for (int32_t i = 0; !view && opi && i < opi->DataSetCount(); ++i)
    if (ILoggerDataSet* ds = opi->DataSet(i); ds && ds->ModelId() == id) view = ds;
  if (!view) throw Exception("Набор данных \"" + id + "\" не найден в журнале операции.");
  return *view;
}

int64_t TIntegrityLog::NonconformityCount(int32_t StatIndex) const {
  TLogger2PartTypes parts;
  parts.Include(lptControlPhysicalIntegrityFiles);
  parts.Include(lptControlLogicalIntegrityFiles);
  // Information, conclusion and unprefixed records do not count here.
  TenumErrorMsgPrefixes prefixes;
  prefixes.Include(empNesootv);
  prefixes.Include(empNesootvS);
  return Agent().StatInfo().Stat02InfoErrorCountLogPartPrefixes(StatIndex, parts, prefixes);
}

void TIntegrityLog::StageTime(double TLogger2OperInfo::*Slot, bool Clear) const {
  OperInfo().*Slot = Clear ? 0.0 : Now();
}

}  // namespace zavek
