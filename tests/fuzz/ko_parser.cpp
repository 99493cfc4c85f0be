// Data files through the KO data-set parser of an operation pass or an index
// pass, over the run-time objects of a fixture CFG (external data set of
// five fields: INT, two texts, REAL, text), with the real field conversion.
// The first byte chooses the pass, the format (delimited text, DBF or XML),
// the quote, a record format definition and the sizes of the reads; the rest
// is the file. A failure may only be one of the program's own exceptions, and
// every converted value stays inside its field's buffer.
#include <cstdlib>
#include <memory>
#include <string>

#include "QuietAgent.h"
#include "../parsing/ParserFakes.h"
#include "FuzzSupport.h"
#include "Common/strdll/StrDll.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MDReader.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOMetadata.h"
#include "passes/SmartParserIndex.h"
#include "passes/SmartParserOper.h"
#include "platform/FormatSettings.h"
#include "rules/ModelEngine.h"
#include "runtime/MDEOperation.h"
#include "runtime/MDEOperations.h"

using namespace zavek;

namespace {

struct TFixture {
  std::unique_ptr<TMDOMetadata> Md;
  TMDEOperation* Op = nullptr;
  TMDEDataSetKO* KO = nullptr;
};

// The fixture CFG, read once for the run; null when the test data or the
// value-format library beside the program cannot be had.
TFixture* Fixture() {
  static std::unique_ptr<TFixture> fixture = []() -> std::unique_ptr<TFixture> {
    const char* dir = std::getenv("ZAVEK_TEST_DATA_DIR");
    if (!dir) return nullptr;
    SetProgramFormatSettings();
    if (!CoverDllBound() && !BindCoverDll()) return nullptr;
    InstallExpressionEngine();
    InstallMDEOperations();
    auto f = std::make_unique<TFixture>();
    f->Md = std::make_unique<TMDOMetadata>(GetAppParams());
    TMDReader reader;
    reader.SetCreaterFactory([](TMDIMDCreateProc, TMDReader& r, TMDIStructVerInfo& i, TMDOMetadata* m) {
      return std::unique_ptr<IMDCreater>(new TMDCreater(r, i, *m));
    });
    if (!reader.Read(std::string(dir) + "/runtime/output.cfg", f->Md.get(), MDIAttrChOffNone, false)) return nullptr;
    f->Md->Prep();
    f->Op = dynamic_cast<TMDEOperations*>(f->Md->OperationsExec())->Items(0);
    f->KO = f->Op->DataSetsKO().Items(0);
    // Every field is read by both passes and is an element of an XML record.
    int32_t i = 0;
    for (const auto& field : f->KO->Fields) {
      field->FieldUsed = {fukDSKOFieldData, fukDSKOFieldIndexA, fukDSKOFieldIndexB};
      field->fFieldKO->FieldKind = fkFieldElement;
      f->KO->DBFFieldLens.push_back(++i);
    }
    return f;
  }();
  return fixture.get();
}

void CheckFields(const TMDEDataSetKO& KO) {
  for (const auto& field : KO.Fields) {
    const TMDODatasetKOField& k = *field->fFieldKO;
    if (k.ValueStrSrcLen < 0 || k.ValueStrSrcLen >= TMDODatasetKOField::kValueBufferSize ||
        k.ValueStringLen >= TMDODatasetKOField::kValueBufferSize)
      fuzz::Fail("a value outside its buffer");
  }
}

template <class TPass>
void Run(TPass& p, TFixture& f, uint8_t flags, std::string_view file) {
  const enumFormatFile fmt = flags & 1 ? ffDBF : flags & 2 ? ffXML : ffTXT;
  p.InitFF(fmt);
  p.SetHdrRowsCntTXT(0);
  p.SetQuoteCH(flags & 4 ? '"' : 0);
  if (fmt == ffDBF) p.SetDBFInfo(flags >> 5, 1 + 2 + 3 + 4 + 5 + 1);
  zavek::testing::TMemoryReader reader(std::string(file), flags & 8 ? 7 : 0, flags);
  p.OpenBuffMan(&reader);
  p.InitRead();
  p.Execute();
  CheckFields(*f.KO);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 16)) return 0;
  TFixture* f = Fixture();
  if (!f) fuzz::Fail("the fixture CFG or the value-format library is missing");
  const uint8_t flags = data[0];
  const std::string_view file = fuzz::Bytes(data + 1, size - 1);
  TQuietAgent agent;
  TMDOFileSetting& fs = *f->KO->DataSetKO()->FileSetting;
  fs.FormatDefOn = flags & 16 ? fdoSetOn : fdoSetOff;
  f->KO->FormatDef = "!1|!2|!3{0,5}|!4(#{1,3}(.#{1,2}){0,1})|!5";
  f->KO->FormatDefLen = static_cast<int32_t>(f->KO->FormatDef.size());
  fuzz::Completes([&] {
    if (flags & 0x80) {
      TFSmartParserIndex p(f->Md.get());
      p.Init(f->Op, &agent);
      Run(p, *f, flags, file);
      p.Reset();
    } else {
      TFSmartParserOper p(f->Md.get());
      p.Init(f->Op, f->KO, &agent, true);
      Run(p, *f, flags, file);
      p.Reset();
    }
  });
  f->Op->SetRowStateDSKO(rsCorrect);
  return 0;
}
