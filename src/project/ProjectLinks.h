#pragma once
// What a control run needs of the project's operation links while the link
// collection is not part of the project root: how many are enabled, turning
// all of them on, and the source files linked to their external references.
// The link collection implements it; a project without one has no links.
#include <string>
#include <vector>

namespace zavek {

// A data file linked to an external reference of an operation link.
struct TLinkedFile {
  std::string FullName;
  std::string ComputedHash;  // empty until the integrity tool computed it
};

class IProjectLinks {
 public:
  virtual ~IProjectLinks() = default;
  virtual int EnabledCount() = 0;
  virtual void EnableAll() = 0;
  // Every link, every external reference, every master file link, in order.
  virtual std::vector<TLinkedFile> LinkedFiles() = 0;
};

}  // namespace zavek
