#pragma once
// Recording hosts of the field conversion, values and checks, and small
// fixtures: an external field of a data set, an output field of a data set,
// prepared calendar formats. A host records every call as one line, so a
// test compares the whole list: a finding too many fails as surely as one
// missing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Common/kernel/DateTimeFormat.h"
#include "Common/strdll/StrDll.h"
#include "metadata/catalog/ReservedMessages.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "passes/FieldChecks.h"
#include "passes/FieldConvert.h"
#include "platform/Cp1251.h"
#include "platform/FormatSettings.h"
#include "platform/StrFormat.h"

namespace zavek::testing {

using Calls = std::vector<std::string>;

// The value-format library built beside the test binary, bound once.
class BoundLibrary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!CoverDllBound()) {
      ASSERT_TRUE(BindCoverDll());
    }
  }
};

inline const char* LevelCode(enumLogLevel l) {
  return l == llDECISION_MAKING ? "DM" : l == llSPECIFICATION ? "SP" : l == llDEVELOPER ? "DV" : "??";
}
inline const char* PrefixCode(enumErrorMsgPrefix p) {
  switch (p) {
    case empNesootv:
      return "N";
    case empNesootvS:
      return "NS";
    case empPredupr:
      return "P";
    case empInformation:
      return "I";
    default:
      return "?";
  }
}

// "<side> <code> <level> <prefix> <crit> [message] [add1] [add2] parts",
// texts in UTF-8.
inline std::string FindingLine(const char* Side, const TFieldFinding& f, const std::string& Field) {
  return StrFormat("%s %s %d %s %s %s [%s] [%s] [%s] %.*s", Side, Field.c_str(),
                   ReservedMessageTable[static_cast<size_t>(f.Kind)].Code, LevelCode(f.Level), PrefixCode(f.Prefix),
                   f.Critical ? "C" : "-", Cp1251ToUtf8(f.Message).c_str(), Cp1251ToUtf8(f.Add1Text).c_str(),
                   Cp1251ToUtf8(f.Add2Text).c_str(), static_cast<int>(f.Parts.size()), f.Parts.data());
}

class TRecordingKOHost : public IKOFieldHost {
 public:
  Calls Seen;
  int Steps = 0;
  void AddError_KO(const TFieldFinding& f, const TMDODatasetKOField& field) override {
    Seen.push_back(FindingLine("KO", f, field.Id));
  }
  void ControlStepByKO() override { ++Steps; }
  void RowSkipKO() override { Seen.push_back("skip"); }
  void DowngradePresentation() override { Seen.push_back("downgrade"); }
};

class TRecordingDSHost : public IDSFieldHost {
 public:
  Calls Seen;
  enumRowState State = rsCorrect;
  std::string ConstId, ConstText;
  void AddError_DS(const TFieldFinding& f, const TMDODatasetField& field) override {
    Seen.push_back(FindingLine("DS", f, field.Id));
  }
  void AddError_KO(const TFieldFinding& f, const TMDODatasetKOField& field) override {
    Seen.push_back(FindingLine("KO", f, field.Id));
  }
  enumRowState RowState() const override { return State; }
  void SetRowState(enumRowState s) override {
    State = s;
    Seen.push_back(StrFormat("state %d", static_cast<int>(s)));
  }
  void SetTypeOperationDataEVI() override { Seen.push_back("evi"); }
  bool ConstValue(std::string_view id, std::string_view& value) override {
    if (id != ConstId) return false;
    value = ConstText;
    return true;
  }
};

// Prepared calendar masks that free themselves.
class TFormats {
 public:
  TFormats(std::initializer_list<const char*> masks, TDTFormatType kind) {
    for (const char* m : masks) {
      auto f = std::make_unique<TDateTimeFormat>();
      std::string err;
      if (!PrepareDateTimeFormat(m, f.get(), kind, err)) ADD_FAILURE() << m << ": " << err;
      Arr.push_back(f.get());
      fOwned.push_back(std::move(f));
    }
  }
  ADateTimeFormat Arr;

 private:
  std::vector<std::unique_ptr<TDateTimeFormat>> fOwned;
};

// Puts a value (UTF-8) into an external field as the reader leaves it: the
// raw text, and the working text with the blanks at its ends cut.
inline void SetKOValue(TMDODatasetKOField& f, const std::string& utf8) {
  const std::string raw = Utf8ToCp1251(utf8);
  std::memcpy(f.ValueStrSrc.data(), raw.data(), raw.size());
  f.ValueStrSrc[raw.size()] = 0;
  f.ValueStrSrcLen = static_cast<int32_t>(raw.size());
  size_t b = 0, e = raw.size();
  while (b < e && raw[b] == ' ') ++b;
  while (e > b && raw[e - 1] == ' ') --e;
  std::memcpy(f.ValueString.data(), raw.data() + b, e - b);
  f.ValueString[e - b] = 0;
  f.ValueStringLen = static_cast<int32_t>(e - b);
}

inline std::string WorkText(const TMDODatasetKOField& f) {
  return Cp1251ToUtf8(std::string_view(f.ValueString.data(), static_cast<size_t>(std::max(f.ValueStringLen, 0))));
}
inline std::string OutText(const TMDODatasetField& f) {
  return Cp1251ToUtf8(std::string_view(f.ValueStrOut.data(), static_cast<size_t>(std::max(f.ValueStrOutLen, 0))));
}

inline TFormatSettings PointFormat() {
  TFormatSettings s;
  s.DecimalSeparator = '.';
  return s;
}

}  // namespace zavek::testing
