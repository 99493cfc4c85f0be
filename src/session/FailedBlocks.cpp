#include "session/FailedBlocks.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>

#include "metadata/catalog/ReservedMessages.h"
#include "platform/Cp1251.h"
#include "platform/FileSystem.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

TFailedClockTime LocalNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return {tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms)};
}

TFailedClockTime TimeOf(const TFailedClock& clock) { return clock ? clock() : LocalNow(); }

// Names a day of milliseconds can give.
constexpr int64_t kStampsPerDay = 24LL * 60 * 60 * 1000;

// Creates the file under the first free name from the clock's stamp on.
std::unique_ptr<TFileByteStream> CreateFailedFile(const std::string& folder, const std::string& dataFileName, char sep,
                                                  const TFailedClock& clock, std::string& name) {
  TFailedClockTime t = TimeOf(clock);
  for (int64_t tries = 0; tries < kStampsPerDay; ++tries, t = NextMillisecond(t)) {
    name = FailedFileName(folder, dataFileName, sep, t);
    if (std::unique_ptr<TFileByteStream> file = TFileByteStream::CreateNew(name)) return file;
  }
  throw Exception(StrFormat("Не удалось создать файл \"%s\".", name.c_str()));
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name up to its last "_".
std::string UpToLastUnderscore(const std::string& name) {
  const size_t u = name.find_last_of('_');
  return u == std::string::npos ? name : name.substr(0, u);
}

int64_t ToInt(const std::string& s) {
  try {
    return std::stoll(s);
  } catch (...) {
    // A name part that is no number counts as 0.
    return 0;
  }
}

const TReservedMessageTexts& Texts605() {
  for (const TReservedMessageTexts& t : ReservedMessageTextTable)
    if (t.Kind == errDSKO_SIGNIFICANT_FORMAT_VIOLATION) return t;
  throw Exception("errDSKO_SIGNIFICANT_FORMAT_VIOLATION");
}

constexpr int64_t kToFileEnd = 2147483647;

// The first info of the data file, or none; WithDel removes it instead.
template <class TInfo>
TInfo* FindInfo(std::vector<std::unique_ptr<TInfo>>& list, const std::string& aFileName, bool WithDel) {
  for (auto it = list.begin(); it != list.end(); ++it)
    if ((*it)->FileName == aFileName) {
      if (!WithDel) return it->get();
      list.erase(it);
      return nullptr;
    }
  return nullptr;
}

// ---- The 605 findings of one data file, step by step. They are made from
// two lists of the file: its rejected fragments (F) and its good blocks (G,
// none when no block of the file was good).

using TFailedFileInfo = TFailedManager::TFailedFileInfo;
using TGoodFileInfo = TFailedManager::TGoodFileInfo;

// The merge permission comes back on every way out, so that no merging
// thread waits for it forever.
struct TMergeHold {
  IRejectedFragmentLog& S;
  explicit TMergeHold(IRejectedFragmentLog& s) : S(s) { S.SetCanMergeAgents(false); }
  ~TMergeHold() {
    try {
      S.SetCanMergeAgents(true);
    } catch (...) {
      LogDroppedFailure("Ошибка при возврате разрешения на слияние агентов логера.");
    }
  }
  TMergeHold(const TMergeHold&) = delete;
  TMergeHold& operator=(const TMergeHold&) = delete;
};

int64_t BlockOf(const TFailedFileInfo& F, size_t i) { return i < F.BlockIdx.size() ? ToInt(F.BlockIdx[i]) : 0; }

// An entry of one of the good blocks' lists; 0 outside the list.
int64_t GoodAt(const std::vector<std::string>& List, int64_t c) {
  return c >= 0 && c < static_cast<int64_t>(List.size()) ? ToInt(List[static_cast<size_t>(c)]) : 0;
}

// A fragment whose start record is unknown ("-1") starts after the last
// good record of the latest good block before its own block that does not
// reach past the fragment's end; in the first block, at the file's start.
void ResolveUnknownStarts(TFailedFileInfo& F, const TGoodFileInfo* G) {
  for (size_t i = 0; i < F.RecIn.size(); ++i) {
    if (F.RecIn[i] != "-1") continue;
    const int64_t block = BlockOf(F, i);
    if (block == 1) {
      F.RecIn[i] = "0";
      continue;
    }
    if (!G) continue;
    const bool hasEnd = i < F.RecOut.size();
    const int64_t end = hasEnd ? ToInt(F.RecOut[i]) : 0;
    int64_t best = -1, bestBlock = -1;
    for (size_t g = 0; g < G->BlockIdx.size(); ++g) {
      const int64_t gb = ToInt(G->BlockIdx[g]);
      const int64_t last = ToInt(G->LastGoodRecId[g]);
      if (gb >= block || (hasEnd && last >= end)) continue;
      if (gb >= bestBlock) {
        bestBlock = gb;
        best = last;
      }
    }
    F.RecIn[i] = std::to_string(best >= 0 ? best + 1 : 0);
  }
}

// A fragment ends at the first noted end at or after its start, and runs to
// the file's end when there is none.
void FindFragmentEnds(TFailedFileInfo& F) {
  const size_t n = F.RecIn.size();
  F.RecOutFact.assign(n, std::to_string(kToFileEnd));
  F.RowNLOutFact.assign(n, std::to_string(kToFileEnd));
  for (size_t i = 0; i < n; ++i) {
    const int64_t start = ToInt(F.RecIn[i]);
    for (size_t k = 0; k < F.RecOut.size(); ++k)
      if (ToInt(F.RecOut[k]) >= start) {
        F.RecOutFact[i] = F.RecOut[k];
        F.RowNLOutFact[i] = k < F.RowNumbNLOut.size() ? F.RowNumbNLOut[k] : "0";
        break;
      }
  }
}

// A fragment that lies inside another is reported by the outer one alone:
// it is marked dropped, its start "-99".
std::vector<bool> DropNestedFragments(TFailedFileInfo& F) {
  const size_t n = F.RecIn.size();
  std::vector<bool> dropped(n, false);
  for (size_t i = 0; i < n; ++i)
    for (size_t k = 0; k < i; ++k) {
      if (dropped[i] || dropped[k]) continue;
      const int64_t si = ToInt(F.RecIn[i]), sk = ToInt(F.RecIn[k]);
      const int64_t ei = ToInt(F.RecOutFact[i]), ek = ToInt(F.RecOutFact[k]);
      if (si >= sk && ek >= ei)
        dropped[i] = true;
      else if (sk >= si && ei >= ek)
        dropped[k] = true;
    }
  for (size_t i = 0; i < n; ++i)
    if (dropped[i]) F.RecIn[i] = "-99";
  return dropped;
}

// Where the fragments lie in the whole file. The fragments are placed in
// their order, each from the good block it lies in or the one before it,
// so the placer keeps its place in the good blocks from one fragment to the
// next; the dropped fragments are placed too, because they move that place.
class TFragmentPlacer {
 public:
  struct TPlace {
    int64_t RowNumber = 0;  // the fragment's row in the file
    int64_t GoodBlock = 0;  // the good block whose first line its lines follow
  };

  TFragmentPlacer(TFailedFileInfo& F, const TGoodFileInfo* G) : fF(F), fG(G) {}

  // Fragment i's place; its line and record go into the file's keeper.
  TPlace Place(size_t i) {
    TFailedFileInfo& F = fF;
    const int64_t block = BlockOf(F, i);
    const int64_t fragRow = i < F.RowNumb.size() ? ToInt(F.RowNumb[i]) : 0;
    const int64_t fragLine = i < F.RowNumbNL.size() ? ToInt(F.RowNumbNL[i]) : 0;
    const std::string& startText = F.RecIn[i];
    TPlace place;
    const int64_t own = OwnGoodBlock(block);
    if (!fG || (block == 1 && startText == "0")) {
      ++fC;
      F.Keeper.XMLErrorRecId = 0;
      F.Keeper.XMLErrorRowNumNL = 0;
    } else if (own >= 0 && fragRow != 0) {
      fC = own;
      fRun = 0;
      F.Keeper.XMLErrorRowNumNL = fragLine + GoodAt(fG->FirstRowNL, fC);
      place.RowNumber = fragRow + GoodAt(fG->LastGoodRow, fC);
      F.Keeper.XMLErrorRecId = ToInt(startText);
      place.GoodBlock = fC;
    } else {
      const TGoodFileInfo& G = *fG;
      while (fC < static_cast<int64_t>(G.BlockIdx.size()) &&
             (fC < 0 || ToInt(G.BlockIdx[static_cast<size_t>(fC)]) <= block))
        ++fC;
      // Fragments of one block step back one good block more each.
      if (block == fPrevBlock) {
        ++fRun;
        fC -= fRun;
      } else {
        fRun = 0;
      }
      const int64_t lastBlock = G.BlockIdx.empty() ? 0 : ToInt(G.BlockIdx.back());
      if (fragRow == 0 && block <= lastBlock) --fC;
      if (block == 1) fC = 0;
      fC = std::max<int64_t>(fC, 0);
      place.GoodBlock = std::min<int64_t>(fC, static_cast<int64_t>(G.FirstRowNL.size()) - 1);
      F.Keeper.XMLErrorRowNumNL =
          fragLine > 0 ? fragLine + GoodAt(G.FirstRowNL, place.GoodBlock) : GoodAt(G.LastGoodRowNL, fC + 1);
      place.RowNumber = fragRow > 0 ? GoodAt(G.LastGoodRow, fC) + fragRow : GoodAt(G.LastGoodRow, fC + 1);
      F.Keeper.XMLErrorRecId = ToInt(startText);
    }
    fPrevBlock = block;
    return place;
  }

 private:
  // The good block the fragment lies in, found by its number: the fragments
  // and the good blocks of a file are two lists of their own, and the
  // fragment's place in one says nothing of its block's place in the other.
  int64_t OwnGoodBlock(int64_t Block) const {
    for (size_t g = 0; fG && g < fG->BlockIdx.size(); ++g)
      if (ToInt(fG->BlockIdx[g]) == Block) return static_cast<int64_t>(g);
    return -1;
  }

  TFailedFileInfo& fF;
  const TGoodFileInfo* fG;
  int64_t fC = -1, fRun = 0, fPrevBlock = -1;
};

// The 605 text of fragment i, placed after good block GoodBlock: the
// interval of records and lines it covers, in the wording that fits a
// valid or missing header, a fragment at the file's start and one that
// runs to the file's end.
std::string RejectedFragmentText(const TReservedMessageTexts& texts, const TFailedFileInfo& F, const TGoodFileInfo* G,
                                 size_t i, int64_t GoodBlock, bool HeaderValid, int32_t FieldCountKO) {
  const int64_t fragLine = i < F.RowNumbNL.size() ? ToInt(F.RowNumbNL[i]) : 0;
  const int64_t start = ToInt(F.RecIn[i]);
  const std::string& endRec = F.RecOutFact[i];
  const bool toEnd = ToInt(endRec) == kToFileEnd;
  const int64_t startLineRaw = F.Keeper.XMLErrorRowNumNL > 0 ? F.Keeper.XMLErrorRowNumNL : fragLine;
  const int64_t endLine = ToInt(F.RowNLOutFact[i]) + (G ? GoodAt(G->FirstRowNL, GoodBlock) : 0);
  const int startLine = static_cast<int>(std::max<int64_t>(startLineRaw - (FieldCountKO + 2), 0));
  const std::string startRec = std::to_string(start > 0 ? start - 1 : start);
  int part = HeaderValid ? (start == 0 ? 3 : 5) : 1;
  if (toEnd) ++part;
  std::string interval;
  const char* fmt = texts.Parts[static_cast<size_t>(part - 1)];
  if (fmt) {
    switch (part) {
      case 1: interval = StrFormat(fmt, endRec.c_str(), static_cast<int>(endLine)); break;
      case 3: interval = StrFormat(fmt, 1, endRec.c_str(), static_cast<int>(endLine)); break;
      case 4: interval = StrFormat(fmt, 1); break;
      case 5: interval = StrFormat(fmt, startRec.c_str(), startLine, endRec.c_str(), static_cast<int>(endLine)); break;
      case 6: interval = StrFormat(fmt, startRec.c_str(), startLine); break;
      default: interval = fmt; break;
    }
  }
  if (interval.empty()) interval = "(неопределенный интервал);";
  return StrFormat(texts.Variants[1], interval.c_str());
}

// One 605 finding per fragment that is not inside another, in the order of
// the fragments.
void RegisterFragments(IRejectedFragmentLog& Sink, TFailedFileInfo& F, const TGoodFileInfo* G,
                       const std::vector<bool>& Dropped, bool HeaderValid) {
  const TReservedMessageTexts& texts = Texts605();
  TFragmentPlacer placer(F, G);
  for (size_t i = 0; i < F.RecIn.size(); ++i) {
    const TFragmentPlacer::TPlace place = placer.Place(i);
    if (Dropped[i]) continue;
    const std::string text = RejectedFragmentText(texts, F, G, i, place.GoodBlock, HeaderValid, Sink.FieldCountKO());
    Sink.RegisterRejectedFragment(text, place.RowNumber, F.Keeper);
  }
}

}  // namespace

