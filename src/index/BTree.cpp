#include "index/BTree.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <queue>
#include <string_view>

#include "Common/system/SystemInfo.h"
#include "datafiles/BufferLibrary.h"
#include "index/FileBytes.h"
#include "index/IndexesManager.h"
#include "platform/Cp1251Case.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"

namespace zavek {

using namespace btree;

namespace {

// ---- the page and key-record layout ----------------------------------------------

constexpr int32_t kLinksOff = 12;
constexpr int32_t kRecRef1 = 0, kRecRef2 = 8, kRecRef3 = 16, kRecLen = 24, kRecKey = 28, kRecDup = 156;
// Descending further than this from the root means the links form a cycle:
// a tree built here is far shallower (every page but the root holds about
// half a page of keys).
constexpr int32_t kMaxDepth = 32;
constexpr const char kVersion[] = "01.02";

int32_t Count(const char* page) { return GetI32(page); }
void SetCount(char* page, int32_t n) { PutI32(page, n); }
char* LinkPtr(char* page, int32_t i) { return page + kLinksOff + i * kLnkSiz; }
int64_t Link(const char* page, int32_t i) { return GetI64(page + kLinksOff + i * kLnkSiz); }
void SetLink(char* page, int32_t i, int64_t v) { PutI64(LinkPtr(page, i), v); }
char* KeyAt(char* page, int32_t k) { return page + kKeyArB + (k - 1) * kKeySiz; }
const char* KeyAt(const char* page, int32_t k) { return page + kKeyArB + (k - 1) * kKeySiz; }
bool IsLeaf(const char* page) { return Link(page, 0) == 0; }

// Unsigned bytes from the first on; a key before every longer key it begins.
int CompareKey(const char* a, int32_t la, const char* b, int32_t lb) {
  const int c = std::memcmp(a, b, static_cast<size_t>(std::min(la, lb)));
  if (c != 0) return c;
  return la < lb ? -1 : (la > lb ? 1 : 0);
}

long long LL(int64_t v) { return static_cast<long long>(v); }

// Decimal text of a whole 64-bit number, nothing else.
bool ParseInt64(std::string_view text, int64_t& value) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && p == end && !text.empty();
}

}  // namespace

struct TBTree::TPathStep {
  int64_t Offs;
  char* Page;
  const TPathStep* Parent;  // nullptr for the root
  int32_t LinkInParent;     // the link of the parent that leads here
};

struct TBTree::TInsert {
  char Rec[kKeySiz] = {};
  char Promo[kKeySiz] = {};  // the middle key a split sends one level up
  int64_t PromoLnk = 0;      // the new right page of that split; 0 = none
};

namespace {

[[noreturn]] void RaiseCorrupt(const std::string& name, const std::string& detail) {
  throw Exception(WrapMessage(StrFormat("Файл индекса \"%s\" повреждён.", name.c_str()), detail));
}

// The stored key length, refused when it exceeds the key area.
int32_t StoredKeyLen(const char* rec, const std::string& name, int64_t pageOff) {
  const int32_t len = GetI32(rec + kRecLen);
  if (len < 0 || len > kMaxKeyLen)
    RaiseCorrupt(name, StrFormat("Некорректная длина ключа %d на странице по смещению %lld.", len, LL(pageOff)));
  return len;
}

void GetRefs(const char* rec, int64_t& Ref1, int64_t& Ref2, int64_t& Ref3) {
  Ref1 = GetI64(rec + kRecRef1);
  Ref2 = GetI64(rec + kRecRef2);
  Ref3 = GetI64(rec + kRecRef3);
}

// A stored key record's key against a searched key; a damaged stored
// length fails the comparison.
int CompareStoredKey(const char* rec, const std::string& name, int64_t pageOff, const char* key, int32_t keyLen) {
  try {
    return CompareKey(rec + kRecKey, StoredKeyLen(rec, name, pageOff), key, keyLen);
  } catch (...) {
    RaiseWrapped("Ошибка в методе CompareKey().");
  }
}

// Binary search over keys 1..Count; the position of an equal key found, or
// the position at which the key would be inserted (1..Count + 1).
int32_t PageKeyFnd(const char* page, int64_t pageOff, const std::string& name, const char* key, int32_t keyLen,
                   bool& found) {
  try {
    found = false;
    int32_t lo = 1, hi = Count(page);
    while (lo <= hi) {
      const int32_t mid = (lo + hi) / 2;
      const int c = CompareStoredKey(KeyAt(page, mid), name, pageOff, key, keyLen);
      if (c < 0) {
        lo = mid + 1;
      } else {
        hi = mid - 1;
        if (c == 0) {
          found = true;
          lo = mid;
        }
      }
    }
    return lo;
  } catch (...) {
    RaiseWrapped("Ошибка в методе TBTree.PageKeyFnd().");
  }
}

// Inserts a key record at pos of a page with room; the links from pos on
// move with their keys, link pos is left for the caller.
void PageKeyAdd(char* page, const char* rec, int32_t pos) {
  try {
    const int32_t n = Count(page);
    if (n >= kTreePw || pos < 1 || pos > n + 1)
      throw Exception(StrFormat("Нет места для ключа в позиции %d страницы с %d ключами.", pos, n));
    if (pos <= n) {
      std::memmove(KeyAt(page, pos + 1), KeyAt(page, pos), static_cast<size_t>(n - pos + 1) * kKeySiz);
      if (!IsLeaf(page))
        std::memmove(LinkPtr(page, pos + 1), LinkPtr(page, pos), static_cast<size_t>(n - pos + 1) * kLnkSiz);
    }
    std::memcpy(KeyAt(page, pos), rec, kKeySiz);
    SetCount(page, n + 1);
  } catch (...) {
    RaiseWrapped("Ошибка в методе TBTree.PageKeyAdd().");
  }
}

}  // namespace

