#include "session/FileVisor.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "logging/Logger2File.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/Encoding.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/Guid.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "vocabulary/CodePage866.h"
#include "vocabulary/Exceptions.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"
#include "session/ServiceTags.h"

namespace zavek {

namespace {

// A text file's header that fills the whole first block or reaches this far
// is taken for data.
constexpr int64_t kHeaderAsDataLimit = 16000000;

// Every byte of code page 866 as its windows-1251 byte ('?' where there is
// none).
const std::array<char, 256>& Cp866ToCp1251Table() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> t{};
    const TEncoding& e866 = GetEncoding866();
    for (int b = 0; b < 256; ++b) {
      const std::string utf8 = e866.ToUtf8(std::string(1, static_cast<char>(b)));
      char32_t cp = 0;
      DecodeUtf8(utf8.data(), utf8.size(), cp);
      const int ansi = UnicodeToCp1251(cp);
      t[static_cast<size_t>(b)] = ansi < 0 ? '?' : static_cast<char>(ansi);
    }
    return t;
  }();
  return table;
}

bool EqualAt(const char* p, std::string_view what, bool ignoreCase) {
  if (!ignoreCase) return std::memcmp(p, what.data(), what.size()) == 0;
  for (size_t i = 0; i < what.size(); ++i)
    if (AsciiUpper(p[i]) != AsciiUpper(what[i])) return false;
  return true;
}

// The last position at or below `from` where `what` starts; -1 when none.
int64_t SearchBack(const char* p, int64_t from, std::string_view what, bool ignoreCase) {
  if (what.empty()) return -1;
  for (int64_t i = from; i >= 0; --i)
    if (EqualAt(p + i, what, ignoreCase)) return i;
  return -1;
}

// The first position of What in p[0, Len), or -1.
int64_t SearchForward(const char* p, int32_t Len, std::string_view What) {
  if (What.empty() || Len < static_cast<int32_t>(What.size())) return -1;
  const std::string_view text(p, static_cast<size_t>(Len));
  const size_t at = text.find(What);
  return at == std::string_view::npos ? -1 : static_cast<int64_t>(at);
}