TFailedClockTime NextMillisecond(TFailedClockTime t) {
  if (++t.Millisecond < 1000) return t;
  t.Millisecond = 0;
  if (++t.Second < 60) return t;
  t.Second = 0;
  if (++t.Minute < 60) return t;
  t.Minute = 0;
  t.Hour = (t.Hour + 1) % 24;
  return t;
}

std::string FailedFileName(const std::string& Folder, const std::string& DataFileName, char Sep,
                           const TFailedClockTime& t) {
  // The piece template with its number replaced by the time stamp.
  return Folder + NameOf(DataFileName) + "_FAILED_" +
         StrFormat("%02d%c%02d%c%02d%c%03d", t.Hour, Sep, t.Minute, Sep, t.Second, Sep, t.Millisecond) + ".TXT";
}

// ---------------------------------------------------------------- writer

TFailedBlockFileWriter::TFailedBlockFileWriter(std::string OutFolder, std::mutex& OperationLock)
    : FLock(OperationLock), FOutFolder(std::move(OutFolder)) {
  InitBuffer();
}

TFailedBlockFileWriter::~TFailedBlockFileWriter() {
  try {
    // The skipped characters still held go to the piece. With none held no
    // piece is opened only for the closing below to delete it again: every
    // worker's writer goes at the end of a run, one after the other.
    if (fBufPos > 0) FlushBuffer(nullptr);
    fBuff.clear();
    CloseFile(false);
  } catch (...) {
    // What could be written is kept.
    LogDroppedFailure("Ошибка при закрытии файла с отклонёнными записями.");
  }
}