// ---- the sorted build -----------------------------------------------------------

namespace {

// The first eight key bytes as one number that orders as the bytes do; the
// bytes after a short key are zero in its record, which orders a key before
// a longer one it begins (equal prefixes go on to the whole key).
uint64_t SortPrefix(const char* rec) {
  uint64_t v;
  std::memcpy(&v, rec + kRecKey, sizeof v);
  return __builtin_bswap64(v);
}

int CompareRecKeys(const char* a, const char* b) {
  return CompareKey(a + kRecKey, GetI32(a + kRecLen), b + kRecKey, GetI32(b + kRecLen));
}

}  // namespace

// The keys of a sorted build: 160-byte records in chunks of memory; when the
// memory budget is used up they are sorted and go to the spill file as one
// run. Equal keys keep the order a tree built key by key gives them: the
// newer one first.
struct TBTree::TSortedKeys {
  static constexpr int64_t kChunkRecs = 65536;
  static constexpr int64_t kRunBufRecs = 8192;  // records read from a run at a time
  struct TOrder {
    uint64_t Prefix;
    int64_t Index;
  };

  int64_t BudgetRecs = 0;
  int64_t Count = 0;
  std::vector<std::unique_ptr<char[]>> Chunks;
  std::FILE* Spill = nullptr;
  std::vector<int64_t> Runs;  // records in each run of the spill file, in the order written
  std::string Name;

  TSortedKeys(int64_t budgetBytes, std::string name)
      : BudgetRecs(std::max<int64_t>(budgetBytes / kKeySiz, kChunkRecs)), Name(std::move(name)) {}
  ~TSortedKeys() {
    if (Spill) std::fclose(Spill);
  }
  TSortedKeys(const TSortedKeys&) = delete;
  TSortedKeys& operator=(const TSortedKeys&) = delete;

  char* Rec(int64_t i) { return Chunks[static_cast<size_t>(i / kChunkRecs)].get() + (i % kChunkRecs) * kKeySiz; }

  void Add(const char* rec) {
    if (Count == BudgetRecs) SpillRun();
    if (Count / kChunkRecs == static_cast<int64_t>(Chunks.size()))
      Chunks.push_back(std::make_unique<char[]>(static_cast<size_t>(kChunkRecs * kKeySiz)));
    std::memcpy(Rec(Count++), rec, kKeySiz);
  }

  // The records held in memory in key order, the newer of equal keys first.
  std::vector<TOrder> Sorted() {
    std::vector<TOrder> order(static_cast<size_t>(Count));
    for (int64_t i = 0; i < Count; ++i) order[static_cast<size_t>(i)] = {SortPrefix(Rec(i)), i};
    std::sort(order.begin(), order.end(), [this](const TOrder& a, const TOrder& b) {
      if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
      const int c = CompareRecKeys(Rec(a.Index), Rec(b.Index));
      return c != 0 ? c < 0 : a.Index > b.Index;
    });
    return order;
  }

  void SpillRun() {
    if (!Spill) {
      // The spill file is made under a name no other file has, and has no
      // name once open: nothing is left behind by a build that fails or a
      // process that dies.
      const std::string parent = ExtractFileDir(Name);
      const std::string folder = parent.empty() ? std::string(".") : parent;
      const TPrivateFile made(folder, ExtractFileName(Name) + ".sort.");
      Spill = std::fopen(made.Path().c_str(), "r+be");
      if (!Spill)
        throw Exception(StrFormat("Не удалось создать файл сортировки ключей \"%s\".", made.Path().c_str()));
      std::setvbuf(Spill, nullptr, _IOFBF, 1 << 20);  // a run goes out in large writes
    }
    for (const TOrder& o : Sorted())
      if (std::fwrite(Rec(o.Index), kKeySiz, 1, Spill) != 1)
        throw Exception(StrFormat("Сбой записи файла сортировки ключей индекса \"%s\".", Name.c_str()));
    Runs.push_back(Count);
    Count = 0;
  }

  // Every record once, in key order, to sink(rec).
  template <class TSink>
  void ForEach(TSink&& sink) {
    if (!Spill) {
      for (const TOrder& o : Sorted()) sink(Rec(o.Index));
      return;
    }
    if (Count > 0) SpillRun();
    Chunks.clear();
    if (std::fflush(Spill) != 0)
      throw Exception(StrFormat("Сбой записи файла сортировки ключей индекса \"%s\".", Name.c_str()));
    struct TRun {
      int64_t Pos, End;
      std::vector<char> Buf;
      int64_t At = 0, Have = 0;
      const char* Head() const { return Buf.data() + At * kKeySiz; }
    };
    std::vector<TRun> runs;
    int64_t start = 0;
    for (int64_t n : Runs) {
      runs.push_back({start, start + n, std::vector<char>(static_cast<size_t>(kRunBufRecs * kKeySiz))});
      start += n;
    }
    auto refill = [this](TRun& r) {
      const int64_t n = std::min(kRunBufRecs, r.End - r.Pos);
      r.At = 0;
      r.Have = n;
      if (n == 0) return false;
      if (std::fseek(Spill, static_cast<long>(r.Pos * kKeySiz), SEEK_SET) != 0 ||
          std::fread(r.Buf.data(), kKeySiz, static_cast<size_t>(n), Spill) != static_cast<size_t>(n))
        throw Exception(StrFormat("Сбой чтения файла сортировки ключей индекса \"%s\".", Name.c_str()));
      r.Pos += n;
      return true;
    };
    // A later run holds newer keys: of equal keys, the later run's goes first.
    auto after = [&runs](size_t a, size_t b) {
      const int c = CompareRecKeys(runs[a].Head(), runs[b].Head());
      return c != 0 ? c > 0 : a < b;
    };
    std::priority_queue<size_t, std::vector<size_t>, decltype(after)> heads(after);
    for (size_t i = 0; i < runs.size(); ++i)
      if (refill(runs[i])) heads.push(i);
    while (!heads.empty()) {
      const size_t i = heads.top();
      heads.pop();
      TRun& r = runs[i];
      sink(r.Head());
      if (++r.At < r.Have || refill(r)) heads.push(i);
    }
  }
};

