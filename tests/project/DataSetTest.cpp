/*
 * Pins down the exact text a requested data set writes for itself, its fields, their attributes
 * and its constants. The data sets come from setters, from a metadata record through InitRecord,
 * or from a saved project file, and tests compare the rows these routes produce. Field attributes
 * depend on the owner, with one class for requested data sets and another for external ones. The
 * test of the output direction changes program-wide parameters and therefore has to restore them.
 */
#include "project/DataSet.h"

#include <gtest/gtest.h>

#include "Common/Sy/SyXmlSerializer.h"
#include "ModelDatasetFixture.h"
#include "TestSupport.h"
#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "platform/Cp1251.h"
#include "project/Project.h"
#include "services/AppParams.h"

namespace zavek {
namespace {

// The data-set row of a data set named D1 with every default value.
const std::string kDefaultRow = "D1;" + Utf8ToCp1251("Набор") + ";" + Utf8ToCp1251("О") + ";" +
                                Utf8ToCp1251("ЭСД") +
                                ";\\r\\n;\\t;dd.mm.yyyy;hh:nn:ss.zzz;dd.mm.yyyy hh:nn:ss.zzz;.;1251;0;FILE;;";

// The attribute part of a new requested field: empty but for the empty-value
// flag and the ignore flag.
constexpr const char* kNewAttrPart = ";;;;;1;;;;;;;;;0";


TEST(ProjectDataSet, NewAndBuiltFromMetadataWriteTheSameRow) {
  TMDDatasetBase fresh;
  fresh.SetMDName("D1");
  fresh.SetMDCaption("Набор");
  EXPECT_EQ(fresh.DelimFields, "\t");
  TCfgRows freshRows;
  fresh.GetResultMetadataInfo(freshRows);

  TMDODatasets all(nullptr, GetAppParams());
  AddModelDataset(all);
  TMDDatasetBase built;
  built.InitRecord(*all.Items(0));
  EXPECT_EQ(built.DelimRecords, "\\r\\n");
  // The two objects hold different text: the new one a real tab character, the built one a
  // backslash followed by t. Both write \t, because the real tab is escaped on output and the
  // already escaped form is not escaped again.
  EXPECT_EQ(built.DelimFields, "\\t");
  TCfgRows builtRows;
  built.GetResultMetadataInfo(builtRows);

  const TCfgRows expected = {"", "OLMDATASETMETADATA\\DATASET", kDefaultRow};
  EXPECT_EQ(freshRows, expected);
  EXPECT_EQ(builtRows, expected);  // no fields: no FIELDS section
  EXPECT_NE(built.Id().rfind("ID", 0), std::string::npos);

  built.ItemInstance().TypeDataset = tdNONE;
  // Emptied before reuse so that index 2 is the data-set row of the second output and not of the
  // first.
  builtRows.clear();
  built.GetResultMetadataInfo(builtRows);
  EXPECT_NE(builtRows.at(2).find(";NONE;"), std::string::npos);
}

// A data set the project adds writes where the work mode of the project's
// run parameters sends it, while the program's parameters say another mode;
// a data set made on its own writes to files.
TEST(ProjectDataSet, OutputDirectionFollowsTheProjectsWorkMode) {
  struct Case {
    TAppMode Project, Program;
    enumOutDirect Out;
  };
  // The program's mode differs from the project's in every case, so a result taken from the wrong
  // parameters would show in the first two. Only apmZAVEKOLM directs the output to odrFileDB.
  const Case cases[] = {
      {apmZAVEKOLM, apmZAVEKKO, odrFileDB},
      {apmZAVEKKO, apmZAVEKOLM, odrFile},
      {apmZAVEKTORV, apmZAVEKOLM, odrFile},
  };
  // These parameters are shared by the whole process, so the mode is saved here and restored after
  // the loop. Otherwise the tests that follow would run in the mode of the last case.
  TAppParams& program = GetAppParams();
  const TAppMode was = program.AppMode();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Project);
    TAppParams params;
    params.SetAppMode(c.Project);
    program.SetAppMode(c.Program);
    TMDProject project(params);
    EXPECT_EQ(project.AddNewDatasetBase().OutDirect, c.Out);
  }
  program.SetAppMode(was);
  TMDDatasetBase alone;
  EXPECT_EQ(alone.OutDirect, odrFile);
}

