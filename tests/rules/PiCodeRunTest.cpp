// Runs the cases of tests/data/rules/picode_run.cases: each expression is
// translated, loaded and run on one record of the rig's fields.
#include <gtest/gtest.h>

#include <sstream>

#include "Common/kernel/FixedConstsA.h"
#include "GoldenFile.h"
#include "PiTestRig.h"
#include "TestSupport.h"

namespace zavek::pi::test {
namespace {

struct TRunCase {
  int Line = 0;
  std::string Expression;
  std::map<std::string, std::string> Set;  // P, T, N, D, none, mode, var, varvalue
  std::string Key;                         // result, text or error
  std::string Expected;
};

struct TRunFile {
  std::vector<TPiConstInfo> Consts;
  std::vector<TRunCase> Cases;
};

TRunFile ReadRunCases() {
  std::stringstream in(ReadGoldenFile("rules/picode_run.cases"));
  TRunFile file;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) throw std::runtime_error("no key in line " + std::to_string(number));
    const std::string key = line.substr(0, colon);
    const std::string value = line.size() > colon + 1 ? line.substr(colon + 2) : "";
    if (key == "const") {
      std::stringstream words(value);
      std::string id, type;
      words >> id >> type;
      const size_t at = value.find(type) + type.size();
      file.Consts.push_back({id, tcSTRING, Utf8ToCp1251(at < value.size() ? value.substr(at + 1) : "")});
    } else if (key == "case") {
      file.Cases.push_back({number, Utf8ToCp1251(value), {}, "", ""});
    } else if (file.Cases.empty()) {
      throw std::runtime_error("a key before the first case in line " + std::to_string(number));
    } else if (key == "result" || key == "text" || key == "error") {
      file.Cases.back().Key = key;
      file.Cases.back().Expected = value;
    } else {
      file.Cases.back().Set[key] = value;
    }
  }
  return file;
}

TEST(PiCodeRun, CasesOfTheDataFile) {
  const TRunFile file = ReadRunCases();
  ASSERT_FALSE(file.Cases.empty());
  for (const auto& c : file.Cases) {
    SCOPED_TRACE("picode_run.cases:" + std::to_string(c.Line) + " " + Cp1251ToUtf8(c.Expression));
    TPiRig rig;
    rig.AddField("P");
    rig.AddField("T");
    rig.AddField("N", tfREAL);
    rig.AddField("D", tfDATE);
    TRigVar& v = rig.AddVar("$V");
    rig.Names.Consts = file.Consts;
    const auto set = [&](const char* key) -> const std::string* {
      const auto it = c.Set.find(key);
      return it == c.Set.end() ? nullptr : &it->second;
    };
    if (auto s = set("P")) rig.Field("P").Set(Utf8ToCp1251(*s));
    if (auto s = set("T")) rig.Field("T").Set(Utf8ToCp1251(*s));
    if (auto s = set("N")) rig.Field("N").SetNumber(*s);
    if (auto s = set("D")) rig.Field("D").Set("", std::stold(*s));
    if (auto s = set("none")) rig.Field(*s).SetNone();
    if (auto s = set("var")) v.SetText(Utf8ToCp1251(*s));
    if (auto s = set("varvalue")) v.Value = *s == "INF#" ? TExtendedX87(kExtendedInfinity) : TExtendedX87(std::stold(*s));
    const bool strMode = set("mode") && *set("mode") == "string";
    std::string text;
    long double result = 0;
    const std::string error = ErrorOf([&] {
      auto p = rig.Compile(Cp1251ToUtf8(c.Expression), strMode);
      result = rig.Run(*p, &text);
    });
    if (c.Key == "error") {
      const size_t last = error.rfind("\r\n");
      EXPECT_EQ(last == std::string::npos ? error : error.substr(last + 2), c.Expected);
      continue;
    }
    ASSERT_EQ(error, "(no exception)");
    if (c.Key == "text") {
      EXPECT_EQ(text, c.Expected);
    } else {
      EXPECT_EQ(result, std::stold(c.Expected));
    }
  }
}

}  // namespace
}  // namespace zavek::pi::test
