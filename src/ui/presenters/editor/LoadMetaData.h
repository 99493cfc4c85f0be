#pragma once
// The window that reports a failed load of the metadata the editor's check
// has just written ("Ошибка загрузки метаданных!"): the failure text, whole
// and read-only, and "Закрыть" (also Esc). It reads the remembered metadata
// folder and, closed only by "Закрыть", never stores it back.
#include <string>
#include <vector>

namespace zavek {

class TLoadMetaDataPresenter {
 public:
  static constexpr const char* kCaption = "Ошибка загрузки метаданных!";
  static constexpr const char* kCloseText = "Закрыть";
  static constexpr const char* kOpenFileText = "Открыть файл с метаданными";
  static constexpr const char* kDefaultText = "Загрузить метаданные по умолчанию";

  TLoadMetaDataPresenter(std::string FailureText, std::string MetadataFolder)
      : FText(std::move(FailureText)), FFolder(std::move(MetadataFolder)) {}

  const std::string& Text() const { return FText; }
  // The text as the memo shows it, one line per line end.
  std::vector<std::string> Lines() const;
  const std::string& MetadataFolder() const { return FFolder; }

 private:
  std::string FText;
  std::string FFolder;
};

}  // namespace zavek
