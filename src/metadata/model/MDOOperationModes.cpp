/*
 * Keeps the operation mode settings of a metadata root and offers them to a settings tree and to
 * automation callers. The tree addresses each setting by an index from 1 to 14, and the titles,
 * the shown values, the editors and the parsing of edited text all rely on that same numbering.
 * Automation setters change the model and then pass the value to callbacks installed for the whole
 * process. PrepareParams turns one flag into global date prefixes, so it has to be called again
 * after that flag changes.
 */
#include "metadata/model/MDOOperationModes.h"

#include <utility>
#include <mutex>

#include "Common/kernel/StrUtilsA.h"
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/model/ModelSupport.h"
#include "platform/Cp1251Case.h"

namespace zavek {

namespace {

// Entry i - 1 is the title of tree node i. The order must match the case numbers in
// SetValuesToTree and SetValueFromTree, or a title would stand beside another setting's value.
constexpr const char* kNodeAttributes[14] = {attrKey_OM_01, attrKey_OM_02, attrKey_OM_03, attrKey_OM_04,
                                             attrKey_OM_05, attrKey_OM_06, attrKey_OM_07, attrKey_OM_08,
                                             attrKey_OM_09, attrKey_OM_10, attrKey_OM_11, attrKey_OM_12,
                                             attrKey_OM_13, attrKey_OM_14};

// Guards the replacement and copying of gSink, not the calls made through it.
std::mutex gSinkLock;
TProjectOperationModesSink gSink;

// Returns a copy, so callbacks run after the lock is released. A callback can then replace the
// sink without a deadlock, and a replacement made meanwhile does not affect the copy in use.
TProjectOperationModesSink Sink() {
  std::lock_guard<std::mutex> lock(gSinkLock);
  return gSink;
}

// A flag cell holds a number; the spin editor offers 0 and 1, and a typed
// value outside them is refused so that a stored flag stays one of the four
// values of its enumeration.
template <class E>
void FlagFromText(std::string_view text, E& field) {
  // Refused input leaves the field at its old value and raises no error. The cast relies on the
  // enumerations using 0 and 1 as their values.
  const int32_t v = StrToIntA(text);
  if (v == 0 || v == 1) field = static_cast<E>(v);
}

// Automation flags: -1 sets the switch on, 0 off, anything else leaves it.
template <class E>
void PutFlag(int16_t value, E& field, E on, E off, const std::function<void(bool)>& project) {
  if (value == -1) field = on;
  else if (value == 0) field = off;
  // The callback may be empty when no sink is installed, and calling an empty std::function would
  // throw.
  if (project) project(value != 0);
}

// Translates between the model's enumerations and the Automation convention, where true is -1 and
// false is 0. It keeps no copy of the settings: reads and writes go straight to the referenced
// model.
class TCMDOOperationModes final : public IMDOOperationModes {
 public:
  explicit TCMDOOperationModes(TMDOOperationModes& modes) : M(modes) {}
  int16_t GetFlagGenFile() const override { return M.FlagGenFile == fgfSetOn ? -1 : 0; }
  void SetFlagGenFile(int16_t v) override { PutFlag(v, M.FlagGenFile, fgfSetOn, fgfSetOff, Sink().SetFlagGenFile); }
  int16_t GetFlagBadFile() const override { return M.FlagBadFile == fbfSetOn ? -1 : 0; }
  void SetFlagBadFile(int16_t v) override { PutFlag(v, M.FlagBadFile, fbfSetOn, fbfSetOff, Sink().SetFlagBadFile); }
  int16_t GetFlagExclFile() const override { return M.FlagExclFile == fxfSetOn ? -1 : 0; }
  void SetFlagExclFile(int16_t v) override {
    PutFlag(v, M.FlagExclFile, fxfSetOn, fxfSetOff, Sink().SetFlagExclFile);
  }
  int16_t GetFlagNegativeFile() const override { return M.FlagNegativeFile == fngSetOn ? -1 : 0; }
  void SetFlagNegativeFile(int16_t v) override {
    PutFlag(v, M.FlagNegativeFile, fngSetOn, fngSetOff, Sink().SetFlagNegativeFile);
  }
  int32_t GetMaxErrors() const override { return static_cast<int32_t>(M.ErrorLimit); }
  void SetMaxErrors(int32_t v) override {
    // The model is updated before the callback runs, so a callback that reads the limit back sees
    // the new value.
    M.ErrorLimit = v;
    if (auto set = Sink().SetErrorLimit) set(v);
  }
  std::string GetCurrentPathDSKO() const override { return std::string(); }
  void SetCurrentPathDSKO(std::string_view) override {}

