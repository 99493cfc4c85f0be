/*
 * Picks the files of a carrier session that are to be hashed and runs a hash manager over them
 * while the calling thread waits. The collected files pass one filter for selection and damage;
 * the calculation then checks the tool, queues the files and processes the caller's main queue
 * until the manager reports its stop. Success is judged by the values found in the files
 * afterwards.
 */
#include "integrity/CarrierHash.h"

#include <algorithm>

#include "carriers/MDCarrier.h"
#include "carriers/MDFile.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/StrFormat.h"
#include "integrity/HashTool.h"
#include "services/AppINI.h"

namespace zavek {

std::vector<TMDFile*> HashTaskFiles(const std::vector<TMDFile*>& files) {
  const bool none = std::none_of(files.begin(), files.end(), [](const TMDFile* f) { return f->Selected(); });
  std::vector<TMDFile*> tasks;
  for (TMDFile* file : files) {
    if (!none && !file->Selected()) continue;
    file->SetValidFileFromLogicalControl();
    if (!file->Corrupted()) tasks.push_back(file);
  }
  return tasks;
}

std::vector<TMDFile*> CarrierHashFiles(const TMDCollectCarrier& carriers) {
  std::vector<TMDFile*> all;
  for (int c = 0; c < carriers.Count(); ++c) {
    TMDCarrier& carrier = carriers.GetItemCarrier(c);
    for (int f = 0; f < carrier.Count(); ++f)
      if (TMDFile* file = carrier.GetItemFile(f)) all.push_back(file);
  }
  // Filtered only after all carriers are gathered, because the selection is judged over them
  // together: one selected file on the first carrier leaves out every unselected file of the
  // second.
  return HashTaskFiles(all);
}

int CalculateFileHashes(const std::vector<TMDFile*>& files, THashManagerSetup setup) {
  if (files.empty()) return 0;
  // Without the tool the manager would end at once with nothing computed.
  const std::string tool = setup.ToolPath.empty() ? ProgramFolder() + kHashToolName : setup.ToolPath;
  if (!IsExistingFile(tool)) {
    const TMDAppINIError* error = AppINIRoot().Errors().GetErrByCode(MER_00011);
    throw Exception(error ? error->GetInfo() : "Не найдена программа расчёта хэш-функции: " + tool);
  }
  // Taken before setup is moved into the manager, since the wait below still needs the queue.
  TMessageQueue& main = *setup.MainQueue;
  bool stopped = false;
  THashManager manager(std::move(setup));
  // Set before Start, so that even an immediate stop ends the wait.
  manager.OnStopCalculate = [&](THashManager&) { stopped = true; };
  for (TMDFile* file : files) manager.AddTask(file, false);
  manager.Start();
  main.ProcessUntil([&] { return stopped; });
  // A file still without a value failed, whatever the manager counted.
  int failed = 0;
  for (TMDFile* file : files)
    if (file->HashCalc().empty()) ++failed;
  // With two files left empty and three errors counted by the manager the result is 3.
  return std::max(failed, manager.ErrorCount());
}

std::string CarrierHashFailureText() {
  return StrFormat("Расчет ХЕШ-сумм был произведен не для всех файлов. Подробности в журнале выполнения ЗаВеК: %s%s",
                   ProgramFolder().c_str(), "zavek.log");
}

}  // namespace zavek
