#pragma once
// The message descriptions of a data set (the ERRORS section of a CFG): each
// with a code, a text, a recommendation, criticality levels for structured
// documents (ЭСД) and information samples (ЭВИ) and a protocol detail level
// for each. Message texts are split into literal parts and references to
// fields, variables and constants, so that registering code can put in their
// values. Texts are windows-1251, as read from the CFG.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/CommentedObject.h"
#include "vocabulary/FindByIntIdOption.h"
#include "vocabulary/Logger2PartType.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

enum TErrorDescr_PartKind : uint8_t { edpkSTRING, edpkFIELD, edpkVAR, edpkCONST, edpkUNKNOWN };
using TErrorDescr_PartKindSet = TEnumSet<TErrorDescr_PartKind, uint8_t>;

struct TErrorDescr_PartInfo {
  std::string Code;
  std::string Name;
};
struct TErrorDescr_PartInfos {
  std::array<TErrorDescr_PartInfo, edpkUNKNOWN + 1> Items;
};
// "S"/"String", "F"/"Field", "V"/"Value", "C"/"Const", "U"/"Unknown".
const TErrorDescr_PartInfos& ErrorDescrPartInfos();
// "S", "F", "V", "C" (letter case significant) give their kind; anything else edpkUNKNOWN.
TErrorDescr_PartKind ErrorDescrPartKindByCode(std::string_view code);
void CopyErrorDescrPartInfos(TErrorDescr_PartInfos& dest, const TErrorDescr_PartInfos& source);

struct TErrorDescr_PartItem {
  TErrorDescr_PartKind Kind = edpkSTRING;
  std::string Id;       // the referenced field, variable or constant
  int32_t IdIndex = 0;  // the number after a comma in the brackets
  std::string Val;      // text of a literal part
  void* Ptr = nullptr;  // the value's source, bound by the run-time
};
using TErrorDescr_PartArr = std::vector<TErrorDescr_PartItem>;

class TMDOErrors;

// A tree that can also remove nodes; the CFG tree editor's binding provides
// it, and the pop-up commands that delete descriptions remove their nodes
// through it when the tree offers it.
class ICfgTreeRemoval {
 public:
  virtual ~ICfgTreeRemoval() = default;
  virtual void DeleteNode(TCfgTreeNode node) = 0;
  virtual void DeleteChildren(TCfgTreeNode node) = 0;
};

class TMDOError : public TCommentedAtt {
 public:
  explicit TMDOError(TCommentedObject* owner);

  int32_t NPP = 0;          // position in the owning list, from 1
  int32_t ErrorCode = -1;
  std::string Description;  // "9.4 Текст сообщения"
  std::string HintCorrect;  // "9.5 Рекомендации по исправлению"
  enumErrorCriticalLevel CriticalESD2 = eclNONE;
  enumErrorCriticalLevel CriticalEVI = eclNONE;
  enumErrorCriticalLevel CriticalEVI2 = eclNONE;
  enumLogLevel LogLevelESD = llNONE;
  enumLogLevel LogLevelEVI = llNONE;
  const enumErrorCriticalLevel* CriticalESDPtr = nullptr;  // set by the run-time
  const enumErrorCriticalLevel* CriticalEVIPtr = nullptr;  // set by the run-time
  bool DescrComplex = false;
  TErrorDescr_PartArr DescrPartArr;
  enumErrorState ErrorState = esError;
  bool ErrorLimited = true;
  TLogger2PartType L2PartType = lptControlByDS;
  int32_t StatIndex = -1;
  int32_t Id = 0;

  enumErrorCriticalLevel CriticalESD() const { return fCriticalESD; }
  void SetCriticalESD(enumErrorCriticalLevel value) { fCriticalESD = value; }
  TMDOErrors* Owner() const { return fOwner; }

