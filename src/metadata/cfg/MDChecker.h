#pragma once
// The logical check of a built metadata structure. Every section kind has
// one coded check; a failed condition records one numbered Russian message
// and the check goes on, so a refused CFG shows everything wrong with it at
// once. When anything was found, `Check` raises one exception that carries
// the whole list:
//
//   TMDChecker checker(&facade);
//   checker.SetMDVerFindWarning(reader.FindWarning());
//   checker.Check(&metadata, /*WithoutExpressionControl=*/false);  // raises
//
// Messages are UTF-8; the model's texts (windows-1251) are converted where
// they enter a message. The checker also readies a few things of the
// structure on its way: the output directions for the work mode, the date
// and time masks in their normal form, `ValIsNullSet` of fields, the virtual
// "$NOW" constant that a message text may name, and the mapping state of
// external fields.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <string_view>
#include <vector>

#include "Common/kernel/DateTimeFormat.h"
#include "Common/kernel/StrUtilsA.h"
#include "metadata/catalog/SectionCatalog.h"
#include "metadata/cfg/ClassFixedError.h"
#include "metadata/cfg/MetadataSeams.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/EnumSet.h"
#include "vocabulary/RunVocabulary.h"
#include "vocabulary/SharedTypes.h"
#include "services/AppParams.h"

namespace zavek {

class TMDCheckContext;
class TMDOConsts;
class TMDODBWriteInfo;
class TMDODataset;
class TMDODatasetField;
class TMDODatasetInstance;
class TMDODatasetKO;
class TMDODatasetKOField;
class TMDODatasetKOFields;
class TMDODatasets;
class TMDODatasetsKO;
class TMDOErrors;
class TMDOFileSetting;
class TMDOFileSettings;
class TMDOFileSettingsDOP;
class TMDOIndex;
class TMDOMetadata;
class TMDOOperation;
class TMDOOperationModes;
class TMDOOperations;
class TMDORequestInfo;
class TMDORules;
class TMDOSessionInfo;
class TMDOTable;
class TMDOVars;
class TMetadataTAMBRIX;

enum TMDListError : uint8_t { tmNone, tmFatal, tmFatalForUser, tmError, tmErrorForUser };
using TMDListErrors = TEnumSet<TMDListError, uint8_t>;

class TMDChecker : public IMDChecker {
 public:
  // aParent is the facade whose reader selected the structure version; a
  // structure made without a read (null) is taken to be of the newest one.
  explicit TMDChecker(TMetadataTAMBRIX* aParent = nullptr);
  ~TMDChecker() override;
  TMDChecker(const TMDChecker&) = delete;
  TMDChecker& operator=(const TMDChecker&) = delete;

  // The detail of the reader's structure-version search; shown before the
  // report when not empty.
  void SetMDVerFindWarning(const std::string& detail) override { FMDVerFindWarning = detail; }
  std::string MDVerFindWarning() const override { return FMDVerFindWarning; }

  // Checks the structure. Returns when nothing was found; raises otherwise:
  // "Сбой контроля модели метаданных." over "Сбой контроля метаданных." over
  // the report, or, when the ПЛ work mode refuses the structure,
  // ExceptionCheckCFG with the short text alone (the report goes to the log).
  void Check(TMDOMetadata* MTD, bool WithoutExpressionControl) override;

  IMDChecker& Com();

  // Records msg (UTF-8) when ok is false; returns ok.
  bool CheckCondition(bool ok, std::string msg);
  // The same with the text made only when ok is false: a large CFG checks
  // hundreds of thousands of conditions, and nearly all of them hold.
  template <class TText, class = std::enable_if_t<std::is_invocable_r_v<std::string, TText&>>>
  bool CheckCondition(bool ok, TText&& text) {
    if (!ok) FCheckErrs.push_back(text());
    return ok;
  }
  const std::vector<std::string>& CheckErrs() const { return FCheckErrs; }
  void SetMDError(TMDListErrors value) { FMDError = value; }
  TMDListErrors MDError() const { return FMDError; }