// Writes the sorted keys bottom-up: a page takes keys until it is full, the
// next key goes one level up and a new page follows it. Each level's open
// page is built in memory and written to the file once, when it is full or
// at the end; the pages of the right edge may hold fewer keys (or none).
class TBTree::TPageWriter {
 public:
  explicit TPageWriter(TBTree& tree) : T(tree) { Levels.emplace_back(T.FRootLnk); }

  void Add(const char* rec) {
    if (Count(Levels[0].Page.data()) < kTreePw)
      Append(0, rec);
    else
      Promote(1, rec);
  }

  // Writes the open pages; the offset of the root.
  int64_t Finish() {
    for (size_t h = 0; h < Levels.size(); ++h) Write(h);
    return Levels.back().Off;
  }

 private:
  struct TOpen {
    explicit TOpen(int64_t off) : Off(off), Page(kPageSize, '\0') {}
    int64_t Off;
    std::vector<char> Page;
  };

  void Append(size_t h, const char* rec) {
    char* page = Levels[h].Page.data();
    const int32_t n = Count(page);
    std::memcpy(KeyAt(page, n + 1), rec, kKeySiz);
    SetCount(page, n + 1);
  }

  // rec follows the full page of level h − 1 in level h.
  void Promote(size_t h, const char* rec) {
    if (h == Levels.size()) {
      Levels.emplace_back(T.TakePage());
      SetLink(Levels[h].Page.data(), 0, Levels[h - 1].Off);
      T.FTrLvMX = std::max(T.FTrLvMX, static_cast<int32_t>(Levels.size()));
    }
    if (Count(Levels[h].Page.data()) < kTreePw)
      Append(h, rec);
    else
      Promote(h + 1, rec);
    Write(h - 1);
    TOpen& below = Levels[h - 1];
    below.Off = T.TakePage();
    std::fill(below.Page.begin(), below.Page.end(), '\0');
    char* page = Levels[h].Page.data();
    SetLink(page, Count(page), below.Off);
  }

  void Write(size_t h) {
    char* p = nullptr;
    int32_t len = 0;
    T.FBufMan->GetDataPtr(Levels[h].Off, p, len);
    if (len < kPageSize) throw Exception(StrFormat("Страница по смещению %lld вне файла.", LL(Levels[h].Off)));
    std::memcpy(p, Levels[h].Page.data(), kPageSize);
  }

  TBTree& T;
  std::vector<TOpen> Levels;  // the open page of each level, the leaves first
};

// ---- life ------------------------------------------------------------------------

TBTree::TBTree() {
  FBufMan = NewFileBufferManager("", fbomRead);
  FBufMan->LogMsgAdd = ProgramLogMsgAdd;
  FPins.reserve(16);
}

TBTree::~TBTree() {
  // An owner that forgot to take its tree off the list of open trees leaves
  // no dangling entry there.
  OpenBTrees().Remove(this);
  try {
    Close();
  } catch (const std::exception& e) {
    LogText(e.what());
  }
}

void TBTree::ConfigureBuffer(int64_t ABufSize) {
  FBufMan->SetReadMode(fbmReadRundom);
  // A size asked for is set before the smaller block size, which would
  // otherwise first describe the whole default buffer in small blocks.
  if (ABufSize > 0) FBufMan->SetBuffSize(ABufSize);
  FBufMan->SetBlockSize(kPageSize);
  if (FBufMan->BlockSize() != kPageSize)
    throw Exception(StrFormat("Размер блока буфера %d не равен размеру страницы индекса %d.", FBufMan->BlockSize(),
                              kPageSize));
  if (ABufSize > 0) FBufMan->SetBuffSize(ABufSize);
}

int64_t TBTree::BuffSize() const { return FBufMan->BuffSize(); }

void TBTree::SetBuffSize(int64_t Value) {
  try {
    if (!FPins.empty()) throw Exception("Размер буфера нельзя менять во время добавления ключа.");
    FBufMan->SetBuffSize(Value);
  } catch (...) {
    RaiseWrapped("Сбой изменения размера буфера индекса.");
  }
}

int64_t TBTree::FileSize() const {
  if (FBufMan->FileInfos.Count() == 0) return 0;
  return FBufMan->FileInfos.Items[0]->FileSize;
}

void TBTree::CloseFiles() {
  for (const TPin& p : FPins) FBufMan->PermBlckDel(p.Page);
  FPins.clear();
  FBufMan->Close();
}

// ---- creating and opening ----------------------------------------------------

