#pragma once
// The folders one run of the program writes to: the output folder, the
// service folder for its temporary files and the current session folder
// under the output folder. Each run context holds its own (session/
// RunContext.h), so two runs in one process (two sessions of an automation
// server, two tests) never make or see each other's session folder; the
// program's run works on the program's folders (ProgramFolders, the start-up
// shim), which start-up fixes from the settings.
//
//   TRunFolders folders(ProgramFolders().Choice());  // a run of its own
//   folders.CreateSession(false);                    // every caller: one folder
//   WriteTo(folders.SessionPath() + "StatInfo.xml");
//
// Every operation may be called from any thread of the run.
#include <mutex>
#include <string>

namespace zavek {

class TRunFolders {
 public:
  // The output and service folders as set; "" stands for the program
  // folder's default ("Out/", "Temp/").
  struct TChoice {
    std::string Output;
    std::string Temp;
  };

  // The program folder's "Out/" and "Temp/", no session folder yet.
  TRunFolders() = default;
  // The folders chosen, no session folder yet: where a run of its own starts.
  explicit TRunFolders(TChoice Choice);
  TRunFolders(const TRunFolders&) = delete;
  TRunFolders& operator=(const TRunFolders&) = delete;

  TChoice Choice() const;

  // The output folder, with its trailing "/".
  std::string Output() const;
  void SetOutput(const std::string& Folder);
  // The service folder, with its trailing "/"; "" goes back to the default.
  std::string Temp() const;
  void SetTemp(const std::string& Folder);

  // The current session folder's name with its trailing "/"; empty until
  // CreateSession has made it.
  std::string Session() const;
  // The output folder followed by the current session folder's name (the
  // output folder alone while there is none).
  std::string SessionPath() const;
  // Creates the session folder under the output folder. NewName forgets the
  // current one first; otherwise every caller of one session gets the same
  // folder. Raises "Сбой создания сеансового каталога "%s"." with the
  // system's error.
  void CreateSession(bool NewName);
  // Forgets the current session folder: the next CreateSession makes a new
  // one (a new session of the application object).
  void ClearSession();

 private:
  std::string OutputLocked() const;

  mutable std::mutex FLock;
  // One maker at a time, so that callers of one session get one folder.
  std::mutex FMaking;
  TChoice FChoice;
  std::string FSession;
};

// The program's folders: only start-up and the process-wide folder routines
// of services/FileRoutines.h reach them by name; everything after start-up
// takes the folders of its run.
TRunFolders& ProgramFolders();

}  // namespace zavek
