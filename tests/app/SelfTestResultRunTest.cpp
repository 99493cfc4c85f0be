// A batch run with a self-test block, run as a real process: the result file
// "ZAVEKTEST.xml" beside the program names the session folder the run wrote
// its protocols and output info into, wherever the parameters put the output.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <regex>

#include "AppTestSupport.h"
#include "app/ExitCodes.h"
#include "platform/SystemError.h"
#include "services/AppINI.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;

// The folders directly under a folder.
std::vector<fs::path> Folders(const fs::path& folder) {
  std::vector<fs::path> out;
  if (fs::exists(folder))
    for (const auto& e : fs::directory_iterator(folder))
      if (e.is_directory()) out.push_back(e.path());
  return out;
}

TEST(SelfTestResultRun, TheResultFileNamesTheSessionFolderOfTheRun) {
  struct Case {
    const char* name;
    // The output folder given in the parameters ("" for the program's
    // "Out/"); a relative one is read against the parameters file's folder.
    const char* outParam;
  };
  const Case cases[] = {
      {"the program's output folder", ""},
      {"the parameters' output folder", "results"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TInstalledProgram program;
    // The delivery and its parameters in a folder of their own, the data
    // file named relative to the parameters.
    const fs::path delivery = fs::path(program.Folder()) / "delivery";
    fs::create_directories(delivery);
    fs::copy_file(AppData("CL_1.TXT"), delivery / "CL_1.TXT");
    TMDAppINIRoot root;
    root.CompleteDefaults();
    root.Params().GetParamByCode(MPR_AUTO_METADATAFILE)->ValS = AppData("delivery.cfg");
    if (*c.outParam) {
      if (TMDAppINIParam* out = root.Params().GetParamByCode(MPR_DIRECTORY_OUT))
        out->ValS = c.outParam;
      else
        root.Params().ParamAdd(MPR_DIRECTORY_OUT, c.outParam, "");
    }
    root.AddOperations().OperationAdd(1).DataSetKOAdd("KO_CL").GetFiles().FileAdd("CL_1.TXT");
    root.AddTests().Comment = "Сеанс на поставке";
    root.Tests()->TestAdd("T1", "ProtocolDM.txt", "Итого");
    const std::string params = (delivery / "p.xml").string();
    root.SaveToFile(params);

    const auto run = program.Run({"-AUTO", "-INI", params, "-SILENT", "-NOSTOP"});
    const std::string log = program.Log();
    EXPECT_EQ(run.Status, ecSuccess) << log;
    EXPECT_NE(log.find("СТАРТ инициализации сеанса контроля в пакетном режиме."), std::string::npos) << log;

    const fs::path outFolder = *c.outParam ? delivery / c.outParam : fs::path(program.File("Out"));
    const std::vector<fs::path> sessions = Folders(outFolder);
    ASSERT_EQ(sessions.size(), 1u) << outFolder << "\n" << log;
    const fs::path session = sessions[0];
    static const std::regex stamp("[0-9]{4}\\.[0-9]{2}\\.[0-9]{2} [0-9]{2}\\.[0-9]{2}\\.[0-9]{2}\\.[0-9]{3}");
    EXPECT_TRUE(std::regex_match(session.filename().string(), stamp)) << session;
    EXPECT_TRUE(fs::exists(session / "OutInfo.xml"));
    EXPECT_TRUE(fs::exists(session / "ProtocolDM.txt")) << log;

    ASSERT_TRUE(program.Exists("ZAVEKTEST.xml"));
    const std::string result = Cp1251ToUtf8(ReadWholeFile(program.File("ZAVEKTEST.xml")));
    EXPECT_NE(result.find("<ZAVEKRESULT>"), std::string::npos) << result;
    EXPECT_EQ(XmlElement(result, "ResultPath"), session.string() + "/") << result;
    EXPECT_NE(XmlElement(result, "WorkTime"), "<none>") << result;
    EXPECT_EQ(XmlElement(result, "ResultInfo"), "<none>") << "a clean run leaves no error information";
  }
}

// An output folder where the session folder cannot be made: the result file
// tells why and names no session folder, for there is none to look into.
TEST(SelfTestResultRun, AnUnwritableOutputFolderLeavesNoSessionFolderNamed) {
  if (!TInstalledProgram::CanMountReadOnly()) GTEST_SKIP() << "no read-only mount can be made here";
  TInstalledProgram program;
  fs::copy_file(AppData("CL_1.TXT"), program.File("CL_1.TXT"));
  TMDAppINIRoot root;
  root.CompleteDefaults();
  root.Params().GetParamByCode(MPR_AUTO_METADATAFILE)->ValS = AppData("delivery.cfg");
  root.AddOperations().OperationAdd(1).DataSetKOAdd("KO_CL").GetFiles().FileAdd("CL_1.TXT");
  root.AddTests().Comment = "Сеанс без выходного каталога";
  root.Tests()->TestAdd("T1", "ProtocolDM.txt", "Итого");
  const std::string params = program.File("p.xml");
  root.SaveToFile(params);
  fs::create_directories(program.File("Out"));

  const auto run = program.RunWithReadOnlyFolder(program.File("Out"), {"-AUTO", "-INI", params, "-SILENT", "-NOSTOP"});
  EXPECT_EQ(run.Status, ecBatchFailed) << run.Err;
  EXPECT_TRUE(Folders(program.File("Out")).empty());
  ASSERT_TRUE(program.Exists("ZAVEKTEST.xml")) << run.Err;
  const std::string result = Cp1251ToUtf8(ReadWholeFile(program.File("ZAVEKTEST.xml")));
  EXPECT_EQ(XmlElement(result, "ResultPath"), "<none>") << result;
  const std::string info = XmlElement(result, "ResultInfo");
  EXPECT_NE(info.find("Сбой создания сеансового каталога &quot;" + program.File("Out/")), std::string::npos) << result;
  EXPECT_NE(info.find("Read-only file system"), std::string::npos) << result;
}

// An output disk with room for the session's first files but not for the
// rejected-record file. A data set with an index of its own is checked in one
// thread, which writes that file whole when the operation ends: the run fails
// with the file and the system's cause in the log and in the result file,
// where it ended well and left the file empty.
TEST(SelfTestResultRun, ARejectedRecordFileTheDiskCannotHoldFailsTheRunWithItsCause) {
  TSmallFileSystem disk(128 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small file system needs root";
  TInstalledProgram program;
  std::string cfg = ReadWholeFile(AppData("delivery.cfg"));
  const std::string fieldsEnd = "OLMDATASETKOMETADATA\r\n";
  ASSERT_NE(cfg.find(fieldsEnd), std::string::npos);
  cfg.insert(cfg.find(fieldsEnd),
             "OLMDATASETMETADATA\\DATASET\\INDEXES\r\n1\r\nOLMDATASETMETADATA\\DATASET\\INDEXES\\INDEX\r\n"
             "IDX_ID;ID\r\nOLMDATASETMETADATA\\DATASET\\INDEXES\\INDEX\\KEYEXPRESSIONS;1\r\n1;ID;\r\n");
  WriteFileAtomic(program.File("indexed.cfg"), cfg);
  // Rejected records enough for a file larger than the disk, far fewer than
  // fill the writer's buffer.
  std::string data = "F1|F2|F3|F4|F5\r\n";
  for (int i = 1; i <= 5000; ++i)
    data += std::to_string(i) + "|Client " + std::to_string(i) + "|note|100.50|01.01.2020\r\n";
  WriteFileAtomic(program.File("CL_1.TXT"), data);
  TMDAppINIRoot root;
  root.CompleteDefaults();
  root.Params().GetParamByCode(MPR_AUTO_METADATAFILE)->ValS = program.File("indexed.cfg");
  if (TMDAppINIParam* out = root.Params().GetParamByCode(MPR_DIRECTORY_OUT))
    out->ValS = disk.Path();
  else
    root.Params().ParamAdd(MPR_DIRECTORY_OUT, disk.Path(), "");
  root.AddOperations().OperationAdd(1).DataSetKOAdd("KO_CL").GetFiles().FileAdd("CL_1.TXT");
  root.AddTests().Comment = "Сеанс на полном диске";
  root.Tests()->TestAdd("T1", "ProtocolDM.txt", "Итого");
  const std::string params = program.File("p.xml");
  root.SaveToFile(params);

  // The log names the file as it stands, not masked.
  const auto run = program.Run({"-AUTO", "-INI", params, "-SILENT", "-NOSTOP", "-LSIS", "-LEIS", "-LUS"});
  const std::string log = program.Log();
  EXPECT_EQ(run.Status, ecBatchFailed) << log << run.Err;
  const std::vector<fs::path> sessions = Folders(disk.Path());
  ASSERT_EQ(sessions.size(), 1u) << log;
  const std::string file = (sessions[0] / "").string();
  const std::string noSpace = SystemErrorRec(ENOSPC).Text;
  const size_t named = log.find("Ошибка записи данных из буфера в файл \"" + file);
  ASSERT_NE(named, std::string::npos) << log;
  EXPECT_NE(log.find("_CLIENTS_CONV_0_NEGATIVE.TXT\".\r\n28 - " + noSpace, named), std::string::npos) << log;
  // Nor is the file reported as made.
  EXPECT_EQ(log.find("_CLIENTS_CONV_0_NEGATIVE.TXT\" [CLIENTS"), std::string::npos) << log;
  ASSERT_TRUE(program.Exists("ZAVEKTEST.xml")) << run.Err;
  const std::string result = Cp1251ToUtf8(ReadWholeFile(program.File("ZAVEKTEST.xml")));
  const std::string info = XmlElement(result, "ResultInfo");
  EXPECT_NE(info.find("Ошибка записи данных из буфера в файл &quot;" + file), std::string::npos) << result;
  EXPECT_NE(info.find(noSpace), std::string::npos) << result;
}

}  // namespace
}  // namespace zavek