void TBTree::Init(const std::string& NameIdx, int64_t SizeDat, int32_t /*AMaxKeyLen*/, int64_t ABufSize) {
  try {
    if (FBTMode != btmClose) throw Exception(StrFormat("Индекс \"%s\" уже открыт.", FNameIdx.c_str()));
    FBTMode = btmInit;
    FNameIdx = NameIdx;
    FMaxKeyLen = kMaxKeyLen;
    FKeyCnt = 0;
    FTreeLv = 0;
    FTrLvMX = 1;
    FFaulted = false;
    FNeedFU = false;
    ConfigureBuffer(ABufSize);
    FNewOff = kPageSize;
    FSizeDat = std::max<int64_t>(SizeDat, 2 * kPageSize);
    const std::string folder = ExtractFileDir(NameIdx);
    TFileStatus status;
    if (!folder.empty()) Files().Stat(folder, status).Check();  // the system's text, not "not found"
    if (!folder.empty() && status.Kind != TFileKind::Folder)
      throw Exception(StrFormat("Указанный каталог не найден (%s).", folder.c_str()));
    if (BuffSize() / kPageSize < kMinBufferPages)
      throw Exception(StrFormat("Размер буфера %lld недостаточен для выполнения индексации.", LL(BuffSize())));
    MakeIdxFil(std::min(FSizeDat, kMaxFileStep));
    FBufMan->OpenFileName(FBuild->TempPath(), fbomReadWrite);
    PageGetNew(FRootLnk);
    IndexInfoSave();
  } catch (...) {
    try {
      CloseFiles();
    } catch (...) {
      // The failure of the initialisation goes on; this one is only logged.
      LogDroppedFailure("Ошибка в методе TBTree.CloseFiles() после сбоя инициализации индекса.");
    }
    FBuild.reset();
    FBTMode = btmClose;
    RaiseWrapped("Сбой инициализации индекса.");
  }
}

// The old index goes first, so that a build that never finishes leaves no
// index under the name; the new one grows in a temporary sibling.
void TBTree::MakeIdxFil(int64_t size) {
  try {
    Files().Remove(FNameIdx).Check();
    FBuild = std::make_unique<TAtomicFile>(FNameIdx);
    // The pages are touched through a mapped view: their space is taken now,
    // so that a full disk fails here and does not kill the process there.
    ReserveFileSpace(FBuild->TempPath(), 0, static_cast<uint64_t>(size));
  } catch (...) {
    FBuild.reset();
    RaiseWrapped(StrFormat("Ошибка создания файла индекса \"%s\" в TBTree.MakeIdxFil().", FNameIdx.c_str()));
  }
}

void TBTree::Open(const std::string& NameIdx, int64_t ABufSize) {
  try {
    if (FBTMode != btmClose) throw Exception(StrFormat("Индекс \"%s\" уже открыт.", FNameIdx.c_str()));
    FBTMode = btmRead;
    FNameIdx = NameIdx;
    FKeyCnt = 0;
    FFaulted = false;
    TFileStatus status;
    Files().Stat(NameIdx, status).Check();  // the system's text, not "not found"
    if (status.Kind != TFileKind::File)
      throw Exception(StrFormat("Указанный файл с индексом не найден (%s)", NameIdx.c_str()));
    ConfigureBuffer(ABufSize);
    // Searching never writes: the path to a page is kept in memory, so a
    // file that is only read is opened read-only.
    FBufMan->OpenFileName(NameIdx, fbomRead);
    IndexInfoLoad();
    PageGet(FRootLnk);
  } catch (...) {
    try {
      CloseFiles();
    } catch (...) {
      // The failure of the initialisation goes on; this one is only logged.
      LogDroppedFailure("Ошибка в методе TBTree.CloseFiles() после сбоя инициализации индекса.");
    }
    FBTMode = btmClose;
    RaiseWrapped("Сбой инициализации индекса.");
  }
}

void TBTree::IndexInfoSave() {
  try {
    const std::string text = StrFormat(
        "Description=B+Tree index (murk2 release)\r\nversion=%s\r\nkeylength=%d\r\nrootoffset=%lld\r\n", kVersion,
        FMaxKeyLen, LL(FRootLnk));
    constexpr size_t kMaxHeader = 512;
    if (text.size() > kMaxHeader)
      throw Exception(StrFormat("Размер служебной информации об индексе превышает размер страницы индекса (%zu > %zu)",
                                text.size(), kMaxHeader));
    char* p = nullptr;
    int32_t len = 0;
    FBufMan->GetDataPtr(0, p, len);
    std::memset(p, 0, kPageSize);
    std::memcpy(p, text.data(), text.size());
  } catch (...) {
    RaiseWrapped("Ошибка в методе TBTree.IndexInfoSave().");
  }
}

void TBTree::IndexInfoLoad() {
  try {
    char* p = nullptr;
    int32_t len = 0;
    FBufMan->GetDataPtr(0, p, len);
    std::string_view text(p, ::strnlen(p, static_cast<size_t>(len)));
    std::string_view version, keylength, rootoffset;
    bool haveKeyLength = false, haveRootOffset = false;
    while (!text.empty()) {
      size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      const size_t eq = line.find('=');
      if (eq == std::string_view::npos) continue;
      const std::string_view name = line.substr(0, eq), value = line.substr(eq + 1);
      if (Cp1251SameText(name, "version") && version.empty()) version = value;
      if (Cp1251SameText(name, "keylength") && !haveKeyLength) keylength = value, haveKeyLength = true;
      if (Cp1251SameText(name, "rootoffset") && !haveRootOffset) rootoffset = value, haveRootOffset = true;
    }
    if (version != kVersion)
      throw Exception(StrFormat("Индексный файл не соответствующей версии: получено \"%.*s\", ожидалось \"%s\".",
                                static_cast<int>(version.size()), version.data(), kVersion));
    int64_t keyLen = -1;
    // A key area larger than the page's 128 bytes cannot come from this
    // system: such a file is refused rather than searched past its records.
    if (!ParseInt64(keylength, keyLen) || keyLen < 0 || keyLen > kMaxKeyLen)
      throw Exception("Некорректная длина ключа.");
    int64_t root = -1;
    if (!ParseInt64(rootoffset, root) || root < kPageSize || root % kPageSize != 0 || root > FileSize() - kPageSize)
      throw Exception("Некорректная позииция корневой страницы.");
    FMaxKeyLen = static_cast<int32_t>(keyLen);
    FRootLnk = root;
  } catch (...) {
    RaiseWrapped("Сбой чтения заголовка индекса.");
  }
}

