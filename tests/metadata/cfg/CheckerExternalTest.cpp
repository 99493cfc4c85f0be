// The branches that feed the data sets: external data sets with their
// fields and indexes, the file settings, the operations with their links,
// and the editor's check that every data set takes part in an operation.
#include <gtest/gtest.h>

#include <functional>

#include "CheckerTestSupport.h"
#include "TestSupport.h"
#include "metadata/cfg/MDBlockNames.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOOperations.h"

namespace zavek {
namespace {

using namespace checkertest;
using Msgs = std::vector<std::string>;

// Adds a string field that passes the checks, for tests to spoil. The header count is raised
// together with the list so that the two agree. Width and WidthRec hold the same size as text and
// as numbers and are set separately, so a test that changes one must decide about the other. NPP
// is left as Add set it: reports show the first two fields as "1;A" and "2;B".
TMDODatasetKOField* AddFieldKO(TMDODatasetKO& ko, const char* id) {
  TMDODatasetKOField* f = ko.Fields().Add();
  ko.Fields().SetCountInCFG(ko.Fields().GetCount());
  f->Id = id;
  f->Name = id;
  f->TypeField = tfSTRING;
  f->Width = "10";
  f->WidthRec = {10, 0};
  return f;
}

// Adds a setting with acceptable values but no schema name, so it passes only while the schema
// control is off. The id is not looked up or compared with earlier settings, which lets tests
// create duplicates and settings for unknown data sets.
TMDOFileSetting* AddFileSetting(TMDOMetadata& md, const char* id) {
  TMDOFileSetting* fs = md.FileSettings().Add();
  md.FileSettings().SetCountInCFG(md.FileSettings().GetCount());
  fs->DatasetKOId = id;
  fs->SetPageCode(pcWIN1251);
  fs->DelimFields = ";";
  fs->DelimRecords = "\r\n";
  fs->DecimalSepA = {'.'};
  fs->PhysControl = fpcControlOn;
  fs->LogicControl = flcControlOn;
  fs->SetTableTagName("T");
  fs->RowTagName = "R";
  fs->AllowQuotedFields = efqfSetOff;
  return fs;
}

// An external data set with fields A and B and its file setting.
TMDODatasetKO* AddDatasetKO(TMDOMetadata& md, const char* id) {
  TMDODatasetKO* ko = md.DatasetsKO().Add();
  md.DatasetsKO().SetCountInCFG(md.DatasetsKO().GetCount());
  ko->Id = id;
  ko->Name = id;
  ko->TypeDatasetKO = tdESD;
  AddFieldKO(*ko, "A");
  AddFieldKO(*ko, "B");
  // The setting is tied to the data set by id alone; without it the checker reports that the file
  // description is absent.
  AddFileSetting(md, id);
  return ko;
}

TMDOIndex* AddIndex(TMDODatasetKO& ko, const char* id) {
  TMDOIndex* index = ko.Indexes().Add();
  ko.Indexes().SetCountInCFG(ko.Indexes().GetCount());
  index->Id = id;
  TMDOIndexKeyExpression* k = index->KeyExpressions().Add();
  index->KeyExpressions().SetCountInCFG(1);
  k->Expression = "A";
  return index;
}

// Ids are stored as given, without a check that they name anything, so tests can build broken
// rows. The row number NPP comes from Add and is overwritten where a test needs a wrong one.
TMDOFieldLink* AddLink(TMDOOperation& op, const char* ko, const char* koField, const char* ds, const char* dsField) {
  TMDOFieldLink* l = op.FieldLinks().Add();
  op.FieldLinks().SetCountInCFG(op.FieldLinks().GetCount());
  l->DatasetKOId = ko;
  l->DatasetKOFieldId = koField;
  l->DatasetId = ds;
  l->DatasetFieldId = dsField;
  return l;
}

TMDOOperation* AddOperation(TMDOMetadata& md, enumTypeOperation type) {
  TMDOOperation* op = md.Operations().Add();
  md.Operations().SetCountInCFG(md.Operations().GetCount());
  op->TypeOperation = type;
  return op;
}

// D1 fed by K1 through one conversion; every section passes. Schemas are
// not looked for.
class TLinkedRoot : public TCheckRoot {
 public:
  TLinkedRoot() {
    OperationModes().FlagXSDControl = fxsdSetOff;
    D1 = AddDataset(*this, "D1", 2);
    K1 = AddDatasetKO(*this, "K1");
    Op = AddOperation(*this, toCONV);
    // Field A alone is linked, to F1. B and F2 stay free, so tests can alter B without touching
    // the link, and can link F2 as a further row.
    AddLink(*Op, "K1", "A", "D1", "F1");
  }
  TMDODataset* D1;
  TMDODatasetKO* K1;
  TMDOOperation* Op;
};

// Runs the editor's checker and returns what it collected. Check may throw after recording
// findings, and then the list is the result. An exception with an empty list is no report of
// findings and is passed on, so an unexpected failure cannot look like a pass.
std::vector<std::string> EditorFindings(TMDOMetadata& md) {
  TMDCheckerForEditor checker;
  try {
    checker.Check(&md, false);
  } catch (const std::exception&) {
    if (checker.CheckErrs().empty()) throw;
  }
  return checker.CheckErrs();
}

// The baseline for the tests that spoil a TLinkedRoot: if this fails, their lists of findings
// contain something besides the damage they made.
TEST(CheckerExternal, ALinkedStructurePassesBothCheckers) {
  TLinkedRoot md;
  EXPECT_EQ(Findings(md), Msgs{});
  EXPECT_EQ(EditorFindings(md), Msgs{});
}

TEST(CheckerExternal, DataSetKindsFileSettingAndDuplicates) {
  TLinkedRoot md;
  md.K1->TypeDatasetKO = tdPaper;
  AddDatasetKO(md, "K1")->TypeDatasetKO = tdNONE;
  md.DatasetsKO().SetCountInCFG(3);
  const std::string ko = "Раздел OLMDATASETKOMETADATA";
  const std::string a302 = "Атрибут \"30.2 Вид предоставления единицы электронной информации (внешнего набора данных)\". ";
  const Msgs found = Findings(md);
  const Msgs expected{
      ko + ". Атрибут \"29.1 Количество описаний единиц электронной информации (внешних наборов данных)\". Значение "
           "\"3\" не соответствует метаданным \"2\".",
      ko + "\\DATASETKO. Набор \"K1\". " + a302 + "Недопустимый вид \"бамажный документ\".",
      ko + "\\DATASETKO. Набор \"K1\". " + a302 + "Некорректное значение.",
      ko + "\\DATASETKO. Набор \"K1\". Атрибут \"30.1 Идентификатор описания единицы электронной информации "
           "(внешнего набора данных)\". Дублирование идентификатора.",
  };
  // The second K1 also brings a second file setting, so further findings can follow the four
  // expected ones. The size is asserted first because the range below would run past the end of a
  // shorter list.
  ASSERT_GE(found.size(), expected.size());
  EXPECT_EQ(Msgs(found.begin(), found.begin() + expected.size()), expected);
  // The tie between a data set and its file setting is case-sensitive.
  TLinkedRoot lower;
  // One changed letter case breaks the tie from both sides: K1 is left without a file description,
  // and the setting names an id that does not exist.
  lower.FileSettings().Items(0)->DatasetKOId = "k1";
  EXPECT_EQ(Findings(lower),
            (Msgs{ko + "\\DATASETKO\\FIELDS. Набор \"K1\". Отсутствует описание файла.",
                  "Раздел DATAFILEMETADATA\\FILESETTINGS. Атрибут \"39.1 Идентификатор описания единицы электронной "
                  "информации (внешнего набора данных)\". Значение \"k1\". Неизвестный идентификатор."}));
}

// Width rules depend on the type. A real field of 10.2 passes and one of 2.2 does not, both with
// dimension 2. A date must have no width, so the "10" that AddFieldKO sets is itself the fault in
// that case. Clearing the Width text suffices for a date: WidthRec still holds {10, 0} in the
// passing case. An integer needs a dimension, and AddFieldKO sets none.
TEST(CheckerExternal, FieldNumbersWidthsAndMasks) {
  struct Case {
    const char* name;
    std::function<void(TMDODatasetKOField&)> spoil;
    const char* tail;  // after "Атрибут \"" ; empty: passes
  } cases[] = {
      {"width 10.2", [](auto& f) { f.TypeField = tfREAL, f.Width = "10.2", f.WidthRec = {10, 2}, f.Dimension = 2; }, ""},
      {"width 2.2", [](auto& f) { f.TypeField = tfREAL, f.Width = "2.2", f.WidthRec = {2, 2}, f.Dimension = 2; },
       "32.6 Разрядность поля\". Некорректное значение."},
      {"width 0", [](auto& f) { f.Width = "0", f.WidthRec = {0, 0}; }, "32.6 Разрядность поля\". Некорректное значение."},
      {"date with width", [](auto& f) { f.TypeField = tfDATE; }, "32.6 Разрядность поля\". Значение должно быть пустым."},
      {"int without dimension", [](auto& f) { f.TypeField = tfINT; }, "32.7 Размерность поля\". Значение не определено."},
      {"string mask \\d{3}", [](auto& f) { f.Maska = "\\d{3}"; }, ""},
      {"string mask \\d", [](auto& f) { f.Maska = "\\d"; }, "32.8 Маска содержимого строки\". Некорректное значение."},
      {"date with extraction mask", [](auto& f) { f.TypeField = tfDATE, f.Width.clear(), f.MaskP1ExtFmt = "x"; }, ""},
      {"bad value function", [](auto& f) { f.Expression = "Nonsense(1)"; },
       "32.14 Функция получения значения поля\". Некорректное выражение для получения значения поля."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLinkedRoot md;
    // Item 1 is field B, which no link uses, so changing its type does not disturb the link to D1.
    // This is also why the expected text can hold a fixed "2;B".
    c.spoil(*md.K1->Fields().Items(1));
    const Msgs expected = *c.tail ? Msgs{std::string("Раздел OLMDATASETKOMETADATA\\DATASETKO\\FIELDS. Набор \"K1\". "
                                                     "Поле \"2;B\". Атрибут \"") + c.tail}
                                  : Msgs{};
    EXPECT_EQ(Findings(md), expected);
  }
}

TEST(CheckerExternal, FieldDuplicatesAndOrder) {
  TLinkedRoot md;
  // The third field gets number 2 and an id already in use. The label "2;A" is built from those
  // stored values, not from the position, and the order finding comes before the duplicate.
  AddFieldKO(*md.K1, "A")->NPP = 2;
  const std::string p = "Раздел OLMDATASETKOMETADATA\\DATASETKO\\FIELDS. Набор \"K1\". Поле \"";
  EXPECT_EQ(Findings(md), (Msgs{p + "2;A\". Атрибут \"32.2 Порядковый номер поля\". Некорректное значение \"2\".",
                                p + "2;A\". Атрибут \"32.3 Идентификатор поля\". Значение \"A\". Обнаружен дубликат."}));
}

// On the source side two stars are no fault in themselves: "*A*" and "**" pass, "A**B" does not.
// On the target side order matters: "A?*" passes while "A*?" is refused. The opposite side is the
// plain "x" in each case, so a finding can be blamed on one mask.
TEST(CheckerExternal, SynonymMasks) {
  struct Case {
    const char* src;
    const char* dst;
    const char* shown;  // the text reported, empty: none
  } cases[] = {
      {"A**B", "x", "A**B"}, {"A*?B", "x", "A*?B"}, {"**", "x", ""},    {"*A*", "x", ""},
      {"x", "A*B*C", "A*B*C"}, {"x", "A*?", "A*?"},  {"x", "A?*", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.src) + " " + c.dst);
    TLinkedRoot md;
    TMDODatasetKOField& f = *md.K1->Fields().Items(0);
    f.SynonimArr.resize(1);
    f.SynonimArr[0].SrcStr = c.src;
    f.SynonimArr[0].SrcLen = static_cast<int32_t>(strlen(c.src));
    f.SynonimArr[0].DstStr = c.dst;
    f.SynonimArr[0].DstLen = static_cast<int32_t>(strlen(c.dst));
    f.SynonimArrHB = 0;
    const Msgs expected =
        *c.shown ? Msgs{std::string("Раздел OLMDATASETKOMETADATA\\DATASETKO\\FIELDS. Набор \"K1\". Поле \"1;A\". Атрибут "
                                    "\"32.13 Набор синонимов значения поля\". Некорректное значение маски синонимов "
                                    "значения поля Значение:") + c.shown}
                 : Msgs{};
    EXPECT_EQ(Findings(md), expected);
  }
}

TEST(CheckerExternal, IndexKeyExpressionsVariablesAndRules) {
  TLinkedRoot md;
  TMDOIndex* index = AddIndex(*md.K1, "I1");
  index->KeyExpressions().Add()->Expression = "B";  // a second unconditional expression
  index->KeyExpressions().SetCountInCFG(2);
  AddVar(index->Vars(), "V1", vkVarExpression, "1 = 1")->ErrorCode = 5;
  TMDORule* r = AddRule(index->Rules(), "R1", "1 = 1");
  // V1 is a variable of this very index, so the finding is about using the attribute here and not
  // about an unknown id.
  r->VarIDOutList = {"V1"};
  const std::string idx = "Раздел OLMDATASETKOMETADATA\\DATASETKO\\INDEXES\\INDEX";
  const Msgs found = Findings(md);
  // Key expressions are reported first, variables next and rules last; findings between the second
  // and the last are not compared.
  EXPECT_EQ(found[0], idx + "\\KEYEXPRESSIONS. Набор \"K1\". Индекс \"I1\". Атрибут \"34.3 Ключевое выражение\". В "
                            "индексе допустимо только одно безусловное выражение.");
  EXPECT_EQ(found[1], idx + "\\VARS. Набор \"K1\". Index \"I1\". Var \"V1\". Атрибут \"6.14 Код сообщения\". Значение "
                            "\"5\". Атрибут в данном контексте не заполняется.");
  EXPECT_EQ(found.back(), idx + "\\RULES. Набор \"K1\". Index \"I1\". Rule \"R1\". Атрибут \"Набор идентификаторов "
                                "переменных, уточняющих сообщение правила контроля\". Значение \"V1\". Атрибут в "
                                "данном контексте не заполняется.");
}

// Equal delimiters give three findings: the equality itself, then containment in both directions,
// since equal strings contain each other. A field delimiter that merely encloses the record
// delimiter gives one. The header position is checked against the comment rows when there are
// some: 3 with 2 rows is refused, 9 with 0 rows passes. Field 7 is unknown because K1 has two
// fields. With two unusable date masks only the first is reported.
TEST(CheckerFiles, SettingAttributes) {
  struct Case {
    const char* name;
    std::function<void(TMDOFileSetting&)> spoil;
    Msgs tails;  // after "Раздел DATAFILEMETADATA\FILESETTINGS. "
  } cases[] = {
      {"equal delimiters", [](auto& f) { f.DelimFields = "\r\n"; },
       {"Атрибут \"39.5 Разделитель полей в записи\" и \"39.6 Разделитель записей\". Равенство недопустимо.",
        "Атрибут \"39.5 Разделитель полей в записи\" и \"39.6 Разделитель записей\". Вхождение разделителя в "
        "разделитель как подстроки недопустимо.",
        "Атрибут \"39.6 Разделитель записей\" и \"39.5 Разделитель полей в записи\". Вхождение разделителя в "
        "разделитель как подстроки недопустимо."}},
      {"record delimiter inside the field delimiter", [](auto& f) { f.DelimFields = ";\r\n;"; },
       {"Атрибут \"39.5 Разделитель полей в записи\" и \"39.6 Разделитель записей\". Вхождение разделителя в "
        "разделитель как подстроки недопустимо."}},
      {"header after the comments", [](auto& f) { f.SkeepHeaderRows = 2, f.HeaderPos = 3; },
       {"Атрибут \"39.7 Количество записей комментариев в начале файла\". Некорректное значение."}},
      {"no comments, any header", [](auto& f) { f.SkeepHeaderRows = 0, f.HeaderPos = 9; }, {}},
      {"format split without format", [](auto& f) { f.FormatDefOn = fdoSetOn, f.DelimFields.clear(); },
       {"Атрибут \"39.13 Описание формата записи\". Значение не определено при включенном режиме разбора файла с "
        "использованием строки формата."}},
      {"format naming field 7", [](auto& f) { f.FormatDefOn = fdoSetOn, f.FormatDef = "!1;!7;"; },
       {"Неизвестный номер поля в описании формата \"!1;!7;\"."}},
      {"unreadable physical control", [](auto& f) { f.PhysControl = fpcUNKNOWN; },
       {"Атрибут \"39.14 Признак необходимости осуществления контроля физической целостности файла\". Некорректное "
        "значение."}},
      {"two quote characters", [](auto& f) { f.QuoteChars = "\"'"; },
       {"Атрибут \"39.20 Значение для обрамления текстовых полей\". Обрамляющий символ должен быть один."}},
      {"first date mask refused", [](auto& f) { f.DateFormatA = {"dd.dd.yyyy", "also bad"}; },
       {"Атрибут \"39.8 Набор масок формата даты\". Некорректная маска \"dd.dd.yyyy\". "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLinkedRoot md;
    c.spoil(*md.FileSettings().Items(0));
    // Not const, because a lone finding that starts with the one expected text is cut down to it
    // below. Where a case expects one finding, whatever follows the expected text is therefore
    // ignored; cases with several are compared in full.
    Msgs found = Findings(md);
    Msgs expected;
    for (const std::string& t : c.tails) expected.push_back("Раздел DATAFILEMETADATA\\FILESETTINGS. " + t);
    // The mask's explanation is the preparation's own.
    if (found.size() == 1 && expected.size() == 1 && found[0].rfind(expected[0], 0) == 0) found[0] = expected[0];
    EXPECT_EQ(found, expected);
  }
}

TEST(CheckerFiles, IdentifiersSchemasAndAccompanyingFiles) {
  TLinkedRoot md;
  md.OperationModes().FlagXSDControl = fxsdSetOn;
  TMDOFileSetting& fs = *md.FileSettings().Items(0);
  fs.XSDFileNames = {"missing.xsd"};
  AddFileSetting(md, "K1");
  AddFileSetting(md, "K9")->XSDFileNames = {"/nonexistent/a.xsd"};
  md.FileSettings().SetCountInCFG(4);
  TMDOFileSettingsOB& ob = fs.FileSettingsOB();
  ob.PhysControl = fpcControlOn;
  ob.LogicControl = flcNONE;
  ob.Add().FileMask = "a*";
  ob.Add().FileMask = "b*";
  ob.Items[0]->NPP = 1;
  ob.Items[1]->NPP = 3;
  ob.SetCountInCFG(5);  // the header count of the file lists is not compared
  const std::string fsSect = "Раздел DATAFILEMETADATA\\FILESETTINGS. ";
  const std::string xsd = "Атрибут \"39.18 Имя XSD файла, используемого для контроля документов в формате XML\". ";
  // The count of 4 against 3 comes first, then the settings one after another: the first with its
  // schema and its file list, the second K1, and K9. For the repeated and the unknown id, the
  // identifier is reported before the schema.
  EXPECT_EQ(Findings(md),
            (Msgs{"Раздел DATAFILEMETADATA. Атрибут \"38.1 Количество описаний файлов\". Значение \"4\" не "
                  "соответствует метаданным \"3\".",
                  fsSect + xsd + "Указанный файл XSD схемы \"missing.xsd\" не найден.",
                  "Раздел DATAFILEMETADATA\\FILESETTINGS\\FILESOB. Атрибут \"40.3 Признак необходимости осуществления "
                  "контроля логической целостности обязательного файла\". Значение не определено.",
                  "Раздел DATAFILEMETADATA\\FILESETTINGS\\FILESOB. Атрибут \"40.4 Порядковый номер описания\". "
                  "Некорректное значение.",
                  fsSect + "Атрибут \"39.1 Идентификатор описания единицы электронной информации (внешнего набора "
                           "данных)\". Значение \"K1\". Обнаружен дубликат идентифкатора внешнего набора. Для каждого "
                           "ВНД допустимо только одно описание основного файла.",
                  fsSect + xsd + "Не указаны файлы XSD схем.",
                  fsSect + "Атрибут \"39.1 Идентификатор описания единицы электронной информации (внешнего набора "
                           "данных)\". Значение \"K9\". Неизвестный идентификатор.",
                  fsSect + xsd + "Указанный файл XSD схемы \"/nonexistent/a.xsd\" не найден."}));
}

TEST(CheckerFiles, BlockNamesAreListedOnceInOrder) {
  TMDOFileSettings list(nullptr);
  for (const char* name : {"H_", "", "H_", "B_"}) list.Add()->MDBlockName = name;
  // The old content shows that the list is replaced and not appended to. An empty block name
  // counts as a name, and the repeated H_ keeps its first place.
  TArrayOfString names{"stale"};
  GetUniqueMDBlockNamesOfList(list, names);
  EXPECT_EQ(names, (TArrayOfString{"H_", "", "B_"}));
}

TEST(CheckerOperations, RowsAndWhatTheyName) {
  TLinkedRoot md;
  AddDatasetKO(md, "K2");
  AddLink(*md.Op, "K2", "A", "D1", "F2");             // CONV: another external data set
  // This row gives four findings. The report is labelled with its position, 3, and quotes the
  // stored number 2. The source D1 is refused for equalling the target and for differing from the
  // first row's K1; the field Z draws no finding of its own.
  AddLink(*md.Op, "D1", "Z", "D1", "F9")->NPP = 2;    // out of order, names nothing
  md.Op->SetInstanceId("I9");
  TMDOVar* v = AddVar(md.Op->Vars(), "V1", vkVarExpression, "1 = 1");
  v->ErrorCode = 3;
  const std::string op = "Раздел OPERATIONSMETADATA\\OPERATIONSONDATASET. Операция \"1\". ";
  const Msgs found = Findings(md);
  const Msgs expected{
      op + "Строка \"2\". Атрибут \"43.4 Идентификатор описания единицы электронной информации (внешнего набора данных) "
           "– источника\". Операция CONV. Значение \"K2\" отличается от значения в 1-й строке связей.",
      op + "Строка \"3\". Атрибут \"43.3 Номер связи\". Значение \"2\". Не по порядку.",
      op + "Строка \"3\". Атрибут \"43.8 Идентификатор поля загружаемого набора данных – приемника\". Значение \"F9\". "
           "Неизвестный идентификатор.",
      op + "Строка \"3\". Атрибут \"43.4 Идентификатор описания единицы электронной информации (внешнего набора данных) "
           "– источника\" и \"43.7 Идентификатор описания загружаемого набора данных – приемника\" не должны совпадать. "
           "Значение \"D1\".",
      op + "Строка \"3\". Атрибут \"43.4 Идентификатор описания единицы электронной информации (внешнего набора данных) "
           "– источника\". Операция CONV. Значение \"D1\" отличается от значения в 1-й строке связей.",
      "Раздел OPERATIONSMETADATA\\OPERATIONSONDATASET\\DATASETINFO. Операция \"1\". Атрибут \"44.1 Идентификатор "
      "экземпляра описания загружаемого набора данных\". Значение \"I9\". Неизвестный идентификатор.",
      "Раздел OPERATIONSMETADATA\\OPERATIONSONDATASET\\VARS. Операция \"1\". Var \"V1\". Атрибут \"45.14 Код "
      "ошибки\". Значение \"3\". Атрибут в данном контексте не заполняется.",
  };
  EXPECT_EQ(found, expected);
}

// SPLIT is refused outright, JOIN needs a section of links between the external data sets, and
// CONV must not have one by key.
TEST(CheckerOperations, WhatEachTypeNeeds) {
  struct Case {
    const char* name;
    std::function<void(TLinkedRoot&)> spoil;
    Msgs out;
  } cases[] = {
      {"no field links",
       [](auto& md) {
         // Emptying the links while the header says 1 gives two findings: having none is refused
         // for itself, and 1 does not match 0.
         md.Op->FieldLinks().Clear();
         md.Op->FieldLinks().SetCountInCFG(1);
       },
       {"Раздел OPERATIONSMETADATA\\OPERATIONSONDATASET. Операция \"1\". Атрибут \"43.1 Количество связанных полей\". "
        "Значние 0 недопустимо.",
        "Раздел OPERATIONSMETADATA\\OPERATIONSONDATASET. Операция \"1\". Атрибут \"43.1 Количество связанных полей\". "
        "Значение \"1\" не соответствует метаданным \"0\"."}},
      {"split", [](auto& md) { md.Op->TypeOperation = toSPLIT; },
       {"Раздел OPERATIONSMETADATA\\OPERATIONSONDATASET. Операция \"1\". Атрибут \"43.2 Тип преобразования\". "
        "Некорректное значение."}},
      {"join without links", [](auto& md) { md.Op->TypeOperation = toJOIN; },
       {"Раздел OPERATIONSMETADATA\\OPERATIONSONDATASET. Операция \"1\". Для операции JOIN отсуствуют секций связей "
        "наборов."}},
      {"conversion with key links",
       [](auto& md) {
         // The section itself is refused for a conversion, and the half-filled row inside it gives
         // no finding of its own.
         TMDOFieldKeyLink* k = md.Op->FieldKeyLinks().Add();
         k->DatasetKO1Id = "K1";
       },
       {"Раздел OPERATIONSMETADATA\\OPERATIONSONDATASET\\DATASETKOLINK. Операция \"1\". Секция недопустима для "
        "данного вида операций."}},
      {"constant link names nothing else",
       [](auto& md) {
         TMDOConst* c = md.D1->Consts().Add();
         md.D1->Consts().SetCountInCFG(1);
         c->NPP = 1, c->Id = "C1", c->TypeConst = tcSTRING;
         // C1 is a constant of D1 given in place of the source field, with no target field. The
         // index and rule ids set on this row name nothing and are still accepted, so they are not
         // reported for a constant.
         TMDOFieldLink* l = AddLink(*md.Op, "K1", "C1", "D1", "");
         l->DatasetKOIndexId = "nothing", l->RuleID = "nothing";
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLinkedRoot md;
    c.spoil(md);
    EXPECT_EQ(Findings(md), c.out);
  }
}

// A join is checked in two sections, keys and then indexes. Within the index section, findings
// about single rows come before those about an index used on both sides or twice on the right.
TEST(CheckerOperations, KeyAndIndexLinks) {
  TLinkedRoot md;
  md.Op->TypeOperation = toJOIN;
  TMDODatasetKO* k2 = AddDatasetKO(md, "K2");
  md.K1->Fields().Items(0)->TypeField = tfINT, md.K1->Fields().Items(0)->Dimension = 0;
  // The finding quotes 12 from WidthRec.m while the Width text still says "10", so the comparison
  // uses the numbers. Dimension 0 counts as a defined value for an integer.
  k2->Fields().Items(0)->TypeField = tfINT, k2->Fields().Items(0)->Dimension = 0, k2->Fields().Items(0)->WidthRec.m = 12;
  AddIndex(*md.K1, "I1");
  AddIndex(*k2, "I2");
  // The second row takes its source from K2, which a conversion would refuse and a join allows.
  AddLink(*md.Op, "K2", "A", "D1", "F2");
  TMDOFieldKeyLinks& keys = md.Op->FieldKeyLinks();
  // K2 is on the right in both rows. Row 1 compares K1.A with K2.A, whose sizes are 10 and 12. Row
  // 2 joins K2 to itself and also puts a second data set on the left, where a join admits one.
  for (const char* left : {"K1", "K2"}) {
    TMDOFieldKeyLink* k = keys.Add();
    k->DatasetKO1Id = left, k->DatasetKO1FieldId = "A", k->DatasetKO1FieldNum = 1;
    k->DatasetKO2Id = "K2", k->DatasetKO2FieldId = "A";
  }
  keys.SetCountInCFG(2);
  TMDOIndexLinks& idx = md.Op->IndexLinks();
  // Rows 1 and 2 are the same pair K1.I1 = K2.I2, which makes row 2 a duplicate and uses I2 twice
  // on the right. Row 3 ties K1.I1 to itself, and so also puts I1 on both sides.
  for (int i = 0; i < 3; ++i) {
    TMDOIndexLink* l = idx.Add();
    l->DatasetKO1Id = "K1", l->DatasetKO1IndexId = "I1";
    l->DatasetKO2Id = i < 2 ? "K2" : "K1", l->DatasetKO2IndexId = i < 2 ? "I2" : "I1";
  }
  idx.SetCountInCFG(3);
  const std::string key = "Раздел OPERATIONSMETADATA\\OPERATIONSONDATASET\\DATASETKOLINK. Операция \"1\". ";
  const std::string ix = "Раздел OPERATIONSMETADATA\\OPERATIONSONDATASET\\DATASETKOLINKBYINDEX. Операция \"1\". ";
  EXPECT_EQ(Findings(md),
            (Msgs{key + "Строка \"1\". Не идентичны типы и размеры ключевых полей в сливаемых наборах ПЛ (\"K1.A[INT;10]\" "
                        "и \"K2.A[INT;12]\").",
                  key + "Строка \"2\". Атрибуты \"Идентификатор одной электронной информации ПЛ – источника\" и "
                        "\"Идентификатор другой электронной информации ПЛ – источника\". Значение \"K2\". Совпадение "
                        "недопустимо.",
                  key + "Строка \"2\". В левой части связей ключевых полей допустимо использование полей только из "
                        "одной электронной выборки информации (которая будет считаться главной при выполнении операции "
                        "JOIN).",
                  ix + "Строка \"2\". Значение \"K1.I1 = K2.I2\". Обнаружен дубликат связи по индексам.",
                  ix + "Строка \"3\". Значение \"K1.I1 = K1.I1\". Недопустимо связывание индекса с самим собой.",
                  ix + "Значение \"K1.I1\". Недопустимо использование индекса одновременной в левой и правой части "
                       "условий связи.",
                  ix + "Строка \"2\". Значение \"K1.I1; K2.I2\". Обнаружен дубликат индекса в правой части связей."}));
}

TEST(CheckerEditor, EveryDataSetWithFieldsAndEveryExternalOneIsLinked) {
  TLinkedRoot md;
  AddDataset(md, "D2", 1);
  AddDataset(md, "V0", 0);  // no fields: never reported
  AddDatasetKO(md, "K2");
  // An unlinked data set is no fault for the regular checker; this rule belongs to the editor's.
  EXPECT_EQ(Findings(md), Msgs{});
  EXPECT_EQ(EditorFindings(md),
            (Msgs{"Раздел OLMDATASETMETADATA\\DATASET. Набор ЗНД \"D2\" не связан с ВНД в операции.",
                  "Раздел OLMDATASETKOMETADATA\\DATASETKO. Набор ВНД \"K2\" не связан с ЗНД в операции."}));
}

}  // namespace
}  // namespace zavek
