#pragma once
// The structure version in force for one reader or writer of a CFG file: it
// answers, section by section, the section's description and the column of
// an attribute in the header line or in a row. It owns nothing; the version
// belongs to the history.
#include <string_view>

#include "metadata/cfg/MDIHist.h"

namespace zavek {

class TMDIStructVerInfo {
 public:
  // Sets (or replaces) the version in force; nullptr is accepted.
  void Init(PMDIStructVer StructVer) { FMDIStructVer = StructVer; }
  PMDIStructVer Info() const { return FMDIStructVer; }

  // Every query without a version raises "Версия структуры метаданных не определена.".
  PMDISectVer GetSect(TMDISectionKind SectKind) const;
  bool GetInfoSectExist(TMDISectionKind SectKind) const;
  // The attribute of the key (compared exactly) among the header or row
  // attributes; nullptr when absent. A section the version lacks raises
  // "Информации о секции "%s" не найдена.".
  PMDIAttrVer GetSectAttrInfo(TMDISectionKind SectKnd, std::string_view AttrKnd) const;
  PMDIAttrVer GetRowAttrInfo(TMDISectionKind SectKnd, std::string_view AttrKnd) const;
  // The column of the key from 0; -1 when the attribute or the section is absent.
  int GetSectAttr_IdxByKnd(TMDISectionKind SectKnd, std::string_view AttrKnd) const;
  int GetRowAttr_IdxByKnd(TMDISectionKind SectKnd, std::string_view AttrKnd) const;

 private:
  const TMDIStructVer& Version() const;

  PMDIStructVer FMDIStructVer = nullptr;
};

}  // namespace zavek
