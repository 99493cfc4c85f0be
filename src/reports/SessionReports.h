#pragma once
// The report side of a control session: what the session logger asks for
// when the operations are done (the protocol of each detail level and the
// output info of the session folder) and the table protocols of finished
// data sets. Start-up installs both into the session's services:
//
//   InstallSessionReports(services, tableReport);   // the program's "Forms/" folder
//   ... SessionStart(...) writes "ProtocolDM.txt", its appendices, "OutInfo.xml"
#include <memory>
#include <string>

namespace zavek {

class ILogger2Reports;
class TLogger2;
class TSessionTableReport;
struct TSessionServices;

// The protocols of the logger's session, written into its SessionFolder
// from the templates of FormsFolder (both with their trailing "/"). Each
// level is built by a TReport of its own (Init, Exec); the reports live as
// long as the object.
std::unique_ptr<ILogger2Reports> SessionReportsNew(TLogger2& Logger, const std::string& SessionFolder,
                                                   const std::string& FormsFolder);

// "OutInfo.xml" of the logger's session in its session folder: the
// metadata version, the account, the hash settings, every data set of the
// operations that ran the complete composition, their archives and the
// protocol files the session parameters name.
void SaveSessionOutInfo(TLogger2& Logger, const std::string& SessionFolder);

// Sets the table protocol and the level protocols in the services of a run,
// and the readers of the protocols' value appendices and file sections; an
// empty FormsFolder means the program's "Forms/" folder. TableReport is the
// services' own table protocol, set to that folder: it must outlive them,
// and services installed with another folder have another one.
void InstallSessionReports(TSessionServices& Services, TSessionTableReport& TableReport,
                           const std::string& FormsFolder = std::string());

}  // namespace zavek
