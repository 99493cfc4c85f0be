#pragma once
// A CFG file as read, before any interpretation: sections and rows with their
// values, source lines, line numbers and the comment lines before them, so
// that the writer can put the comments back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "metadata/catalog/SectionCatalog.h"

namespace zavek {

// The ";"-separated values of one line. For a header line value 0 is the
// keyword itself.
using TMDRAttrArr = std::vector<std::string>;
// The "#" comment lines directly before a header line or a row.
using TMDRCommentArr = std::vector<std::string>;

// Sections refer to their parents by position in TMDRData's section array,
// which stays valid however the array grows; -1 is a top-level section.
inline constexpr int32_t MDRNoSection = -1;

struct TMDRRow {
  TMDRAttrArr AttArr;                // windows-1251 values
  std::string SrcStr;                // the line's text, windows-1251
  int32_t RowNum = 0;                // 1-based line number
  int32_t SectPar = MDRNoSection;    // the section that holds the row
  TMDRCommentArr CommArr;
};
using TMDRRowArr = std::vector<TMDRRow>;

struct TMDRSect {
  TMDISectionKind SectKnd = mdiSect_NONE;
  int32_t SectPar = MDRNoSection;    // the enclosing section
  TMDRRowArr RowArr;
  TMDRAttrArr AttArr;                // header values, keyword first
  int32_t RowNum = 0;                // 1-based line number of the header
  std::string SrcStr;
  TMDRCommentArr CommArr;
};
using TMDRSectArr = std::vector<TMDRSect>;

struct TMDRData {
  std::string MDFName;   // full file name, UTF-8
  int32_t MDFSize = 0;
  double MDFDate = 0;    // days since 1899-12-30
  std::string VersMCD;   // the structure version written in the file
  // Every section in file order, nested ones included. Shared by Assign, as
  // the reader hands one read file to several consumers.
  std::shared_ptr<TMDRSectArr> SectArr = std::make_shared<TMDRSectArr>();

  void Init();
  // Nothing when src is null; else Init and take src's fields, sharing its
  // section array.
  void Assign(const TMDRData* src);

  TMDRSectArr& Sections() { return *SectArr; }
  const TMDRSectArr& Sections() const { return *SectArr; }
  // The parent of a section or row; nullptr for none or a position outside.
  const TMDRSect* Parent(int32_t sectPar) const;
};
using PMDRRow = TMDRRow*;
using PMDRSect = TMDRSect*;
using PMDRData = TMDRData*;

}  // namespace zavek
