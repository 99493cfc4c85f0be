#include "MainWindowShots.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "ui/presenters/FakeServices.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/WorkModeWindow.h"

namespace zavek {

namespace {

// A program folder whose "Metadata" holds a few chapters, kept while the
// picture is drawn.
struct TGalleryProgramFolder : QObject {
  TGalleryProgramFolder() {
    const struct {
      const char* File;
      const char* Session;
    } cfgs[] = {
        {"KO/KO_CL.cfg", "Сведения о клиентах кредитной организации"},
        {"KO/KO_ACC.cfg", "Сведения о счетах клиентов"},
        {"KO/KO_OPER.cfg", "Операции по счетам клиентов"},
        {"ПДН/PDN_2025.cfg", "Показатель долговой нагрузки"},
        {"РЗМФО/RZMFO_F1.cfg", "Отчётность микрофинансовых организаций"},
        {"Loose.cfg", "Пользовательская проверка"},
    };
    for (const auto& c : cfgs) {
      const std::filesystem::path path = Dir.File(std::string("Metadata/") + c.File);
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path, std::ios::binary) << Utf8ToCp1251(std::string("SESSIONINFO\n1;2;3;4;5;") + c.Session + "\n");
    }
    std::filesystem::create_directories(Dir.File("Metadata/ПУРЦБ"));
    std::filesystem::create_directories(Dir.File("Metadata/XSD"));
  }
  TTempFolder Dir{"zavek_gallery_wm"};
  test::TNoFiles Files;
  // Goes before the folder, saving its lists there.
  std::unique_ptr<TWorkModeWindow> Window;
};

}  // namespace

std::vector<TGalleryShot> MainWindowShots() {
  return {
      {"WorkMode",
       [](std::vector<std::unique_ptr<QObject>>& holder) -> QWidget* {
         auto folder = std::make_unique<TGalleryProgramFolder>();
         folder->Window = std::make_unique<TWorkModeWindow>(folder->Dir.Path(), apmZAVEKTORV, stLvlTORV, folder->Files);
         TWorkModeWindow* window = folder->Window.get();
         window->Presenter().Select(1);
         window->FollowPresenter();
         holder.push_back(std::move(folder));
         return window;
       }},
      {"NewChapter",
       [](std::vector<std::unique_ptr<QObject>>& holder) -> QWidget* {
         auto* window = new TNewChapterWindow("Сведения 2025");
         holder.emplace_back(window);
         return window;
       }},
  };
}

}  // namespace zavek