// A valid UTF-8 sequence's length at p (n bytes there), 0 when malformed.
size_t Utf8SeqLen(const unsigned char* p, size_t n, char32_t& cp) {
  const unsigned char b = p[0];
  size_t len = 0;
  if (b < 0x80) {
    cp = b;
    return 1;
  }
  if (b >= 0xC2 && b <= 0xDF) len = 2, cp = b & 0x1F;
  else if (b >= 0xE0 && b <= 0xEF) len = 3, cp = b & 0x0F;
  else if (b >= 0xF0 && b <= 0xF4) len = 4, cp = b & 0x07;
  else return 0;
  if (n < len) return 0;
  for (size_t i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return len;
}

// How many bytes at the end of a UTF-8 buffer begin a sequence that the
// buffer does not hold whole (0 when it ends on a character boundary).
size_t Utf8CutTail(const unsigned char* p, size_t n) {
  for (size_t back = 1; back <= 3 && back <= n; ++back) {
    const unsigned char b = p[n - back];
    if ((b & 0xC0) == 0x80) continue;  // continuation: look further back
    const size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return need > back ? back : 0;
  }
  return 0;
}

char AnsiOf(char32_t cp) {
  const int b = UnicodeToCp1251(cp);
  return b < 0 ? '?' : static_cast<char>(b);
}

std::string FolderWithDelimiter(std::string f) {
  if (!f.empty() && f.back() != '/') f += '/';
  return f;
}

// The bytes of a file could not be read at the place of a block.
class EBlockUnreadable : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace

TFVisorStreamOpen& FVisorStreamOpen() {
  static TFVisorStreamOpen open = [](const std::string& Name) -> std::unique_ptr<TByteStream> {
    return std::make_unique<TFileByteStream>(Name, TFileOpenMode::fmOpenRead);
  };
  return open;
}

std::string IFVisorHost::ExtractFile(TMDEFileInfo& File, const std::string& Folder) {
  throw Exception(StrFormat("Не удалось распаковать файл \"%s\" в директорию \"%s\".",
                            File.Attrs()->FullName().c_str(), Folder.c_str()));
}

TOperThreadFVisor::TOperThreadFVisor(TMDEFileInfos& Files, IFVisorHost& Host, const std::string& TempFolder)
    : FFileInfos(Files), FHost(Host), FTempFolder(FolderWithDelimiter(TempFolder)) {
  for (int32_t i = 0; i < FFileInfos.Count(); ++i)
    FTotalFileSizeSum += static_cast<uint64_t>(std::max<int64_t>(FFileInfos[i]->Attrs()->FileSize, 0));
  FHost.AttachVisor(*this);
}

TOperThreadFVisor::~TOperThreadFVisor() {
  try {
    Close();
  } catch (...) {
    LogDroppedFailure("Ошибка в методе TOperThreadFVisor.Close().");
  }
  try {
    LogBuffWriteSTClear();
  } catch (...) {
    LogDroppedFailure("Ошибка в методе TOperThreadFVisor.LogBuffWriteSTClear().");
  }
}

void TOperThreadFVisor::LogBuffWriteSTClear() {
  try {
    for (int32_t i = 0; i < FFileInfos.Count(); ++i) CloseServiceTagLog(*FFileInfos[i]);
  } catch (...) {
    RaiseWrapped("Ошибка освобождения ST-буферов в TOperThreadFVisor.LogBuffWriteSTClear().");
  }
}

bool TOperThreadFVisor::HasNextInfo() {
  std::lock_guard lock(HasInfoCriticalSection);
  return fOpening || fStream != nullptr || FFileIndex < FFileInfos.Count() - 1;
}

void TOperThreadFVisor::SetStream(std::shared_ptr<TByteStream> Stream) {
  std::lock_guard lock(HasInfoCriticalSection);
  fStream = std::move(Stream);
}

void TOperThreadFVisor::FileIndexNextExistsSet() {
  // Other threads ask HasNextInfo while the index moves.
  std::lock_guard lock(HasInfoCriticalSection);
  try {
    const int32_t count = FFileInfos.Count();
    for (;;) {
      ++FFileIndex;
      if (FFileIndex >= count) {
        FFileIndex = count;
        const bool* mark = count > 0 ? FFileInfos[count - 1]->Attrs()->PCorrupted() : nullptr;
        fLastFileCorrupted = mark && *mark;
        return;
      }
      TMDEFileAttributes* a = FFileInfos[FFileIndex]->Attrs();
      const bool corrupted = a->PCorrupted() && *a->PCorrupted();
      fLastFileCorrupted = corrupted && FFileIndex == count - 1;
      const bool missing = !a->UseArchExtrsManager && !IsExistingFile(a->FullName()) && a->ArchFileName.empty();
      if (missing || corrupted) continue;
      return;
    }
  } catch (...) {
    RaiseWrapped("Ошибка в TOperThreadFVisor.FileIndexNextExistsSet().");
  }
}

void TOperThreadFVisor::Open() {
  if (FWorking) return;
  // Between closing one file and having the next one open (or refused) a
  // next file is still there for whoever asks.
  struct TOpening {
    TOperThreadFVisor& V;
    explicit TOpening(TOperThreadFVisor& v) : V(v) { Set(true); }
    ~TOpening() { Set(false); }
    void Set(bool Value) {
      std::lock_guard lock(V.HasInfoCriticalSection);
      V.fOpening = Value;
    }
  } opening(*this);
  if (fStream) Close();
  fIsTableClosed = false;
  FileIndexNextExistsSet();
  const std::string folder = FTempFolder + NewGuidHex() + "/";
  if (FFileIndex >= FFileInfos.Count()) return;
  bool extractFailed = false;
  std::string readName;
  try {
    FFileInfo = FFileInfos[FFileIndex];
    TMDEFileAttributes* a = FFileInfo->Attrs();
    LogMsg(StrFormat("\tКонтроль файла \"%s\". СТАРТ. %s", a->FullName().c_str(),
                     GetSystemResourcesText(false).c_str()));
    if ((!a->UseArchExtrsManager && IsExistingFile(a->FullName())) || a->ArchFileName.empty()) {
      readName = a->FullName();
    } else {
      if (!FHost.SpaceToExtract(*FFileInfo)) {
        // Unpacking would fill the drive: the session ends in order, the
        // file stays unread.
        ShowInformation("Выполнение операции прекращено.");
        FHost.BreakSession();
        throw EExceptionSkipBlock(StrFormat("Пропускаем файл \"%s\".", a->FullName().c_str()));
      }
      std::string error;
      try {
        if (!MakeFolders(folder.substr(0, folder.size() - 1), error)) throw Exception(error);
        fExtractFolder = folder;
        readName = FHost.ExtractFile(*FFileInfo, folder);
        // The member must lie in its own folder: nothing else is ever
        // removed when the file is closed.
        if (readName.empty() || readName.compare(0, folder.size(), folder) != 0 ||
            readName.find("/..") != std::string::npos)
          throw Exception("");
        a->TempFileName = readName;
        a->PrepFileData(readName);
      } catch (...) {
        extractFailed = true;
        if (a->PCorrupted()) *a->PCorrupted() = true;
        if (a->PCorruptedLControl()) *a->PCorruptedLControl() = true;
        LogMsg(StrFormat("Невозможно извлечь файл \"%s\" при выполнении TOperThreadFVisor.Open(). Произошла ошибка : "
                         "%s",
                         a->FullName().c_str(), detail::CurrentExceptionText().first.c_str()));
        // The person watching is told at once; nobody watching, the run
        // goes on after half a minute.
        const int answer =
            ShowTimedTaskMessage("Ошибка", StrFormat("Архив %s поврежден. Невозможно извлечь файл.", a->ArchFileName.c_str()),
                                 tmkError, tbOk | tbCancel, mrOk, 30);
        a->TempFileName.clear();
        RemoveFolderTree(folder);
        fExtractFolder.clear();
        if (answer == mrAbort)
          FHost.BreakSession();
        else
          FHost.ExtractFailed(*FFileInfo);
        throw EExceptionSkipBlock(StrFormat("Не удалось распаковать файл \"%s\" в директорию \"%s\".",
                                            a->FullName().c_str(), folder.c_str()));
      }
    }
    if (FHost.StopExec())
      throw EExceptionSkipBlock(StrFormat("Пропускаем файл \"%s\".", a->FullName().c_str()));
    fFormat = FHost.FileFormat(*FFileInfo);
    SetStream(FVisorStreamOpen()(readName));
  } catch (const EExceptionSkipBlock&) {
    throw;
  } catch (...) {
    if (extractFailed) throw;
    RaiseWrapped("Ошибка открытия/переключения FVisor-а на следующий файл в TOperThreadFVisor.Open().");
  }
  fNextBlockOffset = 0;
  OpenServiceTagLog(*FFileInfo);
  if (fStream->Size() > 0) fFileOpened = FWorking = true;
}

void TOperThreadFVisor::Close() {
  try {
    SetStream(nullptr);
    if (FFileInfo) {
      TMDEFileAttributes* a = FFileInfo->Attrs();
      if (!a->TempFileName.empty() && a->TempFileName != a->FullName()) {
        DeleteFileOrLog(a->TempFileName);
      }
      a->TempFileName.clear();
    }
    if (!fExtractFolder.empty()) RemoveFolderTree(fExtractFolder);
    fExtractFolder.clear();
    FFileInfo = nullptr;
    fFileOpened = false;
    FWorking = false;
  } catch (...) {
    FWorking = false;
    RaiseWrapped("Ошибка в TOperThreadFVisor.Close().");
  }
}

bool TOperThreadFVisor::GetBlock(TOperThreadBlockDescriptor& Block, TFailedBlockFileWriter& Writer,
                                 TOperThreadWorker* Worker) {
  Block.BadSizeRejectData = &FRejectedFileSizeSum;
  auto markFile = [&] {
    Block.SetFileIndex(std::max(FFileIndex, 0));
    if (FFileInfo)
      Block.SetFileInfo(FFileInfo);
    else if (FFileIndex >= 0 && FFileIndex < FFileInfos.Count())
      Block.SetFileInfo(FFileInfos[FFileIndex]);
  };
  // After a failure of the read, which goes on: the file's own close
  // failure is only logged.
  auto closeQuietly = [&] {
    try {
      Close();
    } catch (...) {
      LogDroppedFailure("Ошибка в методе TOperThreadFVisor.Close() после сбоя чтения блока.");
    }
  };
  try {
    return GetBlockInner(Block, Writer);
  } catch (const EZavekException&) {
    throw;
  } catch (const EExceptionSkipBlock& e) {
    markFile();
    closeQuietly();
    throw EExceptionSkipBlock(e.what(), e.IsSignificantException(), Worker);
  } catch (const EEncodingError&) {
    markFile();
    TMDEFileInfo* file = Block.FileInfo();
    closeQuietly();
    FBlockIndex = 0;
    if (file) FHost.EncodingError(*file);
    throw EExceptionSkipBlock("", false, Worker);
  } catch (const EHeaderException&) {
    closeQuietly();
    throw;
  } catch (const EBlockUnreadable&) {
    // The file ends for the run where its bytes could not be read: the
    // caller reports the block that could not be had and goes on with the
    // next file.
    markFile();
    closeQuietly();
    FBlockIndex = 0;
    Block.SetBuffLen(0);
    Block.BuffIn()[0] = 0;
    Block.IsLast = false;
    return false;
  } catch (...) {
    RaiseWrapped("Ошибка в методе TOperThreadFVisor.GetBlock().");
  }
}

bool TOperThreadFVisor::GetBlockInner(TOperThreadBlockDescriptor& d, TFailedBlockFileWriter& w) {
  if (!fStream && HasNextInfo()) Open();
  if (!fStream) {
    d.SetFileIndex(std::max(FFileIndex, 0));
    d.SetFileInfo(FFileIndex >= 0 && FFileIndex < FFileInfos.Count() ? FFileInfos[FFileIndex] : nullptr);
    d.IsLast = true;
    d.SetBuffLen(0);
    return false;
  }
  if (fStream->Size() == 0) {
    d.SetFileIndex(FFileIndex);
    d.SetFileInfo(FFileInfo);
    FHost.FileSelected(FFileIndex, *FFileInfo);
    const std::string empty =
        StrFormat("Файл %s имеет нулевой размер, пропускаем его", FFileInfo->Attrs()->FullName().c_str());
    // Where an empty file is a finding of its own, it ends like a file its
    // header skips: registered, unread, without a failure of its reading.
    if (FHost.EmptyFile(*FFileInfo)) {
      d.IsFirst = d.IsLast = true;
      d.SetBuffLen(0);
      throw EHeaderException(empty);
    }
    throw EExceptionSkipBlock(empty);
  }
  const int32_t requested = d.BuffLen();
  // Below this a character of 4 bytes could never pass and the cutting
  // would stand still.
  if (requested < 8) throw Exception(StrFormat("Размер блока данных %d слишком мал.", requested));

  d.BlockStartsFromBad = false;
  d.BadStartsFromBlock = false;
  d.RejectedTail = false;
  d.SetFictive(false);
  d.BadBlocksLinesCount = 0;
  d.IsFirst = fStream->Position() == 0;
  fPrevBlockIsBad = false;
  bool firstPass = d.IsFirst;
  bool good = false;
  for (;;) {
    FHost.WaitWhilePaused();
    d.BlckOff = fNextBlockOffset;
    w.ResetFile();
    const bool firstOfFile = firstPass;
    d.DropDeferredHead();
    fDeferredFile.reset();
    fTailCut = -1;
    fLastEndPassed = false;
    if (firstOfFile || !ReadTailFirst(d, requested))
      ReadConverted(d, firstOfFile ? requested - 4 : requested, firstOfFile);
    d.IsLast = fStream->Position() >= fStream->Size();
    if (d.FileIndex() != FFileIndex || d.FileInfo() != FFileInfo) {
      d.SetFileIndex(FFileIndex);
      d.SetFileInfo(FFileInfo);
      FHost.FileSelected(FFileIndex, *FFileInfo);
      SetFileDelimiters(d);
    }
    if (firstOfFile) {
      d.WritePageCode(fPageCode);
      if (fPageCode != pcWIN1251 && fPageCode != pcDOS866 && fPageCode != pcUTF16LE && fPageCode != pcUTF8) {
        d.SetBuffLen(0);
        FProcessedFileSizeSum += static_cast<uint64_t>(fStream->Size());
        throw EExceptionSkipBlock(
            StrFormat("**Сбой чтения заголовка файла. Кодировка файла \"%s\" не поддерживается.",
                      std::string(enumPageCodeInfos[fPageCode].Note).c_str()));
      }
      TFVisorHeader header = FHost.ReadFileHeader(d, fPageCode);
      header.Position = std::clamp<int64_t>(header.Position, 0, d.BuffLen());
      fHeaderValid = header.Valid && !header.Empty;
      if (header.DBFRecordLen > 0) fFormat.DBFRecordLen = header.DBFRecordLen;
      FProcessedFileSizeSum += static_cast<uint64_t>(header.Position);
      if (fFormat.Fmt == ffTXT && header.Position > 0 &&
          (header.Position == d.BuffLen() || header.Position >= kHeaderAsDataLimit)) {
        // The block already starts at the file's first data byte: it is read
        // as data from there.
        FProcessedFileSizeSum -= static_cast<uint64_t>(header.Position);
        header.Position = 0;
      } else if (fFormat.Fmt == ffXML && !header.Valid) {
        FProcessedFileSizeSum -= static_cast<uint64_t>(header.Position);
        header.Position = 0;
      }
      firstPass = false;
      FStateNL = header.StateNL;
      if (header.Position != 0) {
        const int64_t pos = fMarkLen + RawLenOfChars(header.Position);
        fStream->Seek(pos, TSeekOrigin::soBeginning);
        fNextBlockOffset = pos;
        continue;  // the header belongs to no block
      }
      good = d.IsLast;
    } else {
      FStateNL = stnlNot;
      good = true;
    }

    ++FBlockIndex;
    w.NumBlock = FBlockIndex;
    w.SetFileName(FFileInfo->Attrs()->FullName());
    const bool abnormal = FFileInfo->FTableAbnormalyEnd.load();
    if (!d.IsLast) {
      good = !abnormal && AlignToRowDelim(d);
      if (!good) RejectBlock(d, w);
    } else if (fFormat.Fmt == ffXML && !fIsTableClosed) {
      if (fLastEndPassed) fIsTableClosed = true;
      good = (fLastEndPassed || AlignToRowDelimLast(d, w)) && !abnormal;
    }
    if ((good || d.IsLast) && fPrevBlockIsBad) {
      d.ReadDeferredHead();
      if (fFormat.Fmt == ffTXT) {
        CloseRejectedRecord(d, w);
      } else if (StartsWithRecord(d)) {
        if (!d.IsLast) w.WriteDelimString(-1, pbNoneEnd);
      } else {
        d.BlockStartsFromBad = true;
      }
    }
    fPrevBlockIsBad = !good;
    if (fStream->Position() >= fStream->Size() || good) break;
  }
  d.BlockNum = FBlockIndex;
  if (d.IsLast) {
    Close();
    FBlockIndex = 0;
  }
  return good;
}

bool TOperThreadFVisor::ReadTailForHeader(std::string_view TableDelim, int64_t TailSize,
                                          const std::function<bool(const char*, int32_t)>& ReadEnd) {
  if (!fStream || TableDelim.empty() || TailSize <= 0) return false;
  const int64_t saved = fStream->Position();
  bool taken = false;
  try {
    const int64_t size = fStream->Size();
    int64_t from = std::max<int64_t>(size - TailSize, 0);
    const TEncoding* enc = fFileEncoding ? fFileEncoding : &TEncoding::Ansi();
    // A tail of a UTF-16 file starts on a whole code unit.
    if (IsUtf16CodePage(enc->CodePage()) && (from - fMarkLen) % 2 != 0) ++from;
    fStream->Seek(from, TSeekOrigin::soBeginning);
    std::string tail(static_cast<size_t>(size - from), '\0');
    size_t got = 0;
    while (got < tail.size()) {
      const size_t n = fStream->Read(tail.data() + got, tail.size() - got);
      if (n == 0) break;
      got += n;
    }
    tail.resize(got);
    if (enc->CodePage() != kCodePage1251) {
      // A character cut by the tail's start is not part of the header.
      if (enc->CodePage() == kCodePageUtf8)
        while (!tail.empty() && (static_cast<unsigned char>(tail.front()) & 0xC0) == 0x80) tail.erase(0, 1);
      tail = TEncoding::Ansi().FromUtf8(enc->ToUtf8(tail));
    }
    const int64_t at = static_cast<int64_t>(tail.size()) >= static_cast<int64_t>(TableDelim.size())
                           ? SearchBack(tail.data(), static_cast<int64_t>(tail.size() - TableDelim.size()), TableDelim,
                                        true)
                           : -1;
    if (at >= 0) {
      fIsTableClosed = true;
      const size_t behind = static_cast<size_t>(at) + TableDelim.size();
      if (behind < tail.size())
        taken = ReadEnd(tail.data() + behind, static_cast<int32_t>(tail.size() - behind));
    }
  } catch (const EExceptionSkipBlock&) {
    fStream->Seek(saved, TSeekOrigin::soBeginning);
    throw;
  } catch (...) {
    try {
      fStream->Seek(saved, TSeekOrigin::soBeginning);
    } catch (...) {
      LogDroppedFailure("Ошибка возврата к началу XML-файла после сбоя чтения заголовка.");
    }
    RaiseWrapped("Сбой чтения заголовка XML-файла в TFReadHeader.ReadHeaderXML().");
  }
  fStream->Seek(saved, TSeekOrigin::soBeginning);
  return taken;
}

bool TOperThreadFVisor::ReadTailFirst(TOperThreadBlockDescriptor& d, int32_t want) {
  // The window is far longer than a record, so the delimiter is nearly
  // always in it; a smaller block gets a quarter of itself.
  constexpr int32_t kCutWindow = 65536;
  const std::string delim = RowDelimOf();
  const int32_t tail = std::min(want / 4, kCutWindow);
  // Only a block that is cut on its end alone: not the read a file's header
  // is taken from (the caller never asks for it), nor one after a rejected
  // block (its start is looked at), nor bytes that are converted. The
  // first block read again behind its header is cut like any other.
  if (!fDeferHeads || fPrevBlockIsBad || fPageCode != pcWIN1251 ||
      (fFormat.Fmt != ffTXT && fFormat.Fmt != ffXML) || FFileInfo->FTableAbnormalyEnd.load() || delim.empty() ||
      tail <= static_cast<int32_t>(delim.size()))
    return false;
  // The block is read later through a positional read of the file itself.
  auto file = std::dynamic_pointer_cast<const TFileByteStream>(fStream);
  if (!file) return false;
  const int64_t start = fStream->Position();
  const int64_t left = fStream->Size() - start;
  if (left <= 0) return false;
  // The window is read into the visor's own buffer: the block's buffer is
  // left untouched for the thread that parses it.
  const auto readWindow = [&](int64_t at, int32_t n) {
    fCutWindow.resize(static_cast<size_t>(n));
    fStream->Seek(at, TSeekOrigin::soBeginning);
    int32_t got = 0;
    try {
      while (got < n) {
        const size_t r = fStream->Read(fCutWindow.data() + got, static_cast<size_t>(n - got));
        if (r == 0) break;
        got += static_cast<int32_t>(r);
      }
    } catch (const std::exception&) {
      return false;  // the whole read that follows reports it
    }
    return got == n;
  };
  const auto keep = [&](int32_t len) {
    d.SetEncoding(fFileEncoding);
    d.SetBuffLen(len);
    fRawUsed = len;
    fDeferredFile = file;
    fDeferredOffset = start;
    d.DeferHead(std::move(file), start);
    return true;
  };
  if (left <= want) {
    // The file's last block: it is cut by its own rules, which look only
    // at its end.
    const auto len = static_cast<int32_t>(left);
    if (fFormat.Fmt == ffXML && !fIsTableClosed) {
      const int32_t n = std::min(tail, len);
      if (!readWindow(start + len - n, n) || !LastEndPasses(fCutWindow.data(), n)) {
        // The end is cut off or rejected: the whole block is read as usual.
        fStream->Seek(start, TSeekOrigin::soBeginning);
        return false;
      }
      fLastEndPassed = true;
    }
    fStream->Seek(0, TSeekOrigin::soEnd);
    return keep(len);
  }
  const int32_t head = want - tail;
  const int64_t at = readWindow(start + head, tail)
                         ? SearchBack(fCutWindow.data(), int64_t{tail} - static_cast<int64_t>(delim.size()), delim,
                                      fFormat.Fmt == ffXML)
                         : -1;
  if (at < 0) {
    // A record longer than the window, or a file that shrank: the whole
    // block is read as usual.
    fStream->Seek(start, TSeekOrigin::soBeginning);
    return false;
  }
  fTailCut = head + static_cast<int32_t>(at) + static_cast<int32_t>(delim.size());
  return keep(want);
}

bool TOperThreadFVisor::LastEndPasses(const char* p, int32_t len) const {
  const TLastEnd e = MeasureLastEnd(p, len, RowDelimOf(), "</" + fFormat.TableTagName + ">", "<!--", "-->");
  // Either search could reach further back than the window: only an end
  // that shows both is judged here.
  return e.RowAt >= 0 && e.TableAt >= 0 && e.Passes;
}

TOperThreadFVisor::TLastEnd TOperThreadFVisor::MeasureLastEnd(const char* p, int32_t len, std::string_view rowDelim,
                                                               std::string_view tableDelim,
                                                               std::string_view commentOpen,
                                                               std::string_view commentClose) {
  TLastEnd e;
  const auto rowLen = static_cast<int32_t>(rowDelim.size());
  e.RowAt = SearchBack(p, int64_t{len} - rowLen, rowDelim, true);
  e.TableAt = SearchBack(p, int64_t{len} - static_cast<int64_t>(tableDelim.size()), tableDelim, true);
  if (e.RowAt < 0) return e;
  const int32_t closingLen = e.TableAt < 0 ? 0 : static_cast<int32_t>(len - e.TableAt);
  e.TailStart = static_cast<int32_t>(e.RowAt) + rowLen;
  for (int k = 0; k < 3 && e.TailStart < len && (p[e.TailStart] == '\r' || p[e.TailStart] == '\n'); ++k)
    ++e.TailStart;
  e.TailLen = len - e.TailStart;
  const int32_t beforeClosing = e.TailLen - closingLen;
  e.Passes = e.TailLen == closingLen ||
             (beforeClosing >= 0 &&
              SkipBlanksAndComments(p, len, e.TailStart, commentOpen, commentClose) >= beforeClosing);
  return e;
}

void TOperThreadFVisor::ReadConverted(TOperThreadBlockDescriptor& d, int32_t want, bool firstOfFile) {
  char* buf = d.BuffIn();
  size_t got = 0;
  while (got < static_cast<size_t>(want)) {
    size_t n = 0;
    try {
      n = fStream->Read(buf + got, static_cast<size_t>(want) - got);
    } catch (const std::exception& e) {
      throw EBlockUnreadable(e.what());
    }
    if (n == 0) break;
    got += n;
  }
  if (firstOfFile) {
    const std::string_view head(buf, std::min<size_t>(got, 4));
    enumPageCode declared = fFormat.DeclaredPage;
    if (declared == pcNONE || declared == pcUNKNOWN) declared = pcWIN1251;
    bool noMark = false;
    fPageCode = DetectPageCodeByBOM(head, declared, noMark, true);
    if (fPageCode == pcNONE || fPageCode == pcUNKNOWN) fPageCode = pcWIN1251;
    FFileInfo->Attrs()->SetPageCode(fPageCode);
    fFileEncoding = &TEncoding::Ansi();
    const int markLen = PageCodeToEncoding(fPageCode, fFileEncoding);
    fMarkLen = noMark ? 0 : markLen;
  }
  d.SetEncoding(fFileEncoding);
  const bool atEnd = fStream->Position() >= fStream->Size();
  const size_t skip = firstOfFile ? static_cast<size_t>(std::min<int64_t>(fMarkLen, static_cast<int64_t>(got))) : 0;
  if (firstOfFile) FProcessedFileSizeSum += skip;
  size_t out = 0;
  switch (fPageCode) {
    case pcDOS866: {
      const auto& table = Cp866ToCp1251Table();
      for (size_t i = 0; i < got; ++i) buf[i] = table[static_cast<unsigned char>(buf[i])];
      out = got;
      fRawUsed = static_cast<int64_t>(got);
      break;
    }
    case pcUTF8: {
      size_t len = got - skip;
      const auto* raw = reinterpret_cast<const unsigned char*>(buf + skip);
      const size_t cut = atEnd ? 0 : Utf8CutTail(raw, len);
      if (cut > 0) {
        fStream->Seek(-static_cast<int64_t>(cut), TSeekOrigin::soCurrent);
        len -= cut;
      }
      fRaw.assign(buf + skip, buf + skip + len);
      const auto* r = reinterpret_cast<const unsigned char*>(fRaw.data());
      for (size_t i = 0; i < len;) {
        char32_t cp = 0;
        const size_t n = Utf8SeqLen(r + i, len - i, cp);
        if (n == 0)
          throw EEncodingError(StrFormat("Недопустимая последовательность UTF-8 в позиции %lld.",
                                         static_cast<long long>(i)));
        buf[out++] = AnsiOf(cp);
        i += n;
      }
      fRawUsed = static_cast<int64_t>(len);
      break;
    }
    case pcUTF16LE: {
      size_t len = got - skip;
      size_t cut = len % 2;
      if (!atEnd && len - cut >= 2) {
        const auto* r = reinterpret_cast<const unsigned char*>(buf + skip);
        const unsigned unit = r[len - cut - 2] | (r[len - cut - 1] << 8);
        if (unit >= 0xD800 && unit <= 0xDBFF) cut += 2;  // a pair cut in two
      }
      if (atEnd && cut == 1) throw EEncodingError("Нечётное число байтов в файле UTF-16.");
      if (cut > 0) {
        fStream->Seek(-static_cast<int64_t>(cut), TSeekOrigin::soCurrent);
        len -= cut;
      }
      fRaw.assign(buf + skip, buf + skip + len);
      const auto* r = reinterpret_cast<const unsigned char*>(fRaw.data());
      for (size_t i = 0; i < len; i += 2) {
        const char32_t unit = r[i] | (r[i + 1] << 8);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          const char32_t low = i + 3 < len ? (r[i + 2] | (r[i + 3] << 8)) : 0;
          if (low < 0xDC00 || low > 0xDFFF) throw EEncodingError("Непарный суррогат UTF-16.");
          buf[out++] = '?';
          i += 2;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
          throw EEncodingError("Непарный суррогат UTF-16.");
        } else {
          buf[out++] = AnsiOf(unit);
        }
      }
      fRawUsed = static_cast<int64_t>(len);
      break;
    }
    default:  // windows-1251 as it is; UTF-16BE is refused with the header
      out = got;
      fRawUsed = static_cast<int64_t>(got);
      break;
  }
  d.SetBuffLen(static_cast<int32_t>(out));
  buf[out] = 0;
}

