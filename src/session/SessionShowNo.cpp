/*
 * Progress is kept in two pairs: file progress sets both, the other setters only the one
 * GetProtocolPercent reads.
 */
#include "session/SessionShowNo.h"

namespace zavek {

// Offset 100 with addend 50 is stored as 150 in both pairs.
void TSessionShowNo::SetFileProgress(int64_t fileSize, int64_t offset, TDateTime, int64_t offsetAddend) {
  FFileSize = fileSize;
  FFileOffset = offset + offsetAddend;
  fFileSizeP = fileSize;
  fFileOffsetP = FFileOffset;
}

void TSessionShowNo::SetProgress(int64_t total, int64_t position) {
  fFileSizeP = total;
  fFileOffsetP = position;
}

// Shares its pair with SetProgress; the later call wins.
void TSessionShowNo::SetProtocolProgress(int64_t total, int64_t position) {
  fFileSizeP = total;
  fFileOffsetP = position;
}

}  // namespace zavek
