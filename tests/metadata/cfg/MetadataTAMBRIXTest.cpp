/*
 * Exercises the facade that loads, checks and saves metadata and offers hashing and data-variant
 * services to running sessions. A load passes from the reader to a builder and, when asked for, to
 * a checker, and each failure is wrapped in a text naming the file and the version known so far.
 * Builder, checker, saver, hash tool and wait indicator are plugged in through factories or
 * setters, mostly global ones, so the tests install recording versions inside TScopedInstall
 * guards to keep them from reaching other tests. The last group replaces run-time operations with
 * small structs whose starting values reveal whether the facade touched them.
 */
#include "metadata/cfg/MetadataTAMBRIX.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/ReaderTestSupport.h"
#include "Common/system/Base64FileList.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "platform/Path.h"
#include "platform/Seam.h"
#include "rules/ModelEngine.h"
#include "platform/Hash.h"
#include "vocabulary/RecordingShow.h"
#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The builder of these tests only lets the read finish.
void InstallEmptyBuilder(TMetadataTAMBRIX& md) {
  // Does nothing, so the model stays empty and a load made with it reports 0 data sets.
  struct TEmpty final : IMDCreater {
    void RunCreate() override {}
  };
  // The factory is set on the reader of this one facade, not globally, so other facades are
  // unaffected.
  md.MDR().SetCreaterFactory([](TMDIMDCreateProc, TMDReader&, TMDIStructVerInfo&, TMDOMetadata*) {
    return std::unique_ptr<IMDCreater>(new TEmpty);
  });
}

// Members are created in the order written: AppParams has to stand before MD, which is constructed
// from it.
struct TFacadeFixture {
  TTempFolder Dir{"facade"};
  TCapturedLog Log;
  TAppParams AppParams;
  TMetadataTAMBRIX MD{AppParams};
  TFacadeFixture() { AppParams.ExecAUTO = true; }

  // Takes UTF-8 text, stores it in the code page the reader expects and returns the full path,
  // which the tests need for comparing messages.
  std::string File(const std::string& name, const std::string& utf8) {
    const std::string path = Dir.File(name);
    WriteFileAtomic(path, Utf8ToCp1251(utf8));
    return path;
  }
};

// The version is unknown when the reader fails this early, so the first line says so. The lines
// below it are the reader's own chain, passed on unchanged.
TEST(MetadataTAMBRIX, LoadOnANewFacadeGivesTheFullChain) {
  TFacadeFixture f;
  const std::string path =
      f.File("bad.cfg", "OLMDATASETMETADATA\\DATASET\nOLMDATASETMETADATA\\DATASET;x\n");
  EXPECT_EQ(ErrorOf([&] { f.MD.LoadMetadata(path, true); }),
            "Актуальная верcия не определена. Сбой загрузки метаданных из файла \"" + path + "\".\r\n"
            "Сбой чтения файла с метаданными.\r\n"
            "Сбой предварительного контроля структуры метаданных до вычисления версии.\r\n"
            "Сбой контроля количества атрибутов в одинаковых секциях метаданных.\r\n"
            "Секция \"OLMDATASETMETADATA\\DATASET\". В строках с заголовком №1,2 файла обнаружено несовпадение "
            "количества атрибутов (1 и 2, соответственно).");
  // The log entry and the file name are set before the reading starts and are not undone when it
  // fails.
  EXPECT_TRUE(f.Log.Has("Создан новый файл " + path));
  EXPECT_EQ(f.MD.FileName(), path);
  ASSERT_NE(f.MD.Metadata(), nullptr);  // the new, partly built structure stays

  // Further loads run on the same facade after a failed one, so a failure must leave it usable.
  EXPECT_THAT(ErrorOf([&] { f.MD.LoadMetadata(f.File("x.cfg", "x;y\n"), true); }),
              ::testing::EndsWith("\r\nНарушена структура файла. Обнаружена строка метаданных до начала "
                                  "какой-либо секции."));
  EXPECT_THAT(ErrorOf([&] { f.MD.LoadMetadata(f.File("e.cfg", ""), true); }), ::testing::EndsWith("\r\nФайл пуст."));
}

