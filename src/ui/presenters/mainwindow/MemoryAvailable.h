#pragma once
// The memory window of "-DEBUG -SM" ("Статистика по доступной памяти"):
// the available physical memory, address space and the free space of a
// chosen mount point, once a second, with the lowest memory values seen
// while it is open.
#include <functional>
#include <string>
#include <vector>

#include "services/DiagnosticForms.h"
#include "ui/presenters/common/PresenterServices.h"

namespace zavek {

class TMemoryAvailablePresenter {
 public:
  static constexpr const char* kCaption = "Статистика по доступной памяти";
  static constexpr const char* kPhysicalLabel = "Физическая память:";
  static constexpr const char* kVirtualLabel = "Вирутальная память:";
  static constexpr const char* kDiskLabel = "Место на диске:";
  static constexpr const char* kMinPhysicalLabel = "Min физическая память:";
  static constexpr const char* kMinVirtualLabel = "Min вирутальная память:";
  static constexpr int kTickMs = 1000;

  // The first mount point is chosen; nothing is measured before Open.
  TMemoryAvailablePresenter(ISystemProbe& System, IScheduler& Scheduler);
  ~TMemoryAvailablePresenter();
  TMemoryAvailablePresenter(const TMemoryAvailablePresenter&) = delete;
  TMemoryAvailablePresenter& operator=(const TMemoryAvailablePresenter&) = delete;

  // Shown: the values now, the minimums from them, and a tick a second.
  void Open();
  // Closed: no tick comes any more.
  void Close();
  bool IsOpen() const { return FOpen; }

  const std::vector<std::string>& Drives() const { return FDrives; }
  int Drive() const { return FDrive; }
  // The next refresh measures that mount point; -1: none.
  void SetDrive(int Index) { FDrive = Index >= 0 && Index < static_cast<int>(FDrives.size()) ? Index : -1; }
  const TMemoryAvailableView& View() const { return FView; }
  // Called after each refresh, for the window to show the texts.
  std::function<void()> OnRefresh;

 private:
  void Refresh();
  ISystemProbe& FSystem;
  IScheduler& FScheduler;
  std::vector<std::string> FDrives;
  int FDrive = -1;
  TMemoryAvailableView FView;
  IScheduler::TTimerId FTimer = 0;
  bool FOpen = false;
};

}  // namespace zavek
