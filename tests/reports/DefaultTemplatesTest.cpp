/*
 * Checks the report templates carried by the program, first as files and then as working reports.
 * The restored bytes are compared with the shipped forms, tested for encoding and line breaks, and
 * parsed with the log captured. The fixture then renders the main template with user variables and
 * looks at how the protocol ends. Files stay in windows-1251 throughout, so text is converted
 * before it is compared with the literals here.
 */
#include <gtest/gtest.h>

#include <string>

#include "GoldenFile.h"
#include "TestSupport.h"
#include "datafiles/BufferLibrary.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "reports/TemplateReport.h"
#include "services/AppParams.h"
#include "services/LibraryLoad.h"

namespace zavek {
namespace {

struct TForm {
  const char* name;
  bool endsWithLineBreak;
};

constexpr TForm kForms[] = {
    {"logtempl.dat", false},  {"logtemplp1.dat", true}, {"logtemplp2.dat", true}, {"logtemplp3.dat", true},
    {"logtemplp4.dat", true}, {"logtemplp5.dat", true}, {"tabtempl.dat", true},
};

// Returns the raw windows-1251 bytes; a caller searching for Cyrillic text must convert its marker
// first.
std::string ShippedForm(const std::string& name) {
  return ReadWholeFile(std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/forms/" + name);
}

// Every carried template is restored byte for byte, is windows-1251 text with
// CR LF line breaks, and parses without a single faulty macro.
TEST(DefaultTemplates, AreCarriedWellFormedAndParseCleanly) {
  TTempFolder folder("forms");
  GetAppParams().LogExtSave = true;
  for (const TForm& form : kForms) {
    SCOPED_TRACE(form.name);
    const std::string path = folder.File(form.name);
    // Just a path is passed, so the file name at its end is what selects the template to write.
    ASSERT_TRUE(RestoreFileFromResource(path));
    const std::string bytes = ReadWholeFile(path);
    EXPECT_EQ(bytes, ShippedForm(form.name));
    for (size_t i = 0; i < bytes.size(); ++i) {
      // Both directions are needed: LF must follow a CR and CR must precede an LF. The index tests
      // come first so that neither end of the text is overrun.
      if (bytes[i] == '\n') {
        ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at " << i;
      } else if (bytes[i] == '\r') {
        ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare CR at " << i;
      }
    }
    EXPECT_EQ(bytes.ends_with("\r\n"), form.endsWithLineBreak);
    // A byte that the decoding dropped or changed would not come back the same.
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(bytes)), bytes) << "not windows-1251 text";
    TCapturedLog log;
    TMDReport report;
    report.LoadReportText(bytes);
    // The streamed part is evaluated on failure alone, so front() is not called on an empty log.
    EXPECT_TRUE(log.Entries.empty()) << log.Entries.front().Text;
  }
  GetAppParams().LogExtSave = false;
}

// The appendix line that the builder rewrites with the shown row count
// leaves room for more digits.
TEST(DefaultTemplates, CountSentenceEndsWithRoomForThePatch) {
  const std::string marker = Utf8ToCp1251("Сведения о выявленных несоответствиях в части");
  for (const char* name : {"logtemplp2.dat", "logtemplp3.dat"}) {
    const std::string text = ShippedForm(name);
    const size_t at = text.find(marker);
    ASSERT_NE(at, std::string::npos) << name;
    // Cut before the CR LF, so the trailing spaces stay part of the line. Were it the last line
    // with no break, substr would stop at the end of the text.
    const std::string line = text.substr(at, text.find("\r\n", at) - at);
    EXPECT_TRUE(line.ends_with(std::string(Utf8ToCp1251(" приведены ниже.")) + std::string(20, ' '))) << name;
  }
}

class MainTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no template is rendered
    // without the library.
    ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError();
    Report.LoadReportText(ShippedForm("logtempl.dat"));
  }
  // Takes exactly four name and value pairs; an array of another size does not compile. The
  // variables must be added before saving, since the output is produced then.
  std::string Render(const char* const (&vars)[4][2]) {
    for (const auto& v : vars) Report.UserVariables().AddUserVariable(v[0], v[1]);
    const std::string path = Folder.File("ProtocolDM.txt");
    Report.SaveResultToFile(path);
    return Cp1251ToUtf8(ReadWholeFile(path));
  }
  TTempFolder Folder{"main"};
  TMDReport Report;
};

TEST_F(MainTemplateTest, StoppedSessionEndsWithoutSignatures) {
  const char* vars[4][2] = {{"RP_BREAKEXEC", "True"}, {"DF_08_DownList", "True"}, {"DF_01_Header", "False"},
                            {"DF_02_PIExists", "False"}};
  const std::string out = Render(vars);
  EXPECT_TRUE(out.starts_with("ПРОТОКОЛ\r\n")) << out;
  EXPECT_TRUE(out.ends_with("\r\nВЫПОЛНЕНИЕ СЕАНСА КОНТРОЛЯ ПРЕРВАНО ПОЛЬЗОВАТЕЛЕМ!\r\n")) << out;
  EXPECT_EQ(out.find("Контроль провел"), std::string::npos);
}

TEST_F(MainTemplateTest, FinishedSessionEndsWithSignaturesWhenAsked) {
  // RP_BREAKEXEC is the one value that differs from the stopped session, so the change of ending
  // comes from it. DF_08_DownList is True in both, yet the stopped session has no signatures.
  const char* vars[4][2] = {{"RP_BREAKEXEC", "False"}, {"DF_08_DownList", "True"}, {"DF_01_Header", "False"},
                            {"DF_02_PIExists", "False"}};
  const std::string out = Render(vars);
  EXPECT_NE(out.find("\r\nКонтроль провел:"), std::string::npos) << out;
  EXPECT_EQ(out.find("ПРЕРВАНО"), std::string::npos);
}

}  // namespace
}  // namespace zavek
