#pragma once
// The row writers every project object shares, and a collection that writes
// its own CFG rows under the keyword in its caption.
#include <functional>
#include <string>
#include <vector>

#include "Common/kernel/EscapeCodec.h"
#include "platform/Cp1251.h"
#include "project/base/CommentedObject.h"
#include "project/base/MDObj.h"

namespace zavek {

using TCfgRows = std::vector<std::string>;

// Row writers of the project model: the comments of the given kind of the
// object's CFG source as one row, when there are any.
void AddObjComments(TCfgRows& List, const TMDObj& Obj, enumCommentDest Dest);
// An 8-bit comment text as one row when not empty.
void AddCommentText(TCfgRows& List, const std::string& Text);

// A wide (UTF-8) text as an 8-bit CFG value with the standard escapes.
inline std::string StdCell(const std::string& Utf8) { return EscapeStrStd(Utf8ToCp1251(Utf8)); }
// Every escape kind, a backslash written single.
inline std::string EscapeAll(std::string_view Text) { return EscapeStr(Text, TConvertStrKindSet(), false); }

// A collection that writes its own CFG rows under the keyword in its caption.
class TMDRowCollection : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  virtual void GetResultMetadataInfo(TCfgRows& List) const { (void)List; }

 protected:
  // Nothing for no items; else an empty line, the section comments, the
  // keyword with the item count, then per item its row comments and the row
  // made for it with its number from 1.
  void WriteItemRows(TCfgRows& List, const std::function<std::string(const TMDObj&, int)>& Row) const;
};

}  // namespace zavek
