// A settings file as anybody may leave it: any bytes through the settings
// store. Reading and writing the text back changes no byte, and a write
// changes the value it sets and leaves every value it does not set readable
// as before.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "platform/AsciiCase.h"
#include "services/IniStore.h"

using namespace zavek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  const std::string text(fuzz::Bytes(data, size));
  TIniStore ini = TIniStore::FromText(text);
  if (ini.Text() != text) fuzz::Fail("the text does not come back byte for byte");
  const auto sections = ini.Sections();
  std::vector<std::pair<std::string, std::string>> before;
  for (const std::string& s : sections)
    for (const std::string& k : ini.Keys(s)) before.push_back({s, k});
  std::vector<std::optional<std::string>> values;
  for (const auto& [s, k] : before) values.push_back(ini.Read(s, k));
  ini.Write("TuwMainWindow4", "Style", "Windows");
  if (ini.Read("TuwMainWindow4", "Style").value_or("") != "Windows") fuzz::Fail("the written value is not read");
  for (size_t i = 0; i < before.size(); ++i) {
    const auto& [s, k] = before[i];
    if (AsciiSameText(s, "TuwMainWindow4") && AsciiSameText(k, "Style")) continue;
    if (ini.Read(s, k) != values[i]) fuzz::Fail("a write changed a value it did not set");
  }
  return 0;
}
