#include "ui/presenters/run/CpuLoad.h"

#include <algorithm>
#include <charconv>

#include <fstream>
#include <sstream>

namespace zavek {

std::vector<TCpuTimes> ParseCpuTimes(std::string_view Text) {
  std::vector<TCpuTimes> out;
  size_t pos = 0;
  while (pos < Text.size()) {
    size_t end = Text.find('\n', pos);
    if (end == std::string_view::npos) end = Text.size();
    std::string_view line = Text.substr(pos, end - pos);
    pos = end + 1;
    if (line.size() < 4 || line.substr(0, 3) != "cpu" || line[3] < '0' || line[3] > '9') continue;
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) break;
    // user nice system idle iowait irq softirq steal: idle and iowait are
    // the time the processor had nothing to do.
    uint64_t v[8] = {};
    int n = 0;
    const char* p = line.data() + blank;
    const char* e = line.data() + line.size();
    while (n < 8) {
      while (p < e && *p == ' ') ++p;
      if (p >= e) break;
      auto [next, ec] = std::from_chars(p, e, v[n]);
      if (ec != std::errc()) break;
      p = next;
      ++n;
    }
    if (n < 4) break;
    TCpuTimes t;
    for (int i = 0; i < n; ++i) t.Total += v[i];
    t.Busy = t.Total - v[3] - v[4];
    out.push_back(t);
  }
  return out;
}

TCpuLoadProbe::TCpuLoadProbe(TReadStat Read) : FRead(std::move(Read)) {
  if (!FRead)
    FRead = [] {
      // The kernel's file has no size: it is read to its end.
      std::ifstream in("/proc/stat");
      std::ostringstream text;
      text << in.rdbuf();
      return text.str();
    };
  FLast = ParseCpuTimes(FRead());
}

std::vector<double> TCpuLoadProbe::Sample() {
  std::vector<TCpuTimes> now = ParseCpuTimes(FRead());
  std::vector<double> loads(now.size(), 0.0);
  for (size_t i = 0; i < now.size() && i < FLast.size(); ++i) {
    if (now[i].Total <= FLast[i].Total || now[i].Busy < FLast[i].Busy) continue;
    const double busy = static_cast<double>(now[i].Busy - FLast[i].Busy);
    loads[i] = std::clamp(busy / static_cast<double>(now[i].Total - FLast[i].Total), 0.0, 1.0);
  }
  FLast = std::move(now);
  return loads;
}

TCpuScopeLayout LayOutCpuScopes(int Count, int GroupWidth, int TextHeight) {
  TCpuScopeLayout out;
  if (Count <= 0) return out;
  constexpr int kMargin = 8, kLargeHeight = 133;
  TScopeRect large{kMargin, TextHeight + 3, kLargeHeight * 3 / 2, kLargeHeight};
  out.GroupHeight = large.Top + large.Height + 5;
  out.Scopes.resize(static_cast<size_t>(Count));
  out.Scopes.back() = large;
  const int smallCount = Count - 1;
  if (smallCount == 0) return out;
  const int room = GroupWidth - (large.Left + large.Width);
  const int columns = std::min(Count, 12);
  const int w = std::max(room / columns, 8);
  // So many small scopes fit side by side; the rows share the large
  // scope's height. A group too narrow for two still gets one row per scope
  // rather than a division by nothing.
  const int perRow = std::max((room - w) / w, 1);
  const int rows = std::max((smallCount + perRow - 1) / perRow, 1);
  const int h = std::max(kLargeHeight / rows - 1, 8);
  int left = large.Left + large.Width + 2;
  int top = large.Top;
  for (int i = 0; i < smallCount; ++i) {
    if (left + w + 4 >= GroupWidth && left > large.Left + large.Width + 2) {
      left = large.Left + large.Width + 2;
      top += h + 1;
    }
    out.Scopes[static_cast<size_t>(i)] = {left, top, w, h};
    left += w + 2;
    out.GroupHeight = std::max(out.GroupHeight, top + h + 5);
  }
  return out;
}

}  // namespace zavek