int64_t TOperThreadFVisor::RawLenOfChars(int64_t Chars) const {
  switch (fPageCode) {
    case pcUTF8: {
      const auto* r = reinterpret_cast<const unsigned char*>(fRaw.data());
      const size_t n = fRaw.size();
      size_t i = 0;
      for (int64_t c = 0; c < Chars && i < n; ++c) {
        char32_t cp = 0;
        i += std::max<size_t>(Utf8SeqLen(r + i, n - i, cp), 1);
      }
      return static_cast<int64_t>(i);
    }
    case pcUTF16LE: {
      const auto* r = reinterpret_cast<const unsigned char*>(fRaw.data());
      const size_t n = fRaw.size();
      size_t i = 0;
      for (int64_t c = 0; c < Chars && i + 1 < n; ++c) {
        const unsigned unit = r[i] | (r[i + 1] << 8);
        i += unit >= 0xD800 && unit <= 0xDBFF ? 4 : 2;
      }
      return static_cast<int64_t>(std::min(i, n));
    }
    default:
      return Chars;
  }
}

void TOperThreadFVisor::UnreadTail(int32_t ConvertedLen, int32_t TailLen) {
  if (TailLen <= 0) return;
  const int64_t rawTail = fRawUsed - RawLenOfChars(ConvertedLen - TailLen);
  fStream->Seek(-rawTail, TSeekOrigin::soCurrent);
}

