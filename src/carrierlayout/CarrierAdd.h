#pragma once
// Bringing delivered files into a project before a run: a folder with files
// is scanned into a carrier by the folder scan; a prepared carrier (a folder
// laid out earlier, with the descriptions in its "inf/") is read with its
// project, its file list and its stated hashes, and the hashes of its
// description files are compared with its inventory.
//
// These are the routines the window and the batch start-up call; the window
// itself reaches them through the hooks below and is built with the other
// windows.
#include <functional>
#include <string>
#include <vector>

#include "integrity/WaitHooks.h"

#include "services/AppParams.h"

namespace zavek {

class IFileHashTool;
class TMDCollectCarrier;
class TMDOperationModes;
class TMDProject;
class TWorkerThread;

enum enumSelectMode { smFiles = 0, smCarriers = 1 };

// The folder's "inf/" holds "MD.xml", "CurrCDInfo.xml" and "FullCDInfo.xml".
bool IsCarrierInfoFolder(const std::string& Folder);

// The carriers found at a folder, as the carrier page lists them: the folder
// itself when it is one, else each carrier sub-folder (full paths with their
// trailing delimiter, the first selected). CurrentPath is the path the list
// was last filled for; the same path again changes nothing (false).
struct TCarrierList {
  std::string CurrentPath;
  std::vector<std::string> Items;
  int Selected = -1;
};
bool FillCarrierList(const std::string& Path, TCarrierList& List);

// The longest path below the folder in UTF-16 code units, counted with the
// four-character long-path prefix; -1 for a folder without files. With
// IncludeArchContents the members of archives count (in apmZAVEKKO with their
// place inside the archive); an archive that cannot be listed is logged and
// counts for nothing.
int MaxPathLength(const std::string& Folder, bool IncludeArchContents, TAppMode Mode);
// Whether the folder's paths fit: 258 characters, and in apmZAVEKKO for a
// folder of files also the program folder and the dated output-carrier folder
// that the carrier layout will put in front of them.
bool CheckPathLength(const std::string& Folder, enumSelectMode SelectMode, bool IncludeArchContents, TAppMode Mode,
                     const std::string& ProgramDir);

// What the reading of a prepared carrier needs of the project: load "MD.xml"
// into the current project and have it load its metadata for a carrier.
using TLoadCarrierProject = std::function<void(const std::string& MDXmlFile)>;

// Reads each selected carrier folder (with its trailing delimiter) into the
// collection and checks its description files' hashes. A carrier without
// files is dropped; files already in another carrier are named in one
// warning at the end.
// Its long steps show the wait animation of Wait: "Загрузка информации..."
// while a description is read, "Подготовка каталогов носителя..." while its
// files are placed, "Проверка контрольных сумм..." while the hashes are
// compared. TempFolder: the run's service folder, as CheckCarrierHashes.
void AppendCarriers(const std::vector<std::string>& Selected, TMDCollectCarrier& Carriers,
                    const TLoadCarrierProject& LoadProject, IFileHashTool& HashTool, const std::string& TempFolder,
                    const TWaitHooks& Wait = {});
// Compares the 256-bit hashes of the files of the inf folder with the lines
// of its "HInfo.dat", on copies in a work folder under TempFolder (the run's
// service folder); mismatches are named in one warning. A copy that fails
// raises.
void CheckCarrierHashes(const std::string& InfFolder, const std::string& CarrierName, IFileHashTool& HashTool,
                        const std::string& TempFolder);

// Keeps the project's remembered folder in the program folder's
// "OperationModes.xml", changing only that path when the file exists.
void SaveOperationModesPath(TMDOperationModes& Modes);
// The file SaveOperationModesPath keeps.
std::string OperationModesFileName();

// Starts the folder scan on its own thread and returns at once; End runs on
// the main thread when the scan has finished.
// Wait: the animation of the check of a rescanned carrier's files.
// Params: whether the scan's final questions are shown; OnBusy: as the
// scan's (TAddFileToCarrier::SetOnBusy).
void StartAddFileToCarrier(const TAppParams& Params, const std::string& Folder, TMDProject* Project,
                           TMDCollectCarrier& Carriers, bool IncludeArchContents,
                           std::function<void(TWorkerThread&)> End, const TWaitHooks& Wait = {},
                           std::function<void(bool Busy)> OnBusy = {});

// The window that picks the folder: the modal result, with the folder and
// the archive-contents choice. Installed by the window layer.
using TAddFileWindow = std::function<int(std::string& Folder, bool& IncludeArchContents)>;
TAddFileWindow SetAddFileWindow(TAddFileWindow Window);

// The window that picks prepared carriers: the modal result, with the folder
// and the carrier folders chosen in it (full paths with their trailing
// delimiter). Installed by the window layer.
using TAddCarrierWindow = std::function<int(std::string& Folder, std::vector<std::string>& Carriers)>;
TAddCarrierWindow SetAddCarrierWindow(TAddCarrierWindow Window);

// The choice of prepared carriers for carrier control. On OK a new session
// starts (NewSession), the chosen carriers are read into the collection
// (AppendCarriers) and the first one's folder becomes the carrier path of
// the wizard, which starts on a carrier. The folder is remembered either
// way; the work mode of the run parameters decides the wizard's warnings.
// The modal result (without a window installed: cancelled).
int AddCarriersFromFolder(const TAppParams& Params, TMDProject& Project, TMDCollectCarrier& Carriers,
                          const std::function<void()>& NewSession, const TLoadCarrierProject& LoadProject,
                          IFileHashTool& HashTool, const std::string& TempFolder, const TWaitHooks& Wait = {});

// The choice of the folder with files for control. In a hidden control run
// the remembered folder is scanned without a window; otherwise the window
// decides (without one installed: cancelled). The modal result.
int AddFilesFromFolder(const TAppParams& Params, TMDProject& Project, TMDCollectCarrier& Carriers,
                       std::function<void(TWorkerThread&)> End, const TWaitHooks& Wait = {},
                       std::function<void(bool Busy)> OnBusy = {});

}  // namespace zavek
