/*
 * Turns section keywords into kinds and sets of kinds into quoted lists, both by walking the same
 * constant table in kind order. The table check goes row by row and throws at the first fault, so
 * later rows stay unexamined. The start-up form runs that check through the self-check wrapper,
 * which turns the exception into a program stop.
 */
#include "metadata/catalog/SectionCatalog.h"

#include <set>

#include "metadata/catalog/SelfCheck.h"
#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

// Blanks and control characters at both ends.
std::string_view TrimControls(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

TMDISectionKind SectionKindByName(std::string_view name) {
  // 53 short keywords: a linear pass is cheaper than any index here.
  for (const TMDISectionInfo& row : MDISectionsInfo)
    if (AsciiSameText(row.Name, name)) return row.Kind;
  return mdiSect_NONE;
}

std::string SectKindSetToStr(TMDISectionKindSet kinds) {
  std::string result;
  for (const TMDISectionInfo& row : MDISectionsInfo) {
    if (!kinds.Contains(row.Kind)) continue;
    // The comma goes before each keyword but the first, so none trails.
    if (!result.empty()) result += ',';
    result += '"';
    result += row.Name;
    result += '"';
  }
  return result;
}

// An empty name passes, as the loop has nothing to reject; the table check tests for emptiness
// itself.
void CheckSectionName(std::string_view name) {
  for (char c : name) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '\\';
    if (!ok)
      throw Exception(StrFormat("В наименовании секции \"%.*s\" обнаружен недопустимый сивмол.",
                                static_cast<int>(name.size()), name.data()));
  }
}

void CheckSectionsInfo(std::span<const TMDISectionInfo> table) {
  TMDISectionKindSet seenKinds;
  std::set<std::string> seenNames;  // upper-cased
  for (size_t i = 0; i < table.size(); ++i) {
    const TMDISectionInfo& row = table[i];
    // A string_view must not be built from a null pointer; a null name becomes empty and is
    // reported below.
    const std::string_view name = row.Name ? row.Name : "";
    CheckSectionName(name);
    if (TrimControls(name).empty())
      throw Exception("В справочнике секций обнаружена секция с пустым наименованием.");
    // Code that indexes the table by kind relies on this: kind 6 in row 5 throws.
    if (static_cast<size_t>(row.Kind) != i)
      throw Exception(
          "В справочнике секций обнаружено расхождение вида секции для индекса списка и описания элемента.");
    if (seenKinds.Contains(row.Kind)) throw Exception("В справочнике секций обнаружен дубликат вида секции.");
    seenKinds.Include(row.Kind);
    // Lookup returns the first match, so a repeated keyword would make the later row's kind
    // unreachable by name.
    if (!seenNames.insert(AsciiUpperCopy(name)).second)
      throw Exception(StrFormat("В справочнике секций обнаружен дубликат наименования секции \"%.*s\".",
                                static_cast<int>(name.size()), name.data()));
  }
}

void CheckSectionsInfoAtStartup() {
  // The lambda supplies the default argument, which a plain function pointer would lose.
  RunSelfCheck("Sections Info check", [] { CheckSectionsInfo(); });
}

}  // namespace zavek
