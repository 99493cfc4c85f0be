#pragma once
// The element names a program file of objects is written with (the
// parameters file, the self-test result), registered only while that file is
// read or written, and the trimming of what such a file never holds.
#include <cstdint>
#include <mutex>
#include <span>
#include <string_view>

#include "Common/Sy/SyClass.h"
#include "platform/Mutex.h"

namespace zavek {

class ISyTreeNode;

struct TSyXmlTag {
  TSyClass Class;
  const char* Name;
};

// Registers the tags for its lifetime.
class TSyXmlTagScope {
 public:
  explicit TSyXmlTagScope(std::span<const TSyXmlTag> Tags);
  ~TSyXmlTagScope();
  TSyXmlTagScope(const TSyXmlTagScope&) = delete;
  TSyXmlTagScope& operator=(const TSyXmlTagScope&) = delete;

 private:
  std::span<const TSyXmlTag> FTags;
};

// The element names of a kind of document whose objects live side by side
// (the output-info roots of a folder list): registered while at least one
// user holds them, so that the end of one document leaves another's names in
// place. The count of users is the table's own, under its own lock.
class TSyXmlTagTable {
 public:
  explicit TSyXmlTagTable(std::span<const TSyXmlTag> Tags) : FTags(Tags) {}
  TSyXmlTagTable(const TSyXmlTagTable&) = delete;
  TSyXmlTagTable& operator=(const TSyXmlTagTable&) = delete;

  void Acquire();
  void Release();
  int32_t Users() const;

 private:
  std::span<const TSyXmlTag> FTags;
  mutable TMutex FLock;
  int32_t FUsers = 0;
};

// One user's hold on a table for its lifetime.
class TSyXmlTagUse {
 public:
  explicit TSyXmlTagUse(TSyXmlTagTable& Table) : FTable(Table) { FTable.Acquire(); }
  ~TSyXmlTagUse() { FTable.Release(); }
  TSyXmlTagUse(const TSyXmlTagUse&) = delete;
  TSyXmlTagUse& operator=(const TSyXmlTagUse&) = delete;

 private:
  TSyXmlTagTable& FTable;
};

// Removes, in the whole tree, every parameter named in Names and every empty
// text.
void StripUnwrittenParams(ISyTreeNode& Node, std::span<const std::string_view> Names);

}  // namespace zavek
