#pragma once
// The counted interface objects the host reaches the statistics model
// through. Each forwards to one model object, which it holds uncounted: the
// model keeps one reference to its object's interface and, when it dies,
// detaches it, so a reference the host still holds answers empty values
// instead of reaching freed memory. The root's interface owns the root.
// No slot lets an exception out.
#include <atomic>
#include <memory>
#include <string>

#include "plugins/abi/StatOperations.h"

namespace zavek::orrery {

class TStatOperations;
class TStatOperation;
class TErrorStatItemCollect;
class TErrorStatItem;

// The reference count and the interface answer every interface object
// shares.
template <class I>
class TStatCounted : public I {
 public:
  int32_t QueryInterface(const TStatGuid& Iid, void** Object) override;
  uint32_t AddRef() override { return ++FRefs; }
  uint32_t Release() override {
    const uint32_t left = --FRefs;
    if (left == 0) delete this;
    return left;
  }
  // Adds the caller's reference and answers the interface.
  I* Handed() {
    AddRef();
    return this;
  }

 protected:
  virtual ~TStatCounted() = default;
  // The text a slot answers, valid until the next call on this object.
  const char* Answer(std::string Text) {
    FText = std::move(Text);
    return FText.c_str();
  }

 private:
  std::atomic<uint32_t> FRefs{1};
  std::string FText;
};

class TCErrorStatItem final : public TStatCounted<IErrorStatItem> {
 public:
  explicit TCErrorStatItem(TErrorStatItem& Obj) : FObj(&Obj) {}
  // The model object is gone: drop its reference, answer empty values.
  void Detach();
  TErrorStatItem* Object() const { return FObj; }

  int32_t GetErrorCode() override;
  int64_t GetCount() override;
  const char* GetDescription() override;
  int32_t GetSearchByDescr() override;
  const char* GetAttachment() override;
  const char* GetVirtualErrorCode() override;
  IErrorStatItemCollect* GetChilds() override;
  void SetCountIt(int64_t Value) override;
  void Clear() override;
  // Not on the interface.
  int32_t GetShowWithCode();

 private:
  TErrorStatItem* FObj;
};

class TCErrorStatItemCollect final : public TStatCounted<IErrorStatItemCollect> {
 public:
  explicit TCErrorStatItemCollect(TErrorStatItemCollect& Obj) : FObj(&Obj) {}
  void Detach();

  int64_t GetCountItems() override;
  int64_t GetCountVirtItems() override;
  IErrorStatItem* GetItemError(int32_t Index) override;
  IErrorStatItem* AddStatErrors(int32_t Count, int32_t Code, const char* Description, const char* Attachment,
                                int32_t SearchByDescr, int32_t ShowWithCode, const char* VirtualCode,
                                const char* SearchStr) override;
  IErrorStatItem* GetItemByCode(int32_t Code, const char* VirtualCode) override;
  void Add(IErrorStatItem* Item) override;
  void Clear() override;

 private:
  TErrorStatItemCollect* FObj;
};

class TCStatOperation final : public TStatCounted<IStatOperation> {
 public:
  explicit TCStatOperation(TStatOperation& Obj) : FObj(&Obj) {}
  void Detach();

  IErrorStatItemCollect* GetFErrs() override;
  IErrorStatItemCollect* GetErrs() override;
  IErrorStatItemCollect* GetWarns() override;
  IErrorStatItemCollect* GetInfos() override;
  const char* GetDescr() override;
  int64_t GetTotalMsgCount() override;
  int32_t GetISKOSESSION() override;
  void SetISKOSESSION(int32_t Value) override;
  void AddErrorByPrfx(int32_t Count, enumErrorMsgPrefix Prefix, int32_t Code, const char* Description,
                      const char* Attachment, int32_t SearchByDescr, int32_t ShowWithCode,
                      const char* VirtualCode) override;
  void AddErrorByPrfx_New(int32_t Count, enumErrorMsgPrefix Prefix, int32_t Code, const char* Description,
                          const char* Attachment, int32_t SearchByDescr, int32_t ShowWithCode,
                          const char* VirtualCode, const char* SearchStr) override;
  void Clear() override;

 private:
  TStatOperation* FObj;
};

// What the root's interface asks of the statistics window, when the plug-in
// has one (only under the host's GUI application).
class IStatWindow {
 public:
  virtual ~IStatWindow() = default;
  virtual void ClearTree() = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual void BuildTree(TStatOperations& Model) = 0;
  // Shows the window modally over the owner window.
  virtual void ShowModal(uintptr_t Owner) = 0;
  virtual uintptr_t Handle() = 0;
};

// The process's statistics window: made by the factory when the host has a
// GUI application (the window part installs the maker), freed by
// FreeOperationsClass.
using TStatWindowMaker = std::unique_ptr<IStatWindow> (*)();
void SetStatWindowMaker(TStatWindowMaker Maker);
IStatWindow* StatWindow(bool Create);
void FreeStatWindow();

class TCStatOperations final : public TStatCounted<IStatOperations> {
 public:
  explicit TCStatOperations(std::unique_ptr<TStatOperations> Root);
  ~TCStatOperations() override;
  TStatOperations& Root() { return *FRoot; }

  const char* GetPath() override;
  void SetPath(const char* Path) override;
  IStatOperation* GetItemOperation(int32_t Index) override;
  IStatOperation* AddOperation(const char* Descr) override;
  int32_t ShowStatWindow(int32_t CreateOnly, uintptr_t Handle) override;
  const char* LoadAppSettingsSafe() override;
  const char* SaveAppSettingsSilence(const char* RootName) override;
  void Clear() override;
  void BeginUpdate() override;
  void EndUpdate() override;
  int32_t GenerateTree() override;

 private:
  std::unique_ptr<TStatOperations> FRoot;
};

}  // namespace zavek::orrery
