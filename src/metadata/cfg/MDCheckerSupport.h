#pragma once
// What the section checks of the checker share: the message form "Раздел " +
// section keyword + filled suffix, the section failure line, and the
// conversion of model texts into message arguments.
#include <cstdarg>
#include <string>
#include <string_view>

#include "metadata/catalog/SectionCatalog.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/model/MDOInstances.h"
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


// The catalogue keys of an index's key-expression section.
struct TKeyExpressionAttrs {
  const char* Count;
  const char* Npp;
  const char* Expression;
  const char* RuleId;
};
// The key expressions of an index of a data set or of an external data set.
void CheckKeyExpressions(TMDChecker& c, TMDCheckContext& Context, std::string_view DatasetId, TMDOIndex& Index,
                         TMDISectionKind kKeys, const TKeyExpressionAttrs& attrs);

inline std::string ItemId(const TMDODatasetInstance& i) { return i.ID; }
template <class T>
std::string ItemId(const T& item) {
  return item.Id;
}

}  // namespace zavek::checker

namespace zavek {

// The lists of instances, tables, indexes and external data sets: the header
// count, then each item's own check and, for an item with an Id, that no
// earlier item has it.
template <class TList, class TCheckItem>
void TMDChecker::CheckContainer(TList& list, TMDISectionKind countKind, TMDISectionKind itemKind, const char* countKey,
                                const char* idKey, TCheckItem&& checkItem) {
  checker::InSection(countKind, [&] {
    CheckCondition(list.CountInCFG() == list.GetCount(),
                   [&]() -> std::string { return checker::SectMsg(countKind, ". Атрибут \"%s\". Значение \"%d\" не соответствует метаданным \"%d\".",
                           AttrTitle(countKey).c_str(), list.CountInCFG(), list.GetCount()); });
    TMDChecker_UniqueStringList seen;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      auto& item = *list.Items(i);
      checkItem(item);
      const std::string id = checker::ItemId(item);
      if (id.empty()) continue;
      CheckCondition(!UniqueListContains(seen, id),
                     [&]() -> std::string { return checker::SectMsg(itemKind, ". Набор \"%s\". Атрибут \"%s\". Дублирование идентификатора.", checker::U(id).c_str(),
                             AttrTitle(idKey).c_str()); });
      UniqueListAdd(seen, id);
    }
  });
}

}  // namespace zavek
