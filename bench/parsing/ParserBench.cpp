// The block parsers against plain baselines on the same files in the page
// cache, each side counting what it read (the counts must agree):
//   - 10-field ";" windows-1251 records through Execute against a memchr
//     splitter and against mawk -F';' '{n+=NF}' (mawk comes from
//     run-bench.sh, never from the tests);
//   - a 100 MB XML data file, parse and tag control, against libxml2's
//     xmlTextReader with empty handling, and the same for records of child
//     elements only (the shape of the session benchmark's XML);
//   - the same records in 500 small files, each parsed with its own parser
//     and reader, against the memchr splitter mapping each file;
//   - DBF records through Execute against a plain fixed-width record walk.
// The ratio of a pair is the baseline's time divided by ours.
//
// Goals (baseline time / ours): memchr splitter >= 0.5, mawk >= 2.0,
// xmlTextReader >= 1.0, fixed-width walk >= 0.5.
#include <atomic>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "parsing/ControlTag.h"
#include "parsing/SmartParser.h"
#include "datafiles/BufferLibraryBind.h"

extern char** environ;

namespace zavek {
namespace {

constexpr int kTextRecords = 1000000;
constexpr int64_t kXmlBytes = 100LL << 20;
constexpr int kDbfRecords = 1000000;
constexpr int kDbfFieldLens[] = {1, 10, 20, 8, 12, 1, 6};

std::string Folder() {
  const char* dir = std::getenv("ZAVEK_BENCH_DIR");
  std::string folder = dir && *dir ? dir : "/tmp/zavek_bench_parsing";
  ::mkdir(folder.c_str(), 0755);
  return folder + "/";
}

void WriteFile(const std::string& path, const std::string& data) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const char* p = data.data();
  size_t n = data.size();
  while (fd >= 0 && n > 0) {
    const ssize_t put = ::write(fd, p, n);
    if (put <= 0) break;
    p += put;
    n -= static_cast<size_t>(put);
  }
  if (fd >= 0) ::close(fd);
}

// The file's bytes mapped read-only (and so brought into the page cache).
struct TMapped {
  explicit TMapped(const std::string& path) {
    fd = ::open(path.c_str(), O_RDONLY);
    struct stat st;
    ::fstat(fd, &st);
    size = static_cast<size_t>(st.st_size);
    data = static_cast<const char*>(::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0));
  }
  ~TMapped() {
    ::munmap(const_cast<char*>(data), size);
    ::close(fd);
  }
  int fd;
  size_t size;
  const char* data;
};

const std::string& TextFile() {
  static const std::string path = [] {
    std::string p = Folder() + "records_10f.txt";
    std::string data;
    std::mt19937 rng(11);
    const char* words[] = {"\xC8\xE2\xE0\xED\xEE\xE2", "\xCF\xE5\xF2\xF0", "\xCC\xEE\xF1\xEA\xE2\xE0", "ABC", "12345"};
    for (int r = 0; r < kTextRecords; ++r) {
      for (int f = 0; f < 10; ++f) {
        if (f) data += ';';
        data += f % 3 == 0 ? std::to_string(rng() % 1000000) : words[rng() % 5];
      }
      data += "\r\n";
    }
    WriteFile(p, data);
    return p;
  }();
  return path;
}

// Many small files of the same records: a delivery of many files, where
// what a parse pays once per file (its reader, its window) counts.
constexpr int kSmallFiles = 500;
constexpr int kSmallFileRecords = 2000;

const std::vector<std::string>& SmallTextFiles() {
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> out;
    std::mt19937 rng(15);
    const char* words[] = {"\xC8\xE2\xE0\xED\xEE\xE2", "\xCF\xE5\xF2\xF0", "ABC", "12345"};
    for (int f = 0; f < kSmallFiles; ++f) {
      std::string data;
      for (int r = 0; r < kSmallFileRecords; ++r) {
        for (int k = 0; k < 10; ++k) {
          if (k) data += ';';
          data += k % 3 == 0 ? std::to_string(rng() % 1000000) : words[rng() % 4];
        }
        data += "\r\n";
      }
      out.push_back(Folder() + "small_" + std::to_string(f) + ".txt");
      WriteFile(out.back(), data);
    }
    return out;
  }();
  return paths;
}

