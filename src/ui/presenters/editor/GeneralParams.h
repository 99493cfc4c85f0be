#pragma once
// The page "Общие параметры" of the metadata editor: the session information
// and operation modes of the project as the page's controls hold them, how
// they are shown and stored, the digit filter of the two number fields and
// the start-date check.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "vocabulary/CfgVocabulary.h"

namespace zavek {

class IClipboard;
class TMDProject;

// One labelled control of the page, in the window's order.
struct TGeneralParamLabel {
  const char* Name;  // the control
  const char* Caption;
};
const std::array<TGeneralParamLabel, 23>& GeneralParamLabels();

// The empty texts of the two masks.
inline constexpr const char* kEmptyDateMask = "  .  .    ";
inline constexpr const char* kEmptyVersionMask = "  .  .  .    ";

struct TGeneralParams {
  std::string DefSessionName, KOName, KORegN, FilName, FilNumb, PodrName, IdIvsTorv;
  std::string CheckStartDate = kEmptyDateMask;      // the mask text "dd.mm.yyyy"
  std::string MinZavekVersion = kEmptyVersionMask;  // the mask text "nn.nn.nn.nnnn"
  bool FlagCalcHashSum = false;
  int ParamCotrolLEN = 0;  // 0 "256 бит", 1 "512 бит"
  int GostNum = 1;         // 0 "ГОСТ Р 34.11 94", 1 "ГОСТ Р 34.11 2012"
  bool CreateZND = true, ExclFile = true, BadFile = true, NegativeFile = true;
  bool ControlXSD = false, ControlLogic = true;
  std::vector<std::string> SUBDItems{"MSSQL"};
  int SUBDIndex = -1;  // -1: none selected
  bool AllMessages = false;
  int CountMessage = 10;  // 1 … 1000000000
  bool ExtendedStatMsgs = false;
  bool UseDefDatePrefix = false;

  // The hash-length and GOST choices are enabled only with the hash switch.
  bool HashChoicesEnabled() const { return FlagCalcHashSum; }
  std::string SUBDText() const;
};

// The page after "Очистить" (the hidden statistics switch stays as it was).
TGeneralParams ClearedGeneralParams(const TGeneralParams& Before);
// Model to page and page to model.
TGeneralParams ShowGeneralParams(TMDProject& Project);
void SaveGeneralParams(const TGeneralParams& Page, TMDProject& Project);

// The version mask's text with the first three parts right-aligned to two
// characters and the fourth to four, blanks as "0": " 1.12. 3.  45" →
// "01.12.03.0045".
std::string NormalizeVersionText(const std::string& Text);

// The digit filter of "Рег. № КО" and "Порядковый № филиала": whether the key
// (a character, or 3, 8, 22, 24 for Ctrl+C, Backspace, Ctrl+V, Ctrl+X)
// passes, and the error to show when a paste is refused.
struct TDigitKeyResult {
  bool Passes = false;
  std::string Error;  // "Допускаются только цифры." or "Максимум 5 цифр."; empty: silent
};
TDigitKeyResult FilterDigitKey(char Key, const std::string& FieldText, IClipboard* Clipboard);

inline constexpr const char* kStartDateFormatError =
    "На вкладке «Общие параметры» некорректно введен формат даты в поле «Дата начала проверки»";
inline constexpr const char* kStartDateTooEarly = "Дата не может быть меньше '01.01.1900'";
// The start-date check: none when the date is acceptable (also when
// nothing was entered), else the error to show.
std::optional<std::string> StartDateError(const std::string& MaskText);

}  // namespace zavek
