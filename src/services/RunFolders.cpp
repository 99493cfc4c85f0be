#include "services/RunFolders.h"

#include <ctime>

#include "platform/FileIO.h"
#include "platform/Path.h"
#include "services/FileRoutines.h"

namespace zavek {

TRunFolders::TRunFolders(TChoice Choice) : FChoice(std::move(Choice)) {}

TRunFolders::TChoice TRunFolders::Choice() const {
  std::lock_guard lock(FLock);
  return FChoice;
}

std::string TRunFolders::OutputLocked() const {
  return FChoice.Output.empty() ? ProgramFolder() + "Out/" : FChoice.Output;
}

std::string TRunFolders::Output() const {
  std::lock_guard lock(FLock);
  return OutputLocked();
}

void TRunFolders::SetOutput(const std::string& Folder) {
  std::lock_guard lock(FLock);
  FChoice.Output = IncludeTrailingPathDelimiter(ToSlashes(Folder));
}

std::string TRunFolders::Temp() const {
  std::lock_guard lock(FLock);
  return FChoice.Temp.empty() ? ProgramFolder() + "Temp/" : FChoice.Temp;
}

void TRunFolders::SetTemp(const std::string& Folder) {
  std::lock_guard lock(FLock);
  FChoice.Temp = Folder.empty() ? std::string() : IncludeTrailingPathDelimiter(ToSlashes(Folder));
}

std::string TRunFolders::Session() const {
  std::lock_guard lock(FLock);
  return FSession;
}

std::string TRunFolders::SessionPath() const {
  std::lock_guard lock(FLock);
  return OutputLocked() + FSession;
}

void TRunFolders::ClearSession() {
  std::lock_guard lock(FLock);
  FSession.clear();
}

void TRunFolders::CreateSession(bool NewName) {
  const std::string out = Output();
  std::lock_guard made(FMaking);
  {
    std::lock_guard lock(FLock);
    if (NewName) FSession.clear();
    if (!FSession.empty()) return;
  }
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const std::string name = MakeSessionFolder(out, int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000);
  std::lock_guard lock(FLock);
  FSession = name;
}

TRunFolders& ProgramFolders() {
  static TRunFolders* instance = new TRunFolders();  // lives to the end of the process, as the parameters do
  return *instance;
}

}  // namespace zavek
