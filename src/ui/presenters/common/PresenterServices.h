#pragma once
// What a window's presenter needs of the world besides the model: the clock
// and timers, the choice of files and folders, the settings files, the
// clipboard, the desktop, what the system says of memory and disks, and the
// keyboard layout. A presenter is given these as interfaces; the window
// binding installs its implementations, and a test gives fakes (a manual
// clock whose timers fire when the test moves the time). Questions to the
// user go through the program's DialogPresenter (platform/DialogPresenter.h).
//
//   TMemoryWindowPresenter p(ProgramPresenterServices());
//   services.Scheduler->Start(1000, [&] { p.Tick(); });
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zavek {

// The wall clock.
class IClock {
 public:
  virtual ~IClock() = default;
  virtual std::chrono::system_clock::time_point Now() const = 0;
};

// Repeating timers on the thread of the windows.
class IScheduler {
 public:
  using TTimerId = int;
  virtual ~IScheduler() = default;
  // Calls the tick every interval until stopped; the id is never 0.
  virtual TTimerId Start(std::chrono::milliseconds interval, std::function<void()> tick) = 0;
  // The timer fires no more; an unknown id is ignored.
  virtual void Stop(TTimerId id) = 0;
};

class IFileChooser {
 public:
  virtual ~IFileChooser() = default;
  // The file the user chose to open; none when cancelled. Filter: "CFG
  // (*.cfg)" lines as the file dialogs take them.
  virtual std::optional<std::string> OpenFile(const std::string& Title, const std::string& Folder,
                                              const std::string& Filter) = 0;
  // Several files chosen at once, one a line; a chooser of one file at a
  // time gives that one.
  virtual std::optional<std::string> OpenFiles(const std::string& Title, const std::string& Folder,
                                               const std::string& Filter) {
    return OpenFile(Title, Folder, Filter);
  }
  virtual std::optional<std::string> SaveFile(const std::string& Title, const std::string& FileName,
                                              const std::string& Filter) = 0;
  virtual std::optional<std::string> ChooseFolder(const std::string& Title, const std::string& Folder) = 0;
};

// One settings file (services/IniStore.h): values as UTF-8 texts.
class ISettings {
 public:
  virtual ~ISettings() = default;
  virtual std::optional<std::string> Read(std::string_view Section, std::string_view Key) = 0;
  virtual void Write(std::string_view Section, std::string_view Key, std::string_view Value) = 0;
  // Saves what was written, when anything was; a failure raises.
  virtual void Flush() = 0;
};

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // The clipboard's text; none when it holds no text or cannot be read.
  virtual std::optional<std::string> Text() = 0;
  // False when the clipboard could not be written.
  virtual bool SetText(const std::string& Text) = 0;
};

// The desktop's own programs.
class IDesktop {
 public:
  virtual ~IDesktop() = default;
  // Opens the folder in the file manager; false when it could not.
  virtual bool OpenFolder(const std::string& Folder) = 0;
  // Opens a mail or web address; false when it could not.
  virtual bool OpenAddress(const std::string& Address) = 0;
};

// What the system says of memory and disks.
class ISystemProbe {
 public:
  virtual ~ISystemProbe() = default;
  virtual uint64_t AvailablePhysicalMemory() = 0;
  virtual uint64_t AvailableAddressSpace() = 0;
  // Free bytes of the file system that holds the path; 0 when unknown.
  virtual uint64_t FreeDiskSpace(const std::string& Path) = 0;
  // The folders where disks are mounted, "/" first: what the user picks
  // where the original offered drive letters.
  virtual std::vector<std::string> MountPoints() = 0;
};

// The original switches the keyboard layout while an identifier is typed;
// here the desktop owns the layout and the hook does nothing. Which layout
// types is asked where the window system can tell: keys typed in a Russian
// layout are swallowed on the identifier rows.
class IKeyboardLayout {
 public:
  virtual ~IKeyboardLayout() = default;
  // "00000409" US English, "00000419" Russian.
  virtual void Activate(const std::string& LayoutId) = 0;
  // The language of the layout that types now (1033 English, 1049
  // Russian); 0 where nothing can tell.
  virtual uint32_t ActiveLanguage() { return 0; }
};

// The services a presenter is given; every pointer is set (not owned).
struct TPresenterServices {
  IClock* Clock = nullptr;
  IScheduler* Scheduler = nullptr;
  IFileChooser* Files = nullptr;
  // "zavek.ini" of the program folder, and the user's settings file.
  ISettings* FormSettings = nullptr;
  ISettings* UserSettings = nullptr;
  IClipboard* Clipboard = nullptr;
  IDesktop* Desktop = nullptr;
  ISystemProbe* System = nullptr;
  IKeyboardLayout* Keyboard = nullptr;
};

// The services the window binding installed; raises when none were.
TPresenterServices& ProgramPresenterServices();
// Installs them (not owned); returns the ones replaced (nullptr: none).
TPresenterServices* SetProgramPresenterServices(TPresenterServices* Services);

// ---- The implementations that need no window system

// A settings file through the line-preserving store, read on first use and
// written back whole by Flush. "zavek.ini" holds windows-1251 text, as the
// original left it; the user's own file holds UTF-8.
class TIniFileSettings final : public ISettings {
 public:
  enum TEncoding { seCp1251, seUtf8 };
  TIniFileSettings(std::string Path, TEncoding Encoding);
  ~TIniFileSettings() override;
  std::optional<std::string> Read(std::string_view Section, std::string_view Key) override;
  void Write(std::string_view Section, std::string_view Key, std::string_view Value) override;
  // Makes the file's folder when it is missing.
  void Flush() override;
  const std::string& Path() const { return FPath; }

 private:
  class TStore;
  TStore& Store();
  std::string FPath;
  TEncoding FEncoding;
  std::unique_ptr<TStore> FStore;
};

class TSystemProbe final : public ISystemProbe {
 public:
  uint64_t AvailablePhysicalMemory() override;
  uint64_t AvailableAddressSpace() override;
  uint64_t FreeDiskSpace(const std::string& Path) override;
  std::vector<std::string> MountPoints() override;
};

class TNoKeyboardLayout final : public IKeyboardLayout {
 public:
  void Activate(const std::string&) override {}
};

class TSystemClock final : public IClock {
 public:
  std::chrono::system_clock::time_point Now() const override { return std::chrono::system_clock::now(); }
};

}  // namespace zavek
