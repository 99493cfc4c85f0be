#pragma once
// The contract with the statistics viewer plug-in ("liborrery.so" in the
// program folder): the plug-in keeps, saves, reads and shows the per-code
// counts of a session's findings. Only interfaces, window handles and
// zero-terminated UTF-8 texts cross the boundary; a text a call answers stays
// valid until the next call on the same object. The interfaces are
// reference-counted: an interface a call answers carries one reference for
// the caller. This header is the one declaration both sides compile; the
// slot order of every interface is part of the contract and never changes.
#include <cstdint>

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

class IStatUnknown {
 public:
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
  const char* Code;
  const char* CodeI;
  const char* CodeP;
};
inline constexpr TenumErrorMsgPrefixInfo enumErrorMsgPrefixInfos[empNONE + 1] = {
    {empNesootv, "НЕСООТВЕТСТВИЙ", "НЕСООТВЕТСТВИЕ", "НЕСООТВЕТСТВИЕ"},
    {empNesootvS, "СУЩЕСТВЕННЫХ НЕСООТВЕТСТВИЙ", "СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ", "СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ"},
    {empPredupr, "ПРЕДУПРЕЖДЕНИЙ", "ПРЕДУПРЕЖДЕНИЕ", "ПРЕДУПРЕЖДЕНИЕ"},
    {empInformation, "ИНФОРМАЦИОННЫХ СООБЩЕНИЙ", "ИНФОРМАЦИОННОЕ СООБЩЕНИЕ", "ИНФОРМАЦИЯ"},
    {empNONE, "", "", ""},
};

// The items of one severity; the plug-in's business.
class IErrorStatItemCollect;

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
  // RootName: the XML root element, or empty for the plug-in's own.
  virtual void SaveAppSettingsSilence(const char* RootName) = 0;
  virtual void Clear() = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual int32_t GenerateTree() = 0;

 protected:
  ~IStatOperations() = default;
};

// The plug-in's exports. The factory adopts the application's window and
// icon for its own windows and makes its viewer window without showing it.
using TGetOperationsClass = IStatOperations* (*)(uintptr_t Handle, uintptr_t Icon, const char* Path);
using TFreeOperationsClass = void (*)();
using TGetHandleWindow = uintptr_t (*)();

}  // namespace zavek::orrery