// ---- pages ---------------------------------------------------------------------

// A link read from a page must name a whole page of the file that is not the
// header; anything else means the file is damaged.
void TBTree::CheckLink(int64_t link, int64_t from) const {
  const int64_t end = FBTMode == btmInit ? FNewOff : FileSize();
  if (link < kPageSize || link % kPageSize != 0 || link > end - kPageSize)
    RaiseCorrupt(StrFormat("Некорректная ссылка %lld на странице по смещению %lld.", LL(link), LL(from)));
}

char* TBTree::PageGet(int64_t offset) {
  char* p = nullptr;
  int32_t len = 0;
  FBufMan->GetDataPtr(offset, p, len);
  const int32_t n = len < kPageSize ? -1 : Count(p);
  if (n < 0 || n > kTreePw)
    RaiseCorrupt(StrFormat("Некорректное количество ключей %d на странице по смещению %lld.", n, LL(offset)));
  return p;
}

char* TBTree::PageGetNew(int64_t& link) {
  try {
    const int64_t size = FileSize();
    if (FNewOff + kPageSize > size)
      throw Exception(StrFormat("ТРЫНДЕЦ !!! Достигнут конец файла, получить новую ПОЛНУЮ страницу по указанному "
                                "смещению нельзя (FileSize:%lld PageOffset:%lld).",
                                LL(size), LL(FNewOff + kPageSize)));
    char* p = nullptr;
    int32_t len = 0;
    FBufMan->GetDataPtr(FNewOff, p, len);
    link = FNewOff;
    FNewOff += kPageSize;
    // One insertion takes at most one page per level and a new root: the
    // file grows before the insertion that could lack them.
    FNeedFU = FNewOff + (static_cast<int64_t>(FTrLvMX) + 1) * kPageSize > size - 1;
    return p;
  } catch (...) {
    RaiseWrapped("Ошибка в TBTree.PageGetNew().");
  }
}

// A new page's offset for a page that is written later as a whole.
int64_t TBTree::TakePage() {
  if (FNeedFU || FNewOff + kPageSize > FileSize()) GrowFile();
  if (FNewOff + kPageSize > FileSize())
    throw Exception(StrFormat("Достигнут конец файла индекса (FileSize:%lld PageOffset:%lld).", LL(FileSize()),
                              LL(FNewOff + kPageSize)));
  const int64_t link = FNewOff;
  FNewOff += kPageSize;
  FNeedFU = FNewOff + (static_cast<int64_t>(FTrLvMX) + 1) * kPageSize > FileSize() - 1;
  return link;
}

void TBTree::BuildSorted() {
  try {
    if (FBTMode != btmInit || FKeyCnt != 0 || FFaulted)
      throw Exception("Упорядоченное построение индекса задаётся сразу после его создания.");
    // The gathered keys take memory of their own, which, unlike the pages of
    // the file, cannot be given back under pressure: half the buffer.
    if (!FSorted) FSorted = std::make_unique<TSortedKeys>(BuffSize() / 2, FNameIdx);
  } catch (...) {
    RaiseWrapped("Ошибка в TBTree.BuildSorted().");
  }
}

void TBTree::WriteSorted() {
  TPageWriter writer(*this);
  char prev[kKeySiz];
  bool have = false;
  // Of equal keys, each but the eldest (the last) counts the elder it
  // stands before, as a key added to a page holding an equal one does.
  FSorted->ForEach([&](const char* rec) {
    if (have) {
      if (CompareRecKeys(prev, rec) == 0) PutI32(prev + kRecDup, 1);
      writer.Add(prev);
    }
    std::memcpy(prev, rec, kKeySiz);
    have = true;
  });
  if (have) writer.Add(prev);
  FRootLnk = writer.Finish();
  IndexInfoSave();
}

void TBTree::GrowFile() {
  try {
    const int64_t size = FileSize();
    // The file grows a step ahead (doubling) so that growth stays rare; where
    // the disk has no room for the step, it grows by what the next insertion
    // needs, and only when even that does not fit is the disk full.
    const int64_t least = FNewOff + (static_cast<int64_t>(FTrLvMX) + 2) * kPageSize;
    try {
      FBufMan->FileSizeUp(size + std::min(size, kMaxFileStep));
    } catch (const std::exception&) {
      if (least >= size + std::min(size, kMaxFileStep)) throw;
      FBufMan->FileSizeUp(least);
    }
    FNeedFU = false;
  } catch (...) {
    RaiseWrapped("Сбой увеличения размера индексного файла.");
  }
}

void TBTree::Pin(char* page) {
  for (TPin& p : FPins)
    if (p.Page == page) {
      ++p.Count;
      return;
    }
  FBufMan->PermBlckAdd(page);
  FPins.push_back({page, 1});
}

void TBTree::Unpin(char* page) {
  for (size_t i = 0; i < FPins.size(); ++i)
    if (FPins[i].Page == page) {
      if (--FPins[i].Count == 0) {
        FBufMan->PermBlckDel(page);
        FPins.erase(FPins.begin() + static_cast<ptrdiff_t>(i));
      }
      return;
    }
}

// ---- adding keys ---------------------------------------------------------------

void TBTree::KeyAdd(const char* KeyS, int32_t KeyL, int64_t Ref1, const char* OldKey) {
  KeyAdd(KeyS, KeyL, Ref1, 0, 0, OldKey);
}

