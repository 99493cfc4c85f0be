/*
 * Shows, edits and copies the eight session texts of a CFG, and resets, duplicates and stops the
 * run parameters of a control session. The texts are addressed by the numbers 1 to 8:
 * AddVirtualNode gives each tree node its number, and the other tree methods turn that number back
 * into a text through Field or into a title through the key table. Run parameters start from Init,
 * and a duplicate then takes its settings through Assign. The pause flag and the pause event
 * change together in SetPaused, which is why Init and BreakSession call it.
 */
#include "metadata/model/MDOSession.h"

#include "metadata/catalog/AttributeKeys.h"
#include "metadata/model/ModelSupport.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "vocabulary/EnumText.h"
#include "services/StatusedEvent.h"

namespace zavek {

namespace {

// Runs parallel to the pointer array in Field, so both must keep the same order: number 6 takes
// attrKey_SI_06 here and DefSessionName there.
constexpr const char* kNodeAttributes[8] = {attrKey_SI_01, attrKey_SI_02, attrKey_SI_03, attrKey_SI_04,
                                            attrKey_SI_05, attrKey_SI_06, attrKey_SI_07, attrKey_SI_08};

}  // namespace

// ---- TMDOSessionInfo

std::string* TMDOSessionInfo::Field(int32_t index) {
  std::string* fields[8] = {&KOName, &KORegN, &FilName, &FilNumb, &PodrName, &DefSessionName, &CheckStartDate,
                            &IdIvsTorv};
  return index >= 1 && index <= 8 ? fields[index - 1] : nullptr;
}

void TMDOSessionInfo::Assign(const TCommentedObject& source) {
  // A source of another class still reaches the base Assign; only the texts and the XML flag are
  // skipped for it.
  const auto* src = dynamic_cast<const TMDOSessionInfo*>(&source);
  TCommentedAtt::Assign(source);
  if (!src || src == this) return;
  KOName = src->KOName;
  KORegN = src->KORegN;
  FilName = src->FilName;
  FilNumb = src->FilNumb;
  PodrName = src->PodrName;
  DefSessionName = src->DefSessionName;
  CheckStartDate = src->CheckStartDate;
  IdIvsTorv = src->IdIvsTorv;
  NeedFillSessionInfoByXML = src->NeedFillSessionInfoByXML;
}

void TMDOSessionInfo::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  for (int32_t i = 1; i <= 8; ++i) AddTreeNode(tree, node, i, AttrTitle8(kNodeAttributes[i - 1]), this);
}

std::string TMDOSessionInfo::SetValuesToTree(int32_t column, int32_t index) {
  // Guards both the key table, read at index - 1, and the dereference of Field, which gives null
  // outside 1 to 8.
  if (index < 1 || index > 8) return std::string();
  if (column == 0) return AttrTitle8(kNodeAttributes[index - 1]);
  return column == 1 ? *Field(index) : std::string();
}

std::optional<TEditControlDescr> TMDOSessionInfo::AddControlEdit(int32_t index) {
  std::string* field = Field(index);
  if (!field) return std::nullopt;
  TEditControlDescr d = CreateEdit();
  d.Text = *field;
  return d;
}

void TMDOSessionInfo::SetValueFromTree(int32_t index, std::string_view newText) {
  // The catalogue check refuses an empty session name when the CFG is read;
  // the editor stores what it is given.
  if (std::string* field = Field(index)) *field = std::string(newText);
}

bool CheckDefSessionName(std::string_view atrVal, std::string& errMsg) {
  try {
    errMsg.clear();
    // A text of three blanks leaves nothing to find, so the message is set and the result is
    // false; one letter anywhere is enough to pass.
    if (TrimControl(atrVal).find_first_not_of(' ') == std::string_view::npos)
      errMsg = "Атрибут не может иметь пустое значение";
    return errMsg.empty();
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой разбора и присвоения атрибута \"%s\". Версия процедуры: 1.",
                           AttrTitle(attrKey_SI_06).c_str()));
  }
}

// ---- TMDOSessionParams

void TMDOSessionParams::Init() {
  // The setter also signals the event; clearing the flag alone would leave a thread that waits on
  // it blocked.
  SetPaused(false);
  BreakRead = false;
  BreakExecSns = false;
  UsingVersion = uvNONE;
  ProtocolNameDM.clear();
  ProtocolNameDMApp.clear();
  ProtocolNameSP.clear();
  ProtocolNameSPApp.clear();
  ProtocolNameDV.clear();
  ProtocolNameDVApp.clear();
  ProtocolHeader = true;
  ProtocolPIExist = true;
  ProtocolDwnLst = true;
  ProtocolWarnOn = true;
  SetProtocolNesootvOn(true);
  ProtocolInformOn = false;
  FileProcessingMode = fpmUnknown;
  ForceReadHeader = false;
  ModeControlCurrent = mcNONE;
  CopyInDataToOUT = false;
  SetFSessionShow(nullptr);
  AppMode = apmZAVEKKO;
  AutoCloseControlProgressForm = false;
  ProtocolRuleChangedCount = 0;
  ListRuleChanged.clear();
}

void TMDOSessionParams::Assign(const TMDOSessionParams& source) {
  if (&source == this) return;
  UsingVersion = source.UsingVersion;
  ProtocolNameDM = source.ProtocolNameDM;
  ProtocolNameDMApp = source.ProtocolNameDMApp;
  ProtocolNameSP = source.ProtocolNameSP;
  ProtocolNameSPApp = source.ProtocolNameSPApp;
  ProtocolNameDV = source.ProtocolNameDV;
  ProtocolNameDVApp = source.ProtocolNameDVApp;
  ProtocolHeader = source.ProtocolHeader;
  ProtocolPIExist = source.ProtocolPIExist;
  ProtocolDwnLst = source.ProtocolDwnLst;
  ProtocolWarnOn = source.ProtocolWarnOn;
  fProtocolNesootvOn = source.fProtocolNesootvOn;
  ProtocolInformOn = source.ProtocolInformOn;
  ModeControlCurrent = source.ModeControlCurrent;
  CopyInDataToOUT = source.CopyInDataToOUT;
  AppMode = source.AppMode;
  FileProcessingMode = source.FileProcessingMode;
  ForceReadHeader = source.ForceReadHeader;
  AutoCloseControlProgressForm = source.AutoCloseControlProgressForm;
  ProtocolRuleChangedCount = source.ProtocolRuleChangedCount;
  if (!source.ListRuleChanged.empty()) ListRuleChanged = source.ListRuleChanged;
}

void TMDOSessionParams::BreakSession() {
  // A thread held by the pause event cannot get to its next check of the break flags, so a stop
  // has to end the pause as well.
  SetPaused(false);
  BreakRead = true;
  BreakExecSns = true;
}

void TMDOSessionParams::SetPaused(bool value) {
  fPaused = value;
  // The event is the inverse of the flag. Being manual-reset, it stays signalled once set and lets
  // every waiter through until the next pause resets it.
  if (value) SessionPauseEvent().EventReset();
  else SessionPauseEvent().EventSet();
}

}  // namespace zavek
