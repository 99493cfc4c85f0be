/*
 * Fills the working metadata file from the default one, either byte for byte or by reading it and
 * writing it again in an older structure version. PrepareMetadataDefault runs the steps in a fixed
 * order: a newly installed default file is moved into place, the requested version is looked up
 * and checked, and only then is the target written, so the copy or rewrite works from the newest
 * default file. The steps raise wrapped failures; PrepareMetadataDefault turns them into a log
 * entry, a message and its returned flag.
 */
#include "metadata/cfg/MetadataDefault.h"

#include "metadata/cfg/MDReader.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/StrFormat.h"
#include "platform/SystemError.h"
#include "services/AppINI.h"
#include "platform/DialogPresenter.h"
#include "services/LibraryLoad.h"
#include "services/ZavekLog.h"

namespace zavek {

std::string NewDefaultMetadataPath(const std::string& programFolder) { return programFolder + "Default.cfg"; }
std::string DefaultMetadataPath(const std::string& programFolder) { return programFolder + "Metadata/Default.cfg"; }
std::string WorkingMetadataPath(const std::string& programFolder) { return programFolder + "Metadata/Metadata.cfg"; }

void MoveMetadataDefaultFile(const std::string& programFolder) {
  try {
    const std::string source = NewDefaultMetadataPath(programFolder);
    // No newly installed file is the ordinary case, so this ends without a log line.
    if (!IsExistingFile(source)) return;
    const std::string target = DefaultMetadataPath(programFolder);
    // A failed copy is logged and swallowed here, so preparation goes on with the old default
    // file. A failed removal below reaches the outer handler instead and stops the preparation.
    try {
      ReplaceFileContents(target, ReadWholeFile(source));
    } catch (const std::exception& e) {
      // The old default file serves on; the new one stays for the next try.
      LogFmtU(false, ltBoth, "Сбой копирования файла \"%s\" в файл \"%s\". Ошибка: %s", source.c_str(),
              target.c_str(), e.what());
      return;
    }
    LogFmtU(false, ltBoth, "Выполнено копирование файла \"%s\" в файл \"%s\".", source.c_str(), target.c_str());
    std::string error;
    // Removed only after the target holds the new contents. If removal fails, the source is still
    // there and the next run copies it again. RemoveFileEntry reports through its result, which is
    // turned into an exception for the wrapper.
    if (!RemoveFileEntry(source, error)) throw Exception(error);
  } catch (...) {
    RaiseWrapped("Сбой перемещения файла с метадаными по умолчанию в папку с метаданными.");
  }
}

void CopyMetadataDefault(const std::string& programFolder, const std::string& target) {
  try {
    const std::string source = DefaultMetadataPath(programFolder);
    if (!IsExistingFile(source))
      throw Exception(StrFormat("Файл с метаданными по умолчанию не найден \"%s\".", source.c_str()));
    // Read outside the inner try: a read failure gets only the outer message, a write failure also
    // the one that names the target.
    const std::string bytes = ReadWholeFile(source);
    try {
      ReplaceFileContents(target, bytes);
    } catch (...) {
      RaiseWrapped(StrFormat("Файл с метаданными по умолчанию не подготовлен \"%s\".", target.c_str()));
    }
  } catch (...) {
    RaiseWrapped("Сбой копирования метаданных по умолчанию.");
  }
}

void SaveMetadataDefaultByVersion(const TAppParams& params, const std::string& programFolder, const std::string& target,
                                  PMDIStructVer version) {
  try {
    TMDReader reader;
    TMDOMetadata metadata(params);
    reader.Read(DefaultMetadataPath(programFolder), &metadata, MDIAttrChOffNone, false);
    // The stamp written is the one the default file carries.
    TMDSaver saver;
    saver.Init(&metadata, version, target);
    saver.Save();
  } catch (...) {
    RaiseWrapped("Ошибка сохранения метаданных указанной структуры.");
  }
}

bool PrepareMetadataDefault(const TAppParams& params, bool metadataDef, const std::string& metadataVer,
                            const std::string& programFolder) {
  // The flag is passed by value, so clearing it below changes only the answer, not the caller's
  // variable.
  if (!metadataDef) return false;
  try {
    MoveMetadataDefaultFile(programFolder);
    // Null stands for "no version given" from here on and leads to the plain copy.
    PMDIStructVer version = nullptr;
    if (!metadataVer.empty()) {
      // The lookup takes the text as it came in, in CP1251; the UTF-8 form serves only the
      // messages.
      version = MDIHist().StructVerFindByVersion(metadataVer);
      const std::string ver = Cp1251ToUtf8(metadataVer);
      if (!version) {
        // Cleared before the throw because the handler below only reports and then returns the
        // flag. A failed copy or rewrite does not pass here and leaves the flag set.
        metadataDef = false;
        throw Exception(StrFormat("Ключ \"%s\". Структура метаданных версии \"%s\" по указанной версии не найдена.",
                                  "-MDEF", ver.c_str()));
      }
      // The newest version needs no rewrite: the default file is written in it.
      if (version->StructGUID != MDIHist().StructVerLast()->StructGUID && !version->FlagReverse) {
        metadataDef = false;
        throw Exception(StrFormat("Ключ \"%s\". Указанная структура метаданных \"%s\" закрыта для сохранения.",
                                  "-MDEF", ver.c_str()));
      }
    }
    const std::string target = WorkingMetadataPath(programFolder);
    // Versions are compared by StructGUID, so a program version that shares the newest structure
    // also gets the plain copy.
    if (!version || version->StructGUID == MDIHist().StructVerLast()->StructGUID)
      CopyMetadataDefault(programFolder, target);
    else
      SaveMetadataDefaultByVersion(params, programFolder, target, version);
  } catch (const std::exception& e) {
    LogDeveloperInfo(AppErrorInfo(MER_00006) + "\r\n" + e.what(), {}, false);
    ShowError("Ошибка подготовки метаданных по умолчанию.", false);
  }
  return metadataDef;
}

}  // namespace zavek
