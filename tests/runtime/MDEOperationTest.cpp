// The execution-time operation: its record writers around a run, its ids and
// the relation of requested and delivered data.
#include <gtest/gtest.h>

#include "MDEOperationRig.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOInstances.h"
#include "rules/ExpressionContext.h"
#include "metadata/model/MDOOperations.h"

namespace zavek::test {
namespace {

// A deletion that fails does not leave writers open: every writer is freed
// and every empty file removed first, then the failure is raised.
TEST(MDEOperationWriters, FailedDeletionFreesEveryWriterFirst) {
  // The work mode matters here: under apmZAVEKKO the writer table below expects no writer for
  // rejected records, and this test needs one whose file cannot be deleted.
  TOutputRig r(apmZAVEKTORV);
  r.Prep();
  ASSERT_NE(r.DS->BuffWriteBad, nullptr);
  // Nothing is written: the result, rejected, excluded and negative files
  // are all to be deleted, and the rejected one cannot be.
  r.DS->BuffWriteBad->FFileName = "/proc/version";
  // BuffOutFree has to throw, and ErrorOf hands back the message, so the writers can still be
  // inspected after the failure.
  const std::string error = ErrorOf([&] { r.Op->BuffOutFree(); });
  // Searching from position 0 for a result of 0 is a prefix test: only the heading is fixed, and
  // the detail after it need only contain " - ".
  EXPECT_EQ(error.rfind("Сбой освобождения выходных буферов.\r\n", 0), 0u) << error;
  EXPECT_NE(error.find(" - "), std::string::npos) << error;
  // A release that stopped at the first failed deletion would leave some of these four pointers
  // set.
  EXPECT_EQ(r.DS->BuffWrite, nullptr);
  EXPECT_EQ(r.DS->BuffWriteBad, nullptr);
  EXPECT_EQ(r.DS->BuffWriteExcl, nullptr);
  EXPECT_EQ(r.DS->BuffNegative, nullptr);
  EXPECT_FALSE(FileExists(r.Dir.File("excl.txt")));
  EXPECT_FALSE(FileExists(r.Dir.File("negative.txt")));
}

// The result, bad and negative columns say whether a writer exists, the two file columns whether
// it has a file name. With odrDB the result writer exists without a name, and the rejected one
// gets a name only when saveBadToFile is true.
TEST(MDEOperationWriters, WritersByWorkModeAndDirection) {
  struct Case {
    TAppMode mode;
    enumOutDirect od;
    bool saveBadToFile;
    bool result, resultFile, bad, badFile, negative;
  } cases[] = {
      {apmZAVEKKO, odrFile, false, false, false, false, false, true},
      {apmZAVEKTORV, odrFile, false, true, true, true, true, true},
      {apmZAVEKTORV, odrDB, false, true, false, true, false, true},
      {apmZAVEKTORV, odrDB, true, true, false, true, true, true},
      {apmZAVEKTORV, odrTable, false, true, true, false, false, false},
      {apmZAVEKTORV, odrDBStandAlone, false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    // The trace packs both enums into one number, direction in the tens and mode in the units, so
    // values 2 and 1 would show as 21.
    SCOPED_TRACE(static_cast<int>(c.od) * 10 + c.mode);
    TOutputRig r(c.mode);
    // The direction and the rejected-data switch must be set before Prep, because the choice of
    // writers is made there.
    r.DS->DataSet->SetOutDirect(c.od);
    r.DS->DataSet->SaveBadDataToFile = c.saveBadToFile;
    r.Prep();
    EXPECT_EQ(r.DS->BuffWrite != nullptr, c.result);
    // Where no writer is expected the file column is false and goes unchecked, since there is no
    // object to ask for a name.
    if (r.DS->BuffWrite) {
      EXPECT_EQ(!r.DS->BuffWrite->FFileName.empty(), c.resultFile);
    }
    EXPECT_EQ(r.DS->BuffWriteBad != nullptr, c.bad);
    if (r.DS->BuffWriteBad) {
      EXPECT_EQ(!r.DS->BuffWriteBad->FFileName.empty(), c.badFile);
    }
    EXPECT_EQ(r.DS->BuffNegative != nullptr, c.negative);
    // The rig gave every data set a negative file name, so an empty name shows that preparation
    // cleared it. In the odrTable case both the writer and the name are gone.
    EXPECT_EQ(r.DS->FileNameNegative().empty(), !c.negative);
    r.Op->BuffOutFree();
  }
}

// Two runs in one process, each with its own parameters: a worker's copy of
// the metadata reads its source's, and each run's writers follow its own
// work mode.
TEST(MDEOperationWriters, EachRunAndItsWorkersReadTheirOwnParameters) {
  TOutputRig report(apmZAVEKKO), transfer(apmZAVEKTORV);
  const std::unique_ptr<TMDOMetadata> worker = transfer.Md->Duplicate();
  // Addresses are compared, not values: the copy refers to the source's parameter object, which
  // therefore has to outlive it.
  EXPECT_EQ(&worker->RunParams(), &transfer.Params);
  EXPECT_EQ(&worker->Datasets().Items(0)->RunParams(), &transfer.Params);
  // Both runs are prepared before either is checked, and with the same direction, so a work mode
  // shared by the process would give them the same writers.
  for (TOutputRig* r : {&report, &transfer}) {
    r->DS->DataSet->SetOutDirect(odrFile);
    r->Prep();
  }
  EXPECT_EQ(report.DS->BuffWrite, nullptr);
  EXPECT_NE(transfer.DS->BuffWrite, nullptr);
  report.Op->BuffOutFree();
  transfer.Op->BuffOutFree();
}

TEST(MDEOperationWriters, ResultFileWithoutRecordsIsDeletedSilently) {
  TOutputRig r(apmZAVEKTORV);
  r.Prep();
  // The capture starts after Prep, so it covers what releasing the writers logs.
  TCapturedLog log;
  r.Op->BuffOutFree();
  EXPECT_FALSE(FileExists(r.Dir.File("result.txt")));
  EXPECT_FALSE(log.Has("Сформирован файл \""));
}

TEST(MDEOperationIds, UniqueIdListsEachSetOnceSorted) {
  TOutputRig r;
  TMDOOperation& op = *r.Op->Operation();
  // The id joins operation type, data-set id and external set ids with dots. The set ids are
  // joined by "+".
  EXPECT_EQ(r.Op->CalcUniqueID(), "CONV.CLIENTS.KO_CL");
  op.TypeOperation = toJOIN;
  op.FieldLinks().Items(1)->DatasetKOId = "K2";
  op.FieldLinks().Items(2)->DatasetKOId = "a b";
  op.FieldLinks().Items(3)->DatasetKOId = "k2";  // the same id in another case
  // The links left unchanged still name KO_CL. "K2" and "k2" collapse into one entry, and the id
  // containing a space is quoted.
  EXPECT_EQ(r.Op->CalcUniqueID(), "JOIN.CLIENTS.\"a b\"+K2+KO_CL");
}

TEST(MDEOperationIds, HighestDataRelationOfTheDataSets) {
  struct Case {
    std::vector<enumTypeOperationData> sets;
    // todEVIasEVI is the floor: an empty list gives it, and todUNKNOWN does not lower it. The
    // later cases vary the order to show that position does not matter.
    enumTypeOperationData max;
  } cases[] = {
      {{}, todEVIasEVI},
      {{todUNKNOWN, todEVIasEVI}, todEVIasEVI},
      {{todEVIasEVI, todESDasEVI}, todESDasEVI},
      {{todESDasEVI, todESDasESD, todEVIasEVI}, todESDasESD},
      {{todESDasESD, todESDasEVI}, todESDasESD},
  };
  for (const Case& c : cases) {
    TMDEOperation op;
    for (enumTypeOperationData t : c.sets) op.DataSets().Add()->SetTypeOperationData(t);
    EXPECT_EQ(op.CalcTODMax(), c.max);
    op.TODMaxUpdate();
    EXPECT_EQ(op.fTypeOperationDataMax(), c.max);
  }
}

TEST(MDEOperationIds, PreparationBindsTheDataSetOfTheFirstLink) {
  TOutputRig r;
  // The number counts from zero, while error texts count from one, as "№1" in the missing-instance
  // test shows.
  EXPECT_EQ(r.Op->NumbInSess, 0);
  ASSERT_EQ(r.Op->DataSets().Count(), 1);
  EXPECT_EQ(r.DS->DataSet->Id, "CLIENTS");
  EXPECT_EQ(r.DS->NumbInOperS, "0");
  EXPECT_EQ(r.DS->IdMDEDS.size(), 34u);
  EXPECT_EQ(r.DS->OutFields.size(), 7u);
  // Lookup is case-sensitive by default and returns null on a miss; flags relax the case or turn
  // the miss into an exception.
  EXPECT_EQ(r.Op->DataSets().DSByDSId("clients"), nullptr);
  EXPECT_EQ(r.Op->DataSets().DSByDSId("clients", {fbsIgnoreCase}), r.DS);
  EXPECT_EQ(ErrorOf([&] { r.Op->DataSets().DSByDSId("X", {fbsExceptionIfNull}); }),
            "Сбой поиска связанного с операцией ЗНД с идентификатором \"X\".\r\n"
            "Не найден связанный с операцией ЗНД с идентификатором \"X\".");
  std::vector<std::string>& xsd = r.KO->FileSetting->XSDFileNames;
  // Clearing first makes the answer independent of the fixture; a single schema name is then
  // enough to require the control.
  xsd.clear();
  EXPECT_FALSE(r.Op->XSDNeedControl());
  xsd.push_back("a.xsd");
  EXPECT_TRUE(r.Op->XSDNeedControl());
}

}  // namespace
}  // namespace zavek::test

namespace zavek::test {
namespace {

TEST(MDEDataSetPrep, InstanceGivesRequestInformationAndItsOwnContext) {
  TOutputRig r;
  TMDODataset& model = *r.DS->DataSet;
  model.RequestInfo().ID = "REQ";
  model.RequestInfo().Comment = "data set";
  // A first instance is added so that the wanted one sits at index 1, which tells a real position
  // from a default of zero.
  TMDODatasetInstance* other = model.Instances().Add();
  other->ID = "I0";
  TMDODatasetInstance* inst = model.Instances().Add();
  inst->ID = "I1";
  inst->RequestInfo().Comment = "instance";
  inst->UsingVersion = uvNONE;
  r.Op->Operation()->SetInstanceId("I1");
  r.Op->PrepBy(r.Op->Operation(), r.Md.get());
  // Preparing again may replace the run-time data sets, so this one is fetched from the list
  // instead of using r.DS.
  TMDEDataSet& ds = *r.Op->DataSets().Items(0);
  EXPECT_EQ(ds.Instance.Instance, inst);
  ASSERT_NE(ds.Instance.Context, nullptr);
  EXPECT_EQ(ds.Instance.Context->InstIndexS, "1");
  // The data set's own context keeps -1, meaning no instance, beside the instance's separate
  // context.
  EXPECT_EQ(ds.Context->InstIndexS, "-1");
  EXPECT_STREQ(ds.RequestComment, "instance");
  // The model's "REQ" must not show through when the instance has no ID.
  EXPECT_EQ(ds.RequestID, nullptr);  // the instance's own texts, empty here
  EXPECT_EQ(ds.UsingVersionPtr, &inst->UsingVersion);
  // The fields the links bound are the data set's run-time fields.
  ASSERT_EQ(ds.Fields.Count(), 7);
  EXPECT_EQ(ds.OutFields[1], ds.Fields.Items(1)->fFieldDS);
  EXPECT_EQ(r.Op->FieldLinks().Count(), 5);
  EXPECT_EQ(r.Op->DataSetsKO().Count(), 1);
}

TEST(MDEDataSetPrep, MissingInstanceFailsInsideTheDataSetList) {
  TOutputRig r;
  r.Op->Operation()->SetInstanceId("NOPE");
  // Each level puts its own line before the inner message, so the text reads from the operation
  // down to the cause.
  EXPECT_EQ(ErrorOf([&] { r.Op->PrepBy(r.Op->Operation(), r.Md.get()); }),
            "Сбой подготовки OperationInfo №1.\r\n"
            "Сбой подготовки DataSetsInfo.\r\n"
            "Сбой поиска экземпляра ЗНД с идентификатором \"NOPE\".\r\n"
            "Не найден экземпляр с идентификатором \"NOPE\".");
}

// After the operation the links are undone: the data-set fields read their
// own empty defaults again.
TEST(MDEOperationFinish, UndoesTheLinksOfEveryField) {
  TOutputRig r;
  TMDODatasetField& name = r.Field("NAME");
  // Preparation must have bound the field already, or the checks after Finish would prove nothing.
  ASSERT_TRUE(name.PValueStrSrc);
  r.Op->Finish();
  EXPECT_FALSE(name.PFieldKOAssigned);
  EXPECT_EQ(*name.PValueStrSrc, name.ValueStrEmptyDef);
  // The external field's back reference is cleared as well, so the link is undone on both sides.
  EXPECT_EQ(r.FieldKO(1).PRecField, nullptr);
}

}  // namespace
}  // namespace zavek::test
