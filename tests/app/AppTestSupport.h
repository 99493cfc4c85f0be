#pragma once
// The program installed in a folder of its own for a test: the executable,
// its two libraries and the hash tool copied side by side (the program finds
// them beside itself), run as a real process with its output collected.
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
  TRun Run(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"-c", "cd \"$1\" && shift && exec \"$@\" >.out 2>.err", "sh", Folder(),
                                  File("zavek")};
    argv.insert(argv.end(), args.begin(), args.end());
    TRun run{RunProgramAndWait("/bin/sh", argv), "", ""};
    run.Out = ReadWholeFile(File(".out"));
    run.Err = ReadWholeFile(File(".err"));
    std::filesystem::remove(File(".out"));
    std::filesystem::remove(File(".err"));
    return run;
  }

 private:
  TTempFolder FFolder;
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
