#include "metadata/cfg/MetadataTAMBRIX.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/ReaderTestSupport.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Hash.h"
#include "project/base/Exceptions.h"

namespace zavek {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The builder of these tests only lets the read finish.
void InstallEmptyBuilder(TMetadataTAMBRIX& md) {
  struct TEmpty final : IMDCreater {
    void RunCreate() override {}
  };
  md.MDR().SetCreaterFactory([](TMDIMDCreateProc, TMDReader&, TMDIStructVerInfo&, TMDOMetadata*) {
    return std::unique_ptr<IMDCreater>(new TEmpty);
  });
}

struct TFacadeFixture {
  TTempFolder Dir{"facade"};
  TCapturedLog Log;
  TBatchRun Batch;
  TMetadataTAMBRIX MD;

  std::string File(const std::string& name, const std::string& utf8) {
    const std::string path = Dir.File(name);
    WriteFileAtomic(path, Utf8ToCp1251(utf8));
    return path;
  }
};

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
  EXPECT_TRUE(f.Log.Has("Создан новый файл " + path));
  EXPECT_EQ(f.MD.FileName(), path);
  ASSERT_NE(f.MD.Metadata(), nullptr);  // the new, partly built structure stays

  EXPECT_THAT(ErrorOf([&] { f.MD.LoadMetadata(f.File("x.cfg", "x;y\n"), true); }),
              ::testing::EndsWith("\r\nНарушена структура файла. Обнаружена строка метаданных до начала "
                                  "какой-либо секции."));
  EXPECT_THAT(ErrorOf([&] { f.MD.LoadMetadata(f.File("e.cfg", ""), true); }), ::testing::EndsWith("\r\nФайл пуст."));
}

TEST(MetadataTAMBRIX, UnfittingLayoutIsFalseForSessionsAndAFailureForEditors) {
  TFacadeFixture f;
  const std::string path = f.File("s.cfg", "SESSIONINFO\n1\n");
  EXPECT_FALSE(f.MD.LoadMetadata(path, true));
  EXPECT_TRUE(f.Log.Has("Ошибка загрузки файла \"" + path + "\""));
  EXPECT_THAT(ErrorOf([&] { f.MD.LoadMetadataForDesigned(path, true, true, false); }),
              StartsWith("Актуальная верcия не определена. Сбой загрузки метаданных из файла \"" + path +
                         "\".\r\n\r\nНе удалось определить версию"));
  // The automation client sees a False load as a failure.
  EXPECT_EQ(ErrorOf([&] { f.MD.ComLoadMetadata(path); }), "Ошибка загрузки файла \"" + path + "\"");
  const std::string missing = f.Dir.File("none.cfg");
  EXPECT_THAT(ErrorOf([&] { f.MD.LoadMetadataForDesigned(missing, true, true, false); }),
              ::testing::EndsWith("\r\nФайл " + missing + " не найден."));
}

TEST(MetadataTAMBRIX, LaterFailuresNameTheVersionFoundAndCheckingNeedsAChecker) {
  TFacadeFixture f;
  InstallEmptyBuilder(f.MD);
  const std::string full = TestDataPath("cfg/full31.cfg");
  EXPECT_EQ(ErrorOf([&] { f.MD.LoadMetadata(full, true); }),
            "Актуальная верcия: \"F066B01A-F587-41CE-9EB9-6F90825B63BC\". Сбой загрузки метаданных из файла \"" +
                full + "\".\r\nКонтроль метаданных не подключен.");
  // The editor's load without a check builds the structure and logs it.
  EXPECT_TRUE(f.MD.LoadMetadataForDesigned(full, true, true, false));
  EXPECT_TRUE(f.Log.Has("Метаданные загружены. Файл: \"" + full +
                        "\". Актуальная верcия: \"F066B01A-F587-41CE-9EB9-6F90825B63BC\"."));
  EXPECT_TRUE(f.Log.Has("Всего загружено наборов данных: 0."));
  EXPECT_THAT(f.MD.FileName(), HasSubstr("WorkMetadata.cfg"));
}