void TFailedBlockFileWriter::OpenFailedFileLocked() {
  if (fStream) return;
  fFileNativePath = FolderOf(FFileName);
  std::string name;
  fStream = CreateFailedFile(FOutFolder, FFileName, '-', FClock, name);
  fFailedName = name;
}

void TFailedBlockFileWriter::WriteLocked(const char* p, int64_t n) {
  OpenFailedFileLocked();
  if (n > 0) fStream->Write(p, static_cast<size_t>(n));
}

void TFailedBlockFileWriter::SaveBlock(const char* BuffIn, int64_t Len, std::atomic<int64_t>* SizeSave) {
  std::lock_guard lock(FLock);
  if (!fCanWrite) return;
  WriteLocked(BuffIn, Len);
  if (SizeSave) *SizeSave += Len;
}

void TFailedBlockFileWriter::WriteDelimString(int64_t RecId, enumPlaceBlock Place) {
  const std::string text = StrFormat(std::string(enumPlaceBlockInfos[Place].Info).c_str(), static_cast<int>(RecId));
  const std::string bytes = Utf8ToCp1251(text);
  SaveBlock(bytes.data(), static_cast<int64_t>(bytes.size()), nullptr);
}

void TFailedBlockFileWriter::InitBuffer() {
  fBuff.assign(1025, 0);
  fBufPos = 0;
}

