#include "Common/strdll/StrDll.h"

#include <cstring>

#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/ProgramLog.h"
#include "platform/SharedLibrary.h"
#include "platform/StrFormat.h"

namespace zavek {

const char* const kCoverDllMissingCaption = "ZAVEK.exe - Системная ошибка";
const char* const kCoverDllMissingText =
    "Не удается продолжить выполнение кода, поскольку система не обнаружила Vadaz.dll. Для устранения этой "
    "проблемы попробуйте переустановить программу.";

namespace {

// The third argument of the library's initialisation.
constexpr int32_t kInitMaxParts = 300;

char gEmptyText[1] = {0};

struct TCoverDll {
  TSharedLibrary Library;
  TVadazEntries Entries;
  std::unique_ptr<TStrDll> Global;
};

TCoverDll& Cover() {
  static TCoverDll cover;
  return cover;
}

}  // namespace

TStrDll::TStrDll(int FieldBuffMax) : TStrDll(CoverDllEntries(), FieldBuffMax) {}

TStrDll::TStrDll(const TVadazEntries& entries, int FieldBuffMax)
    : fStrFmt(std::make_unique<STRFMT_>()),
      fStrFmt_common_prm(std::make_unique<STRFMT_COMMON_PRM_>()),
      fStrfmt_lstprm(std::make_unique<strfmt_lstprm>()),
      fStrfmt_lstprt(std::make_unique<strfmt_lstprt>()),
      fResult_prm(std::make_unique<result_prm>()),
      FEntries(entries),
      fBufferMax(FieldBuffMax > 0 ? FieldBuffMax : 0),
      fStrTempBuff(std::make_unique<char[]>(fBufferMax + 1)) {
  if (!FEntries.Init || !FEntries.Release || !FEntries.Parse || !FEntries.ParamItem || !FEntries.StrError)
    throw Exception("Ошибка инициализации Vadaz.dll: библиотека не загружена.");
  fStrFmt_common_prm->pBfr = fStrfmt_lstprm.get();
  Init();
}

TStrDll::~TStrDll() {
  if (FInitialised) FEntries.Release(fStrFmt_common_prm.get());
}

void TStrDll::Init() {
  if (FInitialised) {
    // A second initialisation releases the library's state of the first, so
    // that nothing the library allocated is lost.
    FEntries.Release(fStrFmt_common_prm.get());
    FInitialised = false;
  }
  STRFMT_COMMON_PRM_& c = *fStrFmt_common_prm;
  c.s = nullptr;
  c.n_s = 0;
  c.f = nullptr;
  c.n_f = 0;
  c.f_in = nullptr;
  c.offchr = nullptr;
  c.onchr = nullptr;
  c.sbd = nullptr;
  c.fl_vfy = 0;
  c.fl_brk = 0;
  c.b_c_off[0] = 0;
  c.b_c_on[0] = 0;
  c.b_f[0] = 0;
  c.CountBuffParamValue = 0;
  c.BuffParamValue[0] = gEmptyText;
  c.bc_pre = 0;
  c.pBfr = fStrfmt_lstprm.get();
  c.IdPrm = c.IdPrm_tmp = c.i_Fmt = c.i_Str = 0;
  c.b_p = c.b_p_nxtfmt = c.b_p_ok_nxtfmt = c.b_p_tmp_ok_nxtfmt = nullptr;
  c.i_Bfr = c.Flg_prm = c.N_maxprm_Local = 0;
  c.pLstPrt = fStrfmt_lstprt.get();
  const int32_t code = FEntries.Init(&c, fBufferMax, kInitMaxParts, fStrfmt_lstprm.get());
  if (code != 0) throw Exception(StrFormat("Ошибка инициализации Vadaz.dll: %d", code));
  FInitialised = true;
}

int TStrDll::ResultStringFormat(const char* ParseStr, const char* AFormatStr) {
  return ResultStringFormat(ParseStr, ParseStr ? int(std::strlen(ParseStr)) : 0, AFormatStr);
}

int TStrDll::ResultStringFormat(const char* ParseStr, int LengthStr, const char* AFormatStr) {
  return ResultStringFormat(ParseStr, LengthStr, AFormatStr, AFormatStr ? int(std::strlen(AFormatStr)) : 0);
}

int TStrDll::ResultStringFormat(const char* ParseStr, int LengthStr, const char* AFormatStr, int AFmtLen) {
  FEntries.Parse(ParseStr ? ParseStr : gEmptyText, LengthStr, LengthStr, AFormatStr ? AFormatStr : gEmptyText,
                 AFmtLen, fStrFmt.get(), fStrfmt_lstprm.get(), fStrFmt_common_prm.get());
  return fStrfmt_lstprm->nPrm;
}

const char* TStrDll::ParamItem(int ValueId, const char* defStr) {
  return FEntries.ParamItem(fStrfmt_lstprm.get(), ValueId + 1, defStr);
}

const char* TStrDll::StrError(int IdError) { return FEntries.StrError(IdError); }

bool BindCoverDll() { return BindCoverDll(ProgramFolder() + kVadazLibraryName); }

bool BindCoverDll(const std::string& libraryPath) {
  UnbindCoverDll();
  TCoverDll& cover = Cover();
  // Read access is all the program needs of its library; asking for write
  // access would stop a program installed read-only.
  if (!IsReadableFile(libraryPath)) {
    LogText(StrFormat("Не найден файл динамической библиотеки %s", libraryPath.c_str()), true);
    return false;
  }
  if (!cover.Library.Load(libraryPath)) {
    LogText(cover.Library.ErrorText(), true);
    return false;
  }
  const auto* table = static_cast<const TVadazEntryTable*>(cover.Library.Symbol(kVadazEntryTableSymbol));
  void* entry[kVadazOrdinalCount + 1] = {};
  bool complete = table != nullptr;
  for (int ordinal = 1; complete && ordinal <= kVadazOrdinalCount; ++ordinal) {
    entry[ordinal] = ordinal <= table->Count ? table->Entry[ordinal] : nullptr;
    complete = entry[ordinal] != nullptr;
  }
  if (!complete) {
    LogText(StrFormat("%s: нет точки входа библиотеки", libraryPath.c_str()), true);
    cover.Library.Unload();
    return false;
  }
  cover.Entries.StrError = reinterpret_cast<TVadazStrError>(entry[1]);
  cover.Entries.Init = reinterpret_cast<TVadazInit>(entry[2]);
  cover.Entries.Release = reinterpret_cast<TVadazRelease>(entry[3]);
  cover.Entries.Parse = reinterpret_cast<TVadazParse>(entry[4]);
  cover.Entries.ParamItem = reinterpret_cast<TVadazParamItem>(entry[5]);
  try {
    cover.Global = std::make_unique<TStrDll>(cover.Entries, kFieldBufferSize);
  } catch (...) {
    cover.Entries = {};
    cover.Library.Unload();
    throw;
  }
  return true;
}

bool BindCoverDllAtStartup() { return BindCoverDllAtStartup(ProgramFolder() + kVadazLibraryName); }

bool BindCoverDllAtStartup(const std::string& libraryPath) {
  if (BindCoverDll(libraryPath)) return true;
  ShowTaskMessage(kCoverDllMissingCaption, kCoverDllMissingText, tmkError, tbOk);
  return false;
}

void UnbindCoverDll() {
  TCoverDll& cover = Cover();
  cover.Global.reset();
  cover.Entries = {};
  cover.Library.Unload();
}

bool CoverDllBound() { return Cover().Global != nullptr; }

const TVadazEntries& CoverDllEntries() { return Cover().Entries; }

TStrDll& GlobalStrDll() {
  TCoverDll& cover = Cover();
  if (!cover.Global) throw Exception(kCoverDllMissingText);
  return *cover.Global;
}

}  // namespace zavek
