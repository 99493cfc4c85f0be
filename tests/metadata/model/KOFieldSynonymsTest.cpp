// The synonyms of an external field: their text form and check, the special
// positions found once, and the per-record replacement in the field's own
// buffers.
#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"
#include "metadata/model/MDODatasetKO.h"
#include "platform/Cp1251.h"

namespace zavek {
namespace {

// An external data set with one field carrying the synonyms of the text.
struct TSynonymField {
  explicit TSynonymField(std::string_view synonyms) {
    field = ds.Fields().Add();
    field->Id = "F";
    field->TypeField = tfSTRING;
    ParseKOFieldSynonyms(synonyms, field);
    field->Prep(&ds);
  }
  // The raw value as the parser leaves it (current = raw).
  void SetValue(std::string_view v) {
    std::memcpy(field->ValueStrSrc.data(), v.data(), v.size());
    field->ValueStrSrcLen = static_cast<int32_t>(v.size());
    std::memcpy(field->ValueString.data(), v.data(), v.size());
    field->ValueStringLen = static_cast<int32_t>(v.size());
  }
  std::string Value() const {
    return field->ValueStringLen < 0 ? "<none>" : std::string(field->ValueString.data(), field->ValueStringLen);
  }
  TMDODatasetKO ds{nullptr};
  TMDODatasetKOField* field = nullptr;
};

TEST(KOFieldSynonyms, ReplaceValuesByTheFirstMatchingPair) {
  struct Case {
    const char* synonyms;
    const char* value;
    bool matched;
    const char* result;
  } const cases[] = {
      {"X?Z//A?C", "ABC", true, "XBZ"},
      {"X?Z//A?C", "ABCD", false, "ABCD"},  // the lengths differ
      {"CD*//AB*", "ABxyz", true, "CDxyz"},
      {"CD*//AB*", "AB", true, "CD"},  // a star stands for nothing, never for itself
      {"XYZ*//*", "", true, "XYZ"},
      {"X*YZ//Q*", "Qab", true, "XabYZ"},
      {"R//A*B", "AxB", true, "R"},
      {"R//A*B", "AxyzB", true, "R"},
      {"R//A*B", "AB", false, "AB"},  // an inner star needs a character
      {" //A", "A", true, "<none>"},  // a blank destination removes the value
      {"E// ", "", true, "E"},  // a blank source is the empty value
      {"1//A//2//A?", "AB", true, "2"},  // pairs are tried in order
      {"1//A//2//B", "B", true, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.synonyms) + " on " + c.value);
    TSynonymField s(c.synonyms);
    s.SetValue(c.value);
    EXPECT_EQ(s.field->SynonimReplace(0, false), c.matched);
    EXPECT_EQ(s.Value(), c.result);
  }
}

TEST(KOFieldSynonyms, QuotedValuesKeepTheirQuotesOrStayAsTheyWere) {
  TSynonymField s("CD//AB");
  s.SetValue("'AB'");
  EXPECT_TRUE(s.field->SynonimReplace('\'', false));
  EXPECT_EQ(s.Value(), "'CD'");

  s.SetValue("'XY'");
  EXPECT_FALSE(s.field->SynonimReplace('\'', false));
  EXPECT_EQ(s.Value(), "'XY'");

  // A removed value stays removed: no quotes come back around nothing.
  TSynonymField r(" //AB");
  r.SetValue("'AB'");
  EXPECT_TRUE(r.field->SynonimReplace('\'', false));
  EXPECT_EQ(r.field->ValueStringLen, -1);
}

TEST(KOFieldSynonyms, AValueThatWouldOverrunTheBufferIsRefused) {
  // A star destination grows the value by its other characters.
  TSynonymField s("*XY//*");
  const std::string full(TMDODatasetKOField::kValueBufferSize - 1, 'v');
  s.SetValue(full);
  const std::string err = ErrorOf([&] { s.field->SynonimReplace(0, false); });
  EXPECT_EQ(err.rfind("Ошибка в функции TMDODatasetKOField.SynonimReplace.\r\n"
                      "Ошибка в процедуре TMDODatasetKOField.Replace.\r\n",
                      0),
            0u)
      << err;
}

TEST(KOFieldSynonyms, TextFormRoundTripsDestinationFirst) {
  TMDODatasetKOField f(nullptr);
  ParseKOFieldSynonyms("D1//S1//D2//S2", &f);
  ASSERT_EQ(f.SynonimArrHB, 1);
  EXPECT_EQ(f.SynonimArr[0].DstStr, "D1");
  EXPECT_EQ(f.SynonimArr[0].SrcStr, "S1");
  EXPECT_EQ(f.SynonimArr[1].DstStr, "D2");
  EXPECT_EQ(f.SynonimArr[1].SrcStr, "S2");
  EXPECT_EQ(KOFieldSynonymsToStr(f.SynonimArr), "D1//S1//D2//S2");
  EXPECT_EQ(f.SrcSynonym(), "D1//S1//D2//S2");
}

TEST(KOFieldSynonyms, CheckGivesItsThreeFindings) {
  struct Case {
    const char* text;
    const char* message;
  } const cases[] = {
      {"", ""},
      {"a//s//b//t", ""},
      {"a//b//c",
       "Количество разделителей \"//\" в значении должно быть нечетным. Обнаруженное количество разделителей: 2."},
      {"a//s//b//s", "В перечисленных синонимах обнаружено повторение значения \"s\"."},
      {"x//x",
       "Исходное значение и значение синонима должны быть уникальными. В перечисленных синонимах обнаружена подмена "
       "значения на идентичное (\"x\" на \"x\")."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string message = "stale";
    EXPECT_EQ(CheckKOFieldSynonyms(c.text, message), *c.message == 0);
    EXPECT_EQ(message, c.message);
  }
}

TEST(KOFieldSynonyms, PrepareRefusesTouchingSpecialsAndTwoDestinationStars) {
  struct Case {
    const char* synonyms;
    const char* inner;  // empty: accepted
  } const cases[] = {
      {"X//A?*", "Подряд спец символы ? и * стоять не могут."},
      {"A*?//X", "Подряд спец символы ? и * стоять не могут."},
      {"*A*//X", "Маски ** быть не может."},
      {"X//*A*", ""},  // a source may hold several stars apart
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.synonyms);
    TMDODatasetKO ds(nullptr);
    TMDODatasetKOField* f = ds.Fields().Add();
    f->Id = "F";
    ParseKOFieldSynonyms(c.synonyms, f);
    const std::string err = ErrorOf([&] { f->Prep(&ds); });
    if (*c.inner == 0) {
      EXPECT_EQ(err, "(no exception)");
    } else {
      EXPECT_EQ(err, std::string("Сбой подготовки поля \"F\" к выполнению.\r\n"
                                 "Сбой подготовки списка синонимов для поля \"F\".\r\n") +
                         c.inner);
    }
  }
}

}  // namespace
}  // namespace zavek
