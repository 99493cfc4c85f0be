#pragma once
// What the hash tasks need of the program around them, as interfaces the
// application object and the project implement: the current project's hash
// length and task counter, whether the wizard works on carriers, and the
// progress display. Implementations are called from the manager's and the
// tasks' threads; one that touches the user interface passes the work to the
// main thread itself.
#include <cstdint>
#include <string>

#include "vocabulary/CfgVocabulary.h"

namespace zavek {

class IHashProject {
 public:
  virtual ~IHashProject() = default;
  // The project's hash length (ParamCotrolHASHLEN).
  virtual enumHashSumLEN HashSumLen() const = 0;
  // NumberOfCompletedTasks := 0 and IsRunControl := false.
  virtual void ResetCompletedTasks() = 0;
  // NumberOfCompletedTasks + 1.
  virtual void TaskCompleted() = 0;
  // The wizard works on carriers with an inventory.
  virtual bool IsWorkWithCarrier() const = 0;
};

class IHashProgress {
 public:
  virtual ~IHashProgress() = default;
  virtual void BeginProgress(int32_t max, const std::string& caption) = 0;
  // 0 is one step.
  virtual void IncProgress(int32_t value) = 0;
  virtual void EndProgress() = 0;
};

// The unpacking of one archive member for its hash: the bytes it will
// take, the bytes written so far, its end. Called on the tasks' threads.
class IArchiveProgress {
 public:
  virtual ~IArchiveProgress() = default;
  virtual void ArchiveBegin(uint64_t Count) = 0;
  virtual void ArchivePosition(uint64_t Done) = 0;
  virtual void ArchiveEnd() = 0;
};

}  // namespace zavek