void TBTree::KeyAdd(const char* KeyS, int32_t KeyL, int64_t Ref1, int64_t Ref2, int64_t Ref3, const char* /*OldKey*/) {
  try {
    if (FBTMode != btmInit) throw Exception("Индекс не открыт для добавления ключей.");
    if (KeyL < 0 || KeyL > FMaxKeyLen)
      throw Exception(StrFormat("Длина ключа %d превышает максимальную (%d).", KeyL, FMaxKeyLen));
    // The pages a failed insertion changed are in no known state: nothing
    // more is added, and the build is not kept.
    if (FFaulted) throw Exception("Индекс не достроен: предыдущее добавление ключа завершилось сбоем.");
    try {
      if (FNeedFU && !FSorted) GrowFile();
      TInsert ins;
      PutI64(ins.Rec + kRecRef1, Ref1);
      PutI64(ins.Rec + kRecRef2, Ref2);
      PutI64(ins.Rec + kRecRef3, Ref3);
      PutI32(ins.Rec + kRecLen, KeyL);
      if (KeyL > 0) std::memcpy(ins.Rec + kRecKey, KeyS, static_cast<size_t>(KeyL));
      if (FSorted) {
        FSorted->Add(ins.Rec);
        ++FKeyCnt;
        return;
      }
      FTreeLv = 0;
      const TPathStep root{FRootLnk, PageGet(FRootLnk), nullptr, 0};
      IndxKeyAdd(root, ins);
      ++FKeyCnt;
      if (ins.PromoLnk != 0) {
        int64_t newRoot = 0;
        char* page = PageGetNew(newRoot);
        std::memcpy(KeyAt(page, 1), ins.Promo, kKeySiz);
        SetCount(page, 1);
        SetLink(page, 0, FRootLnk);
        SetLink(page, 1, ins.PromoLnk);
        FRootLnk = newRoot;
        IndexInfoSave();
      }
    } catch (...) {
      FFaulted = true;
      for (const TPin& p : FPins) FBufMan->PermBlckDel(p.Page);
      FPins.clear();
      throw;
    }
  } catch (...) {
    RaiseWrapped("Ошибка в TBTree.KeyAdd().");
  }
}

void TBTree::IndxKeyAdd(const TPathStep& step, TInsert& ins) {
  char* const page = step.Page;
  Pin(page);
  ++FTreeLv;
  try {
    FTrLvMX = std::max(FTrLvMX, FTreeLv);
    if (FTreeLv > kMaxDepth) RaiseCorrupt(StrFormat("Число уровней дерева индекса превышает %d.", kMaxDepth));
    bool found = false;
    const int32_t pos = PageKeyFnd(page, step.Offs, FNameIdx, ins.Rec + kRecKey, GetI32(ins.Rec + kRecLen), found);
    if (found) PutI32(ins.Rec + kRecDup, GetI32(ins.Rec + kRecDup) + 1);
    const int64_t link = Link(page, pos - 1);
    char* into = page;
    int32_t at = pos;
    if (link == 0) {
      if (Count(page) < kTreePw || PageRedistribute(step, into, at)) {
        PageKeyAdd(into, ins.Rec, at);
      } else {
        char* right = PageGetNew(ins.PromoLnk);
        RelocPageKeys(page, right, ins.Promo, true, into, at);
        PageKeyAdd(into, ins.Rec, at);
      }
    } else {
      CheckLink(link, step.Offs);
      const TPathStep child{link, PageGet(link), &step, pos - 1};
      IndxKeyAdd(child, ins);
      if (ins.PromoLnk != 0) {
        // The child was split: its middle key enters this page with the
        // new right page as the link after it.
        if (Count(page) < kTreePw || PageRedistribute(step, into, at)) {
          PageKeyAdd(into, ins.Promo, at);
          SetLink(into, at, ins.PromoLnk);
          std::memset(ins.Promo, 0, kKeySiz);
          ins.PromoLnk = 0;
        } else {
          char kept[kKeySiz];
          std::memcpy(kept, ins.Promo, kKeySiz);
          const int64_t keptLnk = ins.PromoLnk;
          std::memset(ins.Promo, 0, kKeySiz);
          ins.PromoLnk = 0;
          char* right = PageGetNew(ins.PromoLnk);
          RelocPageKeys(page, right, ins.Promo, true, into, at);
          PageKeyAdd(into, kept, at);
          SetLink(into, at, keptLnk);
        }
      }
    }
  } catch (...) {
    Unpin(page);
    --FTreeLv;
    RaiseWrapped("Ошибка в TBTree.IndxKeyAdd().");
  }
  Unpin(page);
  --FTreeLv;
}

// A full page first shares keys with a sibling under the same parent; it is
// split only when the two together average the high-water level. The place
// of the page in its parent comes from the path, not from a search for its
// first key, which equal keys on both sides of a separator would mislead.
bool TBTree::PageRedistribute(const TPathStep& step, char*& page, int32_t& pos) {
  if (!step.Parent) return false;
  char* parent = step.Parent->Page;
  const int32_t ppos = step.LinkInParent + 1;
  if (ppos == 1 && Count(parent) >= 1) {
    const int64_t link = Link(parent, 1);
    CheckLink(link, step.Parent->Offs);
    char* sibling = PageGet(link);
    if ((Count(step.Page) + Count(sibling)) / 2 < kTrPwWM) {
      RelocPageKeys(step.Page, sibling, KeyAt(parent, 1), false, page, pos);
      return true;
    }
  } else if (ppos >= 2) {
    const int64_t link = Link(parent, ppos - 2);
    CheckLink(link, step.Parent->Offs);
    char* sibling = PageGet(link);
    if ((Count(sibling) + Count(step.Page)) / 2 < kTrPwWM) {
      RelocPageKeys(sibling, step.Page, KeyAt(parent, ppos - 1), false, page, pos);
      return true;
    }
  }
  return false;
}

