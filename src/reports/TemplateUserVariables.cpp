/*
 * Keeps the variables as child objects of the list and finds them by walking the children in
 * order, so the first match answers. Adding a variable checks its name with the same lookup that
 * the readers use.
 */
#include "reports/TemplateUserVariables.h"

#include "Common/Sy/SyProperty.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

constexpr TSyPropInfo kUserVariableProps[] = {SyProp<&TUserVariable::fValue>("Value", tkLString)};

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

constinit const TSyClassInfo TUserVariable::ClassInfo =
    SyClassInfo<TUserVariable, TMDObj>("TUserVariable", kUserVariableProps);
constinit const TSyClassInfo TUserVariables::ClassInfo = SyClassInfo<TUserVariables, TMDObj>("TUserVariables");

TUserVariable& TUserVariables::AddUserVariable(std::string_view Name, std::string_view Value) {
  try {
    // Trimming serves this test alone: the lookup below and the stored id keep the name's blanks.
    if (TrimBlanks(Name).empty()) throw Exception("Не указано имя переменной.");
    if (GetObjVariable(Name))
      throw Exception(StrFormat("Переменная с именем \"%s\" уже присутствует.", Cp1251ToUtf8(Name).c_str()));
    // Both checks come first, so a refused name leaves no nameless child in the list.
    auto& variable = AddNew<TUserVariable>();
    variable.SetId(std::string(Name));
    variable.fValue = Value;
    return variable;
  } catch (...) {
    RaiseWrapped("Сбой создания переменной протокола.");
  }
}

const std::string* TUserVariables::FindValue(std::string_view Name) const {
  const TUserVariable* variable = GetObjVariable(Name);
  // Points into the variable itself, so it is good while that variable lives.
  return variable ? &variable->fValue : nullptr;
}

TUserVariable* TUserVariables::GetObjVariable(std::string_view Name) const {
  for (int i = 0; i < Count(); ++i) {
    // Children of another type are passed over.
    auto* variable = dynamic_cast<TUserVariable*>(Get(i));
    if (variable && AsciiSameText(variable->GetId(), Name)) return variable;
  }
  return nullptr;
}

// Empty text can also be a variable's real value; FindValue tells the two cases apart.
std::string TUserVariables::GetVariable(std::string_view Name) const {
  const std::string* value = FindValue(Name);
  return value ? *value : std::string();
}

}  // namespace zavek
