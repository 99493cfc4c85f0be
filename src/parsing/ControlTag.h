#pragma once
// The XML structure control of a parser.
#include <cstdint>

namespace zavek {

class TOperThreadBlockDescriptor;

class TMDControlTag {
 public:
  virtual ~TMDControlTag() = default;
  void InitBlockState(TOperThreadBlockDescriptor*) {}
  void ExecuteEndOfFileTable(int64_t) {}
  virtual void ExecuteEndXML(int64_t) {}
};

}  // namespace zavek
