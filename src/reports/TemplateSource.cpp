#include "reports/TemplateSource.h"

#include <charconv>
#include <cstring>
#include <span>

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
void AppendVariantText(const TSyPersistent& obj, const TSyPropInfo& p, std::string& out) {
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

// The readers of one kind of attribute each. Most attributes are texts and
// numbers held by the object: they are read without a variant copy, a text
// without any copy at all.
std::string_view ReadHeldText(const TMDSource& obj, const TSyPropInfo& p, std::string&) { return p.GetTextView(obj); }

std::string_view ReadBoolean(const TMDSource& obj, const TSyPropInfo& p, std::string&) {
  return p.GetOrdinal(obj) != 0 ? "True" : "False";
}

std::string_view ReadOrdinal(const TMDSource& obj, const TSyPropInfo& p, std::string& scratch) {
  // The digits go straight into the scratch's own bytes, room for the
  // longest 64-bit number made first.
  scratch.resize(24);
  const auto r = std::to_chars(scratch.data(), scratch.data() + scratch.size(), p.GetOrdinal(obj));
  return std::string_view(scratch.data(), static_cast<size_t>(r.ptr - scratch.data()));
}

// "Number" of the base: the object's own number, without the detour
// through a variant.
std::string_view ReadNumber(const TMDSource& obj, const TSyPropInfo&, std::string& scratch) {
  scratch.assign(obj.GetNumber());
  return scratch;
}

std::string_view ReadVariant(const TMDSource& obj, const TSyPropInfo& p, std::string& scratch) {
  scratch.clear();
  AppendVariantText(obj, p, scratch);
  return scratch;
}

bool IsBaseNumber(const TSyPropInfo& p) {
  const std::span<const TSyPropInfo> base = TMDSource::ClassInfo.Props;
  return &p >= base.data() && &p < base.data() + base.size() && std::strcmp(p.Name, "Number") == 0;
}

TAttributeReader ReaderFor(const TSyPropInfo& p) {
  if (p.GetTextView && p.Kind == tkLString) return &ReadHeldText;
  if (p.GetOrdinal) {
    switch (p.Kind) {
      case tkEnumeration:
        return IsBoolean(p) ? &ReadBoolean : &ReadOrdinal;
      case tkInteger:
      case tkInt64:
      case tkSet:
        return &ReadOrdinal;
      default:
        break;
    }
  }
  if (IsBaseNumber(p)) return &ReadNumber;
  return &ReadVariant;
}

bool IsValueKind(TSyPropKind k) {
  return k != tkClass && k != tkMethod && k != tkInterface && k != tkDynArray;
}

bool IsAttribute(const TSyPropInfo& p, std::string_view AttrName) {
  return p.GetValue && IsValueKind(p.Kind) && AttrName == p.Name;
}

}  // namespace

constinit const TSyClassInfo TMDResource::ClassInfo = SyClassInfo<TMDResource, TMDSource>("TMDResource");

// The first property of the name that holds a value and is stored for the
// object now; the most derived table is asked first, each in declaration
// order, so that a redefinition hides the base's attribute.
const TSyPropInfo* FindAttribute(const TMDSource& Source, std::string_view AttrName) {
  for (TSyClass cls = Source.ClassType(); cls; cls = cls->Parent) {
    for (const TSyPropInfo& p : cls->Props) {
      if (!IsAttribute(p, AttrName)) continue;
      if (p.Stored && !p.Stored(Source)) continue;
      return &p;
    }
  }
  return nullptr;
}

void TAttributeCache::Fill(TSyClass Cls, std::string_view AttrName) {
  Class = Cls;
  Prop = nullptr;
  Read = nullptr;
  for (TSyClass c = Cls; c && !Prop; c = c->Parent)
    for (const TSyPropInfo& p : c->Props)
      if (IsAttribute(p, AttrName)) {
        Prop = &p;
        Read = ReaderFor(p);
        break;
      }
}

std::string_view SourceValueLookup(const TMDSource& Source, std::string_view AttrName, std::string& Scratch,
                                   TAttributeCache& Cache) {
  const TSyClass cls = Source.ClassType();
  if (Cache.Class != cls) Cache.Fill(cls, AttrName);
  const TSyPropInfo* p = Cache.Prop;
  // The first property of the name answers whenever it is stored for the
  // object; else the tables are searched past it.
  if (p && p->Stored && !p->Stored(Source)) {
    p = FindAttribute(Source, AttrName);
    if (p) return ReaderFor(*p)(Source, *p, Scratch);
  } else if (p) {
    return Cache.Read(Source, *p, Scratch);
  }
  Scratch = Utf8ToCp1251("{Атрибут не найден $");
  Scratch += Source.ClassName();
  Scratch += '.';
  Scratch += AttrName;
  Scratch += "$}";
  return Scratch;
}

std::string GetSourceValue(const TMDSource& Source, std::string_view AttrName) {
  std::string scratch;
  TAttributeCache cache;
  return std::string(SourceValueView(Source, AttrName, scratch, cache));
}

TMDReport* SourceMDReport(const TMDObj& Source) {
  for (TMDObj* owner = Source.ParMDObj(); owner; owner = owner->ParMDObj())
    if (auto* report = dynamic_cast<TMDReport*>(owner)) return report;
  return nullptr;
}

}  // namespace zavek
