// Preliminary indexing through the virtual "INDEXCREATE_" operation: what
// the operation mirrors of the real external set, where the findings of its
// reading are counted, and the extracted copies of archive members.
#include "session/PreIndexing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "SessionFakes.h"
#include "logging/LoggerAgent.h"
#include "logging/LoggerRunViews.h"
#include "logging/LoggerStats.h"
#include "metadata/catalog/ReservedErrors.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOOperations.h"
#include "runtime/MDEIndex.h"
#include "index/IndexesManager.h"
#include "session/IndexCreateOperation.h"
#include "session/SingleThreadRun.h"

namespace zavek::testing {
namespace {

namespace fs = std::filesystem;

// A join of set A with set B by B's index; B's fields are of several types.
class PreIndexJoin : public ::testing::Test {
 protected:
  // The index manager is reached through a program-wide accessor, so it is emptied here: an index
  // left by an earlier test would be reused and nothing would be read. The folders and silent
  // parameters come first, before the metadata is loaded over those parameters.
  void SetUp() override {
    PrepareSilentSession(dir, logger, folders);
    IndexesManager().Init();
    // 256 * 65536 is 16777216. The limit is program-wide too and goes back to 0 in TearDown.
    PreIndexingBufferLimit() = 256 * 65536;
    tambrix.SetMetadata(test::LoadPreparedMetadata(TestDataPath("session/preindex.cfg"), tambrix.RunParams()));
    tambrix.SetFileNameLoaded(TestDataPath("session/preindex.cfg"));
  }
  void TearDown() override {
    IndexesManager().Init();
    PreIndexingBufferLimit() = 0;
    GetAppParams().ExecAUTO = savedAuto;
  }
  TMDOMetadata& MD() { return *tambrix.Metadata(); }
  TMDEOperation& Op() { return *dynamic_cast<TMDEOperations*>(MD().OperationsExec())->Items(0); }
  TMDEDataSetKO& KO(const char* id) { return *Op().DataSetsKO().DSKOByDSKOId(id); }
  // Adds an entry to the real set's file list on each call, but copies the fixture just once per
  // name: a second call with the same name shares the file on disk. The returned reference is the
  // list's own entry, so a test can change its attributes before the indexing.
  TMDEFileInfo& Deliver(const char* ko, const char* fixture, const std::string& name) {
    const std::string path = dir.File(name);
    if (!fs::exists(path)) fs::copy_file(TestDataPath(fixture), path);
    TMDEFileInfo* f = KO(ko).Files.Add();
    f->Attrs()->SetFullName(path);
    f->Attrs()->SetFileName(name);
    f->Attrs()->FileSize = static_cast<int64_t>(fs::file_size(path));
    return *f;
  }

