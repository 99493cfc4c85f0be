/*
 * Finds a run's main external data set and its file setting, handing out existing objects without
 * copying.
 */
#include "session/MainDataSetKO.h"

#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOFileSettings.h"
#include "vocabulary/Exceptions.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEOperation.h"

namespace zavek {

TMDEDataSetKO& MainKO(TMDEOperation& op) {
  TMDEDataSetsKO& kos = op.DataSetsKO();
  // Without this check an empty list would reach the dereference of item 0.
  if (kos.Count() == 0) throw Exception("У операции нет предоставляемых наборов данных.");
  return *kos.Items(0);
}

const TMDOFileSetting* FileSettingOf(const TMDEDataSetKO& ko) {
  // A described set whose FileSetting is null gives null too.
  return ko.DataSetKO() ? ko.DataSetKO()->FileSetting : nullptr;
}

}  // namespace zavek
