// Where an external field's value comes from: the kinds the reader gives,
// the checker's two checks and the ignored special values.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "metadata/model/FieldValueExpressions.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDODataset.h"

namespace zavek {
namespace {

// A root with the external data set K, whose file setting has the table tag
// T and the row tag R.
struct TKindRoot {
  TKindRoot() {
    ds = md.DatasetsKO().Add();
    ds->Id = "K";
    TMDOFileSetting* fs = md.FileSettings().Add();
    fs->DatasetKOId = "K";
    fs->SetTableTagName("T");
    fs->RowTagName = "R";
    field = ds->Fields().Add();
    field->Id = "FLD";
  }
  TAppParams AppParams;
  TMDOMetadata md{AppParams};
  TMDODatasetKO* ds;
  TMDODatasetKOField* field;
};

TEST(FieldValueExpressions, DefineFieldKindClassifiesByTheMappingAndTheFileSetting) {
  // A path from the root is compared with the tags T and R: /T/R/Sum loses its row prefix and
  // gives the element Sum, while /T/@date is an attribute of the table. An empty expression falls
  // back on the field's own Id.
  struct Case {
    const char* expression;
    TMDOFieldKind kind;
    const char* origin;
  } const cases[] = {
      {"", fkFieldElement, "FLD"},
      {"$FileKO.Name", fkCalculated, ""},
      {"MappData(@num)", fkRecAttr, "@num"},
      {"MappData(Sum)", fkFieldElement, "Sum"},
      {"mappdata(Doc/Sum@cur)", fkFieldAttr, "Doc/Sum@cur"},
      {"MappData(/T/R/Sum)", fkFieldElement, "Sum"},
      {"MappData(/T/R/@id)", fkFieldAttr, "@id"},
      {"MappData(/T/@date)", fkTableAttr, "@date"},
      {"MappData(/T/x)", fkUnknown, ""},
      {"MappData(/TRANSPORT/THEADER/X)", fkHeaderData, "/TRANSPORT/THEADER/X"},
      {"MappData(/Other/X)", fkUnknown, "/Other/X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    // A new root for each case, because DefineFieldKind writes Origin into the field and one
    // case's result must not reach the next.
    TKindRoot r;
    r.field->Expression = c.expression;
    EXPECT_EQ(DefineFieldKind(r.md, *r.ds, *r.field), c.kind);
    EXPECT_EQ(r.field->Origin, c.origin);
  }
}

TEST(FieldValueExpressions, APathMappingWithoutAFileSettingIsRefusedNamingTheDataSet) {
  TKindRoot r;
  // With its setting gone, the table and row tags are unknown and the path can't be split, so the
  // call has to fail.
  r.md.FileSettings().Clear();
  r.field->Expression = "MappData(/T/R/Sum)";
  EXPECT_EQ(ErrorOf([&] { DefineFieldKind(r.md, *r.ds, *r.field); }),
            "Для разбора маппинга \"/T/R/Sum\" нужна настройка файлов внешнего набора данных \"K\", а она не задана.");
}

TEST(FieldValueExpressions, CheckFieldExpressionAcceptsMappingsAndFileAttributes) {
  struct Case {
    const char* expression;
    bool ok;
  } const cases[] = {{"MappData(a/b)", true}, {"mappdata(x)", true}, {"$filekO.name", true}, {"MappData(a/b", false}};
  // Case doesn't matter for either form, but the closing bracket does. The message is compared
  // just when the expression is refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    std::string message;
    EXPECT_EQ(CheckFieldExpression(c.expression, message), c.ok);
    if (!c.ok) {
      EXPECT_EQ(message,
                "Выражение для значения поля должно иметь одно из следующих значений: MappData(<строка маппинга>), "
                "$FileKO.Name, $FileKO.FullName, $FileKO.GUID, $FileKO.DateCreate, $FileKO.DateModify, "
                "$FileKO.DateOpen, $FileKO.HashCalc, $FileKO.HashEntry, $FileArchKO.Name, $FileArchKO.FullName, "
                "$FileArchKO.GUID, $FileArchKO.DateCreate, $FileArchKO.DateModify, $FileArchKO.DateOpen.");
    }
  }
}

TEST(FieldValueExpressions, CheckFieldMappingTriesPathDateDifferenceAndElementPath) {
  // The last two cases succeed through another field's Id. For a-x/b.c the part after the slash
  // matches b_c, with the dot read as an underscore; for a/b-x.c the whole path matches a_b-x_c,
  // with slash and dot replaced. Both turn the kind into fkFieldElement.
  struct Case {
    const char* origin;
    TMDOFieldKind kind;
    const char* otherField;  // another field of the list, or none
    bool valid;
    TMDOFieldKind kindAfter;
  } const cases[] = {
      {"FLD", fkUnknown, nullptr, true, fkUnknown},  // Origin = Id
      {"Doc/Rec/Sum", fkFieldAttr, nullptr, true, fkFieldAttr},
      {"a-b", fkFieldAttr, nullptr, false, fkFieldAttr},
      {"DTDIFF(D1, $D2, $DAY)", fkFieldAttr, nullptr, true, fkFieldAttr},
      {"DTDIFF(D1, D2, DAY)", fkFieldAttr, nullptr, false, fkFieldAttr},
      {"a-x/b.c", fkUnknown, "b_c", true, fkFieldElement},
      {"a/b-x.c", fkUnknown, "a_b-x_c", true, fkFieldElement},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.origin);
    // The list is built anew for each case, since the check may change FieldKind and looks through
    // the other fields.
    TMDODatasetKOFields fields(nullptr);
    TMDODatasetKOField* f = fields.Add();
    f->Id = "FLD";
    f->Origin = c.origin;
    f->MappingXML = c.origin;
    f->FieldKind = c.kind;
    if (c.otherField) fields.Add()->Id = c.otherField;
    EXPECT_EQ(CheckFieldMapping(fields, *f), c.valid);
    EXPECT_EQ(f->FieldKind, c.kindAfter);
  }
}

TEST(FieldValueExpressions, AnEmptyValueIsNeverAnIgnoredSpecialValue) {
  TAppParams appParams;
  TMDODataset target(nullptr, appParams);
  TMDODatasetField& dsField = *target.Fields().Add();
  dsField.PRecDataset = &target;
  dsField.TypeField = tfSTRING;
  dsField.SetIgnoreSVal = {"-"};
  // The type and the ignored values are set before Prep, which readies the field for the
  // comparisons below.
  dsField.Prep();
  TMDODatasetKO ds(nullptr);
  TMDODatasetKOField* f = ds.Fields().Add();
  f->Prep(&ds);
  // The length, not the buffer, says what the value is: zero means empty. The dash written next
  // becomes a value once the length is 1.
  f->ValueStringLen = 0;
  EXPECT_FALSE(IsIgnoreSVal(dsField, *f));
  f->ValueString[0] = '-';
  f->ValueStringLen = 1;
  EXPECT_TRUE(IsIgnoreSVal(dsField, *f));
  // The length stays 1 and just the character changes, so the answer depends on the content and
  // not on the value being one character long.
  f->ValueString[0] = '+';
  EXPECT_FALSE(IsIgnoreSVal(dsField, *f));
}

}  // namespace
}  // namespace zavek
