#pragma once
// Small text helpers shared by the Pi-code loader and interpreter.
#include <string>
#include <string_view>
#include <vector>

#include "Common/kernel/StrUtilsA.h"  // SplitTextLines
#include "platform/FormatSettings.h"

namespace zavek::pi {

// Parts split at sep outside double quotes (a quote toggles the quoted state
// and stays in the part). A non-empty text with k separators gives k + 1
// parts, empty ones included; an empty text gives none.
std::vector<std::string> SplitOutsideQuotes(std::string_view text, char sep = ';');

// The program's fixed number format: decimal point ".".
const TFormatSettings& FixedNumberSettings();

// The variable lookup failure of the loader: "Не найдена переменная с
// идентификатором" wrapped by the lookup's own message.
[[noreturn]] void RaiseVarNotFound(std::string_view id);

}  // namespace zavek::pi