// Evens out two neighbouring pages around their separator. sepEmpty: the
// right page is the new page of a split and sep receives the key that goes up
// (a stored key of length 0 is a real key, so emptiness is told, not read).
void TBTree::RelocPageKeys(char* left, char* right, char* sep, bool sepEmpty, char*& page, int32_t& pos) {
  Pin(left);
  Pin(right);
  try {
    const int32_t a = Count(left), b = Count(right), c = (a + b) / 2 + 1;
    const bool leftLeaf = IsLeaf(left), rightLeaf = IsLeaf(right);
    if (a > c) {
      const int32_t n = a - c + 1;
      const int32_t shift = sepEmpty ? n - 1 : n;  // keys the right page gains
      if (b > 0) std::memmove(KeyAt(right, shift + 1), KeyAt(right, 1), static_cast<size_t>(b) * kKeySiz);
      if (!rightLeaf) std::memmove(LinkPtr(right, shift), LinkPtr(right, 0), static_cast<size_t>(b + 1) * kLnkSiz);
      if (!sepEmpty) std::memcpy(KeyAt(right, n), sep, kKeySiz);
      std::memcpy(KeyAt(right, 1), KeyAt(left, c + 1), static_cast<size_t>(n - 1) * kKeySiz);
      if (!leftLeaf) {
        std::memcpy(LinkPtr(right, 0), LinkPtr(left, c), static_cast<size_t>(n) * kLnkSiz);
        std::memset(LinkPtr(left, c), 0, static_cast<size_t>(n) * kLnkSiz);
      }
      std::memcpy(sep, KeyAt(left, c), kKeySiz);
      std::memset(KeyAt(left, c), 0, static_cast<size_t>(n) * kKeySiz);
      SetCount(left, a - n);
      SetCount(right, b + shift);
      if (page == left && pos > a - n + 1) {
        page = right;
        pos -= a - n + 1;
      } else if (page == right) {
        pos += shift;
      }
    } else if (b > c) {
      if (sepEmpty) throw Exception("Перенос ключей из новой страницы.");
      const int32_t n = b - c + 1;
      std::memcpy(KeyAt(left, a + 1), sep, kKeySiz);
      std::memcpy(KeyAt(left, a + 2), KeyAt(right, 1), static_cast<size_t>(n - 1) * kKeySiz);
      if (!rightLeaf) std::memcpy(LinkPtr(left, a + 1), LinkPtr(right, 0), static_cast<size_t>(n) * kLnkSiz);
      std::memcpy(sep, KeyAt(right, n), kKeySiz);
      std::memmove(KeyAt(right, 1), KeyAt(right, n + 1), static_cast<size_t>(b - n) * kKeySiz);
      std::memset(KeyAt(right, b - n + 1), 0, static_cast<size_t>(n) * kKeySiz);
      if (!rightLeaf) {
        std::memmove(LinkPtr(right, 0), LinkPtr(right, n), static_cast<size_t>(b - n + 1) * kLnkSiz);
        std::memset(LinkPtr(right, b - n + 1), 0, static_cast<size_t>(n) * kLnkSiz);
      }
      SetCount(left, a + n);
      SetCount(right, b - n);
      if (page == right) {
        if (n < pos) {
          pos -= n;
        } else {
          page = left;
          pos += a + 1;
        }
      }
    }
  } catch (...) {
    Unpin(right);
    Unpin(left);
    RaiseWrapped("Ошибка в методе TBTree.RelocPageKeys().");
  }
  Unpin(right);
  Unpin(left);
}

// ---- searching -----------------------------------------------------------------

void TBTree::RaiseCorrupt(const std::string& detail) const { zavek::RaiseCorrupt(FNameIdx, detail); }

void TBTree::RequireOpen() const {
  if (FBTMode == btmClose) throw Exception("Индекс не открыт.");
}

void TBTree::KeyCheckFind(int32_t KeyL) const {
  if (KeyL < 0 || KeyL > FMaxKeyLen) throw Exception(StrFormat("Длина ключа превышает максимальную (%d).", FMaxKeyLen));
}

bool TBTree::KeyFind(const char* KeyS, int32_t KeyL, int64_t& Ref1, int32_t& Dup) {
  int64_t r2 = 0, r3 = 0;
  return KeyFind(KeyS, KeyL, Ref1, r2, r3, Dup);
}

const char* TBTree::Descend(const char* KeyS, int32_t KeyL, TLevel* path, int32_t& depth) {
  RequireOpen();
  if (FSorted) throw Exception("Индекс строится упорядоченно: поиск в нём возможен только после закрытия.");
  KeyCheckFind(KeyL);
  depth = 0;
  int64_t off = FRootLnk;
  while (true) {
    const char* page = PageGet(off);
    bool found = false;
    const int32_t pos = PageKeyFnd(page, off, FNameIdx, KeyS, KeyL, found);
    if (found) {
      path[depth] = {off, pos};
      return KeyAt(page, pos);
    }
    path[depth++] = {off, pos};
    const int64_t link = Link(page, pos - 1);
    if (link == 0) return nullptr;
    CheckLink(link, off);
    if (depth >= kMaxDepth) RaiseCorrupt(StrFormat("Число уровней дерева индекса превышает %d.", kMaxDepth));
    off = link;
  }
}

bool TBTree::KeyFind(const char* KeyS, int32_t KeyL, int64_t& Ref1, int64_t& Ref2, int64_t& Ref3, int32_t& Dup) {
  TLevel path[kMaxDepth];
  int32_t depth = 0;
  const char* rec = Descend(KeyS, KeyL, path, depth);
  if (!rec) return false;
  GetRefs(rec, Ref1, Ref2, Ref3);
  Dup = GetI32(rec + kRecDup);
  // The stored count only sees the equal keys on its own insertion path (or,
  // in a sorted build, the elder right behind it): the eldest of equal keys
  // counts none, and the search may meet it first. A key is unique only when
  // neither of its neighbours in key order is equal to it.
  if (Dup <= 0 && HasEqualNeighbour(KeyS, KeyL, path, depth)) Dup = 1;
  return true;
}

