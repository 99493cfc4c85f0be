#pragma once
// Model objects kept as XML files: the project ("Project.xml"), the carriers
// of a session ("ReestrQuery.xml") and the other subsystems' XML-kept models.
// A file is written whole through a temporary sibling; before it is replaced,
// the old file is kept as "old_<name>" in the same folder unless such a
// backup is there already (a backup is never overwritten).
#include <span>
#include <string>

namespace zavek {

class TMDObj;
struct TSyClassInfo;

// Reads the file into Obj (its properties, then its children recreated by
// class name). Empty on success; "Файл %s не найден" for a missing file. A
// file that cannot be written raises ExceptionAccessDenied; a damaged file
// is logged and its failure passes on, the file left as it was. After a
// successful read the file is rewritten with what was read.
std::string LoadModelFromXmlFile(const std::string& FileName, TMDObj& Obj);
// Writes Obj under the root node RootName (empty: Obj's class name). Every
// failure raises "Сбой сохранения модели в файл. %s"; the old file then
// stays whole.
void SaveModelToXmlFile(const std::string& FileName, TMDObj& Obj, const std::string& RootName = {});

struct TProjectClassEntry {
  const char* Name;
  const TSyClassInfo* Class;
};
// The classes a model file may name, in the order they are registered.
std::span<const TProjectClassEntry> ProjectClassTable();

// Registers every model class that can appear as a collection item by its
// class name, in the program's order. Called once at start-up (and by tests).
void RegisterProjectClasses();

}  // namespace zavek
