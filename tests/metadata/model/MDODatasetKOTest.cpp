// External data sets and their fields: lookups, preparation failures, the
// comparison of two descriptions, and the values taken from the delivered
// file's header and attributes.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "metadata/model/MDOMetadata.h"
#include "datafiles/MDEFileInfos.h"
#include "platform/Cp1251.h"

namespace zavek {
namespace {

// Three entries stand at positions 0 to 2. Folding covers Latin letters alone: "abc" finds
// position 0 with fbsIgnoreCase, while "ж" misses the "Ж" at position 1. An empty Id is an
// ordinary key, so "" finds position 2 and not a null result.
TEST(DatasetsKO, DSKOByIDFoldsLatinLettersOnlyAndWrapsItsRaise) {
  TMDODatasetsKO list(nullptr);
  list.Add()->Id = "ABC";
  list.Add()->Id = Utf8ToCp1251("Ж");
  list.Add()->Id = "";
  struct Case {
    std::string id;
    TOptionFindByStrIdSet options;
    int found;  // position, -1 none
  } const cases[] = {
      {"ABC", {}, 0},
      {"abc", {}, -1},
      {"abc", {fbsIgnoreCase}, 0},
      {Utf8ToCp1251("ж"), {fbsIgnoreCase}, -1},
      {"", {fbsIgnoreCase}, 2},
      {"X", {fbsIgnoreCase}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TMDODatasetKO* ds = list.DSKOByID(c.id, c.options);
    EXPECT_EQ(ds ? list.IndexOf(ds) : -1, c.found);
  }
  // Without fbsExceptionIfNull a miss gives null. With it the raise carries two lines, first the
  // failed operation and then the reason.
  EXPECT_EQ(ErrorOf([&] { list.DSKOByID("X", {fbsExceptionIfNull}); }),
            "Сбой поиска ВНД с идентификатором \"X\".\r\nНе найден внешний набор с идентификатором \"X\".");
  EXPECT_EQ(list.GetDSKONames(), Utf8ToCp1251("\"ABC\",\"Ж\",\"\""));
}

TEST(DatasetsKO, ACopyTakesTheDescriptionButNotTheBinding) {
  TAppParams appParams;
  TMDOMetadata md{appParams};
  TMDODatasetKO* src = md.DatasetsKO().Add();
  src->Id = "K";
  src->TypeDatasetKO = tdEVI;
  src->Name = "N";
  src->Fields().Add()->Id = "F";
  src->Indexes().Add()->Id = "I";
  // Prep ties the data set to the setting whose DatasetKOId equals its Id, so the setting has to
  // be in the root before Prep runs.
  md.FileSettings().Add()->DatasetKOId = "K";
  src->Prep(&md);
  ASSERT_NE(src->FileSetting, nullptr);
  // Switched on by hand, so that the check on the copy can tell a dropped flag from one that was
  // never set.
  src->IsMain = true;

  TMDODatasetsKO copy(nullptr);
  copy.Assign(md.DatasetsKO());
  const TMDODatasetKO& c = *copy.Items(0);
  EXPECT_EQ(c.Id, "K");
  EXPECT_EQ(c.TypeDatasetKO, tdEVI);
  EXPECT_EQ(c.Name, "N");
  EXPECT_EQ(c.Fields().Items(0)->Id, "F");
  EXPECT_EQ(c.Indexes().Items(0)->Id, "I");
  EXPECT_EQ(c.FileSetting, nullptr);
  EXPECT_FALSE(c.IsMain);
  // The copied item belongs to the list that received it and keeps no link to the source list.
  EXPECT_EQ(c.Parent, &copy);
  // The copied field is unprepared: it has no buffers until its own Prep.
  EXPECT_TRUE(c.Fields().Items(0)->ValueString.empty());
}

TEST(DatasetsKO, PrepFailuresNameTheMissingRootAndTheDataSet) {
  TMDODatasetsKO list(nullptr);
  EXPECT_EQ(ErrorOf([&] { list.Prep(nullptr); }),
            "Сбой подготовки внешних наборов данных к выполнению.\r\nНе определены метаданные.");
  TAppParams appParams;
  TMDOMetadata md{appParams};
  md.DatasetsKO().Add()->Id = "X";
  const std::string err = ErrorOf([&] { md.DatasetsKO().Prep(&md); });
  // A search with rfind from position 0 can match only at the start, so this is a prefix test: the
  // list's line, then the data set's line. The reason below them is left open.
  EXPECT_EQ(err.rfind("Сбой подготовки внешних наборов данных к выполнению.\r\n"
                      "Сбой подготовки к выполнению внешнего набора данных \"X\".\r\n",
                      0),
            0u)
      << err;
}

// Two descriptions of the same file, bound to file settings of their own.
struct TTwoDescriptions {
  // Each root gets a data set "K" and a file setting that names it. They are not bound yet,
  // because nothing calls Prep here.
  TTwoDescriptions() {
    for (TMDOMetadata* md : {&m1, &m2}) {
      md->DatasetsKO().Add()->Id = "K";
      md->FileSettings().Add()->DatasetKOId = "K";
    }
  }
  // NPP counts from 1 in the order given, so the same Ids in another order get other numbers: B is
  // 2 in {"A", "B"} but 1 in {"B", "A"}.
  void AddFields(TMDOMetadata& md, std::initializer_list<const char*> ids) {
    int32_t npp = 0;
    for (const char* id : ids) {
      TMDODatasetKOField* f = md.DatasetsKO().Items(0)->Fields().Add();
      f->Id = id;
      f->NPP = ++npp;
    }
  }
  // Binds both sides directly, without Prep, and does so on every call. A test that clears
  // FileSetting therefore has to call IsEqual itself, or the binding would come back.
  bool Equal(enumFormatFileSet ffs, bool ob = false) {
    for (TMDOMetadata* md : {&m1, &m2}) md->DatasetsKO().Items(0)->FileSetting = md->FileSettings().Items(0);
    return TMDODatasetKO::IsEqual(m1.DatasetsKO().Items(0), m2.DatasetsKO().Items(0), ffs, ob, false);
  }
  // Declared before the two roots because members are built in declaration order and both roots
  // take it in their constructors.
  TAppParams AppParams;
  TMDOMetadata m1{AppParams}, m2{AppParams};
};

TEST(DatasetsKO, IsEqualMindsFieldOrderAndDelimitersForTextOnly) {
  TTwoDescriptions t;
  t.AddFields(t.m1, {"A", "B"});
  t.AddFields(t.m2, {"B", "A"});
  // Same numbers for the fields of the same Id, so only the order differs.
  t.m2.DatasetsKO().Items(0)->Fields().Items(0)->NPP = 2;
  // Now A is 1 and B is 2 on both sides, although the second list still holds B first.
  t.m2.DatasetsKO().Items(0)->Fields().Items(1)->NPP = 1;
  t.m1.FileSettings().Items(0)->DelimFields = ";";
  t.m2.FileSettings().Items(0)->DelimFields = "|";
  // Order and delimiters both differ, which XML ignores and text does not. An empty format set
  // gives the same strict answer as text.
  EXPECT_TRUE(t.Equal({ffXML}));
  EXPECT_FALSE(t.Equal({ffTXT}));
  EXPECT_FALSE(t.Equal({}));

  t.m2.DatasetsKO().Items(0)->FileSetting = nullptr;
  // One side without a file setting makes the pair unequal even for XML, whereas a null
  // description raises.
  EXPECT_FALSE(TMDODatasetKO::IsEqual(t.m1.DatasetsKO().Items(0), t.m2.DatasetsKO().Items(0), {ffXML}, false, false));
  EXPECT_EQ(ErrorOf([&] { TMDODatasetKO::IsEqual(nullptr, t.m2.DatasetsKO().Items(0), {}, false, false); }),
            "Сбой сравнения описаний наборов ПЛ.\r\nНе определено описание набора 1.");
}

// The masks are compared as a set: swapping the two keeps the pair equal, while a capital "A" or a
// missing mask breaks it.
TEST(DatasetsKO, IsEqualComparesMandatoryMasksInAnyOrderButExactly) {
  struct Case {
    std::vector<std::string> masks2;
    bool equal;
  } const cases[] = {{{"b*.xml", "a*.xml"}, true}, {{"A*.xml", "b*.xml"}, false}, {{"a*.xml"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.masks2.front());
    // A fresh pair for each case, because addMask appends and masks of an earlier case would pile
    // up.
    TTwoDescriptions t;
    auto addMask = [](TMDOMetadata& md, const std::string& mask) {
      auto item = std::make_unique<TMDOFilesettingDOP>(nullptr);
      item->FileMask = mask;
      // The list takes ownership of the item; its constructor got a null parent.
      md.FileSettings().Items(0)->FileSettingsOB().Items.push_back(std::move(item));
    };
    for (const char* m : {"a*.xml", "b*.xml"}) addMask(t.m1, m);
    for (const std::string& m : c.masks2) addMask(t.m2, m);
    EXPECT_EQ(t.Equal({ffXML}, true), c.equal);
  }
}

// A prepared field of an external data set whose current file has a header
// dictionary and attributes.
struct TFileValues {
  TFileValues() {
    md.DatasetsKO().Add()->Id = "K";
    TMDOFileSetting* fs = md.FileSettings().Add();
    fs->DatasetKOId = "K";
    fs->RowTagName = "R";
    fs->DateFormatA = {"yyyy-mm-dd"};
    ds = md.DatasetsKO().Items(0);
    field = ds->Fields().Add();
    field->Id = "F";
    // Prep comes after the setting and the field are in place, so it binds the one and prepares
    // the other.
    ds->Prep(&md);
    file.FileInfoHDR().SetHeaderRecPath("/T");
    file.Attrs()->ASFileName = "in.xml";
  }
  TAppParams AppParams;
  TMDOMetadata md{AppParams};
  // Both pointers lead into md, which owns the objects, and are valid as long as this struct
  // lives.
  TMDODatasetKO* ds;
  TMDODatasetKOField* field;
  TMDEFileInfo file;
};

TEST(DatasetsKO, CalcExprValueTakesHeaderItemsAndFileAttributes) {
  TFileValues v;
  v.field->FieldKind = fkHeaderData;
  v.field->MappingXML = "/H/Date";
  // A header path that is not in the dictionary does not raise. The field and its path are
  // collected in the bad-mapping text instead, and the next run, which finds the item, leaves that
  // text empty.
  v.ds->CalcExprFields(&v.file);  // no such header item yet
  EXPECT_EQ(v.ds->GetBadMappingText(), "F: /H/Date");

  v.file.FileInfoHDR().AddToDict("/H/Date", "01.02.2026");
  v.ds->CalcExprFields(&v.file);
  EXPECT_EQ(v.ds->GetBadMappingText(), "");
  EXPECT_EQ(v.field->FieldKind, fkHeaderData);
  // The value is read by its stored length, not up to a terminating zero.
  EXPECT_EQ(std::string(v.field->ExternalCalcVal.data(), v.field->ExternalCalcLen), "01.02.2026");

  v.field->FieldKind = fkCalculated;
  v.field->Expression = "$filekO.name";
  // The call takes no file: it works on the one left current by CalcExprFields above. Attribute
  // names match in any letter case, as "$filekO.name" shows.
  EXPECT_TRUE(v.field->CalcExprValue());
  EXPECT_EQ(std::string(v.field->ExternalCalcVal.data(), v.field->ExternalCalcLen), "in.xml");

  v.field->TypeField = tfDATE;
  v.field->Expression = "$FileKO.DateCreate";
  // The number counts days from 30.12.1899. The field's date type turns it into yyyy-mm-dd text.
  v.file.Attrs()->DateCreate = 46054.0;  // 01.02.2026
  EXPECT_TRUE(v.field->CalcExprValue());
  EXPECT_EQ(std::string(v.field->ExternalCalcVal.data(), v.field->ExternalCalcLen), "2026-02-01");
}

TEST(DatasetsKO, CalcExprValueRefusesAValueLongerThanTheBufferAndNeedsAFile) {
  TFileValues v;
  v.field->FieldKind = fkHeaderData;
  v.field->MappingXML = "/H/Long";
  EXPECT_FALSE(v.field->CalcExprValue());  // no current file
  // The text is exactly as long as the buffer and is already refused. Nothing is cut to fit: the
  // stored length stays 0.
  const std::string longValue(TMDODatasetKOField::kValueBufferSize, 'x');
  v.file.FileInfoHDR().AddToDict("/H/Long", longValue.c_str());
  // Sets the current file by hand, so the second refusal comes from the length and not from a
  // missing file.
  v.ds->FCurrentFileInfo = &v.file;
  EXPECT_FALSE(v.field->CalcExprValue());
  EXPECT_EQ(v.field->ExternalCalcLen, 0);
}

TEST(DatasetsKO, GetNoteListsWidthAndMaskVariants) {
  TFileValues v;
  v.field->TypeField = tfSTRING;
  v.field->Width = "10";
  v.field->Maska = "\\d{10}|\\d{2,5}";
  // Width and mask changed after the first Prep, so the field is prepared again. The mask's \d{10}
  // gives "10" and \d{2,5} gives "2-5"; the width of 10 is not listed twice.
  v.field->Prep(v.ds);
  EXPECT_EQ(Cp1251ToUtf8(v.field->GetNote(nullptr)), "'текст'{10, 2-5}");
  // Dates list the formats of the file setting, with Russian mask letters.
  v.field->TypeField = tfDATE;
  v.ds->FileSetting->DateFormatEmp = false;
  const std::string note = Cp1251ToUtf8(v.field->GetNote(nullptr));
  EXPECT_EQ(note.rfind("'дата'{'", 0), 0u) << note;
  EXPECT_EQ(note.substr(note.size() - 2), "'}") << note;
}

}  // namespace
}  // namespace zavek
