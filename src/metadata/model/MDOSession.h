#pragma once
// What the metadata root knows of the control session rather than the data:
// the CFG's SESSIONINFO section (who is inspected, the default session name)
// and the run parameters of one session (break flags, protocol names and
// switches, modes, rule-activity changes, the pause state and the display).
//
// Pausing: the program has one manual-reset pause event, signalled while no
// session is paused. SetPaused(true) resets it and the worker pool's saving
// thread waits on it; SetPaused(false) sets it again. Every new parameters
// object, a worker's duplicate included, sets it through Init.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/CommentedObject.h"
#include "vocabulary/RunVocabulary.h"
#include "vocabulary/SessionShow.h"
#include "services/AppParams.h"

namespace zavek {

// How a control session was started: not yet, a regular start with a CFG,
// by adding a folder, or by checking a carrier against its inventory.
enum enumStartMode : uint8_t { smNone, smDefault3462, smAddFolder, smAddCarrierByZAVEK };
// Files processed one after another or in parallel.
enum enumFileProcessingMode : uint8_t { fpmUnknown, fpmSequence, fpmParallel };

class TMDOSessionInfo : public TCommentedAtt {
 public:
  using TCommentedAtt::TCommentedAtt;

  std::string KOName;
  std::string KORegN;
  std::string FilName;
  std::string FilNumb;
  std::string PodrName;
  std::string DefSessionName;
  std::string CheckStartDate;
  std::string IdIvsTorv;
  // The session information is to come from the data files' XML headers.
  bool NeedFillSessionInfoByXML = false;

  // Comments, the eight texts, the XML flag.
  void Assign(const TCommentedObject& source) override;

  std::string GetCaption() const override { return "SESSIONINFO"; }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  std::optional<TEditControlDescr> AddControlEdit(int32_t index) override;
  void SetValueFromTree(int32_t index, std::string_view newText) override;

 private:
  std::string* Field(int32_t index);
};

// The value check of the session name: blanks only give "Атрибут не может
// иметь пустое значение".
[[nodiscard]] bool CheckDefSessionName(std::string_view atrVal, std::string& errMsg);

// One rule whose activity the user changed for the session: group, description.
using TRuleChangedPair = std::pair<std::string, std::string>;

class TMDOSessionParams {
 public:
  TMDOSessionParams() { Init(); }
  TMDOSessionParams(const TMDOSessionParams&) = delete;
  TMDOSessionParams& operator=(const TMDOSessionParams&) = delete;

  // Written on the main thread and read by the session's threads.
  std::atomic<bool> BreakRead{false};
  std::atomic<bool> BreakExecSns{false};
  std::atomic<bool> ErrLogicalControl{false};
  enumUsingVersion UsingVersion = uvNONE;
  std::string ProtocolNameDM;
  std::vector<std::string> ProtocolNameDMApp;
  std::string ProtocolNameSP;
  std::vector<std::string> ProtocolNameSPApp;
  std::string ProtocolNameDV;
  std::vector<std::string> ProtocolNameDVApp;
  int32_t ProtocolRuleChangedCount = 0;
  std::vector<TRuleChangedPair> ListRuleChanged;
  enumStartMode StartMode = smNone;
  enumFileProcessingMode FileProcessingMode = fpmUnknown;
  bool ForceReadHeader = false;
  enumModeControl ModeControlCurrent = mcNONE;
  bool CopyInDataToOUT = false;
  TAppMode AppMode = apmZAVEKKO;
  bool AutoCloseControlProgressForm = false;
  bool ProtocolDwnLst = true;
  bool ProtocolWarnOn = true;
  bool ProtocolHeader = true;
  bool ProtocolPIExist = true;
  bool ProtocolInformOn = false;

  // The values of a new session; sets the pause event. The logical-control
  // error and the start mode are not touched.
  void Init();
  void InitAppMode(TAppMode mode) { AppMode = mode; }
  void Prep(TAppMode mode) { InitAppMode(mode); }
  // Copies the settings a worker's duplicate needs; the break and error
  // flags, the start mode, the pause state and the display stay. An empty
  // source rule list leaves this one's list.
  void Assign(const TMDOSessionParams& source);

  bool Paused() const { return fPaused; }
  void SetPaused(bool value);
  // What a stop of the running session does: a pause ends, reading stops at
  // the next record or block, and the session breaks off. Safe from any
  // thread: it only sets the atomic flags and the pause event.
  void BreakSession();
  bool ProtocolNesootvOn() const { return fProtocolNesootvOn; }
  void SetProtocolNesootvOn(bool value) { fProtocolNesootvOn = value; }
  const std::shared_ptr<ISessionShow>& FSessionShow() const { return fSessionShow; }
  void SetFSessionShow(std::shared_ptr<ISessionShow> value) { fSessionShow = std::move(value); }

 private:
  std::atomic<bool> fPaused{false};
  bool fProtocolNesootvOn = true;
  std::shared_ptr<ISessionShow> fSessionShow;
};

}  // namespace zavek
