#pragma once
// A registration agent for the fuzz targets of the parsers: it keeps no
// finding, only touches each text so that a dangling one is seen by the
// sanitizers.
#include <cstddef>
#include <string_view>

#include "parsing/ParserSeams.h"

namespace zavek {

class TQuietAgent final : public IParserAgent {
 public:
  void AddError_KO(const TParserKOFinding& F) override { Sum += Touch(F.Message); }
  void AddError_ST(const TParserSTFinding& F) override { Sum += Touch(F.Part1) + Touch(F.Part2); }
  size_t Sum = 0;

 private:
  // Reads every byte of a text the finding points at.
  static size_t Touch(std::string_view Text) {
    size_t n = Text.size();
    for (char c : Text) n += static_cast<unsigned char>(c);
    return n;
  }
};

}  // namespace zavek
