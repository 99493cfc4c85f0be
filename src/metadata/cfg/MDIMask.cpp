/*
 * Each pattern is compiled on its first Add and kept in the map, so later calls return the same
 * object.
 */
#include "metadata/cfg/MDIMask.h"

namespace zavek {

const TMDIMask& TMDIMaskSet::Add(const std::string& pattern) {
  auto it = FMasks.find(pattern);
  // A pattern that fails to compile throws before emplace, so the set stays unchanged.
  if (it == FMasks.end()) it = FMasks.emplace(pattern, std::make_unique<TMDIMask>(pattern)).first;
  return *it->second;
}

const TMDIMask* TMDIMaskSet::Find(std::string_view pattern) const {
  auto it = FMasks.find(pattern);
  return it == FMasks.end() ? nullptr : it->second.get();
}

}  // namespace zavek
