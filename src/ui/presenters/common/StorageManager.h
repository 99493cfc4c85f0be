#pragma once
// The settings key of a program part (TStorageManager): the path under which
// a program, one of its versions, one of its plug-ins and one section of it
// keep their settings,
//
//   "Software\Company\Product\[Version\][Plug-ins\Plugin\][Section\]"
//
// Here that path names a section of the user's settings file
// (services/IniStore.h, UserSettingsPath), as the registry key named a key.
// The manager reads and writes no values itself; StoreToLocalMachine only
// tells its user which settings to open (the machine's, not the user's).
//
//   TStorageManager keys(&form);               // "StorageManager1"
//   keys.SetProduct("ZAVEK");
//   keys.SetVersion("1.17");
//   settings.Read(keys.GetStorageManagerKey(false), "Style");
//
// A refused value raises its message (platform/Exception.h) and leaves the
// property as it was.
#include <string>
#include <vector>

namespace zavek {

class TStorageManager {
 public:
  static constexpr const char* kDefaultCompany = "Company";
  static constexpr const char* kDefaultProduct = "Product";

  // Named "StorageManager" + n, the smallest n from 1 that no other manager
  // of the same owner has. The owner only tells managers apart; it is not
  // used otherwise.
  explicit TStorageManager(const void* Owner = nullptr);
  ~TStorageManager();
  TStorageManager(const TStorageManager&) = delete;
  TStorageManager& operator=(const TStorageManager&) = delete;

  const std::string& ManagerName() const { return FManagerName; }
  const std::string& Company() const { return FCompany; }
  const std::string& Product() const { return FProduct; }
  const std::string& Version() const { return FVersion; }
  const std::string& Plugin() const { return FPlugin; }
  const std::string& Section() const { return FSection; }
  bool StoreToLocalMachine() const { return FStoreToLocalMachine; }

  // Not empty, and no other manager of the owner has it.
  void SetManagerName(const std::string& Value);
  // Not empty, no "\".
  void SetCompany(const std::string& Value);
  void SetProduct(const std::string& Value);
  // No "\" (may be empty).
  void SetVersion(const std::string& Value);
  void SetPlugin(const std::string& Value);
  // No "\" at either end and no "\\" inside (may be empty).
  void SetSection(const std::string& Value);
  void SetStoreToLocalMachine(bool Value) { FStoreToLocalMachine = Value; }

  // The key path with its final "\"; the plug-in and the section only when
  // asked for and set.
  std::string GetStorageManagerKey(bool WithPluginAndSection) const;

  // The managers alive in the program, in the order they were made.
  static std::vector<const TStorageManager*> All();

 private:
  bool NameTaken(const std::string& Name) const;
  const void* FOwner;
  std::string FManagerName;
  std::string FCompany = kDefaultCompany;
  std::string FProduct = kDefaultProduct;
  std::string FVersion, FPlugin, FSection;
  bool FStoreToLocalMachine = false;
};

}  // namespace zavek
