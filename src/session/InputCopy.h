#pragma once
// The copy of the session's input files into its results folder, so that the
// folder holds the checked data beside the protocols. A copy never replaces a
// file: a name already taken gets "_1", "_2", ... before its extension, and
// the bytes go to a temporary sibling that takes the final name only when
// complete.
#include <string>

namespace zavek {

class ISessionShow;
class TMDEOperations;

// Copies Folder + Name into ResultsFolder (with its trailing delimiter),
// showing the progress on Show. Returns the name the copy got. Raises
// "Сбой копирования файла "%s%s" в файл "%s"." when the copy fails.
std::string CopyInputFile(const std::string& Name, const std::string& Folder, const std::string& ResultsFolder,
                          ISessionShow& Show);

// Every file of every external data set of every operation, in list order;
// the first failure ends the copy with "Сбой копирования входных файлов в
// каталог с результатом." over its text. Files copied before it stay.
bool CopyInputFilesToResults(TMDEOperations& Operations, const std::string& ResultsFolder, ISessionShow& Show);

}  // namespace zavek
