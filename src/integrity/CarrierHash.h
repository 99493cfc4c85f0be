#pragma once
// The hash calculation over a carrier session's files as the file-linking
// page's command runs it, without its window: the selected files, or every
// file when none is selected, each made valid for the logical control first,
// the damaged ones left out; the caller waits until the manager has ended.
// The main window's command and the automation member both use it.
//
//   std::vector<TMDFile*> files = CarrierHashFiles(carriers);
//   int failed = CalculateFileHashes(files, setup);   // waits on setup.MainQueue
#include <string>
#include <vector>

#include "integrity/HashManager.h"

namespace zavek {

class TMDCollectCarrier;

// The files a hash command takes of the given ones: the selected ones, or
// every one when none is selected; each is made valid for the logical
// control first and the damaged ones are left out.
std::vector<TMDFile*> HashTaskFiles(const std::vector<TMDFile*>& files);
// The same over every file of the carriers.
std::vector<TMDFile*> CarrierHashFiles(const TMDCollectCarrier& carriers);

// Runs a hash manager over the files and processes the main queue until its
// stop event has run; the number of files left without a value. Raises the
// program's message when the hash tool is missing.
int CalculateFileHashes(const std::vector<TMDFile*>& files, THashManagerSetup setup);

// The warning after a calculation that failed for some file.
std::string CarrierHashFailureText();

}  // namespace zavek
