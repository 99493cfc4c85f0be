#pragma once
// Fakes of the presenters' services: a manual clock whose timers fire only
// when the test moves the time, a clipboard in memory, a desktop that
// records what it was asked to open, a system probe with set figures, and
// settings in memory, a keyboard hook that reports a set layout.
// TFakeServices bundles them as the presenters take
// them.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/presenters/common/PresenterServices.h"

namespace zavek::test {

class TManualClock final : public IClock, public IScheduler {
 public:
  explicit TManualClock(std::chrono::system_clock::time_point Start = std::chrono::system_clock::time_point{} +
                                                                       std::chrono::hours(24 * 20089 + 9))
      : FNow(Start) {}

  std::chrono::system_clock::time_point Now() const override { return FNow; }
  TTimerId Start(std::chrono::milliseconds Interval, std::function<void()> Tick) override {
    const TTimerId id = FNext++;
    FTimers[id] = {Interval, FNow + Interval, std::move(Tick)};
    return id;
  }
  void Stop(TTimerId Id) override { FTimers.erase(Id); }

  // Moves the time on; every timer fires as often as its interval fits, in
  // the order of the moments it is due.
  void Advance(std::chrono::milliseconds By) {
    const auto end = FNow + By;
    for (;;) {
      auto next = FTimers.end();
      for (auto it = FTimers.begin(); it != FTimers.end(); ++it)
        if (it->second.Due <= end && (next == FTimers.end() || it->second.Due < next->second.Due)) next = it;
      if (next == FTimers.end()) break;
      FNow = next->second.Due;
      next->second.Due += next->second.Interval;
      auto tick = next->second.Tick;  // the tick may stop its own timer
      tick();
    }
    FNow = end;
  }
  int RunningTimers() const { return static_cast<int>(FTimers.size()); }

 private:
  struct TTimer {
    std::chrono::milliseconds Interval;
    std::chrono::system_clock::time_point Due;
    std::function<void()> Tick;
  };
  std::chrono::system_clock::time_point FNow;
  std::map<TTimerId, TTimer> FTimers;
  TTimerId FNext = 1;
};

class TFakeClipboard final : public IClipboard {
 public:
  std::optional<std::string> Text() override { return Readable ? Content : std::nullopt; }
  bool SetText(const std::string& Text) override {
    ++Writes;
    if (!Writable) return false;
    Content = Text;
    return true;
  }
  std::optional<std::string> Content;
  bool Readable = true, Writable = true;
  int Writes = 0;
};

class TFakeDesktop final : public IDesktop {
 public:
  bool OpenFolder(const std::string& Folder) override {
    Opened.push_back(Folder);
    return Succeeds;
  }
  bool OpenAddress(const std::string& Address) override {
    Opened.push_back(Address);
    return Succeeds;
  }
  std::vector<std::string> Opened;
  bool Succeeds = true;
};

class TFakeSystemProbe final : public ISystemProbe {
 public:
  uint64_t AvailablePhysicalMemory() override { return Physical; }
  uint64_t AvailableAddressSpace() override { return Virtual; }
  uint64_t FreeDiskSpace(const std::string& Path) override {
    Asked.push_back(Path);
    return Disk;
  }
  std::vector<std::string> MountPoints() override { return Mounts; }
  uint64_t Physical = 0, Virtual = 0, Disk = 0;
  std::vector<std::string> Asked;
  std::vector<std::string> Mounts{"/", "/home"};
};

class TMemorySettings final : public ISettings {
 public:
  std::optional<std::string> Read(std::string_view Section, std::string_view Key) override {
    auto it = Values.find(std::string(Section) + "/" + std::string(Key));
    if (it == Values.end()) return std::nullopt;
    return it->second;
  }
  void Write(std::string_view Section, std::string_view Key, std::string_view Value) override {
    Values[std::string(Section) + "/" + std::string(Key)] = std::string(Value);
  }
  void Flush() override { ++Flushes; }
  std::map<std::string, std::string> Values;
  int Flushes = 0;
};

class TNoFiles final : public IFileChooser {
 public:
  std::optional<std::string> OpenFile(const std::string&, const std::string&, const std::string&) override {
    return Answer;
  }
  std::optional<std::string> SaveFile(const std::string&, const std::string&, const std::string&) override {
    return Answer;
  }
  std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return Answer; }
  std::optional<std::string> Answer;
};

// A keyboard hook that records the layouts asked for and reports the
// language the test sets as the one typing (Russian first).
class TFakeKeyboardLayout final : public IKeyboardLayout {
 public:
  void Activate(const std::string& LayoutId) override { Layouts.push_back(LayoutId); }
  uint32_t ActiveLanguage() override { return Language; }
  uint32_t Language = 1049;
  std::vector<std::string> Layouts;
};

struct TFakeServices {
  TManualClock Clock;
  TNoFiles Files;
  TMemorySettings FormSettings, UserSettings;
  TFakeClipboard Clipboard;
  TFakeDesktop Desktop;
  TFakeSystemProbe System;
  TNoKeyboardLayout Keyboard;
  TPresenterServices Services{&Clock,     &Clock,   &Files,  &FormSettings, &UserSettings,
                              &Clipboard, &Desktop, &System, &Keyboard};
};

}  // namespace zavek::test
