// The index files preliminary indexing leaves for a join, byte for byte: the
// B+tree of the referenced set's keys and its list of data files, as the
// operation that looks them up finds them when its run starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include "GoldenFile.h"
#include "SessionFakes.h"
#include "runtime/MDEIndex.h"
#include "session/MTEParams.h"
#include "session/SingleThreadRun.h"

namespace zavek::testing {
namespace {

namespace fs = std::filesystem;

TEST(PreIndexingFiles, AJoinLeavesTheReferencedSetsIndexAndFileList) {
  TParamsScope params;
  TTempFolder dir{"preidx"};
  TLogger2 logger;
  TRunFolders folders;
  PrepareSilentSession(dir, logger, folders);
  const bool savedAuto = GetAppParams().ExecAUTO;
  GetAppParams().ExecAUTO = true;
  TTestRun run(SessionServicesDefaults(), &logger, folders.Choice());
  run.Folders().CreateSession(false);

  TMetadataTAMBRIX tambrix{GetAppParams()};
  tambrix.SetMetadata(test::LoadPreparedMetadata(TestDataPath("session/join.cfg"), tambrix.RunParams()));
  tambrix.SetFileNameLoaded(TestDataPath("session/join.cfg"));
  auto& ops = *dynamic_cast<TMDEOperations*>(tambrix.Metadata()->OperationsExec());
  for (int32_t op = 0; op < ops.Count(); ++op)
    for (const auto& [ko, fixture, name] : {std::tuple{"KA", "session/A_join.TXT", "A_1.TXT"},
                                           std::tuple{"KB", "session/B_join.TXT", "B_1.TXT"}}) {
      const std::string path = dir.File(name);
      if (!fs::exists(path)) fs::copy_file(TestDataPath(fixture), path);
      TMDEFileInfo* f = ops.Items(op)->DataSetsKO().DSKOByDSKOId(ko)->Files.Add();
      f->Attrs()->SetFullName(path);
      f->Attrs()->SetFileName(name);
      f->Attrs()->FileSize = static_cast<int64_t>(fs::file_size(path));
    }
  // The index files the session folder holds when the operation's run
  // starts, by name without the time stamp (the index manager removes them
  // when the session ends).
  std::map<std::string, std::string> files;
  const std::string folder = run.Folders().SessionPath();
  TRunKindsProbe runs(logger, run, [&](TMDEOperation&) {
    static const std::regex kIndexFile(R"(\d{8} \d{6}(.*\.(IDX|LST)))");
    for (const auto& e : fs::directory_iterator(folder)) {
      std::smatch m;
      const std::string name = e.path().filename().string();
      if (std::regex_match(name, m, kIndexFile) && !files.count(m[1])) files[m[1]] = ReadWholeFile(e.path());
    }
  });
  run.Services().RunKinds = &runs;
  bool result = false;
  const std::string log = RunSilentSession(tambrix, run, result);
  GetAppParams().ExecAUTO = savedAuto;
  EXPECT_TRUE(result) << log;

  ASSERT_EQ(files.size(), 2u) << "only B's index is built: " << log;
  ASSERT_TRUE(files.count("KB_1_IB_0.IDX")) << files.begin()->first;
  ExpectGoldenBytes("session/join_KB_1_IB_0.IDX", files["KB_1_IB_0.IDX"]);
  EXPECT_EQ(files["KB_1_IB_0.LST"], "0=" + dir.File("B_1.TXT") + "\r\n");
}

}  // namespace
}  // namespace zavek::testing
