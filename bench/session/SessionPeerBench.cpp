// The control session end to end against the tools a user would otherwise
// script the same checks with. One run of the program is one batch session
// ("-AUTO -INI <parameters> -SILENT -NOSTOP"), started as a child process like
// every peer, so that wall time and peak resident memory (wait4) are measured
// the same way for all of them (every child started by a small process forked
// first, see TChildStarter):
//   - a ';'-delimited file of payments, checked by the program and by mawk
//     with checks.awk (functions, a calendar), and again the simplest way:
//     mawk with simple.awk (one regular expression per field) against the
//     program on payments_simple.cfg (length masks, value variants);
//   - the same payments as XML, checked by the program and by
//     "xmllint --stream --schema payments.xsd";
//   - a join of accounts to clients by the clients' index, the clients in a
//     UTF-16 XML file against the same join over a windows-1251 one (a floor:
//     no decoding), the program alone.
//   - CFG shapes: the simple checks as other users write their CFG (a blank
//     read as empty, wide external fields, wide reals, amount checks, mask
//     alternatives, no date formats of the file's own, '|' between fields,
//     wide or optional texts, and all of them together), each generated
//     from the benchmark's own simple CFG with one thing changed, each
//     against mawk with simple.awk on the same records in the same run; the
//     ratio per shape and the worst ("--shapes": these alone; "--core C":
//     both sides of every shape kept to core C, by default the last core the
//     benchmark may use, so that no run lands on a slower core than its
//     peer's; "--only own,all": those shapes alone;
//     "--base PATH": another build of the program turn about with this one,
//     the build before a change, its time and its ratio to ours printed;
//     "--keep": the shapes' folders left for a profile).
//   - "--ceiling": the text's workers against the simultaneous ceiling (see
//     below) alone, with "--base PATH" the other build's workers in the same
//     rounds, each round's times and the medians printed.
// The program runs with one computing thread and one worker ("-MTHROFF") and
// with eight workers (one fewer than the cores on a machine of fewer than
// nine, see TSettings::Workers); both peers run on the very same files in the same run.
// The data are generated from a fixed seed; one record in a hundred carries
// one fault (type, mask or range) in one of the eight checked fields, and each
// side's count of faulty records is printed, so that an equal count shows the
// checks are equivalent.
//
//   bench_session [--full] [--text N] [--xml N] [--join N] [--repeat R] [--workers N]
//                 [--ceiling] [--shapes] [--core C] [--only S,S] [--base PATH] [--keep]
//                 [--no-memory] [--work DIR] [--zavek PATH]
//
// Defaults: 200,000 text and 50,000 XML records, a join of 2,000 accounts
// to 20,000 clients; --full: 2,000,000 and 500,000 (about 230 and 120 MB),
// 20,000 accounts to 200,000 clients. With --repeat the checkers run in turn,
// round after round, and each keeps its fastest run. The program's peak
// memory is then measured once more on files ten times that size, to show
// whether it grows with the file (on files of at least the workers' blocks,
// 8 x 16 MB, which the quick sizes are not), and the workers are set against
// the simultaneous ceiling once more at that size. Run it through
// bench/session/run-bench.sh.
//
// The simultaneous ceiling: the file cut into eight slices of whole records,
// eight single-threaded copies of a checker (the program with -MTHROFF, mawk,
// xmllint) started together on them; one copy over the whole file against
// that is what this machine gives eight parallel jobs, as its cores slow each
// other down when all of them run. The workers are set against it with runs
// of their own made next to the copies' runs, turn about (the workers first
// in every other round), the same number of rounds on both sides, at the
// file's size and at ten times it.
//
// Goals (time of the peer / ours): -MTHROFF at least as fast as mawk with
// either script (>= 1.0; on the worst CFG shape too, 1.5 on the own simple
// CFG among the shapes) and 2.5 times xmllint; eight workers >= 0.9 times the
// simultaneous ceiling (the eight slices' time / the workers' time) and
// >= 0.75 x min(cores, 8) times -MTHROFF, also at ten times the size; peak
// memory flat in the file size. The XML part also runs the same threads with
// the program's default of twice as many workers, and sets that against the
// ceiling without a goal: with no worker to spare a thread waits whenever
// the blocks behind the oldest one are done before it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Cp1251.h"
#include "platform/FileHandle.h"
#include "platform/FileIO.h"
#include "platform/HostInfo.h"
#include "platform/ThreadAffinity.h"

extern char** environ;

namespace zavek::bench {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- data

constexpr uint64_t kSeed = 20261217;
constexpr int kFaultEvery = 100;  // one record in a hundred is faulty

const char* const kFieldIds[] = {"ID", "ACC", "INN", "NAME", "OPENED", "AMOUNT", "CURR", "RATE", "CNT", "NOTE"};
constexpr int kFieldCount = 10;

// The faults planted, each breaking one check of one field. Every one of
// them is a fault for all three checkers; dates stay within the 28th, so a
// pattern (the XSD's) and a calendar (the program's, mawk's) agree.
struct TFault {
  int Field;
  const char* Value;  // nullptr: a value made from the record number
};
const TFault kFaults[] = {
    {0, "12a4"},          // ID: not a number
    {0, "0"},             // ID: not greater than zero
    {1, nullptr},         // ACC: 19 digits where the mask wants 20
    {2, "77012345678"},   // INN: 11 digits, neither 10 nor 12
    {4, "15.13.2024"},    // OPENED: no month 13
    {5, "12O.50"},        // AMOUNT: a letter O inside the number
    {5, "-3.00"},         // AMOUNT: below zero
    {6, "GBP"},           // CURR: not one of RUB, USD, EUR
    {7, "0.0000"},        // RATE: not greater than zero
    {8, "-1"},            // CNT: below zero
};
constexpr int kFaultKinds = sizeof(kFaults) / sizeof(kFaults[0]);

const char* const kNames[] = {"ООО Ромашка", "АО Север", "ООО Вектор", "ЗАО Гранит", "ИП Иванов", "ООО Исток",
                              "АО Заря", "ИП Смирнова"};
const char* const kCurrencies[] = {"RUB", "USD", "EUR"};

// One record's ten values, already windows-1251. The generator draws from a
// 64-bit Mersenne twister without the library's distributions, whose output
// is not fixed by the standard: the same seed gives the same bytes anywhere.
class TPayments {
 public:
  TPayments() : FRng(kSeed) {
    for (const char* n : kNames) FNames.push_back(Utf8ToCp1251(n));
    FNote = Utf8ToCp1251("Оплата по счету ");
  }
  // Fills v with record i's values; true when a fault was planted.
  bool Next(int64_t i, std::string (&v)[kFieldCount]) {
    char buf[64];
    v[0] = std::to_string(i);
    std::snprintf(buf, sizeof buf, "40702810%012llu", static_cast<unsigned long long>(Draw(1000000000000ULL)));
    v[1] = buf;
    if (Draw(2))
      std::snprintf(buf, sizeof buf, "77%08llu", static_cast<unsigned long long>(Draw(100000000ULL)));
    else
      std::snprintf(buf, sizeof buf, "77%010llu", static_cast<unsigned long long>(Draw(10000000000ULL)));
    v[2] = buf;
    v[3] = FNames[Draw(std::size(kNames))] + " " + std::to_string(Draw(1000));
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", 1 + static_cast<int>(Draw(28)), 1 + static_cast<int>(Draw(12)),
                  2000 + static_cast<int>(Draw(26)));
    v[4] = buf;
    std::snprintf(buf, sizeof buf, "%llu.%02d", static_cast<unsigned long long>(Draw(10000000)),
                  static_cast<int>(Draw(100)));
    v[5] = buf;
    v[6] = kCurrencies[Draw(3)];
    std::snprintf(buf, sizeof buf, "%d.%04d", 1 + static_cast<int>(Draw(120)), static_cast<int>(Draw(10000)));
    v[7] = buf;
    v[8] = std::to_string(Draw(1000));
    v[9] = FNote + std::to_string(Draw(100000));
    if (Draw(kFaultEvery) != 0) return false;
    const TFault& f = kFaults[Draw(kFaultKinds)];
    v[f.Field] = f.Value ? f.Value : v[f.Field].substr(1);
    return true;
  }

 private:
  uint64_t Draw(uint64_t n) { return FRng() % n; }
  std::mt19937_64 FRng;
  std::vector<std::string> FNames;
  std::string FNote;
};

// Writes the delimited file (a title row of field ids, then the records,
// each ending "\r\n", fields between delimiters) and the XML file; returns
// the faults planted.
int64_t WriteText(const std::string& path, int64_t records, char delimiter = ';') {
  std::ofstream out(path, std::ios::binary);
  std::string row;
  const std::string d(1, delimiter);
  for (int f = 0; f < kFieldCount; ++f) row += (f ? d : "") + kFieldIds[f];
  out << row << "\r\n";
  TPayments gen;
  std::string v[kFieldCount];
  int64_t faulty = 0;
  for (int64_t i = 1; i <= records; ++i) {
    faulty += gen.Next(i, v);
    row.clear();
    for (int f = 0; f < kFieldCount; ++f) (row += f ? d : "") += v[f];
    out << row << "\r\n";
  }
  return faulty;
}

int64_t WriteXml(const std::string& path, int64_t records) {
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<TRANSPORT>\r\n<TABLE>\r\n";
  TPayments gen;
  std::string v[kFieldCount], row;
  int64_t faulty = 0;
  for (int64_t i = 1; i <= records; ++i) {
    faulty += gen.Next(i, v);
    row = "<Rec>";
    for (int f = 0; f < kFieldCount; ++f) row += std::string("<") + kFieldIds[f] + ">" + v[f] + "</" + kFieldIds[f] + ">";
    out << row << "</Rec>\r\n";
  }
  out << "</TABLE>\r\n</TRANSPORT>\r\n";
  return faulty;
}

