#pragma once
// The program installed in a folder of its own for a test: the executable,
// its two libraries and the hash tool copied side by side (the program finds
// them beside itself), run as a real process with its output collected.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/Process.h"

namespace zavek {

class TInstalledProgram {
 public:
  TInstalledProgram() : FFolder("zavek_app") {
    namespace fs = std::filesystem;
    for (const char* file : {ZAVEK_EXE_PATH, ZAVEK_KEELSON_PATH, ZAVEK_VADAZ_PATH, ZAVEK_TALLYX_PATH})
      fs::copy_file(file, FFolder.Path() + "/" + fs::path(file).filename().string());
  }

  // The folder with a trailing "/".
  std::string Folder() const { return FFolder.Path() + "/"; }
  std::string File(const std::string& name) const { return Folder() + name; }
  bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }
  // The program log as UTF-8.
  std::string Log() const { return Exists("zavek.log") ? Cp1251ToUtf8(ReadWholeFile(File("zavek.log"))) : ""; }

  struct TRun {
    int Status;
    std::string Out;
    std::string Err;
  };
  // Runs the program with the arguments from its folder and waits for it.
  TRun Run(const std::vector<std::string>& args) const { return RunIn("", args); }

  // Whether RunWithReadOnlyFolder can mount: only root may.
  static bool CanMountReadOnly() { return ::geteuid() == 0; }
  // Runs the program as Run does with the folder (the program folder or one
  // inside it) mounted read-only for this run alone. As root a plain chmod
  // stops no write; the mount lives in a private mount namespace of the run,
  // so nothing stays mounted whatever becomes of it.
  TRun RunWithReadOnlyFolder(const std::string& folder, const std::vector<std::string>& args) const {
    return RunIn(folder, args);
  }

 private:
  TRun RunIn(const std::string& readOnly, const std::vector<std::string>& args) const {
    // Standard output and error go outside the program folder, which may be
    // the read-only one.
    static constexpr const char* kScript =
        "ro=$1; exec >\"$2/.out\" 2>\"$2/.err\"; shift 2; "
        "if [ -n \"$ro\" ]; then mount --bind \"$ro\" \"$ro\" && mount -o remount,bind,ro \"$ro\" || exit 99; fi; "
        "cd \"$1\" && shift && exec \"$@\"";
    std::vector<std::string> argv{"-c", kScript, "sh", readOnly, FOutput.Path(), Folder(), File("zavek")};
    argv.insert(argv.end(), args.begin(), args.end());
    if (!readOnly.empty()) argv.insert(argv.begin(), {"--mount", "/bin/sh"});
    TRun run{RunProgramAndWait(readOnly.empty() ? "/bin/sh" : "unshare", argv), "", ""};
    run.Out = ReadWholeFile(FOutput.File(".out"));
    run.Err = ReadWholeFile(FOutput.File(".err"));
    std::filesystem::remove(FOutput.File(".out"));
    std::filesystem::remove(FOutput.File(".err"));
    return run;
  }

  TTempFolder FFolder;
  TTempFolder FOutput{"zavek_app_output"};
};

// The text of an element of a small result document, or "<none>" when the
// document lacks it.
inline std::string XmlElement(const std::string& xml, const std::string& name) {
  const std::string open = "<" + name + ">", close = "</" + name + ">";
  const size_t at = xml.find(open);
  if (at == std::string::npos) return "<none>";
  const size_t end = xml.find(close, at);
  return xml.substr(at + open.size(), end - at - open.size());
}

// The fixture files of these tests.
inline std::string AppData(const std::string& name) { return std::string(ZAVEK_TEST_DATA_DIR) + "/app/" + name; }

}  // namespace zavek
