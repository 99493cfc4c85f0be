#pragma once
// The catalogue of reserved messages: the findings the program registers of
// its own (missing files, hash results, name and format checks, service tags,
// headers, normalisation, obligatory values, variable errors ...), one entry
// per kind, codes 500 to 1000. Its content lives in "Errors.info" in the
// program folder so that an administrator can change texts and criticality;
// a missing or outdated file is rebuilt from the built-in list.
//
// "Errors.info": Base64 text (76-character lines joined by CR LF) of a legacy
// property stream. Root: "ErrsCount", "Version", "innerVersion", then one
// directory "Dir<k>" per kind. Texts are UTF-8 in memory and windows-1251 in
// the file.
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/catalog/ReservedErrorKind.h"
#include "metadata/catalog/ReservedMessages.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/Logger2PartType.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TPropertyStream;

inline constexpr int32_t ReservedCodeMin = 500;
inline constexpr int32_t ReservedCodeMax = 1000;
inline constexpr int32_t ReservedInnerVersion = 4;
inline constexpr char ReservedErrorsFileName[] = "Errors.info";

using TReservedErrorKindSet = std::bitset<ReservedErrorKindCount>;

struct TReservedErrorCriticalRec {
  enumErrorCriticalLevel Level = eclRulePredupr;
  friend bool operator==(const TReservedErrorCriticalRec&, const TReservedErrorCriticalRec&) = default;
};
// Indexed by enumTypeOperationData.
using TReservedErrorCriticalArr = std::array<TReservedErrorCriticalRec, todUNKNOWN + 1>;

struct TReservedErrorDescrPartRec {
  std::string Text;  // UTF-8
  friend bool operator==(const TReservedErrorDescrPartRec&, const TReservedErrorDescrPartRec&) = default;
};
// Position 1 is element 0.
using TReservedErrorDescrPartsArr = std::array<TReservedErrorDescrPartRec, ReservedDescrPartCount>;
using TReservedErrorVariantsArr = std::array<TReservedErrorDescrPartRec, ReservedVariantCount>;

struct TReservedError {
  TReservedErrorKind ErrorKind = errNONE;  // equal to the entry's index
  int32_t ErrorCode = 0;                   // -1: none
  std::string Description;                 // standard text
  std::string HintCorrect;
  TReservedErrorCriticalArr Critical{};
  enumErrorState ErrorState = esError;
  TReservedErrorDescrPartsArr DescrParts;    // pieces of a detailed message (format strings)
  TReservedErrorVariantsArr TextVariants;    // alternative formats, chosen by position
  std::string SearchStr;                     // fragment common to the kind's texts
  bool ErrorLimited = false;
  TLogger2PartType L2PartType = lptUnknown;
  int32_t StatIndex = 0;
  int32_t NoLogic = 0;       // 1 for the spare slots
  int32_t Id = 0;            // not stored in the file
  int32_t CanSubErrors = 0;  // 1: findings may carry sub-error lines
  int32_t NoSubErrors = 0;   // 1 while sub-error lines are suppressed
  friend bool operator==(const TReservedError&, const TReservedError&) = default;
};

using TReservedErrorsArr = std::array<TReservedError, ReservedErrorKindCount>;

struct TReservedErrors {
  TReservedErrorsArr Items;
  std::string Version;         // time stamp text read from the file
  int32_t InnerVersion = -1;   // read from the file; -1 when none was read
  bool Rebuilt = false;        // this start rebuilt the file from the built-in list
};

// The process-wide catalogue and its code table (slot code - 500; null for a
// code no entry carries). Built at start-up by InitReservedErrors; afterwards
// read without locks.
extern TReservedErrors ReservedErrors;
extern std::array<const TReservedError*, ReservedCodeMax - ReservedCodeMin + 1> ReservedErrorByCode;

// ---- Start-up

// The start-up sequence over "Errors.info" in the program folder: reset,
// load, rebuild and save when the file is missing, unreadable or older than
// the inner version, check, index by code. A failed step raises EProgramStop
// under the step's caption ("Reserved Errors Init.", "Reserved Errors Fill.",
// "Reserved Errors Check.", "Reserved Errors prepare.") with the self-check's
// exit status. The application calls it once, after the run
// parameters are set up and before any start mode runs.
void InitReservedErrors();
// The same over a given file.
void InitReservedErrors(const std::string& fileName);
// Writes the rebuild line to the program log when this start rebuilt the file.
void LogReservedErrorsRestored();

// ---- Operations on a catalogue passed in

// Resets every entry (codes -1, texts and parts empty, levels eclNONE ...).
void ReservedErrorsInit(TReservedErrorsArr& items);
// Fills every entry from the built-in list.
void BuildReservedErrors(TReservedErrorsArr& items);

struct TReservedErrorsFileInfo {
  std::string Version;       // UTF-8
  int32_t InnerVersion = -1;
};
// Reads the file into the entries. True when the walk over the 159
// directories was completed. A text that feeds a format (a variant, a part,
// the description) and lost or changed the placeholders of its built-in text
// is replaced by the built-in text, and the replacement is logged. Raises
// EPropertyStream for a file that is not a readable property stream.
bool LoadReservedErrors(const std::string& fileName, TReservedErrorsArr& items, TReservedErrorsFileInfo& info);
// Writes the file (through a temporary sibling) and logs the write.
void SaveReservedErrors(const std::string& fileName, const TReservedErrorsArr& items);
// The bytes of the file: Base64 of the legacy stream.
std::string ReservedErrorsFileText(const TReservedErrorsArr& items, const std::string& version);
// The items of one "Dir<k>" directory, which the caller has opened or created.
void LoadReservedErrorEntry(TReservedError& entry, TPropertyStream& ps);
void SaveReservedErrorEntry(const TReservedError& entry, TPropertyStream& ps);

// Consistency: kinds in place, codes present, unique and in range,
// descriptions present, search strings unique. Raises with the first fault.
void CheckReservedErrors(const TReservedErrorsArr& items);
void IndexReservedErrorsByCode(const TReservedErrorsArr& items,
                               std::array<const TReservedError*, ReservedCodeMax - ReservedCodeMin + 1>& table);
// Copies every field of every entry, Id and NoSubErrors included.
void CopyReservedErrors(TReservedErrorsArr& dest, const TReservedErrorsArr& source);
// Switches sub-error lines on or off for every entry that can carry them.
void SetReservedSubErrors(TReservedErrorsArr& items, bool on);

// The format directives of a text in order, each as written with its type
// letter in lower case ("s" for both "%s" and "%S"), a width or index kept
// ("5s"); "%%" is no directive, and a "%" that starts no complete one gives
// "?". Two texts take the same arguments when their lists are equal.
std::vector<std::string> Placeholders(std::string_view text);

// ---- Lookups

// The kind's identifier, for example "errDBF_READ".
std::string ReservedErrorKindName(TReservedErrorKind kind);
bool IsReservedErrorCode(int32_t code);
// Variant 1 when it needs no arguments, else the description.
std::string ReservedErrorPlainText(const TReservedError& entry);
// The codes the error report shows without their code: the XML service-tag
// checks, and the logical integrity of files.
bool IsReservedErrorInKindSet(int32_t code);
bool IsLogicalFilesReservedError(int32_t code);
// The entry of a reserved code in the process-wide table, or nullptr.
const TReservedError* ReservedErrorOfCode(int32_t code);

}  // namespace zavek
