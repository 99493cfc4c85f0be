// The processor loads of the progress window's scopes from two readings of
// the kernel's counters, and the scopes' layout for one, two and many
// processors.
#include <gtest/gtest.h>

#include <array>
#include <deque>

#include "ui/presenters/run/CpuLoad.h"

namespace zavek {
namespace {

// A "/proc/stat" text: the summary line, one line per processor (user nice
// system idle iowait irq softirq steal) and the lines that follow them.
std::string ProcStatText(const std::vector<std::array<uint64_t, 8>>& Cpus) {
  std::string s = "cpu  1 2 3 4 5 6 7 8 0 0\n";
  for (size_t i = 0; i < Cpus.size(); ++i) {
    s += "cpu" + std::to_string(i);
    for (uint64_t v : Cpus[i]) s += " " + std::to_string(v);
    s += " 0 0\n";
  }
  return s + "intr 12345 0 0\nctxt 999\nbtime 1700000000\nprocesses 42\n";
}

TEST(CpuLoad, LoadsComeFromTwoReadingsForEachProcessor) {
  struct Case {
    const char* name;
    int cpus;
  };
  for (const Case& c : {Case{"one", 1}, Case{"two", 2}, Case{"eight", 8}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::array<uint64_t, 8>> before, after;
    std::vector<double> expected;
    for (int i = 0; i < c.cpus; ++i) {
      before.push_back({100, 0, 50, 1000, 10, 0, 0, 0});
      // Processor i was busy for 10*i of 100 ticks (idle and iowait share the rest).
      const uint64_t busy = 10u * static_cast<uint64_t>(i % 11);
      after.push_back({100 + busy / 2, 0, 50 + busy - busy / 2, 1000 + (100 - busy) - 5, 15, 0, 0, 0});
      expected.push_back(busy / 100.0);
    }
    std::deque<std::string> texts{ProcStatText(before), ProcStatText(after)};
    TCpuLoadProbe probe([&] {
      std::string t = texts.front();
      if (texts.size() > 1) texts.pop_front();
      return t;
    });
    EXPECT_EQ(probe.Count(), c.cpus);
    const std::vector<double> loads = probe.Sample();
    ASSERT_EQ(loads.size(), static_cast<size_t>(c.cpus));
    for (int i = 0; i < c.cpus; ++i) EXPECT_NEAR(loads[i], expected[i], 1e-9) << i;
    // Counters that did not move show no load.
    for (double l : probe.Sample()) EXPECT_EQ(l, 0.0);
  }
}

TEST(CpuLoad, ABrokenOrForeignTextGivesNoProcessors) {
  for (const char* text : {"", "cpu  1 2 3 4\n", "cpu0 x y z\n", "cpu0 1 2\n", "intr 1 2 3\n"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(ParseCpuTimes(text).empty());
  }
  TCpuLoadProbe probe([] { return std::string(); });
  EXPECT_EQ(probe.Count(), 0);
  EXPECT_TRUE(probe.Sample().empty());
}

TEST(CpuLoad, ScopesLayOutInsideTheGroupForAnyProcessorCount) {
  for (int cpus : {1, 2, 3, 8, 13, 64}) {
    SCOPED_TRACE(cpus);
    const TCpuScopeLayout l = LayOutCpuScopes(cpus, 1340, 13);
    ASSERT_EQ(l.Scopes.size(), static_cast<size_t>(cpus));
    const TScopeRect& large = l.Scopes.back();
    EXPECT_EQ(large.Height, 133);
    EXPECT_EQ(large.Width, 199);
    for (int i = 0; i + 1 < cpus; ++i) {
      const TScopeRect& s = l.Scopes[i];
      EXPECT_GT(s.Width, 0);
      EXPECT_GT(s.Height, 0);
      EXPECT_GE(s.Left, large.Left + large.Width);
      EXPECT_LE(s.Left + s.Width, 1340);
      EXPECT_LE(s.Top + s.Height, l.GroupHeight);
    }
  }
  // One processor: the large scope alone, in the group's usual height.
  EXPECT_EQ(LayOutCpuScopes(1, 1340, 13).GroupHeight, 154);
  // A group too narrow for the small scopes still lays them out.
  const TCpuScopeLayout narrow = LayOutCpuScopes(4, 220, 13);
  for (int i = 0; i < 3; ++i) EXPECT_GT(narrow.Scopes[i].Height, 0);
}

}  // namespace
}  // namespace zavek
