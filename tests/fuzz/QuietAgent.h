#pragma once
// A registration agent for the fuzz targets of the parsers: it keeps no
// finding, only touches each text so that a dangling one is seen by the
// sanitizers.
#include <cstddef>
#include <string>

#include "parsing/ParserSeams.h"

namespace zavek {

class TQuietAgent final : public IParserAgent {
 public:
  void AddError_KO(IParserOperation*, IParserDataSetKO*, TReservedErrorKind, enumLogLevel, enumErrorMsgPrefix, bool,
                   int64_t, const std::string& Message) override {
    Sum += Message.size();
  }
  void AddError_ST(TLogger2File*, TReservedErrorKind, enumLogLevel, enumErrorMsgPrefix, bool, const std::string& Part1,
                   const std::string& Part2, int64_t, const std::string&, int64_t, enumInBlock, int64_t,
                   enumInBlock) override {
    Sum += Part1.size() + Part2.size();
  }
  size_t Sum = 0;
};

}  // namespace zavek
