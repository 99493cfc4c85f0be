#include "metadata/cfg/MetadataSeams.h"

#include <utility>

namespace zavek {

namespace {
TMDCheckerFactory& CheckerFactorySlot() {
  static TMDCheckerFactory slot;
  return slot;
}
TMDSaverFactory& SaverFactorySlot() {
  static TMDSaverFactory slot;
  return slot;
}
std::function<void()>& TableFilesClearerSlot() {
  static std::function<void()> slot;
  return slot;
}
}  // namespace

void SetTableFilesClearer(std::function<void()> clearer) { TableFilesClearerSlot() = std::move(clearer); }
void ClearTableFiles() {
  if (TableFilesClearerSlot()) TableFilesClearerSlot()();
}

void SetMDCheckerFactory(TMDCheckerFactory factory) { CheckerFactorySlot() = std::move(factory); }
void SetMDSaverFactory(TMDSaverFactory factory) { SaverFactorySlot() = std::move(factory); }
const TMDCheckerFactory& MDCheckerFactory() { return CheckerFactorySlot(); }
const TMDSaverFactory& MDSaverFactory() { return SaverFactorySlot(); }

}  // namespace zavek
