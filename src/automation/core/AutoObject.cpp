/*
 * Binds handlers to the members of one automation class and looks them up by name. The constructor
 * resolves the class row, and Slot then admits only members which that class's interface declares,
 * so the table cannot hold an undeclared name. The On functions fill one part of an entry each, so
 * a property's getter and setter share one entry. UnavailableRest finally puts failing handlers
 * into whatever is still empty.
 */
#include "automation/core/AutoObject.h"

#include <algorithm>

namespace zavek {

std::string AutoValueSignature(const TAutoValue& v) {
  // The cases follow the order of alternatives in TAutoValue, so reordering the variant would
  // silently change signatures; index 0 falls to the default.
  switch (v.index()) {
    case 1: return "b";
    case 2: return "i";
    case 3: return "x";
    case 4: return "s";
    case 5: return "o";
    case 6: return "(sis)";
    default: return {};
  }
}

void RaiseAutoUnavailable(std::string_view member) {
  throw EAutoFailure("Операция \"" + std::string(member) + "\" недоступна в этой сборке программы.");
}

TAutoObject::TAutoObject(std::string_view className) : FClass(FindAutoClass(className)) {
  if (!FClass) throw Exception("Неизвестный класс автоматизации " + std::string(className));
}

const TAutoObject::THandler* TAutoObject::Handler(std::string_view member) const {
  auto it = std::find_if(FHandlers.begin(), FHandlers.end(), [&](const THandler& h) { return h.Member == member; });
  return it == FHandlers.end() ? nullptr : &*it;
}

// The reference points into a vector: a later Slot call that adds a member may move the entries,
// so use it at once.
TAutoObject::THandler& TAutoObject::Slot(std::string_view member) {
  if (!FindAutoMember(FClass->Interface, member))
    throw Exception("Член " + std::string(member) + " не объявлен в " + FClass->Interface);
  auto it = std::find_if(FHandlers.begin(), FHandlers.end(), [&](const THandler& h) { return h.Member == member; });
  if (it != FHandlers.end()) return *it;
  FHandlers.push_back(THandler{std::string(member), {}, {}, {}, false});
  return FHandlers.back();
}

void TAutoObject::OnGet(std::string_view member, TGetter get) { Slot(member).Get = std::move(get); }
void TAutoObject::OnGetAnyThread(std::string_view member, TGetter get) {
  const TAutoMember* row = FindAutoMember(FClass->Interface, member);
  // An undeclared member has no row and passes this test; Slot below raises for it.
  if (row && AutoBusSignature(row->Result) == "o")
    throw Exception("Свойство " + std::string(member) + " даёт объект: его читает только главный поток");
  THandler& h = Slot(member);
  h.Get = std::move(get);
  h.AnyThread = true;
}
void TAutoObject::OnSet(std::string_view member, TSetter set) { Slot(member).Set = std::move(set); }
void TAutoObject::OnCall(std::string_view member, TMethod call) { Slot(member).Call = std::move(call); }

void TAutoObject::UnavailableRest() {
  for (const TAutoMember* m : AutoMembersOf(FClass->Interface)) {
    THandler& h = Slot(m->Name);
    std::string name = std::string(FClass->Interface) + "." + m->Name;
    auto fail = [name](const TAutoArgs&) -> TAutoValue { RaiseAutoUnavailable(name); };
    if (m->Kind == kMethod) {
      if (!h.Call) h.Call = fail;
      continue;
    }
    // Only empty parts are filled: a read-write property with just a getter keeps it and gains a
    // failing setter.
    if (!h.Get) h.Get = fail;
    if (m->Kind == kReadWrite && !h.Set)
      h.Set = [name](const TAutoArgs&, const TAutoValue&) { RaiseAutoUnavailable(name); };
  }
}

}  // namespace zavek