void TFailedBlockFileWriter::AppendedChar(char c) {
  if (fBuff.empty()) InitBuffer();
  if (static_cast<size_t>(fBufPos) + 1 >= fBuff.size()) fBuff.resize(fBuff.size() * 2, 0);
  fBuff[static_cast<size_t>(fBufPos++)] = c;
  fBuff[static_cast<size_t>(fBufPos)] = 0;
  if (fCanFlush && fBufPos > 1024) {
    if (fBadSizeInc) *fBadSizeInc += fBufPos;
    {
      std::lock_guard lock(FLock);
      if (fCanWrite) WriteLocked(fBuff.data(), fBufPos);
    }
    InitBuffer();
  }
}

void TFailedBlockFileWriter::FlushBuffer(int64_t* SizeSave) {
  std::lock_guard lock(FLock);
  if (!fCanWrite) return;
  OpenFailedFileLocked();
  if (!fCanFlush || fBuff.empty()) return;
  WriteLocked(fBuff.data(), fBufPos);
  if (SizeSave) *SizeSave += fBufPos;
  InitBuffer();
}

void TFailedBlockFileWriter::DecPosition(int32_t Value) {
  if (fBufPos > 0) fBufPos = std::max(fBufPos - Value, 0);
  if (!fBuff.empty()) fBuff[static_cast<size_t>(fBufPos)] = 0;
}

