#include "SyTestClasses.h"

namespace zavek::sytest {
namespace {

constexpr const char* kAlignNames[] = {"taLeft", "taRight", "taCenter"};

constexpr TSyPropInfo kFormatProps[] = {SyProp<&TTestFormat::FMask>("Mask")};

constexpr TSyPropInfo kFieldProps[] = {
    SyProp<&TTestField::FName>("Name"),
    SyProp<&TTestField::FCode>("Code", tkLString),
    SyProp<&TTestField::GetWidth, &TTestField::SetWidth>("Width"),
    SyProp<&TTestField::FBig>("Big"),
    SyProp<&TTestField::FSmall>("Small"),
    SyProp<&TTestField::FRequired>("Required"),
    SyEnumProp<&TTestField::FAlign>("Align", kAlignNames, "TAlign"),
    SyProp<&TTestField::FScale>("Scale"),
    SyDateProp<&TTestField::FCreated>("Created"),
    SyProp<&TTestField::FFill>("Fill"),
    SyProp<&TTestField::FFlags>("Flags", tkSet),
    SyProp<&TTestField::FExtra>("Extra"),
    SyStored<&TTestField::HasHint>(SyProp<&TTestField::FHint>("Hint")),
    SyProp<&TTestField::FFormat>("Format"),
    SyOpaqueProp("OnChange", tkMethod, "TNotifyEvent"),
};

constexpr TSyPropInfo kTableProps[] = {SyProp<&TTestTable::FTableName>("TableName")};

}  // namespace

constinit const TSyClassInfo TTestFormat::ClassInfo =
    SyClassInfo<TTestFormat, TSyPersistent>("TTestFormat", kFormatProps);
constinit const TSyClassInfo TTestField::ClassInfo =
    SyClassInfo<TTestField, TSyPersistent>("TTestField", kFieldProps);
constinit const TSyClassInfo TTestTable::ClassInfo =
    SyClassInfo<TTestTable, TSyCollection>("TTestTable", kTableProps);
constinit const TSyClassInfo TTestBag::ClassInfo = SyClassInfo<TTestBag, TSyCollection>("TTestBag");

TTestField& AddField(TSyCollection& c, const std::string& name, int width) {
  TTestField& f = c.AddNew<TTestField>();
  f.FName = name;
  f.FWidth = width;
  return f;
}

}  // namespace zavek::sytest
