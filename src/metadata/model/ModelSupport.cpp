#include "metadata/model/ModelSupport.h"

#include <unordered_map>

#include "Common/kernel/DateTimeTextA.h"
#include "Common/kernel/FixedConstsA.h"
#include "metadata/catalog/AttributeCatalog.h"
#include "platform/Cp1251.h"

namespace zavek {

std::string MsgText(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }

std::string AttrTitle(const char* key) {
  const TMDIAttrInfo* info = MDIAttributes().GetAttrInfoByKind(key);
  return info ? info->Name : std::string();
}

const std::string& AttrTitle8(const char* key) {
  // The CFG tree editor asks for the same few hundred titles once per node
  // of a large tree. The catalogue is always built from the one fixed table,
  // so a key names the same title for the whole run: each thread keeps the
  // 8-bit form of the titles it has converted, by the key's address.
  thread_local std::unordered_map<const char*, std::string> converted;
  static const std::string kNone;
  auto it = converted.find(key);
  if (it != converted.end()) return it->second;
  std::string title = To8(AttrTitle(key));
  if (title.empty()) return kNone;
  return converted.emplace(key, std::move(title)).first->second;
}

std::string To8(std::string_view utf8) { return Utf8ToCp1251(utf8); }

std::string StartMomentText(std::string_view pattern) {
  char buf[128];
  const int n = DateTimeToTextA(buf, sizeof buf, pattern, StartupDateTime().ToDouble());
  return std::string(buf, static_cast<size_t>(n));
}

std::string StartDateText() { return StartMomentText("dd.mm.yyyy"); }
std::string StartTimeText() { return StartMomentText("hh:nn:ss.zzz"); }
std::string StartDateTimeText() { return StartMomentText("dd.mm.yyyy hh:nn:ss.zzz"); }

void AddItemCommands(TMenuItemDescr& menuItem, const TModelClassRow& row) {
  menuItem.Items.push_back({row.AddCaption, 0, {}, TModelClassRow::kAddImage});
  if (!row.DeleteCaption) return;
  menuItem.Items.push_back({"-", -1, {}, -1});
  menuItem.Items.push_back({row.DeleteCaption, 1, {}, row.DeleteImage});
}

TFormNotices ItemCommandNotices(int32_t command, TCommentedObject* announced, TCommentedObject* self,
                                TCfgNotice code, TFormNotices base) {
  TFormNotices out;
  if (command == 0 && announced) out.push_back({TFormNotice::kItemAdded, announced, code});
  if (command == 1) out.push_back({TFormNotice::kDeleteRequest, self, code});
  out.insert(out.end(), base.begin(), base.end());
  return out;
}

}  // namespace zavek
