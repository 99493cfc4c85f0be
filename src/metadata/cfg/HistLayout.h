#pragma once
// The CFG structure versions as data: version 1 as its full layout, every
// later version as the list of changes that turn its predecessor into it.
// The history builds its records from these tables (MDIHist.h); the tables
// hold texts as UTF-8, the records as windows-1251.
#include <cstdint>
#include <span>

#include "metadata/catalog/SectionCatalog.h"
#include "metadata/cfg/HistProcedures.h"

namespace zavek {

enum TMDIAttrCanEmpty : uint8_t { aceMustValue = 0, aceValOrEmpty = 1, aceMustEmpty = 2 };
// Which family of section builders the reader uses for files of a version.
enum TMDIMDCreateProc : uint8_t { cpvProcDef = 0, cpvProcVer01 = 1 };

// The value rule of one attribute; what it leaves out is the fresh default.
struct TMDIAttrValues {
  TMDIAttrCanEmpty CanValue = aceValOrEmpty;
  const char* DefValue = "";   // in the CFG escape notation, as in a file
  int32_t MaxLength = 0;       // 0: no limit
  const char* CheckMask = "";  // a regular expression; empty: none
  TMDIProc Check = TMDIProc::None;
  TMDIProc Apply = TMDIProc::None;
};

struct TMDIAttrLayout {
  const char* Key;  // the catalogue key
  TMDIAttrValues V;
};

struct TMDISectLayout {
  TMDISectionKind Kind;
  TMDISectionKind Parent;
  bool OnlyOne;
  bool Obligat;
  bool MustRow;
  TMDIProc RowProc;
  std::span<const TMDIAttrLayout> Hdr;
  std::span<const TMDIAttrLayout> Row;
};

enum TMDIChangeOp : uint8_t {
  mdiChSectDelete,       // Sect
  mdiChSectAddAfter,     // NewSect directly after the section of kind Sect
  mdiChSectObligat,      // Sect's Obligat := Flag
  mdiChRowProc,          // Sect's row procedure := Proc
  mdiChRowAttrDelete,    // the row attribute Key of Sect
  mdiChRowAttrAddAfter,  // Attr directly after the row attribute Key of Sect
  mdiChHdrAttrEdit,      // the Fields of the header attribute Key of Sect := Attr.V
  mdiChRowAttrEdit,      // the Fields of the row attribute Key of Sect := Attr.V
};

// The properties an edit sets.
enum TMDIAttrEditField : uint8_t {
  aefCanValue = 1,
  aefDefValue = 2,
  aefMaxLength = 4,
  aefCheckMask = 8,
  aefProcs = 16,  // both procedures
};

struct TMDIChange {
  TMDIChangeOp Op;
  TMDISectionKind Sect;
  const char* Key = nullptr;
  const TMDISectLayout* NewSect = nullptr;
  TMDIAttrLayout Attr{nullptr, {}};
  uint8_t Fields = 0;
  bool Flag = false;
  TMDIProc Proc = TMDIProc::None;
};

constexpr TMDIChange SectDelete(TMDISectionKind k) { return {mdiChSectDelete, k}; }
constexpr TMDIChange SectAddAfter(TMDISectionKind after, const TMDISectLayout& s) {
  return {mdiChSectAddAfter, after, nullptr, &s};
}
constexpr TMDIChange SectObligat(TMDISectionKind k, bool obligat) {
  return {mdiChSectObligat, k, nullptr, nullptr, {nullptr, {}}, 0, obligat};
}
constexpr TMDIChange RowProc(TMDISectionKind k, TMDIProc proc) {
  return {mdiChRowProc, k, nullptr, nullptr, {nullptr, {}}, 0, false, proc};
}
constexpr TMDIChange RowAttrDelete(TMDISectionKind k, const char* key) { return {mdiChRowAttrDelete, k, key}; }
constexpr TMDIChange RowAttrAddAfter(TMDISectionKind k, const char* afterKey, TMDIAttrLayout attr) {
  return {mdiChRowAttrAddAfter, k, afterKey, nullptr, attr};
}
constexpr TMDIChange HdrAttrEdit(TMDISectionKind k, const char* key, int fields, TMDIAttrValues v) {
  return {mdiChHdrAttrEdit, k, key, nullptr, {key, v}, static_cast<uint8_t>(fields)};
}
constexpr TMDIChange RowAttrEdit(TMDISectionKind k, const char* key, int fields, TMDIAttrValues v) {
  return {mdiChRowAttrEdit, k, key, nullptr, {key, v}, static_cast<uint8_t>(fields)};
}

struct TMDIVersionLayout {
  const char* StructGUID;
  const char* VersionMCD;  // program versions, ";"-separated
  const char* VersionDat;  // dates dd.mm.yyyy, ";"-separated
  const char* VersionNot;
  bool FlagReverse;
  TMDIMDCreateProc MDCreateProc;
  std::span<const TMDISectLayout> Sections;  // the first version only
  std::span<const TMDIChange> Changes;       // every later one
};

// The 31 versions, oldest first.
std::span<const TMDIVersionLayout> MDIVersionLayouts();

}  // namespace zavek
