// The comparison of two roots through a stand-in for the CFG writer: the
// notes, labels and alignment of the two lists, and a producer's failure.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/Seam.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

// A writer stand-in bound to one root: a line names the producer, the
// object's caption and its count. It refuses objects of another root, so
// each line is shown to come from the writer of its own model, and fails on
// an object captioned "BOOM" as a real producer fails.
class TStrictProducer final : public ICfgLineProducer {
 public:
  explicit TStrictProducer(const TMDOMetadata& md) : fMd(md) {}
  std::string GetSect(TSectProducer producer, const TCommentedObject& o) override {
    EXPECT_EQ(o.GetOwnerClass<TMDOMetadata>(), &fMd) << static_cast<int>(producer);
    if (o.Caption() == "BOOM") throw Exception("Сбой формирования секции \"X\".");
    if (auto* link = dynamic_cast<const TMDOFieldLink*>(&o)) return link->DatasetFieldId;
    return StrFormat("%d|%s|%d", static_cast<int>(producer), o.Caption().c_str(), o.Count());
  }

 private:
  const TMDOMetadata& fMd;
};

struct TCompareFixture : ::testing::Test {
  TScopedInstall<TCfgLineProducerFactory> producer{
      &SetCfgLineProducerFactory,
      [](const TMDOMetadata& md) -> std::unique_ptr<ICfgLineProducer> { return std::make_unique<TStrictProducer>(md); }};
  bool Compare() {
    r1.clear();
    r2.clear();
    const bool same = current.CompareBy(reference, r1, r2);
    EXPECT_EQ(r1.size(), r2.size());
    return same;
  }
  static std::vector<std::string> Texts(const TCompareLines& lines) {
    std::vector<std::string> out;
    for (const TCompareLine& l : lines) out.push_back(Cp1251ToUtf8(l.Text));
    return out;
  }
  // The label of the first labelled line whose text is the given one.
  std::string LabelOf(const std::string& text) const {
    for (const TCompareLine& l : r1)
      if (l.Text == text && l.Label) return Cp1251ToUtf8(l.Label->SectionName);
    return "<none>";
  }
  TAppParams AppParams;
  TMDOMetadata current{AppParams};
  TMDOMetadata reference{AppParams};
  TCompareLines r1, r2;
};

TEST_F(TCompareFixture, TwoEmptyModelsGiveTheTwentyOneLinesAndTrue) {
  EXPECT_TRUE(Compare());
  const std::vector<std::string> expected = {
      "Секция OPERATIONMODES:", "OK.", "",
      "Секция OLMDATASETMETADATA:", "OK.", "Содержимое секций OLMDATASETMETADATA\\DATASET:", "",
      "Секция OLMDATASETKOMETADATA:", "OK.", "Содержимое секций OLMDATASETKOMETADATA\\DATASETKO:", "",
      "Секция DATAFILEMETADATA:", "OK.", "Содержимое секций DATAFILEMETADATA\\FILESETTINGS:", "",
      "Секция OPERATIONSMETADATA:", "OK.", "Содержимое секций OPERATIONSMETADATA:", "",
      "Секция SESSIONINFO:", "OK."};
  EXPECT_EQ(Texts(r1), expected);
  EXPECT_EQ(Texts(r2), expected);
  for (const TCompareLine& l : r1) EXPECT_EQ(l.Label, nullptr);
}

TEST_F(TCompareFixture, AChangedThirdFieldIsNotedAndLabelledAtItsPosition) {
  for (TMDOMetadata* md : {&current, &reference}) {
    TMDODataset* ds = md->Datasets().Add();
    ds->Id = "D";
    for (const char* id : {"F1", "F2", md == &current ? "F3" : "G3"}) ds->Fields().Add()->Id = id;
  }
  EXPECT_FALSE(Compare());
  const std::vector<std::string> t1 = Texts(r1);
  auto at = [&t1](const std::string& s) { return std::find(t1.begin(), t1.end(), s) - t1.begin(); };
  const auto note = at("  OLMDATASETMETADATA\\DATASET\\FIELDS (3)");
  ASSERT_LT(note, static_cast<long>(t1.size()));
  EXPECT_LT(at("OLMDATASETMETADATA\\DATASET (D) - OK."), note);
  EXPECT_LT(at("  OLMDATASETMETADATA\\DATASET\\REQUESTINFO - OK."), note);
  EXPECT_EQ(Texts(r2)[static_cast<size_t>(note)], "  OLMDATASETMETADATA\\DATASET\\FIELDS (3)");
  const std::string fieldRow = r1[static_cast<size_t>(note) + 1].Text;
  EXPECT_NE(fieldRow, r2[static_cast<size_t>(note) + 1].Text);
  EXPECT_EQ(LabelOf(fieldRow), "OLMDATASETMETADATA\\DATASET (D)\\FIELDS (3)");
  EXPECT_EQ(r2[static_cast<size_t>(note) + 1].Label, nullptr);
  EXPECT_EQ(at("  OLMDATASETMETADATA\\DATASET\\FIELDS - OK."), static_cast<long>(t1.size()));
  EXPECT_LT(at("  OLMDATASETMETADATA\\DATASET\\VARS - OK."), static_cast<long>(t1.size()));
}