  // ---- Rules several section checks share.
  // The index of the first differing part, negative when A's is smaller;
  // 0 when all compared parts are equal (and when the first part differs).
  // A part that is no integer raises EConvertError.
  static int CompareVersions(std::string_view A, std::string_view B);
  // Groups "{a,b}" or "{b}" (joined by "||", each after "\d") with integer
  // bounds; a mask without braces is invalid.
  static bool IsRepeatMaskValid(std::string_view Mask);
  // Whether a word of the expression names a set-valued variable.
  static bool HasSetVar(const TMDOVars& Vars, std::string_view Expression);
  // False once a second set-valued variable is named (a repeat counts).
  static bool AtMostOneSetVar(const TMDOVars& Vars, std::string_view Expression);
  // Whether every closed "!<digits>" reference of the format names a field
  // that fieldByNPP finds; false when no reference is closed.
  static bool FieldRefsExist(const std::function<bool(int32_t)>& fieldByNPP, std::string_view FormatDef);
  static bool FieldRefsExist(const TMDODatasetKO& DatasetKO, std::string_view FormatDef);
  static bool CheckConstValue(enumTypeConst TypeConst, std::string_view Text);
  // Whether a data set's output direction is known and fits the work mode,
  // adjusting it to the mode first: ОЛМ and ТОРВ read ALL as DBALL and, for
  // structures of the versions that introduced it, DBSTANDALONE as DB; ПЛ
  // writes files only. versionMCD is the program version that introduced the
  // selected structure version.
  static bool CheckOutDirect(enumOutDirect& OutDirect, TAppMode mode, std::string_view versionMCD);
  // Records its own messages for a constant that does not exist or has
  // another type, then returns true; otherwise whether the value fits.
  bool CheckFieldInitValue(const TMDODatasetField& Field, TMDOConsts& Consts);

  // ---- Section checks. Each wraps a failure with its own section line.
  void CheckOperationModes(const TMDOOperationModes& OperationModes);
  void CheckDBWriteInfo(const TMDODBWriteInfo* DBWriteInfo);
  void CheckDatasetMetadata(TMDODatasets& Datasets, const TMDOFileSettings& FileSettings,
                            bool WithoutExpressionControl);
  void CheckVars(TMDCheckContext& Context, TMDOVars& Vars, std::string_view ObjName, TMDISectionKind SectKind,
                 bool WithoutExpressionControl);
  void CheckConsts(TMDOConsts& Consts, std::string_view ObjName, TMDISectionKind SectKind);
  // ContextVars are the variables of the context's level.
  void CheckRules(TMDCheckContext& Context, const TMDOVars& ContextVars, TMDORules& Rules, std::string_view ObjName,
                  TMDISectionKind SectKind, bool WithoutExpressionControl);
  void CheckErrors(TMDORules& Rules, TMDOVars& Vars, TMDOErrors& Errors, std::string_view ObjName,
                   TMDISectionKind SectKind);
  // The request dates of a data set or an instance: each given one must read
  // as "dd.mm.yyyy" whatever the system's settings.
  void CheckRequestInfo(const TMDORequestInfo& RequestInfo, std::string_view ObjName, TMDISectionKind SectKind);
  void CheckFields(TMDODataset& Dataset);
  void CheckTableFields(TMDCheckContext& Context, TMDOTable& Table);
  void CheckIndexKeyExpressions(TMDCheckContext& Context, TMDODataset& Dataset, TMDOIndex& Index);
  // The data set's own sub-sections after its fields: constants, variables,
  // rules and messages, then instances, tables and indexes. hdrVarsPrfxs are
  // the block names of the file settings (header variables of message texts).
  void CheckDatasetSubSections(TMDODataset& Dataset, const TArrayOfString& hdrVarsPrfxs,
                               bool WithoutExpressionControl);
  void CheckDatasetsKO(TMDODatasetsKO& DatasetsKO);
  void CheckDataFileMetadata(TMDOFileSettings& FileSettings);
  void CheckOperations(TMDOOperations& Operations);
  void CheckSessionInfo(const TMDOSessionInfo& SessionInfo);

