// The progress window's cost to a control session: the delivery's batch
// session run by the program as a child process, once with the progress
// window (no "-SILENT", no display: drawn offscreen) and once without it
// ("-SILENT": the session's window-less display), round after round in the
// same run, each side keeping its fastest round.
//
// Two deliveries for the same CFG: the sample delivery itself (a session of
// about half a second, where the window's start-up weighs as much as its
// work) and a larger one made of it, each data file of the sample delivered
// again under further names of its mask, so that a session runs for several
// seconds and the figure is the session's throughput, not the program's
// start. Also the window's updates per second over its session: progress
// goes per block or file, never per record, so the rate stays low whatever
// the file size.
//
//   bench_progress [--rounds N] [--large-rounds N] [--copies N] [--work DIR]
//                  [--zavek PATH]
//
// Goal: the session's throughput with the window at least 0.95 times that
// without it (the window-less time / the window's time) over the larger
// delivery.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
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
  int LargeRounds = 3;
  // Further deliveries of each good data file in the larger delivery.
  int Copies = 100;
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

// A delivery installed for the runs: its folder, its parameters file, the
// bytes of the data files it names, and the file the windows report to.
struct TDelivery {
  std::string Title;
  fs::path Folder;
  fs::path Params;
  int64_t Bytes = 0;
  fs::path Stats;
};

int64_t DeliveredBytes(const fs::path& Folder, const std::vector<std::vector<std::string>>& Files) {
  int64_t n = 0;
  for (const auto& list : Files)
    for (const std::string& f : list)
      if (std::error_code ec; fs::exists(Folder / f, ec)) n += static_cast<int64_t>(fs::file_size(Folder / f));
  return n;
}

// The sample delivery as it is: its CFG, its parameters file and files.
TDelivery InstallSample(const TSettings& s) {
  TDelivery d{"sample delivery", s.Work / "delivery", {}, 0, s.Work / "progress-stats-sample.txt"};
  fs::remove_all(d.Folder);
  fs::create_directories(d.Folder);
  fs::copy_file(s.Sample / "Sample.cfg", d.Folder / "Sample.cfg");
  fs::copy_file(s.Sample / "Sample.xml", d.Folder / "Sample.xml");
  fs::copy(s.Sample / "delivery", d.Folder / "delivery", fs::copy_options::recursive);
  d.Params = d.Folder / "Sample.xml";
  d.Bytes = DeliveredBytes(d.Folder, {{"delivery/CL_20250301.XML"},
                                      {"delivery/ACC_20250301.TXT", "delivery/CL_20250301.XML"},
                                      {"delivery/RT_20250301.DBF", "delivery/RT_20250302.DBF"}});
  return d;
}

