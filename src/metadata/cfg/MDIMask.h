#pragma once
// The value masks of the CFG structure versions: regular expressions in
// windows-1251, compiled once when the history checks itself and kept for
// the reader, which matches every value of an attribute against its mask.
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace zavek {

class TMDIMask {
 public:
  // Raises Exception with the engine's message when the pattern does not compile.
  explicit TMDIMask(std::string_view pattern);
  ~TMDIMask();
  TMDIMask(const TMDIMask&) = delete;
  TMDIMask& operator=(const TMDIMask&) = delete;

  const std::string& Pattern() const { return FPattern; }
  // Whether the pattern is found in the value (the masks anchor themselves
  // with "^" and "$" where they must cover it). Safe from any thread.
  bool Matches(std::string_view value) const;

 private:
  std::string FPattern;
  void* FCode = nullptr;
};

// Each distinct mask compiled once. Filled on the main thread at start-up
// and only read afterwards.
class TMDIMaskSet {
 public:
  // The compiled mask of the pattern, compiled now when it is new; raises
  // when it does not compile.
  const TMDIMask& Add(const std::string& pattern);
  // The compiled mask, or nullptr when the set does not hold it.
  const TMDIMask* Find(std::string_view pattern) const;
  size_t Count() const { return FMasks.size(); }

 private:
  std::map<std::string, std::unique_ptr<TMDIMask>, std::less<>> FMasks;
};

}  // namespace zavek