struct TFieldRowCase {
  const char* Name;
  enumTypeField Type;
  int M, N, Dim;
  const char* Mask;
  const char* Row;
};

TEST(ProjectDataSet, FieldRowsByType) {
  // The type decides which values are written. A string shows its width as 20 without decimals and
  // leaves the dimension out; real and integer show both, as in 15.2 and 3 or 5.0 and 0. A date
  // writes neither, and its mask x is dropped.
  const TFieldRowCase cases[] = {
      {"S", tfSTRING, 20, 0, 0, "[A-Z]*", "1;S;Cap;STRING;20;;[A-Z]*"},
      {"R", tfREAL, 15, 2, 3, "", "2;R;Cap;REAL;15.2;3;"},
      {"D", tfDATE, 0, 0, 0, "x", "3;D;Cap;DATE;;;"},
      {"I;J", tfINT, 5, 0, 0, "", "4;I\\;J;Cap;INT;5.0;0;"},
  };
  TMDDatasetBase ds;
  for (const TFieldRowCase& c : cases) {
    TMDField* f = ds.AddField();
    f->SetMDName(c.Name);
    f->SetMDCaption("Cap");
    f->TypeField = c.Type;
    f->WidthRecM = c.M;
    f->WidthRecN = c.N;
    f->Dimension = c.Dim;
    f->Maska = c.Mask;
  }
  for (int i = 0; i < ds.CountField(); ++i)
    EXPECT_EQ(ds.GetField(i)->ResultMDInfo(), std::string(cases[i].Row) + kNewAttrPart) << cases[i].Name;

  TCfgRows rows;
  ds.GetResultMetadataInfo(rows);
  // Three rows for the data set, one FIELDS header and four fields.
  ASSERT_EQ(rows.size(), 3u + 1 + 4);
  EXPECT_EQ(rows[3], "OLMDATASETMETADATA\\DATASET\\FIELDS;4");
}

TEST(ProjectDataSet, AttributeValuesAreEscapedAndCodedValuesReadCodeFirst) {
  TMDFieldAttributeDS a;
  a.ValNeizv.Set(";");
  a.ValPusto.Set("\x01");  // one control character becomes the code, the text stays
  // Legal values are joined with a double slash, and a semicolon inside a value is escaped so that
  // it cannot be taken for a column break.
  a.SetLegalValue = {"A", "B;C"};
  // The column runs against the flag: true writes 0, while an untouched field writes 1. EmptyValue
  // = false in the metadata also ends as 0, as the SUM field shows.
  a.EmptyValue = true;
  a.IgnoreInDS = efafSetOn;
  EXPECT_EQ(a.ValPusto.Code, 1);
  EXPECT_EQ(a.ValPusto.Text, "");
  EXPECT_EQ(a.GetResultMDInfo(), ";;;A//B\\;C;;0;;;\\;;\x01;;;;;1");
  // A NUL code is written escaped, as every CFG value.
  a.ValPusto.Set(std::string(1, '\0'));
  EXPECT_EQ(a.ValPusto.Code, 0);
  EXPECT_NE(a.GetResultMDInfo().find(";\\0;"), std::string::npos);

  TMDFieldAttributeDSKO ko;
  ko.SetValPusto("\x02");
  EXPECT_EQ(ko.ValPusto.Code, 2);
  // Empty text clears the earlier code 2 and puts it back to -1.
  ko.SetValPusto("");
  EXPECT_EQ(ko.ValPusto.Code, -1);
  ko.ValNeizv = "a;b";
  ko.Synonym = "X//Y";
  EXPECT_EQ(ko.GetResultMDInfo(), ";;a\\;b;;;X//Y;");
}

