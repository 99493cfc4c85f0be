#include "metadata/cfg/MDCreater.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "metadata/cfg/ReaderTestSupport.h"
#include "metadata/model/MDODBWriteInfo.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOSession.h"
#include "platform/Path.h"

namespace zavek {
namespace {

TEST(MDCreater, IntegerWithDefault) {
  struct Case {
    const char* text;
    int64_t as32;
    int64_t as64;
  };
  const Case cases[] = {
      {"", -1, -1},
      {"25", 25, 25},
      {" 25", 25, 25},
      {"$19", 25, 25},
      {"0x1A", 26, 26},
      {"x1a", 26, 26},
      {"+7", 7, 7},
      {"-5", -5, -5},
      {"25 ", -1, -1},
      {"abc", -1, -1},
      {"$", -1, -1},
      {"-", -1, -1},
      {"2147483647", 2147483647, 2147483647},
      {"2147483648", -1, 2147483648},
      {"-2147483648", -2147483648LL, -2147483648LL},
      {"$FFFFFFFF", -1, 4294967295LL},
      {"$100000000", -1, 4294967296LL},
      {"9223372036854775807", -1, 9223372036854775807LL},
      {"9223372036854775808", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MDCIntDef(c.text), c.as32);
    EXPECT_EQ(MDCInt64Def(c.text), c.as64);
  }
  EXPECT_EQ(MDCIntDef("", 0), 0);
}

struct TBuildFixture : TReadFixture {
  TBuildFixture() {
    Reader.SetCreaterFactory([](TMDIMDCreateProc, TMDReader& r, TMDIStructVerInfo& i, TMDOMetadata* md) {
      return std::unique_ptr<IMDCreater>(new TMDCreater(r, i, *md));
    });
  }
};

TEST(MDCreater, RootSectionsTakeTheFirstRow) {
  TBuildFixture f;
  ASSERT_TRUE(f.ReadFile(TestDataPath("metadata/cfg/full31.cfg"))) << f.Error;
  TMDOMetadata& md = *f.Target();
  EXPECT_EQ(md.OperationModes().ErrorLimit, 10);
  EXPECT_EQ(md.OperationModes().SUBD, tsubdORACLE);
  EXPECT_EQ(md.Version, "1.17.12.0088");
  EXPECT_EQ(md.MinZavekVersion, "0.0.0.0");
  EXPECT_EQ(md.Datasets().CountInCFG(), 2);
  EXPECT_EQ(md.SessionInfo().DefSessionName, Utf8ToCp1251("Проверка клиентов"));
  EXPECT_FALSE(md.SessionInfo().NeedFillSessionInfoByXML);
  // A path with a folder part is used as written.
  EXPECT_EQ(md.DBWriteInfo().MetaDB_XML(), "Import\\settings.xml");
}

// A bare file name of the database description stands beside the CFG file.
// A batch run makes it a full path against the current folder, so a CFG
// named without a folder finds it in the folder the run was started from,
// and a CFG named with its full path finds it beside itself wherever the
// run was started. A name with a folder part is used as written.
TEST(MDCreater, BareDatabaseDescriptionStandsBesideTheCfg) {
  namespace fs = std::filesystem;
  TTempFolder deep("cfgcwd");
  const std::string elsewhere = deep.File("a/b/c");
  fs::create_directories(elsewhere);
  struct Case {
    bool batch;
    const char* value;
    bool bareCfg;          // the CFG named without a folder, read from its own folder
    const char* expected;  // "" : the value beside the CFG, with the CFG's full folder
  };
  const Case cases[] = {
      {false, "meta.xml", false, ""},        {true, "meta.xml", false, ""},
      {true, "meta.xml", true, ""},          {false, "meta.xml", true, "meta.xml"},
      {true, "db/meta.xml", false, "db/meta.xml"},
  };
  const fs::path saved = fs::current_path();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + (c.batch ? " batch" : "") + (c.bareCfg ? " bare CFG" : ""));
    TBuildFixture f;
    std::string text = TReadFixture::FullText();
    text.replace(text.find("Import\\settings.xml"), 19, c.value);
    WriteFileAtomic(f.Dir.File("t.cfg"), text);
    f.AppParams.ExecAUTO = c.batch;
    fs::current_path(c.bareCfg ? f.Dir.Path() : elsewhere);
    const bool read = f.ReadFile(c.bareCfg ? "t.cfg" : f.Dir.File("t.cfg"));
    fs::current_path(saved);
    ASSERT_TRUE(read) << f.Error;
    EXPECT_EQ(f.Target()->DBWriteInfo().MetaDB_XML(),
              *c.expected ? c.expected : IncludeTrailingPathDelimiter(f.Dir.Path()) + c.value);
  }
}

TEST(MDCreater, FailureNamesTheSectionAndTheBuild) {
  TBuildFixture f;
  struct TBroken final : TMDCreater {
    using TMDCreater::TMDCreater;
    void CreateSect_SI(PMDRSect) override {
      FMDR.GetRowAttr(nullptr, attrKey_SI_01);
    }
  };
  f.Reader.SetCreaterFactory([](TMDIMDCreateProc, TMDReader& r, TMDIStructVerInfo& i, TMDOMetadata* md) {
    return std::unique_ptr<IMDCreater>(new TBroken(r, i, *md));
  });
  EXPECT_EQ(ErrorOf([&] { f.ReadRaw(TReadFixture::FullText()); }),
            "Сбой чтения файла с метаданными.\r\n"
            "Сбой применения создания метаданных с учетом их версии.\r\n"
            "Сбой создания целевой структуры метаданых.\r\n"
            "Сбой получения атрибута \"Фирменное наименование поднадзорной организации\".\r\n"
            "Не определена строка.");
}

TEST(MDCreater, FieldLinksNamingAConstantOfTheirDataSetAreMarked) {
  struct Case {
    const char* link;
    bool isConst;
  };
  const Case cases[] = {
      {"1;KO_CLIENTS;;$SEP;CLIENTS;ID;", true},      // a constant of CLIENTS
      {"1;KO_CLIENTS;;F1;CLIENTS;ID;", false},       // a field
      {"1;KO_CLIENTS;;$SEP;ACCOUNTS;ACC;", false},   // a constant of another data set
      {"1;KO_CLIENTS;;$SEP;NOSUCHSET;ID;", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    TBuildFixture f;
    std::string text = TReadFixture::FullText();
    text.replace(text.find("1;KO_CLIENTS;;F1;CLIENTS;ID;"), 28, c.link);
    ASSERT_TRUE(f.ReadBytes(text)) << f.Error;
    EXPECT_EQ(f.Target()->Operations().Items(0)->FieldLinks().Items(0)->LinkIsConst, c.isConst);
  }
}

}  // namespace
}  // namespace zavek
