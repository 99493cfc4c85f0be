/*
 * Resets and copies the data of one read CFG file and finds parent sections in it.
 */
#include "metadata/catalog/MetadataReaderTypes.h"

namespace zavek {

void TMDRData::Init() {
  MDFName.clear();
  MDFSize = 0;
  MDFDate = 0;
  VersMCD.clear();
  // Takes a new array instead of emptying the old one, which other TMDRData may still share.
  SectArr = std::make_shared<TMDRSectArr>();
}

void TMDRData::Assign(const TMDRData* src) {
  if (!src) return;
  Init();
  MDFName = src->MDFName;
  MDFSize = src->MDFSize;
  MDFDate = src->MDFDate;
  VersMCD = src->VersMCD;
  SectArr = src->SectArr;
}

const TMDRSect* TMDRData::Parent(int32_t sectPar) const {
  if (sectPar < 0 || static_cast<size_t>(sectPar) >= SectArr->size()) return nullptr;
  return &(*SectArr)[static_cast<size_t>(sectPar)];
}

}  // namespace zavek