TEST(MetadataTAMBRIX, UnfittingLayoutIsFalseForSessionsAndAFailureForEditors) {
  TFacadeFixture f;
  const std::string path = f.File("s.cfg", "SESSIONINFO\n1\n");
  // An unknown layout is the one reading failure here that a session load turns into False plus a
  // log entry; the damaged files of the test above raise an exception.
  EXPECT_FALSE(f.MD.LoadMetadata(path, true));
  EXPECT_TRUE(f.Log.Has("Ошибка загрузки файла \"" + path + "\""));
  // The two line breaks in a row are expected: one is added by the facade and the other is the
  // first character of the reader's own text.
  EXPECT_THAT(ErrorOf([&] { f.MD.LoadMetadataForDesigned(path, true, true, false); }),
              StartsWith("Актуальная верcия не определена. Сбой загрузки метаданных из файла \"" + path +
                         "\".\r\n\r\nНе удалось определить версию"));
  // The automation client sees a False load as a failure.
  EXPECT_EQ(ErrorOf([&] { f.MD.ComLoadMetadata(path); }), "Ошибка загрузки файла \"" + path + "\"");
  // The facade reports a missing file itself, with wording that differs from the reader's message
  // for the same case.
  const std::string missing = f.Dir.File("none.cfg");
  EXPECT_THAT(ErrorOf([&] { f.MD.LoadMetadataForDesigned(missing, true, true, false); }),
              ::testing::EndsWith("\r\nФайл " + missing + " не найден."));
}

TEST(MetadataTAMBRIX, LaterFailuresNameTheVersionFoundAndCheckingNeedsAChecker) {
  TFacadeFixture f;
  InstallEmptyBuilder(f.MD);
  const std::string full = TestDataPath("metadata/cfg/full31.cfg");
  // The read has succeeded by now, so the message can name the structure found. The second
  // argument asks for a check, and with no checker installed that is a failure, not a silent skip.
  EXPECT_EQ(ErrorOf([&] { f.MD.LoadMetadata(full, true); }),
            "Актуальная верcия: \"F066B01A-F587-41CE-9EB9-6F90825B63BC\". Сбой загрузки метаданных из файла \"" +
                full + "\".\r\nКонтроль метаданных не подключен.");
  // The editor's load without a check builds the structure and logs it.
  EXPECT_TRUE(f.MD.LoadMetadataForDesigned(full, true, true, false));
  EXPECT_TRUE(f.Log.Has("Метаданные загружены. Файл: \"" + full +
                        "\". Актуальная верcия: \"F066B01A-F587-41CE-9EB9-6F90825B63BC\"."));
  EXPECT_TRUE(f.Log.Has("Всего загружено наборов данных: 0."));
  // After an editor's load the facade refers to WorkMetadata.cfg and not to the path it was given,
  // unlike after a session load.
  EXPECT_THAT(f.MD.FileName(), HasSubstr("WorkMetadata.cfg"));
}

TEST(MetadataTAMBRIX, InstalledBuildersBuildTheModelOfARealRead) {
  // The guard stands before InstallMDCreater, so the global builder is installed within its scope.
  TScopedInstall<TMDCreaterFactory> creater(&SetDefaultMDCreaterFactory, nullptr);
  InstallMDCreater();
  TFacadeFixture f;
  const std::string full = TestDataPath("metadata/cfg/full31.cfg");
  ASSERT_TRUE(f.MD.LoadMetadataForDesigned(full, true, true, false));
  ASSERT_NE(f.MD.Metadata(), nullptr);
  // Both data sets of the file reach the model, and the log takes its number from there.
  EXPECT_EQ(f.MD.Metadata()->Datasets().CountInCFG(), 2);
  EXPECT_TRUE(f.Log.Has("Всего загружено наборов данных: 2."));
}