 private:
  TMDOOperationModes& M;
};

}  // namespace

std::string& GlobalDateOraclePrefix() {
  // A function-local static is created on first use, so code running during static initialisation
  // can already call this. Callers receive a reference and write through it.
  static std::string prefix;
  return prefix;
}

std::string& GlobalDateMSSQLPrefix() {
  static std::string prefix;
  return prefix;
}

TProjectOperationModesSink SetProjectOperationModesSink(TProjectOperationModesSink sink) {
  std::lock_guard<std::mutex> lock(gSinkLock);
  // Hands back the previous sink, so that a caller can restore it later.
  return std::exchange(gSink, std::move(sink));
}

TMDOOperationModes::TMDOOperationModes(TCommentedObject* owner) : TCommentedAtt(owner) { Clear(); }

TMDOOperationModes::~TMDOOperationModes() {
  // Called from the destructor body, while the fields of this class still exist, so the handler
  // can read them.
  if (OnBeforeDestroy) OnBeforeDestroy(*this);
}

std::string TMDOOperationModes::SUBD_Name() const {
  if (SUBD == tsubdORACLE) return "ORACLE";
  if (SUBD == tsubdMSSQL) return "MSSQL";
  return std::string();
}

// Resets the settings of this class and leaves the inherited attributes alone. It does not touch
// the global date prefixes either; those change in PrepareParams.
void TMDOOperationModes::Clear() {
  ErrorLimit = 10;
  SUBD = tsubdMSSQL;
  FlagGenFile = fgfSetOn;
  FlagBadFile = fbfSetOn;
  FlagExclFile = fxfSetOn;
  FlagHashSum = fhsSetOff;
  HashSumGOST = hsGOST2012;
  SetHashSumLEN(hsLEN256);
  FlagXSDControl = fxsdSetOn;
  FlagLogicControl = eflcSetOn;
  FlagAddDateToTime = efdaSetOff;
  FlagNegativeFile = fngSetOn;
  FlagExtendedStat = fesSetOff;
  FlagReadHeaderInEnd = frheSetOff;
}

void TMDOOperationModes::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDOOperationModes*>(&source);
  TCommentedAtt::Assign(source);
  // A source of another type still goes through the inherited assignment but brings no modes.
  // Self-assignment has to stop here, because Clear would wipe the very values about to be copied.
  if (!src || src == this) return;
  Clear();
  ErrorLimit = src->ErrorLimit;
  SUBD = src->SUBD;
  FlagGenFile = src->FlagGenFile;
  FlagBadFile = src->FlagBadFile;
  FlagExclFile = src->FlagExclFile;
  FlagHashSum = src->FlagHashSum;
  HashSumGOST = src->HashSumGOST;
  SetHashSumLEN(src->HashSumLEN());
  FlagXSDControl = src->FlagXSDControl;
  FlagLogicControl = src->FlagLogicControl;
  FlagAddDateToTime = src->FlagAddDateToTime;
  FlagNegativeFile = src->FlagNegativeFile;
  FlagExtendedStat = src->FlagExtendedStat;
  FlagReadHeaderInEnd = src->FlagReadHeaderInEnd;
}

void TMDOOperationModes::PrepareParams() {
  // With the flag at efdaSetOn both prefixes become "01.01.1900", otherwise both are empty. They
  // are shared by the whole process, so the last object to call this decides them.
  const char* prefix = FlagAddDateToTime == efdaSetOn ? "01.01.1900" : "";
  GlobalDateOraclePrefix() = prefix;
  GlobalDateMSSQLPrefix() = prefix;
}

std::shared_ptr<IMDOOperationModes> TMDOOperationModes::Com() {
  // Created on the first request and kept, so repeated calls return the same automation object.
  if (!fCom) fCom = std::make_shared<TCMDOOperationModes>(*this);
  return fCom;
}

void TMDOOperationModes::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  // Nodes are numbered from 1 and the array from 0. The number given to the node is the index the
  // other tree methods expect.
  for (int32_t i = 1; i <= 14; ++i) AddTreeNode(tree, node, i, AttrTitle8(kNodeAttributes[i - 1]), this);
}