const std::string& XmlFile() {
  static const std::string path = [] {
    std::string p = Folder() + "data_100m.xml";
    std::string data = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<Table>\r\n";
    std::mt19937 rng(12);
    for (int id = 1; static_cast<int64_t>(data.size()) < kXmlBytes; ++id) {
      const std::string content = "<Name>\xC8\xE2\xE0\xED\xEE\xE2 " + std::to_string(rng() % 100000) +
                                  "</Name><Sum>" + std::to_string(rng() % 1000000) + ".50</Sum><Date>2024-01-" +
                                  std::to_string(10 + id % 18) + "</Date><Code>A" + std::to_string(id) + "</Code>";
      data += "<Rec RecID=\"" + std::to_string(id) + "\" len=\"" + std::to_string(content.size()) + "\">" + content +
              "</Rec>\r\n";
    }
    data += "</Table>\r\n";
    WriteFile(p, data);
    return p;
  }();
  return path;
}

// Records of child elements only, ten fields each, as a payment delivery
// writes them: the shape of the session benchmark's XML.
constexpr int kElementRecords = 400000;
const char* const kElementTags[] = {"ID", "ACC", "INN", "NAME", "OPENED", "AMOUNT", "CURR", "RATE", "CNT", "NOTE"};

const std::string& XmlElementsFile() {
  static const std::string path = [] {
    std::string p = Folder() + "elements_400k.xml";
    std::string data = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<TRANSPORT>\r\n<TABLE>\r\n";
    std::mt19937 rng(14);
    for (int id = 1; id <= kElementRecords; ++id) {
      const std::string v[] = {std::to_string(id),
                               "4070281" + std::to_string(1000000000000ULL + rng() % 1000000000000ULL),
                               std::to_string(7700000000ULL + rng() % 100000000ULL),
                               "\xC8\xE2\xE0\xED\xEE\xE2 " + std::to_string(rng() % 1000),
                               std::to_string(10 + rng() % 18) + ".0" + std::to_string(1 + rng() % 9) + ".2023",
                               std::to_string(rng() % 1000000) + "." + std::to_string(10 + rng() % 90),
                               "RUB",
                               "1." + std::to_string(rng() % 10000),
                               std::to_string(rng() % 1000),
                               "\xCE\xEF\xEB\xE0\xF2\xE0 " + std::to_string(rng() % 100000)};
      data += "<Rec>";
      for (size_t f = 0; f < std::size(kElementTags); ++f)
        data += std::string("<") + kElementTags[f] + ">" + v[f] + "</" + kElementTags[f] + ">";
      data += "</Rec>\r\n";
    }
    data += "</TABLE>\r\n</TRANSPORT>\r\n";
    WriteFile(p, data);
    return p;
  }();
  return path;
}

int DbfRecLen() {
  int n = 1;
  for (int l : kDbfFieldLens) n += l;
  return n;
}

const std::string& DbfFile() {
  static const std::string path = [] {
    std::string p = Folder() + "records.dbf";
    std::string data;
    std::mt19937 rng(13);
    for (int r = 0; r < kDbfRecords; ++r) {
      data += r % 50 == 7 ? '*' : ' ';
      for (int l : kDbfFieldLens) {
        std::string v = std::to_string(rng() % 100000);
        v.resize(static_cast<size_t>(l), ' ');
        data += v;
      }
    }
    data += '\x1a';
    WriteFile(p, data);
    return p;
  }();
  return path;
}

class TCountingParser final : public TFSmartParser {
 public:
  void NewField(int32_t, const char*, int32_t, int32_t, int32_t) override { ++Fields; }
  void NewFields(const TFieldRef*, int32_t Count) override { Fields += Count; }
  void NewRecord(int64_t, int32_t, int64_t) override { ++Records; }
  int64_t Fields = 0, Records = 0;
};

class TQuietAgent final : public IParserAgent {
 public:
  void AddError_KO(const TParserKOFinding& f) override {
    if (Count++ == 0) First = f.Message;
  }
  void AddError_ST(const TParserSTFinding& f) override {
    if (Count++ == 0) First = std::to_string(f.Kind) + " " + std::string(f.Part1);
  }
  int64_t Count = 0;
  std::string First;
};

class TBenchOperation final : public IParserOperation {
 public:
  enumTypeOperationData fTypeOperationDataMax() const override { return todESDasESD; }
  enumTypeOperation TypeOperation() const override { return toSPLIT; }
  void SetRowStateDSKO(enumRowState) override {}
  bool IsThreadMode() const override { return false; }
  std::atomic<int64_t>& FDepRecsInLog() override { return Dep; }
  std::atomic<int64_t> Dep = 0;
};