TEST(MetadataTAMBRIX, InstalledBuildersBuildTheModelOfARealRead) {
  InstallMDCreater();
  TFacadeFixture f;
  const std::string full = TestDataPath("cfg/full31.cfg");
  ASSERT_TRUE(f.MD.LoadMetadataForDesigned(full, true, true, false));
  ASSERT_NE(f.MD.Metadata(), nullptr);
  EXPECT_EQ(f.MD.Metadata()->Datasets().CountInCFG(), 2);
  EXPECT_TRUE(f.Log.Has("Всего загружено наборов данных: 2."));
  SetDefaultMDCreaterFactory(nullptr);
}

TEST(MetadataTAMBRIX, CheckedLoadRunsTheInstalledChecker) {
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
  SetMDCheckerFactory([&seen](TMetadataTAMBRIX&, bool) {
    auto c = std::make_unique<TRecordingChecker>();
    c->Seen = &seen;
    return std::unique_ptr<IMDChecker>(std::move(c));
  });
  TFacadeFixture f;
  InstallEmptyBuilder(f.MD);
  const std::string full = TestDataPath("cfg/full31.cfg");
  // The editor's load lets the checker's refusal through as it is.
  EXPECT_THROW(f.MD.LoadMetadataForDesigned(full, false, true, false), ExceptionCheckCFG);
  EXPECT_EQ(seen, "warning[]checked-expr");
  // A re-check never raises: it records the text.
  EXPECT_FALSE(f.MD.CheckMetadata(full, true, true, true));
  EXPECT_EQ(f.MD.CheckStringError(), "Ошибка проверки текущих метаданных: refused");
  SetMDCheckerFactory(nullptr);
}

TEST(MetadataTAMBRIX, SaveGoesToTheWriterInTheNewestVersion) {
  TFacadeFixture f;
  EXPECT_EQ(ErrorOf([&] { f.MD.MD_Save(f.Dir.File("o.cfg")); }),
            "Сбой сохранения метаданных в файл.\r\nЗапись метаданных в файл не подключена.");
  struct TRecordingSaver final : IMDSaver {
    std::string* Seen;
    void Init(TMDOMetadata*, const TMDIStructVer* ver, const std::string& name) override {
      *Seen = ver->StructGUID + " " + name;
    }
    void Save() override { throw Exception("disk full"); }
  };
  std::string seen;
  SetMDSaverFactory([&seen] {
    auto s = std::make_unique<TRecordingSaver>();
    s->Seen = &seen;
    return std::unique_ptr<IMDSaver>(std::move(s));
  });
  EXPECT_EQ(ErrorOf([&] { f.MD.MD_Save("o.cfg"); }), "Сбой сохранения метаданных в файл.\r\ndisk full");
  EXPECT_EQ(seen, "F066B01A-F587-41CE-9EB9-6F90825B63BC o.cfg");
  SetMDSaverFactory(nullptr);
}

TEST(MetadataTAMBRIX, LoadedFileHashFollowsTheLoadedName) {
  TFacadeFixture f;
  const std::string a = f.File("a.cfg", "OPERATIONMODES\n");
  const std::string b = f.File("b.cfg", "OPERATIONMODES\n");
  const std::string c = f.File("c.cfg", "SESSIONINFO\n");
  EXPECT_EQ(ErrorOf([&] { f.MD.LoadMetadataFileIsModified(""); }), "Файл с метаданными не был загружен.");
  f.MD.SetFileNameLoaded(a);
  EXPECT_EQ(f.MD.LoadedFileHash(), FileSha512Hex(a));
  // Equal contents answer True, as the program always has.
  EXPECT_TRUE(f.MD.LoadMetadataFileIsModified(b));
  EXPECT_FALSE(f.MD.LoadMetadataFileIsModified(c));
  f.MD.SetFileNameLoaded(c);
  EXPECT_TRUE(f.MD.LoadMetadataFileIsModified(c));
}

}  // namespace
}  // namespace zavek
