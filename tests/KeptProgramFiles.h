#pragma once
// The service files the program keeps in its folder from one start to the
// next: the session's project and carriers ("Project.xml",
// "ReestrQuery.xml"), the backups their writer leaves ("old_" + name) and the
// parameters file ("ZAVEKINI.xml"). A test that may write them (a confirmed
// close of the main window, its "Save") holds one of these: whatever the test
// left under those names, even a folder, goes, and what was there before
// comes back byte for byte, so the next test of the same binary starts as
// this one did.
//
//   test::TKeptProgramFiles kept(ProgramFolder());
//   window.close();   // writes "Project.xml" and "ReestrQuery.xml"
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace zavek::test {

class TKeptProgramFiles {
 public:
  static constexpr const char* kNames[] = {"Project.xml",     "ReestrQuery.xml", "old_Project.xml",
                                           "old_ReestrQuery.xml", "ZAVEKINI.xml"};

  explicit TKeptProgramFiles(std::string Folder) : FFolder(std::move(Folder)) {
    for (const char* name : kNames) {
      std::optional<std::string> content;
      const std::filesystem::path path = Path(name);
      std::error_code ec;
      if (std::filesystem::is_regular_file(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        content.emplace(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
      FBefore.push_back(std::move(content));
    }
  }
  ~TKeptProgramFiles() {
    for (size_t i = 0; i < std::size(kNames); ++i) {
      const std::filesystem::path path = Path(kNames[i]);
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
      if (FBefore[i]) std::ofstream(path, std::ios::binary) << *FBefore[i];
    }
  }
  TKeptProgramFiles(const TKeptProgramFiles&) = delete;
  TKeptProgramFiles& operator=(const TKeptProgramFiles&) = delete;

 private:
  std::filesystem::path Path(const char* Name) const { return std::filesystem::path(FFolder) / Name; }

  std::string FFolder;
  std::vector<std::optional<std::string>> FBefore;
};

}  // namespace zavek::test