TEST(ProjectDataSet, LookupsAndFailures) {
  TMDDatasetBase ds;
  ds.AddField()->SetMDName("ACC");
  ds.AddField()->SetMDName("SUM");
  EXPECT_EQ(ds.FindIndex("SUM"), 1);
  EXPECT_EQ(ds.FindField("acc"), nullptr);  // case-sensitive
  EXPECT_EQ(ds.GetField(2), nullptr);
  EXPECT_EQ(ds.GetField(-1), nullptr);
  EXPECT_NE(ds.GetField(0)->AttributeDS(), nullptr);
  EXPECT_EQ(ds.GetField(0)->AttributeDSKO(), nullptr);

  // A null parent is refused at once. A field made without a parent can exist, but asking for its
  // attributes raises an error, since the owner decides which kind it has.
  EXPECT_EQ(ErrorOf([] { TMDField f(nullptr); }), "Parent is null");
  TMDField bare;
  EXPECT_EQ(ErrorOf([&] { bare.AttributeDS(); }), "Ошибка тип поля неопределен");

  TMDDataSet other;
  // A plain TMDDataSet as owner selects the external kind of attributes. For an owner of the
  // requested kind the same call returns null, so callers must check.
  TMDField koField(&other);
  EXPECT_NE(koField.AttributeDSKO(), nullptr);
  EXPECT_EQ(koField.KeyValue, -1);
}

TEST(ProjectDataSet, BuiltFromMetadataCarriesFieldsAndTheirChecks) {
  TMDODatasets all(nullptr, GetAppParams());
  TMDODataset& d = AddModelDataset(all);
  TMDODatasetField& f = *d.Fields().Add();
  f.Id = "SUM";
  f.Name = Utf8ToCp1251("Сумма");
  f.TypeField = tfREAL;
  f.WidthRec = {17, 2};
  f.Dimension = 2;
  f.ValIsNull = ";";
  f.EmptyValue = false;
  f.SetLegalValue = {"1", "2"};
  TMDOConst& c = *d.Consts().Add();
  c.Id = "K";
  c.TypeConst = tcINT;
  c.CfgValue = "5";
  TMDDatasetBase ds;
  ds.InitRecord(d);
  TCfgRows rows;
  ds.GetResultMetadataInfo(rows);
  // Constants are written after the fields, which makes this the last row.
  EXPECT_EQ(rows.back(), "1;K;INT;5");
  ASSERT_EQ(ds.CountField(), 1);
  // The ignore flag was not set in the metadata, and that is written as NONE. A field added by
  // hand writes 0 and one switched on writes 1, so the three states stay distinct.
  EXPECT_EQ(ds.GetField(0)->ResultMDInfo(),
            "1;SUM;" + Utf8ToCp1251("Сумма") + ";REAL;17.2;2;;;;1//2;;0;;;\\;;;;;;;NONE");
  EXPECT_FALSE(ds.IsVirtual);
}

TEST(ProjectDataSet, SavedAndReloadedWritesTheSameRows) {
  RegisterDataSetClasses();
  TMDODatasets all(nullptr, GetAppParams());
  TMDODataset& d = AddModelDataset(all);
  TMDODatasetField& f = *d.Fields().Add();
  f.Id = "F";
  f.Name = "N";
  f.TypeField = tfSTRING;
  f.WidthRec = {10, 0};
  // One value contains the column separator, which would split it if the list were saved as its
  // row text and cut up again on loading.
  f.SetLegalValue = {"a;b", "c"};
  // XML 1.0 does not permit this control character in a document, so the value survives only if it
  // is stored in some encoded form.
  f.ValIsEmpty = std::string(1, '\x03');
  TMDDatasetBase ds;
  ds.InitRecord(d);
  TCfgRows before;
  ds.GetResultMetadataInfo(before);

  TTempFolder dir("dataset");
  const std::string path = dir.File("Project.xml");
  TSyXmlSerializer::SaveToFile(ds, path);
  TMDDatasetBase back;
  TSyXmlSerializer::LoadFromFile(back, path);
  ASSERT_EQ(back.CountField(), 1);
  EXPECT_EQ(back.GetField(0)->AttributeDS()->SetLegalValue, (std::vector<std::string>{"a;b", "c"}));
  TCfgRows after;
  back.GetResultMetadataInfo(after);
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace zavek
