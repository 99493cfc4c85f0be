#pragma once
// The section builder of the structure versions from "1.4.38.600" on: it
// turns the reader's sections and rows into the metadata model, one
// operation per section kind. A builder stores what the file says (counts
// are not compared with rows, enumeration texts that match nothing become
// their NONE or UNKNOWN member); judging content is the checker's work.
// Every operation names its section when it fails, so a failure deep in the
// tree reads from the outermost section down to its cause.
#include <cstdint>
#include <string_view>

#include "metadata/cfg/MDReader.h"

namespace zavek {

class TMDOMetadata;
class TMDODatasets;

// The rule "integer with default D" of numeric attributes: leading blanks
// skipped, an optional sign, decimal digits or hexadecimal ones after "$",
// "x", "X", "0x" or "0X" (taken as the two's-complement pattern), nothing
// after the last digit; anything else, an empty text included, gives D.
int32_t MDCIntDef(std::string_view text, int32_t D = -1);
int64_t MDCInt64Def(std::string_view text, int64_t D = -1);

class TMDCreater : public IMDCreater {
 public:
  TMDCreater(TMDReader& reader, TMDIStructVerInfo& info, TMDOMetadata& target);

  void RunCreate() override { CreateMetadata(); }

  virtual void CreateMetadata();
  virtual void CreateSect_OM(PMDRSect Sect);
  virtual void CreateSect_DBWRI(PMDRSect Sect);
  virtual void CreateSect_ODSMD(TMDODatasets& Target, PMDRSect Sect);
  virtual void CreateSect_SI(PMDRSect Sect);

 protected:
  TMDReader& FMDR;
  TMDIStructVerInfo& FMDI;
  TMDOMetadata& FMTD;
};

}  // namespace zavek
