/*
 * Turns a text of file names into the reader's file table and closes the handles kept there. The
 * text is first split into index and name pairs, which Check validates; TFileBufferFileInfos then
 * puts each pair into the slot its index names. A handle opened by the caller takes a shorter way
 * and gives a table of one slot. Failures while checking, preparing or closing are wrapped in a
 * message that names the stage.
 */
#include "datafiles/FileBufferFileInfos.h"

#include <algorithm>
#include <unordered_set>

#include "Common/system/SystemInfo.h"
#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "platform/FileHandle.h"
#include "platform/FileSystem.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

// Control characters count as blanks too. The cast to unsigned keeps UTF-8 bytes above 127 from
// comparing as negative and being cut off. The result points into the argument's text.
std::string_view TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

}  // namespace

// ---- TProcessFileInfos ------------------------------------------------------

void TProcessFileInfos::Init() {
  Items.clear();
  fCount = 0;
}

// The text "A", CR LF, CR LF, "B" gives "A" with index 0, an empty name with 1 and "B" with 2.
void TProcessFileInfos::PrepByFiles(const std::string& FNames) {
  Init();
  int32_t line = 0;
  size_t start = 0;
  const size_t n = FNames.size();
  while (start < n) {
    size_t end = FNames.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      Add(FNames.substr(start), line);
      break;
    }
    Add(FNames.substr(start, end - start), line++);
    // CR LF must be skipped as one break; taken as two, it would add a blank line after each name
    // and shift the indexes that follow.
    start = end + ((FNames[end] == '\r' && end + 1 < n && FNames[end + 1] == '\n') ? 2 : 1);
  }
}

// The list owns the entry. The returned pointer survives later additions, because the vector moves
// only the unique_ptr, but not Init.
TProcessFileInfo* TProcessFileInfos::Add(const std::string& FName, int32_t FIndex) {
  auto item = std::make_unique<TProcessFileInfo>();
  item->FileIndx = FIndex;
  item->FileName = FName;
  Items.push_back(std::move(item));
  fCount = static_cast<int32_t>(Items.size());
  return Items.back().get();
}

void TProcessFileInfos::Check(TFileBufferOpenMode OpMode) const {
  try {
    std::unordered_set<std::string> names;
    std::unordered_set<int32_t> indexes;
    for (int32_t i = 0; i < fCount; ++i) {
      const TProcessFileInfo& e = *Items[static_cast<size_t>(i)];
      std::string_view trimmed = TrimBlanks(e.FileName);
      // Blank lines are passed over before the other tests, so they may repeat.
      if (trimmed.empty()) continue;
      if (e.FileIndx < 0) throw Exception(StrFormat("Некорректный индекс файла \"%d\".", e.FileIndx));
      if (OpMode == fbomRead && !IsExistingFile(e.FileName))
        throw Exception(StrFormat("Файл для чтения не найден. \"%s\".", e.FileName.c_str()));
      // Names are compared trimmed and in upper case: "a.txt" and " A.TXT" are duplicates.
      if (!names.insert(AsciiUpperCopy(trimmed)).second)
        throw Exception(StrFormat("Дублирование имени файла в списке. \"%s\".", e.FileName.c_str()));
      if (!indexes.insert(e.FileIndx).second)
        throw Exception(StrFormat("Дублирование индекса файла в списке. \"%d\".", e.FileIndx));
    }
    if (names.empty()) throw Exception("Список состоит только из пустых строк.");
  } catch (...) {
    RaiseWrapped("Сбой контроля списка файлов.");
  }
}

// ---- TFileBufferFileInfo ----------------------------------------------------

TFileBufferFileInfo::~TFileBufferFileInfo() {
  // An exception that left a destructor would end the program, so a failed close is only logged.
  try {
    CloseFile();
  } catch (...) {
    // The descriptors are released by the system even when close reports an
    // error.
    LogDroppedFailure("Ошибка в методе TFileBufferFileInfo.CloseFile().");
  }
}

void TFileBufferFileInfo::Init() {
  // Must come first: the assignments below forget the handles and FAuClose, and a file still open
  // would then never be closed.
  CloseFile();
  FileIndx = -1;
  FileName.clear();
  FileExtn = ffNONE;
  FileSize = 0;
  FileHndl = kNoFileHandle;
  FMapHndl = kNoFileHandle;
  FAuClose = false;
  FBlckCnt = 0;
}

// When the last block of file 3 goes while file 5 is current, file 3 is closed; if file 3 is
// itself current, it stays open with a count of 0.
void TFileBufferFileInfo::BlockDec(int32_t CurrFileIndex) {
  --FBlckCnt;
  if (FBlckCnt <= 0 && CurrFileIndex != FileIndx) CloseFile();
}

// Both handles are dealt with before anything is raised, and the first error is the one reported.
// Each handle is reset right after its close, even a failed one, so a second call does not close
// it again.
void TFileBufferFileInfo::CloseFile() {
  int failure = 0;
  if (FMapHndl != kNoFileHandle) {
    failure = CloseFileHandle(static_cast<int>(FMapHndl));
    FMapHndl = kNoFileHandle;
  }
  if (FAuClose && FileHndl != kNoFileHandle) {
    if (const int e = CloseFileHandle(static_cast<int>(FileHndl)); e && !failure) failure = e;
    FileHndl = kNoFileHandle;
  }
  FBlckCnt = 0;
  if (failure) {
    // RaiseWrapped receives no exception as an argument, so the system error is thrown and caught
    // here to be the current one when it runs.
    try {
      throw ESystemError(SystemErrorRec(failure));
    } catch (...) {
      RaiseWrapped(StrFormat("Сбой освобождения ресурсов для файла \"%s\".", FileName.c_str()));
    }
  }
}

