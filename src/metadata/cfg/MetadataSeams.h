#pragma once
// What the metadata facade calls of the checker and of the writer. Both live
// beside the facade but are built on their own; the facade reaches them only
// through these interfaces and the factories the program installs at
// start-up, so a facade without a checker or writer refuses the load or the
// save with its own message instead of doing half the work.
#include <functional>
#include <memory>
#include <string>

namespace zavek {

class TMDOMetadata;
class TMetadataTAMBRIX;
struct TMDIStructVer;

// The logical check of a built structure. One instance serves one check run.
class IMDChecker {
 public:
  virtual ~IMDChecker() = default;
  // The reader's explanation of the version search, reported with the findings.
  virtual void SetMDVerFindWarning(const std::string& warning) = 0;
  // What the automation client reads of the checker: the detail it was given.
  virtual std::string MDVerFindWarning() const { return {}; }
  // Returns when nothing was found; raises ExceptionCheckCFG or Exception
  // with the collected findings otherwise.
  virtual void Check(TMDOMetadata* MTD, bool WithoutExpressionControl) = 0;
};

// OldChecker selects the full checker; without it the editor's variant.
using TMDCheckerFactory = std::function<std::unique_ptr<IMDChecker>(TMetadataTAMBRIX& parent, bool OldChecker)>;

// The writer of a structure as a CFG file in a given structure version.
class IMDSaver {
 public:
  virtual ~IMDSaver() = default;
  virtual void Init(TMDOMetadata* Metadata, const TMDIStructVer* StructVer, const std::string& FileName) = 0;
  virtual void Save() = 0;
};

using TMDSaverFactory = std::function<std::unique_ptr<IMDSaver>()>;

// The factories every new facade takes; empty until the program installs
// them. Installed once at start-up, before any facade exists.
TMDCheckerFactory SetMDCheckerFactory(TMDCheckerFactory factory);
TMDSaverFactory SetMDSaverFactory(TMDSaverFactory factory);
const TMDCheckerFactory& MDCheckerFactory();
const TMDSaverFactory& MDSaverFactory();

// A structure loaded for control sessions starts without the analytic-table
// files the last session left pooled: the run-time installs the pool's
// clearing here at start-up; until then clearing does nothing.
std::function<void()> SetTableFilesClearer(std::function<void()> clearer);
void ClearTableFiles();

}  // namespace zavek
