#pragma once
// The outside console archiver the user names: one configuration (the
// archiver's executable, the parameters for packing and for unpacking), the
// runner that starts it and keeps its console output, and the self-test that
// packs and unpacks a small file. Beside it the user's list of
// configurations, kept in "ArchSettings.dat" in the program folder.
//
// The archiver is started with an argument vector, never through a shell:
// the parameter string is split at blanks and each placeholder ("%FileIn",
// "%FileOut", any letter case) is filled inside its own argument, so
// "-o%FileOut" becomes "-o/tmp/x". It runs in the service folder of the run
// it is made for; its output goes to a private file there.
//
//   TArchRun arch("/usr/bin/7zz", "a -t7z %FileOut %FileIn", "e %FileIn -o%FileOut", run.Folders().Temp());
//   arch.TestArch();   // raises with the archiver's own output when it fails
#include <string>
#include <vector>

#include "vocabulary/MDObj.h"

namespace zavek {

class TArchRun {
 public:
  // Takes the configuration (parameters trimmed); an empty path takes the
  // default one. TempFolder: the run's service folder, where the archiver
  // runs and keeps its output. Nothing runs until a test or an execution.
  TArchRun(const std::string& _PathArch, const std::string& _ParamToArch, const std::string& _ParamFromArch,
           std::string TempFolder);

  // The program folder's "Rar.exe", "a %FileOut %FileIn", "e %FileIn %FileOut".
  void SetDefaultParam();
  // Validates and splits the executable's path; a failure only collects its
  // text in the result and leaves the configuration undefined.
  void SetPathArch(const std::string& Path);
  const std::string& PathArch() const { return fPathArch; }
  const std::string& FileNameArch() const { return fFileNameArch; }
  const std::string& ParamToArch() const { return fArchRunCMDtoRAR; }
  const std::string& ParamFromArch() const { return fArchRunCMDfromRAR; }

  void ExecuteToArch(const std::string& _FileNameIn, const std::string& _FileNameOut);
  void ExecuteFromArch(const std::string& _FileNameIn, const std::string& _FileNameOut);
  // True when a test file packs and unpacks; otherwise raises with the
  // reason (the archiver's output when it ended with a failure).
  bool TestArch();
  // The extension the archiver gives its archives, with its ".".
  std::string GetArchFileExt();

  const std::string& PathFileIn() const { return fPathFileIn; }
  const std::string& PathFileOut() const { return fPathFileOut; }
  bool ResultBoolean() const { return fResultBoolean; }
  const std::vector<std::string>& ResultStrings() const { return fResultText; }
  // The lines of the result, each ended by "\r\n".
  std::string ResultStr() const;

  // The arguments a parameter string gives for the two names.
  static std::vector<std::string> BuildArguments(const std::string& Params, const std::string& FileIn,
                                                 const std::string& FileOut);

 private:
  void Execute(const std::string& Params, bool Unpacking, const std::string& In, const std::string& Out);
  bool RunArchiver(const std::string& Params, const std::vector<std::string>& Arguments);
  void SetResultText(const std::string& Text);

  bool fChkParamRun = false;
  std::string fTempFolder;
  std::string fArchRunCMDtoRAR;
  std::string fArchRunCMDfromRAR;
  std::string fPathArch;
  std::string fFileNameArch;
  std::string fPathFileIn;
  std::string fPathFileOut;
  bool fResultBoolean = false;
  std::vector<std::string> fResultText;
};

// One row of the user's list of archivers.
class TItemArchSettings : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  std::string Description;
  std::string FileNameArch;
  std::string ArchRunCMDtoRAR;
  std::string ArchRunCMDfromRAR;
};

// The user's list of archivers ("ArchSettings.dat").
class TArchSettings : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  // A new row with the texts that ask for a path and parameters.
  TItemArchSettings& AddItemArchSettings();
  TItemArchSettings* GetItemArchSettings(int Index) const;
};

// Registers both classes by name, so the file reader can make rows.
void RegisterArchSettingsClasses();
// The program folder's "ArchSettings.dat".
std::string ArchSettingsFileName();

}  // namespace zavek
