/*
 * Resolves a section kind and an attribute key against one structure version, held by pointer.
 * Each query goes through Version, which raises when none is set, then finds the section and scans
 * its header or row attributes in order. The position found serves as the column in the file's
 * line, so the order of AttrArr must be that of the file.
 */
#include "metadata/cfg/MDIStructVerInfo.h"

#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

int IndexOf(const TMDIAttrVerArr& list, std::string_view key) {
  // Entries without AttrInfo never match but still take a column: a key standing third behind such
  // an entry gives 2.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].AttrInfo && list[i].AttrInfo->Kind == key) return static_cast<int>(i);
  return -1;
}

PMDIAttrVer Find(const TMDIAttrVerArr& list, std::string_view key) {
  const int i = IndexOf(list, key);
  return i < 0 ? nullptr : &list[static_cast<size_t>(i)];
}

}  // namespace

const TMDIStructVer& TMDIStructVerInfo::Version() const {
  if (!FMDIStructVer) throw Exception("Версия структуры метаданных не определена.");
  return *FMDIStructVer;
}

PMDISectVer TMDIStructVerInfo::GetSect(TMDISectionKind SectKind) const {
  for (const TMDISectVer& s : Version().SectionArr)
    if (s.SectInf && s.SectInf->Kind == SectKind) return &s;
  return nullptr;
}

bool TMDIStructVerInfo::GetInfoSectExist(TMDISectionKind SectKind) const { return GetSect(SectKind) != nullptr; }

PMDIAttrVer TMDIStructVerInfo::GetSectAttrInfo(TMDISectionKind SectKnd, std::string_view AttrKnd) const {
  const PMDISectVer s = GetSect(SectKnd);
  if (!s) throw Exception(StrFormat("Информации о секции \"%s\" не найдена.", MDISectionsInfo[SectKnd].Name));
  return Find(s->HdrAttr.AttrArr, AttrKnd);
}

PMDIAttrVer TMDIStructVerInfo::GetRowAttrInfo(TMDISectionKind SectKnd, std::string_view AttrKnd) const {
  const PMDISectVer s = GetSect(SectKnd);
  if (!s) throw Exception(StrFormat("Информации о секции \"%s\" не найдена.", MDISectionsInfo[SectKnd].Name));
  return Find(s->RowAttr.AttrArr, AttrKnd);
}

int TMDIStructVerInfo::GetSectAttr_IdxByKnd(TMDISectionKind SectKnd, std::string_view AttrKnd) const {
  // A missing section gives -1 here, while GetSectAttrInfo raises; the reader's accessors treat -1
  // as a missing attribute.
  const PMDISectVer s = GetSect(SectKnd);
  return s ? IndexOf(s->HdrAttr.AttrArr, AttrKnd) : -1;
}

int TMDIStructVerInfo::GetRowAttr_IdxByKnd(TMDISectionKind SectKnd, std::string_view AttrKnd) const {
  const PMDISectVer s = GetSect(SectKnd);
  return s ? IndexOf(s->RowAttr.AttrArr, AttrKnd) : -1;
}

}  // namespace zavek