bool TBTree::KeyEqualAt(const char* KeyS, int32_t KeyL, int64_t Offs, int32_t Pos) {
  const char* page = PageGet(Offs);
  if (Pos < 1 || Pos > Count(page)) return false;
  const char* rec = KeyAt(page, Pos);
  return CompareKey(rec + kRecKey, StoredKeyLen(rec, FNameIdx, Offs), KeyS, KeyL) == 0;
}

int64_t TBTree::EdgeLeaf(int64_t At, int64_t From, bool Rightmost, int32_t Depth) {
  for (;;) {
    CheckLink(At, From);
    const char* page = PageGet(At);
    const int64_t next = Link(page, Rightmost ? Count(page) : 0);
    if (next == 0) return At;
    if (++Depth >= kMaxDepth) RaiseCorrupt(StrFormat("Число уровней дерева индекса превышает %d.", kMaxDepth));
    From = At;
    At = next;
  }
}

bool TBTree::HasEqualNeighbour(const char* KeyS, int32_t KeyL, const TLevel* path, int32_t depth) {
  // Equal keys stand side by side in key order, across pages too: the key
  // before the found one is the last of the subtree on its left, else its
  // left neighbour in the page, else the key of the nearest page above that
  // the search left by a link other than the first; the key after it
  // mirrors that. Pages are fetched by offset each time, since fetching one
  // may move the others.
  const TLevel found = path[depth];
  const char* page = PageGet(found.Offs);
  const int32_t count = Count(page);
  const int64_t left = Link(page, found.Pos - 1), right = Link(page, found.Pos);
  if (left != 0) {
    const int64_t leaf = EdgeLeaf(left, found.Offs, true, depth);
    if (KeyEqualAt(KeyS, KeyL, leaf, Count(PageGet(leaf)))) return true;
  } else if (found.Pos > 1) {
    if (KeyEqualAt(KeyS, KeyL, found.Offs, found.Pos - 1)) return true;
  } else {
    for (int32_t i = depth - 1; i >= 0; --i)
      if (path[i].Pos > 1) {
        if (KeyEqualAt(KeyS, KeyL, path[i].Offs, path[i].Pos - 1)) return true;
        break;
      }
  }
  if (right != 0) {
    const int64_t leaf = EdgeLeaf(right, found.Offs, false, depth);
    return KeyEqualAt(KeyS, KeyL, leaf, 1);
  }
  if (found.Pos < count) return KeyEqualAt(KeyS, KeyL, found.Offs, found.Pos + 1);
  for (int32_t i = depth - 1; i >= 0; --i)
    if (path[i].Pos <= Count(PageGet(path[i].Offs))) return KeyEqualAt(KeyS, KeyL, path[i].Offs, path[i].Pos);
  return false;
}

bool TBTree::KeyFindSafe(const char* KeyS, int32_t KeyL, char* ResKey, int64_t& Ref1, int64_t& Ref2, int64_t& Ref3,
                         bool& bResExist, TBTFindMode FndMode) {
  TLevel path[kMaxDepth];
  int32_t depth = 0;
  if (const char* rec = Descend(KeyS, KeyL, path, depth)) {
    GetRefs(rec, Ref1, Ref2, Ref3);
    if (KeyL > 0) std::memcpy(ResKey, KeyS, static_cast<size_t>(KeyL));
    bResExist = true;
    return true;
  }
  // The nearest key lies in the deepest page that has one on the wanted side
  // of the search position.
  while (depth > 0) {
    const TLevel& level = path[--depth];
    const char* page = PageGet(level.Offs);
    const int32_t k = FndMode == btfmLeft ? level.Pos - 1 : level.Pos;
    if (k < 1 || k > Count(page)) continue;
    const char* rec = KeyAt(page, k);
    const int32_t len = StoredKeyLen(rec, FNameIdx, level.Offs);
    if (len > 0) std::memcpy(ResKey, rec + kRecKey, static_cast<size_t>(len));
    GetRefs(rec, Ref1, Ref2, Ref3);
    bResExist = true;
    return false;
  }
  return false;
}

// ---- closing -------------------------------------------------------------------

void TBTree::Close() {
  if (FBTMode == btmClose) return;
  const TBTMode mode = FBTMode;
  std::exception_ptr sortedFailure;
  if (mode == btmInit && FSorted && !FFaulted) {
    try {
      WriteSorted();
    } catch (...) {
      FFaulted = true;
      sortedFailure = std::current_exception();
    }
  }
  FSorted.reset();
  FBTMode = btmClose;
  std::unique_ptr<TAtomicFile> build = std::move(FBuild);
  try {
    CloseFiles();
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой закрытия индекса \"%s\".", FNameIdx.c_str()));
  }
  if (sortedFailure) {
    try {
      std::rethrow_exception(sortedFailure);
    } catch (...) {
      RaiseWrapped(StrFormat("Сбой построения индекса \"%s\".", FNameIdx.c_str()));
    }
  }
  // A build that failed or was given up leaves with its temporary file.
  if (mode != btmInit || FFaulted || !build) return;
  try {
    TruncateFile(build->TempPath(), static_cast<uint64_t>(FNewOff));
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой урезания файла индекса \"%s\" в TBTree.FileSizeCutDown.", FNameIdx.c_str()));
  }
  try {
    build->Commit();
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой сохранения файла индекса \"%s\".", FNameIdx.c_str()));
  }
}

void TBTree::Discard() {
  if (FBTMode == btmInit) FFaulted = true;
  Close();
}

}  // namespace zavek