std::string ReadWhole(const fs::path& File) {
  std::ifstream in(File, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteWhole(const fs::path& File, const std::string& Bytes) {
  std::ofstream out(File, std::ios::binary | std::ios::trunc);
  out << Bytes;
}

// The n-th further date stamp of a file name (yyyymmdd): real days of 2024,
// none of them the sample's own.
std::string CopyStamp(int n) {
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "2024%02d%02d", n / 28 % 12 + 1, n % 28 + 1);
  return stamp;
}

// The parameters file of the larger delivery: the sample's four operations,
// the first three over many files; the join's clients reference stays the
// sample's one file, and the next day's rates stay undelivered.
std::string LargeParams(const std::vector<std::vector<std::pair<std::string, std::vector<std::string>>>>& Ops) {
  std::string x = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<ZAVEK>\n<PARAMS>\n";
  auto param = [&](const char* code, const char* value) {
    x += std::string("<PARAM>\n<Code>") + code + "</Code>\n<ValS>" + value + "</ValS>\n</PARAM>\n";
  };
  param("MPR_AUTO_METADATAFILE", "Sample.cfg");
  param("MPR_DIRECTORY_OUT", "out");
  param("MPR_CHECK_FILEEXISTS", "False");
  x += "</PARAMS>\n<INIOPERATIONS>\n";
  for (size_t i = 0; i < Ops.size(); ++i) {
    x += "<INIOPERATION>\n<NPP>" + std::to_string(i + 1) + "</NPP>\n";
    for (const auto& [ko, files] : Ops[i]) {
      x += "<INIDATASETKO>\n<DSKOID>" + ko + "</DSKOID>\n<INIFILES>\n";
      for (const std::string& f : files) x += "<INIFILE>\n<FileName>" + f + "</FileName>\n</INIFILE>\n";
      x += "</INIFILES>\n</INIDATASETKO>\n";
    }
    x += "</INIOPERATION>\n";
  }
  x += "</INIOPERATIONS>\n</ZAVEK>\n";
  return x;
}

// The larger delivery for the same CFG: the sample's clients, accounts and
// first day's rates delivered Copies times more under further dates (the
// clients' service header names its own file); the broken rates file stays
// last in its operation, where its critical finding ends it, as in the
// sample.
TDelivery InstallLarge(const TSettings& s) {
  TDelivery d{"larger delivery", s.Work / "large", {}, 0, s.Work / "progress-stats-large.txt"};
  fs::remove_all(d.Folder);
  fs::create_directories(d.Folder / "delivery");
  fs::copy_file(s.Sample / "Sample.cfg", d.Folder / "Sample.cfg");
  fs::copy(s.Sample / "delivery", d.Folder / "delivery", fs::copy_options::recursive);
  const std::string clients = ReadWhole(s.Sample / "delivery" / "CL_20250301.XML");
  const std::string ownName = "file=\"CL_20250301.XML\"";
  const size_t at = clients.find(ownName);
  std::vector<std::string> cl = {"delivery/CL_20250301.XML"}, acc = {"delivery/ACC_20250301.TXT"},
                           rt = {"delivery/RT_20250301.DBF"};
  for (int n = 0; n < s.Copies; ++n) {
    const std::string stamp = CopyStamp(n);
    std::string copy = clients;
    if (at != std::string::npos) copy.replace(at, ownName.size(), "file=\"CL_" + stamp + ".XML\"");
    WriteWhole(d.Folder / "delivery" / ("CL_" + stamp + ".XML"), copy);
    fs::copy_file(s.Sample / "delivery" / "ACC_20250301.TXT", d.Folder / "delivery" / ("ACC_" + stamp + ".TXT"));
    fs::copy_file(s.Sample / "delivery" / "RT_20250301.DBF", d.Folder / "delivery" / ("RT_" + stamp + ".DBF"));
    cl.push_back("delivery/CL_" + stamp + ".XML");
    acc.push_back("delivery/ACC_" + stamp + ".TXT");
    rt.push_back("delivery/RT_" + stamp + ".DBF");
  }
  rt.push_back("delivery/RT_20250302.DBF");
  d.Params = d.Folder / "Large.xml";
  WriteWhole(d.Params, LargeParams({{{"KO_CLIENTS", cl}},
                                    {{"KO_ACCOUNTS", acc}, {"KO_CLIENTS", {"delivery/CL_20250301.XML"}}},
                                    {{"KO_RATES", rt}},
                                    {{"KO_RATES", {"delivery/RT_20250303.DBF"}}}}));
  d.Bytes = DeliveredBytes(d.Folder, {cl, acc, {"delivery/CL_20250301.XML"}, rt});
  return d;
}

// One batch session: its wall time and the CPU time of the process (user
// and system, all threads) in seconds; a negative wall time when it did not
// end well.
struct TRunTimes {
  double Wall = -1;
  double Cpu = 0;
};

TRunTimes RunOnce(const fs::path& Program, const TDelivery& Delivery, bool Silent) {
  fs::remove_all(Delivery.Folder / "out");
  std::vector<std::string> argv = {Program.string(), "-AUTO", "-INI", Delivery.Params.string(), "-NOSTOP"};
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
  env.push_back("ZAVEK_PROGRESS_STATS=" + Delivery.Stats.string());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  const std::string log = (Delivery.Folder / "run.log").string();
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  posix_spawn_file_actions_addchdir_np(&fa, Delivery.Folder.c_str());
  pid_t pid = 0;
  const auto start = std::chrono::steady_clock::now();
  const int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return {};
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return {seconds, sec(usage.ru_utime) + sec(usage.ru_stime)};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Rounds of both sides in turn, so a load that comes and goes weighs on
// both alike; false when a session did not end well.
bool Measure(const fs::path& Program, const TDelivery& Delivery, int Rounds, double Goal) {
  fs::remove(Delivery.Stats);
  std::vector<double> window, silent, windowCpu, silentCpu;
  for (int r = 0; r < Rounds; ++r) {
    const TRunTimes w = RunOnce(Program, Delivery, false);
    const TRunTimes q = RunOnce(Program, Delivery, true);
    if (w.Wall < 0 || q.Wall < 0) {
      std::fprintf(stderr, "a session did not end well: see %s\n", (Delivery.Folder / "run.log").c_str());
      return false;
    }
    window.push_back(w.Wall);
    silent.push_back(q.Wall);
    windowCpu.push_back(w.Cpu);
    silentCpu.push_back(q.Cpu);
  }
  const double w = *std::min_element(window.begin(), window.end());
  const double q = *std::min_element(silent.begin(), silent.end());
  const double mb = static_cast<double>(Delivery.Bytes) / 1e6;
  std::printf("%s (%.1f MB of data files), fastest of %d rounds (median)\n", Delivery.Title.c_str(), mb, Rounds);
  std::printf("  with the progress window (offscreen): %.3f s (%.3f s), %.2f MB/s; CPU %.3f s (median)\n", w,
              Median(window), mb / w, Median(windowCpu));
  std::printf("  without it (-SILENT):                 %.3f s (%.3f s), %.2f MB/s; CPU %.3f s (median)\n", q,
              Median(silent), mb / q, Median(silentCpu));
  const double ratio = q / w;
  if (Goal > 0)
    std::printf("  throughput with / without: %.3f (goal >= %.2f) %s\n", ratio, Goal, ratio >= Goal ? "met" : "NOT met");
  else
    std::printf("  throughput with / without: %.3f (start-up included; the goal is the larger delivery's)\n", ratio);
  // The window's updates: one line per window.
  long long refreshes = 0;
  double seconds = 0;
  int windows = 0;
  std::ifstream in(Delivery.Stats);
  for (std::string line; std::getline(in, line);) {
    long long n = 0;
    double t = 0;
    if (std::sscanf(line.c_str(), "refreshes=%lld seconds=%lf", &n, &t) == 2) {
      refreshes += n;
      seconds += t;
      ++windows;
    }
  }
  if (windows > 0 && seconds > 0)
    std::printf("  window updates: %.1f per session, %.1f per second (%d windows)\n",
                static_cast<double>(refreshes) / windows, static_cast<double>(refreshes) / seconds, windows);
  else
    std::printf("  window updates: no window reported (was the program built with the windows?)\n");
  return true;
}

int Main(int argc, char** argv) {
  TSettings s;
  s.Zavek = fs::canonical("/proc/self/exe").parent_path() / "zavek";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--rounds" && hasValue) {
      s.Rounds = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--large-rounds" && hasValue) {
      s.LargeRounds = std::max(0, std::atoi(argv[++i]));
    } else if (a == "--copies" && hasValue) {
      s.Copies = std::clamp(std::atoi(argv[++i]), 1, 300);
    } else if (a == "--work" && hasValue) {
      s.Work = argv[++i];
    } else if (a == "--zavek" && hasValue) {
      s.Zavek = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: %s [--rounds N] [--large-rounds N] [--copies N] [--work DIR] [--zavek PATH]\n", argv[0]);
      return 2;
    }
  }
  fs::create_directories(s.Work);
  const fs::path program = InstallProgram(s);
  if (!Measure(program, InstallSample(s), s.Rounds, 0)) return 1;
  if (s.LargeRounds > 0 && !Measure(program, InstallLarge(s), s.LargeRounds, 0.95)) return 1;
  return 0;
}

}  // namespace
}  // namespace zavek::bench

int main(int argc, char** argv) { return zavek::bench::Main(argc, argv); }
