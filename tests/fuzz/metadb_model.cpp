// A database load model ("METADB_*.XML") as any person or program may have
// left it: any bytes through the reader, with its tables prepared. Whatever
// the bytes, the read ends (true, or false with the reason in the log) and
// never raises; a model that reads saves to a file that reads again with the
// same tables, operations, links and connection.
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "database/MetaDBInfo.h"
#include "platform/FileIO.h"
#include "platform/HostInfo.h"

using namespace zavek;

namespace {

struct TShape {
  int Tables = 0, Operations = 0, Links = 0;
  std::string Connection;  // the connection's parts as the model gives them
  bool operator==(const TShape&) const = default;
};

TShape ShapeOf(const TMDBDataBase& db) {
  TShape s{db.MDBTables().Count(), db.MDBOperations().Count(), 0, db.GetDBConnectParams()};
  for (int i = 0; i < s.Operations; ++i) s.Links += db.MDBOperations().GetItem(i)->MDBFieldLinks().Count();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  static const std::string folder = [] {
    const auto f = std::filesystem::temp_directory_path() / ("zavek_fuzz_metadb_" + std::to_string(CurrentProcessId()));
    std::filesystem::create_directories(f);
    return f.string() + "/";
  }();
  WriteFileAtomic(folder + "model.xml", fuzz::Bytes(data, size));
  TMetaDBInfo info;
  info.Clear();
  // Read as for an interactive run, which reads every model it is given.
  const TAppParams interactive;
  if (!info.LoadFromFile(folder + "model.xml", true, interactive)) return 0;
  const TShape read = ShapeOf(*info.MDBDatabase());
  info.SaveToFile(folder + "saved.xml");
  info.Clear();
  if (!info.LoadFromFile(folder + "saved.XML", true, interactive)) fuzz::Fail("a saved model does not read back");
  if (!(ShapeOf(*info.MDBDatabase()) == read)) fuzz::Fail("a saved model reads back different");
  info.Clear();
  return 0;
}
