#pragma once
// A run-time analytic table built by hand over a model table and data set,
// for the tests of the record file and the description file: fields get a
// width and their current texts and values row by row, as the field
// computation would leave them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestSupport.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOTables.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "runtime/MDETable.h"
#include "runtime/TableFileManager.h"
#include "index/BTreeTestSupport.h"

namespace zavek::testing {

struct THandTable {
  TTempFolder Dir{"zavek_table"};
  TAppParams AppParams;
  TMDODataset DataSet{nullptr, AppParams};
  TMDOTable Model{nullptr};
  std::string ResultName;
  TMDETable Table;

  explicit THandTable(const char* tableId = "T") {
    Model.Id = tableId;
    Model.Name = Utf8ToCp1251("Таблица ") + tableId;  // model texts are windows-1251
    DataSet.Id = "DS1";
    DataSet.DelimFields = "\t";
    DataSet.DelimRecords = "\r\n";
    ResultName = Dir.File("RES.TXT");
    Table.Bind(&Model, &DataSet, &ResultName);
  }

  TMDETableField& Add(const char* id, enumTypeField type, enumAggrKind aggr, int32_t width, int decimals = 0) {
    TMDOTableField* m = Model.Fields().Add();
    m->Id = id;
    m->Name = Utf8ToCp1251("Поле ") + id;
    m->TypeField = type;
    m->AggrKind = aggr;
    m->Expression = id;
    TMDETableField* f = Table.Fields().Add();
    f->Bind(m, width);
    f->FmtSettings = TFormatSettings::UserDefault();
    f->FmtSettings.DecimalSeparator = '.';
    f->FmtSettings.ThousandSeparator = 0;
    f->FmtSettings.CurrencyDecimals = static_cast<unsigned char>(decimals);
    return *f;
  }

  // A text field's current text.
  static void Text(TMDETableField& f, const std::string& text) {
    f.PutText(text.data(), static_cast<int32_t>(text.size()), true);
  }
  // A number's current value, its text right-aligned.
  static void Value(TMDETableField& f, long double v) {
    f.CurrExprResultVal = v;
    const std::string t = std::isfinite(v) ? std::to_string(static_cast<long long>(v)) : std::string();
    f.PutText(t.data(), static_cast<int32_t>(t.size()), false);
  }

  std::string Read(const std::string& path) const { return ReadWholeFile(path); }
};

}  // namespace zavek::testing
