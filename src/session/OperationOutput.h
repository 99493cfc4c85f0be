#pragma once
#include "services/AppParams.h"


namespace zavek {

class IDBBlockDataWriter;
class TMDEDataSet;
class TMDEOperation;
class TMDOOperationModes;

// Which output rows of a data set reach its files in the current work mode:
// the result, rejected, excluded and negative writers in that order.
struct TOutputKept {
  bool Result = false, Bad = false, Excl = false, Negative = false;
};
TOutputKept OutputRowsKept(const TMDEDataSet& DS, const TMDOOperationModes& Modes, TAppMode Mode);
// Whether a block's rejected rows (BadRows: the block had some) went to a
// connected database in place of their file, so that the places in the
// rejected file their findings recorded are to be forgotten.
bool RejectedRowsWentToDB(IDBBlockDataWriter& DB, const TMDOOperationModes& Modes, bool BadRows, TAppMode Mode);
// Every data set's kept rows into its files (written when WithWrite), the
// others dropped; the negative rows only WithNegative.
void FlushOperationOutput(TMDEOperation& Operation, const TMDOOperationModes& Modes, bool WithWrite,
                          bool WithNegative, TAppMode Mode);

}  // namespace zavek
