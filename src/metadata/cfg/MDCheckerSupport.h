#pragma once
// What the section checks of the checker share: the message form "Раздел " +
// section keyword + filled suffix, the section failure line, and the
// conversion of model texts into message arguments.
#include <cstdarg>
#include <string>
#include <string_view>

#include "metadata/catalog/SectionCatalog.h"
#include "metadata/model/ModelSupport.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek::checker {

inline const char* Keyword(TMDISectionKind kind) { return MDISectionsInfo[kind].Name; }

// "Раздел <keyword>" followed by the suffix filled printf-style (UTF-8).
std::string SectMsg(TMDISectionKind kind, const char* suffix, ...) __attribute__((format(printf, 2, 3)));

// A model text (windows-1251) as a message argument.
inline std::string U(std::string_view cp1251) { return MsgText(cp1251); }

// Runs body; an exception escaping it is replaced by one whose first line
// names the section ("Сбой контроля раздела \"%s\"."). Critical failures
// pass unchanged.
template <class F>
void InSection(TMDISectionKind kind, F&& body) {
  try {
    body();
  } catch (const std::exception&) {
    RaiseWrapped(StrFormat("Сбой контроля раздела \"%s\".", Keyword(kind)));
  }
}

}  // namespace zavek::checker