std::string TMDOOperationModes::SetValuesToTree(int32_t column, int32_t index) {
  // The check protects the array access below and lets the default branch stand for node 14 alone.
  if (index < 1 || index > 14) return std::string();
  if (column == 0) return AttrTitle8(kNodeAttributes[index - 1]);
  if (column != 1) return std::string();
  switch (index) {
    case 1: return std::to_string(ErrorLimit);
    // Plain flags are shown as the number of their enumeration value, which FlagFromText can read
    // back. Settings with a list of named values show the Code from their table instead.
    case 2: return std::to_string(FlagGenFile);
    case 3: return To8(enumTypeSUBDInfos[SUBD].Code);
    case 4: return std::to_string(FlagBadFile);
    case 5: return std::to_string(FlagExclFile);
    case 6: return std::to_string(FlagHashSum);
    case 7: return To8(enumHashSumGOSTInfos[HashSumGOST].Code);
    case 8: return To8(enumHashSumLENInfos[HashSumLEN()].Code);
    case 9: return To8(enumFlagXSDControlInfos[FlagXSDControl].Code);
    case 10: return std::to_string(FlagLogicControl);
    case 11: return std::to_string(FlagAddDateToTime);
    case 12: return std::to_string(FlagNegativeFile);
    case 13: return std::to_string(FlagExtendedStat);
    default: return std::to_string(FlagReadHeaderInEnd);
  }
}

std::optional<TEditControlDescr> TMDOOperationModes::AddControlEdit(int32_t index) {
  if (index < 1 || index > 14) return std::nullopt;
  // These three choices get a list with the current value selected, labelled by Code. Those codes
  // are the texts that SetValueFromTree receives.
  if (index == 3) return EnumListControl(CreateComboBox(), enumTypeSUBDInfos, SUBD, TRowLabel::Code);
  if (index == 7) return EnumListControl(CreateComboBox(), enumHashSumGOSTInfos, HashSumGOST, TRowLabel::Code);
  if (index == 8) return EnumListControl(CreateComboBox(), enumHashSumLENInfos, HashSumLEN(), TRowLabel::Code);
  TEditControlDescr d = CreateSpinEdit();
  // The spin editor starts from the value the tree shows in column 1.
  d.Text = index == 1 ? std::to_string(static_cast<int32_t>(ErrorLimit)) : SetValuesToTree(1, index);
  return d;
}

void TMDOOperationModes::SetValueFromTree(int32_t index, std::string_view text) {
  switch (index) {
    case 1: ErrorLimit = StrToIntA(text); return;
    case 2: FlagFromText(text, FlagGenFile); return;
    case 3: {
      // Upper-casing makes the match independent of case, so "oracle" selects ORACLE. An unknown
      // name leaves the setting unchanged, as unknown texts do for nodes 7 and 8.
      const std::string upper = Cp1251UpperCopy(text);
      if (upper == "MSSQL") SUBD = tsubdMSSQL;
      else if (upper == "ORACLE") SUBD = tsubdORACLE;
      return;
    }
    case 4: FlagFromText(text, FlagBadFile); return;
    case 5: FlagFromText(text, FlagExclFile); return;
    case 6: FlagFromText(text, FlagHashSum); return;
    case 7:
      if (text == "2012") HashSumGOST = hsGOST2012;
      else if (text == "94") HashSumGOST = hsGOST94;
      return;
    case 8:
      if (text == "512") SetHashSumLEN(hsLEN512);
      else if (text == "256") SetHashSumLEN(hsLEN256);
      return;
    case 9: FlagFromText(text, FlagXSDControl); return;
    case 10: FlagFromText(text, FlagLogicControl); return;
    case 11: FlagFromText(text, FlagAddDateToTime); return;
    case 12: FlagFromText(text, FlagNegativeFile); return;
    case 13: FlagFromText(text, FlagExtendedStat); return;
    case 14: FlagFromText(text, FlagReadHeaderInEnd); return;
    default: return;
  }
}

void TMDOOperationModes::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedAtt::PopUpMenuItems(menuItem, tree, node);
  // Added after the inherited items, so it comes last in the menu.
  menuItem.Items.push_back({"Значения по умолчанию", 0, {}, -1});
}

TFormNotices TMDOOperationModes::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  // The defaults are in place before the inherited handler runs and returns its notices.
  Clear();
  return TCommentedAtt::DoPopUpMenuCommand(menuItem);
}

}  // namespace zavek
