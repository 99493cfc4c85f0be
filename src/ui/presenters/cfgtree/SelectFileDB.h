#pragma once
// The choice of a CFG's database-settings file ("Выбор файла настроект
// БД"): the file from an open dialog, shown as it is or relative to the
// loaded CFG file.
#include <string>

#include "services/DiagnosticForms.h"

namespace zavek {

class IFileChooser;

class TSelectFileDBPresenter {
 public:
  static constexpr const char* kCaption = "Выбор файла настроект БД";
  static constexpr const char* kFileLabel = "Имя файла";
  static constexpr const char* kRelativeText = "Относительный путь";
  static constexpr const char* kOkText = "OK";
  static constexpr const char* kCancelText = "Отмена";
  static constexpr const char* kFilter = "XML (*.xml)";

  TSelectFileDBPresenter(std::string CfgFileName, IFileChooser& Files) : FModel(std::move(CfgFileName)), FFiles(Files) {}

  // The edit's button: the open dialog; a chosen file fills the edit.
  void ChooseFile();
  void SetRelative(bool Relative) { FModel.SetRelative(Relative); }
  std::string EditText() const { return FModel.EditText(); }
  std::string Result(bool Ok) const { return FModel.Result(Ok); }

 private:
  TSelectFileDBModel FModel;
  IFileChooser& FFiles;
};

}  // namespace zavek