  // Declared first and so destroyed last: the program's parameters are restored after the logger
  // and the metadata are gone.
  TParamsScope params;
  // TParamsScope does not cover ExecAUTO, so its value is taken here, before a test body can
  // change it, and put back in TearDown.
  bool savedAuto = GetAppParams().ExecAUTO;
  TRunFolders folders;
  TTempFolder dir{"preindex"};
  TLogger2 logger;
  TMetadataTAMBRIX tambrix{GetAppParams()};
};

// Builds the virtual operation directly, with no reading, and compares it layer by layer with the
// real set: the operation, the two descriptions, the run-time sets, and then each field with its
// link.
TEST_F(PreIndexJoin, TheVirtualOperationIsAConversionOverAMirrorOfTheSet) {
  TMDEDataSetKO& real = KO("KB");
  Deliver("KB", "session/B_preindex.TXT", "B_1.TXT");
  // Set before the virtual operation is made, so that the equal value checked below must have been
  // carried over.
  Op().SetStatIndex(5);
  TIndexCreateOperation v(Op(), real, MD());

  TMDEOperation& op = v.Operation();
  EXPECT_EQ(v.Id(), "INDEXCREATE_KB");
  EXPECT_EQ(op.OperID, "INDEXCREATE_KB");
  EXPECT_EQ(op.TypeOperation(), toCONV);
  EXPECT_EQ(op.TypeOperationDataMax(), todEVIasEVI);
  EXPECT_EQ(op.StatIndex(), 5) << "its findings count for the real operation";
  ASSERT_EQ(op.DataSets().Count(), 1);
  ASSERT_EQ(op.DataSetsKO().Count(), 1);
  EXPECT_EQ(op.DataSetsKO().DSKOI_A, nullptr) << "the logger names the set after the operation's id";

  const TMDODatasetKO& src = *real.DataSetKO();
  const TMDODataset& ds = v.Description();
  const TMDODatasetKO& ko = v.DescriptionKO();
  EXPECT_EQ(ds.Id, "INDEXCREATE_KB");
  EXPECT_EQ(ds.Name, src.Name);
  EXPECT_EQ(ds.TypeDataset, src.TypeDatasetKO);
  EXPECT_EQ(ko.Id, "INDEXCREATE_KB");
  EXPECT_EQ(ko.Name, src.Name);
  EXPECT_EQ(ko.TypeDatasetKO, src.TypeDatasetKO);
  ASSERT_NE(ko.FileSetting, nullptr);
  // The setting has to be an object of its own: it receives the virtual id, and a shared one would
  // rename the real set's setting along with it.
  EXPECT_NE(ko.FileSetting, src.FileSetting);
  EXPECT_EQ(ko.FileSetting->DatasetKOId, "INDEXCREATE_KB");
  EXPECT_EQ(src.FileSetting->DatasetKOId, "KB") << "the real setting is not renamed";
  EXPECT_EQ(src.Id, "KB");

  TMDEDataSetKO& x = v.DataSetKO();
  EXPECT_EQ(x.DataSetKO(), &ko);
  EXPECT_EQ(x.NumbInOper, 0);
  EXPECT_EQ(x.NumbInOperS, "0");
  EXPECT_EQ(v.DataSet().NumbInOper, 0);
  EXPECT_EQ(v.DataSet().NumbInOperS, "0");
  EXPECT_EQ(x.DelimFields, real.DelimFields);
  EXPECT_EQ(x.DelimRecords, real.DelimRecords);
  EXPECT_EQ(x.PageCode, real.PageCode);
  EXPECT_EQ(x.QuoteCH, real.QuoteCH);
  EXPECT_EQ(x.BuffWriteLogKO, real.BuffWriteLogKO);
  ASSERT_EQ(x.Files.Count(), 1);
  // The entries are separate objects for the same path. What the reading learns about a file
  // therefore has to be handed back to the real entry, which the tests of the header and of the
  // extracted copy check.
  EXPECT_NE(x.Files[0], real.Files[0]) << "a copy of the list";
  EXPECT_EQ(x.Files[0]->Attrs()->FullName(), real.Files[0]->Attrs()->FullName());
  TMDEIndexes* indexes = IndexesOf(x);
  ASSERT_NE(indexes, nullptr);
  ASSERT_EQ(indexes->GetCount(), 1);
  TMDEIndex& ib = *indexes->Get(0);
  EXPECT_EQ(ib.IndexId(), "IB");
  EXPECT_NE(ib.IndexRec, IndexesOf(real)->Get(0)->IndexRec) << "a copy of the model";
  EXPECT_EQ(ib.KeysLenMax, IndexesOf(real)->Get(0)->KeysLenMax);
  // Equality alone would also hold with both lengths at 0, so the length must be positive as well.
  EXPECT_GT(ib.KeysLenMax, 0);

  // What each field of B must become in both descriptions. Width is text, as the description keeps
  // it: "18.2" stands beside dimension 2 for BSUM. BKEY is the one row with a mask and the one
  // used by the B-index.
  struct Case {
    const char* id;
    enumTypeField type;
    const char* width;
    int32_t dimension;
    const char* mask;
    bool indexB;
  };
  const Case cases[] = {
      {"BKEY", tfSTRING, "5", -999, "\\d{1,5}", true}, {"VAL", tfSTRING, "50", -999, "", false},
      {"BSUM", tfREAL, "18.2", 2, "", false},          {"BDATE", tfDATE, "", -999, "", false},
      {"BINT", tfINT, "10", -999, "", false},
  };
  // The loop walks all three lists by one index up to 5, so a wrong count must stop the test
  // before it.
  ASSERT_EQ(v.DataSet().Fields.Count(), 5);
  ASSERT_EQ(x.Fields.Count(), 5);
  ASSERT_EQ(v.OperationDescription().FieldLinks().GetCount(), 5);
  for (int32_t i = 0; i < 5; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.id);
    // Four views of field i: d is the virtual data set's description, xf the virtual external
    // field at run time, k the description behind xf, and rf the real set's field they are
    // compared with.
    const TMDODatasetField& d = *v.DataSet().Fields.Items(i)->fFieldDS;
    TMDEField& xf = *x.Fields.Items(i);
    const TMDODatasetKOField& k = *xf.fFieldKO;
    const TMDEField& rf = *real.Fields.Items(i);
    for (const std::string* id : {&d.Id, &k.Id}) EXPECT_EQ(*id, c.id);
    // Numbering starts at 1 while the lists start at 0: BKEY at i = 0 has NPP 1, BINT at i = 4 has
    // NPP 5.
    EXPECT_EQ(d.NPP, i + 1);
    EXPECT_EQ(d.TypeField, c.type);
    EXPECT_EQ(k.TypeField, c.type);
    EXPECT_EQ(d.Width, c.width);
    EXPECT_EQ(d.WidthRec.m, rf.fFieldKO->WidthRec.m);
    EXPECT_EQ(d.WidthRec.n, rf.fFieldKO->WidthRec.n);
    EXPECT_EQ(d.Dimension, c.dimension);
    EXPECT_EQ(k.Dimension, c.dimension);
    EXPECT_EQ(d.Maska, c.mask);
    EXPECT_EQ(d.IdLen, rf.fFieldKO->IdLen);
    EXPECT_TRUE(d.EmptyValue);
    EXPECT_EQ(d.PRecDataset, &ds);
    EXPECT_NE(&k, rf.fFieldKO) << "the set's own field";
    EXPECT_EQ(k.PRecDatasetKO, &ko);
    EXPECT_EQ(k.MaxSize, rf.fFieldKO->MaxSize);
    // The data-set field reads the external field's buffers.
    ASSERT_NE(d.PFieldKOInfoActive, nullptr);
    // The binding goes both ways: d leads to the external field xf, and k, the description of xf,
    // leads back to d.
    EXPECT_EQ(d.PFieldKOInfoActive->FieldKO, &xf);
    EXPECT_TRUE(d.PFieldKOAssigned);
    EXPECT_EQ(k.PRecField, &d);
    // These compare addresses, not text. What is put into the external field's buffers is seen
    // through d with no copying between the two.
    EXPECT_EQ(*d.PValueStrSrc, k.ValueStrSrc.data());
    EXPECT_EQ(*d.PValueString, k.ValueString.data());
    EXPECT_EQ(d.PValueStringLen, &k.ValueStringLen);
    for (const TValueBuffer* b : {&d.ValueStrOut, &d.ValueStrOutDB, &d.ValueStrOutNotDB, &k.ValueStrSrc})
      EXPECT_EQ(b->size(), 8002u);
    EXPECT_EQ(k.DimensionDiff, 0);
    EXPECT_EQ(k.Multiplier, 10000);
    // The parser takes exactly the fields the real operation's B-index uses.
    EXPECT_EQ(xf.FieldUsed, rf.FieldUsed);
    EXPECT_EQ(xf.FieldUsed.Contains(fukDSKOFieldIndexB), c.indexB);
    // Both sets carry the same id, so a link can be told from its neighbours by the field id
    // alone, and each field is linked to its namesake.
    const TMDOFieldLink& l = *v.OperationDescription().FieldLinks().Items(i);
    EXPECT_EQ(l.NPP, i + 1);
    EXPECT_EQ(l.DatasetKOId, "INDEXCREATE_KB");
    EXPECT_EQ(l.DatasetId, "INDEXCREATE_KB");
    EXPECT_EQ(l.DatasetKOFieldId, c.id);
    EXPECT_EQ(l.DatasetFieldId, c.id);
  }
}

// B's key "123456" breaks its field's width (577) while the index is built,
// which rejects the record (581). The findings are registered for the
// virtual operation: they count for the real operation and are written into
// the real set's logger file, and the rejected record only stays out of the
// index, which its finding names with the key: the operation runs. A finding that names a field of the virtual
// set counts for the real set's field ("BKEY$KB"): the logger reads the
// set's name after "INDEXCREATE_". The file's header, read by the virtual
// set, goes back to the real file; the real operation's counters start clean.
TEST_F(PreIndexJoin, FindingsAndHeadersOfTheIndexingGoToTheRealOperation) {
  GetAppParams().ExecAUTO = true;
  Deliver("KA", "session/A_join.TXT", "A_1.TXT");
  Deliver("KB", "session/B_preindex.TXT", "B_1.TXT");
  std::map<int32_t, int64_t> counts;
  std::map<std::string, std::string> koLogs;
  // Starting at -1 makes the checks for 0 and 3 fail if the hook is never called.
  int64_t rowsBeforeRun = -1, headerRows = -1;
  std::map<std::string, int64_t> subCounts;
  // Counters per field, as a settings file may switch them on.
  SetReservedSubErrors(ReservedErrors.Items, true);
  // A run of its own, starting from the fixture's output folder but making its own session folder.
  // That is why the joined file is looked for below under run.Folders() and not under the
  // fixture's folders.
  TTestRun run(SessionServicesDefaults(), &logger, folders.Choice());
  run.Params().LogStatSave = true;
  TRunKindsProbe runs(logger, run, [&](TMDEOperation& op) {
    rowsBeforeRun = op.DataSets().Items(0)->RowCount;
    headerRows = KO("KB").Files[0]->FileInfoHDR().FRowCount;
    // A finding naming a field of the virtual set while the index is built.
    TIndexCreateOperation v(op, KO("KB"), MD());
    // The hook makes a second virtual operation, and both flags put it in the state of an index
    // build before the finding is raised.
    v.Operation().SetIsIndexesMode(true);
    v.Operation().SetIsIndexBuild(true);
    TLoggerOperationView virtualView(v.Operation());
    const TLoggerKOField field{"BKEY", "1", "1"};
    logger.LAgent->AddError_KO({.Operation = &virtualView,
                                .DataSetKO = virtualView.DataSetKO(0),
                                .ErrorKind = errDSKO_FIELD_VALUE_CAPACITY,
                                .LogLevel = llDECISION_MAKING,
                                .MsgPrfx = empNesootvS,
                                .CriticalApply = false,
                                .RowNumberKO = 1,
                                .ErrMessage = "x",
                                .FieldKO = &field});
    logger.AgentGetInfo(*logger.LAgent, true);
    // The statistics are looked up by the real operation's index, which the virtual operation
    // shares. Code 577 is there by now, since the index pass and the hook have both raised it.
    TLoggerStat02InfoError& capacity = *logger.StatsInfos.Stat02InfoByIndex(op.StatIndex()).GetErrorByCode(577);
    // The keys have the form field$set: BKEY raised on INDEXCREATE_KB is expected under "BKEY$KB".
    for (const auto& [key, sub] : *capacity.InsideErrors) subCounts[key] = sub->fErrorCount;
    TLoggerStat02Info& stat = logger.StatsInfos.Stat02InfoByIndex(op.StatIndex());
    for (int32_t code : {577, 581}) counts[code] = stat.GetErrorByCode(code)->ErrorCountFULL();
    ILoggerOperation& view = *logger.LAgent->OPI();
    for (int32_t i = 0; i < view.DataSetKOCount(); ++i) {
      const TBufferWriter* w = view.DataSetKO(i)->BuffWriteLogKO();
      // A set may have no log writer, which counts as an empty log. The text is exactly the first
      // FPosition bytes of the buffer, so its length does not depend on a closing zero.
      koLogs[view.DataSetKO(i)->Id()] = w ? std::string(w->FBuffer, static_cast<size_t>(w->FPosition)) : "";
    }
  });
  run.Services().RunKinds = &runs;
  bool result = false;
  const std::string log = RunSilentSession(tambrix, run, result);
  // The reserved errors are shared by the whole program, so the counters per field are switched
  // off again for the tests that follow.
  SetReservedSubErrors(ReservedErrors.Items, false);
  EXPECT_TRUE(result) << log;

  EXPECT_EQ(rowsBeforeRun, 0) << "B's records are counted by the virtual operation's data set";
  EXPECT_EQ(headerRows, 3) << "the header read goes back to the real file";
  // The probe's finding and the index pass's own: B's third key "123456"
  // is longer than the field holds, and that finding names its field too.
  EXPECT_EQ(counts[577], 2) << log;
  EXPECT_EQ(subCounts["BKEY$KB"], 2) << "both counted for the real set's field";
  // count() is used because operator[] would insert the very key whose absence is checked.
  EXPECT_EQ(subCounts.count("BKEY$INDEXCREATE_KB"), 0u);
  // The hook raises 577 alone, so this one rejection comes from the index pass.
  EXPECT_EQ(counts[581], 1);
  EXPECT_EQ(koLogs["KA"], "");
  EXPECT_TRUE(Contains(koLogs["KB"], "577")) << Cp1251ToUtf8(koLogs["KB"]);
  EXPECT_TRUE(Contains(koLogs["KB"], "581"));
  // A look-up of the rejected record's key finds nothing: the finding says
  // which index lost which key.
  EXPECT_TRUE(Contains(Cp1251ToUtf8(koLogs["KB"]),
                       "Запись не включена в индекс \"IB\", поиск по ключу (BKEY = \"123456\") ее не найдет."))
      << Cp1251ToUtf8(koLogs["KB"]);
  const fs::path session = run.Folders().SessionPath();
  std::string joined;
  // The start of the output file's name is not fixed here, so the file is found by its ending. If
  // there is none, joined stays empty and the comparison fails.
  for (const auto& e : fs::directory_iterator(session))
    if (e.path().filename().string().ends_with("_D_JOIN_0.TXT")) joined = Cp1251ToUtf8(ReadWholeFile(e.path()));
  // The rejected key "123456" costs no other record its match: keys 1 and 2 are joined with their
  // values from B.
  EXPECT_EQ(joined, "DKEY#$DNAME#$DVAL\r\n1#$Анна#$первый\r\n2#$Борис#$второй\r\n") << log;
}

// The reading of preliminary indexing, recorded; a file or an extraction
// may fail. Extracted members are copies of B's fixture file.
class TFakeIndexReader final : public ISessionIndexReader {
 public:
  // Records both ids, so "start INDEXCREATE_KB/INDEXCREATE_KB" proves that the reader was given
  // the virtual operation together with the virtual set.
  void Start(TMDEOperation& Operation, TMDEDataSetKO& DataSetKO, TMDOMetadata&) override {
    Calls.push_back("start " + Operation.OperID + "/" + (DataSetKO.DataSetKO() ? DataSetKO.DataSetKO()->Id : ""));
  }
  // The call is recorded before the failure is thrown, so a failed file still shows as "read 0".
  // Read keeps the temporary name, which is the copy's path for an extracted member.
  void ReadFile(int32_t i, TMDEFileInfo& File) override {
    Calls.push_back("read " + std::to_string(i));
    Read.push_back(File.Attrs()->TempFileName);
    if (i == FailAt) throw Exception("обрыв");
  }
  void Finish() override {
    Calls.push_back("finish");
    if (FailFinish) throw Exception("чтение не завершено");
  }
  // Folder is used as a plain prefix and must end with a separator. copy_file throws when the
  // target exists, so a second extraction to the same place would fail. FailExtract throws before
  // the folder is made.
  std::string ExtractFile(TMDEFileInfo& File, const std::string& Folder) override {
    if (FailExtract) throw Exception("архив повреждён");
    fs::create_directories(Folder);
    const std::string copy = Folder + File.Attrs()->FileName();
    fs::copy_file(TestDataPath("session/B_preindex.TXT"), copy);
    return copy;
  }
  std::vector<std::string> Calls;
  std::vector<std::string> Read;
  // Files are numbered from 0, so -1 matches none of them.
  int32_t FailAt = -1;
  bool FailExtract = false;
  bool FailFinish = false;
};

// Calls PreliminaryIndexing directly, without a session, with the reading replaced by a recorder.
// The fake parses no records, so these tests cover the life of the index and its files, not its
// contents.
class PreIndexFake : public PreIndexJoin {
 protected:
  void SetUp() override {
    PreIndexJoin::SetUp();
    MD().SessionParams().SetFSessionShow(show);
    services.IndexReader = &reader;
  }
  void TearDown() override {
    // The metadata belongs to the base fixture and outlives this class's members, so the display
    // is detached from it first.
    MD().SessionParams().SetFSessionShow(nullptr);
    PreIndexJoin::TearDown();
  }
  std::shared_ptr<TFakeShow> show = std::make_shared<TFakeShow>();
  TFakeIndexReader reader;
  TSessionServices services;
};

TEST_F(PreIndexFake, TheBIndexIsBuiltOnceThroughTheVirtualOperationAndThenReused) {
  Deliver("KB", "session/B_preindex.TXT", "B_1.TXT");
  ASSERT_TRUE(PreliminaryIndexing(Op(), MD(), logger, services, folders));
  EXPECT_EQ(reader.Calls,
            (std::vector<std::string>{"start INDEXCREATE_KB/INDEXCREATE_KB", "read 0", "finish"}));
  EXPECT_TRUE(show->Has("Status1:Идет предварительное индексирование..."));
  EXPECT_TRUE(show->Has("Caption:Индексирование файла: " + dir.File("B_1.TXT")));
  EXPECT_TRUE(show->Has("Status1:Предварительное индексирование завершено."));
  ASSERT_EQ(IndexesManager().Count(), 1) << "the A index is not built";
  PIndexManHndl h = IndexesManager().GetItems(0);
  EXPECT_TRUE(h->IndexCreated);
  EXPECT_EQ(h->DataSetKOId, "KB") << "the real set's index, for the operation to find";
  EXPECT_EQ(h->IndexBT, nullptr) << "the tree is finished";
  const std::string name = fs::path(h->IndexFileName).filename().string();
  // substr(15) throws on a shorter name, so the length is asserted first.
  ASSERT_GT(name.size(), 15u);
  EXPECT_EQ(name.substr(15), "KB_1_IB_0.IDX") << "after the time stamp";
  EXPECT_TRUE(fs::exists(h->IndexFileName));
  EXPECT_EQ(ReadWholeFile(h->IndexFileList), "0=" + dir.File("B_1.TXT") + "\r\n");
  EXPECT_FALSE(Op().IsIndexesMode());

  // Cleared so that an empty list speaks for the second call alone.
  reader.Calls.clear();
  ASSERT_TRUE(PreliminaryIndexing(Op(), MD(), logger, services, folders));
  EXPECT_TRUE(reader.Calls.empty()) << "no file is read again";
  EXPECT_EQ(IndexesManager().Count(), 1);
}

TEST_F(PreIndexFake, AFailedFileLowersTheResultAndAnAbortedIndexRefusesToBeBuiltAgain) {
  Deliver("KB", "session/B_preindex.TXT", "B_1.TXT");
  reader.FailAt = 0;
  // A failed read does not throw to the caller: it turns the result to false, and the reading is
  // still finished.
  EXPECT_FALSE(PreliminaryIndexing(Op(), MD(), logger, services, folders));
  EXPECT_EQ(reader.Calls,
            (std::vector<std::string>{"start INDEXCREATE_KB/INDEXCREATE_KB", "read 0", "finish"}));
  PIndexManHndl h = IndexesManager().GetItems(0);
  h->IndexCreated = false;  // as a build that broke off
  // The entry is still in the manager but no longer marked as created, so it is neither reused nor
  // rebuilt. The message is nested, outermost step first, one line per level, and ends with the
  // index file's name.
  EXPECT_EQ(ErrorOf([&] { PreliminaryIndexing(Op(), MD(), logger, services, folders); }),
            "Сбой создания индексов для набора \"KB\".\r\nСбой формирования индексов в TOperationIndex.Run().\r\n"
            "Создание необходимого индекса ранее завершилось аварийно. (\"" +
                h->IndexFileName + "\")");
}

// The end of the reading is a step of the normal path, not of a destructor:
// its failure reaches whoever started the indexing.
TEST_F(PreIndexFake, AFailedEndOfTheReadingReachesTheCaller) {
  Deliver("KB", "session/B_preindex.TXT", "B_1.TXT");
  // Unlike a failed file, which gives a false result, this failure comes out as an exception. The
  // recorded calls also show that the end is not tried a second time.
  reader.FailFinish = true;
  EXPECT_EQ(ErrorOf([&] { PreliminaryIndexing(Op(), MD(), logger, services, folders); }),
            "Сбой создания индексов для набора \"KB\".\r\nСбой формирования индексов в TOperationIndex.Run().\r\n"
            "чтение не завершено");
  EXPECT_EQ(reader.Calls,
            (std::vector<std::string>{"start INDEXCREATE_KB/INDEXCREATE_KB", "read 0", "finish"}));
}

TEST_F(PreIndexFake, CopiesExtractedFromArchivesAreReadAndRemovedAfterTheOperation) {
  TMDEFileInfo& f = Deliver("KB", "session/B_preindex.TXT", "B_1.TXT");
  f.Attrs()->UseArchExtrsManager = true;
  // The path inside the archive is joined with the file name in the log's message: "in" and
  // "B_1.TXT" give "in/B_1.TXT".
  f.Attrs()->PathInArch = "in";
  ASSERT_TRUE(PreliminaryIndexing(Op(), MD(), logger, services, folders));
  // Copied by value, because DeleteTempIndexFiles clears the attribute and the path is needed
  // afterwards to check the disk.
  const std::string copy = f.Attrs()->TempFileName;
  ASSERT_EQ(reader.Read, std::vector<std::string>{copy}) << "the copy is read, and the real file knows it";
  EXPECT_TRUE(fs::exists(copy));
  ASSERT_EQ(IndexesManager().Count(), 1);
  EXPECT_EQ(ReadWholeFile(IndexesManager().GetItems(0)->IndexFileList), "0=" + copy + "\r\n");

  DeleteTempIndexFiles(Op(), folders.Temp());
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_FALSE(fs::exists(fs::path(copy).parent_path())) << "the extraction folder goes too";
  EXPECT_TRUE(f.Attrs()->TempFileName.empty());
  EXPECT_TRUE(fs::exists(f.Attrs()->FullName())) << "never the delivered file";

  // Without emptying the manager the finished index would be reused, and the extraction that is to
  // fail would never be asked for.
  IndexesManager().Init();
  reader.FailExtract = true;
  SetLogSink(&TZavekLog::Program());
  BeginLogCapture();
  // ErrorOf takes the exception, so the log capture is ended whatever happens. The cause, "архив
  // повреждён", is expected in the log, while the caller's message names the file that could not
  // be unpacked.
  const std::string error = ErrorOf([&] { PreliminaryIndexing(Op(), MD(), logger, services, folders); });
  const std::string log = Cp1251ToUtf8(EndLogCapture());
  SetLogSink(nullptr);
  EXPECT_EQ(error, "Сбой создания индексов для набора \"KB\".\r\nСбой формирования индексов в TOperationIndex.Run().\r\n"
                   "Не удалось распаковать файл \"" + f.Attrs()->FullName() + "\".");
  EXPECT_TRUE(Contains(log, "Невозможно извлечь файл \"in/B_1.TXT\" при выполнении TOperationIndex.Run(). "
                            "Произошла ошибка: архив повреждён"))
      << log;
}

}  // namespace
}  // namespace zavek::testing
