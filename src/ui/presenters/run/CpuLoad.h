#pragma once
// The load of each processor for the progress window's CPU scopes: the
// kernel's counters ("/proc/stat", one "cpuN" line per processor) read
// twice, the load being the busy share of the time that passed between the
// two readings; and the layout of the scopes, one per processor, the last
// processor's large at the left and the others small beside it.
//
//   TCpuLoadProbe probe;                   // the first reading
//   std::vector<double> loads = probe.Sample();   // 0..1 per processor
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zavek {

struct TCpuTimes {
  uint64_t Busy = 0;
  uint64_t Total = 0;
};

// The per-processor lines of a "/proc/stat" text, in processor order; the
// summary line "cpu" and every other line are skipped, and a line that does
// not parse ends the list.
std::vector<TCpuTimes> ParseCpuTimes(std::string_view Text);

class TCpuLoadProbe {
 public:
  // Reads the kernel's counters; the default reads "/proc/stat".
  using TReadStat = std::function<std::string()>;
  explicit TCpuLoadProbe(TReadStat Read = {});
  int Count() const { return static_cast<int>(FLast.size()); }
  // The load of each processor since the previous reading, 0 to 1; a
  // processor whose counters did not move shows 0.
  std::vector<double> Sample();

 private:
  TReadStat FRead;
  std::vector<TCpuTimes> FLast;
};

struct TScopeRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

struct TCpuScopeLayout {
  // One per processor in processor order; the last is the large one.
  std::vector<TScopeRect> Scopes;
  int GroupHeight = 0;
};

// The scopes in a group of the given width, under a caption of TextHeight.
TCpuScopeLayout LayOutCpuScopes(int Count, int GroupWidth, int TextHeight);

}  // namespace zavek
