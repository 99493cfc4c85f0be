#pragma once
// The named user variables of a report: texts its owner defines before
// rendering (protocol dates, organisation names, section switches) and that
// a template reads by a plain name. Names compare with the case of Latin
// letters ignored; names and values are windows-1251 text.
#include <string>
#include <string_view>

#include "vocabulary/MDObj.h"

namespace zavek {

class TUserVariable : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  std::string fValue;  // windows-1251
  const std::string& Value() const { return fValue; }
};

class TUserVariables : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  // A new variable. Fails, wrapped under "Сбой создания переменной
  // протокола.", with "Не указано имя переменной." for a name empty after
  // trimming blanks and with "Переменная с именем "%s" уже присутствует." for
  // a name already taken.
  TUserVariable& AddUserVariable(std::string_view Name, std::string_view Value);
  // The variable of that name, or nullptr.
  TUserVariable* GetObjVariable(std::string_view Name) const;
  // Its value, or empty text.
  std::string GetVariable(std::string_view Name) const;
  // The value without a copy; nullptr when there is no such variable.
  const std::string* FindValue(std::string_view Name) const;
};

}  // namespace zavek
