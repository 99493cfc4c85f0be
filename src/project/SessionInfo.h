#pragma once
// The session info of a project: the supervised organisation, its branch and
// department, the default session name and the start of the check.
#include <string>

#include "project/RowCollection.h"

namespace zavek {

class TMDOMetadata;

class TMDSessionInfo : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  // The organisation, branch, department, start date and TORV identifier
  // come from the CFG, except in the work mode for supervised organisations
  // when the project already holds some of them; the default session name
  // always does.
  void InitRecord(const TMDOMetadata& Metadata);
  // Empties the organisation texts and the session name; the CFG name, its
  // hash and the XML-fill flag stay.
  void ClearRecord();
  // Written also when every value is empty.
  void GetResultMetadataInfo(TCfgRows& List) const;

  std::string KOName, KORegN, FilName, FilNumb, PodrName, DefSessionName, CheckStartDate, IdIvsTorv;
  bool NeedFillSessionInfoByXML = true;
  std::string CFGName, HashValue;
  std::string CarriersNums;
};

}  // namespace zavek
