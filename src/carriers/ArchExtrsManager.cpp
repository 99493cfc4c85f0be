/*
 * Gives callers one process-wide archive manager through an atomic pointer, falling back to a
 * local object whose reading calls raise EArchiveException. Callers therefore get a usable
 * reference even before SetArchExtrsManager is called.
 */
#include "carriers/ArchExtrsManager.h"

#include <atomic>

#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

namespace {

// Stands in until the integrity area installs the archive manager.
class TNoArchExtrsManager final : public TArchExtrsManager {
 public:
  // Refuse does not return, so these overrides need no return statement.
  std::unique_ptr<TArcEntryList> GetFileNamesInArc(const std::string& ArchName) override { Refuse(ArchName); }
  bool FileExist(const std::string& ArchName, const std::string&) override { Refuse(ArchName); }
  std::string ExtractFile(const std::string& ArchName, const std::string&, const std::string&) override {
    Refuse(ArchName);
  }

 private:
  [[noreturn]] static void Refuse(const std::string& ArchName) {
    throw EArchiveException(
        StrFormat("Архив \"%s\" не может быть прочитан: работа с архивами не подключена", ArchName.c_str()));
  }
};

TNoArchExtrsManager gNoManager;
std::atomic<TArchExtrsManager*> gManager{nullptr};

}  // namespace

TArchExtrsManager& GetArchExtrsManager() {
  TArchExtrsManager* m = gManager.load();
  return m ? *m : gNoManager;
}

// Hands back the manager installed before, or nullptr, so that a caller can restore it later.
TArchExtrsManager* SetArchExtrsManager(TArchExtrsManager* Manager) { return gManager.exchange(Manager); }

}  // namespace zavek
