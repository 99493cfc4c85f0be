// A stand-in for the statistics viewer plug-in: it keeps what the program
// hands it, writes it as plain lines when asked to save, reads a file back
// by its existence, and records its calls for the tests. Built with
// ORRERY_STUB_NO_HANDLE_WINDOW it lacks one entry of the contract.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "plugins/abi/StatOperations.h"

namespace {

using namespace zavek::orrery;

// The version note our binaries carry: owner "ZAVEK", type 1.
struct TVersionNote {
  // A note reader finds the parts by these sizes. NameSize counts the closing zero, so "ZAVEK"
  // gives 6 and the version text 9; the name is padded to a multiple of four, 6 to 8, which puts
  // Desc straight after Name.
  uint32_t NameSize, DescSize, Type;
  char Name[8];
  char Desc[32];
};
// Nothing in the code refers to the constant, so gnu::used keeps it from being dropped, and the
// section name lets a reader of the binary find it.
[[gnu::section(".note.zavek.version"), gnu::used, gnu::aligned(4)]] const TVersionNote kVersionNote = {
    6, sizeof("1.0.0.20"), 1, "ZAVEK", "1.0.0.20"};

// Shared by the exported functions and the objects and outlives the latter, so the "Released" line
// can still be read once its object is gone.
std::string gCalls;

class TStubOperation final : public IStatOperation {
 public:
  explicit TStubOperation(std::string Descr) : FDescr(std::move(Descr)) {}
  int32_t QueryInterface(const TStatGuid&, void**) override { return -1; }
  uint32_t AddRef() override { return ++FRefs; }
  uint32_t Release() override {
    // The count is copied out first, since after delete this no member may be touched. The object
    // must therefore come from new.
    const uint32_t left = --FRefs;
    if (left == 0) delete this;
    return left;
  }
  IErrorStatItemCollect* GetFErrs() override { return nullptr; }
  IErrorStatItemCollect* GetErrs() override { return nullptr; }
  IErrorStatItemCollect* GetWarns() override { return nullptr; }
  IErrorStatItemCollect* GetInfos() override { return nullptr; }
  const char* GetDescr() override { return FDescr.c_str(); }
  int64_t GetTotalMsgCount() override { return 0; }
  int32_t GetISKOSESSION() override { return FKO; }
  void SetISKOSESSION(int32_t Value) override { FKO = Value; }
  void AddErrorByPrfx(int32_t Count, enumErrorMsgPrefix Prefix, int32_t Code, const char* Description,
                      const char* Attachment, int32_t SearchByDescr, int32_t ShowWithCode,
                      const char* VirtualCode) override {
    AddErrorByPrfx_New(Count, Prefix, Code, Description, Attachment, SearchByDescr, ShowWithCode, VirtualCode, "");
  }
  void AddErrorByPrfx_New(int32_t Count, enumErrorMsgPrefix Prefix, int32_t Code, const char* Description,
                          const char*, int32_t, int32_t, const char* VirtualCode, const char*) override {
    // After the prefix code, Code 12, Count 3, Description "Text" and VirtualCode "V" give " 12 x3
    // Text V"; an empty VirtualCode leaves out the last part. VirtualCode is dereferenced, so it
    // must not be null.
    Lines.push_back(std::string(enumErrorMsgPrefixInfos[Prefix].CodeI) + " " + std::to_string(Code) + " x" +
                    std::to_string(Count) + " " + Description + (*VirtualCode ? std::string(" ") + VirtualCode : ""));
  }
  void Clear() override { Lines.clear(); }

  std::string FDescr;
  int32_t FKO = 0;
  std::vector<std::string> Lines;

 private:
  uint32_t FRefs = 1;
};

class TStubOperations final : public IStatOperations {
 public:
  explicit TStubOperations(std::string Path) : FPath(std::move(Path)) {}
  ~TStubOperations() {
    // Gives up the list's own references only: an operation the caller still holds lives on.
    for (TStubOperation* op : FOps) op->Release();
  }
  int32_t QueryInterface(const TStatGuid&, void**) override { return -1; }
  uint32_t AddRef() override { return ++FRefs; }
  uint32_t Release() override {
    const uint32_t left = --FRefs;
    if (left == 0) {
      gCalls += "Released\n";
      delete this;
    }
    return left;
  }
  const char* GetPath() override { return FPath.c_str(); }
  void SetPath(const char* Path) override { FPath = Path; }
  IStatOperation* GetItemOperation(int32_t Index) override {
    // The caller gets a reference of its own and has to release it. Index must lie within the
    // list.
    FOps[static_cast<size_t>(Index)]->AddRef();
    return FOps[static_cast<size_t>(Index)];
  }
  IStatOperation* AddOperation(const char* Descr) override {
    FOps.push_back(new TStubOperation(Descr));
    // The count is now 2: one for FOps, one for the caller.
    FOps.back()->AddRef();
    return FOps.back();
  }
  int32_t ShowStatWindow(int32_t, uintptr_t Handle) override {
    gCalls += "Show " + std::to_string(Handle) + "\n";
    return 0;
  }
  const char* LoadAppSettingsSafe() override {
    // Kept in a member so that the returned pointer stays valid until the next load; the content
    // is not read into FOps.
    FError = std::ifstream(FPath) ? "" : "Файл статистики не прочитан.";
    return FError.c_str();
  }
  const char* SaveAppSettingsSilence(const char* RootName) override {
    std::ofstream out(FPath, std::ios::binary);
    out << RootName << "\n";
    for (TStubOperation* op : FOps) {
      // An operation "Load" with FKO set is saved as "Load KO", its messages below it with two
      // spaces in front.
      out << op->FDescr << (op->FKO ? " KO" : "") << "\n";
      for (const std::string& l : op->Lines) out << "  " << l << "\n";
    }
    return "";
  }
  void Clear() override {
    for (TStubOperation* op : FOps) op->Release();
    FOps.clear();
  }
  void BeginUpdate() override { gCalls += "BeginUpdate\n"; }
  void EndUpdate() override { gCalls += "EndUpdate\n"; }
  int32_t GenerateTree() override {
    gCalls += "GenerateTree\n";
    return 1;
  }

 private:
  std::string FPath, FError;
  std::vector<TStubOperation*> FOps;
  uint32_t FRefs = 1;
};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) IStatOperations* GetOperationsClass(uintptr_t, uintptr_t, const char* Path) {
  gCalls += std::string("GetOperationsClass ") + Path + "\n";
  // Born with one reference, the caller's; the last Release deletes it.
  return new TStubOperations(Path);
}

__attribute__((visibility("default"))) void FreeOperationsClass() { gCalls += "FreeOperationsClass\n"; }

#ifndef ORRERY_STUB_NO_HANDLE_WINDOW
__attribute__((visibility("default"))) uintptr_t GetHandleWindow() { return 0; }
#endif

// Test side: the calls so far, emptied by the read.
__attribute__((visibility("default"))) const char* OrreryStubCalls() {
  static std::string last;
  // The static copy keeps the returned text alive after gCalls is emptied, until the next call
  // overwrites it.
  last = gCalls;
  gCalls.clear();
  return last.c_str();
}
}
