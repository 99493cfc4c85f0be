/*
 * Composes settings key paths from checked parts and keeps a list of the living managers. Each
 * constructor adds its object to that list and the destructor takes it out; NameTaken searches it
 * to keep names unique within one owner. The checking setters test a value before assigning it, so
 * a throw leaves the old one in place, and GetStorageManagerKey can join the parts without
 * checking them again.
 */
#include "ui/presenters/common/StorageManager.h"

#include <algorithm>

#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

// Every manager alive; the windows' thread alone makes and frees them.
std::vector<const TStorageManager*>& StorageManagers() {
  // A local static exists from the first call on, so even a manager constructed during static
  // initialisation finds the list ready.
  static std::vector<const TStorageManager*> managers;
  return managers;
}

bool StorageValueHasBackslash(const std::string& Value) { return Value.find('\\') != std::string::npos; }

[[noreturn]] void RefuseStorageValue(const char* Format, const std::string& Value) {
  throw Exception(StrFormat(Format, Value.c_str()));
}

}  // namespace

TStorageManager::TStorageManager(const void* Owner) : FOwner(Owner) {
  // Gaps are filled: if the owner's managers hold numbers 1 and 3, the new one gets 2.
  for (int n = 1;; ++n) {
    std::string name = "StorageManager" + std::to_string(n);
    if (!NameTaken(name)) {
      FManagerName = std::move(name);
      break;
    }
  }
  // Registered last, because an exception earlier in the constructor would skip the destructor and
  // leave a dangling pointer in the list.
  StorageManagers().push_back(this);
}

TStorageManager::~TStorageManager() {
  auto& all = StorageManagers();
  // std::remove keeps the order of the rest, so All still lists managers by creation.
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Owners are compared by address only, and managers made without an owner share the null one, so
// their names must differ too.
bool TStorageManager::NameTaken(const std::string& Name) const {
  for (const TStorageManager* m : StorageManagers())
    if (m != this && m->FOwner == FOwner && m->FManagerName == Name) return true;
  return false;
}

void TStorageManager::SetManagerName(const std::string& Value) {
  if (Value == FManagerName) return;
  if (Value.empty()) throw Exception("Менеджер хранилищ не может иметь пустое имя");
  if (NameTaken(Value)) RefuseStorageValue("Имя менеджера хранилищ \"%s\" уже используется", Value);
  FManagerName = Value;
}

void TStorageManager::SetCompany(const std::string& Value) {
  if (Value.empty() || StorageValueHasBackslash(Value))
    RefuseStorageValue("Недопустимый название компании \"%s\"\r(название не должно включать символ \"\\\")", Value);
  FCompany = Value;
}

void TStorageManager::SetProduct(const std::string& Value) {
  if (Value.empty() || StorageValueHasBackslash(Value))
    RefuseStorageValue("Недопустимый название продукта \"%s\"\r(название не должно включать символ \"\\\")", Value);
  FProduct = Value;
}

void TStorageManager::SetVersion(const std::string& Value) {
  if (StorageValueHasBackslash(Value))
    RefuseStorageValue("Недопустимая версия продукта \"%s\"\r(версия не должна включать символ \"\\\")", Value);
  FVersion = Value;
}

void TStorageManager::SetPlugin(const std::string& Value) {
  if (StorageValueHasBackslash(Value))
    RefuseStorageValue("Недопустимое имя встраиваемого модуля \"%s\"\r(имя не должно включать символ \"\\\")", Value);
  FPlugin = Value;
}

void TStorageManager::SetSection(const std::string& Value) {
  // The empty test comes first because front and back need at least one character. "A\B" passes,
  // while "\A", "A\" and "A\\B" are refused.
  const bool refused = !Value.empty() && (Value.front() == '\\' || Value.back() == '\\' ||
                                          Value.find("\\\\") != std::string::npos);
  if (refused)
    RefuseStorageValue("Недопустимая секция в реестре \"%s\"\r(секция не должно включать символ \"\\\" вначале и\r"
                       "в конце строки, а также двойных символов \"\\\\\")",
                       Value);
  FSection = Value;
}

std::string TStorageManager::GetStorageManagerKey(bool WithPluginAndSection) const {
  // With the default company and product, version "1.17", plug-in "P" and section "A\B", the full
  // key is "Software\Company\Product\1.17\Plug-ins\P\A\B\"; without plug-in and section it stops
  // after "1.17\".
  std::string key = "Software\\" + FCompany + "\\" + FProduct + "\\";
  if (!FVersion.empty()) key += FVersion + "\\";
  if (WithPluginAndSection) {
    if (!FPlugin.empty()) key += "Plug-ins\\" + FPlugin + "\\";
    if (!FSection.empty()) key += FSection + "\\";
  }
  return key;
}

// The caller gets a copy of the list, but its pointers are valid only as long as the managers
// themselves live.
std::vector<const TStorageManager*> TStorageManager::All() { return StorageManagers(); }

}  // namespace zavek
