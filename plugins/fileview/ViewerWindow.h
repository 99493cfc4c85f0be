#pragma once
// The file viewer's window ("Просмотр файлов"): one page per file, each a
// text view of ours that paints only the lines it shows, the menus of the
// viewer, the search panel, the status bar, and the find, go-to and progress
// dialogs. Behaviour lives in TViewerSession; this only draws and forwards.
// Made only under the program's GUI application, on its GUI thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ViewerSession.h"

class QDialog;
class QPrinter;
class QRect;
class QScreen;
class QWidget;

namespace zavek::lantern {

// What an empty page shows.
inline constexpr const char* kEmptyCaption = "<Нет данных>";

class TLanternWindow {
 public:
  // Dialogs and Work: nullptr for the window's own (message boxes, the
  // progress dialog over a worker thread).
  explicit TLanternWindow(IViewerDialogs* Dialogs = nullptr, IViewerWork* Work = nullptr);
  ~TLanternWindow();

  QDialog& Form();
  TViewerSession& Session();
  // The pages of a request, shown (not modally) with the first active; the
  // first page's check runs and a failure raises.
  void Load(const TViewerRequest& Request, enumPageCode Forced);
  // The modal showing of ShowFiles, centred on the monitor nearest the
  // owner (none: the window's own): the first showing's search, then the
  // user's time with the window.
  // The window comes back normal or maximised as it was left the last
  // time, kept in StateFile.
  int ExecModal(const QWidget* Owner = nullptr);
  // Where the window's state is kept between showings: the user's
  // configuration folder's "ZAVEK/lantern.ini" unless set.
  std::string StateFile;
  QScreen* CentringScreen(const QWidget* Owner) const;
  void Refresh();
  // Every page, one after another, on the printer (a PDF in the tests).
  void PrintAll(QPrinter& Printer);
  void PrintPages(QPrinter& Printer, int From, int To);
  // The dialogs, for their pictures and the tests: made, not run.
  std::unique_ptr<QDialog> MakeFindDialog();
  // The find dialog, its direction preset, run; accepted, the session
  // searches for its text.
  void FindWithDialog(bool Back);
  // How the window's dialogs are run (tests answer them): exec by default.
  std::function<int(QDialog&)> RunDialog;
  std::unique_ptr<QDialog> MakeGotoDialog();
  std::unique_ptr<QDialog> MakeProgressDialog(const std::string& Label);

 private:
  struct TForm;
  std::unique_ptr<TForm> F;
};

bool HasViewerGuiApplication();

// Of the monitors' areas, the index of the one nearest the owner window's
// frame: the one that holds the most of it, and for a frame on none of
// them, the one closest to its centre; -1 without monitors.
int NearestMonitor(const QRect& Owner, const std::vector<QRect>& Monitors);

}  // namespace zavek::lantern
