#pragma once
// Files and folders dropped from the file manager onto the linking page's
// left tree become carrier files: a folder and each folder below it one
// carrier of its own holding the files that lie directly in it, a loose file
// the carrier of its folder, an archive its members (those the carrier has
// already are skipped). A stop asked during the drop takes every file of the
// drop out again and deletes a carrier that it leaves empty.
//
//   TLinkingDropAdder adder(session.CollectCarrier(), hooks);
//   adder.Add({"/in/delivery", "/in/more.zip"});
#include <functional>
#include <string>
#include <vector>

namespace zavek {

class TMDCarrier;
class TMDCollectCarrier;
class TMDFile;

inline constexpr const char* kAddingFiles = "Добавление файлов...";

class TLinkingDropAdder {
 public:
  struct THooks {
    // The progress: its caption and maximum, then one step per file.
    std::function<void(int Max, const std::string& Caption)> BeginProgress;
    std::function<void()> StepProgress;
    // The user asked to stop; checked before each file.
    std::function<bool()> Stopped;
    std::function<void(const std::string& Line)> Log;
  };

  TLinkingDropAdder(TMDCollectCarrier& Carriers, THooks Hooks) : FCarriers(Carriers), FHooks(std::move(Hooks)) {}

  // The number of files added; 0 after a stop, which undoes the drop.
  int Add(std::vector<std::string> Paths);
  // Dropped paths that were neither a folder nor a readable file.
  const std::vector<std::string>& Missing() const { return FMissing; }

 private:
  TMDCarrier& CarrierOfFolder(const std::string& Folder);
  void AddArchive(TMDCarrier& Carrier, const std::string& Arch);
  void Undo();

  TMDCollectCarrier& FCarriers;
  THooks FHooks;
  TMDCarrier* FCurrent = nullptr;
  std::vector<TMDFile*> FAdded;
  std::vector<std::string> FMissing;
};

}  // namespace zavek