TEST(MetadataTAMBRIX, CheckedLoadRunsTheInstalledChecker) {
  // Writes down what it is told and then refuses. The facade owns the checker, so the test reads
  // the results through Seen, which the factory must set before use and whose string must outlive
  // the checker.
  struct TRecordingChecker final : IMDChecker {
    std::string* Seen;
    void SetMDVerFindWarning(const std::string& w) override { *Seen += "warning[" + w + "]"; }
    void Check(TMDOMetadata* md, bool woe) override {
      *Seen += md ? "checked" : "null";
      *Seen += woe ? "-noexpr" : "-expr";
      throw ExceptionCheckCFG("refused");
    }
  };
  std::string seen;
  // The string is declared before the guard and so is destroyed after it; the factory holds a
  // reference to it.
  TScopedInstall<TMDCheckerFactory> checker(&SetMDCheckerFactory, [&seen](TMetadataTAMBRIX&, bool) {
    auto c = std::make_unique<TRecordingChecker>();
    c->Seen = &seen;
    return std::unique_ptr<IMDChecker>(std::move(c));
  });
  TFacadeFixture f;
  InstallEmptyBuilder(f.MD);
  const std::string full = TestDataPath("metadata/cfg/full31.cfg");
  // The editor's load lets the checker's refusal through as it is.
  EXPECT_THROW(f.MD.LoadMetadataForDesigned(full, false, true, false), ExceptionCheckCFG);
  // The warning is handed over before the check starts. It is empty because the stamp of this file
  // fits its layout. This comparison has to precede the next call, which adds to the same string.
  EXPECT_EQ(seen, "warning[]checked-expr");
  // A re-check never raises: it records the text.
  EXPECT_FALSE(f.MD.CheckMetadata(full, true, true, true));
  EXPECT_EQ(f.MD.CheckStringError(), "Ошибка проверки текущих метаданных: refused");
}

TEST(MetadataTAMBRIX, SaveGoesToTheWriterInTheNewestVersion) {
  TFacadeFixture f;
  EXPECT_EQ(ErrorOf([&] { f.MD.MD_Save(f.Dir.File("o.cfg")); }),
            "Сбой сохранения метаданных в файл.\r\nЗапись метаданных в файл не подключена.");
  // Init records what it receives and Save fails, so one call shows both the arguments and the
  // wrapping of a writer's error. No file is written.
  struct TRecordingSaver final : IMDSaver {
    std::string* Seen;
    void Init(TMDOMetadata*, const TMDIStructVer* ver, const std::string& name) override {
      *Seen = ver->StructGUID + " " + name;
    }
    void Save() override { throw Exception("disk full"); }
  };
  std::string seen;
  TScopedInstall<TMDSaverFactory> saver(&SetMDSaverFactory, [&seen] {
    auto s = std::make_unique<TRecordingSaver>();
    s->Seen = &seen;
    return std::unique_ptr<IMDSaver>(std::move(s));
  });
  // Nothing has been loaded at this point, so the version passed to Init cannot come from a file:
  // it is the newest one known. The file name arrives exactly as given.
  EXPECT_EQ(ErrorOf([&] { f.MD.MD_Save("o.cfg"); }), "Сбой сохранения метаданных в файл.\r\ndisk full");
  EXPECT_EQ(seen, "F066B01A-F587-41CE-9EB9-6F90825B63BC o.cfg");
}

TEST(MetadataTAMBRIX, LoadedFileHashFollowsTheLoadedName) {
  TFacadeFixture f;
  // The first two files have equal contents under different names and the third differs, which
  // separates a comparison by content from one by name.
  const std::string a = f.File("a.cfg", "OPERATIONMODES\n");
  const std::string b = f.File("b.cfg", "OPERATIONMODES\n");
  const std::string c = f.File("c.cfg", "SESSIONINFO\n");
  // Asked before a loaded file has been named, the question raises an error because there is no
  // hash to compare with.
  EXPECT_EQ(ErrorOf([&] { f.MD.LoadMetadataFileIsModified(""); }), "Файл с метаданными не был загружен.");
  f.MD.SetFileNameLoaded(a);
  EXPECT_EQ(f.MD.LoadedFileHash(), FileSha512Hex(a));
  // Equal contents answer True, as the program always has.
  EXPECT_TRUE(f.MD.LoadMetadataFileIsModified(b));
  EXPECT_FALSE(f.MD.LoadMetadataFileIsModified(c));
  // Naming another file must replace the stored hash: c.cfg answered False against a.cfg and
  // answers True against itself.
  f.MD.SetFileNameLoaded(c);
  EXPECT_TRUE(f.MD.LoadMetadataFileIsModified(c));
}

