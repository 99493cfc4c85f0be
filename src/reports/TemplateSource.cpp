#include "reports/TemplateSource.h"

#include <charconv>
#include <cstring>

#include "Common/Sy/SyProperty.h"
#include "platform/Cp1251.h"
#include "reports/TemplateReport.h"

namespace zavek {

namespace {

bool IsBoolean(const TSyPropInfo& p) {
  return p.EnumNames.data() == kSyBooleanNames || std::strcmp(p.TypeName, "Boolean") == 0;
}

void AppendDecimal(int64_t v, std::string& out) {
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, v);
  out.append(digits, r.ptr);
}

// The property's value as a variant converts it to text: Booleans by name,
// every other ordinal by number, strings to the 8-bit code page.
void AppendPropText(const TSyPersistent& obj, const TSyPropInfo& p, std::string& out) {
  // Most attributes are texts and numbers held by the object: they are read
  // without a variant copy.
  if (p.GetTextView && p.Kind == tkLString) {
    out += p.GetTextView(obj);
    return;
  }
  if (p.GetOrdinal) {
    switch (p.Kind) {
      case tkEnumeration:
        if (IsBoolean(p)) {
          out += p.GetOrdinal(obj) != 0 ? "True" : "False";
          return;
        }
        AppendDecimal(p.GetOrdinal(obj), out);
        return;
      case tkInteger:
      case tkInt64:
      case tkSet:
        AppendDecimal(p.GetOrdinal(obj), out);
        return;
      default:
        break;
    }
  }
  const TSyValue v = p.GetValue(obj);
  switch (p.Kind) {
    case tkEnumeration:
      if (IsBoolean(p)) {
        out += v.RawInt() != 0 ? "True" : "False";
        return;
      }
      AppendDecimal(v.RawInt(), out);
      return;
    case tkInteger:
    case tkInt64:
    case tkSet:
      AppendDecimal(v.RawInt(), out);
      return;
    case tkChar:
      out += static_cast<char>(v.RawInt());
      return;
    case tkWChar: {
      const std::u16string unit(1, static_cast<char16_t>(v.RawInt()));
      out += Utf16ToCp1251(unit);
      return;
    }
    case tkLString:
      out += v.RawText();
      return;
    case tkWString:
    case tkUString:
      out += Utf8ToCp1251(v.RawText());
      return;
    case tkFloat:
      out += TSyValue::FromDouble(v.RawDouble()).AsAnsiText();
      return;
    default:
      out += v.AsAnsiText();
      return;
  }
}

bool IsValueKind(TSyPropKind k) {
  return k != tkClass && k != tkMethod && k != tkInterface && k != tkDynArray;
}

}  // namespace

constinit const TSyClassInfo TMDResource::ClassInfo = SyClassInfo<TMDResource, TMDSource>("TMDResource");

// The first property of the name that holds a value and is stored for the
// object now; the most derived table is asked first, each in declaration
// order, so that a redefinition hides the base's attribute.
const TSyPropInfo* FindAttribute(const TMDSource& Source, std::string_view AttrName) {
  for (TSyClass cls = Source.ClassType(); cls; cls = cls->Parent) {
    for (const TSyPropInfo& p : cls->Props) {
      if (!p.GetValue || !IsValueKind(p.Kind)) continue;
      if (AttrName != p.Name) continue;
      if (p.Stored && !p.Stored(Source)) continue;
      return &p;
    }
  }
  return nullptr;
}

void AppendNotFound(const TMDSource& Source, std::string_view AttrName, std::string& Out) {
  Out += Utf8ToCp1251("{Атрибут не найден $");
  Out += Source.ClassName();
  Out += '.';
  Out += AttrName;
  Out += "$}";
}

void AppendSourceValue(const TMDSource& Source, std::string_view AttrName, std::string& Out) {
  if (const TSyPropInfo* p = FindAttribute(Source, AttrName))
    AppendPropText(Source, *p, Out);
  else
    AppendNotFound(Source, AttrName, Out);
}

void AppendSourceValue(const TMDSource& Source, std::string_view AttrName, std::string& Out, TAttributeCache& Cache) {
  // Only a property stored always is kept: whether another is stored may
  // change from object to object.
  const TSyPropInfo* p;
  if (Cache.Class == Source.ClassType()) {
    p = Cache.Prop;
  } else {
    p = FindAttribute(Source, AttrName);
    Cache = p && !p->Stored ? TAttributeCache{Source.ClassType(), p} : TAttributeCache{};
  }
  if (p)
    AppendPropText(Source, *p, Out);
  else
    AppendNotFound(Source, AttrName, Out);
}

std::string GetSourceValue(const TMDSource& Source, std::string_view AttrName) {
  std::string out;
  AppendSourceValue(Source, AttrName, out);
  return out;
}

TMDReport* SourceMDReport(const TMDObj& Source) {
  for (TMDObj* owner = Source.ParMDObj(); owner; owner = owner->ParMDObj())
    if (auto* report = dynamic_cast<TMDReport*>(owner)) return report;
  return nullptr;
}

}  // namespace zavek
