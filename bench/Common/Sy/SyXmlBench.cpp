// Reading and writing a Sy XML file of 100,000 nodes.
//  - Read: the SAX reader building the tree, against a libxml2 SAX2 pass over
//    the same file with empty handlers (the floor the reader stands on).
//  - Write: the XML serialiser writing the file through stdio in the pieces
//    it produces, against one fwrite of the same bytes; and the atomic save
//    the system uses (temporary sibling, flush to disk, rename).
// The file lives in /tmp and is read once before timing, so it is in the page
// cache.
//
// Goal: reading and writing each at least half as fast as its floor
// (baseline time / ours >= 0.5).
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Common/Sy/SimpleSAXParserReader.h"
#include "Common/Sy/SyXmlSerializer.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

constexpr int kNodes = 100000;

// 100,000 nodes: a root with 1,000 groups of 99 field nodes each, every field
// with an attribute and five parameters of the kinds the system's files hold.
TSyRef<TSyTreeNode> BuildTree() {
  auto root = TSyTreeNode::Create("TABLEINFO");
  int made = 1;
  for (int g = 0; made < kNodes; ++g) {
    TSyTreeNode& group = root->AddNode("FIELDS");
    group.AddParam("#Id", TSyValue::FromOleText(std::to_string(g)));
    ++made;
    for (int i = 0; i < 98 && made < kNodes; ++i, ++made) {
      TSyTreeNode& f = group.AddNode("FIELD");
      f.AddParam("#Kind", TSyValue::FromOleText("C"));
      f.AddParam("Name", TSyValue::FromText("FIELD_" + std::to_string(i)));
      f.AddParam("Caption", TSyValue::FromText("Наименование поля № " + std::to_string(i)));
      f.AddParam("Width", TSyValue::FromInt64(10 + i));
      f.AddParam("Required", TSyValue::FromText(i % 2 ? "True" : "False"));
      f.AddParam("Mask", TSyValue::FromText("dd.MM.yyyy"));
    }
  }
  return root;
}

struct TFixture {
  TSyRef<TSyTreeNode> Tree = BuildTree();
  std::string Path = "/tmp/zavek-bench-syxml-" + std::to_string(::getpid()) + ".xml";
  std::string Bytes;
  TFixture() {
    Bytes = TSyXmlSerializer::TreeBytes(*Tree);
    WriteFileAtomic(Path, Bytes);
    ReadWholeFile(Path);  // into the page cache
  }
  ~TFixture() { std::remove(Path.c_str()); }
};

TFixture& Fixture() {
  static TFixture f;
  return f;
}

void BM_ReadSyXml_SaxReader(benchmark::State& state) {
  TFixture& fx = Fixture();
  for (auto _ : state) {
    auto root = TSyTreeNode::Create("TABLEINFO");
    TSimpleSAXParserReader::LoadFile(fx.Path, *root, true);
    benchmark::DoNotOptimize(root->GetNodesCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fx.Bytes.size()));
}

void EmptyStart(void*, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
                const xmlChar**) {}
void EmptyEnd(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}
void EmptyCharacters(void*, const xmlChar*, int) {}
void EmptyError(void*, xmlErrorPtr) {}

void BM_ReadSyXml_Libxml2EmptyHandlers(benchmark::State& state) {
  TFixture& fx = Fixture();
  xmlInitParser();
  for (auto _ : state) {
    const std::string data = ReadWholeFile(fx.Path);
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = EmptyStart;
    sax.endElementNs = EmptyEnd;
    sax.characters = EmptyCharacters;
    sax.serror = EmptyError;
    xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, fx.Path.c_str());
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET);
    int rc = 0;
    for (size_t done = 0; done < data.size() && rc == 0;) {
      const size_t n = std::min<size_t>(256 * 1024, data.size() - done);
      rc = xmlParseChunk(ctxt, data.data() + done, static_cast<int>(n), done + n == data.size());
      done += n;
    }
    benchmark::DoNotOptimize(rc);
    xmlFreeParserCtxt(ctxt);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fx.Bytes.size()));
}

void WriteWithOneFwrite(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void BM_WriteSyXml_Serialiser(benchmark::State& state) {
  TFixture& fx = Fixture();
  const std::string out = fx.Path + ".out";
  for (auto _ : state) {
    FILE* f = std::fopen(out.c_str(), "wb");
    TSyXmlSerializer::WriteTree(*fx.Tree, [&](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), f); });
    std::fclose(f);
  }
  std::remove(out.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fx.Bytes.size()));
}

void BM_WriteSyXml_OneFwrite(benchmark::State& state) {
  TFixture& fx = Fixture();
  const std::string out = fx.Path + ".out";
  for (auto _ : state) WriteWithOneFwrite(out, fx.Bytes);
  std::remove(out.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fx.Bytes.size()));
}

void BM_WriteSyXml_AtomicSaveToFile(benchmark::State& state) {
  TFixture& fx = Fixture();
  const std::string out = fx.Path + ".out";
  for (auto _ : state) TSyXmlSerializer::SaveToFile(*fx.Tree, out);
  std::remove(out.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fx.Bytes.size()));
}

// The serialiser alone: the pieces are counted, not written.
void BM_WriteSyXml_SerialiserIntoMemory(benchmark::State& state) {
  TFixture& fx = Fixture();
  for (auto _ : state) {
    size_t n = 0;
    TSyXmlSerializer::WriteTree(*fx.Tree, [&](std::string_view piece) { n += piece.size(); });
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_ReadSyXml_SaxReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSyXml_Libxml2EmptyHandlers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSyXml_Serialiser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSyXml_SerialiserIntoMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSyXml_OneFwrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSyXml_AtomicSaveToFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zavek
