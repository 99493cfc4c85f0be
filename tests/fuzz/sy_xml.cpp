// Sy XML files: the document reader and the SAX reader over the same bytes;
// whatever they build is written in both Sy formats, and the binary form
// reads back to the same bytes.
#include "Common/SimpleSAXParserReader.h"
#include "Common/SyBinarySerializer.h"
#include "Common/SyXmlSerializer.h"
#include "FuzzSupport.h"

using namespace zavek;

namespace {

void WriteBoth(const ISyTreeNode& node) {
  (void)TSyXmlSerializer::TreeBytes(node);
  const std::string bin = TSyBinarySerializer::TreeBytes(node);
  auto back = TSyTreeNode::Create();
  TMemoryByteStream in(bin);
  TSyBinarySerializer::LoadFromStream(*back, in);
  if (TSyBinarySerializer::TreeBytes(*back) != bin) fuzz::Fail("binary form of an XML tree reads back different");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);
  auto dom = TSyTreeNode::Create("document");
  fuzz::Completes([&] {
    TMemoryByteStream in(bytes);
    TSyXmlSerializer::LoadFromStream(*dom, in);
    WriteBoth(*dom);
  });
  dom->Clear();
  auto sax = TSyTreeNode::Create("document");
  fuzz::Completes([&] {
    TSimpleSAXParserReader reader("fuzz.xml", *sax, true);
    reader.ParseBuffer(bytes.data(), bytes.size());
    WriteBoth(*sax);
  });
  sax->Clear();
  return 0;
}
