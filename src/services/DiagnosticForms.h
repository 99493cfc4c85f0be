#pragma once
// The models of two small windows: the choice of a CFG's database-settings
// file (absolute, or relative to the loaded CFG) and the memory window that
// shows the available memory and disk space once a second and keeps the
// lowest values seen. The windows themselves bind these to widgets.
#include <cstdint>
#include <optional>
#include <string>

namespace zavek {

// The database-settings file of a CFG ("Выбор файла настроект БД").
class TSelectFileDBModel {
 public:
  // cfgFileName: the loaded CFG file; a relative name is taken against the
  // program folder.
  explicit TSelectFileDBModel(std::string cfgFileName) : FCfgFileName(std::move(cfgFileName)) {}
  // A file chosen in the open dialog.
  void SetChosenFile(const std::string& fileName) { FChosen = fileName; }
  // "Относительный путь".
  void SetRelative(bool relative) { FRelative = relative; }
  // The edit box: the chosen file, or its path from the CFG file's folder.
  std::string EditText() const;
  // What the dialog returns: the edit text after "OK", empty otherwise.
  std::string Result(bool ok) const { return ok ? EditText() : std::string(); }

 private:
  std::string FCfgFileName;
  std::string FChosen;
  bool FRelative = false;
};

// "%10.2f Gb" of bytes / 1024^3.
std::string MemoryGbText(uint64_t bytes);
// "%d Gb" of bytes / 1024^3, the remainder dropped.
std::string DiskGbText(uint64_t bytes);

// The texts of the memory window ("Статистика по доступной памяти").
struct TMemoryAvailableView {
  std::string PhisicalMemory, VirtualMemory, DiskSpace;
  std::string MinPhisic, MinVirtual;
  // One refresh: the current values; the minimum labels take a value whose
  // text sorts before theirs (right-aligned texts sort as their numbers).
  // An empty drive shows no disk text.
  void Refresh(uint64_t physical, uint64_t virtualSpace, const std::string& drive);
  // The same with the free bytes of the chosen disk given; none: no disk
  // is chosen.
  void Refresh(uint64_t physical, uint64_t virtualSpace, std::optional<uint64_t> diskFree);
};

}  // namespace zavek
