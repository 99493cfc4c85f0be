#pragma once
// The vocabulary of a control run and its results: criticality of findings,
// message prefixes with their plural forms, protocol levels, control modes
// and stages, output directions, rule-expression elements, temporary logger
// files, database script moments and the code pages of data files. Tables
// follow the shape of the CFG vocabulary: one row per value in declaration
// order, UTF-8 texts, parse routines that never fail.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Encoding.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/EnumSet.h"
#include "vocabulary/EnumText.h"

namespace zavek {

// ---- Findings

enum enumErrorCriticalLevel : uint8_t {
  eclRulePredupr, eclContinue, eclRowSkeep, eclStopOper, eclInformation, eclSkipFile, eclNONE, eclUNKNOWN
};
using PenumErrorCriticalLevel = enumErrorCriticalLevel*;
struct TErrorCriticalLevelInfo {
  enumErrorCriticalLevel Kind;
  std::string_view Code;
  std::string_view Name;
  std::string_view ShortName;
};
extern const TErrorCriticalLevelInfo enumErrorCriticalLevelInfos[eclUNKNOWN + 1];
// "0" ... "4" give the first five values; an empty text gives eclInformation;
// anything else, "5" included, gives eclUNKNOWN.
enumErrorCriticalLevel StrToErrorCriticalLevel(std::string_view text);

enum enumErrorState : uint8_t { esError, esMessage };
struct TEnumErrorStateInfo {
  enumErrorState Kind;
  std::string_view Name;
};
extern const TEnumErrorStateInfo enumErrorStateInfos[esMessage + 1];
using TenumErrorStateSet = TEnumSet<enumErrorState, uint8_t>;

// Code: the prefix printed before a message; Code2, Code5, Code0: the word
// after a count of 2-4, of 5-20 and zero, and of one; CodeShort: Latin code.
enum enumErrorMsgPrefix : uint8_t {
  empNesootv, empNesootvS, empPredupr, empPreduprS, empZakluch, empInformation, empNONE
};
struct TenumErrorMsgPrefixInfo {
  enumErrorMsgPrefix Kind;
  std::string_view Code;
  std::string_view Code2;
  std::string_view Code5;
  std::string_view Code0;
  std::string_view CodeShort;
};
extern const TenumErrorMsgPrefixInfo enumErrorMsgPrefixInfos[empNONE + 1];
using TenumErrorMsgPrefixes = TEnumSet<enumErrorMsgPrefix, uint8_t>;
// The word of the prefix that goes after a count: 1 and 21 give Code0, 3 and
// 23 give Code2, 0, 5, 11, 14 and 25 give Code5 (from 15 on only the last
// digit counts); a negative count and empNONE give empty text. With `lowerCase`
// the word is lower-cased.
std::string GetErrorMsgPrefixByCount(enumErrorMsgPrefix prefix, int64_t count, bool lowerCase);

// ---- Protocols and control

// Code: letters used in file names and protocol texts; Note: the level's
// name; NoteVP: the name in the genitive; CodeCFG: the code in the CFG.
enum enumLogLevel : uint8_t { llDECISION_MAKING, llSPECIFICATION, llDEVELOPER, llNONE, llUNKNOWN };
struct TenumLogLevelInfo {
  enumLogLevel Kind;
  std::string_view Code;
  std::string_view Note;
  std::string_view NoteVP;
  std::string_view CodeCFG;
};
extern const TenumLogLevelInfo enumLogLevelInfos[llUNKNOWN + 1];
// Only the digits "1" to "3" (the CodeCFG column) are recognised; an empty
// text gives llUNKNOWN as well.
enumLogLevel StrToLogLevel(std::string_view text);

enum enumModeControl : uint8_t {
  mcPHYSICAL_INTEGRITY_FILES,
  mcLOGICAL_INTEGRITY_FILES,
  mcLOGICAL_INTEGRITY,
  mcXSD_CONTROL,
  mcCOMPLETE_COMPOSITION,
  mcMAKE_PROTOCOL,
  mcNONE,
  mcUNKNOWN,
};
using TenumModeControlInfo = TCodeNoteInfo<enumModeControl>;
extern const TenumModeControlInfo enumModeControlInfos[mcUNKNOWN + 1];

enum enumOutDirect : uint8_t {
  odrFile, odrDB, odrAll, odrTable, odrFileDB, odrDBAll, odrDBStandAlone, oudNONE, oudUNKNOWN
};
using TenumOutDirectInfo = TCodeNoteInfo<enumOutDirect>;
extern const TenumOutDirectInfo enumOutDirectInfos[oudUNKNOWN + 1];
// Not trimmed; Latin letters compared ignoring case.
enumOutDirect StrToOutDirect(std::string_view text);

// ---- Code pages of data files

// Code: the code page number; Value: the encoding name; Note: caption.
enum enumPageCode : uint8_t { pcWIN1251, pcDOS866, pcUTF16LE, pcUTF16BE, pcUTF8, pcNONE, pcUNKNOWN };
struct TenumPageCodeInfo {
  enumPageCode Kind;
  std::string_view Code;
  std::string_view Value;
  std::string_view Note;
};
extern const TenumPageCodeInfo enumPageCodeInfos[pcUNKNOWN + 1];
// The number, the encoding name or the caption of a code page (and
// "windows-1200" for UTF-16LE), Latin letters compared ignoring case.
enumPageCode StrToPageCode(std::string_view text);

// The code page to read a file with, from its first bytes: a byte-order mark
// wins (FF FE, FE FF, EF BB BF). Without one, a declared Unicode page falls
// back to windows-1251 unless `strict`; otherwise the declared page stays,
// and under `strict` `mismatch` is set (the file has no mark).
enumPageCode DetectPageCodeByBOM(std::string_view firstBytes, enumPageCode declared, bool& mismatch,
                                 bool strict);

// Sets `encoding` to the encoding of the code page and returns the length of
// its byte-order mark. For pcNONE and pcUNKNOWN `encoding` is left as it was
// and the result is 0. The code page 866 encoding is the shared one.
int PageCodeToEncoding(enumPageCode pageCode, const TEncoding*& encoding);

// How many bytes the windows-1251 text occupies in the target encoding:
// unchanged for windows-1251 and code page 866, doubled for UTF-16, the
// length of its UTF-8 form for UTF-8.
int64_t CalculateOffsetLen(const char* p, int64_t len, const TEncoding& encoding);

// ---- Compiled rule expressions

enum enumElementType : uint8_t {
  etOperand,
  etOperateUnary,
  etOperateBinary,
  etFunctionCopy,
  etFunctionCheckValue,
  etFunctionIsEmpty,
  etFunctionIsNull,
  etFunctionPOS,  // written "STRCOMP" in expressions
  etFunctionStrCount,
  etFunctionSTRPARTCOUNT,
  etFunctionSTRLEN,
  etFunctionLTRCOMP,
  etFunctionDTDIFF,
  etFunctionDTRNDDIFF,
  etFunctionGETDATE,
  etFunctionGETTIME,
  etFunctionSTRSML,
  etFunctionSTRFMT,
  etFunctionSTRFND,
  etFunctionGETSTR,
  etFunctionINTLEN,
  etFunctionMNTLEN,
  etFunctionCONCAT,
  etFunctionIsNoStatutory,
  etFunctionABS,
  etFunctionEQN,
  etFunctionEQS,
  etFunctionEQSI,
  etUnknown,
};
struct TenumElementTypeInfo {
  enumElementType Kind;
  std::string_view Note;
  std::string_view Code;  // the function name as written in expressions
  bool IsFn;              // the code is a function name
};
extern const TenumElementTypeInfo enumElementTypeInfos[etUnknown + 1];
// The first row whose code equals the name ignoring Latin case; the etUnknown
// row when none does. An empty name finds the etOperand row.
const TenumElementTypeInfo& FindElementTypeInfo(std::string_view name);

// ---- Temporary logger files and database scripts

enum enumLogType : uint8_t { ltDS, ltKO, ltST, ltNONE };
struct TLogTypeInfo {
  enumLogType Kind;
  std::string_view TmpFileSuff;
};
extern const TLogTypeInfo enumLogTypeInfos[ltNONE + 1];

enum enumDBScriptType : uint8_t { estBeforeTable, estAfterTable, estBeforeLoad, estAfterLoad };
struct TScriptTypeInfo {
  enumDBScriptType Kind;
  std::string_view ErrMsg;     // "%s": the data set
  std::string_view ErrMsgLog;  // "%s": the data set, then the error text
};
extern const TScriptTypeInfo enumDBScriptTypeInfos[estAfterLoad + 1];

// ---- Enumerations without a table

// The main protocol and its five appendices.
enum enumReportPartKinds : uint8_t { rpkMain, rpkPart1, rpkPart2, rpkPart3, rpkPart4, rpkPart5 };
// State of a data row after control: correct (result output), rejected
// (rejected-records file), excluded (excluded-records file), not to be saved
// (its source text goes to the NEGATIVE-records file).
enum enumRowState : uint8_t { rsCorrect, rsNoValid, rsExclude, rsSkipSaving };
// How a data-set field taken from the B record of a join fared for the
// current record.
enum TFieldCalcStatus : uint8_t { fcsNone, fcsCalcOk, fcsCalcBad, fcsCalcDone };
enum enumCheckCondResult : uint8_t { ccrNone, ccrTrue, ccrFalse };
// The level of a control session by work mode.
enum enumSessionType : uint8_t { stLvlKO, stLvlOLM, stLvlTORV };
// Result type of an expression.
enum enumResType : uint8_t { rtString, rtNumeric, rtStrNum, rtDate, rtTime, rtDtTm, rtNONE, rtUNKNOWN };
using TResTypeKindSet = TEnumSet<enumResType, uint8_t>;

// ---- Control stages

enum enumControlTehnologyStepKind : uint8_t {
  ctsNone,
  ctsControlPhysicalIntegrityFiles,
  ctsControlLogicalIntegrityFiles,
  ctsControlServiseTags,
  ctsControlLogicalIntegrity,
  ctsControlByKO,
  ctsControlByDS,
  ctsControlByDSCheckInfo,
  ctsControlByDSCalcVAR,
  ctsControlByDSCalcRULE,
};
inline constexpr int kControlTehnologyStepCount = ctsControlByDSCalcRULE + 1;

struct TEnumControlTehnologyStepInfo {
  std::string Code;  // two letters, compared with the stage codes of findings
  std::string Name;  // UTF-8
  int32_t CLen = 0;  // length of Code
  enumControlTehnologyStepKind ParStep = ctsNone;  // parent stage
};
using TEnumControlTehnologyStepArr = std::array<TEnumControlTehnologyStepInfo, kControlTehnologyStepCount>;

struct TEnumControlTehnologySteps {
  TEnumControlTehnologyStepArr Items;
  // Copies the ten rows of the source; every logger agent keeps its own copy.
  void Assign(const TEnumControlTehnologySteps& source) { Items = source.Items; }
};
using PEnumControlTehnologySteps = TEnumControlTehnologySteps*;

// Fills the record with the built-in stages.
void InitControlTehnologySteps(TEnumControlTehnologySteps& steps);
// Raises Exception on a duplicate code ("Обнаружен дубликат кода
// технологического этапа контроля \"%s\".") or a stage that is its own
// ancestor ("Обнаружена циркулярная зависимости для этапа \"%s\".").
void CheckControlTehnologySteps(const TEnumControlTehnologySteps& steps);
// The check as a built-in table's self-check: a failed check raises
// EProgramStop with the caption "ControlTehnologyStep Info check", the
// check's message and SelfCheckExitCode, which the program's entry point
// shows and ends with.
void SelfCheckControlTehnologySteps(const TEnumControlTehnologySteps& steps);
// The process-wide record, filled and self-checked on first use (the
// start-up uses it first, with the other built-in tables).
const TEnumControlTehnologySteps& ControlTehnologySteps();

}  // namespace zavek
