// The progress window's cost to a control session: the sample delivery's
// batch session run by the program as a child process, once with the
// progress window (no "-SILENT", no display: drawn offscreen) and once
// without it ("-SILENT": the session's window-less display), round after
// round in the same run, each side keeping its fastest round. Also the
// window's updates per second over its session: progress goes per block or
// file, never per record, so the rate stays low whatever the file size.
//
//   bench_progress [--rounds N] [--work DIR] [--zavek PATH]
//
// Goal: the session's throughput with the window at least 0.95 times that
// without it (the window-less time / the window's time).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace zavek::bench {
namespace {

namespace fs = std::filesystem;

struct TSettings {
  fs::path Zavek;
  fs::path Work = fs::temp_directory_path() / "zavek_bench_progress";
  fs::path Sample = fs::path(ZAVEK_BENCH_SAMPLE_DIR);
  int Rounds = 5;
};

// The program's folder copied (its libraries, catalogues and reference
// files) so the runs leave the build alone.
fs::path InstallProgram(const TSettings& s) {
  const fs::path to = s.Work / "program";
  fs::remove_all(to);
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(s.Zavek.parent_path())) {
    const std::string name = e.path().filename().string();
    if (name.rfind("bench", 0) == 0 || name.rfind("test_", 0) == 0 || name.find(".log") != std::string::npos ||
        name.rfind("zavek", 0) == 0 || name == "testrun")
      continue;
    fs::copy(e.path(), to / name, fs::copy_options::recursive);
  }
  fs::copy_file(s.Zavek, to / s.Zavek.filename());
  return to / s.Zavek.filename();
}

// The delivery folder: the sample's CFG, its parameters file and files.
fs::path InstallDelivery(const TSettings& s) {
  const fs::path d = s.Work / "delivery";
  fs::remove_all(d);
  fs::create_directories(d);
  fs::copy_file(s.Sample / "Sample.cfg", d / "Sample.cfg");
  fs::copy_file(s.Sample / "Sample.xml", d / "Sample.xml");
  fs::copy(s.Sample / "delivery", d / "delivery", fs::copy_options::recursive);
  return d;
}

// One batch session; its wall time in seconds, or a negative value when it
// did not end well.
double RunOnce(const fs::path& Program, const fs::path& Delivery, bool Silent, const fs::path& Stats) {
  fs::remove_all(Delivery / "out");
  std::vector<std::string> argv = {Program.string(), "-AUTO", "-INI", (Delivery / "Sample.xml").string(), "-NOSTOP"};
  if (Silent) argv.push_back("-SILENT");
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  // No display: the window is drawn offscreen, as in a batch run on a server.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 || v.rfind("QT_QPA_PLATFORM=", 0) == 0 ||
        v.rfind("ZAVEK_PROGRESS_STATS=", 0) == 0)
      continue;
    env.push_back(v);
  }
  env.push_back("ZAVEK_PROGRESS_STATS=" + Stats.string());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  const std::string log = (Delivery / "run.log").string();
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  posix_spawn_file_actions_addchdir_np(&fa, Delivery.c_str());
  pid_t pid = 0;
  const auto start = std::chrono::steady_clock::now();
  const int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

int Main(int argc, char** argv) {
  TSettings s;
  s.Zavek = fs::canonical("/proc/self/exe").parent_path() / "zavek";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--rounds" && hasValue) {
      s.Rounds = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--work" && hasValue) {
      s.Work = argv[++i];
    } else if (a == "--zavek" && hasValue) {
      s.Zavek = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--rounds N] [--work DIR] [--zavek PATH]\n", argv[0]);
      return 2;
    }
  }
  fs::create_directories(s.Work);
  const fs::path program = InstallProgram(s);
  const fs::path delivery = InstallDelivery(s);
  const fs::path stats = s.Work / "progress-stats.txt";
  fs::remove(stats);
  double window = 1e30, silent = 1e30;
  for (int r = 0; r < s.Rounds; ++r) {
    // In turn, so a load that comes and goes weighs on both sides alike.
    const double w = RunOnce(program, delivery, false, stats);
    const double q = RunOnce(program, delivery, true, stats);
    if (w < 0 || q < 0) {
      std::fprintf(stderr, "a session did not end well: see %s\n", (delivery / "run.log").c_str());
      return 1;
    }
    window = std::min(window, w);
    silent = std::min(silent, q);
  }
  // The window's updates: one line per window.
  long long refreshes = 0;
  double seconds = 0;
  int windows = 0;
  std::ifstream in(stats);
  for (std::string line; std::getline(in, line);) {
    long long n = 0;
    double t = 0;
    if (std::sscanf(line.c_str(), "refreshes=%lld seconds=%lf", &n, &t) == 2) {
      refreshes += n;
      seconds += t;
      ++windows;
    }
  }
  std::printf("sample delivery, fastest of %d rounds\n", s.Rounds);
  std::printf("  with the progress window (offscreen): %.3f s\n", window);
  std::printf("  without it (-SILENT):                 %.3f s\n", silent);
  const double ratio = silent / window;
  std::printf("  throughput with / without: %.3f (goal >= 0.95) %s\n", ratio, ratio >= 0.95 ? "met" : "NOT met");
  if (windows > 0 && seconds > 0)
    std::printf("  window updates: %.1f per session, %.1f per second (%d windows)\n",
                static_cast<double>(refreshes) / windows, static_cast<double>(refreshes) / seconds, windows);
  else
    std::printf("  window updates: no window reported (was the program built with the windows?)\n");
  return 0;
}

}  // namespace
}  // namespace zavek::bench

int main(int argc, char** argv) { return zavek::bench::Main(argc, argv); }
