// A session's "StatInfo.xml" as any person or program may have left it: any
// bytes through the statistics model's reader. Whatever the bytes, the read
// answers a text and never raises; a file that reads leaves the model with
// what it read, and saving that model gives a file that reads back with the
// same operations and counts.
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "StatModel.h"
#include "platform/FileIO.h"
#include "platform/HostInfo.h"

using namespace zavek;

namespace {

struct TStatShape {
  int Operations = 0, Items = 0;
  int64_t Total = 0, Counted = 0;
  bool operator==(const TStatShape&) const = default;
};

TStatShape StatShapeOf(const orrery::TStatOperations& root) {
  TStatShape s;
  s.Operations = root.OperationCount();
  for (int i = 0; i < s.Operations; ++i) {
    const orrery::TStatOperation& op = root.GetItemOperation(i);
    s.Total += op.TotalMsgCount;
    for (const orrery::TErrorStatItemCollect* c : {&op.FatalErrors(), &op.Errors(), &op.Warnings(), &op.Infos()}) {
      s.Items += c->Count();
      for (int k = 0; k < c->Count(); ++k) s.Counted += c->Item(k).CountIt + c->Item(k).Childs().Count();
    }
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  static const std::string folder = [] {
    const auto f = std::filesystem::temp_directory_path() / ("zavek_fuzz_statinfo_" + std::to_string(CurrentProcessId()));
    std::filesystem::create_directories(f);
    return f.string() + "/";
  }();
  WriteFileAtomic(folder + "StatInfo.xml", fuzz::Bytes(data, size));
  std::filesystem::remove(folder + "saved.xml");
  orrery::TStatOperations root(folder + "StatInfo.xml");
  if (!root.Load().empty()) {
    if (root.OperationCount() != 0) fuzz::Fail("a file that did not read changed the model");
    return 0;
  }
  const TStatShape read = StatShapeOf(root);
  root.Path = folder + "saved.xml";
  if (!fuzz::Completes([&] { root.Save("STATINFO"); })) fuzz::Fail("a model that read does not save");
  orrery::TStatOperations back(folder + "saved.xml");
  if (!back.Load().empty()) fuzz::Fail("a saved model does not read back");
  if (!(StatShapeOf(back) == read)) fuzz::Fail("a saved model reads back different");
  return 0;
}
