// Data-file blocks through the block parsers: the first byte chooses the
// format (delimited text, DBF or XML) and the quote, the rest is the block. A
// failure may only be one of the parsers' own exceptions; XML's fast path
// gives what its character path gives, and whole delimited fields and DBF
// records taken from the block give what the byte walk gives.
#include <string>

#include "FuzzSupport.h"
#include "parsing/ControlTag.h"
#include "parsing/SmartParser.h"

using namespace zavek;

namespace {

class TDbfFields final : public IParserDataSetKO {
 public:
  int32_t FieldCount() const override { return 4; }
  int32_t DBFFieldCount() const override { return 3; }
  int32_t DBFFieldLen(int32_t Index) const override { return Index == 0 ? 1 : Index == 1 ? 3 : 8; }
  enumPageCode DeclaredPageCode() const override { return pcWIN1251; }
  TLogger2File* ServiceTagWriter() override { return nullptr; }
  void AddProcessedFileSize(int64_t) override {}
};

class TCountingParser final : public TFSmartParser {
 public:
  void NewField(int32_t FieldNo, const char* Value, int32_t Len, int32_t TrimLeft, int32_t Real) override {
    if (Len < 0 || Len > kFieldBuffSize || TrimLeft < 0 || Real < 0 || TrimLeft + Real > Len)
      fuzz::Fail("field outside its buffer");
    for (int32_t i = 0; i < Len; ++i) Sum += static_cast<unsigned char>(Value[i]);
    Sum = Sum * 31 + static_cast<unsigned>(FieldNo * 7 + TrimLeft * 3 + Real);
  }
  void NewRecord(int64_t Row, int32_t Fields, int64_t Offset) override {
    Sum = Sum * 17 + static_cast<unsigned>(Row * 5 + Fields * 3 + Offset);
  }
  unsigned Sum = 0;
};

// One parse of the block, by the fast courses or by the byte walk alone. The
// checksum of the hooks, the end position and the failure.
struct TOutcome {
  unsigned Sum = 0;
  int64_t Rows = 0;
  int32_t Pos = 0;
  std::string Error;
  bool operator==(const TOutcome&) const = default;
};

TOutcome Parse(const uint8_t* data, std::string_view block, bool fast) {
  TCountingParser p;
  TDbfFields fields;
  p.FDataSetKO = &fields;
  const enumFormatFile fmt = data[0] & 1 ? ffDBF : data[0] & 0x40 ? ffXML : ffTXT;
  p.InitFF(fmt);
  p.FXMLRuns = fast;
  p.FFieldRuns = fast;
  if (fmt == ffXML) {
    auto control = std::make_unique<TMDControlTag>(p, nullptr, nullptr, &fields);
    control->SetTagNames("Table", "Rec");
    control->AddNode("Name", 0);
    control->AddNode("P/Q", 1);
    control->AddParentNode("Name");
    control->AddMappedAttr("Name/@b", 2);
    control->TableTagInfo.XMLEdition = data[0] & 0x20 ? 1 : -1;
    p.SetRecXML(std::move(control));
  }
  p.SetDelimFldTXT(data[0] & 2 ? "||" : ";");
  p.SetDelimRowTXT("\r\n");
  p.SetQuoteCH(data[0] & 4 ? '"' : 0);
  p.SetDBFInfo(data[0] >> 4, 13);
  TOutcome out;
  try {
    p.ExecuteBlock(block.data(), static_cast<int32_t>(block.size()), out.Pos, 0, (data[0] & 8) != 0);
  } catch (const Exception& e) {
    out.Error = e.what();
  }
  if (out.Pos < 0 || out.Pos > static_cast<int32_t>(block.size())) fuzz::Fail("position outside the block");
  out.Sum = p.Sum;
  out.Rows = p.RecordsRead();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 16)) return 0;
  const std::string_view block = fuzz::Bytes(data + 1, size - 1);
  const TOutcome fast = Parse(data, block, true);
  // The fast courses must end where the byte walk ends.
  if (!(Parse(data, block, false) == fast)) fuzz::Fail("a fast course differs from the byte walk");
  return 0;
}
