#pragma once
// The parameters file: the XML file ("-INI") that drives a batch run. It
// names the CFG file and a few settings, may replace the texts of the
// program's own error messages, lists the data files of each external data
// set per operation (directly or inside archives) and may carry a self-test
// block. In memory it is a tree of model objects under TMDAppINIRoot; one root
// exists for the process (AppINIRoot), filled with the built-in parameters and
// error texts from the start, so every failure report can look its text up.
//
//   <ZAVEK>
//   <PARAMS><PARAM><Code>MPR_AUTO_METADATAFILE</Code><ValS>D:\cfg\My.cfg</ValS></PARAM></PARAMS>
//   <INIOPERATIONS><INIOPERATION><NPP>1</NPP>
//     <INIDATASETKO><DSKOID>DS1</DSKOID><INIFILES><INIFILE><FileName>..</FileName></INIFILE></INIFILES>
//     </INIDATASETKO></INIOPERATION></INIOPERATIONS>
//   </ZAVEK>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "vocabulary/MDObj.h"

namespace zavek {

enum TMDAppINIParamCode {
  MPR_AUTO_METADATAFILE,
  MPR_DIRECTORY_OUT,
  MPR_ZAVEK_OLM_OM_SUBD,
  MPR_ZAVEK_OLM_DELIMFIELDS,
  MPR_ZAVEK_OLM_DATEFORMAT,
  MPR_ZAVEK_OLM_DTTMFORMAT,
  MPR_CHECK_FILEEXISTS,
};
inline constexpr int kAppINIParamCount = MPR_CHECK_FILEEXISTS + 1;

enum TMDAppINIErrorCode {
  MER_00001, MER_00002, MER_00003, MER_00004, MER_00005, MER_00006, MER_00007, MER_00008, MER_00009,
  MER_00010, MER_00011, MER_00012, MER_00013, MER_00014, MER_00015, MER_00016, MER_00017, MER_00018,
};
inline constexpr int kAppINIErrorCount = MER_00018 + 1;

// The built-in parameters and error texts (AppINITables.cpp).
struct TMDAppINIParamInfo {
  TMDAppINIParamCode Code;
  const char* Default;
  const char* Note;
  bool Escaped;  // the value is kept with backslash escapes in the file
};
struct TMDAppINIErrorInfo {
  TMDAppINIErrorCode Code;
  const char* Text;
  const char* Mask;  // a regular expression a replacing text must match; empty: any
};
extern const char* const AppINIParamCodeNames[kAppINIParamCount];
extern const char* const AppINIErrorCodeNames[kAppINIErrorCount];
extern const TMDAppINIParamInfo AppINIParamInfos[kAppINIParamCount];
extern const TMDAppINIErrorInfo AppINIErrorInfos[kAppINIErrorCount];

// Every object of the file: no identifier is written, the name only when set.
class TMDAppINIItem : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  // The first direct child of class T, or nullptr.
  template <class T>
  T* Child() const {
    for (int i = 0; i < Count(); ++i)
      if (auto* c = dynamic_cast<T*>(Items(i))) return c;
    return nullptr;
  }
  template <class T>
  T& EnsureChild() {
    if (T* c = Child<T>()) return *c;
    return AddNew<T>();
  }
};

class TMDAppINIParam : public TMDAppINIItem {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDAppINIParamCode Code = MPR_AUTO_METADATAFILE;
  std::string ValS;
  std::string Note;
  bool FIsSetted = false;  // came from a loaded file
  bool fSetByForce = false;
  std::string fOldValue;
  // The first forced change of a session keeps the old value for ClearValues.
  void SetValueByForce(const std::string& value);
};

class TMDAppINIParams : public TMDAppINIItem {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDAppINIParam* GetParamByCode(TMDAppINIParamCode code) const;
  TMDAppINIParam& ParamAdd(TMDAppINIParamCode code, const std::string& value, const std::string& note);
  // Every forced value back to what it was.
  void ClearValues();
};

class TMDAppINIError : public TMDAppINIItem {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDAppINIErrorCode Code = MER_00001;
  std::string Text;
  std::string GetCodeName() const { return AppINIErrorCodeNames[Code]; }
  // "ОШИБКА: %s - %s" with the code name and the text.
  std::string GetInfo() const;
};

class TMDAppINIErrors : public TMDAppINIItem {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDAppINIError* GetErrByCode(TMDAppINIErrorCode code) const;
  TMDAppINIError& ErrorAdd(TMDAppINIErrorCode code, const std::string& text);
};

class TMDSesINIFilesOB;
class TMDSesINIFilesVO;

