#pragma once
// The layering check: reads the table of allowed arrows (cmake/Layering.txt)
// and every #include of a source tree, and names each include that reaches
// an area its own area may not use, each outside library header included
// outside the areas allowed to, each Qt header named without its module
// folder, and each file that belongs to no area.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zavek::layering {

struct TOutsideHeader {
  std::string header;              // "pcre2.h"; a trailing "/" stands for a folder
  std::vector<std::string> areas;  // the areas that may include it; a trailing "/" stands for a folder's files
};

struct TLayeringTable {
  std::vector<std::string> areas;                          // in the table's order, bottom up
  std::map<std::string, std::vector<std::string>> arrows;  // area -> the areas it uses directly
  std::vector<TOutsideHeader> outside;
  std::set<std::string> pending;  // files that may still include an outside header
  std::vector<std::string> errors;  // malformed rows, unknown areas, cycles

  // The areas `area` may use: its arrows, followed step by step.
  std::set<std::string> Reach(const std::string& area) const;
};

TLayeringTable ReadLayeringTable(const std::string& path);

// Every finding over the tree under `root`, one line each, sorted:
// "path:line: what is wrong" (paths relative to root, "/" separated).
std::vector<std::string> CheckLayering(const std::string& root, const TLayeringTable& table);

}  // namespace zavek::layering
