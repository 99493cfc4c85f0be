#pragma once
// Every command-line key the program understands, with its key text and a
// Russian description. What each key changes in the run parameters belongs to
// the start-up code; this is the reference list it reads keys against.
#include <cstdint>
#include <string_view>

#include "vocabulary/EnumText.h"

namespace zavek {

enum enumAppExecKey : uint8_t {
  aekMetadataDef,
  aekZavekINI,
  aekZavekINISave,
  aekExecAUTO,
  aekNoStopMsg,
  aekModeSilent,
  aekLogContinue,
  aekLogStatSave,
  aekLogExtSave,
  aekServiseFunc,
  aekSplitOptim,
  aekInterfEXT,
  aekMThreadsOff,
  aekMThreadsLog,
  aekMThreadsCnt,
  aekMTWorkersCnt,
  aekMTInBuffSize,
  aekMTAsynchReadOff,
  aekMTAsynchWriteOff,
  aekMTAsynchStartOff,
  aekMTWTCpuAffMask,
  aekMTSTCpuAffMask,
  aekProtDisableWarn,
  aekProtDisableNes,
  aekLogUnDepersSave,
  aekLogControlSilens,
  aek3462Load,
  aek4927Load,
  aekLogUnlimRecs,
  aekConsole,
  aekProtocolInitValues,
  aekProtocolShowControl,
  aekProtocolSP,
  aekProtocolDeveloper,
  aekProtocolInformation,
  aekRulesCheckRSCorrectOnly,
  aekProtocolMain,
  aekNormalizeDT,
  aekCFGEdit,
  aekChooseWindowOpen,
  aekHashUnarcCnt,
  aekHashCalcCnt,
  aekAutoFile,
  aekDebug,
  aekStatExtendedMsgs,
  aekReadHeaderFromEndFile,
  aekSHOWMEMORY,
  aekDBRecreate,
  aekUNKNOWN,
};

// Code: the key as typed, with its leading "-"; Note: its description.
using TEnumAppExecKeyInfo = TCodeNoteInfo<enumAppExecKey>;

extern const TEnumAppExecKeyInfo enumAppExecKeyInfos[aekUNKNOWN + 1];

// The key of one command-line argument (UTF-8): trimmed of characters 0 to 32
// and its Latin letters upper-cased, then compared exactly with the key
// texts; no match gives aekUNKNOWN. Prefixes do not match: "-SM" and "-SMLEF"
// are different keys. Never fails.
enumAppExecKey StrToAppExecKey(std::string_view argument);

}  // namespace zavek