class TMDSesINIFile : public TMDAppINIItem {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDSesINIFile();
  std::string FileName;
  TMDSesINIFilesOB& GetFilesOB();  // mandatory related files
  TMDSesINIFilesVO& GetFilesVO();  // optional related files
};

// A list of files (the base of the three file lists).
class TMDSesINIFileList : public TMDAppINIItem {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDSesINIFile& FileAdd(const std::string& fileName);
};
class TMDSesINIFiles : public TMDSesINIFileList {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
};
class TMDSesINIFilesOB : public TMDSesINIFileList {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
};
class TMDSesINIFilesVO : public TMDSesINIFileList {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
};

class TMDSesINIArchive : public TMDAppINIItem {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDSesINIArchive();
  std::string ArchName;
  std::string FArchGUID;  // 32 hexadecimal characters, made with the object
  TMDSesINIFiles& GetFiles();
};

class TMDSesINIArchives : public TMDAppINIItem {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDSesINIArchive& ArchAdd(const std::string& archName);
};

class TMDSesINIDataSetKO : public TMDAppINIItem {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDSesINIDataSetKO();
  std::string DSKOID;
  TMDSesINIFiles& GetFiles();
  // nullptr unless the file listed archives.
  TMDSesINIArchives* GetArchives() const { return Child<TMDSesINIArchives>(); }
  TMDSesINIArchives& AddArchives() { return EnsureChild<TMDSesINIArchives>(); }
};

class TMDSesINIOperation : public TMDAppINIItem {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  int32_t NPP = 0;
  TMDSesINIDataSetKO& DataSetKOAdd(const std::string& id);
  // Exact, case-sensitive comparison.
  TMDSesINIDataSetKO* GetDataSetKOByID(std::string_view id) const;
};

class TMDSesINIOperations : public TMDAppINIItem {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDSesINIOperation& OperationAdd(int32_t npp);
  TMDSesINIOperation* GetOperationByNPP(int32_t npp) const;
};

class TTestBlock : public TMDAppINIItem {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  int32_t StartLine = 0, StopLine = 0, StartPos = 0, StopPos = 0;
  std::string TestLines;
};

class TMDAppINITest : public TMDAppINIItem {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  std::string Code, Comment, TestFile;
  int32_t TestRowNumber = 0;
  std::string TestString;
  bool TestCheck = true;
  std::string TestStringBlock, OccurrenceString;
};

class TMDAppINITests : public TMDAppINIItem {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  std::string Comment;
  // Letter case ignored.
  TMDAppINITest* GetTestByCode(std::string_view code) const;
  TMDAppINITest* GetTestByIndex(int index) const;
  TMDAppINITest& TestAdd(const std::string& code, const std::string& file, const std::string& search);
};

class TMDAppINIRoot : public TMDAppINIItem {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  // With its (empty) parameter and error collections.
  TMDAppINIRoot();

  TMDAppINIParams& Params() { return EnsureChild<TMDAppINIParams>(); }
  TMDAppINIErrors& Errors() { return EnsureChild<TMDAppINIErrors>(); }
  TMDSesINIOperations* Operations() const { return Child<TMDSesINIOperations>(); }
  TMDAppINITests* Tests() const { return Child<TMDAppINITests>(); }
  TMDSesINIOperations& AddOperations() { return EnsureChild<TMDSesINIOperations>(); }
  TMDAppINITests& AddTests() { return EnsureChild<TMDAppINITests>(); }
  bool GetTestsExists() const { return Tests() && Tests()->Count() > 0; }

  // Adds every parameter and error code that is missing, with its built-in
  // value and note or text; present ones keep their values, empty or not.
  void CompleteDefaults();
  // Takes over what the loaded root has (parameters marked as from the file;
  // error texts only where they fit their mask; operations and tests).
  void MergeFrom(TMDAppINIRoot& loaded);
  // Reads the file ZavekINIFile of the run parameters (or the one given).
  // False when it does not exist or cannot be read; a read failure leaves
  // this root as it was and writes a developer block with MER_00003.
  bool Load();
  bool LoadFromFile(const std::string& fileName);
  // Writes "ZAVEKINI.xml" in the program folder (or the file given). The new
  // file replaces the old one in one rename; a failure leaves the old file,
  // writes a developer block with MER_00002 and never raises.
  void Save();
  void SaveToFile(const std::string& fileName);

 private:
  void EscapeValues(bool escape);
};

// The process-wide root, completed with the defaults on first use.
TMDAppINIRoot& AppINIRoot();
// The current text of an error code, and its information line
// "ОШИБКА: MER_000nn - text".
std::string AppErrorText(TMDAppINIErrorCode code);
std::string AppErrorInfo(TMDAppINIErrorCode code);

}  // namespace zavek
