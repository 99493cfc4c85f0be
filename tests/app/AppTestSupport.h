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
  // The executable is copied as "zavek" whatever its own name.
  explicit TInstalledProgram(const char* executable = ZAVEK_EXE_PATH) : FFolder("zavek_app") {
    namespace fs = std::filesystem;
    fs::copy_file(executable, FFolder.Path() + "/zavek");
    for (const char* file : {ZAVEK_KEELSON_PATH, ZAVEK_VADAZ_PATH, ZAVEK_TALLYX_PATH})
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

  // Whether RunWithReadOnlyFolder works here. Being root is not enough: a
  // chroot or a container may give root no right to mount. So the very mount
  // it makes is tried once, on a folder of its own, and a write into it must
  // be refused.
  static bool CanMountReadOnly() {
    static const bool can = ProbeReadOnlyMount({});
    return can;
  }
  // The probe with a launcher in front of it (the program and its first
  // arguments, such as one that takes the right to mount away).
  static bool ProbeReadOnlyMount(const std::vector<std::string>& launcher) {
    TTempFolder folder("zavek_ro_probe");
    try {
      return RunWithReadOnlyMount(launcher, folder.Path(), "exec >/dev/null 2>&1; ",
                                  "if echo >\"$ro/probe\"; then exit 98; fi; exit 0", {}) == 0;
    } catch (const std::exception&) {
      return false;  // no unshare to start
    }
  }
  // Runs the program as Run does with the folder (the program folder or one
  // inside it) mounted read-only for this run alone. As root a plain chmod
  // stops no write; the mount lives in a private mount namespace of the run,
  // so nothing stays mounted whatever becomes of it.
  TRun RunWithReadOnlyFolder(const std::string& folder, const std::vector<std::string>& args) const {
    return RunIn(folder, args);
  }

 private:
  // Runs the shell script (after the script's own start) in a mount namespace
  // of its own with the folder mounted read-only, "$ro" naming the folder;
  // status 99 when the mount cannot be made.
  static int RunWithReadOnlyMount(const std::vector<std::string>& launcher, const std::string& folder,
                                  const std::string& start, const std::string& script,
                                  const std::vector<std::string>& args) {
    std::vector<std::string> command = launcher;
    command.insert(command.end(), {"unshare", "--mount", "/bin/sh", "-c",
                                   "ro=$1; shift; " + start +
                                       "mount --bind \"$ro\" \"$ro\" && mount -o remount,bind,ro \"$ro\" || exit 99; " +
                                       script,
                                   "sh", folder});
    command.insert(command.end(), args.begin(), args.end());
    return RunProgramAndWait(command[0], std::vector<std::string>(command.begin() + 1, command.end()));
  }

  TRun RunIn(const std::string& readOnly, const std::vector<std::string>& args) const {
    // Standard output and error go outside the program folder, which may be
    // the read-only one.
    const std::string out = "exec >\"$1/.out\" 2>\"$1/.err\"; shift; ";
    const std::string exec = "cd \"$1\" && shift && exec \"$@\"";
    std::vector<std::string> argv{FOutput.Path(), Folder(), File("zavek")};
    argv.insert(argv.end(), args.begin(), args.end());
    TRun run{0, "", ""};
    if (readOnly.empty()) {
      argv.insert(argv.begin(), {"-c", out + exec, "sh"});
      run.Status = RunProgramAndWait("/bin/sh", argv);
    } else {
      run.Status = RunWithReadOnlyMount({}, readOnly, out, exec, argv);
    }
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