TEST(MetadataTAMBRIX, ReloadGivesKeptOutputDirectionsBackByPosition) {
  // The model needs run-time operations from a factory; this one supplies an empty set so that
  // data sets can be tested alone.
  struct TNoRunOperations final : IMDEOperations {
    void PrepBy(TMDOOperations&, TMDOMetadata&) override {}
    int32_t GetCount() const override { return 0; }
    void AssignRunState(const IMDEOperations&) override {}
  };
  TScopedInstall<TMDEOperationsFactory> operations(
      &SetMDEOperationsFactory, [] { return std::unique_ptr<IMDEOperations>(new TNoRunOperations); });
  InstallExpressionEngine();
  TScopedInstall<TMDCreaterFactory> creater(&SetDefaultMDCreaterFactory, nullptr);
  InstallMDCreater();
  TFacadeFixture f;
  const std::string full = TestDataPath("metadata/cfg/full31.cfg");
  // The same file without its first data set.
  std::string text = ReadWholeFile(full);
  // The \r\n in the searched text matters: it matches the bare DATASET header and skips longer
  // names such as DATASET\FIELDS. The end of the cut is the comment above the second data set,
  // searched for in the file's own code page.
  const size_t from = text.find("OLMDATASETMETADATA\\DATASET\r\n");
  const size_t to = text.find(Utf8ToCp1251("# Набор данных счетов"));
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::string one = f.Dir.File("one.cfg");
  WriteFileAtomic(one, text.substr(0, from) + text.substr(to));

  // A first load keeps nothing and gives nothing back.
  ASSERT_TRUE(f.MD.LoadMetadata(full, false));
  TMDODatasets* sets = &f.MD.Metadata()->Datasets();
  EXPECT_EQ(sets->Items(0)->OutDirect(), odrFile);
  // The two values differ from each other and from the starting odrFile, so the checks after the
  // reload can tell kept, swapped and reset apart.
  sets->Items(0)->SetOutDirect(odrTable);
  sets->Items(1)->SetOutDirect(odrDB);
  ASSERT_TRUE(f.MD.LoadMetadata(full, false));
  // Fetched again after each load, because a load puts a new model in place of the old one.
  sets = &f.MD.Metadata()->Datasets();
  EXPECT_EQ(sets->Items(0)->OutDirect(), odrTable);
  EXPECT_EQ(sets->Items(1)->OutDirect(), odrDB);
  // Fewer data sets: the first takes the first record, whatever its Id.
  ASSERT_TRUE(f.MD.LoadMetadata(one, false));
  sets = &f.MD.Metadata()->Datasets();
  ASSERT_EQ(sets->GetCount(), 1);
  EXPECT_EQ(sets->Items(0)->Id, "ACCOUNTS");
  // ACCOUNTS was second in the full file and held odrDB. Being first now, it receives odrTable,
  // the value kept for position 0.
  EXPECT_EQ(sets->Items(0)->OutDirect(), odrTable);
}

// ---- Session services on execution-time operations

struct TRunDataset final : IMDERunDataset {
  enumTypeDataset Type = tdESD;
  // todUNKNOWN serves both as the starting value and as the result when no variant fits, so the
  // tests treat the two alike.
  enumTypeOperationData Variant = todUNKNOWN;
  std::string File;
  // Starts as "old" so that an emptied hash can be told from one that was not touched.
  std::string Hash = "old", VersionHash = "old";
  std::string Id() const override { return "DS"; }
  enumTypeDataset TypeDataset() const override { return Type; }
  void SetTypeOperationData(enumTypeOperationData v) override { Variant = v; }
  enumTypeOperationData TypeOperationData() const override { return Variant; }
  std::string FileNameSave() const override { return File; }
  // Differs from FileNameSave, which makes visible which of the two names a log line uses.
  std::string FileNameSave_Log() const override { return "log:" + File; }
  void SetOutputFileHash(const std::string& h, const std::string& v) override {
    Hash = h;
    VersionHash = v;
  }
};

// Gives only a type and a list of file names. An index out of range throws instead of reading past
// the end.
struct TRunDatasetKO final : IMDERunDatasetKO {
  enumTypeDataset Type = tdESD;
  std::vector<std::string> Files;
  enumTypeDataset TypeDatasetKO() const override { return Type; }
  int FileCount() const override { return static_cast<int>(Files.size()); }
  std::string FileName(int i) const override { return Files.at(static_cast<size_t>(i)); }
};

// Holds its data sets by value, so a reference returned by Dataset or DatasetKO becomes invalid
// when the vectors grow. Tests fill them before passing the operation to the facade.
struct TRunOperation final : IMDERunOperation {
  enumTypeOperation Type = toCONV;
  std::vector<TRunDataset> Sets;
  std::vector<TRunDatasetKO> KOs;
  // Starts with a real variant, so a reset to todUNKNOWN shows.
  enumTypeOperationData Max = todESDasESD;
  int MaxUpdates = 0;
  enumTypeOperation TypeOperation() const override { return Type; }
  int DatasetCount() const override { return static_cast<int>(Sets.size()); }
  IMDERunDataset& Dataset(int i) override { return Sets.at(static_cast<size_t>(i)); }
  int DatasetKOCount() const override { return static_cast<int>(KOs.size()); }
  IMDERunDatasetKO& DatasetKO(int i) override { return KOs.at(static_cast<size_t>(i)); }
  void SetTypeOperationDataMax(enumTypeOperationData v) override { Max = v; }
  void TODMaxUpdate() override { ++MaxUpdates; }
};

