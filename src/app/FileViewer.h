#pragma once
// The program's side of the file viewer plug-in and of the integrity-hash
// tool. The viewer ("liblantern.so" in the program folder) shows protocols,
// data files and files taken out of archives, one page per file; it gets a
// list of "KEY" 0x1D "value" texts:
//
//   "FILENAME" a file to open, "CFGNAME" the CFG of the shown data, "STRING"
//   a text line, "FINSSTR" a text to find at once, "FINFLD" a field to find.
//
// The hash tool computes the integrity hash of one file through the
// integrity area's exchange (a list file, a result file and the tool's
// command line), in a folder of its own under "Temp/" for each call.
//
//   ShowFilesInViewer({ViewerParam("FILENAME", protocol)}, pcUNKNOWN, owner);
//   std::string hash = CalcFileHashByTool(path, hsLEN256);   // "" when none
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/SharedLibrary.h"
#include "plugins/abi/ViewerEntries.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

// Set when the program is closing: a running outside tool is stopped. It
// only ever goes from off to on.
std::atomic<bool>& ProgramClosing();

// The viewer's entries (plugins/abi/ViewerEntries.h).
using lantern::TViewerFreeForm;
using lantern::TViewerGetHandleWindow;
using lantern::TViewerShowFiles;

// "KEY" 0x1D "value".
std::string ViewerParam(const std::string& key, const std::string& value);

// The windows a viewer opens over when its caller names none, as the window
// program knows them. A handle is the window's QWidget* held in a uintptr_t
// (the plug-in boundary's one meaning of a window handle); 0 is none.
class IViewerOwners {
 public:
  virtual ~IViewerOwners() = default;
  // The program's main window, shown or hidden.
  virtual uintptr_t MainForm() = 0;
  // The progress window of a control run that is showing.
  virtual uintptr_t ControlProgressWindow() = 0;
};

// The viewer library and its three entries, bound on first use.
class TViewerBinding {
 public:
  // path: the library's full path.
  explicit TViewerBinding(std::string path);
  // Loads the library (restored from the carried files when missing) and
  // binds the entries; a missing entry raises the system's error text.
  void Bind();
  // Shows the list; FreeForm follows every call, also a failed one. False
  // when the viewer could not show it: the viewer has told the user why.
  bool ShowFiles(uintptr_t owner, const std::vector<std::string>& params, enumPageCode pageCode);
  // Releases the viewer window when bound (the end of the program).
  void Release() noexcept;

  // The window program's windows (not owned; nullptr: none, as in a run
  // without windows). Returns the ones it replaces.
  IViewerOwners* SetOwners(IViewerOwners* owners);
  // The window the viewer opens over: the given one, else the main form,
  // else the running control's progress window; 0 when there is none.
  uintptr_t OwnerFor(uintptr_t given) const;

 private:
  std::string FPath;
  IViewerOwners* FOwners = nullptr;
  TSharedLibrary FLibrary;
  TViewerShowFiles FShowFiles = nullptr;
  TViewerFreeForm FFreeForm = nullptr;
  TViewerGetHandleWindow FGetHandleWindow = nullptr;
};

// The program's viewer: "liblantern.so" of the program folder.
TViewerBinding& ProgramViewer();

// Shows the files in the viewer over the window OwnerFor chooses; without
// one, "Отсутствует TApplication.MainForm, просмотр протоколов не доступен."
// True when the viewer showed them. A failure is shown as an error (the
// viewer shows its own) and gives false.
bool ShowFilesInViewer(const std::vector<std::string>& params, enumPageCode pageCode, uintptr_t owner = 0,
                       TViewerBinding& viewer = ProgramViewer());

// The viewer's list of a protocol and its appendices (names in the
// protocol's folder): "FILENAME", 0x1D and the full path of each.
std::vector<std::string> ProtocolViewerFiles(const std::string& Protocol, const std::vector<std::string>& Appendices);

// Asks whether to unpack the archived file into "Temp/", shows it and
// removes it again. Always false: every outcome has been shown.
bool ShowArchivedFile(const std::string& name, const std::string& archive, const std::string& folderInArchive,
                      enumPageCode pageCode, const std::string& extra1, const std::string& extra2,
                      uintptr_t owner = 0, TViewerBinding& viewer = ProgramViewer());

// The hash value of one file by the tool "tallyx" of the program folder (or
// the one given); "" when none was computed. A missing tool raises; every
// other failure writes the developer block with MER_00004, shows its text
// and gives "". A call stopped by ProgramClosing gives "".
std::string CalcFileHashByTool(const std::string& filePath, enumHashSumLEN len, const std::string& toolPath = {});

// Runs the program with the arguments and waits for it in steps of 200 ms,
// ending it with exit code 258 once ProgramClosing is set. True when it ran
// to its end or was stopped. Raises "Сбой выполнения строки "%s". %s" when it
// cannot be started.
bool RunProcessWaitCancellable(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace zavek
