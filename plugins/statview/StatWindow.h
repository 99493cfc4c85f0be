#pragma once
// The statistics window: "Статистика сообщений контроля", the tree of one
// session's statistics over a snapshot of the model (StatTree.h), and the
// action that opens a message's protocol part in the file viewer at the
// message's first occurrence. Made only under the program's GUI
// application, on its GUI thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "StatInterfaces.h"
#include "StatTree.h"

class QDialog;

namespace zavek::orrery {

// Opens the viewer with these parameters over the owner window.
using TStatViewerOpener = std::function<void(const std::vector<std::string>& Params, uintptr_t Owner)>;

// The viewer "liblantern.so" beside this plug-in, loaded on first use.
void OpenInLantern(const std::vector<std::string>& Params, uintptr_t Owner);

class TStatWindow final : public IStatWindow {
 public:
  // ProgramFolder: the folder the attachments are relative to, with its
  // trailing "/".
  TStatWindow(std::string ProgramFolder, TStatViewerOpener Opener);
  ~TStatWindow() override;

  void ClearTree() override;
  void BeginUpdate() override;
  void EndUpdate() override;
  void BuildTree(TStatOperations& Model) override;
  void ShowModal(uintptr_t Owner) override;
  uintptr_t Handle() override;

  QDialog& Form();
  const std::vector<TStatRow>& Rows() const { return FRows; }
  // Fits the columns and the width, then the height, to the rows.
  void AutoFit();
  // The focused row opens: enabled for a message or breakdown row with a
  // protocol part.
  bool CanOpenAttachment() const;
  void OpenAttachment();
  // Copies every visible row as HTML and as text.
  void CopyToClipboard();

 private:
  struct TForm;
  std::unique_ptr<TForm> F;
  std::vector<TStatRow> FRows;
  std::string FProgramFolder;
  TStatViewerOpener FOpener;
};

// The maker the factory installs under a GUI application.
std::unique_ptr<IStatWindow> MakeQtStatWindow();
// True on the GUI thread of a QApplication.
bool HasGuiApplication();

}  // namespace zavek::orrery
