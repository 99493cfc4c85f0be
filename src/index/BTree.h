#pragma once
// The program's one index: a balanced multi-way search tree kept in a file of
// 65,536-byte pages, keys of up to 128 bytes, each with three 64-bit
// references chosen by the caller (for data files: the record's byte
// position, its row number and the index of its file in the file list; for
// analytic tables: the record's position in the table file).
//
// The pages are windows of the file that a block buffer manager of the
// buffer library maps into memory; a page is changed in place and the change
// reaches the file through the mapping.
//
// File layout (all integers little-endian):
//   offset 0      header page: four ASCII lines ended by CR LF
//                 ("Description=B+Tree index (murk2 release)", "version=01.02",
//                 "keylength=128", "rootoffset=<decimal>"), then zeros;
//   offset 65536… tree pages, taken one after the other and never freed:
//     0–3       Count, 0..389 keys
//     4–11      0 (the path to a page is kept in memory, never in the file)
//     12–3131   390 links (file offset of a child page, 0 for none); link i
//               leads to the keys between key i and key i+1; a leaf has
//               link 0 = 0
//     3132–…    389 key records of 160 bytes: Ref1, Ref2, Ref3 (Int64),
//               KeyLen (Int32), 128 key bytes, DupCnt (Int32)
//
// Keys compare as unsigned bytes, a key before every longer key it begins.
// Equal keys may be stored more than once: DupCnt counts the pages on the
// insertion path that already held an equal key. That count alone misses an
// equal key stored off the path (and the eldest of equal keys counts none),
// so the exact search also looks at the found key's neighbours in key order,
// where every equal key stands, and a reader tells a unique hit from an
// ambiguous one by the Dup it returns.
//
// A new index is built under a temporary sibling of its name; the name
// itself (whose old file Init removes) appears only when a build without
// failure is closed: the file is cut to its used size, flushed to disk and
// renamed. A process that dies while building leaves nothing under the name.
//
// Usage:
//   TBTree tree;
//   tree.Init(name, 0, 128, 0);
//   tree.KeyAdd(digest, 128, offset, row, fileIndex);
//   tree.Close();                         // the index now exists under name
//   TBTree reader;
//   reader.Open(name, 0);
//   if (reader.KeyFind(digest, 128, ref1, ref2, ref3, dup)) ...
//
// A build that only adds keys and searches after Close (the preliminary
// indexing of a data set) calls BuildSorted after Init: the keys are then
// gathered (in memory up to half the buffer size, beyond it in sorted runs
// of a nameless spill file beside the index, as large as the keys' records) and Close writes the tree in one pass over them in
// order, every page full, each page written once. Random keys inserted one by
// one touch a random page each and, once the file outgrows the buffer, read
// and write a whole page per key.
//
// A tree has no lock: one thread at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zavek {

class TFileBufferManager;
class TAtomicFile;

enum TBTMode : uint8_t { btmClose, btmInit, btmRead };
enum TBTFindMode : uint8_t { btfmLeft, btfmRight };

// The fixed geometry of every index of the system.
namespace btree {
inline constexpr int32_t kPageSize = 65536;
inline constexpr int32_t kLnkSiz = 8;
inline constexpr int32_t kKeySiz = 160;
inline constexpr int32_t kMaxKeyLen = 128;
// Keys per page: (page size − link size − 12) div (key size + link size).
inline constexpr int32_t kTreePw = (kPageSize - kLnkSiz - 12) / (kKeySiz + kLnkSiz);
// A full page shares keys with a sibling while the two average below this.
inline constexpr int32_t kTrPwWM = kTreePw * 95 / 100;
// Offset of key 1 in a page.
inline constexpr int32_t kKeyArB = kLnkSiz + kTreePw * kLnkSiz + 12;
// The buffer must hold at least this many pages.
inline constexpr int64_t kMinBufferPages = 100;
// A new file is never made larger than this, nor grown by more at a time.
inline constexpr int64_t kMaxFileStep = 1000000000;
static_assert(kTreePw == 389 && kTrPwWM == 369 && kKeyArB == 3132);
static_assert(kKeyArB + kTreePw * kKeySiz <= kPageSize);
}  // namespace btree

class TBTree {
 public:
  // A closed tree with its own buffer manager; the buffer library must be
  // bound.
  TBTree();
  // Leaves the list of open trees and closes the tree (Close); a failure
  // goes to the program log.
  ~TBTree();
  TBTree(const TBTree&) = delete;
  TBTree& operator=(const TBTree&) = delete;

  // Creates a new, empty index that will appear under NameIdx when closed.
  // SizeDat: the expected size of the indexed data (the first file size);
  // AMaxKeyLen has no effect (always 128); ABufSize > 0 sets the buffer size.
  void Init(const std::string& NameIdx, int64_t SizeDat, int32_t AMaxKeyLen, int64_t ABufSize);
  // Opens an existing index for searching only; its pages are read with
  // bounds and a malformed file is refused, never searched.
  void Open(const std::string& NameIdx, int64_t ABufSize);

