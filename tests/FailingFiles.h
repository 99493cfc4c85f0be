#pragma once
// A stand-in for the file-system door that passes every call to the system's
// own and makes the n-th one (counted from 1) fail with the error number
// asked for, as a full disk (ENOSPC), a refused right (EACCES) or a failing
// device (EIO) would; the call itself is not made. Installed for its lifetime.
// With failAt 0 no call fails and Calls() counts them. FailEvery makes every
// call of one name fail instead ("Rename" with EXDEV: two file systems).
#include <atomic>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace zavek {

class TFailingFiles final : public IFiles {
 public:
  TFailingFiles(long failAt, int code) : FFailAt(failAt), FCode(code), FPrevious(SetFiles(this)) {}
  ~TFailingFiles() override { SetFiles(FPrevious); }
  TFailingFiles(const TFailingFiles&) = delete;
  TFailingFiles& operator=(const TFailingFiles&) = delete;

  // Every call of that name (and path, when one is given) fails, not the n-th.
  TFailingFiles& FailEvery(std::string call, std::string path = {}) {
    FEvery = std::move(call);
    FEveryPath = std::move(path);
    return *this;
  }
  long Calls() const { return FCalls.load(); }
  // The name of the call that failed, "" while none has.
  std::string Failed() const { return FFailed; }

  TFilesResult Remove(const std::string& p) override { return Pass("Remove", p, [&] { return Sys().Remove(p); }); }
  TFilesResult RemoveTree(const std::string& p) override {
    return Pass("RemoveTree", p, [&] { return Sys().RemoveTree(p); });
  }
  TFilesResult Rename(const std::string& f, const std::string& t) override {
    return Pass("Rename", t, [&] { return Sys().Rename(f, t); });
  }
  TFilesResult Copy(const std::string& f, const std::string& t, TCopyMode m) override {
    return Pass("Copy", t, [&] { return Sys().Copy(f, t, m); });
  }
  TFilesResult MakeFolders(const std::string& p) override {
    return Pass("MakeFolders", p, [&] { return Sys().MakeFolders(p); });
  }
  TFilesResult MakeNewFolder(const std::string& p, bool& taken) override {
    taken = false;
    return Pass("MakeNewFolder", p, [&] { return Sys().MakeNewFolder(p, taken); });
  }
  TFilesResult List(const std::string& p, std::vector<std::string>& names) override {
    return Pass("List", p, [&] { return Sys().List(p, names); });
  }
  TFilesResult Stat(const std::string& p, TFileStatus& s, bool follow) override {
    return Pass("Stat", p, [&] { return Sys().Stat(p, s, follow); });
  }
  TFilesResult SetPermissions(const std::string& p, uint32_t perms) override {
    return Pass("SetPermissions", p, [&] { return Sys().SetPermissions(p, perms); });
  }
  TFilesResult AddName(const std::string& p, const std::string& n) override {
    return Pass("AddName", n, [&] { return Sys().AddName(p, n); });
  }
  TFilesResult MakeLink(const std::string& t, const std::string& l) override {
    return Pass("MakeLink", l, [&] { return Sys().MakeLink(t, l); });
  }
  TFilesResult ReadLink(const std::string& l, std::string& t) override {
    return Pass("ReadLink", l, [&] { return Sys().ReadLink(l, t); });
  }
  TFilesResult RealPath(const std::string& p, std::string& r) override {
    return Pass("RealPath", p, [&] { return Sys().RealPath(p, r); });
  }
  TFilesResult CurrentFolder(std::string& f) override {
    return Pass("CurrentFolder", ".", [&] { return Sys().CurrentFolder(f); });
  }
  TFilesResult SetCurrentFolder(const std::string& f) override {
    return Pass("SetCurrentFolder", f, [&] { return Sys().SetCurrentFolder(f); });
  }
  TFilesResult LocalTime(time_t t, struct tm& local) override {
    return Pass("LocalTime", "localtime", [&] { return Sys().LocalTime(t, local); });
  }

 private:
  static IFiles& Sys() { return SystemFiles(); }
  template <class F>
  TFilesResult Pass(const char* call, const std::string& path, F&& real) {
    const bool every = !FEvery.empty() && FEvery == call && (FEveryPath.empty() || FEveryPath == path);
    if (++FCalls == FFailAt || every) {
      FFailed = std::string(call) + " " + path;
      return TFilesResult(path, FCode);
    }
    return real();
  }

  const long FFailAt;
  const int FCode;
  IFiles* FPrevious;
  std::atomic<long> FCalls{0};
  std::string FFailed;
  std::string FEvery, FEveryPath;
};

}  // namespace zavek