// The parameters of a batch run: the CFG and one file for the one
// operation's external set, both beside the parameters file, output to "out".
std::string BatchParameters(const std::string& cfg, const std::string& file) {
  return "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<ZAVEK>\r\n<PARAMS>\r\n"
         "<PARAM>\r\n<Code>MPR_AUTO_METADATAFILE</Code>\r\n<ValS>" + cfg + "</ValS>\r\n</PARAM>\r\n"
         "<PARAM>\r\n<Code>MPR_DIRECTORY_OUT</Code>\r\n<ValS>out</ValS>\r\n</PARAM>\r\n</PARAMS>\r\n"
         "<INIOPERATIONS>\r\n<INIOPERATION>\r\n<NPP>1</NPP>\r\n<INIDATASETKO>\r\n<DSKOID>KO_PAY</DSKOID>\r\n"
         "<INIFILES>\r\n<INIFILE>\r\n<FileName>" + file + "</FileName>\r\n</INIFILE>\r\n</INIFILES>\r\n"
         "</INIDATASETKO>\r\n</INIOPERATION>\r\n</INIOPERATIONS>\r\n</ZAVEK>\r\n";
}

// The join of accounts to their clients by the clients' index: the clients
// in an XML file of the code page given (1200: UTF-16 with its mark, 1251),
// every tenth missing; one operation, output to files.
std::string JoinCfg(int pageCode) {
  return Utf8ToCp1251(
      "# Счета и клиенты для замера присоединения по индексу.\r\n"
      "OPERATIONMODES\r\n0;1;ORACLE;1;1;0;2012;256;0;1;0;1;0;0\r\n"
      "OLMDATASETMETADATA\r\n1.17.12.0088;1;0.0.0.0\r\n"
      "OLMDATASETMETADATA\\DATASET\r\n"
      "AC;Счета;О;ЭСД;\\r\\n;|;dd.mm.yyyy;hh:nn:ss;dd.mm.yyyy hh:nn:ss;.;1251;0;FILE;;\r\n"
      "OLMDATASETMETADATA\\DATASET\\FIELDS;3\r\n"
      "1;ACC;Счёт;STRING;20;;;;;;;;;;;;;;;;0\r\n2;ACID;Клиент;STRING;20;;;;;;;;;;;;;;;;0\r\n"
      "3;ANAME;Имя клиента;STRING;50;;;;;;;;;;;;;;;;0\r\n"
      "OLMDATASETKOMETADATA\r\n2\r\n"
      "OLMDATASETKOMETADATA\\DATASETKO\r\nKC;ЭСД;Набор клиентов\r\n"
      "OLMDATASETKOMETADATA\\DATASETKO\\FIELDS;2\r\n1;ID;Клиент;STRING;20;;;;;;;;\r\n2;NAME;Имя;STRING;50;;;;;;;;\r\n"
      "OLMDATASETKOMETADATA\\DATASETKO\\INDEXES\r\n1\r\n"
      "OLMDATASETKOMETADATA\\DATASETKO\\INDEXES\\INDEX\r\nIC;Индекс клиентов\r\n"
      "OLMDATASETKOMETADATA\\DATASETKO\\INDEXES\\INDEX\\KEYEXPRESSIONS;1\r\n1;ID;\r\n"
      "OLMDATASETKOMETADATA\\DATASETKO\r\nKS;ЭСД;Набор счетов\r\n"
      "OLMDATASETKOMETADATA\\DATASETKO\\FIELDS;2\r\n1;ACC;Счёт;STRING;20;;;;;;;;\r\n"
      "2;CLIENT;Клиент;STRING;20;;;;;;;;\r\n"
      "OLMDATASETKOMETADATA\\DATASETKO\\INDEXES\r\n1\r\n"
      "OLMDATASETKOMETADATA\\DATASETKO\\INDEXES\\INDEX\r\nIS;Индекс счетов по клиенту\r\n"
      "OLMDATASETKOMETADATA\\DATASETKO\\INDEXES\\INDEX\\KEYEXPRESSIONS;1\r\n1;CLIENT;\r\n"
      "DATAFILEMETADATA\r\n2\r\n"
      "DATAFILEMETADATA\\FILESETTINGS\r\nKC;CL_*.xml;;" + std::to_string(pageCode) +
      ";|;\\r\\n;0;;;;.,;0;;1;1;TABLE;Rec;;0;\";Meta\r\n"
      "DATAFILEMETADATA\\FILESETTINGS\r\nKS;AC_*.TXT;;1251;|;\\r\\n;0;;;;.,;0;;1;1;Table;Rec;;0;\";Meta\r\n"
      "OPERATIONSMETADATA\r\n1\r\n"
      "OPERATIONSMETADATA\\OPERATIONSONDATASET;3;СЛ\r\n"
      "1;KS;;ACC;AC;ACC;\r\n2;KS;;CLIENT;AC;ACID;\r\n3;KC;IC;NAME;AC;ANAME;\r\n"
      "OPERATIONSMETADATA\\OPERATIONSONDATASET\\DATASETKOLINKBYINDEX;1\r\n1;KS;IS;KC;IC;1\r\n");
}

