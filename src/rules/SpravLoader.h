#pragma once
// The reference directories in memory. Each directory file ("Sprav/GLMX.txt",
// "Sprav/F202_R.txt" beside the program) is read once into one block of
// 40-byte version records, sorted by code and begin date, and an address
// space of 100,000 slots indexed by the code, each pointing at the code's
// newest version; older versions follow through `next`. Lookups read a slot
// and walk one code's versions, allocating nothing.
//
//   TSpravLoader& loader = SpravLoaderInstance();  // loads both files once
//   const TRecSpravLoadStruct* glmx = loader.GetSpravInfoByName(vsGLMX);
//   int64_t offType = loader.GetOffsetFiledInRecSprByName("SIGN");
//   for (const TSpravHistoryRec* v = glmx->Slot(code); v; v = v->Next) ...
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "metadata/model/MDOVar.h"
#include "platform/Mutex.h"

namespace zavek {

// One version of a code. Numbers are fixed point (value × 10,000), dates day
// numbers since 30.12.1899 in the same form. Consumers read a field at the
// byte position GetOffsetFiledInRecSprByName gives and `Next` at PNEXToffset.
struct TSpravHistoryRec {
  int64_t Code;
  int64_t DBeg;
  int64_t DEnd;
  int64_t Type;
  const TSpravHistoryRec* Next;  // the version with the next earlier begin date

  // The fixed-point field at a byte position of the record (0, 8, 16 or 24).
  int64_t FieldAt(int64_t offset) const {
    return *reinterpret_cast<const int64_t*>(reinterpret_cast<const char*>(this) + offset);
  }
};
static_assert(sizeof(TSpravHistoryRec) == 40 && offsetof(TSpravHistoryRec, DBeg) == 8 &&
                  offsetof(TSpravHistoryRec, Type) == 24 && offsetof(TSpravHistoryRec, Next) == 32,
              "the byte positions are part of the interface");

// One loaded directory; owns its two blocks.
struct TRecSpravLoadStruct {
  static constexpr int32_t kSlots = 100000;
  const TSpravHistoryRec* const* PBeginVAddressSpace = nullptr;
  int64_t SizeOfVAddressSpace = 0;  // 802,816: the slots in whole pages
  const TSpravHistoryRec* PBeginVAddressHistory = nullptr;
  int64_t SizeOfVAddressHistory = 0;  // versions × 40 rounded down to a page, plus a page
  int64_t Count = 0;                  // versions in the history

  // The newest version of the code, or null (also for a code outside 0..99,999).
  const TSpravHistoryRec* Slot(int64_t code) const {
    return code >= 0 && code < kSlots ? PBeginVAddressSpace[code] : nullptr;
  }

  std::unique_ptr<const TSpravHistoryRec*[]> FSpace;
  std::unique_ptr<TSpravHistoryRec[]> FHistory;
};
using PRecSpravLoadStruct = const TRecSpravLoadStruct*;

class TSpravLoader {
 public:
  // Byte position of `next` in a version.
  static constexpr int32_t kNextOffset = 32;

  // Directories load from folder (with a trailing '/'); the program's own
  // loader uses ProgramFolder() + "Sprav/".
  explicit TSpravLoader(std::string folder);
  ~TSpravLoader();
  TSpravLoader(const TSpravLoader&) = delete;
  TSpravLoader& operator=(const TSpravLoader&) = delete;

  // Frees every loaded directory, then loads GLMX and F202_R in this order.
  // A failure raises "Ошибка загрузки справочников:" over the cause; a
  // directory loaded before it stays registered.
  void LoadAllSpravZAVEK();
  // The loaded directory of the kind; one not loaded yet is loaded now (a
  // failure passes to the caller). A kind without a directory raises
  // "Нет такого справочника "%s".".
  PRecSpravLoadStruct GetSpravInfoByName(enumVarSprav varSpr);
  // Byte position of a field in a version, the name's Latin letters folded;
  // an unknown name raises "Нет такого поля "%s".".
  int64_t GetOffsetFiledInRecSprByName(std::string_view nameField);
  int32_t PNEXToffset() const { return kNextOffset; }
  const std::string& Folder() const { return FFolder; }

  // Reads one directory file. Raises with the line number and the path over
  // the line's own message.
  static std::unique_ptr<TRecSpravLoadStruct> LoadSprav(enumVarSprav kind, const std::string& path);
  // The same for the file's bytes; path names the file in the messages.
  static std::unique_ptr<TRecSpravLoadStruct> LoadSpravText(enumVarSprav kind, std::string_view all,
                                                            const std::string& path);

 private:
  PRecSpravLoadStruct Registered(enumVarSprav kind) const;
  PRecSpravLoadStruct LoadAndRegister(enumVarSprav kind);

  TMutex fCrit;
  std::string FFolder;
  std::vector<std::pair<std::string, std::unique_ptr<TRecSpravLoadStruct>>> SLForMetaDataSprList;
};

// The process-wide loader over the program's "Sprav/" folder. The first call
// creates it and loads both directories; a load failure reaches that caller
// and the loader stays in place, so later calls return it without loading
// again (a directory left out is read on its next request).
TSpravLoader& SpravLoaderInstance();

// The program's folder of reference directories: ProgramFolder() + "Sprav/".
std::string SpravFolder();

}  // namespace zavek
