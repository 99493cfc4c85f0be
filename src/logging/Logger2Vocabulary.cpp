#include "logging/Logger2Vocabulary.h"

namespace zavek {

void TPrefix599Error::AddError(enumErrorMsgPrefix Prefix, const std::string& VarName) {
  auto& e = fPrefixes[Prefix];
  fCounted = true;
  ++e.Count;
  if (VarName.empty()) return;
  // The array follows the count, so messages counted without a name leave
  // empty entries before this one.
  e.VarsNamesInfo.resize(static_cast<size_t>(e.Count));
  e.VarsNamesInfo.back() = {VarName, false};
}

void TPrefix599Error::AttachError(enumErrorMsgPrefix Prefix, const std::string& VarName) {
  if (VarName.empty()) return;
  auto& e = fPrefixes[Prefix];
  for (auto& v : e.VarsNamesInfo) {
    if (v.Name != VarName) continue;
    v.Attached = true;
    if (e.AttachedCount < e.Count) ++e.AttachedCount;
    return;
  }
}

void TPrefix599Error::Clear() {
  if (!fCounted) return;
  fCounted = false;
  for (auto& e : fPrefixes) e = {};
}

}  // namespace zavek
