// A protocol template as a user may edit it in the forms folder: any bytes
// through the template parser, then rendered over a small tree of source
// objects and user variables. Parse faults are logged, render faults become
// output text; nothing may escape but the program's own exceptions, and a
// rendering must not depend on anything but the template and the objects.
#include <cstring>
#include <string>

#include "Common/Sy/SyProperty.h"
#include "FuzzSupport.h"
#include "datafiles/BufferWriter.h"
#include "reports/TemplateReport.h"

using namespace zavek;

namespace {

// Collects the rendered bytes in memory.
class TMemoryWriter final : public TBufferWriter {
 public:
  TMemoryWriter() {
    FStorage.resize(4096);
    FBuffer = FStorage.data();
    FBuffSize = static_cast<int32_t>(FStorage.size());
  }
  std::string Text() const { return FOut + std::string(FBuffer, static_cast<size_t>(FPosition)); }
  void InitFileOnly() override {}
  void BufferRestart() override { FPosition = 0; }
  void DeleteLastBlock(bool) override {}
  void PositionBlockFix() override {}
  void FlushBuffer(bool) override {
    FOut.append(FBuffer, static_cast<size_t>(FPosition));
    FPosition = 0;
  }
  void SaveToFile(const std::string&) override {}
  void AddSibling(int32_t) override {}
  bool BufferIsFull() override { return false; }
  void SetGrowWhenFull(bool) override {}
  bool IsEmpty() override { return FPosition == 0 && FOut.empty(); }
  void Close() override { FlushBuffer(true); }

 protected:
  void AppendOverflow(TAppendKind, const char* First, int64_t FirstLen, const char* Second,
                      int64_t SecondLen) override {
    FlushBuffer(true);
    if (FOut.size() > (8u << 20)) throw Exception("output limit");
    if (First) FOut.append(First, static_cast<size_t>(FirstLen));
    if (Second) FOut.append(Second, static_cast<size_t>(SecondLen));
  }

 private:
  std::string FStorage;
  std::string FOut;
};

class TItem : public TMDSource {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  std::string Name = "item";
  bool Flag = true;
};
constexpr TSyPropInfo kItemProps[] = {SyProp<&TItem::Name>("Name", tkLString), SyProp<&TItem::Flag>("Flag")};
constinit const TSyClassInfo TItem::ClassInfo = SyClassInfo<TItem, TMDSource>("TItem", kItemProps);

std::string RenderOnce(const std::string& text) {
  TMDReport report;
  // Fixed identifiers: an object without one gets a new GUID when asked.
  auto& root = report.Resource().AddNew<TItem>();
  root.SetId("ROOT");
  auto& off = root.AddNew<TItem>();
  off.Flag = false;
  off.SetId("OFF");
  auto& parent = root.AddNew<TItem>();
  parent.SetId("PARENT");
  parent.AddNew<TItem>().SetId("CHILD");
  report.UserVariables().AddUserVariable("YES", "True");
  report.UserVariables().AddUserVariable("NO", "False");
  report.LoadReportText(text);
  TMemoryWriter writer;
  TTemplateOutput out(writer);
  report.SaveResult(out);
  return writer.Text();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  const std::string text(fuzz::Bytes(data, size));
  std::string first, second;
  const bool done = fuzz::Completes([&] { first = RenderOnce(text); });
  if (done != fuzz::Completes([&] { second = RenderOnce(text); })) fuzz::Fail("a rendering failed only once");
  if (done && first != second) fuzz::Fail("two renderings of one template differ");
  return 0;
}
