#pragma once
// Helpers shared by the test executables: the text of the error a call
// raises, a temporary folder removed with everything in it, environment
// variables set for a scope, and a program-log sink that records the entries
// written while it is installed.
#include <stdlib.h>  // mkdtemp, setenv
#include <sys/mount.h>
#include <unistd.h>  // geteuid

#include <filesystem>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/ProgramLog.h"

namespace zavek {

// The message of the exception the call raises, or "(no exception)".
inline std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no exception)";
}

// What the program stop raised by a call says; Raised is false when the call
// returned or raised something else.
struct TProgramStopSeen {
  bool Raised = false;
  std::string Caption;
  std::string Text;
  int ExitCode = 0;
};
inline TProgramStopSeen ProgramStopOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EProgramStop& e) {
    return {true, e.Caption(), e.what(), e.ExitCode()};
  } catch (...) {
  }
  return {};
}

// A new empty folder under the system's temporary folder, its name beginning
// with the prefix. The destructor gives the owner back all rights on the
// folder (a test may have taken them away) and removes it with its contents.
class TTempFolder {
 public:
  explicit TTempFolder(const std::string& prefix = "zavek") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder " + pattern);
    FPath = pattern;
  }
  ~TTempFolder() {
    std::error_code ec;
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(FPath, ec);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::string& Path() const { return FPath; }
  // The path of a file or folder inside.
  std::string File(const std::string& name) const { return FPath + "/" + name; }
  // The number of files and folders directly inside: a write that leaves a
  // temporary sibling behind shows here.
  int Entries() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(FPath)) ++n;
    return n;
  }

 private:
  std::string FPath;
};

// A file system of its own, small enough to fill: a tmpfs of the given size
// mounted on a new temporary folder and unmounted (and removed) at the end.
// Only root may mount; elsewhere Mounted() is false and the test skips.
class TSmallFileSystem {
 public:
  explicit TSmallFileSystem(uint64_t bytes) : FFolder("zavek_small") {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    FMounted = ::geteuid() == 0 && ::mount("tmpfs", FFolder.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                                           options.c_str()) == 0;
  }
  ~TSmallFileSystem() {
    if (FMounted) ::umount2(FFolder.Path().c_str(), MNT_DETACH);
  }
  TSmallFileSystem(const TSmallFileSystem&) = delete;
  TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;

  bool Mounted() const { return FMounted; }
  const std::string& Path() const { return FFolder.Path(); }
  std::string File(const std::string& name) const { return FFolder.File(name); }
  int Entries() const { return FFolder.Entries(); }

 private:
  TTempFolder FFolder;
  bool FMounted = false;
};

// Sets environment variables (a null value removes one) while it lives and
// gives the old values back: a child process the test starts inherits them.
class TScopedEnvironment {
 public:
  TScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> vars) {
    for (const auto& [name, value] : vars) {
      const char* old = ::getenv(name);
      FSaved.push_back({name, old != nullptr, old ? old : ""});
      if (value)
        ::setenv(name, value, 1);
      else
        ::unsetenv(name);
    }
  }
  ~TScopedEnvironment() {
    for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
      if (it->Had)
        ::setenv(it->Name.c_str(), it->Value.c_str(), 1);
      else
        ::unsetenv(it->Name.c_str());
    }
  }
  TScopedEnvironment(const TScopedEnvironment&) = delete;
  TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

 private:
  struct TSaved {
    std::string Name;
    bool Had;
    std::string Value;
  };
  std::vector<TSaved> FSaved;
};

// Receives the program log while it lives; the sink installed before comes
// back afterwards.
class TCapturedLog final : public ILogSink {
 public:
  struct TEntry {
    std::string Text;
    bool IsExt;
  };

  TCapturedLog() : FPrevious(&LogSink()) { SetLogSink(this); }
  ~TCapturedLog() override { SetLogSink(FPrevious); }
  TCapturedLog(const TCapturedLog&) = delete;
  TCapturedLog& operator=(const TCapturedLog&) = delete;

  void WriteEntry(const std::string& text, bool isExt, int) override { Entries.push_back({text, isExt}); }

  // Some entry holds the text.
  bool Has(const std::string& part) const {
    for (const TEntry& e : Entries)
      if (e.Text.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<TEntry> Entries;

 private:
  ILogSink* FPrevious;
};

}  // namespace zavek