class TBenchDataSet final : public IParserDataSetKO {
 public:
  int32_t FieldCount() const override { return Fields; }
  int32_t DBFFieldCount() const override { return static_cast<int32_t>(std::size(kDbfFieldLens)); }
  int32_t DBFFieldLen(int32_t i) const override { return kDbfFieldLens[i]; }
  enumPageCode DeclaredPageCode() const override { return pcWIN1251; }
  TLogger2File* ServiceTagWriter() override { return reinterpret_cast<TLogger2File*>(&Size); }
  void AddProcessedFileSize(int64_t s) override { Size += s; }
  int64_t Size = 0;
  int32_t Fields = 8;
};

void Report(benchmark::State& state, int64_t records, size_t bytes) {
  state.counters["records"] = static_cast<double>(records);
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(records) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6 * static_cast<double>(state.iterations()),
                                              benchmark::Counter::kIsRate);
}

// ---- Delimited text

int64_t gTextFields = -1;

void BM_Text_Execute(benchmark::State& state) {
  BindBufferLibraryOrAbort();
  const TMapped warm(TextFile());
  int64_t records = 0;
  for (auto _ : state) {
    TCountingParser p;
    p.InitFF(ffTXT);
    p.SetDelimFldTXT(";");
    p.SetDelimRowTXT("\r\n");
    p.OpenFile(TextFile());
    p.Execute();
    p.CloseRead();
    records = p.Records;
    gTextFields = p.Fields;
  }
  if (records != kTextRecords) state.SkipWithError("record count differs");
  Report(state, records, warm.size);
}

void BM_Text_MemchrSplitter(benchmark::State& state) {
  const TMapped warm(TextFile());
  int64_t records = 0, fields = 0;
  for (auto _ : state) {
    // Like the parser, each run maps the file afresh.
    const TMapped m(TextFile());
    records = fields = 0;
    const char* p = m.data;
    const char* end = m.data + m.size;
    while (p < end) {
      const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      if (!eol) eol = end;
      const char* q = p;
      ++fields;
      while ((q = static_cast<const char*>(std::memchr(q, ';', static_cast<size_t>(eol - q))))) {
        ++fields;
        ++q;
      }
      ++records;
      p = eol + 1;
    }
    benchmark::DoNotOptimize(fields);
  }
  if (records != kTextRecords || (gTextFields >= 0 && fields != gTextFields)) state.SkipWithError("counts differ");
  Report(state, records, warm.size);
}

void BM_Text_Mawk(benchmark::State& state) {
  const std::string file = TextFile();
  int64_t fields = 0;
  for (auto _ : state) {
    int out[2];
    if (::pipe(out) != 0) return state.SkipWithError("no pipe");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    const char* argv[] = {"mawk", "-F;", "{n+=NF} END{print n}", file.c_str(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "mawk", &fa, nullptr, const_cast<char**>(argv), environ) != 0) {
      posix_spawn_file_actions_destroy(&fa);
      return state.SkipWithError("mawk is missing: run bench/parsing/run-bench.sh");
    }
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    char buf[64] = {};
    const ssize_t got = ::read(out[0], buf, sizeof buf - 1);
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    fields = got > 0 ? std::atoll(buf) : -1;
  }
  if (gTextFields >= 0 && fields != gTextFields) state.SkipWithError("field count differs");
  Report(state, kTextRecords, 0);
}

int64_t gSmallTextFields = -1;

void BM_SmallText_Execute(benchmark::State& state) {
  BindBufferLibraryOrAbort();
  const std::vector<std::string>& files = SmallTextFiles();
  int64_t records = 0, fields = 0;
  for (auto _ : state) {
    records = fields = 0;
    for (const std::string& file : files) {
      TCountingParser p;
      p.InitFF(ffTXT);
      p.SetDelimFldTXT(";");
      p.SetDelimRowTXT("\r\n");
      p.OpenFile(file);
      p.Execute();
      p.CloseRead();
      records += p.Records;
      fields += p.Fields;
    }
  }
  gSmallTextFields = fields;
  if (records != int64_t{kSmallFiles} * kSmallFileRecords) state.SkipWithError("record count differs");
  Report(state, records, 0);
}

void BM_SmallText_MemchrSplitter(benchmark::State& state) {
  const std::vector<std::string>& files = SmallTextFiles();
  int64_t records = 0, fields = 0;
  for (auto _ : state) {
    records = fields = 0;
    for (const std::string& file : files) {
      const TMapped m(file);
      const char* p = m.data;
      const char* end = m.data + m.size;
      while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!eol) eol = end;
        const char* q = p;
        ++fields;
        while ((q = static_cast<const char*>(std::memchr(q, ';', static_cast<size_t>(eol - q))))) {
          ++fields;
          ++q;
        }
        ++records;
        p = eol + 1;
      }
    }
    benchmark::DoNotOptimize(fields);
  }
  if (records != int64_t{kSmallFiles} * kSmallFileRecords || (gSmallTextFields >= 0 && fields != gSmallTextFields))
    state.SkipWithError("counts differ");
  Report(state, records, 0);
}

