/*
 * Publishes two attributes of a template source whose loaded values are dropped, and reaches its
 * children by index, where a wrong kind raises, or through the default iterator, where it comes
 * out as nullptr.
 */
#include "reports/MDSource.h"

#include "platform/Exception.h"

namespace zavek {

struct TMDSourceProps {
  static constexpr TSyPropInfo kProps[] = {
      SyStored<&TMDSource::NumberStored>(
          SyProp<&TMDSource::NumberText, &TMDSource::IgnoreNumber>("Number", tkLString)),
      SyProp<&TMDSource::GetIsNotNullCountItems, &TMDSource::IgnoreBool>("IsNotNullCountItems"),
  };
};

constinit const TSyClassInfo TMDSource::ClassInfo =
    SyClassInfo<TMDSource, TMDObj>("TMDSource", TMDSourceProps::kProps);

std::string TMDSource::GetNumber() const {
  const int index = ItemIndex();
  return index < 0 ? std::string("0") : std::to_string(index + 1);
}

TMDSourceIteratorRef TMDSource::GetCommonIterator() { return std::make_shared<TMDSourceCommonIterator>(*this); }

TMDSource* TMDSource::GetItemByIndex(int Index) const {
  TMDSource* item = Index >= 0 && Index < Count() ? dynamic_cast<TMDSource*>(Get(Index)) : nullptr;
  if (!item) throw Exception("Ошибка в GetItemByIndex().");
  return item;
}

// FIndex starts at -1, so the first call answers child 0. It advances even when the answer is
// nullptr, so a loop cannot stick on one child.
TMDSource* TMDSourceCommonIterator::MDSource() {
  ++FIndex;
  return FIndex < FMDS.Count() ? dynamic_cast<TMDSource*>(FMDS.Get(FIndex)) : nullptr;
}

}  // namespace zavek
