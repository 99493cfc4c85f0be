// The metadata root: the JOIN replacement of field key links by generated
// index links, its preparation order and failures, and the worker copies.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/Seam.h"

namespace zavek {
namespace {

// External data sets A and B with file settings, and one JOIN operation.
struct TJoinRoot {
  // Each external data set is paired with a file setting through an equal identifier; preparation
  // fails when the setting is absent.
  TJoinRoot() {
    for (const char* id : {"A", "B"}) {
      md.DatasetsKO().Add()->Id = id;
      md.FileSettings().Add()->DatasetKOId = id;
    }
    op = md.Operations().Add();
    op->TypeOperation = toJOIN;
  }
  // Links of the same num form one group, which the replacement turns into a single index link.
  // The first side is fixed to data set "A"; the second can be redirected to test a missing one.
  TMDOFieldKeyLink* KeyLink(const char* f1, const char* f2, int32_t num, const char* ds2 = "B") {
    TMDOFieldKeyLink* l = op->FieldKeyLinks().Add();
    l->DatasetKO1Id = "A";
    l->DatasetKO1FieldId = f1;
    l->DatasetKO2Id = ds2;
    l->DatasetKO2FieldId = f2;
    l->DatasetKO1FieldNum = num;
    return l;
  }
  // The data set must exist, since its lookup result is dereferenced unchecked; the index itself
  // may be absent and is then compared with null by the caller.
  TMDOIndex* IndexOf(const char* dsko, const std::string& id) {
    return md.DatasetsKO().DSKOByID(dsko)->Indexes().IndexByID(id);
  }
  TAppParams AppParams;
  // Built from AppParams, which therefore has to be declared above it: members are constructed in
  // declaration order.
  TMDOMetadata md{AppParams};
  TMDOOperation* op;
};

TEST(MetadataRoot, JoinKeyLinksOfOneGroupBecomeOneIndexLinkWithDelimitedKeys) {
  TJoinRoot r;
  // Two links of number 1 make one composite key per side, with the fields in the order they were
  // added: X then Y for A, P then Q for B.
  r.KeyLink("X", "P", 1);
  r.KeyLink("Y", "Q", 1);
  TMDOFieldLink* target = r.op->FieldLinks().Add();  // NPP 1
  target->DatasetKOId = "B";
  TMDOFieldLink* named = r.op->FieldLinks().Add();
  named->DatasetKOId = "B";
  named->DatasetKOIndexId = "OWN";
  r.md.ReplaceFieldKeyLinksByIndexLinks();

  ASSERT_EQ(r.op->IndexLinks().GetCount(), 1);
  const TMDOIndexLink& link = *r.op->IndexLinks().Items(0);
  EXPECT_EQ(link.NPP, 1);
  EXPECT_EQ(link.DatasetKO1Id, "A");
  EXPECT_EQ(link.DatasetKO2Id, "B");
  EXPECT_EQ(link.DatasetKO1IndexId.rfind("INDEX_BY_FIELDS_ID", 0), 0u) << link.DatasetKO1IndexId;
  // After the fixed beginning come 34 characters: "ID", checked above, and 32 more.
  EXPECT_EQ(link.DatasetKO1IndexId.size(), std::string("INDEX_BY_FIELDS_").size() + 34);
  // The two sides have different key expressions, so they must not end up with the same
  // identifier.
  EXPECT_NE(link.DatasetKO1IndexId, link.DatasetKO2IndexId);
  struct Side {
    const char* dsko;
    std::string indexId;
    const char* key;
  } const sides[] = {{"A", link.DatasetKO1IndexId, "X + $CONST_DELIM + Y"},
                     {"B", link.DatasetKO2IndexId, "P + $CONST_DELIM + Q"}};
  for (const Side& s : sides) {
    SCOPED_TRACE(s.dsko);
    TMDOIndex* index = r.IndexOf(s.dsko, s.indexId);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(Cp1251ToUtf8(index->Name), "Индекс-аналог вместо связей наборов по полям.");
    ASSERT_EQ(index->KeyExpressions().GetCount(), 1);
    EXPECT_EQ(index->KeyExpressions().Items(0)->NPP, 1);
    // The delimiter keeps composite keys apart: the values "AB" and "C" would otherwise join to
    // the same "ABC" as "A" and "BC", whereas with a blank they give "AB C" and "A BC".
    EXPECT_EQ(index->KeyExpressions().Items(0)->Expression, s.key);
    ASSERT_EQ(index->Consts().GetCount(), 1);
    const TMDOConst& c = *index->Consts().Items(0);
    // The name has to match the one used inside the expression, because the key refers to the
    // constant by it.
    EXPECT_EQ(c.Id, "$CONST_DELIM");
    EXPECT_EQ(c.TypeConst, tcSTRING);
    EXPECT_EQ(c.GetValue(), " ");
    EXPECT_EQ(index->Consts().CountInCFG(), 1);
  }
  // The field link of number 1 reads B through its index; one that names
  // its own index keeps it.
  EXPECT_EQ(target->DatasetKOIndexId, link.DatasetKO2IndexId);
  EXPECT_EQ(named->DatasetKOIndexId, "OWN");
  EXPECT_EQ(r.op->FieldKeyLinks().GetCount(), 2);  // the key links stay
}

TEST(MetadataRoot, OneFieldGroupsGetNoConstantAndEqualKeysShareOneIndexAcrossOperations) {
  TJoinRoot r;
  r.KeyLink("X", "P", 1);
  TMDOOperation* second = r.md.Operations().Add();
  // Same data sets and fields as in the first operation, so both operations should arrive at the
  // same generated identifiers.
  TMDOFieldKeyLink* l = second->FieldKeyLinks().Add();
  l->DatasetKO1Id = "A";
  l->DatasetKO1FieldId = "X";
  l->DatasetKO2Id = "B";
  l->DatasetKO2FieldId = "P";
  TMDOOperation* plain = r.md.Operations().Add();  // no key links: untouched
  r.md.ReplaceFieldKeyLinksByIndexLinks();

  const TMDOIndexLink& a = *r.op->IndexLinks().Items(0);
  const TMDOIndexLink& b = *second->IndexLinks().Items(0);
  EXPECT_EQ(a.DatasetKO1IndexId, b.DatasetKO1IndexId);
  EXPECT_EQ(a.DatasetKO2IndexId, b.DatasetKO2IndexId);
  EXPECT_EQ(plain->IndexLinks().GetCount(), 0);
  for (const char* dsko : {"A", "B"}) {
    TMDOIndexes& indexes = r.md.DatasetsKO().DSKOByID(dsko)->Indexes();
    ASSERT_EQ(indexes.GetCount(), 1) << dsko;  // added once
    EXPECT_EQ(indexes.Items(0)->KeyExpressions().Items(0)->Expression, dsko[0] == 'A' ? "X" : "P");
    // A single field has nothing to be separated from, so its key is the bare field name.
    EXPECT_EQ(indexes.Items(0)->Consts().GetCount(), 0);
  }
}

TEST(MetadataRoot, AKeyLinkToAMissingExternalDataSetFailsNamingIt) {
  TJoinRoot r;
  // The link itself can be added with an unknown data set; the error appears at the replacement.
  r.KeyLink("X", "P", 1, "NOPE");
  EXPECT_EQ(ErrorOf([&] { r.md.ReplaceFieldKeyLinksByIndexLinks(); }),
            "Сбой замены FieldKeyLink на IndexLink для операций JOIN.\r\n"
            "Связь полей ссылается на отсутствующий внешний набор данных \"NOPE\".");
}

TEST(MetadataRoot, PrepWrapsEachStepsFailure) {
  {
    TJoinRoot r;
    // Without file settings the walk stops at the first data set, "A". The messages nest from the
    // outermost step inwards, and the prefix test leaves the innermost reason open.
    r.md.FileSettings().Clear();
    EXPECT_EQ(ErrorOf([&] { r.md.Prep(); }).rfind("Сбой подготовки метаданных для выполнения.\r\n"
                                                  "Сбой подготовки внешних наборов данных к выполнению.\r\n"
                                                  "Сбой подготовки к выполнению внешнего набора данных \"A\".\r\n",
                                                  0),
              0u);
  }
  {
    // Everything before the execution-time operations is ready; they come
    // from the run-time, which no test installs here.
    TJoinRoot r;
    EXPECT_EQ(ErrorOf([&] { r.md.Prep(); }),
              "Сбой подготовки метаданных для выполнения.\r\n"
              "Исполняемые операции не подключены к программе.");
    // Results of the finished steps survive the failure: the data set points at the very entry of
    // the settings list, not at a copy, and the operation has its number.
    EXPECT_EQ(r.md.DatasetsKO().Items(0)->FileSetting, r.md.FileSettings().Items(0));
    EXPECT_EQ(r.op->NPP, 1);
  }
}

// A run-time stand-in that records what the root asks of it; each operation
// holds a file list of its own.
class TFakeExecOperations final : public IMDEOperations {
 public:
  // Gives every operation an empty list at its own index and discards earlier ones, so run state
  // has to be filled in after preparation.
  void PrepBy(TMDOOperations& operations, TMDOMetadata&) override {
    ++prepCalls;
    files.assign(static_cast<size_t>(operations.GetCount()), {});
  }
  int32_t GetCount() const override { return static_cast<int32_t>(files.size()); }
  // Expects a source of the same class, as the reference cast throws std::bad_cast otherwise. The
  // receiver must already be prepared for the same number of operations; the vectors are then
  // copied by value.
  void AssignRunState(const IMDEOperations& source) override {
    const auto& src = dynamic_cast<const TFakeExecOperations&>(source);
    ASSERT_EQ(src.files.size(), files.size());
    files = src.files;
  }
  int prepCalls = 0;
  std::vector<std::vector<std::string>> files;
};

TEST(MetadataRoot, DuplicateIsPreparedAndHoldsItsOwnFileLists) {
  // Installed outside the inner block, so the factory is in place for both preparations and is
  // removed after the models are gone.
  TScopedInstall<TMDEOperationsFactory> operations(
      &SetMDEOperationsFactory, []() -> std::unique_ptr<IMDEOperations> { return std::make_unique<TFakeExecOperations>(); });
  {
    TJoinRoot r;
    r.KeyLink("X", "P", 1);
    // A second operation makes index 1 valid for the file list set below.
    r.md.Operations().Add();
    r.md.Version = "2.1";
    r.md.Prep();
    auto& sourceOps = dynamic_cast<TFakeExecOperations&>(*r.md.OperationsExec());
    sourceOps.files[1] = {"a.xml"};

    std::unique_ptr<TMDOMetadata> copy = r.md.Duplicate();
    auto& copyOps = dynamic_cast<TFakeExecOperations&>(*copy->OperationsExec());
    // Duplicate prepares the copy itself, exactly once, so the caller need not call Prep on it.
    EXPECT_EQ(copyOps.prepCalls, 1);
    ASSERT_EQ(copyOps.GetCount(), 2);
    EXPECT_EQ(copyOps.files[1], std::vector<std::string>{"a.xml"});
    // Growing the copy's list must not reach the source, since each copy collects its own files.
    copyOps.files[1].push_back("b.xml");
    EXPECT_EQ(sourceOps.files[1], std::vector<std::string>{"a.xml"});

    // The copy inherits the generated indexes and adds none of its own.
    EXPECT_EQ(copy->Version, "2.1");
    // The source was already converted, so the copy carries the index link without the key links;
    // with them, its own preparation would have something to convert again.
    EXPECT_EQ(copy->Operations().Items(0)->FieldKeyLinks().GetCount(), 0);
    EXPECT_EQ(copy->Operations().Items(0)->IndexLinks().GetCount(), 1);
    EXPECT_EQ(copy->DatasetsKO().DSKOByID("A")->Indexes().GetCount(), 1);
  }
}

TEST(MetadataRoot, TheVersionCommandSetsAnEmptyVersionAndTheTreeShowsTheSections) {
  TAppParams appParams;
  TMDOMetadata md{appParams};
  TMenuItemDescr menu;
  md.PopUpMenuItems(menu, nullptr, nullptr);
  ASSERT_FALSE(menu.Items.empty());
  EXPECT_EQ(menu.Items.back().Caption, "Назначить текущую версию");
  // The command is run by handing back the same menu item that the model offered, here the last
  // one.
  md.DoPopUpMenuCommand(menu.Items.back());
  EXPECT_FALSE(md.Version.empty());
  // The first argument selects the column: 0 returns the caption of the section, 1 its value,
  // which is empty.
  EXPECT_EQ(md.SetValuesToTree(0, 3), "OLMDATASETKOMETADATA");
  EXPECT_EQ(md.SetValuesToTree(1, 3), "");
  // Number 3 names a section when read above, yet writing to it sets MinZavekVersion.
  md.SetValueFromTree(3, "1.2");
  EXPECT_EQ(md.MinZavekVersion, "1.2");
}

TEST(MetadataRoot, OutDirectForDBFollowsTheDescriptionPath) {
  TAppParams appParams;
  TMDOMetadata md{appParams};
  // The answer follows from the path alone: false while none is set, true as soon as one is, with
  // no further call in between.
  EXPECT_FALSE(md.GetOutDirectForDB());
  md.DBWriteInfo().SetMetaDB_XML("db.xml");
  EXPECT_TRUE(md.GetOutDirectForDB());
}

}  // namespace
}  // namespace zavek
