#pragma once
// The application object as automation clients see it (IZavekApp), and the
// logic-control object it hands out (ILogicControl). The face works on the
// process's TMDApplicationInit and reaches the main window, the project's
// data sets, the control run, the statistics viewer and the database
// settings through seams (AutoSeams.h).
//
//   TAutoSeams seams;  seams.MainWindow = &window;
//   auto app = std::make_shared<TCZavekApp>(appInit, seams);
//   server.Get("/ZavekApp", "org.zavek.ZAVEK.IZavekApp", "Status");
#include <functional>
#include <memory>
#include <string>

#include "automation/core/AutoFaces.h"
#include "automation/core/AutoSeams.h"

namespace zavek {

class TMDApplicationInit;
class TMetadataTAMBRIX;
class TCZavekApp;

class TCLogicControl final : public TAutoObject {
 public:
  explicit TCLogicControl(TCZavekApp& app);
  bool Started() const { return fStarted; }
  void SetStarted(bool value) { fStarted = value; }
  // The full names of the DM protocol and its appendices, each as
  // "FILENAME" 0x1D path, for the file viewer.
  static std::vector<std::string> ProtocolViewerList(const std::string& protocolDM,
                                                     const std::vector<std::string>& appendices);

 private:
  TCZavekApp& fApp;
  bool fStarted = false;
};

class TCZavekApp final : public TAutoObject {
 public:
  TCZavekApp(TMDApplicationInit& app, TAutoSeams seams);

  TMDApplicationInit& App() { return fApp; }
  TAutoSeams& Seams() { return fSeams; }
  // The metadata facade of the current project, none without one.
  TMetadataTAMBRIX* ProjectFacade();
  // The logic-control object, made on first use and kept until NewSession.
  std::shared_ptr<TCLogicControl> LogicControl();
  // The logic-control object when a client has had it, else null.
  std::shared_ptr<TCLogicControl> LogicControlIfMade() const { return fILogic; }
  // A control run is going on: Start, NewSession and WorkMode refuse.
  bool RunActive() const { return fRunActive; }
  void SetRunActive(bool value) { fRunActive = value; }
  // The session folder a client's Start last ran in; a second Start there
  // is refused until NewSession chooses another one.
  const std::string& RanSessionDir() const { return fRanSessionDir; }
  void SetRanSessionDir(std::string dir) { fRanSessionDir = std::move(dir); }
  // Raises that a control run is going on.
  void RefuseDuringRun(std::string_view member) const;
  // Starts the session over (the automation member NewSession).
  void NewSession(int32_t clearParam);
  // The hash values of the carrier session's files (the selected ones, or
  // all), computed as the linking page's command does; waits for the end.
  // A file left without a value fails with the program's warning.
  void CalculateHashes();

 private:
  // A self-test object's batch run: before it cleans the project (Ended
  // false) the project's wrappers go and the window lets go of its rows and
  // follows no model event; at its end the window shows the project again.
  void BatchRunChange(bool Ended);

  TMDApplicationInit& fApp;
  TAutoSeams fSeams;
  std::shared_ptr<TCLogicControl> fILogic;
  TAutoObjectPtr fMDBDataBase;
  std::shared_ptr<TCAppParams> fAppParams;
  std::shared_ptr<TCClassFixedError> fErrorList;
  std::shared_ptr<TCAppAutoControl> fAutoTest;
  bool fRunActive = false;
  std::string fRanSessionDir;
};

}  // namespace zavek

namespace zavek {

class TAutoServer;

// Makes every creatable class of the library through the server's class
// factory: the application's own objects over root(), the classes whose
// model is not wrapped in this build as objects that say so.
void InstallAutoClasses(TAutoServer& server, std::function<std::shared_ptr<TCZavekApp>()> root);

}  // namespace zavek