std::string TOperThreadFVisor::RowDelimOf() const {
  switch (fFormat.Fmt) {
    case ffTXT: return fFormat.RowDelim;
    case ffXML: return "</" + fFormat.RowTagName + ">";
    default: return {};
  }
}

void TOperThreadFVisor::SetFileDelimiters(TOperThreadBlockDescriptor& d) {
  d.RowStart.clear();
  d.CommentStart.clear();
  d.CommentClose.clear();
  d.TableDelim.clear();
  d.EndOfTable.clear();
  switch (fFormat.Fmt) {
    case ffTXT:
      d.RowDelim = RowDelimOf();
      break;
    case ffDBF:
      d.RowDelim.clear();
      break;
    case ffXML: {
      d.CommentStart = "<!--";
      d.CommentClose = "-->";
      d.RowStart = "\r\n<" + fFormat.RowTagName + " ";
      d.RowDelim = RowDelimOf();
      d.TableDelim = "</" + fFormat.TableTagName + ">";
      d.EndOfTable = AsciiSameText(d.TableDelim, "</TABLE>") ? "</TRANSPORT>" : "</RECSET>";
      break;
    }
    default:
      throw Exception(StrFormat("Неизвестный тип файла (%s).", FormatFileInfo(fFormat.Fmt).Note));
  }
  d.RowDelimLen = static_cast<int32_t>(d.RowDelim.size());
  d.TableDelimLen = static_cast<int32_t>(d.TableDelim.size());
}

