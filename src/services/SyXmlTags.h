#pragma once
// The element names a program file of objects is written with (the
// parameters file, the self-test result), registered only while that file is
// read or written, and the trimming of what such a file never holds.
#include <span>
#include <string_view>

#include "Common/Sy/SyClass.h"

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

// Removes, in the whole tree, every parameter named in Names and every empty
// text.
void StripUnwrittenParams(ISyTreeNode& Node, std::span<const std::string_view> Names);

}  // namespace zavek
