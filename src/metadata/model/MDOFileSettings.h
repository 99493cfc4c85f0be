#pragma once
// How the data files of an external data set are named, encoded and laid out:
// one file setting per external data set, tied to it by the set's Id, with
// the prepared forms the parser reads per field (the decimal-separator table,
// the empty-list flags, the prepared date-time masks) kept beside the CFG
// texts. A file setting also holds the two lists of supplementary files
// (mandatory, optional), which are distinct types over one list class so that
// a list tells its kind by its class.
//
//   TMDOFileSettings list(&root);
//   TMDOFileSetting* fs = list.Add();
//   fs->DatasetKOId = "KO1";
//   ApplyDateFormatA2("dd.mm.yyyy//yyyy-mm-dd", fs);
//   list.Prep();
//   list.FileSettingByID("ko1", {fbsIgnoreCase});   // fs
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Common/kernel/DateTimeFormat.h"
#include "metadata/model/ModelSupport.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/CommentedObject.h"
#include "vocabulary/FileSettingsDOP.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TMDOFileSettings;

// The mandatory ("ОБ") and optional ("ВО") supplementary files of a file setting.
class TMDOFileSettingsOB : public TMDOFileSettingsDOP {
 public:
  using TMDOFileSettingsDOP::TMDOFileSettingsDOP;
};
class TMDOFileSettingsVO : public TMDOFileSettingsDOP {
 public:
  using TMDOFileSettingsDOP::TMDOFileSettingsDOP;
};

// Options of the lookups by object: raise when the object is not in the list.
enum TOptionFindExceptIfNull : uint8_t { fenExceptionIfNull = 0 };
using TOptionFindExceptIfNullSet = TEnumSet<TOptionFindExceptIfNull, uint8_t>;

// The kinds of a prepared date-time mask list.
enum TDTFormatListKind : int32_t { dtfkDate = 0, dtfkTime = 1, dtfkDateTime = 2 };

class TMDOFileSetting : public TCommentedAtt {
 public:
  explicit TMDOFileSetting(TCommentedObject* owner);
  ~TMDOFileSetting() override;

  std::string DatasetKOId;
  std::string FileMask;
  enumFileNameTempl FileNameTmpl = fntNONE;
  std::string DelimFields;   // unescaped (a real TAB)
  std::string DelimRecords;  // unescaped
  int32_t SkeepHeaderRows = 1;
  int32_t HeaderPos = 1;
  std::vector<std::string> DateFormatA;
  std::vector<std::string> TimeFormatA;
  std::vector<std::string> DtTmFormatA;
  std::vector<char> DecimalSepA;  // distinct characters, in order of first appearance
  enumFormatDefOn FormatDefOn = fdoSetOff;
  std::string FormatDef;
  enumFilePhysicControl PhysControl = fpcNONE;
  enumFileLogicControl LogicControl = flcNONE;
  std::string RowTagName;
  // Schema files, UTF-8 paths; relative ones are completed when applied.
  std::vector<std::string> XSDFileNames;
  enumFlagQuotedFields AllowQuotedFields = efqfNONE;
  std::string QuoteChars;
  std::string MDBlockName;

  // Prepared state: built by Prep and by the execution side, never copied.
  ADateTimeFormat DateFormatArr;
  ADateTimeFormat TimeFormatArr;
  ADateTimeFormat DtTmFormatArr;
  bool DateFormatEmp = true;
  bool TimeFormatEmp = true;
  bool DtTmFormatEmp = true;
  TDecimalSepArrayOfBoolean DecimalSepArr = {};

  TMDOFileSettings* Parent() const { return fParent; }
  void SetParent(TMDOFileSettings* parent) { fParent = parent; }
  const std::string& TableTagName() const { return fTableTagName; }
  void SetTableTagName(std::string_view value) { fTableTagName = std::string(value); }
  enumPageCode GetPageCode() const { return fPageCode; }
  void SetPageCode(enumPageCode value) { fPageCode = value; }

  // Made on first use with this file setting as owner, then always the same.
  TMDOFileSettingsOB& FileSettingsOB();
  TMDOFileSettingsVO& FileSettingsVO();
  bool HasFileSettingsOB() const { return fFileSettingsOB != nullptr; }

  // Every field to its initial value; the prepared records are freed and the
  // optional-files list is emptied (the mandatory one is left as it is).
  void Init();
  // Comments, Init, then the CFG values; the prepared state and the
  // supplementary files are not copied. Nothing for a source of another class.
  void Assign(const TCommentedObject& source) override;
  // The empty-list flags and the separator table.
  void Prep();

  // Longest and shortest mask of a list; 0 and 2147483647 for an empty one.
  static int32_t DTFormatMaxLen(const std::vector<std::string>& formats);
  static int32_t DTFormatMinLen(const std::vector<std::string>& formats);

  // The XSD names joined by "//", as 8-bit text.
  std::string XSDFileNamesList() const;

  std::string GetCaption() const override { return DatasetKOId; }
  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcFileSetting); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  std::optional<TEditControlDescr> AddControlEdit(int32_t index) override;
  void SetValueFromTree(int32_t index, std::string_view newText) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

 private:
  std::unique_ptr<TMDOFileSettingsOB> fFileSettingsOB;
  std::unique_ptr<TMDOFileSettingsVO> fFileSettingsVO;
  std::string fTableTagName;
  TMDOFileSettings* fParent = nullptr;
  enumPageCode fPageCode = pcUNKNOWN;
};