TEST(MetadataTAMBRIX, DataPresentationVariantOfAnOperation) {
  struct Case {
    const char* name;
    enumTypeOperation type;
    std::vector<enumTypeDataset> sets;
    std::vector<enumTypeDataset> kos;
    std::vector<enumTypeOperationData> expected;  // todUNKNOWN also for "not set"
    bool valid;
  };
  // The operation type changes the answer for the same pair: ESD against ESD gives todESDasESD in
  // a split but todESDasEVI in a join. In the second case the first external set decides, not the
  // EVI after it. An operation is valid only if none of its sets is left at todUNKNOWN, which is
  // why the join with two sets fails.
  const Case cases[] = {
      {"split: every set by its pair", toSPLIT, {tdESD, tdEVI, tdESD}, {tdEVI}, {todESDasEVI, todEVIasEVI, todESDasEVI}, true},
      {"split: ESD from ESD", toSPLIT, {tdESD}, {tdESD, tdEVI}, {todESDasESD}, true},
      {"join: the first set only", toJOIN, {tdESD, tdEVI}, {tdESD}, {todESDasEVI, todUNKNOWN}, false},
      {"join: EVI", toJOIN, {tdEVI}, {tdESD}, {todEVIasEVI}, true},
      {"conv: EVI from ESD", toCONV, {tdEVI}, {tdESD}, {todEVIasEVI}, true},
      {"conv: paper fits no pair", toCONV, {tdPaper}, {tdESD}, {todUNKNOWN}, false},
      {"no external sets: nothing set", toCONV, {tdESD}, {}, {todUNKNOWN}, false},
      {"unknown type: nothing set", toUNKNOWN, {tdESD}, {tdESD}, {todUNKNOWN}, false},
  };
  TAppParams AppParams;
  TMetadataTAMBRIX md{AppParams};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRunOperation op;
    op.Type = c.type;
    for (enumTypeDataset t : c.sets) op.Sets.emplace_back().Type = t;
    for (enumTypeDataset t : c.kos) op.KOs.emplace_back().Type = t;
    // The operation is passed by pointer, and the results are written into its data sets.
    md.TypeOperationsDataCalc({&op});
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(op.Sets[i].Variant, c.expected[i]) << i;
    EXPECT_EQ(md.TypeOperationDataValid(op), c.valid);
    // With external sets present the maximum is updated once per operation, even when its type is
    // unknown or no variant fits. Without them it is reset directly and no update is made.
    EXPECT_EQ(op.MaxUpdates, c.kos.empty() ? 0 : 1);
    if (c.kos.empty()) {
      EXPECT_EQ(op.Max, todUNKNOWN);
    }
  }
}