bool TFailedBlockFileWriter::FindTag(std::string_view TagName) const {
  if (fBuff.empty()) return false;
  const std::string_view text(fBuff.data(), strnlen(fBuff.data(), static_cast<size_t>(fBufPos)));
  return text.find(TagName) != std::string_view::npos;
}

void TFailedBlockFileWriter::DeleteBlockFromEnd(int64_t Len) {
  FlushBuffer(nullptr);
  std::lock_guard lock(FLock);
  if (!fStream) return;
  const int64_t size = std::max<int64_t>(fStream->Size() + Len, 0);
  fStream->SetSize(size);
  fStream->Seek(0, TSeekOrigin::soEnd);
}

void TFailedBlockFileWriter::ResetFile() {
  std::lock_guard lock(FLock);
  // A piece still open belongs to no block any more: it goes, so that no
  // empty or half-written file stays behind under a forgotten name.
  if (fStream) {
    fStream.reset();
    DeleteFileOrLog(fFailedName);
  }
  fFailedName.clear();
  fCanWrite = true;
  fCanFlush = true;
}

bool TFailedBlockFileWriter::CloseFile(bool ForceDelete) {
  std::lock_guard lock(FLock);
  if (!fStream && (fFailedName.empty() || !IsExistingFile(fFailedName))) return true;
  int64_t size = 0;
  if (fStream) {
    size = fStream->Size();
    // A file that stays is closed with its result read: one the system
    // reports short at its closing fails the block, not the reader of the
    // file later.
    const std::unique_ptr<TFileByteStream> closing = std::move(fStream);
    if (!ForceDelete && size > 0) closing->Close();
  } else {
    TFileStatus st;
    if (ReadFileStatus(fFailedName, st)) size = st.Size;
  }
  if (ForceDelete || size == 0) {
    DeleteFileOrLog(fFailedName);
    fFailedName.clear();
    return true;
  }
  return false;
}