bool TOperThreadFVisor::AlignToRowDelim(TOperThreadBlockDescriptor& d) {
  try {
    const int32_t len = d.BuffLen();
    int32_t newLen = -1;
    if (fFormat.Fmt == ffDBF) {
      // Without a record length, or with a block shorter than one record,
      // no whole record can be cut.
      const int32_t rec = fFormat.DBFRecordLen;
      if (rec <= 0 || len < rec) return false;
      newLen = len - len % rec;
    } else if (fTailCut >= 0) {
      newLen = fTailCut;  // found by the read of the block's end
    } else {
      const int64_t at = SearchBack(d.BuffIn(), int64_t{len} - d.RowDelimLen, d.RowDelim, fFormat.Fmt == ffXML);
      if (at < 0) return false;
      newLen = static_cast<int32_t>(at) + d.RowDelimLen;
    }
    UnreadTail(len, len - newLen);
    d.SetBuffLen(newLen);
    if (!d.HeadDeferred()) d.BuffIn()[newLen] = 0;
    fNextBlockOffset = d.BlckOff + newLen;
    return true;
  } catch (...) {
    RaiseWrapped("Ошибка выравнивания блока в TOperThreadFVisor.AlignToRowDelim().");
  }
}

int32_t TOperThreadFVisor::SkipBlanksAndComments(const TOperThreadBlockDescriptor& d, int32_t start) const {
  return SkipBlanksAndComments(d.BuffIn(), d.BuffLen(), start, d.CommentStart, d.CommentClose);
}

