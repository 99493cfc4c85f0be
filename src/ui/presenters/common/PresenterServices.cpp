/*
 * Holds the program-wide pointer to the window services and implements the settings file and the
 * system probe. Installation has to come before the first ProgramPresenterServices call, which
 * throws otherwise. Settings are loaded on the first Read or Write, changed in memory, and reach
 * the disk only through Flush.
 */
#include "ui/presenters/common/PresenterServices.h"

#include <stdexcept>

#include "platform/Cp1251.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/Memory.h"
#include "platform/Seam.h"
#include "services/IniStore.h"

namespace zavek {

namespace {
TSeam<TPresenterServices*> gServices;
}  // namespace

TPresenterServices& ProgramPresenterServices() {
  TPresenterServices* s = gServices.Get();
  if (!s) throw std::logic_error("The window services are not installed.");
  return *s;
}

// The previous pointer is returned so that a caller can put it back later.
TPresenterServices* SetProgramPresenterServices(TPresenterServices* Services) { return gServices.Exchange(Services); }

// ---- TIniFileSettings

class TIniFileSettings::TStore {
 public:
  TIniStore Ini;
};

TIniFileSettings::TIniFileSettings(std::string Path, TEncoding Encoding)
    : FPath(std::move(Path)), FEncoding(Encoding) {}

// Defined here because unique_ptr needs the complete TStore to delete it, and the header only
// declares that class.
TIniFileSettings::~TIniFileSettings() = default;

TIniFileSettings::TStore& TIniFileSettings::Store() {
  if (!FStore) {
    FStore = std::make_unique<TStore>();
    FStore->Ini = TIniStore::Load(FPath);
  }
  return *FStore;
}

std::optional<std::string> TIniFileSettings::Read(std::string_view Section, std::string_view Key) {
  // Section and key must be in the file's own encoding to match its bytes; the value found is
  // converted back to UTF-8 below.
  auto narrow = [&](std::string_view s) { return FEncoding == seCp1251 ? Utf8ToCp1251(s) : std::string(s); };
  std::optional<std::string> v = Store().Ini.Read(narrow(Section), narrow(Key));
  if (v && FEncoding == seCp1251) v = Cp1251ToUtf8(*v);
  return v;
}

void TIniFileSettings::Write(std::string_view Section, std::string_view Key, std::string_view Value) {
  if (FEncoding == seCp1251)
    Store().Ini.Write(Utf8ToCp1251(Section), Utf8ToCp1251(Key), Utf8ToCp1251(Value));
  else
    Store().Ini.Write(Section, Key, Value);
}

void TIniFileSettings::Flush() {
  // Without a store nothing was read or written, so Flush leaves the file untouched.
  if (!FStore || !FStore->Ini.Modified()) return;
  const std::string folder = ExtractFileDir(FPath);
  // A path with no folder part has nothing to create.
  if (!folder.empty()) Files().MakeFolders(folder).Check();
  FStore->Ini.Save(FPath);
}

// ---- TSystemProbe

uint64_t TSystemProbe::AvailablePhysicalMemory() { return zavek::AvailablePhysicalMemory(); }
uint64_t TSystemProbe::AvailableAddressSpace() { return zavek::AvailableAddressSpace(); }
std::vector<std::string> TSystemProbe::MountPoints() { return DiskMountPoints(); }
uint64_t TSystemProbe::FreeDiskSpace(const std::string& Path) {
  // The interface reports an unknown size as 0, so a failure must not escape as an exception.
  try {
    return zavek::FreeDiskSpace(Path);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace zavek
