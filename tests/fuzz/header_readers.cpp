// The first block of a data file through the header readers: the first byte
// chooses the format (delimited text, DBF, XML of either header kind) and
// whether the operation controls electronic documents, the rest is the
// block. A failure may only be one of the readers' own exceptions, and the
// data offset they find must lie within the block.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "QuietAgent.h"
#include "headers/ReadHeader.h"

using namespace zavek;

namespace {

class TDataSet final : public IHeaderDataSetKO {
 public:
  TDataSet() {
    Fields = {{"A", "a", tfSTRING, {10, 0}, "'текст'{10}", false},
              {"B_C", "b", tfREAL, {12, 2}, "'число'{12.2}", false},
              {"D", "d", tfDATE, {10, 0}, "'дата'{10}", false},
              {"$V", "v", tfINT, {4, 0}, "'число'{4}", true}};
  }
  int32_t FieldCount() const override { return 4; }
  int32_t DBFFieldCount() const override { return 0; }
  int32_t DBFFieldLen(int32_t) const override { return 0; }
  enumPageCode DeclaredPageCode() const override { return pcWIN1251; }
  TLogger2File* ServiceTagWriter() override { return nullptr; }
  void AddProcessedFileSize(int64_t) override {}
  TMDEFileInfo* HeaderFileInfo() override { return &File; }
  int32_t DescrFieldCount() const override { return static_cast<int32_t>(Fields.size()); }
  const THeaderFieldDescr& DescrField(int32_t Index) const override { return Fields[static_cast<size_t>(Index)]; }
  std::string DelimFields() const override { return Delim; }
  std::string DelimRecords() const override { return "\r\n"; }
  int32_t SkeepHeaderRows() const override { return 2; }
  int32_t HeaderRowPos() const override { return HeaderRow; }
  std::vector<std::string> CalendarFormats(enumTypeField) const override { return {"dd.mm.yyyy"}; }
  void FieldsUsedPrepare(const std::vector<TDBFUsedField>& Columns) override {
    if (Columns.size() > 1000) fuzz::Fail("more DBF columns than the header may hold");
  }

  std::vector<THeaderFieldDescr> Fields;
  std::string Delim = ";";
  int32_t HeaderRow = 1;
  TMDEFileInfo File;
};

class TOperation final : public IHeaderOperation {
 public:
  enumTypeOperationData fTypeOperationDataMax() const override { return DataType; }
  enumTypeOperation TypeOperation() const override { return toSPLIT; }
  void SetRowStateDSKO(enumRowState) override {}
  bool IsThreadMode() const override { return false; }
  std::atomic<int64_t>& FDepRecsInLog() override { return Dep; }
  void TypeOperationDataDowngrade() override {}
  enumTypeOperationData DataType = todEVIasEVI;
  std::atomic<int64_t> Dep{0};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 17)) return 0;
  // The block in a buffer of its own length, so that a read past it shows.
  const std::vector<char> block(data + 1, data + size);
  const auto len = static_cast<int32_t>(block.size());
  TQuietAgent agent;
  TOperation oper;
  oper.DataType = data[0] & 4 ? todESDasESD : todEVIasEVI;
  TDataSet ds;
  ds.Delim = data[0] & 8 ? "||" : ";";
  ds.HeaderRow = data[0] & 16 ? 2 : 1;
  TOperThreadBlockDescriptor descr;
  descr.SetFileInfo(&ds.File);
  TFReadHeader reader(nullptr, &oper, &ds, &agent);
  reader.SetBlockDescr(&descr);
  const enumFormatFile fmt = (data[0] & 3) == 0 ? ffTXT : (data[0] & 3) == 1 ? ffDBF : ffXML;
  const char* name = (data[0] & 3) == 3 ? "/in/ABC_0001_0002_F20240101_L20240131_C20240201_0001_X1.xml" : "/in/f.xml";
  const THeaderFileSetting setting{"TABLE", data[0] & 32 ? "R" : "REC"};
  TMDEFileInfoHDR hdr;
  fuzz::Completes([&] {
    if (reader.ReadHeader(block.data(), len, fmt, name, &setting, &hdr, pcUNKNOWN)) {
      if (reader.FPosition < 0 || (fmt != ffDBF && reader.FPosition > len)) fuzz::Fail("data offset outside the block");
      TFSmartParser parser;
      reader.SetParserInfo(parser, &ds);
    }
  });
  if (fmt == ffXML) fuzz::Completes([&] { reader.XMLHeader().ReadEnd(block.data(), len); });
  return 0;
}
