// Sy binary trees: the reader over any bytes; a tree it builds writes back to
// bytes that read to the same tree again, and writes as XML.
#include "Common/SyBinarySerializer.h"
#include "Common/SyXmlSerializer.h"
#include "FuzzSupport.h"

using namespace zavek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto root = TSyTreeNode::Create();
  const bool read = fuzz::Completes([&] {
    TMemoryByteStream in(fuzz::Bytes(data, size));
    TSyBinarySerializer::LoadFromStream(*root, in);
  });
  if (!read) {
    root->Clear();
    return 0;
  }
  // A value the binary form cannot hold (null) is refused by the writer.
  fuzz::Completes([&] {
    const std::string bytes = TSyBinarySerializer::TreeBytes(*root);
    auto back = TSyTreeNode::Create();
    TMemoryByteStream again(bytes);
    TSyBinarySerializer::LoadFromStream(*back, again);
    if (TSyBinarySerializer::TreeBytes(*back) != bytes) fuzz::Fail("a written tree reads back different");
    back->Clear();
    (void)TSyXmlSerializer::TreeBytes(*root);
  });
  root->Clear();
  return 0;
}
