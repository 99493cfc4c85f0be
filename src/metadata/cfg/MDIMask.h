#pragma once
// The value masks of the CFG structure versions: regular expressions in
// windows-1251, compiled once when the history checks itself and kept for
// the reader, which matches every value of an attribute against its mask.
// A mask is found anywhere in the value; the masks anchor themselves with
// "^" and "$" where they must cover it.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Regex.h"

namespace zavek {

using TMDIMask = TRegex;

// Each distinct mask compiled once. Filled on the main thread at start-up
// and only read afterwards, from any thread.
class TMDIMaskSet {
 public:
  // The compiled mask of the pattern, compiled now when it is new; raises
  // ERegexError when it does not compile.
  const TMDIMask& Add(const std::string& pattern);
  // The compiled mask, or nullptr when the set does not hold it.
  const TMDIMask* Find(std::string_view pattern) const;
  size_t Count() const { return FMasks.size(); }

 private:
  std::map<std::string, std::unique_ptr<TMDIMask>, std::less<>> FMasks;
};

}  // namespace zavek
