#pragma once
// The physical description of the file an external data set is delivered
// in: name mask and template, code page, delimiters, header rows, date and
// number formats, parsing by format string, integrity flags, XML tags and
// schemas, quoting, and the two lists of additional files (mandatory and
// possible). Built from the loaded metadata, kept in Project.xml, and
// written back as the FILESETTINGS rows of the result CFG.
#include <string>
#include <vector>

#include "project/DataSet.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/MDObj.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TMDOFileSetting;
class TMDOFileSettingsDOP;

// One list of additional files of a setting.
class TMDFileSettingsAdd : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  // One mask line; Item is the metadata entry it was built from (its
  // comments are written before its row), not owned.
  struct TMask {
    std::string Text;
    TCommentedObject* Item = nullptr;
  };

  bool fPhysicalIntegrity = false;
  bool fLogicalIntegrity = false;
  std::vector<TMask> fListMasks;

  void Reset() override { fListMasks.clear(); }
  void AddMask(std::string Text, TCommentedObject* Item = nullptr) { fListMasks.push_back({std::move(Text), Item}); }
  int MaskCount() const { return static_cast<int>(fListMasks.size()); }

  // Takes the comments of the metadata list; a list with items also gives
  // the two flags and appends its masks.
  void InitRecord(TMDOFileSettingsDOP& RecFileSettingAdd);
  // Nothing for an empty list; else the section comments, the header row
  // "keyword;count;physical;logical" and one numbered row per mask that is
  // not blank.
  void GetResultMetadataInfo(TCfgRows& AList, const std::string& Sect) const;
};

class TMDFileSetting : public TMDObj {
  friend struct TMDFileSettingAccess;

 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TMDFileSetting();

  // Texts are windows-1251; the delimiters are held in their escaped form
  // ("\t", "\r\n").
  std::string FFileMask;
  enumPageCode fPageCode = pcWIN1251;
  std::string fDelimFields;
  std::string fDelimRecords;
  int32_t FSkeepHeaderRows = 1;
  int32_t FHeaderPos = 1;
  std::string fDecimalSep;
  std::string FFormatDef;
  std::vector<std::string> fDateFormat;
  std::vector<std::string> fTimeFormat;
  std::vector<std::string> fDateTimeFormat;
  std::string FFileName;
  bool FRegExParser = false;
  bool fPhysicalIntegrity = true;
  bool fLogicalIntegrity = true;
  enumFileNameTempl FFileNameTmpl = fntNONE;
  std::string FTableTagName;
  std::string FRowTagName;
  std::string FXSDFiles;  // names joined by "//"
  bool fAllowQuotedFields = false;
  std::string fQuoteChars;
  std::string fMDBlockTagName;

  TMDFileSettingsAdd& FileSettingsOB() { return *fFileSettingsOB; }
  TMDFileSettingsAdd& FileSettingsVO() { return *fFileSettingsVO; }
  const TMDFileSettingsAdd& FileSettingsOB() const { return *fFileSettingsOB; }
  const TMDFileSettingsAdd& FileSettingsVO() const { return *fFileSettingsVO; }

  bool GetPhysicalIntegrityOB() const { return fFileSettingsOB && fFileSettingsOB->fPhysicalIntegrity; }
  bool GetLogicalIntegrityOB() const { return fFileSettingsOB && fFileSettingsOB->fLogicalIntegrity; }
  bool GetPhysicalIntegrityVO() const { return fFileSettingsVO && fFileSettingsVO->fPhysicalIntegrity; }
  bool GetLogicalIntegrityVO() const { return fFileSettingsVO && fFileSettingsVO->fLogicalIntegrity; }
  void SetPhysicalIntegrityOB(bool v) { fFileSettingsOB->fPhysicalIntegrity = v; }
  void SetLogicalIntegrityOB(bool v) { fFileSettingsOB->fLogicalIntegrity = v; }
  void SetPhysicalIntegrityVO(bool v) { fFileSettingsVO->fPhysicalIntegrity = v; }
  void SetLogicalIntegrityVO(bool v) { fFileSettingsVO->fLogicalIntegrity = v; }

  // The owner's name when the owner is an external data set, else empty.
  std::string DatasetKOName() const;

  // The defaults; the additions' flags and the metadata block tag stay.
  void Reset() override;
  void InitRecord(TMDOFileSetting& RecFileSetting);
  // tmOB and tmVO: the list has masks; false for every other kind.
  bool IsGroupFilesExists(enumTypeMask ATypeMask) const;
  // The row comments, the FILESETTINGS row, then FILESOB and FILESVO.
  void GetResultMetadataInfo(TCfgRows& List) const;

 protected:
  void SaveItemsToTree(ISyTreeNode& Node) override;
  void LoadItemsFromTree(ISyTreeNode& Node) override;

 private:
  // Owned as plain members rather than children: the setting's children
  // would be saved as nodes of their own, and the additions travel as
  // "Item…" parameters instead.
  std::unique_ptr<TMDFileSettingsAdd> fFileSettingsOB = std::make_unique<TMDFileSettingsAdd>();
  std::unique_ptr<TMDFileSettingsAdd> fFileSettingsVO = std::make_unique<TMDFileSettingsAdd>();
};

void RegisterFileSettingClasses();
void UnRegisterFileSettingClasses();

}  // namespace zavek