void TFailedBlockFileWriter::SetStartRecId(int64_t RowNumNL, int64_t RowNum, int64_t RecId) {
  fStartRowNum.push_back(std::to_string(RowNum));
  fStartRowNumNL.push_back(std::to_string(RowNumNL));
  fStartRecId.push_back(std::to_string(RecId));
}

void TFailedBlockFileWriter::SetEndRecId(int64_t RowNumNL, int64_t RecId) {
  fEndRecId.push_back(std::to_string(RecId));
  fEndRowNumNL.push_back(std::to_string(RowNumNL));
}

void TFailedBlockFileWriter::ClearRec() {
  fStartRowNumNL.clear();
  fStartRowNum.clear();
  fStartRecId.clear();
  fEndRowNumNL.clear();
  fEndRecId.clear();
}

// ---------------------------------------------------------------- manager

TFailedManager::TFailedManager(std::mutex& OperationLock) : FLock(OperationLock) {}

TFailedManager::~TFailedManager() {
  try {
    LogMsg(StrFormat("Всего сформировано файлов с отклонёнными записями с существенным нарушением структуры: %d, "
                     "общий размер: %lld байт.",
                     fFailedFilesCount, static_cast<long long>(fFailedFilesSize)));
  } catch (...) {
    // The log never fails its caller; nothing else is left to tell.
  }
}

void TFailedManager::AddFileInfo(const TFailedBlockFileWriter& Source, int32_t aBlockId) {
  std::lock_guard lock(FLock);
  if (Source.FailedName().empty() || !IsExistingFile(Source.FailedName())) return;
  // A piece is listed once, however often its writer is closed.
  for (const TFileInfo& p : fFailedList)
    if (p.FileName == Source.FailedName()) return;
  fFailedList.push_back({FolderOf(Source.FileName()), Source.FailedName(), aBlockId});
}

void TFailedManager::AddGoodBlock(int64_t LastRecId, const std::string& aFileName, int32_t BlockNum) {
  if (LastRecId == -1) return;
  std::lock_guard lock(FLock);
  TGoodFileInfo* g = FindInfo(fGoodFileInfoList, aFileName, false);
  if (!g) {
    fGoodFileInfoList.push_back(std::make_unique<TGoodFileInfo>());
    g = fGoodFileInfoList.back().get();
    g->FileName = aFileName;
  }
  size_t at = 0;
  while (at < g->BlockIdx.size() && ToInt(g->BlockIdx[at]) <= BlockNum) ++at;
  g->LastGoodRecId.insert(g->LastGoodRecId.begin() + static_cast<ptrdiff_t>(at), std::to_string(LastRecId));
  g->BlockIdx.insert(g->BlockIdx.begin() + static_cast<ptrdiff_t>(at), std::to_string(BlockNum));
}

void TFailedManager::AddBlockRows(const std::string& aFileName, int32_t BlockNum, const TBlockRows& Rows) {
  std::lock_guard lock(FLock);
  fBlockRows[aFileName][BlockNum] = Rows;
}

void TFailedManager::AddBadBlock(const TFailedBlockFileWriter& Source, const std::string& aFileName, int32_t BlockNum,
                                 int32_t aFileIndex) {
  std::lock_guard lock(FLock);
  TFailedFileInfo* f = FindInfo(fFailedFileInfoList, aFileName, false);
  const std::string block = std::to_string(BlockNum);
  if (!f) {
    fFailedFileInfoList.push_back(std::make_unique<TFailedFileInfo>());
    f = fFailedFileInfoList.back().get();
    f->FileName = aFileName;
    f->FileIndex = aFileIndex;
    f->RecIn = Source.StartRecsIds();
    f->RowNumbNL = Source.StartRowNumNL();
    f->RowNumb = Source.StartRowNum();
    f->RecOut = Source.EndRecsIds();
    f->RowNumbNLOut = Source.EndRowNumNL();
    f->BlockIdx.assign(Source.StartRecsIds().size(), block);
    return;
  }
  size_t p = 0;
  while (p < f->BlockIdx.size() && ToInt(f->BlockIdx[p]) <= BlockNum) ++p;
  for (size_t j = 0; j < Source.StartRecsIds().size(); ++j) {
    const auto at = static_cast<ptrdiff_t>(std::min(p + j, f->RecIn.size()));
    f->RecIn.insert(f->RecIn.begin() + at, Source.StartRecsIds()[j]);
    f->RowNumbNL.insert(f->RowNumbNL.begin() + at, Source.StartRowNumNL()[j]);
    f->RowNumb.insert(f->RowNumb.begin() + at, Source.StartRowNum()[j]);
    f->BlockIdx.insert(f->BlockIdx.begin() + at, block);
  }
  for (size_t j = 0; j < Source.EndRecsIds().size(); ++j) {
    const auto at = static_cast<ptrdiff_t>(std::min(p + j, f->RecOut.size()));
    f->RecOut.insert(f->RecOut.begin() + at, Source.EndRecsIds()[j]);
    f->RowNumbNLOut.insert(f->RowNumbNLOut.begin() + at, Source.EndRowNumNL()[j]);
  }
}

