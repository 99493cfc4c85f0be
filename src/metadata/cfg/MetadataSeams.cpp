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
}  // namespace

void SetMDCheckerFactory(TMDCheckerFactory factory) { CheckerFactorySlot() = std::move(factory); }
void SetMDSaverFactory(TMDSaverFactory factory) { SaverFactorySlot() = std::move(factory); }
const TMDCheckerFactory& MDCheckerFactory() { return CheckerFactorySlot(); }
const TMDSaverFactory& MDSaverFactory() { return SaverFactorySlot(); }

}  // namespace zavek
