/*
 * Saves one model object to an XML file, reads it back, and registers the classes such files may
 * name. Saving and loading both wait for access to the file first and then pass the object through
 * a TSyXmlFile tree, which UpdateFile puts on disk. Loading recreates children by class name, so
 * RegisterProjectClasses has to run before the first load. A missing file is reported by the
 * returned text of a load; other failures travel as exceptions.
 */
#include "project/ModelFiles.h"

#include "Common/Sy/SyDocument.h"
#include "Common/Sy/SyRegistry.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "project/ConstList.h"
#include "project/DSLink.h"
#include "project/DataSet.h"
#include "project/DataSetKO.h"
#include "project/DatasetURL.h"
#include "project/FieldLink.h"
#include "project/DataSetList.h"
#include "project/IndexList.h"
#include "project/InstanceList.h"
#include "project/TableList.h"
#include "project/VarList.h"
#include "project/FieldAttribute.h"
#include "project/FileSetting.h"
#include "project/MessageList.h"
#include "project/OperationModes.h"
#include "project/Project.h"
#include "project/RuleList.h"
#include "project/SessionMetadata.h"
#include "vocabulary/Exceptions.h"
#include "carriers/MDCarrier.h"
#include "carriers/MDFile.h"
#include "carriers/MasterFileLink.h"
#include "services/Dialogs.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

// Turns a failed wait into an exception that names the file. LoadModelFromXmlFile calls it outside
// its try block, so ExceptionAccessDenied reaches the caller as it is; in SaveModelToXmlFile the
// call is inside the block and its text ends up within the general save message.
void CheckAccess(const std::string& FileName) {
  if (!WaitFileAccessible(FileName)) throw ExceptionAccessDenied(StrFormat("Отсутствует доступ к файлу %s", FileName.c_str()));
}

// Keeps the file about to be replaced as "old_<name>". A backup already
// there is left alone, the older state being the one worth keeping; the
// file itself stays in place until the new one is renamed over it.
void KeepBackup(const std::string& FileName) {
  // A first save has nothing to keep.
  if (!IsExistingFile(FileName)) return;
  // The outcome and the error text are dropped: a backup that exists already, or cannot be made,
  // does not stop the save. For "models/Project.xml" the second name is "models/old_Project.xml".
  std::string error;
  (void)AddNameNoReplace(FileName, ExtractFilePath(FileName) + "old_" + ExtractFileName(FileName), error);
}

}  // namespace

// The caller meets one exception type for whatever std::exception was raised inside; the original
// type is lost and only its text is carried on.
void SaveModelToXmlFile(const std::string& FileName, TMDObj& Obj, const std::string& RootName) {
  try {
    CheckAccess(FileName);
    KeepBackup(FileName);
    // The old content is not read: a damaged file must not stop its own
    // replacement, and the tree is cleared before the object is written.
    TSyXmlFile doc(FileName, RootName.empty() ? Obj.ClassType()->Name : RootName, false);
    // The object goes into the tree in memory first. An exception here skips UpdateFile, so a
    // half-filled tree never replaces the old file.
    Obj.SaveToTree(doc.RootNode());
    doc.UpdateFile();
  } catch (const std::exception& e) {
    // With access denied to Project.xml the text reads "Сбой сохранения модели в файл. Отсутствует
    // доступ к файлу Project.xml".
    throw Exception(StrFormat("Сбой сохранения модели в файл. %s", e.what()));
  }
}

// Callers have two things to handle: a non-empty result for a missing file, and exceptions for the
// rest.
std::string LoadModelFromXmlFile(const std::string& FileName, TMDObj& Obj) {
  CheckAccess(FileName);
  // Answered before the try block, so a missing file is neither logged nor thrown.
  if (!IsExistingFile(FileName)) return StrFormat("Файл %s не найден", FileName.c_str());
  try {
    // The root name is the class name, the one a save uses when its RootName is empty. The last
    // argument asks for the file's content to be read, unlike the false passed when saving.
    TSyXmlFile doc(FileName, Obj.ClassType()->Name, true);
    // Obj is filled in place and is not restored if an exception breaks the reading off, so a
    // caller that carries on must not rely on its contents.
    Obj.LoadFromTree(doc.RootNode());
    // Only a tree that was read whole goes back to the file.
    doc.UpdateFile();
  } catch (const std::exception& e) {
    // This also covers a failed rewrite after a good read; Obj then already holds the loaded
    // values. The bare throw keeps the exception's type for the caller.
    LogMsg(e.what());
    throw;
  }
  return {};
}

