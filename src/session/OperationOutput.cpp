/*
 * Decides for each data set which of its four output buffers are written out and which are
 * emptied. The flush asks OutputRowsKept once per data set, pairs each buffer with its answer and
 * acts on the pairs in turn. RejectedRowsWentToDB stands apart from that path and answers from its
 * arguments alone.
 */
#include "session/OperationOutput.h"

#include <initializer_list>
#include <utility>

#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOOperationModes.h"
#include "datafiles/BufferLibrary.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEOperation.h"
#include "services/AppParams.h"
#include "session/DBBlockWriter.h"

namespace zavek {

namespace {
bool OutDirectIn(enumOutDirect od, std::initializer_list<enumOutDirect> set) {
  for (enumOutDirect e : set)
    if (e == od) return true;
  return false;
}
}  // namespace

bool RejectedRowsWentToDB(IDBBlockDataWriter& DB, const TMDOOperationModes& Modes, bool BadRows, TAppMode mode) {
  // The connection is asked last, so a block without rejected rows or a run in another mode never
  // reaches that call.
  return BadRows && Modes.FlagBadFile == fbfSetOn && (mode == apmZAVEKOLM || mode == apmZAVEKTORV) &&
         DB.isCheckConnected();
}

TOutputKept OutputRowsKept(const TMDEDataSet& DS, const TMDOOperationModes& Modes, TAppMode mode) {
  const enumOutDirect od = DS.OutDirect();
  const bool files = OutDirectIn(od, {odrFile, odrAll, odrFileDB, odrDBAll});
  const bool olm = mode == apmZAVEKOLM || mode == apmZAVEKTORV;
  TOutputKept k;
  k.Result = olm && Modes.FlagGenFile == fgfSetOn && (files || od == odrTable);
  // With odrTable, files is false: result rows are still kept, but rejected and excluded ones need
  // the data set's own save flag.
  k.Bad = olm && Modes.FlagBadFile == fbfSetOn && (files || (DS.DataSet && DS.DataSet->SaveBadDataToFile));
  k.Excl = olm && Modes.FlagExclFile == fxfSetOn && (files || (DS.DataSet && DS.DataSet->SaveExcludedDataToFile));
  // Unlike the other three, this depends neither on the work mode nor on the output direction.
  k.Negative = Modes.FlagNegativeFile == fngSetOn;
  return k;
}

void FlushOperationOutput(TMDEOperation& Operation, const TMDOOperationModes& Modes, bool WithWrite,
                          bool WithNegative, TAppMode Mode) {
  TMDEDataSets& dss = Operation.DataSets();
  for (int32_t i = 0; i < dss.Count(); ++i) {
    TMDEDataSet& ds = *dss.Items(i);
    const TOutputKept kept = OutputRowsKept(ds, Modes, Mode);
    const std::pair<TBufferWriter*, bool> buffers[] = {{ds.BuffWrite.get(), kept.Result},
                                                       {ds.BuffWriteBad.get(), kept.Bad},
                                                       {ds.BuffWriteExcl.get(), kept.Excl},
                                                       {WithNegative ? ds.BuffNegative.get() : nullptr, kept.Negative}};
    for (const auto& [w, keep] : buffers) {
      // Without WithNegative the negative buffer arrives here as null and is left as it is,
      // neither flushed nor emptied.
      if (!w) continue;
      // Rows not kept are dropped even when WithWrite is false.
      if (!keep)
        w->BufferRestart();
      else
        ds.FlushOutBuffer(w, WithWrite);
    }
  }
}

}  // namespace zavek