// ---- XML

void BM_Xml_Execute(benchmark::State& state) {
  BindBufferLibraryOrAbort();
  const TMapped warm(XmlFile());
  int64_t records = 0;
  TQuietAgent agent;
  TBenchOperation oper;
  TBenchDataSet ds;
  for (auto _ : state) {
    TCountingParser p;
    p.InitFF(ffXML);
    auto control = std::make_unique<TMDControlTag>(p, &oper, &agent, &ds);
    control->SetTagNames("Table", "Rec");
    control->AddNode("Name", 0);
    control->AddNode("Sum", 1);
    control->AddNode("Date", 2);
    control->AddNode("Code", 3);
    p.SetRecXML(std::move(control));
    p.OpenFile(XmlFile());
    p.Execute();
    p.CloseRead();
    records = p.Records;
  }
  if (agent.Count > 2) state.SkipWithError("unexpected findings");
  Report(state, records, warm.size);
  state.counters["recs"] = static_cast<double>(records);
}

void BM_Xml_LibxmlTextReader(benchmark::State& state) {
  const TMapped warm(XmlFile());
  int64_t records = 0;
  for (auto _ : state) {
    const TMapped m(XmlFile());
    records = 0;
    xmlTextReaderPtr reader = xmlReaderForMemory(m.data, static_cast<int>(m.size), nullptr, nullptr, XML_PARSE_NONET);
    while (xmlTextReaderRead(reader) == 1) {
      if (xmlTextReaderNodeType(reader) == XML_READER_TYPE_END_ELEMENT && xmlTextReaderDepth(reader) == 1) ++records;
    }
    xmlFreeTextReader(reader);
  }
  Report(state, records, warm.size);
  state.counters["recs"] = static_cast<double>(records);
}

void BM_XmlElements_Execute(benchmark::State& state) {
  BindBufferLibraryOrAbort();
  const TMapped warm(XmlElementsFile());
  int64_t records = 0, fields = 0;
  TQuietAgent agent;
  TBenchOperation oper;
  TBenchDataSet ds;
  ds.Fields = static_cast<int32_t>(std::size(kElementTags));
  for (auto _ : state) {
    TCountingParser p;
    p.InitFF(ffXML);
    auto control = std::make_unique<TMDControlTag>(p, &oper, &agent, &ds);
    control->SetTagNames("TABLE", "Rec");
    control->fControlTagParam = false;  // no RecID or len attributes to check
    for (size_t f = 0; f < std::size(kElementTags); ++f) control->AddNode(kElementTags[f], static_cast<int32_t>(f));
    control->CollectionsReady();  // as the program's data-set parser does
    p.SetRecXML(std::move(control));
    p.OpenFile(XmlElementsFile());
    p.Execute();
    p.CloseRead();
    records = p.Records;
    fields = p.Fields;
  }
  if (agent.Count > 2 || records != kElementRecords || fields != records * 10)
    state.SkipWithError(("unexpected findings or counts: " + std::to_string(agent.Count) + " " +
                         std::to_string(records) + " " + std::to_string(fields) + " " + agent.First).c_str());
  Report(state, records, warm.size);
}

void BM_XmlElements_LibxmlTextReader(benchmark::State& state) {
  const TMapped warm(XmlElementsFile());
  int64_t records = 0;
  for (auto _ : state) {
    const TMapped m(XmlElementsFile());
    records = 0;
    xmlTextReaderPtr reader = xmlReaderForMemory(m.data, static_cast<int>(m.size), nullptr, nullptr, XML_PARSE_NONET);
    while (xmlTextReaderRead(reader) == 1) {
      if (xmlTextReaderNodeType(reader) == XML_READER_TYPE_END_ELEMENT && xmlTextReaderDepth(reader) == 2) ++records;
    }
    xmlFreeTextReader(reader);
  }
  if (records != kElementRecords) state.SkipWithError("record count differs");
  Report(state, records, warm.size);
}

// ---- DBF

int64_t gDbfRecords = -1;

void BM_Dbf_Execute(benchmark::State& state) {
  BindBufferLibraryOrAbort();
  const TMapped warm(DbfFile());
  TBenchDataSet ds;
  int64_t records = 0;
  for (auto _ : state) {
    TCountingParser p;
    p.InitFF(ffDBF);
    p.FDataSetKO = &ds;
    p.SetDBFInfo(kDbfRecords, DbfRecLen());
    p.OpenFile(DbfFile());
    p.Execute();
    p.CloseRead();
    records = p.Records;
  }
  gDbfRecords = records;
  Report(state, records, warm.size);
}