TFailedManager::TGoodFileInfo* TFailedManager::FindGoodCurrentFile(const std::string& aFileName, bool WithDel) {
  return FindInfo(fGoodFileInfoList, aFileName, WithDel);
}

TFailedManager::TFailedFileInfo* TFailedManager::FindFailedFile(const std::string& aFileName, bool WithDel) {
  return FindInfo(fFailedFileInfoList, aFileName, WithDel);
}

void TFailedManager::ForgetFile(const std::string& aFileName) {
  FindGoodCurrentFile(aFileName, true);
  FindFailedFile(aFileName, true);
  fBlockRows.erase(aFileName);
}

void TFailedManager::FillGoodRows(TGoodFileInfo& G) {
  G.FirstRowNL.clear();
  G.LastGoodRowNL.clear();
  G.LastGoodRow.clear();
  const auto file = fBlockRows.find(G.FileName);
  if (file == fBlockRows.end()) return;
  const TBlockRows* last = nullptr;
  for (const std::string& b : G.BlockIdx) {
    const auto at = file->second.find(static_cast<int32_t>(ToInt(b)));
    // A good block that was never saved has no place in the file.
    const TBlockRows rows = at == file->second.end() ? TBlockRows{} : at->second;
    G.FirstRowNL.push_back(std::to_string(rows.FirstRowNL));
    G.LastGoodRowNL.push_back(std::to_string(rows.RowNLBefore));
    G.LastGoodRow.push_back(std::to_string(rows.RowBefore));
    if (at != file->second.end()) last = &at->second;
  }
  G.LastGoodRowNL.push_back(std::to_string(last ? last->RowNLAfter : 0));
  G.LastGoodRow.push_back(std::to_string(last ? last->RowAfter : 0));
}

bool TFailedManager::FailedDeleteFor(const std::string& APath, const std::string& AName, int32_t BlockId) {
  std::lock_guard lock(FLock);
  if (fFailedList.empty()) return false;
  const std::string prefix = FolderOf(fFailedList.front().FileName) + AName + "_FAILED";
  for (size_t i = fFailedList.size(); i-- > 0;) {
    const TFileInfo& piece = fFailedList[i];
    if (piece.SourcePath != APath || piece.BlockId != BlockId || UpToLastUnderscore(piece.FileName) != prefix)
      continue;
    if (IsExistingFile(piece.FileName)) DeleteFileOrLog(piece.FileName);
    fFailedList.erase(fFailedList.begin() + static_cast<ptrdiff_t>(i));
  }
  return false;
}