class TMDOFileSettings : public TCommentedAtt {
 public:
  explicit TMDOFileSettings(TCommentedObject* owner) : TCommentedAtt(owner) {}

  void Clear() { fItems.Clear(); }
  // A new file setting owned by the list, appended; the caller fills it.
  TMDOFileSetting* Add();
  // Del and Delete take the entry out and hand it to the caller.
  std::unique_ptr<TMDOFileSetting> Del(int32_t idx);
  std::unique_ptr<TMDOFileSetting> Delete(int32_t idx) { return fItems.Delete(idx); }
  std::unique_ptr<TMDOFileSetting> Delete(const TMDOFileSetting* fs) { return fItems.Delete(IndexOf(fs)); }
  int32_t IndexOf(const TMDOFileSetting* fs) const { return fItems.IndexOf(fs); }
  TMDOFileSetting* Items(int32_t index) const { return fItems.At(index); }
  int32_t GetCount() const override { return fItems.Size(); }
  // Appends a copy of every source entry, with its supplementary files.
  void Assign(const TCommentedObject& source) override;
  void Prep();
  // The first entry whose DatasetKOId matches (per entry: exactly, then with
  // fbsIgnoreCase without the case of a-z); null or a raise when none does.
  TMDOFileSetting* FileSettingByID(std::string_view dskoId, TOptionFindByStrIdSet options = {}) const;
  int32_t FileSettingIndexOf(const TMDOFileSetting* fs, TOptionFindExceptIfNullSet options = {}) const;
  // "\"A\",\"B\"": the Ids quoted and joined by commas, for a combo box.
  std::string GetFileSettingNames() const;

  std::string GetCaption() const override { return ClassRow()->Section; }
  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcFileSettings); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

  auto begin() const { return fItems.begin(); }
  auto end() const { return fItems.end(); }

 private:
  TMDOItems<TMDOFileSetting> fItems;
};

// ---- Helpers of the file settings, used by the parser and the execution side

// The array := the distinct characters of the text in order of first appearance.
void StrTo_DecimalSepA(std::string_view decSepStr, std::vector<char>& sepA);
std::string DecimalSepA_ToStr(const std::vector<char>& sepA);
void DecimalSepArr_Reset(TDecimalSepArrayOfBoolean& arr);
void DecimalSepArr_Prep(const std::vector<char>& sepA, TDecimalSepArrayOfBoolean& arr);
// True when both hold the same number of distinct characters (the characters
// themselves are not compared).
bool DecimalSepA_IsEqual(const std::vector<char>& a, const std::vector<char>& b);
// One text listing the distinct non-empty formats, each written through
// resFmt (one %s), joined by resDlm; optionally with Russian mask letters.
std::string FormatArrToStr(const std::vector<std::string>& formats, std::string_view resFmt, std::string_view resDlm,
                           bool needRuTranslate);
// Prepares one record per distinct element that is not blank; kind 0 date,
// 1 time, 2 date-time.
void FormatStr_To_ADTFormat_Prep(const std::vector<std::string>& formats, ADateTimeFormat& target, int32_t fmtType);
// Sets XSDFileNames from the text (UTF-8) split at every "//"; a relative name
// gets the "XSD" folder beside the CFG in use as its base (see the .cpp):
// an unattended run's is the current project's CFG.
void SplitXSDFileNames(std::string_view attrVal, TMDOFileSetting& fs, bool unattended);

// The CFG path of the application's current project, asked for when an
// automation client runs the program; the project installs the source. No
// source, or an empty answer, leaves relative schema names as they are.
std::function<std::string()> SetCurrentProjectCfgPathSource(std::function<std::string()> source);

// ---- Attribute procedures of the file settings (text 8-bit, target the file setting)

[[nodiscard]] bool CheckDateFormatA1(std::string_view atrVal, std::string& errMsg);
[[nodiscard]] bool CheckTimeFormatA1(std::string_view atrVal, std::string& errMsg);
[[nodiscard]] bool CheckDtTmFormatA1(std::string_view atrVal, std::string& errMsg);
[[nodiscard]] bool CheckDateFormatA2(std::string_view atrVal, std::string& errMsg);
[[nodiscard]] bool CheckTimeFormatA2(std::string_view atrVal, std::string& errMsg);
[[nodiscard]] bool CheckDtTmFormatA2(std::string_view atrVal, std::string& errMsg);
void ApplyDateFormatA1(std::string_view atrVal, TMDOFileSetting* target);
void ApplyTimeFormatA1(std::string_view atrVal, TMDOFileSetting* target);
void ApplyDtTmFormatA1(std::string_view atrVal, TMDOFileSetting* target);
void ApplyDateFormatA2(std::string_view atrVal, TMDOFileSetting* target);
void ApplyTimeFormatA2(std::string_view atrVal, TMDOFileSetting* target);
void ApplyDtTmFormatA2(std::string_view atrVal, TMDOFileSetting* target);
void ApplyDecimalSepA1(std::string_view atrVal, TMDOFileSetting* target);
void ApplyXSDFileNames1(std::string_view atrVal, TMDOFileSetting* target);

}  // namespace zavek
