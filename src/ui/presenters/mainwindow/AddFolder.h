#pragma once
// "Добавление набора файлов или носителей" without Qt: the choice of a folder
// with files for control (with or without the members of its archives) or of
// a folder holding prepared carriers. The folder tree is the window's; the
// presenter keeps the chosen path, the carriers found there, when "Добавить"
// may be pressed, and the checks that keep the window open on a folder whose
// paths are too long or that holds no file.
//
//   TAddFolderPresenter p({smFiles, stLvlKO, apmZAVEKKO, programDir, start});
//   p.SetPath(folder);
//   if (p.CanCloseWithOk()) scan(p.Path(), p.IncludeArchContents);
#include <string>

#include "carrierlayout/CarrierAdd.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TAddFolderPresenter {
 public:
  static constexpr const char* kTitle = "Добавление набора файлов или носителей";
  static constexpr const char* kFilesCaption = "Выбор каталога с файлами для контроля";
  static constexpr const char* kCarriersCaption = "Выбор каталога с носителем (носителями) информации";
  static constexpr const char* kCarrierPage = "Добавление носителей из каталога";
  static constexpr const char* kIncludeArch = "Включая содержимое архивов";
  static constexpr const char* kNoFiles = "В каталоге \"%s\" файлы не обнаружены.";

  struct TSetup {
    enumSelectMode Mode = smFiles;
    enumSessionType SessionType = stLvlKO;
    TAppMode WorkMode = apmZAVEKKO;
    std::string ProgramDir;
    std::string StartFolder;
  };

  explicit TAddFolderPresenter(TSetup Setup);

  enumSelectMode Mode() const { return FSetup.Mode; }
  const std::string& Caption() const { return FCaption; }
  // The archive choice is offered, and ticked, for a folder of files only.
  bool ShowsArchiveChoice() const { return FSetup.Mode == smFiles; }
  bool IncludeArchContents = true;

  const std::string& Path() const { return FPath; }
  // A new folder in the tree: for carriers "Добавить" waits until the list
  // of the new folder is filled.
  void SetPath(const std::string& Folder);
  // The carriers at the chosen folder (the window calls it once the tree has
  // stood still); "Добавить" follows the list.
  void FillCarriers();
  const TCarrierList& Carriers() const { return FCarriers; }
  bool AddEnabled() const { return FAddEnabled; }

  // "Добавить": false keeps the window open after the reason was shown.
  bool CanCloseWithOk();
  // The message of a folder whose paths are too long; its "%s" takes the
  // folder.
  const std::string& TitleUser() const { return FTitleUser; }

 private:
  TSetup FSetup;
  std::string FCaption;
  std::string FTitleUser;
  std::string FPath;
  TCarrierList FCarriers;
  std::string FFilledFor;  // the folder the list was last filled for
  bool FAddEnabled = false;
};

}  // namespace zavek
