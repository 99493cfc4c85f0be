/*
 * Enters the carrier classes in the class registry and takes them out again, both from the one
 * table kClasses.
 */
#include "carriers/CarrierClasses.h"

#include "Common/Sy/SyRegistry.h"
#include "carriers/MDCarrier.h"
#include "carriers/MasterFileLink.h"

namespace zavek {

namespace {
constexpr TSyClass kClasses[] = {
    &TMDFile::ClassInfo,           &TMDFile::TTagGzFileArc::ClassInfo, &TMDFileNotExist::ClassInfo,
    &TMDFileForCrasher::ClassInfo, &TMDFileLink::ClassInfo,            &TMDCollectMDFiles::ClassInfo,
    &TMDCollectFiles::ClassInfo,   &TMDCollectFilesAddAsNotExist::ClassInfo, &TMDCarrier::ClassInfo,
    &TMDCollectCarrier::ClassInfo, &TMDMasterFileLink::ClassInfo,      &TMDCollectMasterFiles::ClassInfo,
};
}  // namespace

void RegisterCarrierClasses() {
  // A name already registered is skipped, so a second call adds nothing.
  for (TSyClass c : kClasses)
    if (!GetSyClass(c->Name)) RegisterSyClass(c);
}

void UnRegisterCarrierClasses() {
  // Only the very class of the table is removed; another one under its name stays.
  for (TSyClass c : kClasses)
    if (GetSyClass(c->Name) == c) UnRegisterSyClass(c);
}

}  // namespace zavek