  // The prepared formats of the data set being checked, read by the
  // initial-value rule.
  TDateTimeFormat DtFormat_CurrDS;
  TDateTimeFormat TmFormat_CurrDS;
  TDateTimeFormat DtTmFormat_CurrDS;

 protected:
  virtual void CheckSections(TMDOMetadata& MTD, bool WithoutExpressionControl);
  virtual void RunCheck(TMDOMetadata& MTD, bool WithoutExpressionControl);

 private:
  void CheckDataset(TMDODataset& Dataset, const TArrayOfString& hdrVarsPrfxs, bool WithoutExpressionControl);
  // The data set's own attributes; prepares the three current formats and
  // adjusts the output direction to the work mode.
  void CheckDatasetAttributes(TMDODataset& Dataset, bool WithoutExpressionControl);
  // The references in message texts: to the data set's fields and to the
  // variables and constants of the level (the data set or an instance).
  void CheckErrorRefs(const TMDODataset& Dataset, TMDOErrors& Errors, TMDOVars& Vars, TMDOConsts& Consts,
                      std::string_view ObjName, const char* objWord, TMDISectionKind SectKind,
                      const TArrayOfString& hdrVarsPrfxs);
  template <class TList, class TCheckItem>
  void CheckContainer(TList& list, TMDISectionKind countKind, TMDISectionKind itemKind, const char* countKey,
                      const char* idKey, TCheckItem&& checkItem);
  void CheckInstances(TMDODataset& Dataset, const TArrayOfString& hdrVarsPrfxs);
  void CheckInstance(TMDODataset& Dataset, TMDODatasetInstance& Instance, const TArrayOfString& hdrVarsPrfxs);
  void CheckTables(TMDODataset& Dataset);
  void CheckTable(TMDODataset& Dataset, TMDOTable& Table);
  void CheckIndexes(TMDODataset& Dataset);
  void CheckIndex(TMDODataset& Dataset, TMDOIndex& Index);
  void CheckDatasetKO(TMDODatasetKO& DatasetKO);
  void CheckDatasetKOFields(TMDODatasetKO& DatasetKO);
  void CheckKOIndex(TMDODatasetKO& DatasetKO, TMDOIndex& Index);
  void CheckFileSetting(TMDOFileSetting& FileSetting);
  void CheckFilesDOP(TMDOFileSettingsDOP& Files, bool mandatory);
  void CheckOperation(TMDOOperation& Operation);
  void CheckFieldKeyLinks(TMDOOperation& Operation);
  void CheckIndexLinks(TMDOOperation& Operation);
  // The variables and rules of a level that carries no messages of its own
  // name no message code, and its rules no message variables. prefix names
  // the level (". Набор \"D1\". Index \"I1\". "); tail ends the message of a
  // variable's code.
  void CheckVarsWithoutCodes(const TMDOVars& Vars, TMDISectionKind SectKind, const std::string& prefix,
                             const char* codeKey, const char* tail);
  void CheckRulesWithoutCodes(const TMDORules& Rules, TMDISectionKind SectKind, const std::string& prefix,
                              const char* codeKey, const char* varsKey);
  // The program version that introduced the structure version being checked.
  std::string SelectedVersionMCD() const;
  // Makes the report, logs it and raises as the work mode asks.
  [[noreturn]] void RaiseReport();

  TMDOMetadata* FMTD = nullptr;
  std::vector<std::string> FCheckErrs;
  std::string FMDVerFindWarning;
  std::unique_ptr<IMDChecker> fCom;
  TMetadataTAMBRIX* fParent = nullptr;
  TMDListErrors FMDError{tmNone};
};

// The checker the metadata editor uses: the full check, then the operation
// links: every data set with fields and every external data set must be
// linked by some operation.
class TMDCheckerForEditor : public TMDChecker {
 public:
  using TMDChecker::TMDChecker;

 protected:
  void CheckSections(TMDOMetadata& MTD, bool WithoutExpressionControl) override;
};

// Installs the checkers behind the facade: the full one for loads and
// re-checks, the editor's where the facade asks for it.
void InstallMDChecker();

}  // namespace zavek
