#pragma once
// The binding of the value-format library (libvadaz.so) and TStrDll, one set
// of the library's parameter blocks. Every object that parses values owns its
// own TStrDll, so parses of different owners never disturb each other; one
// global instance, created when the library is bound at start-up, serves the
// integrity control of delivered files, the project model and automation.
#include <memory>
#include <string>

#include "Common/strdll/FieldBuffer.h"
#include "Common/strdll/StrDllBlocks.h"

namespace zavek {

// The file name of the library in the program's folder.
inline constexpr const char* kVadazLibraryName = "libvadaz.so";
class TStrDll {
 public:
  // An instance on the bound library; raises when the library is not bound or
  // refuses to initialise ("Ошибка инициализации Vadaz.dll: <code>").
  explicit TStrDll(int FieldBuffMax = kFieldBufferSize);
  // An instance on the given entry points (which must outlive it).
  TStrDll(const TVadazEntries& entries, int FieldBuffMax);
  ~TStrDll();
  TStrDll(const TStrDll&) = delete;
  TStrDll& operator=(const TStrDll&) = delete;

  // Sets the initial values of the common block and initialises the library's
  // state for it.
  void Init();

  // Parses the value by the format; the result is the number of parameters
  // found (nPrm). err, i_f and i_s are left in *fStrFmt.
  int ResultStringFormat(const char* ParseStr, const char* AFormatStr);
  int ResultStringFormat(const char* ParseStr, int LengthStr, const char* AFormatStr);
  int ResultStringFormat(const char* ParseStr, int LengthStr, const char* AFormatStr, int AFmtLen);

  // The extracted parameter ValueId (from 0), or defStr when it was not
  // extracted.
  const char* ParamItem(int ValueId, const char* defStr);
  // The library's 8-bit (windows-1251) text for an error code.
  const char* StrError(int IdError);

  int BufferMax() const { return fBufferMax; }
  char* StrTempBuff() { return fStrTempBuff.get(); }

  // The blocks, read by callers after a parse (err, i_f, i_s, nvf, f_in).
  std::unique_ptr<STRFMT_> fStrFmt;
  std::unique_ptr<STRFMT_COMMON_PRM_> fStrFmt_common_prm;
  std::unique_ptr<strfmt_lstprm> fStrfmt_lstprm;
  std::unique_ptr<strfmt_lstprt> fStrfmt_lstprt;
  std::unique_ptr<result_prm> fResult_prm;
  int inst_id = 0;

 private:
  TVadazEntries FEntries;
  int fBufferMax;
  std::unique_ptr<char[]> fStrTempBuff;
  bool FInitialised = false;
};

// Binds the library from the program's folder: the file must exist and be
// readable, load, and export every entry point; then the global instance is
// created. False when the library or an entry point is missing (the reason
// goes to the program log); a refused initialisation raises.
bool BindCoverDll();
// The same for a library at an absolute path.
bool BindCoverDll(const std::string& libraryPath);
// BindCoverDll at start-up: a false result shows the system-error message and
// returns false, and the caller stops the program.
bool BindCoverDllAtStartup();
bool BindCoverDllAtStartup(const std::string& libraryPath);
// Frees the global instance and unloads the library (at shutdown). Every other
// instance must be freed before.
void UnbindCoverDll();

bool CoverDllBound();
// The entry points of the bound library (all null when unbound).
const TVadazEntries& CoverDllEntries();
// The global instance; raises when the library is not bound.
TStrDll& GlobalStrDll();

// The texts of the start-up message.
extern const char* const kCoverDllMissingCaption;
extern const char* const kCoverDllMissingText;

}  // namespace zavek