TEST(MetadataTAMBRIX, HashSumsOfOutputFilesComeFromTheInstalledTool) {
  struct TTool final : IFileHashTool {
    std::vector<std::string> Calls;
    std::string CalcFileHashByTool(const std::string& path, uint8_t kind) override {
      Calls.push_back(ExtractFileName(path) + "/" + std::to_string(kind));
      return "H(" + ExtractFileName(path) + ")";
    }
  };
  TFacadeFixture f;
  // Hash settings are read from the model, so an empty one is put in place without loading a file.
  f.MD.SetMetadata(std::make_unique<TMDOMetadata>(f.MD.RunParams()));
  TMDOOperationModes& modes = f.MD.Metadata()->OperationModes();
  modes.SetHashSumLEN(hsLEN512);
  TRunOperation op;
  op.Sets.resize(2);
  op.Sets[0].File = f.File("out.txt", "data");
  // This path is only composed, not written, so the second set has a name but no output file.
  op.Sets[1].File = f.Dir.File("missing.txt");

  // Switched off: every hash is emptied, the tool is not asked.
  modes.FlagHashSum = fhsSetOff;
  f.MD.GetHashSummForDS(op);
  EXPECT_EQ(op.Sets[0].Hash, "");
  EXPECT_EQ(op.Sets[0].VersionHash, "");

  modes.FlagHashSum = fhsSetOn;
  // Switching hashing on without a tool is an error once there is a file to hash, and the chain
  // names the operation step first.
  EXPECT_EQ(ErrorOf([&] { f.MD.GetHashSummForDS(op); }),
            "Сбой расчета хэш суммы для выходных файлов операции.\r\nРасчет хэш-суммы не подключен.");
  auto tool = std::make_shared<TTool>();
  {
    // The tool is installed for this block only. The test keeps its own shared pointer, so the
    // recorded calls can still be read afterwards.
    TScopedInstall<std::shared_ptr<IFileHashTool>> installed(&SetMDFileHashTool, tool);
    f.MD.GetHashSummForDS(op);
  }
  // One call for two sets: the missing file is skipped before the tool is asked. The 1 is the kind
  // passed under hsLEN512, and the same number is stored as the hash version.
  EXPECT_EQ(tool->Calls, (std::vector<std::string>{"out.txt/1"}));
  EXPECT_EQ(op.Sets[0].Hash, "H(out.txt)");
  EXPECT_EQ(op.Sets[0].VersionHash, "1");
  EXPECT_EQ(op.Sets[1].Hash, "");  // no output file
  EXPECT_TRUE(f.Log.Has("Рассчитан ХЭШ для выходного файла \"log:" + op.Sets[0].File + "\"."));

  // The files of the external sets are listed as not hashed.
  op.KOs.resize(1);
  op.KOs[0].Files = {"in1.txt", "in2.txt"};
  // Runs after the tool has gone out of scope, as listing the files needs no hashing.
  f.MD.CheckHashInSession({&op});
  EXPECT_TRUE(f.Log.Has("файл \"in2.txt\" не была посчитана хэш-сумма."));
}

// Over a window the hashes run under the wait animation, which ends with the
// hashing whether it succeeded or failed.
TEST(MetadataTAMBRIX, TheHashWaitAnimationEndsAlsoWhenAHashFails) {
  // Records starts and stops in one list, so their order and number are checked together.
  struct TWait final : IMDWaitIndicator {
    std::vector<std::string> Calls;
    void StartWait(const std::string& text) override { Calls.push_back("start " + text); }
    void StopWait() override { Calls.push_back("stop"); }
  };
  struct TTool final : IFileHashTool {
    bool Fail = false;
    std::string CalcFileHashByTool(const std::string&, uint8_t) override {
      if (Fail) throw Exception("Файл занят.");
      return "H";
    }
  };
  TFacadeFixture f;
  f.MD.SetMetadata(std::make_unique<TMDOMetadata>(f.MD.RunParams()));
  f.MD.Metadata()->OperationModes().FlagHashSum = fhsSetOn;
  // A session window is what brings in the wait indicator; it is set here because a new model has
  // none.
  f.MD.Metadata()->SessionParams().SetFSessionShow(std::make_shared<TRecordingShow>());
  auto wait = std::make_shared<TWait>();
  auto tool = std::make_shared<TTool>();
  TScopedInstall<std::shared_ptr<IMDWaitIndicator>> waiting(&SetMDWaitIndicator, wait);
  TScopedInstall<std::shared_ptr<IFileHashTool>> installed(&SetMDFileHashTool, tool);
  TRunOperation op;
  op.Sets.resize(1);
  op.Sets[0].File = f.File("out.txt", "data");
  const std::vector<std::string> oneRun{"start Выполняется расчет хэш-суммы...", "stop"};

  f.MD.GetHashSummForDS(op);
  EXPECT_EQ(wait->Calls, oneRun);

  // Cleared so that the failing run is compared by itself and the earlier stop cannot hide a
  // missing one.
  wait->Calls.clear();
  // The test and the installed setting share the same tool object, so the flag takes effect
  // without installing it again.
  tool->Fail = true;
  EXPECT_EQ(ErrorOf([&] { f.MD.GetHashSummForDS(op); }),
            "Сбой расчета хэш суммы для выходных файлов операции.\r\nФайл занят.");
  // The stop has to be recorded although the error has already left the call, so the wait must be
  // ended on the exception path as well; otherwise the animation would keep running over the
  // window.
  EXPECT_EQ(wait->Calls, oneRun);
  f.MD.Metadata()->SessionParams().SetFSessionShow(nullptr);
}

}  // namespace
}  // namespace zavek
