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
class TCommentedObject;
class TMDODatasetsKO;
class TMDODatasetKO;
class TMDODatasetKOFields;
class TMDOIndexes;
class TMDOIndex;
class TMDOIndexKeyExpressions;
class TMDOFileSettings;
class TMDOFileSetting;
class TMDOOperations;
class TMDOOperation;

// The rule "integer with default D" of numeric attributes: leading blanks
// skipped, an optional sign, decimal digits or hexadecimal ones after "$",
// "x", "X", "0x" or "0X" (taken as the two's-complement pattern), nothing
// after the last digit; anything else, an empty text included, gives D.
int32_t MDCIntDef(std::string_view text, int32_t D = -1);
int64_t MDCInt64Def(std::string_view text, int64_t D = -1);

// The header rows of a file setting: "N" skips N rows and reads the header
// from the N-th, "N.M" reads it from the M-th; see SkeepHeaderRows/HeaderPos.
void MDCHeaderRows(std::string_view text, int32_t& SkeepHeaderRows, int32_t& HeaderPos);
// The first piece of a key expression that reads as a number, or empty:
// numbers belong in constants so that the expression stays valid per data set.
std::string MDCNumericLiteral(std::string_view expression);

class TMDCreater : public IMDCreater {
 public:
  TMDCreater(TMDReader& reader, TMDIStructVerInfo& info, TMDOMetadata& target);

  void RunCreate() override { CreateMetadata(); }

  virtual void CreateMetadata();
  virtual void CreateSect_OM(PMDRSect Sect);
  virtual void CreateSect_DBWRI(PMDRSect Sect);
  virtual void CreateSect_ODSMD(TMDODatasets& Target, PMDRSect Sect);
  virtual void CreateSect_SI(PMDRSect Sect);

  // External data sets, file settings and operations.
  virtual void CreateSect_ODSKOMD(TMDODatasetsKO& Target, PMDRSect Sect);
  virtual void CreateSect_ODSKOMD_DSKO(TMDODatasetKO& Target, PMDRSect Sect);
  virtual void CreateSect_ODSKOMD_DSKO_FLD(TMDODatasetKOFields& Target, PMDRSect Sect, TMDODatasetKO& Dataset);
  virtual void CreateSect_ODSKOMD_DSKO_IDXS(TMDOIndexes& Target, PMDRSect Sect);
  virtual void CreateSect_ODSKOMD_DSKO_IDXS_IDX(TMDOIndex& Target, PMDRSect Sect);
  virtual void CreateSect_ODSKOMD_DSKO_IDXS_IDX_KEYS(TMDOIndexKeyExpressions& Target, PMDRSect Sect);
  virtual void CreateSect_DFMD(TMDOFileSettings& Target, PMDRSect Sect);
  virtual void CreateSect_DFMD_FS(TMDOFileSettings& Target, PMDRSect Sect);
  virtual void CreateSect_DFMD_FS_OBVO(TMDOFileSetting& Target, PMDRSect Sect);
  virtual void CreateSect_OMD(TMDOOperations& Target, PMDRSect Sect);
  virtual void CreateSect_OMD_ODS(TMDOOperations& Target, PMDRSect Sect);
  virtual void CreateSect_OMD_ODS_LINK(TMDOOperation& Target, PMDRSect Sect);
  virtual void CreateSect_OMD_ODS_LINKBYIDX(TMDOOperation& Target, PMDRSect Sect);

  // Hands one row attribute to the apply procedure that the structure
  // version in force attaches to it; without one the text is dropped.
  void ApplyAttrProc(PMDRSect Sect, PMDRRow Row, std::string_view AttrKind, TCommentedObject* Target);

 protected:
  TMDReader& FMDR;
  TMDIStructVerInfo& FMDI;
  TMDOMetadata& FMTD;
};

}  // namespace zavek