void BM_Dbf_FixedWidthWalk(benchmark::State& state) {
  const TMapped warm(DbfFile());
  const int recLen = DbfRecLen();
  int64_t records = 0;
  for (auto _ : state) {
    const TMapped m(DbfFile());
    records = 0;
    int64_t used = 0;
    for (size_t at = 0; at + static_cast<size_t>(recLen) <= m.size; at += static_cast<size_t>(recLen)) {
      if (m.data[at] != ' ') continue;
      const char* f = m.data + at + 1;
      for (int l : kDbfFieldLens) {
        int last = l - 1;
        while (last >= 0 && f[last] == ' ') --last;
        used += last + 1;
        f += l;
      }
      ++records;
    }
    benchmark::DoNotOptimize(used);
  }
  if (gDbfRecords >= 0 && records != gDbfRecords) state.SkipWithError("record count differs");
  Report(state, records, warm.size);
}

#define ONE_RUN(f) BENCHMARK(f)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime()
ONE_RUN(BM_Text_Execute);
ONE_RUN(BM_Text_MemchrSplitter);
ONE_RUN(BM_Text_Mawk);
ONE_RUN(BM_SmallText_Execute);
ONE_RUN(BM_SmallText_MemchrSplitter);
ONE_RUN(BM_Xml_Execute);
ONE_RUN(BM_Xml_LibxmlTextReader);
ONE_RUN(BM_XmlElements_Execute);
ONE_RUN(BM_XmlElements_LibxmlTextReader);
ONE_RUN(BM_Dbf_Execute);
ONE_RUN(BM_Dbf_FixedWidthWalk);

}  // namespace
}  // namespace zavek
// Closing note (release build, page cache, taskset -c 0-7 on a shared
// 15-core machine at a load average of about 15; ratio = baseline time /
// ours, medians of five repetitions of one run):
//   text, 1M 10-field records: memchr splitter 0.38 and 0.42 in two runs
//     (goal 0.5) — single runs
//     of the same hour 0.37 to 0.58, 0.33 before in the same session. Whole
//     fields are found from a 64-byte map of the delimiter and quote bytes, reported as
//     views into the block and handed out a record at a time; what is left
//     is the reading itself (the reader copies every block, which the
//     splitter's mapping does not, and that side swings with the
//     neighbours' memory traffic) and the per-field measure of blanks;
//   XML, 100 MB with attributes and tag control: xmlTextReader 3.72 and 3.00
//     (2.41 before: attribute lists went byte by byte); child elements only
//     3.64 and 3.81;
//   DBF, 1M records: fixed-width walk 0.47 and 0.36, single runs 0.47 to
//     0.62 (goal 0.5): whole records in a read go straight from the block, a
//     record a call; what is left is mostly the reading, as for the text.
// Later, with the window buffer kept by the thread for its next reader (load
// 9 to 14, four rounds alternated with the reader before):
//   500 small text files: 0.62, 0.55, 0.59, 0.37 (before 0.27 to 0.31):
//     every reader used to map a fresh ten-megabyte window and have its first
//     large page zeroed before reading a byte;
//   the one large text file 0.38 to 0.70 and DBF 0.38 to 0.60, the reader
//     before in the same rounds 0.36 to 0.47 and 0.49 to 0.58: the same within
//     the swing, one window a run either way. The profiles put the field
//     cutting and the record walk at about 60 % of the samples and the
//     block's copy at 4 to 7 %; mapping the file instead of copying would
//     save that copy, but a file cut short during the read would then end the
//     program on a bus error instead of failing the read with its message.
// Then the field walk and the record walk themselves (four rounds
// alternated with the build before, medians of five, load 14 to 19):
//   text 0.86, 0.88, 0.90, 0.76 (before 0.35, 0.40, 0.64, 0.54): the walk
//     keeps its state in registers, sets per record what the byte walk
//     keeps per field, and takes each delimiter from the byte map by
//     clearing the bit it took, so that one field's end does not wait for
//     the one before; 500 small files 0.52 to 0.77 (before 0.49 to 0.55);
//   DBF 0.88 to 0.90 (before 0.61 to 0.66): a whole record is measured from
//     one map of its blanks, each field's bits where the widths put them
//     (found once a block), and goes out in one call.
//   An earlier state of the same change an hour before (load 11 to 18):
//   text 0.52 to 0.66, DBF 0.69 to 0.85. What is left: the walks are 80 to
//   86 % of the samples, the block's copy 7 to 16 %.
