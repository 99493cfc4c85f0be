// Calls as a client may send them, recorded as bytes: any sequence of calls
// of any member of any object the server has handed out, with arguments of
// any type and number, through the dispatcher. Every call gets a reply of a
// known kind; a failure carries a message and a success a value of the
// member's declared type; nothing escapes as an exception.
//
// A record: one byte picks the object (an index into the paths handed out
// so far), one the member row, one the access (call, get, set, indexed
// set), one the argument count (up to 4); each argument a type byte (b, i,
// x, s, anything else: a value no member takes) and its payload (1, 4, 8
// bytes, or a length byte and that many bytes).
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/ApplicationInit.h"
#include "automation/core/AutoServer.h"
#include "automation/core/ZavekAppFace.h"

using namespace zavek;

namespace {

struct TRecordReader {
  const uint8_t* p;
  size_t left;
  bool Take(void* out, size_t n) {
    if (left < n) return false;
    std::memcpy(out, p, n);
    p += n;
    left -= n;
    return true;
  }
  int Byte() {
    uint8_t b = 0;
    return Take(&b, 1) ? b : -1;
  }
};

bool ReadArg(TRecordReader& r, TAutoValue& out) {
  const int type = r.Byte();
  if (type < 0) return false;
  switch (type) {
    case 'b': { const int v = r.Byte(); if (v < 0) return false; out = v % 2 == 1; return true; }
    case 'i': { int32_t v; if (!r.Take(&v, 4)) return false; out = v; return true; }
    case 'x': { int64_t v; if (!r.Take(&v, 8)) return false; out = v; return true; }
    case 's': {
      const int n = r.Byte();
      if (n < 0 || static_cast<size_t>(n) > r.left) return false;
      out = std::string(reinterpret_cast<const char*>(r.p), n);
      r.p += n;
      r.left -= n;
      return true;
    }
    default: out = FixedErrorSQL{}; return true;  // a record: no member takes one
  }
}

// Members whose arguments name files or folders of the machine: a fuzzer
// must not wander the file system through them.
bool TouchesFiles(const TAutoMember& m) {
  const std::string name = m.Name;
  return name == "LoadCFGFile" || name == "CurrentDir" || name == "LoadMeta" || name == "LoadMetadata" ||
         name == "CheckMetadata" || name == "AutoTestLoaded" || name == "AddFile" || name == "AddFileVO" ||
         name == "AddFileOB" || name == "NewSession" || name == "StyleName";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  TMDApplicationInit app;
  std::shared_ptr<TCZavekApp> face;
  TAutoServer server([&] {
    face = std::make_shared<TCZavekApp>(app, TAutoSeams{});
    return face;
  });
  InstallAutoClasses(server, [&] { return face; });
  std::vector<std::string> paths{"/ZavekApp"};
  TRecordReader r{data, size};
  const auto members = AutoMembers();
  for (int calls = 0; calls < 64; ++calls) {
    const int object = r.Byte(), row = r.Byte(), access = r.Byte(), count = r.Byte();
    if (count < 0) break;
    const std::string path = paths[object % paths.size()];
    const TAutoMember& m = members[row % members.size()];
    if (TouchesFiles(m)) continue;
    TAutoArgs args;
    for (int i = 0; i < count % 5; ++i) {
      TAutoValue v;
      if (!ReadArg(r, v)) break;
      args.push_back(std::move(v));
    }
    const std::string iface = std::string(kAutoBusPrefix) + m.Interface;
    TAutoReply reply;
    switch (access % 4) {
      case 0: reply = server.Call(path, iface, m.Name, args); break;
      case 1: reply = server.Get(path, iface, m.Name); break;
      case 2: reply = server.Set(path, iface, m.Name, args.empty() ? TAutoValue() : args[0]); break;
      default: reply = server.Call(path, iface, std::string("Set") + m.Name, args); break;
    }
    if (reply.Status > asReadOnly) fuzz::Fail("a reply of no known kind");
    if (reply.Status != asOk && reply.Message.empty()) fuzz::Fail("a refusal without a message");
    if (reply.Status == asOk && reply.Value.index() != 0 && m.Result[0] && access % 4 < 2 &&
        AutoValueSignature(reply.Value) != AutoBusSignature(m.Result))
      fuzz::Fail("a value of another type than the member declares");
    if (reply.Status == asOk && std::holds_alternative<TAutoObjectPtr>(reply.Value)) {
      const std::string made = server.PathOf(std::get<TAutoObjectPtr>(reply.Value));
      if (made != "/" && paths.size() < 32) paths.push_back(made);
    }
  }
  return 0;
}
