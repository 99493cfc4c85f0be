#pragma once
// The call contract between the program and the value-format library
// (libvadaz.so): the parameter blocks that cross to the library, their fixed
// 64-bit layouts, and the entry table through which the library's five entry
// points are reached by ordinal. Both sides include this header; nothing else
// of the library is visible to the program.
//
// The block names are those of the contract without their leading
// underscore (a leading underscore and capital are reserved in C++).
#include <cstddef>
#include <cstdint>

namespace zavek {

// Format-parse state, one per parsing instance.
struct STRFMT_ {
  int32_t i_f;     // 1-based position in the format reported with errors
  int32_t i_s;     // 1-based position in the value (with value errors); after a
                   // success without extracted parameters: the length to keep
  int32_t err;     // 0 success, 1..99 format error, 100 nothing to report,
                   // 101.. value error
  int32_t reserved1;
  char* wrk;       // library's own
  int32_t rpt;     // library's own
  int32_t nmb;     // library's own: parameter slots the format defines
  int32_t vfy;     // library's own
  int32_t nvf;     // number of parameters found by the parse (also on value errors)
  int32_t lvl;     // library's own
  int32_t reserved2;
  struct strfmt_prt* pPrt;  // library's own
};

struct strfmt_prt {
  int32_t i_f;
  int32_t n_max;
  int32_t n;
};

struct strfmt_lstprt {
  int32_t nPrt;
  int32_t reserved;
  strfmt_prt** ppPrt;
};

// The list of extracted parameters: nPrm is what the program reads; the
// pointers belong to the library (a null item pointer is an absent item).
struct strfmt_lstprm {
  int32_t nPrm;
  int32_t reserved;
  char** ppPrm;
  char* pBfrPrms;
};

struct result_prm {
  int32_t IdPrm;
  uint16_t i_FmtPrm;
  uint16_t i_StrPrm;
  uint16_t n_BfrPrm;
  uint16_t reserved[3];
  char* pBfrPrm;
};

inline constexpr int kBuffParamValueCount = 257;

// The common parameter block of one instance.
struct STRFMT_COMMON_PRM_ {
  char* s;
  int32_t n_s;
  int32_t reserved1;
  char* f;
  int32_t n_f;
  int32_t reserved2;
  char* f_in;  // the format of the last parse as the caller wrote it (NUL-terminated)
  char* offchr;
  char* onchr;
  STRFMT_* sbd;
  int32_t fl_vfy;
  int32_t fl_brk;
  char b_c_off[129];
  char b_c_on[129];
  char b_f[4098];
  int32_t CountBuffParamValue;
  char* BuffParamValue[kBuffParamValueCount];
  uint16_t bc_pre;
  uint16_t reserved3[3];
  strfmt_lstprm* pBfr;
  int32_t IdPrm;
  int32_t IdPrm_tmp;
  int32_t i_Fmt;
  int32_t i_Str;
  void* b_p;  // library's own: its working state for this instance
  void* b_p_nxtfmt;
  void* b_p_ok_nxtfmt;
  void* b_p_tmp_ok_nxtfmt;
  int32_t i_Bfr;
  int32_t Flg_prm;
  int32_t N_maxprm_Local;
  int32_t reserved4;
  strfmt_lstprt* pLstPrt;
};

static_assert(sizeof(void*) == 8, "the blocks are laid out for 64-bit code");
static_assert(sizeof(STRFMT_) == 56 && offsetof(STRFMT_, err) == 8 && offsetof(STRFMT_, wrk) == 16 &&
              offsetof(STRFMT_, rpt) == 24 && offsetof(STRFMT_, nvf) == 36 && offsetof(STRFMT_, lvl) == 40 &&
              offsetof(STRFMT_, pPrt) == 48);
static_assert(sizeof(strfmt_prt) == 12);
static_assert(sizeof(strfmt_lstprt) == 16 && offsetof(strfmt_lstprt, ppPrt) == 8);
static_assert(sizeof(strfmt_lstprm) == 24 && offsetof(strfmt_lstprm, ppPrm) == 8 &&
              offsetof(strfmt_lstprm, pBfrPrms) == 16);
static_assert(sizeof(result_prm) == 24 && offsetof(result_prm, i_FmtPrm) == 4 && offsetof(result_prm, i_StrPrm) == 6 &&
              offsetof(result_prm, n_BfrPrm) == 8 && offsetof(result_prm, pBfrPrm) == 16);
static_assert(sizeof(STRFMT_COMMON_PRM_) == 6576 && offsetof(STRFMT_COMMON_PRM_, n_s) == 8 &&
              offsetof(STRFMT_COMMON_PRM_, f) == 16 && offsetof(STRFMT_COMMON_PRM_, n_f) == 24 &&
              offsetof(STRFMT_COMMON_PRM_, f_in) == 32 && offsetof(STRFMT_COMMON_PRM_, offchr) == 40 &&
              offsetof(STRFMT_COMMON_PRM_, onchr) == 48 && offsetof(STRFMT_COMMON_PRM_, sbd) == 56 &&
              offsetof(STRFMT_COMMON_PRM_, fl_vfy) == 64 && offsetof(STRFMT_COMMON_PRM_, fl_brk) == 68 &&
              offsetof(STRFMT_COMMON_PRM_, b_c_off) == 72 && offsetof(STRFMT_COMMON_PRM_, b_c_on) == 201 &&
              offsetof(STRFMT_COMMON_PRM_, b_f) == 330 &&
              offsetof(STRFMT_COMMON_PRM_, CountBuffParamValue) == 4428 &&
              offsetof(STRFMT_COMMON_PRM_, BuffParamValue) == 4432 && offsetof(STRFMT_COMMON_PRM_, bc_pre) == 6488 &&
              offsetof(STRFMT_COMMON_PRM_, pBfr) == 6496 && offsetof(STRFMT_COMMON_PRM_, IdPrm) == 6504 &&
              offsetof(STRFMT_COMMON_PRM_, i_Str) == 6516 && offsetof(STRFMT_COMMON_PRM_, b_p) == 6520 &&
              offsetof(STRFMT_COMMON_PRM_, b_p_tmp_ok_nxtfmt) == 6544 &&
              offsetof(STRFMT_COMMON_PRM_, i_Bfr) == 6552 && offsetof(STRFMT_COMMON_PRM_, N_maxprm_Local) == 6560 &&
              offsetof(STRFMT_COMMON_PRM_, pLstPrt) == 6568);

// The library's entry points (C calling convention, 32-bit integers).
extern "C" {
using TVadazStrError = const char* (*)(int32_t code);
using TVadazInit = int32_t (*)(STRFMT_COMMON_PRM_* common, int32_t bufferSize, int32_t maxParts,
                               strfmt_lstprm* list);
using TVadazRelease = void (*)(STRFMT_COMMON_PRM_* common);
using TVadazParse = void (*)(const char* value, int32_t valueLen, int32_t valueLen2, const char* format,
                             int32_t formatLen, STRFMT_* state, strfmt_lstprm* list, STRFMT_COMMON_PRM_* common);
using TVadazParamItem = const char* (*)(strfmt_lstprm* list, int32_t item, const char* defaultText);
}

// The library exports one table under this name; Entry[ordinal] is the entry
// point of that ordinal (1 error text, 2 initialise, 3 release, 4 parse,
// 5 parameter item); Entry[0] is unused.
inline constexpr const char* kVadazEntryTableSymbol = "VadazEntryTable";
inline constexpr int kVadazOrdinalCount = 5;

struct TVadazEntryTable {
  int32_t Count;  // the highest ordinal the table holds
  int32_t reserved;
  void* Entry[kVadazOrdinalCount + 1];
};

// The entry points resolved from the table, typed.
struct TVadazEntries {
  TVadazStrError StrError = nullptr;
  TVadazInit Init = nullptr;
  TVadazRelease Release = nullptr;
  TVadazParse Parse = nullptr;
  TVadazParamItem ParamItem = nullptr;
};

}  // namespace zavek
