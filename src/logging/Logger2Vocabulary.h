#pragma once
// What the registration side and the logger-file readers share: the message
// part a registration hands its texts through, the service-tag counters, where
// a service-tag line number lies, and the per-prefix count of the variable
// messages (code 599). The protocol parts and the enumerations are the
// project model's (Logger2PartType.h, RunVocabulary.h).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "parsing/ParserSeams.h"
#include "vocabulary/Logger2PartType.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

// One field of a record: a text the record writer copies, not owned. It
// points into the caller's argument, a scratch buffer of the agent or a model
// object and stays valid only until the record is written.
struct TLogger2MsgPart {
  const char* MsgStr = nullptr;
  int32_t MsgLen = 0;
};
using TLogger2MsgPartArr = std::vector<TLogger2MsgPart>;

// Service-tag errors of one delivered file, one counter per message prefix.
using TLogger2File_CounterSTErrArr = std::array<int64_t, empNONE + 1>;

// Where the line number of a service-tag message lies; written as its digit.
// The parsers own the enumeration: they are the ones that relate the lines.
using TLogger2_AddErrorST_RowNumNL_InBlock = enumInBlock;

struct TVarsNamesAttachInfo {
  std::string Name;  // identifier of the variable the message was about
  bool Attached = false;
};

struct TLoggerStat02InfoError599Prfx {
  int64_t Count = 0;
  int64_t AttachedCount = 0;  // how many of them a failing rule took up
  std::vector<TVarsNamesAttachInfo> VarsNamesInfo;
};

// The variable messages of one agent, counted per prefix, with the variables
// they were about so that a failing rule can take them up.
class TPrefix599Error {
 public:
  void AddError(enumErrorMsgPrefix Prefix, const std::string& VarName);
  void AttachError(enumErrorMsgPrefix Prefix, const std::string& VarName);
  void Clear();
  // Whether a message was counted since the last Clear.
  bool Counted() const { return fCounted; }

  const TLoggerStat02InfoError599Prfx& Prefixes(enumErrorMsgPrefix Prefix) const { return fPrefixes[Prefix]; }
  // The low halves of the counters, as the protocols show them.
  int32_t CountNesootv() const { return Low(empNesootv); }
  int32_t CountNesootvS() const { return Low(empNesootvS); }
  int32_t CountPredupr() const { return Low(empPredupr); }
  int32_t CountPreduprS() const { return Low(empPreduprS); }
  int32_t CountInformation() const { return Low(empInformation); }
  // Conclusions and messages without a prefix take no part in the sum.
  int32_t AllCount() const {
    if (!fCounted) return 0;
    return CountNesootv() + CountNesootvS() + CountPredupr() + CountPreduprS() + CountInformation();
  }

 private:
  int32_t Low(enumErrorMsgPrefix p) const { return static_cast<int32_t>(fPrefixes[p].Count); }
  std::array<TLoggerStat02InfoError599Prfx, empNONE + 1> fPrefixes;
  // Whether a message was counted since the last Clear: most records carry
  // none, and their clearing then touches nothing.
  bool fCounted = false;
};

}  // namespace zavek