namespace {

// In the program's order; TMDRequestInfo comes twice, as it always has.
constexpr TProjectClassEntry kProjectClasses[] = {
    {"TMDVirtualDatasetKOURL", &TMDVirtualDatasetKOURL::ClassInfo},
    {"TMDVirtualDatasetURL", &TMDVirtualDatasetURL::ClassInfo},
    {"TMDDatasetKOURLFake", &TMDDatasetKOURLFake::ClassInfo},
    {"TMDDatasetBaseURLFake", &TMDDatasetBaseURLFake::ClassInfo},
    {"TMDProject", &TMDProject::ClassInfo},
    {"TMDDataSet", &TMDDataSet::ClassInfo},
    {"TMDDatasetBase", &TMDDatasetBase::ClassInfo},
    {"TMDDataSetKO", &TMDDataSetKO::ClassInfo},
    {"TMDDatasetURL", &TMDDatasetURL::ClassInfo},
    {"TMDRequestInfo", &TMDRequestInfo::ClassInfo},
    {"TMDField", &TMDField::ClassInfo},
    {"TMDFieldLink", &TMDFieldLink::ClassInfo},
    {"TMDFieldURL", &TMDFieldURL::ClassInfo},
    {"TMDDSLink", &TMDDSLink::ClassInfo},
    {"TMDCollectDS", &TMDCollectDS::ClassInfo},
    {"TMDCollectDSKO", &TMDCollectDSKO::ClassInfo},
    {"TMDCollectResourceDSKO", &TMDCollectResourceDSKO::ClassInfo},
    {"TMDCollectDatasetURL", &TMDCollectDatasetURL::ClassInfo},
    {"TMDFileSetting", &TMDFileSetting::ClassInfo},
    {"TMDMasterFileLink", &TMDMasterFileLink::ClassInfo},
    {"TMDCollectCarrier", &TMDCollectCarrier::ClassInfo},
    {"TMDCarrier", &TMDCarrier::ClassInfo},
    {"TMDFile", &TMDFile::ClassInfo},
    {"TMDFileLink", &TMDFileLink::ClassInfo},
    {"TMDCollectFiles", &TMDCollectFiles::ClassInfo},
    {"TMDCollectMDFiles", &TMDCollectMDFiles::ClassInfo},
    {"TMDFieldAttributeDS", &TMDFieldAttributeDS::ClassInfo},
    {"TMDFieldAttributeDSKO", &TMDFieldAttributeDSKO::ClassInfo},
    {"TMDVar", &TMDVar::ClassInfo},
    {"TMDConst", &TMDConst::ClassInfo},
    {"TMDRule", &TMDRule::ClassInfo},
    {"TMDError", &TMDError::ClassInfo},
    {"TMDCollectVars", &TMDCollectVars::ClassInfo},
    {"TMDCollectConsts", &TMDCollectConsts::ClassInfo},
    {"TMDCollectErrors", &TMDCollectErrors::ClassInfo},
    {"TMDCollectMasterFiles", &TMDCollectMasterFiles::ClassInfo},
    {"TMDCarrierSession", &TMDCarrierSession::ClassInfo},
    {"TMDSessionMetadata", &TMDSessionMetadata::ClassInfo},
    {"TMDFileNotExist", &TMDFileNotExist::ClassInfo},
    {"TMDFileForCrasher", &TMDFileForCrasher::ClassInfo},
    {"TMDCollectTables", &TMDCollectTables::ClassInfo},
    {"TMDItemTable", &TMDItemTable::ClassInfo},
    {"TMDCollectTablesFields", &TMDCollectTablesFields::ClassInfo},
    {"TMDItemTablesFields", &TMDItemTablesFields::ClassInfo},
    {"TMDCollectIndexes", &TMDCollectIndexes::ClassInfo},
    {"TMDItemIndex", &TMDItemIndex::ClassInfo},
    {"TMDCollectIndexKeyExpressions", &TMDCollectIndexKeyExpressions::ClassInfo},
    {"TMDItemKeyExpressions", &TMDItemKeyExpressions::ClassInfo},
    {"TMDCollectInstances", &TMDCollectInstances::ClassInfo},
    {"TMDItemInstance", &TMDItemInstance::ClassInfo},
    {"TMDCollectIndexLinks", &TMDCollectIndexLinks::ClassInfo},
    {"TMDItemIndexLinks", &TMDItemIndexLinks::ClassInfo},
    {"TMDCollectFieldKeyLinks", &TMDCollectFieldKeyLinks::ClassInfo},
    {"TMDItemFieldKeyLinks", &TMDItemFieldKeyLinks::ClassInfo},
    {"TMDDatasetOptions", &TMDDatasetOptions::ClassInfo},
    {"TMDOperationModes", &TMDOperationModes::ClassInfo},
    {"TMDRequestInfo", &TMDRequestInfo::ClassInfo},
};

}  // namespace

// A view of a constant array that lives as long as the program, so the caller may keep it and
// frees nothing. Its size counts entries, not distinct classes, as one class is listed twice.
std::span<const TProjectClassEntry> ProjectClassTable() { return kProjectClasses; }

void RegisterProjectClasses() {
  // The lists the project's objects keep of their own (operation rules,
  // link collections) are registered with their families.
  RegisterOperationClasses();
  // Each class goes in under the name of its table entry, so a new collection item class needs an
  // entry above before files that name it can be loaded. The repeated entry reaches
  // RegisterSyClass twice with the same pair.
  for (const TProjectClassEntry& e : kProjectClasses) RegisterSyClass(e.Class, e.Name);
}

}  // namespace zavek