  // Makes this build a sorted one (see above); only right after Init, before
  // the first key. KeyFind and KeyFindSafe are refused until Close.
  void BuildSorted();
  bool SortedBuild() const { return FSorted != nullptr; }

  // Adds a key of KeyL bytes with its references; OldKey (the key's source
  // text) does not change what is stored.
  void KeyAdd(const char* KeyS, int32_t KeyL, int64_t Ref1, const char* OldKey = nullptr);
  void KeyAdd(const char* KeyS, int32_t KeyL, int64_t Ref1, int64_t Ref2, int64_t Ref3, const char* OldKey = nullptr);

  // Exact search: the first equal key met from the root down. Dup is above 0
  // whenever another key equal to it is stored, wherever it stands, so that
  // a caller tells a unique hit from an ambiguous one.
  bool KeyFind(const char* KeyS, int32_t KeyL, int64_t& Ref1, int32_t& Dup);
  bool KeyFind(const char* KeyS, int32_t KeyL, int64_t& Ref1, int64_t& Ref2, int64_t& Ref3, int32_t& Dup);
  // Exact search that also yields the nearest neighbour on a miss: the
  // greatest smaller key (btfmLeft) or the smallest greater one (btfmRight).
  // On a hit or a neighbour, bResExist is set, ResKey (at least 128 bytes)
  // receives the key bytes and Ref1..Ref3 the references; bResExist is never
  // cleared.
  bool KeyFindSafe(const char* KeyS, int32_t KeyL, char* ResKey, int64_t& Ref1, int64_t& Ref2, int64_t& Ref3,
                   bool& bResExist, TBTFindMode FndMode);

  // Ends the tree in every state. A build without failure is cut to its used
  // size, flushed and renamed to its name; a build that failed is removed.
  void Close();
  // Gives up a build: the temporary file is removed, nothing is renamed.
  void Discard();

  TBTMode BTMode() const { return FBTMode; }
  int64_t KeysCount() const { return FKeyCnt; }
  int32_t MaxKeyLen() const { return FMaxKeyLen; }
  const std::string& FileName() const { return FNameIdx; }
  // An insertion failed after changing pages: the build will not be kept.
  bool Faulted() const { return FFaulted; }
  int64_t BuffSize() const;
  void SetBuffSize(int64_t Value);

 private:
  struct TPathStep;
  struct TInsert;
  struct TSortedKeys;
  class TPageWriter;
  struct TLevel {
    int64_t Offs;
    int32_t Pos;  // where the key was searched for in the page
  };

  void ConfigureBuffer(int64_t ABufSize);
  void MakeIdxFil(int64_t size);
  void IndexInfoSave();
  void IndexInfoLoad();
  void GrowFile();
  int64_t FileSize() const;
  void CheckLink(int64_t link, int64_t from) const;
  char* PageGet(int64_t offset);
  char* PageGetNew(int64_t& link);
  void KeyCheckFind(int32_t KeyL) const;
  [[noreturn]] void RaiseCorrupt(const std::string& detail) const;
  // From the root down to the first equal key (returned) or to a leaf
  // (nullptr); path receives every page passed and the search position, and
  // on a hit path[depth] the page and position of the key found.
  const char* Descend(const char* KeyS, int32_t KeyL, TLevel* path, int32_t& depth);
  // Another key equal to the one found at path[depth] stands next to it in
  // key order.
  bool HasEqualNeighbour(const char* KeyS, int32_t KeyL, const TLevel* path, int32_t depth);
  bool KeyEqualAt(const char* KeyS, int32_t KeyL, int64_t Offs, int32_t Pos);
  // The leftmost or rightmost leaf of the subtree under the link.
  int64_t EdgeLeaf(int64_t At, int64_t From, bool Rightmost, int32_t Depth);
  void RequireOpen() const;
  void IndxKeyAdd(const TPathStep& step, TInsert& ins);
  bool PageRedistribute(const TPathStep& step, char*& page, int32_t& pos);
  void RelocPageKeys(char* left, char* right, char* sep, bool sepEmpty, char*& page, int32_t& pos);
  void Pin(char* page);
  void Unpin(char* page);
  void CloseFiles();
  int64_t TakePage();
  void WriteSorted();

  TBTMode FBTMode = btmClose;
  std::string FNameIdx;
  int64_t FNewOff = 0;
  int64_t FSizeDat = 0;
  int32_t FTreeLv = 0;
  int32_t FTrLvMX = 1;
  bool FNeedFU = false;
  bool FFaulted = false;
  int64_t FKeyCnt = 0;
  int32_t FMaxKeyLen = btree::kMaxKeyLen;
  int64_t FRootLnk = 0;
  std::unique_ptr<TFileBufferManager> FBufMan;
  std::unique_ptr<TAtomicFile> FBuild;  // the temporary sibling while building
  // Pages pinned by the running insertion, with their pin counts: the
  // library's pin is a flag, so a page pinned twice is released only after
  // its last user.
  struct TPin {
    char* Page;
    int32_t Count;
  };
  std::vector<TPin> FPins;
  std::unique_ptr<TSortedKeys> FSorted;  // the gathered keys of a sorted build
};

}  // namespace zavek
