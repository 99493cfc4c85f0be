// One field of an external record converted as the KO readers convert it:
// the first byte picks the field type, the second the file format and the
// quote character, then come the extraction mask up to the first NUL and the
// field's text. Whatever the text and the mask, the conversion ends with a
// finding at most, and the value stays inside the field's buffer.
#include <cstring>
#include <string>

#include "Common/kernel/DateTimeFormat.h"
#include "Common/strdll/StrDll.h"
#include "FuzzSupport.h"
#include "metadata/model/MDODatasetKO.h"
#include "passes/FieldConvert.h"
#include "platform/FormatSettings.h"

using namespace zavek;

namespace {

class TSilentHost : public IKOFieldHost {
 public:
  void AddError_KO(const TFieldFinding& f, const TMDODatasetKOField&) override {
    if (f.Parts.size() != 0 && f.Parts.size() != 8) fuzz::Fail("message parts of a wrong length");
  }
  void ControlStepByKO() override {}
  void RowSkipKO() override {}
  void DowngradePresentation() override {}
};

TStrDll* Library() {
  static TStrDll* dll = [] { return CoverDllBound() || BindCoverDll() ? new TStrDll() : nullptr; }();
  return dll;
}

const ADateTimeFormat& Formats(const char* main, const char* second, TDTFormatType kind) {
  auto* arr = new ADateTimeFormat;
  for (const char* m : {main, second}) {
    auto* f = new TDateTimeFormat;
    std::string err;
    (void)PrepareDateTimeFormat(m, f, kind, err);
    arr->push_back(f);
  }
  return *arr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1 << 14)) return 0;
  TStrDll* dll = Library();
  if (!dll) fuzz::Fail("the value-format library is not beside the binary");
  static const ADateTimeFormat& dates = Formats("dd.mm.yyyy", "mm/dd/yy", dtftDate);
  static const ADateTimeFormat& times = Formats("hh:nn:ss", "hh:nn:ss.zzz", dtftTime);
  static const ADateTimeFormat& stamps = Formats("dd.mm.yyyy hh:nn:ss", "yyyymmddhhnnss", dtftDtTm);

  const enumTypeField type = static_cast<enumTypeField>(data[0] % 6);
  const enumFormatFile format = static_cast<enumFormatFile>(data[1] % 3);
  std::string_view rest = fuzz::Bytes(data + 2, size - 2);
  const std::string mask(fuzz::Head(rest));
  const std::string_view value = rest.substr(0, TMDODatasetKOField::kValueBufferSize - 1);

  TMDODatasetKO ds(nullptr);
  TMDODatasetKOField* f = ds.Fields().Add();
  f->Id = "F";
  f->TypeField = type;
  f->WidthRec = {static_cast<int32_t>(data[0] >> 3), static_cast<int32_t>(data[1] >> 5)};
  f->MaskP1ExtFmt = mask;
  f->FieldNoteFmt = "%s";
  if (!fuzz::Completes([&] { f->Prep(&ds); })) return 0;

  TSilentHost host;
  TFormatSettings settings;
  TKOFieldConvertEnv env;
  env.FileFormat = format;
  env.QuoteCH = (data[1] & 0x8) ? '"' : '\0';
  env.DelimFields = ";";
  env.DateFormats = &dates;
  env.TimeFormats = &times;
  env.DtTmFormats = &stamps;
  env.DecimalSeps['.'] = env.DecimalSeps[','] = true;
  env.DecimalSepList = {'.', ','};
  env.TableOutput = (data[1] & 0x10) != 0;
  env.FormatSettings = &settings;
  env.StrDll = dll;
  env.Host = &host;
  TKOFieldConverter conv(env);

  std::memcpy(f->ValueStrSrc.data(), value.data(), value.size());
  f->ValueStrSrcLen = static_cast<int32_t>(value.size());
  std::memcpy(f->ValueString.data(), value.data(), value.size());
  f->ValueStringLen = static_cast<int32_t>(value.size());
  fuzz::Completes([&] { conv.ConvertField(*f); });
  if (f->ValueStringLen < 0 || f->ValueStringLen >= TMDODatasetKOField::kValueBufferSize)
    fuzz::Fail("the value left the field's buffer");
  if (f->ValueString[static_cast<size_t>(f->ValueStringLen)] != 0) fuzz::Fail("the converted value is not terminated");
  return 0;
}