void TFailedManager::Concat(const std::string& aFileName) {
  std::lock_guard lock(FLock);
  if (fFailedList.empty()) return;
  const std::string dataFolder = FolderOf(aFileName);
  const std::string outFolder = FolderOf(fFailedList.front().FileName);
  const std::string prefix = outFolder + NameOf(aFileName) + "_FAILED";
  auto mine = [&](const TFileInfo& p) {
    return !p.FileName.empty() && p.SourcePath == dataFolder && UpToLastUnderscore(p.FileName) == prefix;
  };
  bool any = false;
  for (const TFileInfo& p : fFailedList)
    if (mine(p) && IsExistingFile(p.FileName)) any = true;
  if (!any) return;

  std::stable_sort(fFailedList.begin(), fFailedList.end(),
                   [](const TFileInfo& a, const TFileInfo& b) { return a.BlockId < b.BlockId; });
  int appended = 0;
  int64_t size = 0;
  std::string glued;
  {
    const std::unique_ptr<TFileByteStream> file = CreateFailedFile(outFolder, aFileName, '_', FClock, glued);
    TFileByteStream& out = *file;
    for (TFileInfo& p : fFailedList) {
      if (!mine(p)) continue;
      std::unique_ptr<TFileByteStream> in;
      try {
        in = std::make_unique<TFileByteStream>(p.FileName, TFileOpenMode::fmOpenRead);
      } catch (...) {
        // The piece stays listed, and on disk, for the next merge.
        LogDroppedFailure(StrFormat("Не удалось открыть файл \"%s\".", p.FileName.c_str()));
        continue;
      }
      int64_t copied = 0;
      try {
        std::vector<char> buf(1 << 20);
        for (size_t got; (got = in->Read(buf.data(), buf.size())) > 0;) {
          out.Write(buf.data(), got);
          copied += static_cast<int64_t>(got);
        }
      } catch (const std::exception& e) {
        // The piece keeps the only whole copy of its data: it stays on disk.
        LogMsg(StrFormat("Не удалось дописать фрагмент \"%s\" в файл \"%s\": %s", p.FileName.c_str(), glued.c_str(),
                         e.what()));
        size += copied;
        continue;
      }
      in.reset();
      size += copied;
      ++appended;
      DeleteFileOrLog(p.FileName);
      p.FileName.clear();
    }
    // The pieces are gone: the glued file is whole only if its closing went well.
    out.Close();
  }
  if (appended > 0) {
    ++fFailedFilesCount;
    fFailedFilesSize += size;
    LogMsg(StrFormat("Сформирован файл с отклонёнными записями с существенным нарушением структуры \"%s\". Размер "
                     "файла: %lld байт. %s",
                     glued.c_str(), static_cast<long long>(size), GetSystemResourcesText(false).c_str()));
  } else {
    DeleteFileOrLog(glued);
  }
  std::erase_if(fFailedList, [](const TFileInfo& p) { return p.FileName.empty(); });
}

void TFailedManager::AddErrorToLog(IRejectedFragmentLog& Sink) {
  try {
    std::lock_guard lock(FLock);
    TMergeHold hold(Sink);
    const std::string fileName = Sink.DataFileName();
    TFailedFileInfo* F = FindFailedFile(fileName, false);
    TGoodFileInfo* G = FindGoodCurrentFile(fileName, false);
    if (!F || F->RecIn.empty()) {
      // The file is finished: the counts of its blocks are of no more use.
      fBlockRows.erase(fileName);
      Sink.MergeAgent();
      return;
    }
    if (G) FillGoodRows(*G);
    const bool headerValid = Sink.HeaderIsValid();
    F->Keeper.FileIndex = F->FileIndex;
    LogMsg(StrFormat("Вывод сообщений по 605-м ошибкам для файла \"%s\"", fileName.c_str()));
    ResolveUnknownStarts(*F, G);
    FindFragmentEnds(*F);
    const std::vector<bool> dropped = DropNestedFragments(*F);
    RegisterFragments(Sink, *F, G, dropped, headerValid);
    Sink.FlushKOLogWriter();
    ForgetFile(fileName);
    Sink.SetCanMergeAgents(true);
    Sink.MergeAgent();
  } catch (...) {
    RaiseWrapped("Ошибка в методе TFailedManager.AddErrorToLog().");
  }
}

}  // namespace zavek
