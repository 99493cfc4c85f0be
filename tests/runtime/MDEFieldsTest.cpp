/*
 * Checks the run-time field wrappers and their lists: searches with their error texts, the resets
 * between records and links, duplicates, and the comparison with the header of a file. A TMDEField
 * refers to a model field on the external side (fFieldKO), on the data-set side (fFieldDS) or on
 * both, and its methods change that model object directly. The tests therefore set values in the
 * model, call the wrapper and read the model again. The side must be set by PrepBy_KO, PrepBy_DS
 * or Duplicate before a method for that side is used.
 */
#include "runtime/MDEFields.h"

#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"
#include "metadata/model/MDODataset.h"
#include "platform/Cp1251.h"
#include "runtime/MDEList.h"

namespace zavek {
namespace {

// The literals here are UTF-8, while the lists hold Windows-1251 text with one byte per letter, so
// Cyrillic ids are converted before they are stored or searched.
std::string W(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// An external field list with two equal ids in different case, a Cyrillic
// id and a virtual one; each field has its prepared buffers.
struct KOFields {
  // The wrappers point into this list, so it is declared first and outlives them.
  TMDODatasetKOFields model{nullptr};
  TMDEFields fields;

  explicit KOFields(std::initializer_list<std::pair<const char*, const char*>> idsAndNames) {
    for (const auto& [id, name] : idsAndNames) {
      TMDODatasetKOField* f = model.Add();
      f->Id = W(id);
      f->Name = W(name);
      // The resets write to the first byte, so the buffers must have their size before a wrapper
      // is used.
      f->ValueStrSrc.assign(TMDODatasetKOField::kValueBufferSize, 0);
      f->ValueString.assign(TMDODatasetKOField::kValueBufferSize, 0);
    }
    fields.PrepBy_KO(model);
  }
  // Turns a found pointer into a position, so that a table can state its results as numbers. Null
  // gives -1, like a field that is not in the list.
  int32_t IndexOf(const TMDEField* f) const {
    for (int32_t i = 0; i < fields.Count(); ++i)
      if (fields.Items(i) == f) return i;
    return -1;
  }
};

TEST(MDEFields, SearchByIdIsExactOrFoldedItemByItem) {
  KOFields ko({{"A", ""}, {"F1", ""}, {"f1", ""}, {"поле", ""}});
  struct Case {
    const char* id;
    TOptionFindByStrIdSet options;
    int32_t found;  // -1 none
  };
  // The list is walked from the front and the first match wins. That is why "f1" finds position 2
  // when compared exactly but position 1 when case is ignored.
  const Case cases[] = {
      {"f1", {}, 2},
      {"F1", {}, 1},
      {"f1", {fbsIgnoreCase}, 1},  // "F1" comes first and answers folded
      {"x", {}, -1},
      {"ПОЛЕ", {}, -1},
      {"ПОЛЕ", {fbsIgnoreCase}, 3},  // the code page's letters fold in field lists
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(ko.IndexOf(ko.fields.FieldByID_KO(W(c.id), c.options)), c.found);
  }
  EXPECT_EQ(ko.fields.FieldByID_DS("A"), nullptr);  // external fields have no data-set side
  // Numbers count from 1, so 3 is position 2; a number past the end gives null when no option asks
  // for an exception.
  EXPECT_EQ(ko.IndexOf(ko.fields.FieldByNPP_KO(3)), 2);
  EXPECT_EQ(ko.fields.FieldByNPP_KO(9), nullptr);
}

TEST(MDEFields, FailedSearchJoinsBothTextsByCrLf) {
  KOFields ko({{"A", ""}});
  struct Case {
    std::function<void()> call;
    const char* text;
  };
  // The texts are compared as a whole, so a changed message has to be changed here as well. The
  // outer text says what was attempted, the inner one what was not found.
  const Case cases[] = {
      {[&] { ko.fields.FieldByID_KO("f1", {fbsExceptionIfNull}); },
       "Сбой поиска поля ЗНД, связанного с операцией по идентификатору \"f1\".\r\n"
       "Не найдено описание поля связанного с операцией по идентификатору \"f1\"."},
      {[&] { ko.fields.FieldByNPP_DS(4, {fbsExceptionIfNull, fbsIgnoreCase}); },
       "Сбой поиска поля, связанного с операцией по номеру \"4\".\r\n"
       "Не найдено поле, связанное с операцией по номеру \"4\"."},
      {[] { RaiseMDENotFoundNPP(mlkOperations, 0); },
       "Сбой получения операции по прядковому номеру.\r\nОперация с номером \"0\" не найдена."},
      {[] { RaiseMDENotFoundNPP(mlkVars, 2); },
       "Сбой поиска Var, связанного с операцнией по номеру \"2\".\r\n"
       "Не найдено Var, связанное с операцией по номеру \"2\"."},
      {[] { RaiseMDENotFoundCode(mlkErrors, 17); },
       "Сбой поиска Error, связанного с операцнией по коду \"17\".\r\n"
       "Не найдено Error, связанное с операцией по коду \"17\"."},
      {[] { RaiseMDENotFoundId(mlkDataSetsKOE, W("ИД1")); },
       "Сбой поиска связи ЗНД с операцией с идентификатором \"ИД1\".\r\n"
       "Не найдена связь ЗНД с операцией с идентификатором \"ИД1\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ErrorOf(c.call), c.text);
  }
}

TEST(MDEFields, ListTableHasEveryListOnceAndItsOwnFolding) {
  const auto& all = MDEListTextsAll();
  // mlkOperations is the last kind, so the table has that many entries plus one, and its order
  // must follow the enumeration because the kind serves as the index.
  ASSERT_EQ(all.size(), size_t{mlkOperations} + 1);
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(all[i].Name);
    EXPECT_EQ(all[i].Kind, static_cast<TMDEListKind>(i));
    EXPECT_NE(all[i].PrepList, nullptr);
    // Every list is searched at least one way, with both of its texts.
    EXPECT_TRUE((all[i].NotFoundId && all[i].SearchFailId) || (all[i].NotFoundNPP && all[i].SearchFailNPP));
    // The two texts for a kind of search come together or not at all; one alone would leave half
    // of the joined message empty.
    EXPECT_EQ(!all[i].NotFoundId, !all[i].SearchFailId);
    EXPECT_EQ(!all[i].NotFoundNPP, !all[i].SearchFailNPP);
  }
  // Variables and constants fold only A to Z; the others the code page's letters.
  EXPECT_TRUE(MDEIdMatches(mlkVars, "Abc", "aBC", {fbsIgnoreCase}));
  EXPECT_FALSE(MDEIdMatches(mlkConsts, W("Я"), W("я"), {fbsIgnoreCase}));
  EXPECT_TRUE(MDEIdMatches(mlkRules, W("Я"), W("я"), {fbsIgnoreCase}));
  EXPECT_FALSE(MDEIdMatches(mlkRules, W("Я"), W("я"), {}));
  EXPECT_STREQ(MDEListTexts(mlkFieldsDS).PrepItem, "Сбой подготовки FeildInfo: \"%s\".");
}

// After a reset the old bytes remain behind the first one. "abc" becomes a zero followed by "bc",
// so a reader must go by the length and not by the size of the buffer.
TEST(MDEFields, ResetsTouchFirstByteAndLengthOnly) {
  KOFields ko({{"A", ""}});
  TMDODatasetKOField& x = *ko.model.Items(0);
  std::memcpy(x.ValueStrSrc.data(), "abc", 3);
  x.ValueStrSrcLen = 3;
  std::memcpy(x.ValueString.data(), "xyz", 3);
  x.ValueStringLen = 3;
  x.ValueCurrency = TExtendedX87(5.0L);
  x.FieldIsNull = 0;
  x.FieldIsEmpty = x.FieldIsNepred = x.FieldIsIgnoreVal = 1;
  x.FieldIsNone = false;
  x.FormatConvPos = 4;
  ko.fields.Items(0)->InitAfterRow_KO();
  EXPECT_EQ(x.ValueStrSrc[0], 0);
  EXPECT_EQ(x.ValueStrSrc[1], 'b');
  EXPECT_EQ(x.ValueString[0], 0);
  EXPECT_EQ(x.ValueString[2], 'z');
  EXPECT_EQ(x.ValueStrSrc.size(), size_t{TMDODatasetKOField::kValueBufferSize});
  EXPECT_EQ(x.ValueStrSrcLen + x.ValueStringLen, 0);
  EXPECT_EQ(x.ValueCurrency.Value(), 0.0L);
  // A fresh record starts as null and as none. The other three flags are cleared, since they
  // describe a value that has been read.
  EXPECT_EQ(x.FieldIsNull, 1);
  EXPECT_EQ(x.FieldIsEmpty + x.FieldIsNepred + x.FieldIsIgnoreVal, 0);
  EXPECT_TRUE(x.FieldIsNone);
  EXPECT_EQ(x.FormatConvPos, -1);

  TMDODatasetField d(nullptr);
  // Filled with a visible letter in all three output buffers, so that a reset that clears more
  // than the first byte would show.
  d.ValueStrOut.assign(8, 'q');
  d.ValueStrOutDB.assign(8, 'q');
  d.ValueStrOutNotDB.assign(8, 'q');
  d.ValueStrOutLen = d.ValueStrOutLenDB = d.ValueStrOutNotDBLen = 8;
  d.FieldIsNull = 0;
  d.FieldIsNone = false;
  d.FractionLen = 2;
  d.FormatConvPos = 3;
  TMDEField f;
  f.PrepBy_DS(&d);
  f.InitAfterRow_DS();
  for (const auto* buffer : {&d.ValueStrOut, &d.ValueStrOutDB, &d.ValueStrOutNotDB}) {
    EXPECT_EQ((*buffer)[0], 0);
    EXPECT_EQ((*buffer)[1], 'q');
  }
  EXPECT_EQ(d.ValueStrOutLen + d.ValueStrOutLenDB + d.ValueStrOutNotDBLen, 0);
  EXPECT_EQ(d.FieldIsNull, 1);
  EXPECT_TRUE(d.FieldIsNone);
  EXPECT_EQ(d.FractionLen, 0);
  EXPECT_EQ(d.FormatConvPos, -1);
}

TEST(MDEFields, LinkInitKeepsOrRestoresSuppliers) {
  KOFields ko({{"A", ""}, {"B", ""}});
  TMDODatasetField d(nullptr);
  TMDEField f;
  f.PrepBy_DS(&d);
  struct Case {
    bool assigned;
    TMDEField* oldSupplier;
    std::vector<void*> after;
  };
  TMDEField* a = ko.fields.Items(0);
  TMDEField* b = ko.fields.Items(1);
  // The flag passed in decides about the suppliers: true keeps the list, false replaces it by the
  // default supplier, or by nothing when there is none.
  const Case cases[] = {
      {true, nullptr, {a, b}},  // kept as it is
      {false, nullptr, {}},     // no default supplier: emptied
      {false, a, {a}},          // back to the default supplier alone
  };
  for (const Case& c : cases) {
    // Set again for each case, since LinkInit_DS changes the field. The target starts out bound to
    // b, so a binding left over from before would be noticed.
    d.PFieldsKOInfo = {{a, -1}, {b, -1}};
    d.POldFieldForLnk = c.oldSupplier;
    d.AssignedAfterRow = true;
    d.PValueStrSrc = b->ValueStrSrcData();
    f.LinkInit_DS(c.assigned);
    std::vector<void*> suppliers;
    for (const TFieldKOInfo& s : d.PFieldsKOInfo) suppliers.push_back(s.FieldKO);
    EXPECT_EQ(suppliers, c.after);
    EXPECT_EQ(d.PFieldKOAssigned, c.assigned);
    EXPECT_FALSE(d.AssignedAfterRow);
    // Whatever happens to the suppliers, the target stops reading the old source and points to its
    // own empty value again. It must never be left pointing at a buffer of the previous link.
    EXPECT_EQ(d.PValueStrSrc, &d.ValueStrEmptyDef);
    EXPECT_EQ(d.PValueStringLen, &d.ValueStrEmptyDefLen);
  }
  TMDODatasetKOField& x = *ko.model.Items(0);
  x.PRecField = &d;
  x.PRecFieldAssigned = true;
  a->LinkInit_KO();
  EXPECT_EQ(x.PRecField, nullptr);
  EXPECT_FALSE(x.PRecFieldAssigned);
}

TEST(MDEFields, DuplicateOwnsFreshModelObjectsWithOwnBuffers) {
  KOFields ko({{"A", "Имя"}});
  TAppParams appParams;
  TMDODataset dataSet(nullptr, appParams);
  TMDEField* src = ko.fields.Items(0);
  // Set on the source to show that the flag is carried over to the duplicate.
  src->LinkIsConst = true;
  {
    TMDEField dup;
    // Unlike PrepBy, this creates new model objects that belong to the wrapper. Both sides exist
    // afterwards, although the source had just the external one.
    dup.Duplicate(*src, nullptr, &dataSet);
    ASSERT_NE(dup.fFieldKO, nullptr);
    ASSERT_NE(dup.fFieldDS, nullptr);
    EXPECT_TRUE(dup.Owns());
    EXPECT_TRUE(dup.LinkIsConst);
    EXPECT_NE(dup.fFieldKO, src->fFieldKO);
    EXPECT_EQ(dup.fFieldKO->Id, "A");
    EXPECT_EQ(dup.fFieldDS->PRecDataset, &dataSet);
    // Two different things are compared: here the slot that a target points to, below the buffer
    // itself. Sharing either one would let the duplicate and the source overwrite each other.
    EXPECT_NE(dup.ValueStrSrcData(), src->ValueStrSrcData());
    EXPECT_NE(dup.fFieldKO->ValueStrSrc.data(), src->fFieldKO->ValueStrSrc.data());
    ASSERT_EQ(dup.fFieldKO->ValueString.size(), size_t{TMDODatasetKOField::kValueBufferSize});
    // A copy of the duplicate refers to its objects and never frees them.
    TMDEField copy;
    // Ownership stays with dup. If the copy owned the objects as well, they would be freed twice
    // at the end of this block.
    copy.Assign(dup);
    EXPECT_EQ(copy.fFieldKO, dup.fFieldKO);
    EXPECT_FALSE(copy.Owns());
  }
  // A field made by PrepBy frees nothing: the model field is still whole.
  { TMDEField plain; plain.PrepBy_KO(ko.model.Items(0)); }
  // Read after the duplicate, its copy and the plain wrapper are gone, to show that none of them
  // freed the source's model field.
  EXPECT_EQ(ko.model.Items(0)->Name, W("Имя"));
}

TEST(MDEFields, MissingFieldsSkipVirtualOnesAndListTheRest) {
  KOFields ko({{"A", "Альфа"}, {"$V", "Виртуальное"}, {"B", "Бета"}, {"C", "Цэ"}});
  struct Case {
    std::vector<const char*> header;
    bool missing;
    const char* text;
  };
  // The order of the header does not matter. Missing fields are listed in the order of the field
  // list, as id and name in quotes, joined by a comma.
  const Case cases[] = {
      {{"A", "B", "C", "$V"}, false, ""},
      {{"C", "B", "A"}, false, ""},  // only the virtual field is absent
      {{"B"}, true, "\"A: Альфа\", \"C: Цэ\""},
  };
  for (const Case& c : cases) {
    std::vector<TIndexField> header;
    for (const char* name : c.header) header.push_back({name, 0, 0, false});
    // Starts with old text to show that it is emptied when nothing is missing.
    std::string text = "stale";
    EXPECT_EQ(ko.fields.GetMissingFields(header, text), c.missing);
    EXPECT_EQ(Cp1251ToUtf8(text), c.text);
  }
}

TEST(MDEFields, IndexFieldByNameComparesUpperCasedIds) {
  KOFields ko({{"a1", ""}, {"поле", ""}});
  // The id of the field is converted to upper case, the argument is not: "a1" is found as "A1",
  // but a search for "a1" fails even though the id is spelled that way.
  EXPECT_EQ(ko.fields.GetIndexFieldByName("A1"), 0);
  EXPECT_EQ(ko.fields.GetIndexFieldByName(W("ПОЛЕ")), 1);
  EXPECT_EQ(ko.fields.GetIndexFieldByName("a1"), -1);  // the caller passes upper case
}

TEST(MDEFields, StateItemsPointAtTheModelFieldOfTheSide) {
  TMDODatasetField d(nullptr);
  d.ValNepredMSSQL = "NULL";
  // The pointer refers to the string's own storage, so the string must not change after this line.
  d.ValNepredPtrMSSQL = d.ValNepredMSSQL.c_str();
  d.ValNepredLenMSSQL = 4;
  TMDEField f;
  f.PrepBy_DS(&d);
  // The second argument selects the side: false is the data set, true the external field. The
  // address of the model member is returned, not a copy of its value.
  EXPECT_EQ(f.StateItem(fsiBuffLen, false, tsubdMSSQL), &d.ValueStrOutLen);
  EXPECT_STREQ(static_cast<char*>(f.StateItem(fsiValIsNepredStr, false, tsubdMSSQL)), "NULL");
  EXPECT_STREQ(static_cast<char*>(f.StateItem(fsiValIsNepredStr, false, tsubdORACLE)), "");  // unset: empty
  EXPECT_EQ(f.StateItem(fsiValIsNepredLen, false, tsubdORACLE), &d.ValNepredLenORACLE);
  // The separator is not kept in the field but in its parent data set, and this field has none, so
  // the call raises.
  EXPECT_EQ(ErrorOf([&] { f.StateItem(fsiDecimalSepArr, false, tsubdMSSQL); }),
            "Не определен набор-родитель для поля.");
  // The wrapper was prepared for the data-set side only, so asking for the external one raises
  // instead of returning null.
  EXPECT_EQ(ErrorOf([&] { f.StateItem(fsiIsNull, true, tsubdMSSQL); }), "Поле не найдено.");
}

}  // namespace
}  // namespace zavek
