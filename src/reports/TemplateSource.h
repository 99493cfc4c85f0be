#pragma once
// What the template language reads of the objects a template names: their
// attributes by exact name, the report they hang under, and the root object
// of a report.
#include <string>
#include <string_view>

#include "reports/MDSource.h"

namespace zavek {

class TMDReport;

// The named attribute of the object as windows-1251 text: the first
// published property of that exact name that is stored for the object now
// and holds a value (not an object, a bound method or an interface). A class
// that redefines an attribute of its base answers with its own. Booleans
// read "True" or "False", other enumerations their ordinal, integers their
// decimal text, strings their text in the 8-bit code page. Without such a
// property: "{Атрибут не найден $<class>.<name>$}".
std::string GetSourceValue(const TMDSource& Source, std::string_view AttrName);

// How one kind of attribute is read; the view is the object's own text, a
// literal or Scratch.
using TAttributeReader = std::string_view (*)(const TMDSource& Source, const TSyPropInfo& Prop,
                                              std::string& Scratch);

// Which property answers a name for a class, and how it is read: a value
// reference in a loop asks objects of one class again and again, and keeps
// the first property of the name, whether it is stored now or not; only
// when it is not stored for the object at hand are the tables searched
// again.
struct TAttributeCache {
  TSyClass Class = nullptr;
  const TSyPropInfo* Prop = nullptr;  // nullptr: the class has no such attribute
  TAttributeReader Read = nullptr;
  void Fill(TSyClass Cls, std::string_view AttrName);
};

// The text GetSourceValue gives, as a view that stays valid until the object
// or Scratch changes. A loop writes it straight to the output; an item of
// the class asked before, whose attribute is stored, is read at once.
std::string_view SourceValueLookup(const TMDSource& Source, std::string_view AttrName, std::string& Scratch,
                                   TAttributeCache& Cache);
inline std::string_view SourceValueView(const TMDSource& Source, std::string_view AttrName, std::string& Scratch,
                                        TAttributeCache& Cache) {
  const TSyPropInfo* p = Cache.Prop;
  if (p && Cache.Class == Source.ClassType() && (!p->Stored || p->Stored(Source))) return Cache.Read(Source, *p, Scratch);
  return SourceValueLookup(Source, AttrName, Scratch, Cache);
}

// The nearest report above the object, or nullptr.
TMDReport* SourceMDReport(const TMDObj& Source);

// The root source object of a report: the report is its owner, though the
// root is not one of the report's commands.
class TMDResource : public TMDSource {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  explicit TMDResource(TMDObj* Owner = nullptr) { FParent = Owner; }
};

}  // namespace zavek
