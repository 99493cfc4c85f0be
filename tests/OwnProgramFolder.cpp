#include "OwnProgramFolder.h"

#include <stdlib.h>  // mkdtemp, setenv
#include <unistd.h>  // execv, chdir

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace zavek::test {
namespace {

namespace fs = std::filesystem;

// Set in the re-executed process: the folder it was given.
constexpr const char* kFolderVariable = "ZAVEK_TEST_PROGRAM_FOLDER";

[[noreturn]] void Fail(const std::string& what, const std::error_code& ec = {}) {
  std::fprintf(stderr, "test program folder: %s%s%s\n", what.c_str(), ec ? ": " : "", ec ? ec.message().c_str() : "");
  std::exit(1);
}

// Binaries are linked (the folders live in the build tree, on the build's own
// file system) so that a test costs no copy of its executable; a link that
// cannot be made is a copy. The small resource files are always copied: a
// test may rewrite them in place.
void PlaceBinary(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_hard_link(from, to, ec);
  if (ec) fs::copy_file(from, to, ec);
  if (ec) Fail("cannot place " + from.string() + " in " + to.parent_path().string(), ec);
}

void PlaceResource(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  if (!ec) fs::copy(from, to, fs::copy_options::recursive, ec);
  if (ec) Fail("cannot copy " + from.string() + " to " + to.string(), ec);
}

bool IsBinary(const fs::path& file) {
  std::error_code ec;
  const fs::perms p = fs::status(file, ec).permissions();
  return file.extension() == ".so" || (p & fs::perms::owner_exec) != fs::perms::none;
}

bool ListsTests(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--gtest_list_tests") return true;
  return false;
}

}  // namespace

std::string EnterOwnProgramFolder(int argc, char** argv) {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) Fail("cannot read the path of the running executable", ec);
  const fs::path home = exe.parent_path();
  if (const char* given = std::getenv(kFolderVariable); given && fs::path(given) == home) return given;
  if (ListsTests(argc, argv)) return "";

  const fs::path base = ZAVEK_TEST_FOLDERS;
  fs::create_directories(base, ec);
  if (ec) Fail("cannot make " + base.string(), ec);
  std::string pattern = (base / (exe.filename().string() + "_XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) Fail("cannot make " + pattern, {errno, std::generic_category()});
  const fs::path folder = pattern;

  PlaceBinary(exe, folder / exe.filename());
  // What the program finds beside itself, ':'-separated, relative to the
  // build's program folder.
  std::string_view files = ZAVEK_PROGRAM_FILES;
  while (!files.empty()) {
    const size_t end = std::min(files.find(':'), files.size());
    const fs::path name(files.substr(0, end));
    files.remove_prefix(std::min(end + 1, files.size()));
    const fs::path from = home / name;
    if (name.empty() || !fs::exists(from, ec)) continue;  // a target this build did not make
    if (fs::is_regular_file(from, ec) && IsBinary(from))
      PlaceBinary(from, folder / name);
    else
      PlaceResource(from, folder / name);
  }

  if (::setenv(kFolderVariable, folder.c_str(), 1) != 0 || ::chdir(folder.c_str()) != 0)
    Fail("cannot enter " + folder.string(), {errno, std::generic_category()});
  // The program's name is the link too: a death test starts its child by
  // that name, and the child then runs in this very folder.
  std::string target = (folder / exe.filename()).string();
  std::vector<char*> args(argv, argv + argc);
  args[0] = target.data();
  args.push_back(nullptr);
  ::execv(target.c_str(), args.data());
  Fail("cannot run " + target, {errno, std::generic_category()});
}

void LeaveOwnProgramFolder(const std::string& folder) {
  if (folder.empty()) return;
  std::error_code ec;
  // A test may have taken rights away from a folder inside.
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->symlink_status(ec).type() == fs::file_type::directory)
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(folder, ec);
}

}  // namespace zavek::test
