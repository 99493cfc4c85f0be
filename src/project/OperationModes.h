#pragma once
// The run-wide settings of a project: the OPERATIONMODES row (error limit,
// which output files are written, hashes, XSD and logical control, …), the
// protocol switches of a run, and DBWRITEINFO, the database-upload
// description copied from the loaded CFG.
//
// The five output flags follow the loaded metadata while bound to it: a read
// takes the metadata's value, a changed write goes to the metadata too.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "project/RowCollection.h"
#include "vocabulary/CfgVocabulary.h"

namespace zavek {

class TMDOMetadata;
class TMDOOperationModes;

class TMDOperationModes : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDOperationModes() { Reset(); }
  ~TMDOperationModes() override;

  void Reset() override;
  // Takes the loaded metadata's modes and stays bound to them.
  void InitRecord(TMDOMetadata& RecMetadata);
  // The OPERATIONMODES section with its comments and a blank line.
  void GetResultMetadataInfo(TCfgRows& AList) const;
  // The operation-modes row alone.
  std::string ResultRow() const;
  // Sets the bound metadata's database kind only.
  void SetMDOSUBDType(enumTypeSUBD Value);

  bool FlagGenFile() const;
  void SetFlagGenFile(bool Value);
  bool FlagBadFile() const;
  void SetFlagBadFile(bool Value);
  bool FlagExclFile() const;
  void SetFlagExclFile(bool Value);
  bool FlagNegativeFile() const;
  void SetFlagNegativeFile(bool Value);
  bool FlagCalcHashSum() const;
  void SetFlagCalcHashSum(bool Value);
  // A change also switches the sub-messages of the reserved catalogue: on
  // with extended messages, off without.
  bool FlagExtendedStatMsgs() const { return FFlagExtendedStatMsgs; }
  void SetFlagExtendedStatMsgs(bool Value);
  const std::string& CurrentPathDSKO() const { return FCurrentPathDSKO; }
  void SetCurrentPathDSKO(const std::string& Value) {
    if (FCurrentPathDSKO != Value) FCurrentPathDSKO = Value;
  }
  bool IsBound() const { return fOperationModes != nullptr; }

  int32_t MaxErrors = 10;
  enumTypeSUBD TypeSUBD = tsubdORACLE;
  enumHashSumGOST ParamCotrolHASH = hsGOST2012;
  enumHashSumLEN ParamCotrolLEN = hsLEN256;
  bool FlagXSDControl = false;
  bool FlagLogicControl = true;
  bool FlagDateAddToTime = false;
  bool ProtocolWarnOn = true;
  bool ProtocolNesootvOn = true;
  bool FlagReadHeaderEnd = false;
  int32_t ProtocolRuleChangedCount = 0;
  std::vector<std::pair<std::string, std::string>> ListRuleChanged;
  int32_t FProcessPriority = 1;
  std::string VersionMD;      // windows-1251
  std::string VersionMinMCD;  // windows-1251
  bool fCheckHASHOutputFiles = true;
  bool ProtokolVar1 = true, ProtokolVar2 = true, ProtokolVar3 = true, ProtokolVar4 = true, ProtokolVar5 = true,
       ProtokolVar6 = true, ProtokolVar7 = true, ProtokolVar8 = true;
  std::string PathForArchEXE, ParamRunArchEXE, ParamRunUnArchEXE;
  bool ProtocolInformOn = false;

 private:
  friend struct TMDOperationModesAccess;
  void Unbind();

  bool FFlagGenFile = true;
  bool FFlagBadFile = true;
  bool FFlagExclFile = false;
  bool FFlagNegativeFile = true;
  bool FFlagCalcHashSum = false;
  bool FFlagExtendedStatMsgs = false;
  std::string FCurrentPathDSKO;
  TMDOOperationModes* fOperationModes = nullptr;
};

class TMDDBWriteInfo : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  void InitRecord(const TMDOMetadata& RecMetadata);
  // Nothing when MetaDB_XML is empty; else the DBWRITEINFO section.
  void GetResultMetadataInfo(TCfgRows& AList) const;
  void Clear() { MetaDB_XML.clear(); }

  std::string MetaDB_XML;  // windows-1251
};

}  // namespace zavek