// The clients file: 1 to count without every tenth, in UTF-16 LE with its
// mark or in windows-1251. Each record is looked up by the join at random.
std::string JoinClients(int64_t count, bool utf16) {
  std::string text = std::string("<?xml version=\"1.0\" encoding=\"") + (utf16 ? "UTF-16" : "windows-1251") +
                     "\"?>\r\n<TRANSPORT>\r\n<TABLE>\r\n";
  for (int64_t i = 1; i <= count; ++i)
    if (i % 10 != 0)
      text += "<Rec RecID=\"" + std::to_string(i) + "\"><ID>" + std::to_string(i) + "</ID><NAME>" +
              Utf8ToCp1251("Клиент №") + std::to_string(i) + "</NAME></Rec>\r\n";
  text += "</TABLE>\r\n</TRANSPORT>\r\n";
  if (!utf16) return text;
  std::string bytes = "\xFF\xFE";
  for (char16_t u : Cp1251ToUtf16(text)) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

// Accounts of clients spread over 1 to clients.
std::string JoinAccounts(int64_t clients, int64_t count) {
  std::string text;
  for (int64_t a = 0; a < count; ++a)
    text += "40817" + std::to_string(a) + "|" + std::to_string(1 + a * 7919 % clients) + "\r\n";
  return text;
}

std::string JoinParameters() {
  return "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<ZAVEK>\r\n<PARAMS>\r\n"
         "<PARAM>\r\n<Code>MPR_AUTO_METADATAFILE</Code>\r\n<ValS>join.cfg</ValS>\r\n</PARAM>\r\n"
         "<PARAM>\r\n<Code>MPR_DIRECTORY_OUT</Code>\r\n<ValS>out</ValS>\r\n</PARAM>\r\n</PARAMS>\r\n"
         "<INIOPERATIONS>\r\n<INIOPERATION>\r\n<NPP>1</NPP>\r\n"
         "<INIDATASETKO>\r\n<DSKOID>KS</DSKOID>\r\n<INIFILES>\r\n<INIFILE>\r\n<FileName>AC_1.TXT</FileName>\r\n"
         "</INIFILE>\r\n</INIFILES>\r\n</INIDATASETKO>\r\n"
         "<INIDATASETKO>\r\n<DSKOID>KC</DSKOID>\r\n<INIFILES>\r\n<INIFILE>\r\n<FileName>CL_1.xml</FileName>\r\n"
         "</INIFILE>\r\n</INIFILES>\r\n</INIDATASETKO>\r\n"
         "</INIOPERATION>\r\n</INIOPERATIONS>\r\n</ZAVEK>\r\n";
}

// ---------------------------------------------------------------- runs

struct TRun {
  int Status = -1;
  double Wall = 0;          // seconds
  double Cpu = 0;           // user + system seconds of the child
  long PeakKb = 0;          // peak resident set of the child
  int64_t Faulty = -1;      // the checker's count of faulty records
  std::string Out, Note;    // what it wrote to stdout and stderr; remarks
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Starts the program in the folder with its output sent to a file there;
// 0 and the failure in r.Out when it cannot start.
pid_t SpawnChild(const std::vector<std::string>& argv, const fs::path& folder, TRun& r) {
  const std::string log = (folder / "child.out").string();
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  posix_spawn_file_actions_addchdir_np(&fa, folder.c_str());
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc == 0) return pid;
  r.Out = argv[0] + ": " + std::strerror(rc);
  return 0;
}

// Waits for a started child by wait4 and reads what it wrote.
void WaitChild(pid_t pid, const fs::path& folder, std::chrono::steady_clock::time_point start, TRun& r) {
  int status = 0;
  rusage ru{};
  while (wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
  }
  r.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.Cpu = Seconds(ru.ru_utime) + Seconds(ru.ru_stime);
  r.PeakKb = ru.ru_maxrss;
  r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.Out = ReadWholeFile((folder / "child.out").string());
}

TRun RunHere(const std::vector<std::string>& argv, const fs::path& folder) {
  TRun r;
  const auto start = std::chrono::steady_clock::now();
  if (const pid_t pid = SpawnChild(argv, folder, r)) WaitChild(pid, folder, start, r);
  return r;
}

// Reads exactly size bytes from a socket; false at its end or on a failure.
bool ReadAll(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteText(int fd, const std::string& text) {
  const uint32_t n = static_cast<uint32_t>(text.size());
  return WriteHandle(fd, &n, sizeof n) && WriteHandle(fd, text.data(), text.size());
}

bool ReadText(int fd, std::string& text) {
  uint32_t n = 0;
  if (!ReadAll(fd, &n, sizeof n)) return false;
  text.resize(n);
  return ReadAll(fd, text.data(), n);
}

// The children are started by a small process forked before the benchmark
// builds any data. The kernel gives a child the peak resident set of the
// process that started it as the lower bound of its own (ru_maxrss keeps the
// larger across the exec), so a child started by the benchmark after it had
// generated a gigabyte of records reported the benchmark's peak instead of
// its own. The starter's peak stays at a few megabytes.
//
// Each run hands the starter one end of a socket pair of its own: the
// request (the folder, then the arguments) goes out and the outcome (status,
// wall and CPU time, peak, output) comes back on it, so that runs started
// together from several threads need no routing of replies.
class TChildStarter {
 public:
  TChildStarter() = default;
  TChildStarter(const TChildStarter&) = delete;
  TChildStarter& operator=(const TChildStarter&) = delete;
  ~TChildStarter() {
    if (FControl >= 0) ::close(FControl);
    if (FPid > 0) ::waitpid(FPid, nullptr, 0);
  }

  // Forks the starter; call it while the process is small and has one thread.
  bool Start() {
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return false;
    std::fflush(nullptr);
    FPid = ::fork();
    if (FPid < 0) {
      ::close(sv[0]);
      ::close(sv[1]);
      return false;
    }
    if (FPid == 0) {
      ::close(sv[0]);
      Serve(sv[1]);
      ::_exit(0);
    }
    ::close(sv[1]);
    FControl = sv[0];
    return true;
  }

  TRun Run(const std::vector<std::string>& argv, const fs::path& folder) const {
    TRun r;
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
      r.Out = std::string("socketpair: ") + std::strerror(errno);
      return r;
    }
    bool handed;
    {
      const std::lock_guard<std::mutex> lock(FSend);
      handed = SendDescriptor(FControl, sv[1]);
    }
    ::close(sv[1]);
    bool ok = handed && WriteText(sv[0], folder.string());
    const uint32_t n = static_cast<uint32_t>(argv.size());
    ok = ok && WriteHandle(sv[0], &n, sizeof n);
    for (size_t i = 0; ok && i < argv.size(); ++i) ok = WriteText(sv[0], argv[i]);
    int32_t status = -1;
    int64_t peak = 0;
    ok = ok && ReadAll(sv[0], &status, sizeof status) && ReadAll(sv[0], &r.Wall, sizeof r.Wall) &&
         ReadAll(sv[0], &r.Cpu, sizeof r.Cpu) && ReadAll(sv[0], &peak, sizeof peak) && ReadText(sv[0], r.Out);
    ::close(sv[0]);
    if (!ok) {
      r = TRun();
      r.Out = "the child starter did not answer";
      return r;
    }
    r.Status = status;
    r.PeakKb = static_cast<long>(peak);
    return r;
  }

 private:
  // One byte with room for one descriptor beside it.
  struct TDescriptorMessage {
    char Byte = 0;
    iovec Io{&Byte, 1};
    alignas(cmsghdr) char Space[CMSG_SPACE(sizeof(int))] = {};
    msghdr M{};
    TDescriptorMessage() {
      M.msg_iov = &Io;
      M.msg_iovlen = 1;
      M.msg_control = Space;
      M.msg_controllen = sizeof Space;
    }
    TDescriptorMessage(const TDescriptorMessage&) = delete;
    TDescriptorMessage& operator=(const TDescriptorMessage&) = delete;
  };

  static bool SendDescriptor(int control, int fd) {
    TDescriptorMessage m;
    cmsghdr* c = CMSG_FIRSTHDR(&m.M);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
    ssize_t n;
    while ((n = ::sendmsg(control, &m.M, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    return n == 1;
  }

  // -1 when the benchmark closed its end: the starter ends.
  static int ReceiveDescriptor(int control) {
    TDescriptorMessage m;
    ssize_t n;
    while ((n = ::recvmsg(control, &m.M, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (n != 1) return -1;
    const cmsghdr* c = CMSG_FIRSTHDR(&m.M);
    if (c == nullptr || c->cmsg_type != SCM_RIGHTS) return -1;
    int fd = -1;
    std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
    return fd;
  }

  static void Serve(int control) {
    for (int fd; (fd = ReceiveDescriptor(control)) >= 0;)
      std::thread([fd] {
        std::string folder;
        uint32_t n = 0;
        bool ok = ReadText(fd, folder) && ReadAll(fd, &n, sizeof n);
        std::vector<std::string> argv(ok ? n : 0);
        for (std::string& a : argv) ok = ok && ReadText(fd, a);
        if (ok && !argv.empty()) {
          const TRun r = RunHere(argv, folder);
          const int32_t status = r.Status;
          const int64_t peak = r.PeakKb;
          (void)(WriteHandle(fd, &status, sizeof status) && WriteHandle(fd, &r.Wall, sizeof r.Wall) &&
                 WriteHandle(fd, &r.Cpu, sizeof r.Cpu) && WriteHandle(fd, &peak, sizeof peak) && WriteText(fd, r.Out));
        }
        ::close(fd);
      }).detach();
  }

  int FControl = -1;
  pid_t FPid = -1;
  mutable std::mutex FSend;
};

// The program's count of faulty records: the findings of the record checks
// in "ProtocolStatInfo.txt" of the newest session folder under out/. Each
// planted record carries one fault, and each fault gives one finding.
const std::set<int> kRecordCheckCodes = {568, 573, 589, 592, 596, 597};

int64_t FaultyBySession(const fs::path& folder, std::string& codes) {
  fs::path newest;
  if (fs::exists(folder / "out"))
    for (const auto& e : fs::directory_iterator(folder / "out"))
      if (e.is_directory() && (newest.empty() || e.path().filename() > newest.filename())) newest = e.path();
  const fs::path stat = newest / "ProtocolStatInfo.txt";
  if (newest.empty() || !fs::exists(stat)) return -1;
  std::istringstream in(ReadWholeFile(stat.string()));
  std::map<int, int64_t> byCode;
  std::string line;
  while (std::getline(in, line)) {
    int code = 0;
    long long count = 0;
    const size_t at = line.find("ErrorCode = ");
    if (at != std::string::npos && std::sscanf(line.c_str() + at, "ErrorCode = %d, Count = %lld", &code, &count) == 2 &&
        count > 0)
      byCode[code] += count;
  }
  int64_t faulty = 0;
  codes.clear();
  for (const auto& [code, count] : byCode) {
    codes += (codes.empty() ? "" : " ") + std::to_string(code) + ":" + std::to_string(count);
    if (kRecordCheckCodes.count(code)) faulty += count;
  }
  return faulty;
}

// xmllint's count: the distinct lines its validity errors name (one record
// per line, and a fault may give two errors: the facet and the type).
int64_t FaultyByXmllint(const std::string& out) {
  std::set<long> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("Schemas validity error") == std::string::npos) continue;
    const size_t colon = line.find(':');
    if (colon != std::string::npos) lines.insert(std::atol(line.c_str() + colon + 1));
  }
  return static_cast<int64_t>(lines.size());
}

// ---------------------------------------------------------------- machine

// What the machine itself gives in parallel: n threads of the same register-only
// arithmetic against one thread, best of three. A virtual machine's cores may
// share physical ones, so the workers' goal is read against this ceiling too.
double ParallelCeiling(int n) {
  auto spin = [](int threads) {
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    std::vector<uint64_t> sinks(static_cast<size_t>(threads) * 8);
    for (int i = 0; i < threads; ++i)
      pool.emplace_back([&sinks, i] {
        uint64_t x = static_cast<uint64_t>(i) + 1;
        for (int64_t k = 0; k < 200000000; ++k) x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        sinks[static_cast<size_t>(i) * 8] = x;
      });
    for (std::thread& t : pool) t.join();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  double one = 1e9, many = 1e9;
  for (int r = 0; r < 3; ++r) {
    one = std::min(one, spin(1));
    many = std::min(many, spin(n));
  }
  return many > 0 ? n * one / many : 0;
}

// The most n workers can gain on a file of `mb` megabytes cut into blocks of
// 16,000,000 bytes: every round of blocks lasts as long as a whole block.
double BlockCeiling(double mb, int n) {
  const double blocks = mb * 1e6 / 16e6;
  const double rounds = std::ceil(blocks / n);
  return rounds > 0 ? blocks / rounds : 0;
}

// ---------------------------------------------------------------- checkers

std::vector<int> AllowedCoreList() {
  std::vector<int> cores;
  const uint64_t mask = ProcessAffinityMask();
  for (int c = 0; c < 64; ++c)
    if (mask & (uint64_t{1} << c)) cores.push_back(c);
  return cores;
}

struct TSettings {
  int64_t TextRecords = 200000, XmlRecords = 50000;
  int64_t JoinAccounts = 2000;  // looked up among ten times as many clients
  int Repeat = 1;
  bool Memory = true;
  bool ShapesOnly = false;
  bool CeilingOnly = false;
  // The core the shapes' runs (mawk's and the program's) are kept to: the
  // one "--core C" names, else the last of AllowedCores, so that the shapes'
  // figures are one-core figures in every run.
  int ShapeCore = -1;
  // The shapes to run ("--only own,all"; empty: every one), a second
  // program run turn about with the first on them ("--base PATH", the build
  // before a change: its time and ours / its ratio printed beside mawk's),
  // and whether their folders stay for a profile ("--keep").
  std::vector<std::string> OnlyShapes;
  fs::path Base;
  bool KeepShapes = false;
  fs::path Work, Zavek, Sources = ZAVEK_BENCH_SESSION_DIR;
  int Cores = ProcessorCount();
  // The cores the benchmark may run on (taskset's set), in order.
  std::vector<int> AllowedCores = AllowedCoreList();
  // Eight, or on a machine of fewer than nine cores one fewer than its
  // cores, so that the reader and the ordered save keep a core of their
  // own; "--workers N" sets it.
  int Workers = 0;
  // Starts every child (see TChildStarter); set before any checker is made.
  const TChildStarter* Starter = nullptr;
};

// One delivery (text or XML) of one size in a folder of its own: the CFGs,
// the data file and a parameters file per CFG ("params.xml" for the first,
// "params_simple.xml" for the text's simple one).
struct TDelivery {
  fs::path Folder;
  std::string File;
  int64_t Records = 0, Planted = 0;
  double Mb = 0;
  // The program to run on it when not the settings' one: copies of the
  // program that run together need folders of their own (a second copy
  // started from the same folder finds its log taken and stops).
  fs::path Program;
};

void WriteParameters(const TSettings& s, const TDelivery& d, bool xml) {
  const std::vector<std::pair<const char*, const char*>> cfgs =
      xml ? std::vector<std::pair<const char*, const char*>>{{"payments_xml.cfg", "params.xml"}}
          : std::vector<std::pair<const char*, const char*>>{{"payments_text.cfg", "params.xml"},
                                                             {"payments_simple.cfg", "params_simple.xml"}};
  for (const auto& [cfg, params] : cfgs) {
    fs::copy_file(s.Sources / cfg, d.Folder / cfg, fs::copy_options::overwrite_existing);
    WriteFileAtomic((d.Folder / params).string(), BatchParameters(cfg, d.File));
  }
}

TDelivery Prepare(const TSettings& s, bool xml, int64_t records) {
  TDelivery d;
  d.Records = records;
  d.Folder = s.Work / ((xml ? "xml_" : "text_") + std::to_string(records));
  d.File = xml ? "PAY_1.XML" : "PAY_1.TXT";
  fs::create_directories(d.Folder);
  WriteParameters(s, d, xml);
  const std::string path = (d.Folder / d.File).string();
  d.Planted = xml ? WriteXml(path, records) : WriteText(path, records);
  d.Mb = static_cast<double>(fs::file_size(path)) / 1e6;
  return d;
}

// The simultaneous ceiling's input: the delivery's records cut into n slices
// of (nearly) equal counts, each a whole file of its own in a folder of its
// own (the text's title row, the XML's opening and closing lines around its
// records), the planted faults counted per slice.
// A copy of the program's folder (the program, its libraries, catalogues and
// reference files) for each slice.
std::vector<fs::path> ProgramCopies(const TSettings& s, int n) {
  std::vector<fs::path> copies;
  for (int k = 0; k < n; ++k) {
    const fs::path to = s.Work / ("program_" + std::to_string(k));
    fs::remove_all(to);
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(s.Zavek.parent_path())) {
      const std::string name = e.path().filename().string();
      if (name.rfind("bench", 0) == 0 || name.find(".log") != std::string::npos || name.rfind("zavek", 0) == 0) continue;
      fs::copy(e.path(), to / name, fs::copy_options::recursive);
    }
    fs::copy_file(s.Zavek, to / s.Zavek.filename());
    copies.push_back(to / s.Zavek.filename());
  }
  return copies;
}

std::vector<TDelivery> Slice(const TSettings& s, const TDelivery& d, bool xml, int n,
                             const std::vector<fs::path>& programs) {
  // Line by line, not the file at once: a child inherits its parent's peak
  // resident set, and the peaks measured after this would be the bench's.
  const size_t head = xml ? 3 : 1, tail = xml ? 2 : 0;
  std::ifstream in(d.Folder / d.File, std::ios::binary);
  std::string line, opening;
  for (size_t i = 0; i < head && std::getline(in, line); ++i) opening += line + "\n";
  const int64_t records = d.Records;
  std::vector<TDelivery> slices;
  std::ofstream out;
  int64_t written = 0;  // records copied so far
  for (int k = 0; k < n; ++k) {
    TDelivery p;
    p.Folder = d.Folder / ("slice_" + std::to_string(k));
    p.File = d.File;
    p.Program = programs[static_cast<size_t>(k)];
    fs::create_directories(p.Folder);
    WriteParameters(s, p, xml);
    out.open(p.Folder / p.File, std::ios::binary | std::ios::trunc);
    out << opening;
    const int64_t to = records * (k + 1) / n;
    p.Records = to - written;
    for (; written < to && std::getline(in, line); ++written) out << line << "\n";
    out.close();
    slices.push_back(std::move(p));
  }
  // The closing lines stand behind the records: every slice gets them.
  std::string closing;
  for (size_t i = 0; i < tail && std::getline(in, line); ++i) closing += line + "\n";
  for (TDelivery& p : slices) {
    std::ofstream(p.Folder / p.File, std::ios::binary | std::ios::app) << closing;
    p.Mb = static_cast<double>(fs::file_size(p.Folder / p.File)) / 1e6;
  }
  return slices;
}

// A checker: its name and one run of it on a delivery.
struct TChecker {
  std::string Name;
  std::function<TRun(const TDelivery&)> Run;
};

// The program's batch session on the delivery; "out" is cleared first, so
// the session folder read is this run's.
// core >= 0: the run is kept to that core by taskset; otherwise the program
// places itself (a single-threaded run leaves its computing thread to the
// scheduler, so copies started together spread over the cores).
// params: the parameters file of the CFG the run uses (see TDelivery).
// blocks: the workers (block buffers) of a run with workers, 0 for as many as
// s.Workers; more than the threads let a thread go on with the next block
// while its last one waits for the ordered save behind a slower one.
TChecker Zavek(const TSettings& s, bool workers, int core = -1, const std::string& params = "params.xml",
               int blocks = 0) {
  std::vector<std::string> keys = {"-SILENT", "-NOSTOP", "-LSIS"};
  const int threads = std::min(s.Cores, s.Workers);
  const bool ownBlocks = blocks != 0;
  if (!ownBlocks) blocks = s.Workers;
  if (workers) {
    // As many computing threads as there are cores, up to the workers.
    for (const std::string& k : {std::string("-MTHRCNT"), std::to_string(threads), std::string("-MTWKCNT"),
                                 std::to_string(blocks)})
      keys.push_back(k);
  } else {
    keys.push_back("-MTHROFF");
  }
  const std::string name =
      (!workers ? "zavek, -MTHROFF"
                : !ownBlocks ? "zavek, " + std::to_string(s.Workers) + " workers"
                             : "zavek, " + std::to_string(threads) + " threads, " + std::to_string(blocks) + " workers") +
      (params == "params.xml" ? "" : ", simple");
  return {name, [starter = s.Starter, zavek = s.Zavek.string(), keys, core, params](const TDelivery& d) {
            std::vector<std::string> argv = {d.Program.empty() ? zavek : d.Program.string(), "-AUTO", "-INI",
                                             (d.Folder / params).string()};
            if (core >= 0) argv.insert(argv.begin(), {"taskset", "-c", std::to_string(core)});
            argv.insert(argv.end(), keys.begin(), keys.end());
            fs::remove_all(d.Folder / "out");
            TRun r = starter->Run(argv, d.Folder);
            std::string codes;
            r.Faulty = FaultyBySession(d.Folder, codes);
            r.Note = "  codes " + codes;
            return r;
          }};
}

TChecker Mawk(const TSettings& s, const std::string& file = "checks.awk") {
  return {"mawk -f " + file, [starter = s.Starter, script = (s.Sources / file).string()](const TDelivery& d) {
            TRun r = starter->Run({"mawk", "-f", script, d.File}, d.Folder);
            long long n = 0, bad = 0;
            if (std::sscanf(r.Out.c_str(), "%lld %lld", &n, &bad) == 2) r.Faulty = bad;
            if (n != d.Records) r.Note = "  records read " + std::to_string(n);
            return r;
          }};
}

TChecker Xmllint(const TSettings& s) {
  return {"xmllint --stream --schema",
          [starter = s.Starter, xsd = (s.Sources / "payments.xsd").string()](const TDelivery& d) {
            TRun r = starter->Run({"xmllint", "--noout", "--stream", "--schema", xsd, d.File}, d.Folder);
            r.Faulty = FaultyByXmllint(r.Out);
            if (r.Status == 3) r.Status = 0;  // "does not validate": the answer expected of faulty data
            return r;
          }};
}

// The records that passed the control, as the protocol of the newest
// session under out/ states them ("прошли контроль: N"); -1 without one.
int64_t PassedRecords(const fs::path& folder) {
  fs::path newest;
  if (fs::exists(folder / "out"))
    for (const auto& e : fs::directory_iterator(folder / "out"))
      if (e.is_directory() && (newest.empty() || e.path().filename() > newest.filename())) newest = e.path();
  const fs::path protocol = newest / "ProtocolDM.txt";
  if (newest.empty() || !fs::exists(protocol)) return -1;
  const std::string text = ReadWholeFile(protocol.string());
  const std::string key = Utf8ToCp1251("прошли контроль: ");
  const size_t at = text.find(key);
  return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + key.size());
}

// The accounts whose client the clients file holds (every tenth is missing).
int64_t JoinMatches(int64_t clients, int64_t count) {
  int64_t n = 0;
  for (int64_t a = 0; a < count; ++a) n += (1 + a * 7919 % clients) % 10 != 0;
  return n;
}

// The join in a folder of its own, clients in UTF-16 or windows-1251.
TDelivery PrepareJoin(const TSettings& s, bool utf16) {
  TDelivery d;
  d.Records = s.JoinAccounts;
  d.Folder = s.Work / ((utf16 ? "join_utf16_" : "join_1251_") + std::to_string(s.JoinAccounts));
  d.File = "AC_1.TXT";
  fs::create_directories(d.Folder);
  WriteFileAtomic((d.Folder / "join.cfg").string(), JoinCfg(utf16 ? 1200 : 1251));
  WriteFileAtomic((d.Folder / "params.xml").string(), JoinParameters());
  const std::string clients = JoinClients(s.JoinAccounts * 10, utf16);
  WriteFileAtomic((d.Folder / "CL_1.xml").string(), clients);
  WriteFileAtomic((d.Folder / d.File).string(), JoinAccounts(s.JoinAccounts * 10, s.JoinAccounts));
  d.Mb = static_cast<double>(clients.size()) / 1e6;
  return d;
}

// Runs the checkers in turn, `repeat` rounds, so that a change in the
// machine's load falls on all of them alike; keeps each one's fastest run
// with the highest peak memory of its runs.
std::vector<TRun> Measure(const std::vector<TChecker>& checkers, const TDelivery& d, int repeat) {
  std::vector<TRun> best(checkers.size());
  for (int round = 0; round < repeat; ++round)
    for (size_t i = 0; i < checkers.size(); ++i) {
      TRun r = checkers[i].Run(d);
      const long peak = std::max(r.PeakKb, best[i].PeakKb);
      if (round == 0 || (r.Status == 0 && r.Wall < best[i].Wall)) best[i] = std::move(r);
      best[i].PeakKb = peak;
    }
  return best;
}

// n copies of one checker over n slices of the delivery, started together and
// waited for all: the time of the last one to end, the CPU time and peak
// memory of all, the sum of their counts. Against one copy over the whole
// file this is what the machine gives n parallel jobs when all of them run
// (its cores slow each other down), the ceiling the workers are judged by.
TRun Together(const TChecker& c, const std::vector<TDelivery>& slices) {
  std::vector<TRun> runs(slices.size());
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (size_t i = 0; i < slices.size(); ++i) pool.emplace_back([&, i] { runs[i] = c.Run(slices[i]); });
  for (std::thread& t : pool) t.join();
  TRun all;
  all.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  all.Status = 0;
  all.Faulty = 0;
  for (const TRun& r : runs) {
    all.Cpu += r.Cpu;
    all.PeakKb += r.PeakKb;
    all.Faulty = r.Faulty < 0 || all.Faulty < 0 ? -1 : all.Faulty + r.Faulty;
    if (r.Status != 0 && all.Status == 0) {
      all.Status = r.Status;
      all.Out = r.Out;
    }
  }
  return all;
}

// The workers over the whole file, set against the copies of one checker
// (Copies, its index among those measured together): both sides are run in
// the same rounds, next to each other, the workers first in every other
// round, so that the machine's drift falls on both alike (the sections'
// runs of the workers came minutes before or after the copies', and at ten
// times the size the workers ran once against the copies' best of all
// rounds). Best: the workers' fastest.
struct TAgainstCeiling {
  const TChecker* Workers = nullptr;
  const TDelivery* File = nullptr;
  size_t Copies = 0;
  TRun Best;
};

// Best of `repeat` rounds of each checker's copies together, in turn; with
// Against, its workers turn about with their copies.
std::vector<TRun> MeasureTogether(const std::vector<TChecker>& checkers, const std::vector<TDelivery>& slices,
                                  int repeat, TAgainstCeiling* Against = nullptr) {
  std::vector<TRun> best(checkers.size());
  auto whole = [&](int round) {
    TRun r = Against->Workers->Run(*Against->File);
    if (round == 0 || (r.Status == 0 && r.Wall < Against->Best.Wall)) Against->Best = std::move(r);
  };
  for (int round = 0; round < repeat; ++round)
    for (size_t i = 0; i < checkers.size(); ++i) {
      const bool paired = Against && i == Against->Copies;
      if (paired && round % 2 == 1) whole(round);
      TRun r = Together(checkers[i], slices);
      if (round == 0 || (r.Status == 0 && r.Wall < best[i].Wall)) best[i] = std::move(r);
      if (paired && round % 2 == 0) whole(round);
    }
  return best;
}

// The program itself on each core: the single-threaded XML run kept to one
// core at a time. Cores of a virtual machine that share a physical core with
// a busy neighbour run it slower (register arithmetic barely notices); a
// round of equal blocks ends with the slowest core, and no schedule beats the
// sum of the speeds.
// The cores are the first of those the benchmark may use, where its workers
// run.
void PrintProgramPerCore(const TSettings& s, const TDelivery& xml, int threads) {
  std::vector<double> times;
  std::string names;
  for (int i = 0; i < threads && i < static_cast<int>(s.AllowedCores.size()); ++i) {
    const int core = s.AllowedCores[static_cast<size_t>(i)];
    const std::vector<TRun> r = Measure({Zavek(s, false, core)}, xml, std::min(s.Repeat, 2));
    times.push_back(r[0].Status == 0 ? r[0].Wall : 0);
    names += (names.empty() ? "" : ",") + std::to_string(core);
  }
  if (times.empty()) return;
  threads = static_cast<int>(times.size());
  double slowest = 0, sum = 0;
  std::printf("  the program's -MTHROFF XML run on each of cores %s alone, speed against the first:", names.c_str());
  for (double t : times) {
    const double v = t > 0 && times[0] > 0 ? times[0] / t : 0;
    std::printf(" %.2f", v);
    sum += v;
    slowest = std::max(slowest, t);
  }
  std::printf("\n    one round of %d equal blocks at most %.2f, any schedule at most %.2f\n", threads,
              slowest > 0 ? threads * times[0] / slowest : 0, sum);
}

// ---------------------------------------------------------------- report

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");  // a file of no size: read as a stream
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

void Print(const std::string& name, const TRun& r, int64_t records) {
  const double rate = r.Wall > 0 ? static_cast<double>(records) / r.Wall : 0;
  std::printf("  %-28s %9.0f rec/s  wall %7.2f s  cpu %7.2f s  peak %7.1f MB  faulty %lld%s%s\n", name.c_str(), rate,
              r.Wall, r.Cpu, static_cast<double>(r.PeakKb) / 1024.0, static_cast<long long>(r.Faulty),
              r.Status ? ("  EXIT " + std::to_string(r.Status)).c_str() : "", r.Note.c_str());
  if (r.Status) std::printf("%s\n", r.Out.substr(0, 2000).c_str());
}

double Ratio(const TRun& base, const TRun& ours) { return ours.Wall > 0 ? base.Wall / ours.Wall : 0; }

void Goal(const std::string& what, double ratio, double goal) {
  std::printf("  %-40s %6.2f  (goal >= %.2f) %s\n", what.c_str(), ratio, goal, ratio >= goal ? "met" : "NOT MET");
}

// "--ceiling": the text's workers against the simultaneous ceiling alone, at
// the text's size, with nothing else around them: in each round the copies
// together, the workers and, with "--base PATH", the other build's workers,
// in an order that turns about every round, so that the machine's drift
// falls on all of them alike. Each round's times and the medians are
// printed, with the ratios to the ceiling's round.
bool RunWorkersCeiling(const TSettings& s) {
  const TDelivery d = Prepare(s, false, s.TextRecords);
  const std::vector<fs::path> programs = ProgramCopies(s, s.Workers);
  const std::vector<TDelivery> slices = Slice(s, d, false, s.Workers, programs);
  const TChecker copies = Zavek(s, false);
  std::vector<TChecker> whole = {Zavek(s, true)};
  if (!s.Base.empty()) {
    TSettings b = s;
    b.Zavek = s.Base;
    whole.push_back(Zavek(b, true));
    whole.back().Name += ", base";
  }
  std::printf("\nDelimited text, %lld records, %.0f MB: %d copies over %d slices together against %s\n",
              static_cast<long long>(d.Records), d.Mb, s.Workers, s.Workers,
              whole.size() > 1 ? "the workers of both builds" : "the workers");
  bool found = true;
  std::vector<std::vector<double>> times(whole.size() + 1);
  const auto keep = [&](size_t side, const TRun& r, int64_t planted) {
    found = found && r.Status == 0 && r.Faulty == planted;
    times[side].push_back(r.Status == 0 ? r.Wall : 0);
    return r.Wall;
  };
  for (int round = 0; round < s.Repeat; ++round) {
    // Sides 0 (the copies), 1 (ours), 2 (the base), rotated by the round.
    const size_t n = whole.size() + 1;
    std::printf("  round %2d:", round + 1);
    for (size_t k = 0; k < n; ++k) {
      const size_t side = (k + static_cast<size_t>(round)) % n;
      const double t = side == 0 ? keep(0, Together(copies, slices), d.Planted)
                                 : keep(side, whole[side - 1].Run(d), d.Planted);
      std::printf("  %s %.3f", side == 0 ? "ceiling" : side == 1 ? "ours" : "base", t);
    }
    std::printf("  ours/ceiling %.3f", times[1].back() > 0 ? times[0].back() / times[1].back() : 0);
    if (n > 2) std::printf("  base/ceiling %.3f", times[2].back() > 0 ? times[0].back() / times[2].back() : 0);
    std::printf("  load %s\n", LoadAverage().c_str());
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  };
  const double c = median(times[0]);
  std::printf("  medians: ceiling %.3f s", c);
  for (size_t i = 0; i < whole.size(); ++i) {
    const double w = median(times[i + 1]);
    std::printf(", %s %.3f s (ceiling / it %.3f)", whole[i].Name.c_str(), w, w > 0 ? c / w : 0);
  }
  std::printf("\n");
  for (const TDelivery& slice : slices) fs::remove_all(slice.Folder);
  for (const fs::path& p : programs) fs::remove_all(p.parent_path());
  return found;
}

// ---------------------------------------------------------------- CFG shapes

// The CFG a user writes for the simple checks varies in ways that send the
// values down different courses of the program while the checks stay those
// of simple.awk. Each shape below changes one of them from the benchmark's
// own CFG (payments_simple.cfg, the first shape), and the last takes them
// all together, as a CFG written without this benchmark in mind does. Every
// shape runs on the same generated records, against the same mawk script in
// the same run, and finds the same faulty records.
struct TCfgShape {
  const char* Name;
  const char* What;
  // The external fields' text interpreted as empty is a single blank (the
  // "empty" column), on the eight checked fields: their values take the
  // blank normalisation.
  bool BlankAsEmpty = false;
  int ExternalWidth = 60;
  // The widths of AMOUNT and RATE, nullptr for 18.2 and 12.4.
  const char* RealWidth = nullptr;
  // Two more loaded fields with the value variant AMOUNT: an INT 20 from
  // CNT and a REAL 30.15 from RATE (whose planted faults are signs, which
  // the amount check lets pass: one finding for one fault still).
  bool AmountFields = false;
  // INN's mask; alternatives written "||" as well as "|".
  const char* InnMask = "\\d{10}|\\d{12}";
  // The file setting's own date, time and date-time formats; without them
  // the data set's apply.
  bool OwnDateFormats = true;
  char Delimiter = ';';
  // NAME (Cyrillic) and NOTE as STRING 255 instead of 60 and 40.
  bool WideTexts = false;
  // NAME and NOTE may be empty (obligatory otherwise, as every field).
  bool OptionalTexts = false;
  // A file setting without a title row (the records start at once).
  bool PlainFile = false;
};

const TCfgShape kCfgShapes[] = {
    {"own", "payments_simple.cfg as it is"},
    {"blank", "a blank as the empty text of 8 external fields", true},
    {"width255", "external fields STRING 255", false, 255},
    {"real30", "AMOUNT and RATE REAL 30.15", false, 60, "30.15"},
    {"amount", "INT 20 and REAL 30.15 with AMOUNT, from CNT, RATE", false, 60, nullptr, true},
    {"maskalt", "INN mask \\d{10}||\\d{12}", false, 60, nullptr, false, "\\d{10}||\\d{12}"},
    {"nodates", "no date formats in the file setting", false, 60, nullptr, false, "\\d{10}|\\d{12}", false},
    {"pipe", "'|' between the fields", false, 60, nullptr, false, "\\d{10}|\\d{12}", true, '|'},
    {"texts255", "Cyrillic NAME and NOTE STRING 255", false, 60, nullptr, false, "\\d{10}|\\d{12}", true, ';', true},
    {"optional", "NAME and NOTE not obligatory", false, 60, nullptr, false, "\\d{10}|\\d{12}", true, ';', false,
     true},
    {"all", "all of the above but '|' together", true, 255, "30.15", true, "\\d{10}||\\d{12}", false, ';', true,
     true},
};

// The CFG of a shape, windows-1251 (the source is UTF-8).
std::string ShapeCfg(const TCfgShape& c) {
  const char* amountWidth = c.RealWidth ? c.RealWidth : "18.2";
  const char* rateWidth = c.RealWidth ? c.RealWidth : "12.4";
  const std::string amountDim = c.RealWidth ? "15" : "2", rateDim = c.RealWidth ? "15" : "4";
  const std::string nameWidth = c.WideTexts ? "255" : "60", noteWidth = c.WideTexts ? "255" : "40";
  const std::string texts = c.OptionalTexts ? "1" : "0";
  struct TField {
    const char* Id;
    const char* Caption;
    std::string Row;  // the columns after the caption
  };
  const std::vector<TField> fields = {
      {"ID", "Номер платежа", "INT;10;0;;;GZERO;;;0"},
      {"ACC", "Номер счета", "STRING;20;;\\d{20};;;;;0"},
      {"INN", "ИНН плательщика", std::string("STRING;12;;") + c.InnMask + ";;;;;0"},
      {"NAME", "Наименование плательщика", "STRING;" + nameWidth + ";;;;;;;" + texts},
      {"OPENED", "Дата платежа", "DATE;;;;;;;;0"},
      {"AMOUNT", "Сумма платежа", std::string("REAL;") + amountWidth + ";" + amountDim + ";;;GEZERO;;;0"},
      {"CURR", "Валюта платежа", "STRING;3;;;;;RUB//USD//EUR;;0"},
      {"RATE", "Курс валюты", std::string("REAL;") + rateWidth + ";" + rateDim + ";;;GZERO;;;0"},
      {"CNT", "Количество документов", "INT;5;0;;;GEZERO;;;0"},
      {"NOTE", "Назначение платежа", "STRING;" + noteWidth + ";;;;;;;" + texts},
  };
  std::vector<TField> loaded = fields;
  std::vector<std::pair<std::string, std::string>> links;  // external field, loaded field
  for (const TField& f : fields) links.emplace_back(f.Id, f.Id);
  if (c.AmountFields) {
    loaded.push_back({"CNT_SUM", "Количество документов как сумма", "INT;20;0;;;AMOUNT;;;0"});
    loaded.push_back({"RATE_SUM", "Курс валюты как сумма", "REAL;30.15;15;;;AMOUNT;;;0"});
    links.emplace_back("CNT", "CNT_SUM");
    links.emplace_back("RATE", "RATE_SUM");
  }
  const char* const nl = "\r\n";
  std::string t = std::string("# Платежи для замера скорости контроля, вид CFG \"") + c.Name + "\": " + c.What + nl;
  t += std::string("OPERATIONMODES") + nl + "100;0;ORACLE;0;0;0;2012;256;0;1;0;1;0;0" + nl;
  t += std::string("OLMDATASETMETADATA") + nl + "1.17.12.0088;1;0.0.0.0" + nl;
  t += std::string("OLMDATASETMETADATA\\DATASET") + nl +
       "PAYMENTS;Платежи;О;ЭВИ;\\r\\n;\\t;dd.mm.yyyy;hh:nn:ss;dd.mm.yyyy hh:nn:ss;.;1251;0;FILE;;" + nl;
  t += "OLMDATASETMETADATA\\DATASET\\FIELDS;" + std::to_string(loaded.size()) + nl;
  for (size_t i = 0; i < loaded.size(); ++i)
    t += std::to_string(i + 1) + ";" + loaded[i].Id + ";" + loaded[i].Caption + ";" + loaded[i].Row +
         ";;;;;;;;;0" + nl;
  t += std::string("OLMDATASETKOMETADATA") + nl + "1" + nl;
  t += std::string("OLMDATASETKOMETADATA\\DATASETKO") + nl + "KO_PAY;ЭВИ;Файл платежей" + nl;
  t += "OLMDATASETKOMETADATA\\DATASETKO\\FIELDS;" + std::to_string(fields.size()) + nl;
  for (size_t i = 0; i < fields.size(); ++i) {
    const bool checked = fields[i].Id != std::string("NAME") && fields[i].Id != std::string("NOTE");
    t += std::to_string(i + 1) + ";" + fields[i].Id + ";" + fields[i].Caption + ";STRING;" +
         std::to_string(c.ExternalWidth) + ";;;;;" + (c.BlankAsEmpty && checked ? " " : "") + ";;;" + nl;
  }
  const std::string delimiter = c.Delimiter == ';' ? "\\;" : std::string(1, c.Delimiter);
  const std::string dates = c.OwnDateFormats ? "dd.mm.yyyy;hh:nn:ss;dd.mm.yyyy hh:nn:ss" : ";;";
  t += std::string("DATAFILEMETADATA") + nl + "1" + nl + "DATAFILEMETADATA\\FILESETTINGS" + nl + "KO_PAY;PAY_*.TXT;;1251;" +
       delimiter + ";\\r\\n;1;" + dates + ";.,;0;;1;1;Table;Rec;;0;\";" + nl;
  t += std::string("OPERATIONSMETADATA") + nl + "1" + nl;
  t += "OPERATIONSMETADATA\\OPERATIONSONDATASET;" + std::to_string(links.size()) + ";КОНВ" + nl;
  for (size_t i = 0; i < links.size(); ++i)
    t += std::to_string(i + 1) + ";KO_PAY;;" + links[i].first + ";PAYMENTS;" + links[i].second + ";" + nl;
  return Utf8ToCp1251(t);
}

// A shape's delivery: the generated records with the shape's delimiter and
// its CFG and parameters ("shape.cfg", "params.xml") in a folder of its own.
TDelivery PrepareShape(const TSettings& s, const TCfgShape& c, int64_t records,
                       std::map<std::string, int64_t>& planted) {
  TDelivery d;
  d.Records = records;
  d.Folder = s.Work / ("shape_" + std::string(c.Name) + "_" + std::to_string(records));
  d.File = "PAY_1.TXT";
  fs::create_directories(d.Folder);
  WriteFileAtomic((d.Folder / "shape.cfg").string(), ShapeCfg(c));
  WriteFileAtomic((d.Folder / "params.xml").string(), BatchParameters("shape.cfg", d.File));
  const fs::path data = d.Folder / d.File;
  // The shapes of one delimiter share one data file (a hard link).
  const fs::path shared = s.Work / ("shape_records_" + std::string(1, c.Delimiter == ';' ? 's' : 'p') + "_" +
                                    std::to_string(records) + ".txt");
  if (!planted.count(shared.string())) planted[shared.string()] = WriteText(shared.string(), records, c.Delimiter);
  fs::remove(data);
  fs::create_hard_link(shared, data);
  d.Planted = planted[shared.string()];
  d.Mb = static_cast<double>(fs::file_size(data)) / 1e6;
  return d;
}

// mawk with simple.awk, its field delimiter given; kept to core when that
// is not -1.
TChecker MawkOnShape(const TSettings& s, char delimiter, int core) {
  return {"mawk -f simple.awk",
          [starter = s.Starter, script = (s.Sources / "simple.awk").string(), delimiter, core](const TDelivery& d) {
            std::vector<std::string> argv = {"mawk", "-F", std::string(1, delimiter), "-f", script, d.File};
            if (core >= 0) argv.insert(argv.begin(), {"taskset", "-c", std::to_string(core)});
            TRun r = starter->Run(argv, d.Folder);
            long long n = 0, bad = 0;
            if (std::sscanf(r.Out.c_str(), "%lld %lld", &n, &bad) == 2) r.Faulty = bad;
            if (n != d.Records) r.Note = "  records read " + std::to_string(n);
            return r;
          }};
}

// Every shape against mawk with simple.awk on the same records, the two
// taken turn about, `repeat` rounds of all shapes, each side's fastest run
// kept. Prints the ratio per shape and the worst; false when a count is
// not the planted one.
bool RunShapes(const TSettings& s, int64_t records, double& worst) {
  std::vector<TDelivery> deliveries;
  std::vector<const TCfgShape*> shapes;
  std::map<std::string, int64_t> planted;  // by shared data file
  for (const TCfgShape& c : kCfgShapes)
    if (s.OnlyShapes.empty() || std::find(s.OnlyShapes.begin(), s.OnlyShapes.end(), c.Name) != s.OnlyShapes.end()) {
      shapes.push_back(&c);
      deliveries.push_back(PrepareShape(s, c, records, planted));
    }
  const size_t n = deliveries.size();
  if (n == 0) {
    std::printf("\nno CFG shape of that name\n");
    return false;
  }
  const bool withBase = !s.Base.empty();
  std::printf("\nCFG shapes, %lld records (%.0f MB), %lld faulty planted; -MTHROFF against mawk -f simple.awk%s%s\n",
              static_cast<long long>(records), deliveries[0].Mb, static_cast<long long>(deliveries[0].Planted),
              s.ShapeCore >= 0 ? (", both on core " + std::to_string(s.ShapeCore)).c_str() : "",
              withBase ? (" and the program " + s.Base.string()).c_str() : "");
  std::vector<TRun> mawk(n), ours(n), base(n);
  const TChecker z = Zavek(s, false, s.ShapeCore, "params.xml");
  TSettings before = s;
  before.Zavek = s.Base;
  const TChecker b = Zavek(before, false, s.ShapeCore, "params.xml");
  for (int round = 0; round < s.Repeat; ++round)
    for (size_t i = 0; i < n; ++i) {
      const TChecker m = MawkOnShape(s, shapes[i]->Delimiter, s.ShapeCore);
      std::vector<std::pair<const TChecker*, TRun*>> sides = {{&m, &mawk[i]}, {&z, &ours[i]}};
      if (withBase) sides.emplace_back(&b, &base[i]);
      // A run right after another program's is the slower by up to a
      // twentieth on this machine: each side takes every place in turn.
      std::rotate(sides.begin(), sides.begin() + static_cast<ptrdiff_t>(round % sides.size()), sides.end());
      for (auto [c, best] : sides) {
        TRun r = c->Run(deliveries[i]);
        if (round == 0 || (r.Status == 0 && r.Wall < best->Wall)) *best = std::move(r);
      }
    }
  bool found = true;
  worst = 1e9;
  size_t worstAt = 0;
  std::printf("  %-10s %-44s %8s %8s %7s %8s %8s", "shape", "what differs from payments_simple.cfg", "mawk s",
              "ours s", "ratio", "faulty", "mawk");
  if (withBase) std::printf(" %8s %7s", "base s", "base/us");
  std::printf("\n");
  for (size_t i = 0; i < n; ++i) {
    const double ratio = Ratio(mawk[i], ours[i]);
    const bool ok = ours[i].Status == 0 && mawk[i].Status == 0 && ours[i].Faulty == deliveries[i].Planted &&
                    mawk[i].Faulty == deliveries[i].Planted &&
                    (!withBase || (base[i].Status == 0 && base[i].Faulty == deliveries[i].Planted));
    found = found && ok;
    std::printf("  %-10s %-44s %8.2f %8.2f %7.2f %8lld %8lld", shapes[i]->Name, shapes[i]->What, mawk[i].Wall,
                ours[i].Wall, ratio, static_cast<long long>(ours[i].Faulty), static_cast<long long>(mawk[i].Faulty));
    if (withBase) std::printf(" %8.2f %7.2f", base[i].Wall, Ratio(base[i], ours[i]));
    std::printf("%s\n", ok ? "" : "  COUNT OR EXIT WRONG");
    if (ours[i].Status) std::printf("%s\n", ours[i].Out.substr(0, 2000).c_str());
    if (ratio < worst) {
      worst = ratio;
      worstAt = i;
    }
  }
  Goal(std::string("worst shape (") + shapes[worstAt]->Name + ") vs mawk simple.awk", worst, 1.0);
  if (std::string(shapes[0]->Name) == "own") Goal("own CFG vs mawk simple.awk", Ratio(mawk[0], ours[0]), 1.5);
  if (s.KeepShapes) {
    std::printf("shape folders kept in %s\n", s.Work.c_str());
    return found;
  }
  for (const TDelivery& d : deliveries) fs::remove_all(d.Folder);
  for (const auto& e : fs::directory_iterator(s.Work))
    if (e.path().filename().string().rfind("shape_records_", 0) == 0) fs::remove(e.path());
  return found;
}

int Main(int argc, char** argv) {
  TChildStarter starter;
  if (!starter.Start()) {
    std::fprintf(stderr, "bench_session: the child starter could not be forked: %s\n", std::strerror(errno));
    return 2;
  }
  TSettings s;
  s.Starter = &starter;
  const fs::path self = fs::read_symlink("/proc/self/exe");
  s.Zavek = self.parent_path() / "zavek";
  s.Work = self.parent_path().parent_path() / "bench-session";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--full") {
      s.TextRecords = 2000000;
      s.XmlRecords = 500000;
      s.JoinAccounts = 20000;
    } else if (a == "--text" && hasValue) {
      s.TextRecords = std::max(1LL, std::atoll(argv[++i]));
    } else if (a == "--xml" && hasValue) {
      s.XmlRecords = std::max(1LL, std::atoll(argv[++i]));
    } else if (a == "--join" && hasValue) {
      s.JoinAccounts = std::max(1LL, std::atoll(argv[++i]));
    } else if (a == "--repeat" && hasValue) {
      s.Repeat = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--workers" && hasValue) {
      s.Workers = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--core" && hasValue) {
      s.ShapeCore = std::max(0, std::atoi(argv[++i]));
    } else if (a == "--ceiling") {
      s.CeilingOnly = true;
    } else if (a == "--shapes") {
      s.ShapesOnly = true;
    } else if (a == "--only" && hasValue) {
      std::stringstream names(argv[++i]);
      for (std::string name; std::getline(names, name, ',');) s.OnlyShapes.push_back(name);
    } else if (a == "--base" && hasValue) {
      s.Base = fs::absolute(argv[++i]);
    } else if (a == "--keep") {
      s.KeepShapes = true;
    } else if (a == "--no-memory") {
      s.Memory = false;
    } else if (a == "--work" && hasValue) {
      s.Work = fs::absolute(argv[++i]);
    } else if (a == "--zavek" && hasValue) {
      s.Zavek = fs::absolute(argv[++i]);
    } else {
      std::fprintf(stderr,
                   "usage: %s [--full] [--text N] [--xml N] [--join N] [--repeat R] [--workers N] [--ceiling] [--shapes] "
                   "[--core C] [--only S,S] [--base PATH] [--keep] [--no-memory] [--work DIR] [--zavek PATH]\n",
                   argv[0]);
      return 2;
    }
  }
  if (s.Workers <= 0) s.Workers = s.Cores < 9 ? std::max(1, s.Cores - 1) : 8;
  if (s.ShapeCore < 0 && !s.AllowedCores.empty()) s.ShapeCore = s.AllowedCores.back();
  std::printf("bench_session: %d cores, load average %s; %lld text and %lld XML records, 1 in %d faulty; best of %d\n",
              s.Cores, LoadAverage().c_str(), static_cast<long long>(s.TextRecords),
              static_cast<long long>(s.XmlRecords), kFaultEvery, s.Repeat);
  std::printf("program %s; data in %s\n", s.Zavek.c_str(), s.Work.c_str());
  fs::create_directories(s.Work);
  if (s.CeilingOnly) {
    const bool found = RunWorkersCeiling(s);
    std::printf("\nload average at the end %s\n", LoadAverage().c_str());
    std::printf("Every checker found exactly the planted faulty records: %s\n", found ? "yes" : "NO");
    return found ? 0 : 1;
  }
  if (s.ShapesOnly) {
    double worst = 0;
    const bool found = RunShapes(s, s.TextRecords, worst);
    std::printf("\nload average at the end %s\n", LoadAverage().c_str());
    std::printf("Every checker found exactly the planted faulty records: %s\n", found ? "yes" : "NO");
    return found ? 0 : 1;
  }

  // Text: the two mawk scripts, the program on the two CFGs with one thread,
  // then with the workers (in this order: the ratios below index it).
  const std::vector<TChecker> text = {Mawk(s), Mawk(s, "simple.awk"), Zavek(s, false),
                                      Zavek(s, false, -1, "params_simple.xml"), Zavek(s, true)};
  // Last, for comparison: the same threads with the program's own default
  // of twice as many workers.
  const int spareBlocks = 2 * std::min(s.Cores, s.Workers);
  const std::vector<TChecker> xml = {Xmllint(s), Zavek(s, false), Zavek(s, true),
                                     Zavek(s, true, -1, "params.xml", spareBlocks)};
  bool found = true;
  TDelivery last;
  // The files of the memory runs (up to gigabytes) are removed after them.
  auto section = [&](const char* what, const std::vector<TChecker>& checkers, bool isXml, int64_t records, int repeat,
                     bool remove) {
    const TDelivery d = Prepare(s, isXml, records);
    last = d;
    std::printf("\n%s, %lld records, %.0f MB, %lld faulty planted\n", what, static_cast<long long>(records), d.Mb,
                static_cast<long long>(d.Planted));
    std::vector<TRun> runs = Measure(checkers, d, repeat);
    for (size_t i = 0; i < runs.size(); ++i) {
      Print(checkers[i].Name, runs[i], records);
      found = found && runs[i].Faulty == d.Planted && runs[i].Status == 0;
    }
    if (remove) fs::remove(d.Folder / d.File);
    return runs;
  };
  // The simultaneous ceiling: the single-threaded checkers, one copy per
  // worker over the slices of the file, all started together. The slices
  // are removed after them.
  const std::vector<fs::path> programs = ProgramCopies(s, s.Workers);
  // The workers' figure against the ceiling takes the workers' runs made
  // turn about with the program's copies (Against), not those of the
  // sections, which ran at another time.
  auto together = [&](const char* what, const std::vector<TChecker>& checkers, bool isXml, const TDelivery& d,
                      TAgainstCeiling* against) {
    const std::vector<TDelivery> slices = Slice(s, d, isXml, s.Workers, programs);
    std::printf("\n%s, %d copies over %d slices of it, started together\n", what, s.Workers, s.Workers);
    std::vector<TRun> runs = MeasureTogether(checkers, slices, s.Repeat, against);
    for (size_t i = 0; i < runs.size(); ++i) {
      Print(checkers[i].Name, runs[i], d.Records);
      found = found && runs[i].Faulty == d.Planted && runs[i].Status == 0;
    }
    if (against) {
      Print(against->Workers->Name + ", turn about", against->Best, d.Records);
      found = found && against->Best.Faulty == d.Planted && against->Best.Status == 0;
    }
    for (const TDelivery& slice : slices) fs::remove_all(slice.Folder);
    return runs;
  };
  const std::vector<TRun> t = section("Delimited text", text, false, s.TextRecords, s.Repeat, false);
  const TDelivery textDelivery = last;
  const double textMb = last.Mb;
  TAgainstCeiling textAgainst{&text[4], &textDelivery, 2, {}};
  const std::vector<TRun> tt = together("Delimited text", {Mawk(s), Mawk(s, "simple.awk"), Zavek(s, false)}, false,
                                        textDelivery, &textAgainst);
  // The CFG shapes on records of the same count, each against mawk.
  double worstShape = 0;
  found = RunShapes(s, s.TextRecords, worstShape) && found;
  const std::vector<TRun> x = section("XML", xml, true, s.XmlRecords, s.Repeat, false);
  const TDelivery xmlDelivery = last;
  TAgainstCeiling xmlAgainst{&xml[2], &xmlDelivery, 1, {}};
  const std::vector<TRun> xt = together("XML", {Xmllint(s), Zavek(s, false)}, true, xmlDelivery, &xmlAgainst);

  // The join: a record reader fetches each client by its offset; from a
  // UTF-16 file it must decode no more than the record, so that it runs
  // close to the same join over a windows-1251 file (no decoding at all).
  std::vector<TRun> joins;
  {
    const TDelivery ju = PrepareJoin(s, true), ja = PrepareJoin(s, false);
    std::printf("\nJoin by index, %lld accounts among %lld clients (clients file %.0f MB in UTF-16)\n",
                static_cast<long long>(s.JoinAccounts), static_cast<long long>(s.JoinAccounts * 10), ju.Mb);
    const TChecker one = Zavek(s, false);
    for (int round = 0; round < s.Repeat; ++round)
      for (const TDelivery* d : {&ja, &ju}) {
        TRun r = one.Run(*d);
        r.Faulty = PassedRecords(d->Folder);
        r.Note.clear();
        const size_t i = d == &ja ? 0 : 1;
        if (joins.size() <= i) joins.push_back(std::move(r));
        else if (r.Status == 0 && r.Wall < joins[i].Wall) joins[i] = std::move(r);
      }
    Print("zavek -MTHROFF, clients 1251", joins[0], s.JoinAccounts);
    Print("zavek -MTHROFF, clients UTF-16", joins[1], s.JoinAccounts);
    const int64_t matches = JoinMatches(s.JoinAccounts * 10, s.JoinAccounts);
    std::printf("  (\"faulty\" here: the accounts that found their client, %lld expected)\n",
                static_cast<long long>(matches));
    found = found && joins[0].Status == 0 && joins[1].Status == 0 && joins[0].Faulty == matches &&
            joins[1].Faulty == matches;
  }

  const std::string n = std::to_string(s.Workers) + " workers";
  const std::string x3Name = xml[3].Name.substr(std::string("zavek, ").size());
  std::printf("\nRatios (time of the slower side / time of the faster; goals of the product):\n");
  Goal("text: zavek -MTHROFF vs mawk checks.awk", Ratio(t[0], t[2]), 1.0);
  Goal("text: simple CFG vs mawk simple.awk", Ratio(t[1], t[3]), 1.0);
  Goal("text: the worst CFG shape vs simple.awk", worstShape, 1.0);
  Goal("XML: zavek -MTHROFF vs xmllint", Ratio(x[0], x[1]), 2.5);
  const double scaleGoal = 0.75 * std::min(s.Cores, s.Workers);
  Goal("text: " + n + " vs -MTHROFF", Ratio(t[2], t[4]), scaleGoal);
  Goal("XML: " + n + " vs -MTHROFF", Ratio(x[1], x[2]), scaleGoal);
  Goal("text: " + n + " vs mawk checks.awk", Ratio(t[0], t[4]), scaleGoal);
  std::printf("\nThe simultaneous ceiling: %d copies over %d slices together vs one over the file\n", s.Workers,
              s.Workers);
  std::printf("  text: mawk checks.awk %.2f, mawk simple.awk %.2f, zavek -MTHROFF %.2f; XML: xmllint %.2f, zavek "
              "-MTHROFF %.2f\n",
              Ratio(t[0], tt[0]), Ratio(t[1], tt[1]), Ratio(t[2], tt[2]), Ratio(x[0], xt[0]), Ratio(x[1], xt[1]));
  Goal("join over UTF-16 vs over windows-1251", Ratio(joins[0], joins[1]), 0.5);
  Goal("text: " + n + " / that ceiling", Ratio(tt[2], textAgainst.Best), 0.9);
  Goal("XML: " + n + " / that ceiling", Ratio(xt[1], xmlAgainst.Best), 0.9);
  std::printf("  %-40s %6.2f  (the program's default worker count; no goal)\n",
              ("XML: " + x3Name + " / ceiling").c_str(), Ratio(xt[1], x[3]));
  const int threads = std::min(s.Cores, s.Workers);
  std::printf("\nCeilings of the workers' gain on this machine:\n");
  std::printf("  %d threads of plain arithmetic vs one            %.2f\n", threads, ParallelCeiling(threads));
  std::printf("  blocks of 16,000,000 bytes: text %.2f, XML %.2f (blocks / rounds of %d)\n",
              BlockCeiling(textMb, s.Workers), BlockCeiling(xmlDelivery.Mb, s.Workers), s.Workers);
  PrintProgramPerCore(s, xmlDelivery, threads);

  if (s.Memory) {
    // Peak memory at ten times the size: the program's runs only, once.
    const std::vector<TChecker> ours = {Zavek(s, false), Zavek(s, true)};
    const TRun* const tOurs[] = {&t[2], &t[4]};
    // The workers against the simultaneous ceiling again at that size, where
    // each copy's start-up weighs a tenth as much; the file goes after it.
    const std::vector<TChecker> one = {Zavek(s, false)};
    const std::vector<TRun> tb = section("Delimited text, memory", ours, false, s.TextRecords * 10, 1, false);
    const TDelivery textTen = last;
    TAgainstCeiling textTenAgainst{&ours[1], &textTen, 0, {}};
    const std::vector<TRun> ttb = together("Delimited text, ten times", one, false, textTen, &textTenAgainst);
    fs::remove(last.Folder / last.File);
    const std::vector<TRun> xb = section("XML, memory", ours, true, s.XmlRecords * 10, 1, false);
    const std::vector<TRun> xsb = Measure({xml[3]}, last, 1);
    Print(xml[3].Name, xsb[0], s.XmlRecords * 10);
    found = found && xsb[0].Faulty == last.Planted && xsb[0].Status == 0;
    const TDelivery xmlTen = last;
    TAgainstCeiling xmlTenAgainst{&ours[1], &xmlTen, 0, {}};
    const std::vector<TRun> xtb = together("XML, ten times", one, true, xmlTen, &xmlTenAgainst);
    fs::remove(last.Folder / last.File);
    std::printf("\nAt ten times the records:\n");
    Goal("text: " + n + " / the simultaneous ceiling", Ratio(ttb[0], textTenAgainst.Best), 0.9);
    Goal("XML: " + n + " / the simultaneous ceiling", Ratio(xtb[0], xmlTenAgainst.Best), 0.9);
    std::printf("  %-40s %6.2f  (no goal)\n", ("XML: " + x3Name + " / ceiling").c_str(), Ratio(xtb[0], xsb[0]));
    Goal("text: " + n + " vs -MTHROFF", Ratio(tb[0], tb[1]), scaleGoal);
    Goal("XML: " + n + " vs -MTHROFF", Ratio(xb[0], xb[1]), scaleGoal);
    std::printf("\nPeak memory at ten times the records / at the records (flat is about 1):\n");
    for (size_t i = 0; i < ours.size(); ++i) {
      std::printf("  text %-22s %7.1f / %7.1f MB = %.2f\n", ours[i].Name.c_str(), tb[i].PeakKb / 1024.0,
                  tOurs[i]->PeakKb / 1024.0, tOurs[i]->PeakKb ? double(tb[i].PeakKb) / double(tOurs[i]->PeakKb) : 0);
      std::printf("  XML  %-22s %7.1f / %7.1f MB = %.2f\n", ours[i].Name.c_str(), xb[i].PeakKb / 1024.0,
                  x[i + 1].PeakKb / 1024.0, x[i + 1].PeakKb ? double(xb[i].PeakKb) / double(x[i + 1].PeakKb) : 0);
    }
  }
  for (const fs::path& p : programs) fs::remove_all(p.parent_path());
  std::printf("\nload average at the end %s\n", LoadAverage().c_str());
  std::printf("Every checker found exactly the planted faulty records: %s\n", found ? "yes" : "NO");
  return found ? 0 : 1;
}

}  // namespace
}  // namespace zavek::bench

int main(int argc, char** argv) { return zavek::bench::Main(argc, argv); }
