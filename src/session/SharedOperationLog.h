#pragma once
#include <memory>
#include <utility>
#include <vector>

namespace zavek {

class ILoggerDSValues;
class TBufferWriter;
class TLoggerAgent;
class TLoggerOperationView;
class TMDEDataSet;
class TMDEDataSetKO;
class TMDEOperation;

// Two operations of one type over the same data sets have one unique
// identifier, and the session logger keeps one logger record for both: the
// later one registers into the files opened on the earlier one's view.
// While the later operation runs, its agents register through a view of its
// own that writes into those files, so its findings reach them whichever way
// it runs; its data-set counters are its own data sets', never the earlier
// operation's. Nothing changes for an operation with a record of its own.
class TSharedOperationLog {
 public:
  TSharedOperationLog(TLoggerAgent& Agent, TMDEOperation& Operation);
  ~TSharedOperationLog();
  TSharedOperationLog(const TSharedOperationLog&) = delete;
  TSharedOperationLog& operator=(const TSharedOperationLog&) = delete;

 private:
  TLoggerAgent& fAgent;
  TLoggerAgent* fRowAgent = nullptr;
  TLoggerOperationView* fShared = nullptr;
  std::unique_ptr<TLoggerOperationView> fOwn;
  ILoggerDSValues* fSavedValues = nullptr;
  // The data sets that took a shared logger writer for the run, and the
  // external sets with the writer each had before.
  std::vector<TMDEDataSet*> fLent;
  std::vector<std::pair<TMDEDataSetKO*, TBufferWriter*>> fLentKO;
};

}  // namespace zavek