int32_t TOperThreadFVisor::SkipBlanksAndComments(const char* p, int32_t len, int32_t start, std::string_view open,
                                                 std::string_view close) {
  int32_t i = std::max(start, 0);
  while (i < len) {
    const char c = p[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
    } else if (!open.empty() && len - i >= static_cast<int32_t>(open.size()) && EqualAt(p + i, open, true)) {
      int32_t j = i + static_cast<int32_t>(open.size());
      while (j < len && !(len - j >= static_cast<int32_t>(close.size()) && EqualAt(p + j, close, true))) ++j;
      i = j < len ? j + static_cast<int32_t>(close.size()) : len;
    } else {
      break;
    }
  }
  return i - start;
}

bool TOperThreadFVisor::StartsWithRecord(const TOperThreadBlockDescriptor& d) const {
  if (fFormat.Fmt != ffXML) return true;
  const int32_t at = SkipBlanksAndComments(d, 0);
  std::string_view start = d.RowStart;
  if (start.starts_with("\r\n")) start.remove_prefix(2);
  return d.BuffLen() - at >= static_cast<int32_t>(start.size()) && EqualAt(d.BuffIn() + at, start, true);
}

bool TOperThreadFVisor::AlignToRowDelimLast(TOperThreadBlockDescriptor& d, TFailedBlockFileWriter& w) {
  try {
    fStream->Seek(0, TSeekOrigin::soEnd);
    char* p = d.BuffIn();
    const int32_t len = d.BuffLen();
    const TLastEnd e = MeasureLastEnd(p, len, d.RowDelim, d.TableDelim, d.CommentStart, d.CommentClose);
    const int32_t tailStart = e.TailStart;
    const int32_t tailLen = e.TailLen;
    bool result = false;
    if (e.RowAt >= 0) {
      if (e.Passes) {
        result = true;
      } else {
        w.WriteDelimString(-1, pbNoneStart);
        w.SaveBlock(p + tailStart, tailLen, &FRejectedFileSizeSum);
        w.WriteDelimString(-1, pbEnd);
        if (!w.CloseFile(false)) FFailedMan.AddFileInfo(w, FBlockIndex);
        d.RejectedTail = true;
        // The block ends after its last record; the closing tags are kept
        // behind its end, where no parser reads them.
        d.SetBuffLen(tailStart);
        p[tailStart] = 0;
        result = true;
      }
    } else {
      d.SetFictive(true);
      if (!fPrevBlockIsBad) w.WriteDelimString(-1, pbNoneStart);
      w.SaveBlock(p, len, nullptr);
      w.WriteDelimString(-1, pbEnd);
      if (!w.CloseFile(false)) FFailedMan.AddFileInfo(w, FBlockIndex);
      d.RejectedTail = true;
      if (e.TableAt < 0) {
        FProcessedFileSizeSum += static_cast<uint64_t>(len);
        // The parser gets a closed document. The block's buffer holds at
        // least as many bytes as were read; a block too small for the
        // closing tags stays empty.
        const std::string closed = d.TableDelim + "\r\n" + d.EndOfTable;
        const int32_t capacity = std::max(len, d.BuffLen());
        const int32_t n = closed.size() <= static_cast<size_t>(capacity) ? static_cast<int32_t>(closed.size()) : 0;
        std::memcpy(p, closed.data(), static_cast<size_t>(n));
        d.SetBuffLen(n);
        p[n] = 0;
        FProcessedFileSizeSum -= static_cast<uint64_t>(n);
      }
    }
    fIsTableClosed = true;
    return result;
  } catch (...) {
    RaiseWrapped("Ошибка выравнивания блока в TOperThreadFVisor.AlignToRowDelimLast().");
  }
}