TEST_F(TCompareFixture, CountsDifferAsTheOwnRowAndTheCountMessages) {
  current.Operations().Add()->FieldLinks().Add()->DatasetFieldId = "A";
  current.Operations().Add();
  TMDOOperation* op = reference.Operations().Add();
  op->FieldLinks().Add()->DatasetFieldId = "B";
  op->SetInstanceId("I2");
  EXPECT_FALSE(Compare());
  const std::vector<std::string> t1 = Texts(r1), t2 = Texts(r2);
  auto has = [](const std::vector<std::string>& t, const std::string& s) {
    return std::find(t.begin(), t.end(), s) != t.end();
  };
  EXPECT_TRUE(has(t1, "Секция OPERATIONSMETADATA содержит 2 полей"));
  EXPECT_TRUE(has(t2, "Секция OPERATIONSMETADATA содержит 1 полей"));
  EXPECT_EQ(LabelOf(To8("Секция OPERATIONSMETADATA содержит 2 полей")), "OPERATIONSMETADATA");
  EXPECT_TRUE(has(t1, "  OPERATIONSMETADATA\\OPERATIONSONDATASET\\ link(1)"));
  EXPECT_EQ(LabelOf("A"), "OPERATIONSMETADATA\\OPERATIONSONDATASET (1)\\ link(1)");
  EXPECT_EQ(LabelOf(""), "OPERATIONSMETADATA\\OPERATIONSONDATASET (1)\\DATASETINFO");
  EXPECT_TRUE(has(t2, "I2"));
  EXPECT_TRUE(has(t1, "  OPERATIONSMETADATA\\OPERATIONSONDATASET\\VARS - OK."));
}

TEST_F(TCompareFixture, AProducerFailureEndsTheWalkWithOneLogEntryAndKeepsTheResult) {
  for (TMDOMetadata* md : {&current, &reference}) {
    md->Datasets().Add()->Id = "D1";
    md->Datasets().Add()->Id = "BOOM";
  }
  TCapturedLog log;
  EXPECT_TRUE(Compare());
  EXPECT_TRUE(log.Has("В ходе сравнения возникла ошибка: Сбой формирования секции \"X\"."));
  const std::vector<std::string> t1 = Texts(r1);
  EXPECT_NE(std::find(t1.begin(), t1.end(), "OLMDATASETMETADATA\\DATASET (D1) - OK."), t1.end());
  // The last step before the failing row: a container without items has no
  // note of its own, so the messages' note ends the first data set.
  EXPECT_EQ(t1.back(), "  OLMDATASETMETADATA\\DATASET\\ERRORS - OK.");
}

TEST_F(TCompareFixture, TheSessionsDatePrefixesSurviveAComparison) {
  GlobalDateOraclePrefix() = "01.01.1900";
  GlobalDateMSSQLPrefix() = "01.01.1900";
  {
    // A producer that sets up modes without a date added, as reading a
    // reference CFG would.
    SetCfgLineProducerFactory([](const TMDOMetadata& md) -> std::unique_ptr<ICfgLineProducer> {
      TMDOOperationModes reread(nullptr);
      reread.PrepareParams();
      return std::make_unique<TStrictProducer>(md);
    });
    Compare();
  }
  EXPECT_EQ(GlobalDateOraclePrefix(), "01.01.1900");
  EXPECT_EQ(GlobalDateMSSQLPrefix(), "01.01.1900");
  GlobalDateOraclePrefix().clear();
  GlobalDateMSSQLPrefix().clear();
}

}  // namespace
}  // namespace zavek