// ---- TFileBufferFileInfos ---------------------------------------------------

void TFileBufferFileInfos::Init() {
  // Destroying the slots closes their files through the destructor, which logs a failed close
  // instead of raising it.
  Items.clear();
  IndexCur = IndexLow = IndexHig = -1;
  fCount = 0;
}

// Fills the next place, enlarging the vector only when the caller has not sized it beforehand. The
// new slot has FileIndx -1 until a file is assigned to it.
TFileBufferFileInfo* TFileBufferFileInfos::Add() {
  if (Items.size() <= static_cast<size_t>(fCount)) Items.resize(static_cast<size_t>(fCount) + 1);
  auto& slot = Items[static_cast<size_t>(fCount)];
  slot = std::make_unique<TFileBufferFileInfo>();
  IndexLow = 0;
  IndexHig = fCount;
  ++fCount;
  return slot.get();
}

// Slots without a file add 0.
int64_t TFileBufferFileInfos::GetAllFilSize() const {
  int64_t total = 0;
  for (int32_t i = 0; i < fCount; ++i) total += Items[static_cast<size_t>(i)]->FileSize;
  return total;
}

std::string TFileBufferFileInfos::GetAsString() const {
  std::string out;
  for (int32_t i = 0; i < fCount; ++i) {
    if (!out.empty()) out += "\r\n";
    out += Items[static_cast<size_t>(i)]->FileName;
  }
  return out;
}

int32_t TFileBufferFileInfos::GetFistIndex() const {
  if (IndexHig < IndexLow) return -1;
  for (int32_t i = IndexLow; i <= IndexHig; ++i)
    if (!TrimBlanks(Items[static_cast<size_t>(i)]->FileName).empty()) return i;
  return -1;
}

// Compares the names as listed, without trimming, and returns the first match or null.
TFileBufferFileInfo* TFileBufferFileInfos::ItemByFileName(const std::string& FName) const {
  for (int32_t i = 0; i < fCount; ++i) {
    TFileBufferFileInfo* item = Items[static_cast<size_t>(i)].get();
    if (AsciiSameText(item->FileName, FName)) return item;
  }
  return nullptr;
}

void TFileBufferFileInfos::CloseFiles() {
  for (int32_t i = 0; i < fCount; ++i) Items[static_cast<size_t>(i)]->CloseFile();
}

void TFileBufferFileInfos::PrepByFiles(const TProcessFileInfos& Files) {
  try {
    // Starting at 0 gives even an empty list one slot.
    int32_t m = 0;
    for (int32_t i = 0; i < Files.fCount; ++i) m = std::max(m, Files.Items[static_cast<size_t>(i)]->FileIndx);
    // Tested before Init, so a refused set leaves the previous table as it was.
    if (m > kMaxFileIndex) throw Exception(StrFormat("Слишком большой индекс файла %d.", m));
    Init();
    // Indexes 0 and 3 give m = 3 and four slots; slots 1 and 2 keep FileIndx -1 and an empty name.
    Items.resize(static_cast<size_t>(m) + 1);
    for (int32_t i = 0; i <= m; ++i) Add();
    for (int32_t i = 0; i < Files.fCount; ++i) {
      const TProcessFileInfo& e = *Files.Items[static_cast<size_t>(i)];
      // An entry that never passed the check cannot name a slot below 0.
      if (e.FileIndx < 0) continue;
      TFileBufferFileInfo& slot = *Items[static_cast<size_t>(e.FileIndx)];
      slot.FileIndx = e.FileIndx;
      slot.FileName = e.FileName;
      slot.FileExtn = StringToEnumFormatFile(FileNameExtension(e.FileName));
      if (!e.FileName.empty()) {
        const int64_t size = GetFileSizeByName(e.FileName);
        // A negative size means none could be obtained; the slot then keeps 0.
        if (size >= 0) slot.FileSize = size;
      }
    }
    // Leading blank lines are skipped: for a blank line followed by "B.txt" the current file is 1.
    IndexCur = GetFistIndex();
  } catch (...) {
    RaiseWrapped("Сбой формирования списка файлов в TFileBufferFileInfos.PrepByFiles().");
  }
}

void TFileBufferFileInfos::PrepByFileHandle(TFileHandle FHndl, const std::string& FName) {
  try {
    Init();
    Items.resize(1);
    TFileBufferFileInfo& slot = *Add();
    slot.FileIndx = 0;
    slot.FileName = FName;
    slot.FileExtn = StringToEnumFormatFile(FileNameExtension(FName));
    slot.FileHndl = FHndl;
    // With this flag false, CloseFile leaves the handle open for the caller.
    slot.FAuClose = false;
    // The size comes from the handle; the name only labels the slot and gives the format.
    if (!HandleSize(static_cast<int>(FHndl), slot.FileSize)) throw ESystemError(GetSystemErrorRec());
    IndexCur = 0;
  } catch (...) {
    RaiseWrapped("Сбой подготовки информации о файле по хэндлу.");
  }
}

}  // namespace zavek
