#pragma once
// The tests of one executable run side by side, and some of them write fixed
// names in the program folder (the archiver's test files, the remembered
// operation modes): those hold this lock while they do.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "platform/FileIO.h"

namespace zavek::test {

class TProgramFolderLock {
 public:
  explicit TProgramFolderLock(const std::string& name) {
    FFd = ::open((ProgramFolder() + name + ".testlock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (FFd >= 0) ::flock(FFd, LOCK_EX);
  }
  ~TProgramFolderLock() {
    if (FFd >= 0) ::close(FFd);
  }
  TProgramFolderLock(const TProgramFolderLock&) = delete;
  TProgramFolderLock& operator=(const TProgramFolderLock&) = delete;

 private:
  int FFd = -1;
};

}  // namespace zavek::test
