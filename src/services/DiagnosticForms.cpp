/*
 * Turns raw byte counts and a chosen file name into the texts two small windows display, relying
 * on the path and disk helpers of FileRoutines.
 */
#include "services/DiagnosticForms.h"

#include "platform/FileIO.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "services/FileRoutines.h"

namespace zavek {

std::string TSelectFileDBModel::EditText() const {
  if (!FRelative) return FChosen;
  // The CFG name is made absolute first, so the folder it yields can be compared with the chosen
  // path part by part.
  const std::string cfg = ExpandPath(ProgramFolder(), ToSlashes(FCfgFileName));
  return ExtractRelativePath(ExtractFilePath(cfg), FChosen);
}

std::string MemoryGbText(uint64_t bytes) { return StrFormat("%10.2f Gb", static_cast<double>(bytes) / 1073741824.0); }

std::string DiskGbText(uint64_t bytes) {
  // Integer division drops the fraction: 1610612736 bytes give "1 Gb" here but 1.50 in
  // MemoryGbText.
  return StrFormat("%llu Gb", static_cast<unsigned long long>(bytes / 1073741824ULL));
}

void TMemoryAvailableView::Refresh(uint64_t physical, uint64_t virtualSpace, const std::string& drive) {
  Refresh(physical, virtualSpace,
          drive.empty() ? std::nullopt : std::optional<uint64_t>(static_cast<uint64_t>(GetDriveFreeSpace(drive))));
}

void TMemoryAvailableView::Refresh(uint64_t physical, uint64_t virtualSpace, std::optional<uint64_t> diskFree) {
  PhisicalMemory = MemoryGbText(physical);
  VirtualMemory = MemoryGbText(virtualSpace);
  DiskSpace = diskFree ? DiskGbText(*diskFree) : std::string();
  // An empty minimum means no refresh has happened yet, so the first value is taken.
  if (MinPhisic.empty() || PhisicalMemory < MinPhisic) MinPhisic = PhisicalMemory;
  if (MinVirtual.empty() || VirtualMemory < MinVirtual) MinVirtual = VirtualMemory;
}

}  // namespace zavek