// A delimited-text block is rejected only when it holds no row delimiter: a
// record longer than the block. The block after it begins with the rest of
// that record, up to its first row delimiter: the rest joins the rejected
// fragment; the parser, told by BlockStartsFromBad, passes over it and counts
// the record, and the block's save reports it at its number in the file.
void TOperThreadFVisor::CloseRejectedRecord(TOperThreadBlockDescriptor& d, TFailedBlockFileWriter& w) {
  const int32_t len = d.BuffLen();
  const int64_t at = d.RowDelimLen > 0 ? SearchForward(d.BuffIn(), len, d.RowDelim) : -1;
  const int32_t rest = at < 0 ? len : static_cast<int32_t>(at) + d.RowDelimLen;
  w.SaveBlock(d.BuffIn(), rest, nullptr);
  w.WriteDelimString(-1, at < 0 ? pbEnd : pbNoneEnd);
  d.BlockStartsFromBad = true;
}

void TOperThreadFVisor::RejectBlock(TOperThreadBlockDescriptor& d, TFailedBlockFileWriter& w) {
  d.ReadDeferredHead();
  d.BlockNum = FBlockIndex;
  const bool abnormal = FFileInfo->FTableAbnormalyEnd.load();
  if (d.IsFirst)
    w.WriteDelimString(-1, fHeaderValid ? pbStartRecBlock : pbStartFile);
  else if (!fPrevBlockIsBad && !abnormal)
    w.WriteDelimString(-1, pbNoneStart);
  w.SaveBlock(d.BuffIn(), d.BuffLen(), &FRejectedFileSizeSum);
  FHost.BlockRejected();
  if (!w.CloseFile(false)) FFailedMan.AddFileInfo(w, FBlockIndex);
  const char* p = d.BuffIn();
  const int32_t len = d.BuffLen();
  for (int32_t i = 0; i < len; ++i)
    if (p[i] == '\n' || (p[i] == '\r' && (i + 1 >= len || p[i + 1] != '\n'))) ++d.BadBlocksLinesCount;
  fNextBlockOffset = d.BlckOff + len;
}

}  // namespace zavek
