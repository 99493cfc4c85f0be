/*
 * Keeps three process-wide hooks in function-local statics, which are built on first use, so a
 * setter finds a constructed slot even during static initialisation. Each setter returns the hook
 * it replaced, so a caller can put it back.
 */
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

std::function<void()> SetTableFilesClearer(std::function<void()> clearer) {
  return std::exchange(TableFilesClearerSlot(), std::move(clearer));
}
void ClearTableFiles() {
  // Calling an empty std::function throws, hence the test.
  if (TableFilesClearerSlot()) TableFilesClearerSlot()();
}

TMDCheckerFactory SetMDCheckerFactory(TMDCheckerFactory factory) {
  return std::exchange(CheckerFactorySlot(), std::move(factory));
}
TMDSaverFactory SetMDSaverFactory(TMDSaverFactory factory) {
  return std::exchange(SaverFactorySlot(), std::move(factory));
}
// Refers to the slot itself: a later SetMDCheckerFactory changes what a held reference sees.
const TMDCheckerFactory& MDCheckerFactory() { return CheckerFactorySlot(); }
const TMDSaverFactory& MDSaverFactory() { return SaverFactorySlot(); }

}  // namespace zavek
