#pragma once
// The one pattern of every run-time list: an ordered array of owned items
// built from a model list, emptied, copied and searched by identifier and by
// number. The texts of every list (what was not found, what failed, what
// could not be prepared) are one table (MDEListTexts), so a list adds a row,
// not a copy of its search.
//
//   class TMDEVars : public TMDEList<TMDEVar> { ... };
//   TMDEVar* v = vars.FindById(mlkVars, id, {fbsIgnoreCase},
//                              [](const TMDEVar& x) { return x.VarRec ? &x.VarRec->Id : nullptr; });
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/model/ModelSupport.h"

namespace zavek {

// The run-time lists whose texts the table holds. The external data sets are
// searched two ways, by the model id and by the run-time id: two rows.
enum TMDEListKind : uint8_t {
  mlkFieldsDS,
  mlkFieldsKO,
  mlkRules,
  mlkVars,
  mlkConsts,
  mlkErrors,
  mlkDataSets,
  mlkDataSetsKO,
  mlkDataSetsKOE,
  mlkTables,
  mlkOperations,
};

// How a search that ignores letter case folds: the code page's own letters
// (Cyrillic included), or the Latin letters A to Z only.
enum TMDEListFold : uint8_t { mlfCp1251, mlfLatin };

struct TMDEListTexts {
  TMDEListKind Kind;
  const char* Name;
  TMDEListFold Fold;
  // Placeholders: "%s" for an identifier, "%d" for a number; null where the
  // list has no such search or preparation text.
  const char* NotFoundId;
  const char* NotFoundNPP;
  const char* SearchFailId;
  const char* SearchFailNPP;
  const char* PrepList;
  const char* PrepItem;
};

const TMDEListTexts& MDEListTexts(TMDEListKind kind);
// Every row, in enumeration order.
const std::vector<TMDEListTexts>& MDEListTextsAll();

// The search failure of a list: its search-failure text, CR LF, its
// not-found text, the value sought (8-bit) in both.
[[noreturn]] void RaiseMDENotFoundId(TMDEListKind kind, std::string_view id);
[[noreturn]] void RaiseMDENotFoundNPP(TMDEListKind kind, int32_t n);
// A list searched by a code in place of an identifier ("%d" in its id texts).
[[noreturn]] void RaiseMDENotFoundCode(TMDEListKind kind, int32_t code);
// Inside a catch block: the list's preparation text over the caught one.
[[noreturn]] void RaiseMDEPrepList(TMDEListKind kind);
// Inside a catch block: the item's preparation text (with the item's id or
// code) over the caught one.
[[noreturn]] void RaiseMDEPrepItem(TMDEListKind kind, std::string_view id);
[[noreturn]] void RaiseMDEPrepItem(TMDEListKind kind, int32_t code);

// Whether an item's identifier answers a search by the list's rule: equal
// byte for byte, or with fbsIgnoreCase equal after folding.
bool MDEIdMatches(TMDEListKind kind, std::string_view itemId, std::string_view wanted, TOptionFindByStrIdSet options);

template <class TItem>
class TMDEList {
 public:
  TMDEList() = default;
  TMDEList(const TMDEList&) = delete;
  TMDEList& operator=(const TMDEList&) = delete;
  virtual ~TMDEList() = default;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TItem* Items(int32_t index) const {
    return index >= 0 && index < Count() ? fItems[static_cast<size_t>(index)].get() : nullptr;
  }
  auto begin() const { return fItems.begin(); }
  auto end() const { return fItems.end(); }

  // Frees every item.
  void Init() { fItems.clear(); }
  // A new item at the end.
  TItem* Add() {
    fItems.push_back(std::make_unique<TItem>());
    return fItems.back().get();
  }
  // Room for count items, for lists sized to their model before filling.
  void Reserve(int32_t count) { fItems.reserve(count > 0 ? static_cast<size_t>(count) : 0); }
  // Init, then a new item per source item that takes the source item's
  // model reference and links (the item's Assign); nothing is deep-copied.
  void AssignItems(const TMDEList& src) {
    if (&src == this) return;
    Init();
    Reserve(src.Count());
    for (const auto& item : src.fItems) {
      TItem* copy = Add();
      if constexpr (requires { copy->Assign(item.get()); })
        copy->Assign(item.get());
      else
        copy->Assign(*item);
    }
  }

  // The first item whose identifier (GetId: item -> const std::string* or
  // null for an item without a model) answers; null, or with
  // fbsExceptionIfNull the list's search failure.
  template <class GetId>
  TItem* FindById(TMDEListKind kind, std::string_view id, TOptionFindByStrIdSet options, GetId getId) const {
    for (const auto& item : fItems) {
      const std::string* itemId = getId(*item);
      if (itemId && MDEIdMatches(kind, *itemId, id, options)) return item.get();
    }
    if (options.Contains(fbsExceptionIfNull)) RaiseMDENotFoundId(kind, id);
    return nullptr;
  }
  // The first item whose model object (GetModel: item -> pointer to an
  // object with NPP, or null) has the number n.
  template <class GetModel>
  TItem* FindByNumber(TMDEListKind kind, int32_t n, TOptionFindByStrIdSet options, GetModel getModel) const {
    for (const auto& item : fItems) {
      const auto* model = getModel(*item);
      if (model && model->NPP == n) return item.get();
    }
    if (options.Contains(fbsExceptionIfNull)) RaiseMDENotFoundNPP(kind, n);
    return nullptr;
  }

 protected:
  std::vector<std::unique_ptr<TItem>> fItems;
};

}  // namespace zavek
