/*
 * Keeps element names registered while a scope or a counted user needs them, and trims unwanted
 * parameters from a tree. The first Acquire registers a table's names and the last Release removes
 * them, both under the table's lock.
 */
#include "services/SyXmlTags.h"

#include <algorithm>

#include "Common/Sy/SyRegistry.h"
#include "Common/Sy/SyTreeNode.h"

namespace zavek {

TSyXmlTagScope::TSyXmlTagScope(std::span<const TSyXmlTag> Tags) : FTags(Tags) {
  for (const TSyXmlTag& t : FTags) RegisterSyClass(t.Class, t.Name);
}

TSyXmlTagScope::~TSyXmlTagScope() {
  for (const TSyXmlTag& t : FTags) UnRegisterSyClass(t.Class, t.Name);
}

void TSyXmlTagTable::Acquire() {
  std::lock_guard lock(FLock);
  if (FUsers++ == 0)
    for (const TSyXmlTag& t : FTags) RegisterSyClass(t.Class, t.Name);
}

void TSyXmlTagTable::Release() {
  std::lock_guard lock(FLock);
  // A Release with no users does nothing, so the count stays at zero or above.
  if (FUsers == 0 || --FUsers > 0) return;
  for (const TSyXmlTag& t : FTags) UnRegisterSyClass(t.Class, t.Name);
}

int32_t TSyXmlTagTable::Users() const {
  std::lock_guard lock(FLock);
  return FUsers;
}

void StripUnwrittenParams(ISyTreeNode& Node, std::span<const std::string_view> Names) {
  // Backwards, so deleting parameter i does not shift the indexes still to be visited.
  for (int i = Node.GetParamsCount() - 1; i >= 0; --i) {
    const TSyValue& v = Node.GetParamValueRef(i);
    const std::string name = Node.GetParamName(i);
    if (std::find(Names.begin(), Names.end(), name) != Names.end() || (v.IsString() && v.AsText().empty()))
      Node.DeleteParam(i);
  }
  for (int i = 0; i < Node.GetNodesCount(); ++i) StripUnwrittenParams(Node.GetNode(i), Names);
}

}  // namespace zavek
