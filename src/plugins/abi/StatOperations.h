#pragma once
// The contract with the statistics plug-in ("liborrery.so" in the program
// folder): the plug-in keeps, saves, reads and shows the per-code counts of a
// session's findings. This header is the one declaration both sides compile.
//
// What crosses, and why it is safe to cross:
// - Only fixed-width integers, zero-terminated UTF-8 texts, interface
//   pointers and opaque window and icon handles (a QWidget* or QIcon* held in
//   a uintptr_t, of the one Qt 6 both sides link). A text a call answers
//   stays valid until the next call on the same object.
// - No std:: type crosses, no allocation changes side and no exception
//   crosses: every entry and every slot catches everything.
// - Every interface is pure virtual, has no data, inherits singly and has a
//   protected non-virtual destructor, so its vtable is fixed by declaration
//   order under the Itanium C++ ABI (g++ and clang alike): the same guarantee
//   a table of function pointers gives. The slot order never changes; new
//   slots would only ever be appended.
// - The interfaces are reference-counted: an interface a call answers
//   carries one reference for the caller, and Release frees in the plug-in.
//   A reference to an operation, a collection or an item is valid only while
//   its model object lives; the root dies with its last reference.
#include <cstdint>
#include <type_traits>

namespace zavek::orrery {

struct TStatGuid {
  uint32_t D1;
  uint16_t D2, D3;
  uint8_t D4[8];
};

// {7C59026B-5288-4189-9227-889BE4848822}
inline constexpr TStatGuid IID_IStatOperations = {
    0x7C59026B, 0x5288, 0x4189, {0x92, 0x27, 0x88, 0x9B, 0xE4, 0x84, 0x88, 0x22}};
// {F7F5E71E-C17D-4444-8C1F-CE7025450E15}
inline constexpr TStatGuid IID_IStatOperation = {
    0xF7F5E71E, 0xC17D, 0x4444, {0x8C, 0x1F, 0xCE, 0x70, 0x25, 0x45, 0x0E, 0x15}};
// {3D0B6C71-8E44-4A52-B1D6-5C0F2E9A4417}
inline constexpr TStatGuid IID_IErrorStatItemCollect = {
    0x3D0B6C71, 0x8E44, 0x4A52, {0xB1, 0xD6, 0x5C, 0x0F, 0x2E, 0x9A, 0x44, 0x17}};
// {A59E2F08-1C73-4D9B-9E25-70B4D3C81A62}
inline constexpr TStatGuid IID_IErrorStatItem = {
    0xA59E2F08, 0x1C73, 0x4D9B, {0x9E, 0x25, 0x70, 0xB4, 0xD3, 0xC8, 0x1A, 0x62}};

inline constexpr int32_t kStatNoInterface = static_cast<int32_t>(0x80004002);

class IStatUnknown {
 public:
  // 0 and one reference in Object when the object has that interface, else
  // kStatNoInterface and nullptr.
  virtual int32_t QueryInterface(const TStatGuid& Iid, void** Object) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IStatUnknown() = default;
};

// The plug-in's own prefixes (not the program's seven).
enum enumErrorMsgPrefix : int32_t { empNesootv, empNesootvS, empPredupr, empInformation, empNONE };

struct TenumErrorMsgPrefixInfo {
  enumErrorMsgPrefix Kind;
  const char* Code;   // the count form the tree shows
  const char* CodeI;  // read by nobody
  const char* CodeP;  // the word the protocols write, used in search texts
};
inline constexpr TenumErrorMsgPrefixInfo enumErrorMsgPrefixInfos[empNONE + 1] = {
    {empNesootv, "НЕСООТВЕТСТВИЙ", "НЕСООТВЕТСТВИЕ", "НЕСООТВЕТСТВИЕ"},
    {empNesootvS, "СУЩЕСТВЕННЫХ НЕСООТВЕТСТВИЙ", "СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ", "СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ"},
    {empPredupr, "ПРЕДУПРЕЖДЕНИЙ", "ПРЕДУПРЕЖДЕНИЕ", "ПРЕДУПРЕЖДЕНИЕ"},
    {empInformation, "ИНФОРМАЦИОННЫХ СООБЩЕНИЙ", "ИНФОРМАЦИОННОЕ СООБЩЕНИЕ", "ИНФОРМАЦИЯ"},
    {empNONE, "", "", ""},
};
static_assert(enumErrorMsgPrefixInfos[empInformation].Kind == empInformation);

class IErrorStatItemCollect;

// The statistics of one message code (or of one virtual code under it).
class IErrorStatItem : public IStatUnknown {
 public:
  virtual int32_t GetErrorCode() = 0;
  virtual int64_t GetCount() = 0;
  virtual const char* GetDescription() = 0;
  virtual int32_t GetSearchByDescr() = 0;
  // Relative to the program folder when it was an absolute path into "out".
  virtual const char* GetAttachment() = 0;
  virtual const char* GetVirtualErrorCode() = 0;
  virtual IErrorStatItemCollect* GetChilds() = 0;
  virtual void SetCountIt(int64_t Value) = 0;
  virtual void Clear() = 0;

