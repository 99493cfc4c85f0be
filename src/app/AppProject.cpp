/*
 * Chooses the project implementation through a replaceable factory and supplies the plain CFG-file
 * project when none is set.
 */
#include "app/AppProject.h"

#include <mutex>
#include <utility>

#include "platform/FileIO.h"
#include "platform/StrFormat.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

std::mutex gFactoryLock;
TAppProjectFactory gFactory;

}  // namespace

TAppProjectFactory SetAppProjectFactory(TAppProjectFactory factory) {
  std::lock_guard lock(gFactoryLock);
  // Hands back the previous factory, so a caller can reinstall it later.
  return std::exchange(gFactory, std::move(factory));
}

std::unique_ptr<IAppProject> NewAppProject(TAppParams& Params) {
  std::lock_guard lock(gFactoryLock);
  // Runs under the lock, so a factory must not call either of these two functions.
  if (gFactory) return gFactory(Params);
  return std::make_unique<TCfgFileProject>();
}

bool TCfgFileProject::LoadMetadataTambrix(const std::string& cfgFile) {
  if (!FileExists(cfgFile)) {
    LogMsg(StrFormat("Файл не найден \"%s\".", cfgFile.c_str()));
    return false;
  }
  // Only the path is kept; SaveAsCFG copies whatever the file holds by then.
  FCfgFile = cfgFile;
  return true;
}

void TCfgFileProject::SaveAsCFG(const std::string& fileName) { WriteFileAtomic(fileName, ReadWholeFile(FCfgFile)); }

}  // namespace zavek
