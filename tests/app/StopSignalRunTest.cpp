// A batch run stopped by a signal, run as a real process on a delivery large
// enough to be still reading when the signal comes: the run stops in order,
// says so in the program log and in the self-test result, and tells the stop
// by its exit status. The result file of an earlier run never outlives the
// start of a new one.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/ExitCodes.h"
#include "services/AppINI.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBrokenLine = "Выполнение сеанса контроля ПРЕРВАНО пользователем!";

// The fixture's accounts file grown to many records, so that reading it
// lasts long after the session has started.
void WriteLargeAccounts(const fs::path& file, int records) {
  const std::string sample = ReadWholeFile(AppData("CL_1.TXT"));
  const size_t headerEnd = sample.find('\n') + 1;
  const size_t rowEnd = sample.find('\n', headerEnd) + 1;
  const std::string row = sample.substr(headerEnd, rowEnd - headerEnd);
  const std::string rest = row.substr(row.find('|'));
  std::ofstream out(file, std::ios::binary);
  out << sample.substr(0, headerEnd);
  for (int i = 1; i <= records; ++i) out << i << rest;
}

// The parameters of a batch run over the delivery folder's "CL_1.TXT", with
// a self-test block or without one.
std::string WriteParams(const fs::path& delivery, bool withTests) {
  TMDAppINIRoot root;
  root.CompleteDefaults();
  root.Params().GetParamByCode(MPR_AUTO_METADATAFILE)->ValS = AppData("delivery.cfg");
  root.AddOperations().OperationAdd(1).DataSetKOAdd("KO_CL").GetFiles().FileAdd("CL_1.TXT");
  if (withTests) {
    root.AddTests().Comment = "Сеанс на поставке";
    root.Tests()->TestAdd("T1", "ProtocolDM.txt", "Итого");
  }
  const std::string params = (delivery / "p.xml").string();
  root.SaveToFile(params);
  return params;
}

TEST(StopSignalRun, ASignalStopsTheSessionInOrderAndTheResultSaysSo) {
  TInstalledProgram program;
  const fs::path delivery = fs::path(program.Folder()) / "delivery";
  fs::create_directories(delivery);
  WriteLargeAccounts(delivery / "CL_1.TXT", 2'000'000);
  const std::string params = WriteParams(delivery, true);

  TChildProcessOptions options;
  options.WorkingFolder = program.Folder();
  options.OutputFile = program.File(".out");
  options.NoInput = true;
  TChildProcess run(program.File("zavek"), {"-AUTO", "-INI", params, "-SILENT", "-NOSTOP"}, options);
  // The signal goes once the operation has started reading the file; the
  // wait is bounded by the run itself.
  const std::string started = "Контроль файла \"";
  while (program.Log().find(started) == std::string::npos && !run.WaitFor(50)) {
  }
  ASSERT_TRUE(run.Running()) << "the run ended before its operation started:\n" << program.Log();
  ASSERT_EQ(::kill(run.Pid(), SIGTERM), 0);
  const int status = run.Wait();

  const std::string log = program.Log();
  EXPECT_EQ(status, ecStopped) << log;
  EXPECT_NE(log.find(kBrokenLine), std::string::npos) << log;
  EXPECT_EQ(log.find("Выполнение сеанса контроля завершено."), std::string::npos) << log;
  // A broken session makes no protocols: a folder without them is not
  // mistaken for a checked delivery.
  EXPECT_EQ(log.find("ПРОТОКОЛЫ СФОРМИРОВАНЫ."), std::string::npos) << log;
  ASSERT_TRUE(program.Exists("ZAVEKTEST.xml")) << log;
  const std::string result = Cp1251ToUtf8(ReadWholeFile(program.File("ZAVEKTEST.xml")));
  const std::string session = XmlElement(result, "ResultPath");
  EXPECT_EQ(session.rfind(program.File("Out/"), 0), 0u) << result;
  EXPECT_TRUE(fs::is_directory(session)) << result;
  EXPECT_FALSE(fs::exists(session + "ProtocolDM.txt"));
  EXPECT_EQ(XmlElement(result, "ResultInfo"), kBrokenLine) << result;
}

TEST(StopSignalRun, TheResultFileOfAnEarlierRunDoesNotOutliveANewRun) {
  // A run without a self-test block writes no result file of its own: the
  // earlier run's file, naming the earlier session, must not stay behind
  // for a driver to take as this run's result.
  TInstalledProgram program;
  const fs::path delivery = fs::path(program.Folder()) / "delivery";
  fs::create_directories(delivery);
  fs::copy_file(AppData("CL_1.TXT"), delivery / "CL_1.TXT");
  WriteFileAtomic(program.File("ZAVEKTEST.xml"),
                  "<ZAVEKRESULT><ResultPath>/earlier/session/</ResultPath></ZAVEKRESULT>");
  const auto run = program.Run({"-AUTO", "-INI", WriteParams(delivery, false), "-SILENT", "-NOSTOP"});
  EXPECT_EQ(run.Status, ecSuccess) << program.Log();
  EXPECT_FALSE(program.Exists("ZAVEKTEST.xml"));
}

}  // namespace
}  // namespace zavek