 protected:
  ~IErrorStatItem() = default;
};

// The items of one prefix kind.
class IErrorStatItemCollect : public IStatUnknown {
 public:
  virtual int64_t GetCountItems() = 0;
  virtual int64_t GetCountVirtItems() = 0;
  virtual IErrorStatItem* GetItemError(int32_t Index) = 0;
  // The new or the already present item; nullptr for a virtual-code entry
  // without its code's item.
  virtual IErrorStatItem* AddStatErrors(int32_t Count, int32_t Code, const char* Description, const char* Attachment,
                                        int32_t SearchByDescr, int32_t ShowWithCode, const char* VirtualCode,
                                        const char* SearchStr) = 0;
  virtual IErrorStatItem* GetItemByCode(int32_t Code, const char* VirtualCode) = 0;
  // Accepts the reference and changes nothing.
  virtual void Add(IErrorStatItem* Item) = 0;
  virtual void Clear() = 0;

 protected:
  ~IErrorStatItemCollect() = default;
};

class IStatOperation : public IStatUnknown {
 public:
  virtual IErrorStatItemCollect* GetFErrs() = 0;
  virtual IErrorStatItemCollect* GetErrs() = 0;
  virtual IErrorStatItemCollect* GetWarns() = 0;
  virtual IErrorStatItemCollect* GetInfos() = 0;
  virtual const char* GetDescr() = 0;
  virtual int64_t GetTotalMsgCount() = 0;
  virtual int32_t GetISKOSESSION() = 0;
  virtual void SetISKOSESSION(int32_t Value) = 0;
  virtual void AddErrorByPrfx(int32_t Count, enumErrorMsgPrefix Prefix, int32_t Code, const char* Description,
                              const char* Attachment, int32_t SearchByDescr, int32_t ShowWithCode,
                              const char* VirtualCode) = 0;
  virtual void AddErrorByPrfx_New(int32_t Count, enumErrorMsgPrefix Prefix, int32_t Code, const char* Description,
                                  const char* Attachment, int32_t SearchByDescr, int32_t ShowWithCode,
                                  const char* VirtualCode, const char* SearchStr) = 0;
  // Removes the operation from the model; the reference dies with it.
  virtual void Clear() = 0;

 protected:
  ~IStatOperation() = default;
};

class IStatOperations : public IStatUnknown {
 public:
  virtual const char* GetPath() = 0;
  virtual void SetPath(const char* Path) = 0;
  virtual IStatOperation* GetItemOperation(int32_t Index) = 0;
  virtual IStatOperation* AddOperation(const char* Descr) = 0;
  virtual int32_t ShowStatWindow(int32_t CreateOnly, uintptr_t Handle) = 0;
  // Empty when the statistics file was read, else the failure's text.
  virtual const char* LoadAppSettingsSafe() = 0;
  // RootName: the XML root element, or empty for the plug-in's own. Empty
  // when saved, else "Сбой сохранения модели в файл. %s" for the host to
  // raise.
  virtual const char* SaveAppSettingsSilence(const char* RootName) = 0;
  virtual void Clear() = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual int32_t GenerateTree() = 0;

 protected:
  ~IStatOperations() = default;
};

// What makes a vtable a fixed table: abstract, no virtual destructor, one
// pointer in size (the vtable pointer and no data).
template <class I>
inline constexpr bool kIsBoundaryInterface =
    std::is_abstract_v<I> && !std::has_virtual_destructor_v<I> && sizeof(I) == sizeof(void*);
static_assert(kIsBoundaryInterface<IStatUnknown>);
static_assert(kIsBoundaryInterface<IErrorStatItem>);
static_assert(kIsBoundaryInterface<IErrorStatItemCollect>);
static_assert(kIsBoundaryInterface<IStatOperation>);
static_assert(kIsBoundaryInterface<IStatOperations>);

// The plug-in's exports. The factory adopts the application's window and
// icon for its own windows and makes its statistics window without showing
// it (only under the host's GUI application; without one it makes none).
using TGetOperationsClass = IStatOperations* (*)(uintptr_t Handle, uintptr_t Icon, const char* Path);
using TFreeOperationsClass = void (*)();
using TGetHandleWindow = uintptr_t (*)();

}  // namespace zavek::orrery
