#include "services/AppINI.h"

#include <gtest/gtest.h>

#include <fstream>

#include "ServicesTestSupport.h"
#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "platform/StrFormat.h"
#include "services/ZavekLog.h"

namespace zavek {
namespace {

void WriteCp1251(const std::string& path, const std::string& utf8) {
  std::ofstream(path, std::ios::binary) << Utf8ToCp1251(utf8);
}

TEST(AppINI, CodesAndTextsAsOneTable) {
  struct Row {
    TMDAppINIErrorCode code;
    const char* info;
  };
  const Row rows[] = {
      {MER_00001, "ОШИБКА: MER_00001 - Обнаружена программная ошибка."},
      {MER_00003, "ОШИБКА: MER_00003 - Ошибка чтения файла с параметрами программы."},
      {MER_00011,
       "ОШИБКА: MER_00011 - Файл \"tallyx.exe\", используемый для расчета контрольной суммы, не найден."},
      {MER_00017,
       "ОШИБКА: MER_00017 - Ошибка проверки вспомогательного приложения! Возможно, нет установленного пакета MS C++ "
       "Redistributible 2005."},
      {MER_00018, "ОШИБКА: MER_00018 - Ошибка загрузки библиотек."},
  };
  for (const Row& r : rows) EXPECT_EQ(AppErrorInfo(r.code), r.info);
  TMDAppINIRoot root;
  root.CompleteDefaults();
  EXPECT_EQ(root.Params().Count(), 7);
  EXPECT_EQ(root.Errors().Count(), 18);
  for (int i = 0; i < kAppINIErrorCount; ++i) {
    EXPECT_EQ(root.Errors().GetErrByCode(TMDAppINIErrorCode(i))->GetCodeName(), StrFormat("MER_%05d", i + 1));
    EXPECT_STRNE(AppINIErrorInfos[i].Text, "");
  }
  EXPECT_EQ(root.Params().GetParamByCode(MPR_ZAVEK_OLM_DELIMFIELDS)->ValS, "#$");
  EXPECT_EQ(root.Params().GetParamByCode(MPR_CHECK_FILEEXISTS)->ValS, "True");
  EXPECT_STREQ(AppINIParamCodeNames[MPR_ZAVEK_OLM_DTTMFORMAT], "MPR_ZAVEK_OLM_DTTMFORMAT");
}

class AppINIFile : public ::testing::Test {
 protected:
  TTempFolder dir{"zavek_ini"};
  TParamsGuard guard;
  TRecordingDialogs dialogs;
};

TEST_F(AppINIFile, FileWithOnlyParamsKeepsBuiltInErrorsAndMarksWhatItHad) {
  const std::string file = dir.File("batch.xml");
  WriteCp1251(file,
              "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<ZAVEK>\r\n<PARAMS>\r\n<PARAM>\r\n"
              "<Code>MPR_AUTO_METADATAFILE</Code>\r\n</PARAM>\r\n<PARAM>\r\n<Code>MPR_DIRECTORY_OUT</Code>\r\n"
              "<ValS>D:\\Выход</ValS>\r\n</PARAM>\r\n</PARAMS>\r\n</ZAVEK>\r\n");
  TMDAppINIRoot root;
  root.CompleteDefaults();
  ASSERT_TRUE(root.LoadFromFile(file));
  EXPECT_EQ(root.Errors().Count(), 18);
  EXPECT_EQ(root.Operations(), nullptr);
  EXPECT_FALSE(root.GetTestsExists());
  const TMDAppINIParam* cfg = root.Params().GetParamByCode(MPR_AUTO_METADATAFILE);
  EXPECT_TRUE(cfg->FIsSetted);
  EXPECT_EQ(cfg->ValS, "");
  EXPECT_EQ(root.Params().GetParamByCode(MPR_DIRECTORY_OUT)->ValS, "D:\\Выход");
  const TMDAppINIParam* check = root.Params().GetParamByCode(MPR_CHECK_FILEEXISTS);
  EXPECT_EQ(check->ValS, "True");
  EXPECT_FALSE(check->FIsSetted);
  EXPECT_EQ(TParamsGuard::P().PathToTest, dir.Path() + "/");
}

TEST_F(AppINIFile, OperationsArchivesAndTestsRoundTrip) {
  TMDAppINIRoot root;
  root.CompleteDefaults();
  root.Params().GetParamByCode(MPR_ZAVEK_OLM_DELIMFIELDS)->ValS = "#;\\";
  TMDSesINIDataSetKO& ds = root.AddOperations().OperationAdd(3).DataSetKOAdd("DS1");
  TMDSesINIFile& f = ds.GetFiles().FileAdd("C:\\data\\in.txt");
  f.GetFilesOB().FileAdd("C:\\data\\in.idx");
  ds.AddArchives().ArchAdd("C:\\data\\pack.zip").GetFiles().FileAdd("inner.txt");
  root.AddTests().TestAdd("T1", "out.txt", "Итого");
  const std::string file = dir.File("ZAVEKINI.xml");
  root.SaveToFile(file);
  root.SaveToFile(file);
  EXPECT_EQ(dir.Entries(), 1);  // one file, no temporary sibling left
  const std::string text = ReadLogUtf8(file);
  EXPECT_EQ(text.find("<Id>"), std::string::npos);
  EXPECT_EQ(text.find("<MDName>"), std::string::npos);
  EXPECT_NE(text.find("<INIFILESOB>"), std::string::npos);
  EXPECT_EQ(root.Params().GetParamByCode(MPR_ZAVEK_OLM_DELIMFIELDS)->ValS, "#;\\");  // escapes undone in memory

  TMDAppINIRoot back;
  back.CompleteDefaults();
  ASSERT_TRUE(back.LoadFromFile(file));
  EXPECT_EQ(back.Params().GetParamByCode(MPR_ZAVEK_OLM_DELIMFIELDS)->ValS, "#;\\");
  TMDSesINIOperation* op = back.Operations()->GetOperationByNPP(3);
  ASSERT_NE(op, nullptr);
  ASSERT_NE(op->GetDataSetKOByID("DS1"), nullptr);
  EXPECT_EQ(op->GetDataSetKOByID("ds1"), nullptr);
  TMDSesINIDataSetKO& bds = *op->GetDataSetKOByID("DS1");
  ASSERT_EQ(bds.GetFiles().Count(), 1);
  auto* bf = dynamic_cast<TMDSesINIFile*>(bds.GetFiles().Items(0));
  EXPECT_EQ(bf->FileName, "C:\\data\\in.txt");
  EXPECT_EQ(bf->GetFilesOB().Count(), 1);
  EXPECT_EQ(bf->GetFilesVO().Count(), 0);
  ASSERT_NE(bds.GetArchives(), nullptr);
  auto* arch = dynamic_cast<TMDSesINIArchive*>(bds.GetArchives()->Items(0));
  EXPECT_EQ(arch->ArchName, "C:\\data\\pack.zip");
  EXPECT_EQ(arch->FArchGUID.size(), 32u);
  EXPECT_TRUE(back.GetTestsExists());
  EXPECT_EQ(back.Tests()->GetTestByCode("t1")->TestString, "Итого");
  EXPECT_TRUE(back.Tests()->GetTestByIndex(0)->TestCheck);
}

TEST_F(AppINIFile, UnreadableFileLeavesTheRootAndReportsMER00003) {
  const std::string file = dir.File("broken.xml");
  WriteCp1251(file, "<ZAVEK><PARAMS><PARAM><Code>MPR_DIRECTORY_OUT</Code><UNKNOWN/></PARAM>");
  TZavekLog& program = TZavekLog::Program();
  program.SetFileNames(dir.File("program.log"), dir.File("program_CUT.LOG"));
  program.LogStart();
  TMDAppINIRoot root;
  root.CompleteDefaults();
  root.Params().GetParamByCode(MPR_DIRECTORY_OUT)->ValS = "kept";
  EXPECT_FALSE(root.LoadFromFile(file));
  program.LogStop();
  EXPECT_EQ(root.Params().GetParamByCode(MPR_DIRECTORY_OUT)->ValS, "kept");
  const std::string log = ReadLogUtf8(dir.File("program.log"));
  EXPECT_NE(log.find("ОШИБКА: MER_00003 - Ошибка чтения файла с параметрами программы."), std::string::npos) << log;
  ASSERT_FALSE(dialogs.Shown.empty());
  EXPECT_EQ(dialogs.Shown.back().Text, "Ошибка чтения файла с параметрами программы.");
  EXPECT_FALSE(root.LoadFromFile(dir.File("missing.xml")));
}

TEST_F(AppINIFile, ForcedValuesComeBackAtTheNextSession) {
  TMDAppINIRoot root;
  root.CompleteDefaults();
  TMDAppINIParam* delim = root.Params().GetParamByCode(MPR_ZAVEK_OLM_DELIMFIELDS);
  delim->SetValueByForce("|");
  delim->SetValueByForce(";");
  root.Params().ClearValues();
  EXPECT_EQ(delim->ValS, "#$");
  EXPECT_FALSE(delim->fSetByForce);
}

}  // namespace
}  // namespace zavek
