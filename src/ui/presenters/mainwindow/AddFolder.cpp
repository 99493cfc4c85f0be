#include "ui/presenters/mainwindow/AddFolder.h"

#include "platform/DialogPresenter.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "services/FileRoutines.h"

namespace zavek {

namespace {

constexpr const char* kContentTitle = "Ошибка содержимого";

bool FolderHoldsAFile(const std::string& Folder) {
  bool found = false;
  WalkFolder(Folder, true, [&](const std::string&, bool isFolder) { found = found || !isFolder; });
  return found;
}

}  // namespace

TAddFolderPresenter::TAddFolderPresenter(TSetup Setup) : FSetup(std::move(Setup)) {
  if (FSetup.Mode == smCarriers) {
    FCaption = kCarriersCaption;
    FTitleUser =
        "Носитель \"%s\" содержит файлы длина полного пути которых превышает допустимое значение.\r\nДанный каталог "
        "не может быть выбран для контроля.";
    IncludeArchContents = false;
  } else {
    FCaption = kFilesCaption;
    FTitleUser = FSetup.SessionType == stLvlKO
                     ? "В каталоге \"%s\" содержатся файлы, длина полного пути которых превышает допустимое значение "
                       "для создания носителя.\r\nДанный каталог не будет добавлен в список для контроля."
                     : "Каталог \"%s\" содержит файлы, длина полного пути которых превышает допустимое значение.\r\n"
                       "Данный каталог не может быть выбран для контроля.";
  }
  // A folder of files can be taken at once; carriers only once found.
  FAddEnabled = FSetup.Mode == smFiles;
  FPath = FSetup.StartFolder;
}

void TAddFolderPresenter::SetPath(const std::string& Folder) {
  FPath = Folder;
  if (FSetup.Mode == smCarriers) FAddEnabled = false;
}

void TAddFolderPresenter::FillCarriers() {
  // The list remembers the last carrier it found, not the folder it was
  // filled for: a carrier chosen after its parent would keep the parent's
  // list, and "Добавить" would take its first carrier.
  if (FPath != FFilledFor) FCarriers.CurrentPath.clear();
  FFilledFor = FPath;
  FillCarrierList(FPath, FCarriers);
  FAddEnabled = !FCarriers.Items.empty();
}

bool TAddFolderPresenter::CanCloseWithOk() {
  const std::string folder = IncludeTrailingPathDelimiter(FPath);
  if (!CheckPathLength(folder, FSetup.Mode, IncludeArchContents, FSetup.WorkMode, FSetup.ProgramDir)) {
    std::string text = FTitleUser;
    if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, FPath);
    ShowTaskMessage("Ошибка", text, tmkError, tbOk, kContentTitle);
    return false;
  }
  if (!FolderHoldsAFile(folder)) {
    ShowTaskMessage("Предупреждение", StrFormat(kNoFiles, FPath.c_str()), tmkWarning, tbOk, kContentTitle);
    return false;
  }
  return true;
}

}  // namespace zavek
