/*
 * Checks how a run-time external data set, and an operation's list of them, are built from the
 * metadata. The fixture makes the metadata sets, PrepBy ties run-time sets to them by pointer, and
 * the format, index and copy steps are then tried on the result. File settings belong to the
 * metadata side, so what FileFormat_Prep writes through a run-time set shows up in the fixture's
 * objects until FileFormat_Clear. For a list the order is PrepBy, then DSKOI_A_Set to choose the
 * driving set, then Assign for a worker's copy.
 */
#include "runtime/MDEDataSetKO.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOMetadata.h"
#include "runtime/MDEIndex.h"
#include "runtime/MDETestFakes.h"

namespace zavek {
namespace {

// A metadata root with external data sets K1 and K2, each with settings
// whose calendar formats the CFG left empty.
struct KOFixture {
  // Stands before md because members are initialised in declaration order and md's initialiser
  // takes it.
  TAppParams AppParams;
  TMDOMetadata md{AppParams};

  // The settings carry the set's id and are in md before Prep runs; the tests later reach them
  // through the set's FileSetting pointer.
  TMDODatasetKO* AddSet(const char* id) {
    TMDOFileSetting* fs = md.FileSettings().Add();
    fs->DatasetKOId = id;
    fs->SkeepHeaderRows = 1;
    // Lies past the single skipped row on purpose: with 3 here and 1 skipped, PrepBy must arrive
    // at HeaderRowPos 1.
    fs->HeaderPos = 3;
    fs->AllowQuotedFields = efqfSetOn;
    // Of the two characters given, QuoteCH takes the first, the apostrophe.
    fs->QuoteChars = "'\"";
    TMDODatasetKO* k = md.DatasetsKO().Add();
    k->Id = id;
    AddField(*k, "D", tfDATE, 0);
    AddField(*k, "S", tfSTRING, 12);
    // The one field that VirtualFieldsCount counts; it still has its place in Fields and
    // FieldsUsed, at index 2.
    AddField(*k, "$V", tfSTRING, 5);
    k->Prep(&md);
    return k;
  }
  static void AddField(TMDODatasetKO& k, const char* id, enumTypeField type, int32_t width) {
    TMDODatasetKOField* f = k.Fields().Add();
    f->Id = id;
    f->TypeField = type;
    f->WidthRec = {width, 0};
  }
};

TEST(MDEDataSetKO, PrepByTakesTheFileSettingsAndAFreshRunTimeId) {
  // Declared before the run-time sets, so the metadata they point to is destroyed after them.
  KOFixture fx;
  TMDODatasetKO* k = fx.AddSet("K1");
  TMDEDataSetKO set;
  set.PrepBy(*k);
  EXPECT_EQ(set.DataSetKO(), k);
  ASSERT_EQ(set.IdMDEKO().size(), 34u);
  EXPECT_EQ(set.IdMDEKO().substr(0, 2), "ID");
  EXPECT_EQ(set.HeaderRowPos, 1);  // never below the rows skipped
  EXPECT_EQ(set.QuoteCH, '\'');
  EXPECT_EQ(set.Fields.Count(), 3);
  ASSERT_EQ(set.FieldsUsed.size(), 3u);
  EXPECT_EQ(set.FieldsUsed[2], set.Fields.Items(2));
  EXPECT_EQ(set.VirtualFieldsCount(), 1);
  int64_t elsewhere = 9;
  set.XMLRecIdRowNumbNL = &elsewhere;
  set.SetXMLRecIdRowNumbNL_Def(5);
  set.XMLRecIdRowNumbNL_SetDef();
  EXPECT_EQ(*set.XMLRecIdRowNumbNL, 5);
  EXPECT_EQ(set.HdrFileIndex(), set.FileIndex());
  // A second run-time set over the same metadata: the id belongs to the run-time object, not to
  // the description.
  TMDEDataSetKO other;
  other.PrepBy(*k);
  EXPECT_NE(other.IdMDEKO(), set.IdMDEKO());
}

TEST(MDEDataSetKO, DefaultFormatsFollowTheFileFormatUntilCleared) {
  KOFixture fx;
  TMDODatasetKO* k = fx.AddSet("K1");
  TMDEDataSetKO set;
  set.PrepBy(*k);
  TMDOFileSetting& fs = *k->FileSetting;
  struct Case {
    enumFormatFile format;
    const char* date;
    const char* time;
  };
  const Case cases[] = {{ffDBF, "yyyymmdd", "yyyymmddhh:nn:ss.zzz"},
                        {ffTXT, "dd.mm.yyyy", "hh:nn:ss.zzz"},
                        {ffXML, "dd.mm.yyyy", "hh:nn:ss.zzz"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    set.FileFormat_Prep(c.format);
    EXPECT_EQ(fs.DateFormatA, std::vector<std::string>{c.date});
    EXPECT_EQ(fs.TimeFormatA, std::vector<std::string>{c.time});
    EXPECT_EQ(fs.DateFormatArr.size(), 1u);
    EXPECT_FALSE(set.DateFormatLogStr.empty());
    // All cases share one settings object, so the defaults must go before the next format is
    // prepared.
    set.FileFormat_Clear();
    EXPECT_TRUE(fs.DateFormatA.empty());
    EXPECT_TRUE(fs.DateFormatArr.empty());
    EXPECT_TRUE(set.DateFormatLogStr.empty());
  }
  // A list the CFG gave is kept.
  fs.DateFormatA = {"yyyy-mm-dd"};
  // Set by hand with the list, which is filled only after the metadata was prepared; the entry
  // must then neither turn into "yyyymmdd" nor be cleared.
  fs.DateFormatEmp = false;
  set.FileFormat_Prep(ffDBF);
  set.FileFormat_Clear();
  EXPECT_EQ(fs.DateFormatA, std::vector<std::string>{"yyyy-mm-dd"});
}

TEST(MDEDataSetKO, DbfFieldSizesComeFromFormatsAndWidths) {
  KOFixture fx;
  TMDODatasetKO* k = fx.AddSet("K1");
  TMDEDataSetKO set;
  set.PrepBy(*k);
  // D is declared with width 0, so its size must come from the default date format that this call
  // fills in.
  set.FileFormat_Prep(ffDBF);
  EXPECT_EQ(k->Fields().Items(0)->MaxSize, 8);   // "yyyymmdd"
  EXPECT_EQ(k->Fields().Items(1)->MaxSize, 12);  // the declared width
  set.FileFormat_Clear();
}

TEST(MDEDataSetKO, OperationListHoldsEachNamedSetOnce) {
  KOFixture fx;
  fx.AddSet("K1");
  fx.AddSet("K2");
  TMDOFieldLinks fieldLinks(nullptr);
  // K2 is named three times in all and K1 once, by the index link: four mentions give two sets, in
  // order of first mention and not in metadata order, where K1 is first.
  fieldLinks.Add()->DatasetKOId = "K2";
  fieldLinks.Add()->DatasetKOId = "K2";
  TMDOIndexLinks indexLinks(nullptr);
  TMDOIndexLink* il = indexLinks.Add();
  il->DatasetKO1Id = "K2";
  il->DatasetKO2Id = "K1";
  TMDEDataSetsKO sets;
  sets.PrepBy(&fieldLinks, &indexLinks, &fx.md.DatasetsKO());
  ASSERT_EQ(sets.Count(), 2);
  EXPECT_EQ(sets.Items(0)->DataSetKO()->Id, "K2");
  EXPECT_EQ(sets.Items(1)->NumbInOperS, "1");
  EXPECT_EQ(sets.DSKOByDSKOId("k1", {fbsIgnoreCase}), sets.Items(1));
  EXPECT_EQ(sets.DSKOIByDSKOEId(sets.Items(0)->IdMDEKO()), sets.Items(0));
  // Without an index that heads a chain the first set drives the pass.
  sets.DSKOI_A_Set();
  EXPECT_EQ(sets.DSKOI_A, sets.Items(0));
  EXPECT_TRUE(sets.Items(0)->DataSetKO()->IsMain);

  struct Case {
    const TMDOFieldLinks* links;
    TMDODatasetsKO* rec;
    const char* text;
  };
  // No metadata set has this id, so the last PrepBy below must fail even with both lists present.
  fieldLinks.Add()->DatasetKOId = "K9";
  const Case cases[] = {
      {nullptr, &fx.md.DatasetsKO(), "Сбой подготовки DataSetsKOInfo.\r\nНе определено описание операции."},
      {&fieldLinks, nullptr, "Сбой подготовки DataSetsKOInfo.\r\nНе определен список ВНД."},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf([&] { sets.PrepBy(c.links, nullptr, c.rec); }), c.text);
  // A search from the end limited to position 0 tests for a prefix, so the reason after the first
  // line is left open.
  EXPECT_EQ(ErrorOf([&] { sets.PrepBy(&fieldLinks, nullptr, &fx.md.DatasetsKO()); })
                .rfind("Сбой подготовки DataSetsKOInfo.\r\n", 0),
            0u);
}

TEST(MDEDataSetKO, WorkerCopySharesModelsAndKeepsPositionsAndDriver) {
  KOFixture fx;
  fx.AddSet("K1");
  fx.AddSet("K2");
  TMDOFieldLinks fieldLinks(nullptr);
  fieldLinks.Add()->DatasetKOId = "K1";
  fieldLinks.Add()->DatasetKOId = "K2";
  TMDEDataSetsKO sets;
  sets.PrepBy(&fieldLinks, nullptr, &fx.md.DatasetsKO());
  sets.DSKOI_A_Set();
  TMDEDataSetsKO copy;
  copy.Assign(sets);
  ASSERT_EQ(copy.Count(), 2);
  // The driver is the copy's own item at the same position, not a pointer into the source list.
  EXPECT_EQ(copy.DSKOI_A, copy.Items(0));
  EXPECT_EQ(copy.Items(1)->IdMDEKO(), sets.Items(1)->IdMDEKO());
  EXPECT_EQ(copy.Items(1)->NumbInOper, 1);
  EXPECT_EQ(copy.Items(1)->Fields.Items(0)->fFieldKO, sets.Items(1)->Fields.Items(0)->fFieldKO);
  // The field model stays with the source list, so destroying the copy must not free it.
  EXPECT_FALSE(copy.Items(1)->Fields.Items(0)->Owns());
}

TEST(MDEDataSetKO, EveryIndexReadsThroughItsOwnCopyFreedWithIt) {
  TFakeIndexSide side;
  // Lives outside the inner block, so the count can still be read once the sets are gone.
  int& freed = side.Freed;
  {
    KOFixture fx;
    fx.AddSet("K1");
    TMDODatasetKO* k2 = fx.AddSet("K2");
    k2->Indexes().Add()->Id = "HEAD";
    k2->Indexes().Add()->Id = "CHILD";
    TMDOFieldLinks fieldLinks(nullptr);
    fieldLinks.Add()->DatasetKOId = "K1";
    fieldLinks.Add()->DatasetKOId = "K2";
    TMDEDataSetsKO sets;
    sets.PrepBy(&fieldLinks, nullptr, &fx.md.DatasetsKO());
    TMDEDataSetKO& set = *sets.Items(1);
    ASSERT_EQ(set.Indexes->Count(), 2);
    TMDEDataSetKO* a = set.Indexes->Item(0)->OwnDataSetKO();
    TMDEDataSetKO* b = set.Indexes->Item(1)->OwnDataSetKO();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Indexes->Count(), 0);  // a copy has no indexes of its own
    EXPECT_EQ(b->NumbInOper, 1);
    EXPECT_NE(a->DataSetKO(), k2);
    EXPECT_EQ(a->DataSetKO()->FileSetting, k2->FileSetting);  // shared, not copied
    // Compares buffer addresses, not texts: a value read through one index must not overwrite the
    // set's own.
    EXPECT_NE(a->Fields.Items(1)->fFieldKO->ValueString.data(), set.Fields.Items(1)->fFieldKO->ValueString.data());
    // The set with the index that heads a chain drives the pass.
    sets.DSKOI_A_Set();
    // K2 is second in the list, so here the index decides and not the fallback to the first set.
    EXPECT_EQ(sets.DSKOI_A, &set);
    // Preparing again frees the copies made before, with their indexes.
    set.PrepBy(*k2);
    // One for each of the two indexes; a and b dangle from here on, which is why the copy is
    // fetched anew below.
    EXPECT_EQ(freed, 2);
    EXPECT_NE(set.Indexes->Item(1)->OwnDataSetKO(), nullptr);
  }
  // Two from the second preparation join the earlier two when the list is destroyed.
  EXPECT_EQ(freed, 4);
}

// A set makes its run-time indexes; a test's own index side lasts as long as
// the test, and the sets made after it have the real ones again.
TEST(MDEDataSetKO, ATestsIndexSideEndsWithTheTest) {
  {
    TFakeIndexSide side;
    // Destroyed before side, so the set is torn down while the test's index side is still in
    // place.
    TMDEDataSetKO set;
    EXPECT_EQ(IndexesOf(set), nullptr);
  }
  TMDEDataSetKO set;
  EXPECT_NE(IndexesOf(set), nullptr);
}

}  // namespace
}  // namespace zavek
