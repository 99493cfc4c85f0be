// XML headers of electronic documents, about 2 KB each, through the header
// reader with the pre-check and the tag checks, against libxml2's
// xmlTextReader reading the same bytes up to the table element. Both sides
// count the headers that reached the table (the counts must agree); the
// ratio is the baseline's time divided by ours, in headers per second.
//
// Goal: at least as fast as xmlTextReader (ratio >= 1.0).
#include <atomic>
#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>

#include <cstring>
#include <string>
#include <vector>

#include "headers/ReadHeader.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

constexpr int kHeaders = 10000;

// Keeps only a tally. BM_ReadHeader demands zero at the end, so one finding in any pass fails the
// run.
class TNullAgent final : public IParserAgent {
 public:
  void AddError_KO(const TParserKOFinding&) override { ++Findings; }
  void AddError_ST(const TParserSTFinding&) override { ++Findings; }
  int64_t Findings = 0;
};

// Answers with constants and zero counts, so no field descriptions are walked. File and None are
// members because they are handed out by pointer and reference and must outlive the call; every
// header of a run shares them.
class TDataSet final : public IHeaderDataSetKO {
 public:
  int32_t FieldCount() const override { return 0; }
  int32_t DBFFieldCount() const override { return 0; }
  int32_t DBFFieldLen(int32_t) const override { return 0; }
  enumPageCode DeclaredPageCode() const override { return pcWIN1251; }
  TLogger2File* ServiceTagWriter() override { return nullptr; }
  void AddProcessedFileSize(int64_t) override {}
  TMDEFileInfo* HeaderFileInfo() override { return &File; }
  int32_t DescrFieldCount() const override { return 0; }
  const THeaderFieldDescr& DescrField(int32_t) const override { return None; }
  std::string DelimFields() const override { return ";"; }
  std::string DelimRecords() const override { return "\r\n"; }
  int32_t SkeepHeaderRows() const override { return 0; }
  int32_t HeaderRowPos() const override { return 0; }
  std::vector<std::string> CalendarFormats(enumTypeField) const override { return {}; }
  void FieldsUsedPrepare(const std::vector<TDBFUsedField>&) override {}
  TMDEFileInfo File;
  THeaderFieldDescr None;
};

// Ignores the state changes and the downgrade, so each header meets the same operation. Dep is a
// member because a reference to it is returned.
class TOperation final : public IHeaderOperation {
 public:
  enumTypeOperationData fTypeOperationDataMax() const override { return todESDasESD; }
  enumTypeOperation TypeOperation() const override { return toSPLIT; }
  void SetRowStateDSKO(enumRowState) override {}
  bool IsThreadMode() const override { return false; }
  std::atomic<int64_t>& FDepRecsInLog() override { return Dep; }
  void TypeOperationDataDowngrade() override {}
  std::atomic<int64_t> Dep = 0;
};

// One header with its values varied by i, followed by the first record.
std::string Header(int i) {
  // For i below 10,000 the padded numbers keep their width, so the 22 lines take 22 * 69 = 1,518
  // bytes.
  std::string comments;
  for (int k = 0; k < 22; ++k)
    comments += StrFormat("<!-- service note %02d of header %05d: reporting period and bank -->\r\n", k, i);
  // Built before the envelope because len must give its byte size, line breaks at both ends
  // included: 1,518 + 84 = 1,602. Days run 1 + i % 28, which stays valid in February; i = 29 gives
  // 02.
  const std::string content = StrFormat("\r\n<Bank>04452%04d</Bank>\r\n%s<PLDate>%02d.01.2020</PLDate>\r\n"
                                        "<PBDate>%02d.02.2020</PBDate>\r\n",
                                        i % 10000, comments.c_str(), 1 + i % 28, 1 + i % 28);
  return StrFormat("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<TRANSPORT verspo=\"2.1\">\r\n"
                   "<THEADER len=\"%d\" date=\"%02d.03.2020\" time=\"10:%02d:30\" nmbbank=\"%04d/%d\" vsp=\"dep%d\" "
                   "file=\"f.xml\">%s</THEADER>\r\n<TABLE len=\"120\" nRec=\"1\">\r\n<REC RecID=\"1\" len=\"10\">",
                   static_cast<int>(content.size()), 1 + i % 28, i % 60, i % 10000, i % 10, i, content.c_str()) +
         "<A>1</A></REC>\r\n</TABLE>\r\n</TRANSPORT>\r\n";
}

const std::vector<std::string>& Headers() {
  static const std::vector<std::string> headers = [] {
    std::vector<std::string> h;
    h.reserve(kHeaders);
    for (int i = 0; i < kHeaders; ++i) h.push_back(Header(i));
    return h;
  }();
  return headers;
}

// The reader holds pointers to the three objects declared before it, which therefore outlive it.
// The setting names the same elements that Header writes, so the two must change together.
void BM_ReadHeader(benchmark::State& state) {
  const auto& headers = Headers();
  TNullAgent agent;
  TOperation oper;
  TDataSet ds;
  TFReadHeader reader(nullptr, &oper, &ds, &agent);
  const THeaderFileSetting setting{"TABLE", "REC"};
  TMDEFileInfoHDR hdr;
  int64_t read = 0;
  for (auto _ : state) {
    // Reset per pass, so the final check compares one pass with 10,000, while Findings adds up
    // over all passes.
    read = 0;
    for (const std::string& h : headers)
      read += reader.ReadHeader(h.data(), static_cast<int32_t>(h.size()), ffXML, "/in/f.xml", &setting, &hdr,
                                pcWIN1251);
    benchmark::DoNotOptimize(read);
  }
  if (read != kHeaders || agent.Findings != 0) state.SkipWithError("headers not read cleanly");
  state.counters["headers"] = static_cast<double>(read);
  state.SetItemsProcessed(state.iterations() * kHeaders);
}

void BM_XmlTextReaderToTable(benchmark::State& state) {
  const auto& headers = Headers();
  int64_t read = 0;
  for (auto _ : state) {
    read = 0;
    for (const std::string& h : headers) {
      xmlTextReaderPtr r = xmlReaderForMemory(h.data(), static_cast<int>(h.size()), nullptr, "windows-1251",
                                              XML_PARSE_NONET);
      // A parse error or the end of the text gives a value other than 1 and leaves this header
      // uncounted, which the check after the loop catches.
      while (xmlTextReaderRead(r) == 1) {
        if (xmlTextReaderNodeType(r) == XML_READER_TYPE_ELEMENT &&
            std::strcmp(reinterpret_cast<const char*>(xmlTextReaderConstName(r)), "TABLE") == 0) {
          ++read;
          break;
        }
      }
      xmlFreeTextReader(r);
    }
    benchmark::DoNotOptimize(read);
  }
  if (read != kHeaders) state.SkipWithError("baseline did not reach every table");
  state.counters["headers"] = static_cast<double>(read);
  // Gives headers per second: 5 iterations count as 50,000 items.
  state.SetItemsProcessed(state.iterations() * kHeaders);
}

BENCHMARK(BM_ReadHeader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlTextReaderToTable)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zavek
