/*
 * Samples memory and disk figures into a view while the window is open and then notifies the
 * window. Open takes the first sample itself, before the timer starts. The timer callback holds
 * this object, so the destructor closes it.
 */
#include "ui/presenters/mainwindow/MemoryAvailable.h"

namespace zavek {

TMemoryAvailablePresenter::TMemoryAvailablePresenter(ISystemProbe& System, IScheduler& Scheduler)
    : FSystem(System), FScheduler(Scheduler), FDrives(System.MountPoints()) {
  // With no mount points index 0 becomes -1, and Refresh then hands the view no disk value.
  SetDrive(0);
}

TMemoryAvailablePresenter::~TMemoryAvailablePresenter() { Close(); }

void TMemoryAvailablePresenter::Open() {
  if (IsOpen()) return;
  // The minimums start from the values the window first shows.
  FView = {};
  Refresh();
  FTimer = FScheduler.Start(std::chrono::milliseconds(kTickMs), [this] { Refresh(); });
  FOpen = true;
}

void TMemoryAvailablePresenter::Close() {
  if (!IsOpen()) return;
  FScheduler.Stop(FTimer);
  FOpen = false;
}

void TMemoryAvailablePresenter::Refresh() {
  std::optional<uint64_t> disk;
  if (FDrive >= 0) disk = FSystem.FreeDiskSpace(FDrives[static_cast<size_t>(FDrive)]);
  FView.Refresh(FSystem.AvailablePhysicalMemory(), FSystem.AvailableAddressSpace(), disk);
  if (OnRefresh) OnRefresh();
}

}  // namespace zavek
