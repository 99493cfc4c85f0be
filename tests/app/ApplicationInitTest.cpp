/*
 * Drives the application object through its public calls and compares what it leaves behind: the
 * program-wide instance and error list pointers, the update nesting count, and files under
 * ProgramFolder(). Handlers assigned to the object append to vectors that are compared whole, so
 * both the order and the number of calls matter. Much of this state outlives a single test, so the
 * tests measure from a starting value, put the application mode back or remove the files they
 * made. The progress test is the one that needs a second thread, with the test's own thread
 * serving the queue.
 */
#include "app/ApplicationInit.h"

#include <gtest/gtest.h>

#include <thread>

#include "GoldenFile.h"
#include "KeptProgramFiles.h"
#include "TestSupport.h"
#include "database/DbTestSupport.h"
#include "database/MetaDBInfo.h"
#include "platform/FileIO.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/MessageQueue.h"
#include "carriers/MDCarrier.h"
#include "project/SessionMetadata.h"
#include "services/AppParams.h"

namespace zavek {
namespace {

TEST(ApplicationObject, PublishesItselfUntilItIsGone) {
  {
    TMDApplicationInit app;
    EXPECT_EQ(ApplicationInitInstance(), &app);
    EXPECT_EQ(app.Status(), soUnknown);
    EXPECT_NE(app.GetCurrProject(), nullptr);
  }
  EXPECT_EQ(ApplicationInitInstance(), nullptr);
}

TEST(ApplicationObject, OwnsTheDatabaseErrorListTheAreasReportInto) {
  // Taken before the object exists, because its end must bring back whatever list was set earlier,
  // which need not be null.
  IClassFixedError* before = ErrorListFromBD();
  {
    TMDApplicationInit app;
    ASSERT_EQ(ErrorListFromBD(), &app.ErrorListFromBD());
    ErrorListFromBD()->Add("Ошибка подключения", "ESQLBDException");
    EXPECT_EQ(app.ErrorListFromBD().Text(), "Ошибка подключения");
  }
  EXPECT_EQ(ErrorListFromBD(), before);
}

// The worker's calls block until the main thread has run their handlers, so the queue has to be
// served before the join; joining first would leave both threads waiting. That blocking is also
// why the handlers and the worker can share the vector without a lock.
TEST(ApplicationObject, ProgressEventsOfAWorkerRunOnTheMainThreadWhileTheWorkerWaits) {
  TMessageQueue mainQueue;
  TMDApplicationInit app(&mainQueue);
  const auto mainId = std::this_thread::get_id();
  std::vector<std::string> seen;
  bool allOnMain = true;
  auto record = [&](const std::string& what) {
    allOnMain = allOnMain && std::this_thread::get_id() == mainId;
    seen.push_back(what);
  };
  // The number and the caption are joined without a separator: 3 and " хэш" give "begin 3 хэш",
  // the space coming from the caption itself.
  app.OnBeginProgress = [&](int32_t max, const std::string& caption) { record("begin " + std::to_string(max) + caption); };
  app.OnIncProgress = [&](int32_t v) { record("inc " + std::to_string(v)); };
  app.OnSetCaptionProgress = [&](const std::string& v, int32_t max) { record("caption " + v + std::to_string(max)); };
  app.OnEndProgress = [&] { record("end"); };
  std::atomic<bool> done{false};
  std::vector<size_t> seenWhenReturned;
  std::thread worker([&] {
    app.BeginProgress(3, " хэш");
    seenWhenReturned.push_back(seen.size());  // the handler ran before the call returned
    app.IncProgress(1);
    app.SetCaptionProgress("файл", 2);
    app.EndProgress();
    done = true;
    // Setting the flag posts nothing to the queue, so the waiting main thread is woken to test its
    // condition again.
    mainQueue.Wake();
  });
  ASSERT_TRUE(mainQueue.ProcessUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_TRUE(allOnMain);
  EXPECT_EQ(seen, (std::vector<std::string>{"begin 3 хэш", "inc 1", "caption файл2", "end"}));
  // One entry was already there when BeginProgress returned; a call that only posted its event
  // could have returned with none.
  EXPECT_EQ(seenWhenReturned, std::vector<size_t>{1});
  // On the main thread itself the handler runs at once.
  app.IncProgress(7);
  EXPECT_EQ(seen.back(), "inc 7");
}

TEST(ApplicationObject, UpdateCountNeverGoesBelowZeroButEndUpdateStillTells) {
  TMDApplicationInit app;
  std::vector<std::string> events;
  app.OnBeginUpdate = [&](TMDApplicationInit&) { events.push_back("begin"); };
  app.OnEndUpdate = [&](TMDApplicationInit&) { events.push_back("end"); };
  // The nesting count belongs to the program, not to this object, so it may not start at zero.
  const int32_t start = UpdateNestingCount();
  // An end without a begin: a start of 0 stays 0, while a start of 2 would become 1.
  app.EndUpdate();
  EXPECT_EQ(UpdateNestingCount(), start > 0 ? start - 1 : 0);
  app.BeginUpdate();
  app.BeginUpdate();
  app.EndUpdate();
  EXPECT_EQ(UpdateNestingCount(), (start > 0 ? start - 1 : 0) + 1);
  app.EndUpdate();
  // The handlers fire for nested calls and for the unmatched end too, not just when the count
  // leaves or reaches zero.
  EXPECT_EQ(events, (std::vector<std::string>{"end", "begin", "begin", "end", "end"}));
}

TEST(ApplicationObject, DamagedFileListCountsChangesAndRestartsWhenEmptied) {
  struct Step {
    const char* Value;
    int32_t Count;
  };
  // The steps run on one object and build on each other: emptying the list counts as change 3, and
  // only the next text, set on an empty list, starts again at 1.
  const Step steps[] = {
      {"• a\r\n", 1},
      {"• a\r\n", 1},            // the same text changes nothing
      {"• a\r\n• b\r\n", 2},
      {"", 3},                   // emptied: still a change
      {"• c\r\n", 1},            // an empty list restarts the count
  };
  TMDApplicationInit app;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Value);
    app.SetFilesErrorLoad(s.Value);
    EXPECT_EQ(app.FilesErrorLoad(), s.Value);
    EXPECT_EQ(app.FilesErrorCount(), s.Count);
  }
}

// The template of a new CFG goes into the metadata folder itself; the
// folder it is unpacked in is removed afterwards, and it must never be the
// whole "Temp" with what other parts keep there.
TEST(ApplicationObject, AFileRestoredIntoTheMetadataFolderLeavesTheRestOfTempAlone) {
  const std::string kept = ProgramFolder() + "Temp/kept.txt";
  std::string error;
  ASSERT_TRUE(MakeFolders(ProgramFolder() + "Temp/", error)) << error;
  WriteFileAtomic(kept, "kept");
  TMDApplicationInit::RestoreFileFromResource("EMPTY", "", true);
  const std::string restored = ProgramFolder() + "Metadata/EMPTY";
  ASSERT_TRUE(IsExistingFile(restored));
  // Compared inside EXPECT_TRUE so that a mismatch does not print both files' bytes.
  EXPECT_TRUE(ReadWholeFile(restored) == ReadWholeFile(TestDataPath("../../resources/Metadata/EMPTY")));
  EXPECT_TRUE(IsExistingFile(kept)) << "the rest of Temp stays";
  EXPECT_FALSE(IsExistingFile(ProgramFolder() + "Temp/Metadata/FEMPTY")) << "the unpacked copy is gone";
  ::unlink(restored.c_str());
  ::unlink(kept.c_str());
}

TEST(ApplicationObject, TheModesThatUploadRestoreTheShippedLoadModels) {
  TTempFolder config("zavek_appcfg");
  // Declared after the temporary folder, so it is destroyed before the folder it points to.
  test::TScopedEnv xdg("XDG_CONFIG_HOME", config.Path());
  TAppParams& params = GetAppParams();
  const TAppMode before = params.AppMode();
  struct Model {
    const char* Name;
    std::vector<size_t> Columns;
  };
  // One number per table, in table order: the first model has three tables of 18, 16 and 30
  // columns.
  const Model models[] = {{"METADB_MSSQL_Default.XML", {18, 16, 30}}, {"METADB_MSSQL_4927U.XML", {60, 16, 40}}};
  const std::string folder = ProgramFolder() + "Metadata/KO/";
  params.SetAppMode(apmZAVEKKO);
  TMDApplicationInit::CheckTemplates(false);
  // Absent after the first mode's check, so their presence later can only come from the second.
  for (const Model& m : models) EXPECT_FALSE(IsExistingFile(folder + m.Name)) << m.Name;
  params.SetAppMode(apmZAVEKOLM);
  TMDApplicationInit::CheckTemplates(false);
  // Put back before the assertions, since a failed ASSERT leaves the test at once and would skip
  // it.
  params.SetAppMode(before);
  for (const Model& m : models) {
    SCOPED_TRACE(m.Name);
    ASSERT_TRUE(IsExistingFile(folder + m.Name));
    EXPECT_TRUE(ReadWholeFile(folder + m.Name) ==
                ReadWholeFile(TestDataPath(std::string("../../resources/Metadata/KO/") + m.Name)));
    TMetaDBInfo info;
    info.Clear();
    ASSERT_TRUE(info.LoadFromFile(folder + m.Name, true, params));
    const TMDBTables& tables = info.MDBDatabase()->MDBTables();
    // Must stop the test on a mismatch: the loop below indexes the expected columns by table
    // number and would run past their end.
    ASSERT_EQ(tables.Count(), static_cast<int>(m.Columns.size()));
    for (int i = 0; i < tables.Count(); ++i) EXPECT_EQ(tables.GetItem(i)->FieldDefs().size(), m.Columns[i]);
    info.Clear();
  }
}

// The carriers kept by the last close are read at the start; a list that
// does not read is logged, deleted and named among the damaged files, and
// the start goes on without carriers.
TEST(ApplicationObject, ACarrierListThatDoesNotReadIsDeletedAndNamedAtTheStart) {
  test::TKeptProgramFiles kept(ProgramFolder());
  const std::string list = ProgramFolder() + "ReestrQuery.xml";
  // The text breaks off inside a tag, so it is not well-formed XML.
  WriteFileAtomic(list, "<TMDCarrierSession><CollectCarrier><Item");
  TMDApplicationInit app;
  EXPECT_FALSE(app.Init(true));
  EXPECT_FALSE(IsExistingFile(list));
  EXPECT_EQ(app.FilesErrorLoad(), "• ReestrQuery.xml\r\n");
  EXPECT_EQ(app.CarrierSession().CollectCarrier().Count(), 0);
}

}  // namespace
}  // namespace zavek