  // Code -1, levels none, run-time fields reset, text unprepared; NPP, Id,
  // Description and HintCorrect stay.
  void Init();
  void Assign(const TCommentedObject& source) override;
  // Splits Description into literal parts and FIELD[..], VAR[..], CONST[..]
  // references; a text without references stays unprepared. Raises
  // EConvertError for a reference whose number after the comma is not an integer.
  void Prep_Descr();
  void UnPrep_Descr();
  enumErrorCriticalLevel GetCritical(enumTypeDataset typeDataset, enumCriticalUses use) const;
  // Points CriticalESDPtr and CriticalEVIPtr at the main pair, or with
  // alternative at the second pair, for a control run.
  void SelectCriticals(bool alternative);

  // CFG tree editor.
  std::string GetCaption() const override;
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  std::optional<TEditControlDescr> AddControlEdit(int32_t index) override;
  void SetValueFromTree(int32_t index, std::string_view newText) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

 private:
  friend class TMDOErrors;
  enumErrorCriticalLevel fCriticalESD = eclNONE;
  TMDOErrors* fOwner = nullptr;
};

class TMDOErrors : public TCommentedObject {
 public:
  explicit TMDOErrors(TCommentedObject* owner);
  ~TMDOErrors() override;

  // Empties the list and the code table; code range 0..0.
  void Init();
  TMDOError* Add();
  void Assign(const TCommentedObject& source) override;
  void Clear();
  int32_t IndexOf(const TMDOError* description) const;
  // Removes the description, renumbers the others 1, 2, ... and hands the
  // removed one to the caller (null for an index or description not held).
  std::unique_ptr<TMDOError> Delete(int32_t index);
  std::unique_ptr<TMDOError> Delete(const TMDOError* description);
  // Prepares every description's text.
  void Prep();
  // The first description with the code, in list order; null, or with
  // fbiExceptionIfNull an error, when there is none.
  TMDOError* ErrorByCode(int32_t code, TOptionFindByIntIdSet options = {}) const;

  // The direct code table of a control run. A code range written in a CFG
  // is arbitrary: when it is far wider than the list, the table is a sorted
  // index instead of one slot per code, so memory stays bounded by the list.
  void BuildExecTable();
  // Null below CodeMin, above CodeMax and for a code no description carries.
  TMDOError* ErrorByCode_Exec(int32_t code) const;
  int32_t CodeMin() const { return fCodeMin; }
  int32_t CodeMax() const { return fCodeMax; }
  bool ExecTableIsDirect() const { return fExecSorted.empty(); }
  // Slots of the direct table, one per code from CodeMin to CodeMax.
  int32_t ExecTableSize() const { return static_cast<int32_t>(fItemsExec.size()); }

  const std::vector<std::unique_ptr<TMDOError>>& Items() const { return fItems; }
  TMDOError* Item(int32_t index) const { return fItems[static_cast<size_t>(index)].get(); }
  int32_t GetCount() const override { return static_cast<int32_t>(fItems.size()); }

  // CFG tree editor.
  std::string GetCaption() const override { return "ERRORS"; }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

  // Most slots a direct code table may take beyond the list's own size.
  static constexpr int64_t kMaxDirectSlots = 65536;

 private:
  void Renumber();

  std::vector<std::unique_ptr<TMDOError>> fItems;
  std::vector<TMDOError*> fItemsExec;
  std::vector<std::pair<int32_t, TMDOError*>> fExecSorted;
  int32_t fCodeMin = 0;
  int32_t fCodeMax = 0;
};

// Criticality of a message description from a CFG attribute value (8-bit).
// Numeric form: 0 (also empty or not a number) gives eclContinue, any other
// number eclRowSkeep. Level form: the level code of the value. A missing
// target or another failure raises "Сбой чтения атрибута ..." with the
// attribute's title and the value.
void ApplyCriticalESDNumeric(std::string_view value, TMDOError* target);
void ApplyCriticalEVINumeric(std::string_view value, TMDOError* target);
void ApplyCriticalESD(std::string_view value, TMDOError* target);
void ApplyCriticalEVI(std::string_view value, TMDOError* target);

}  // namespace zavek
