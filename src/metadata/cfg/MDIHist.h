#pragma once
// The history of the CFG structure versions. A CFG file is positional: its
// structure version decides which column holds which attribute, how its
// sections nest and which values it requires, with their defaults and
// masks. The program knows all 31 versions, oldest first; each is built from
// its predecessor and the changes of HistLayout.h, checked once at start-up
// and read-only afterwards, so worker threads read it without locks. The
// reader selects the version of a file here; reader and writer then ask the
// version's accessor (MDIStructVerInfo.h) for the column of each attribute.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/catalog/AttributeCatalog.h"
#include "metadata/catalog/MetadataReaderTypes.h"
#include "metadata/catalog/SectionCatalog.h"
#include "metadata/cfg/HistLayout.h"
#include "metadata/cfg/MDIMask.h"
#include "platform/Calendar.h"

namespace zavek {

// One program version "major.minor.release.build".
struct TMDIStructPrpVersionMCD {
  int32_t VarMaj = 0;
  int32_t VarMin = 0;
  int32_t VarRel = 0;
  int32_t VarBld = 0;
  std::string VerStr;  // the trimmed text that was parsed
};

enum TMDIStructPrpVersionMCDKind : uint8_t { vmkSingle, vmkPeriod };
enum TMDIStructPrpVersionDatKind : uint8_t { vdkSingle, vdkPeriod };

struct TMDIStructPrpVersionMCDInfo {
  TMDIStructPrpVersionMCDKind VersionMCDKnd = vmkSingle;
  TMDIStructPrpVersionMCD VersionMCDBgn;
  TMDIStructPrpVersionMCD VersionMCDEnd;  // cleared for vmkSingle
};

struct TMDIStructPrpVersionDatInfo {
  TMDIStructPrpVersionDatKind VersionDatKnd = vdkSingle;
  TDateTime VersionDatBgn = 0;
  TDateTime VersionDatEnd = 0;  // 0 for vdkSingle
};

// One attribute of a section in one version. Texts are windows-1251.
struct TMDIAttrVer {
  const TMDIAttrInfo* AttrInfo = nullptr;  // its Kind is the attribute's key
  TMDIAttrCanEmpty CanValue = aceValOrEmpty;
  std::string DefValue;   // empty: none
  int32_t MaxLength = 0;  // 0: no limit
  std::string CheckMask;  // empty: none
  TMDIProc CheckFunc = TMDIProc::None;
  TMDIProc ApplyProc = TMDIProc::None;
};
using TMDIAttrVerArr = std::vector<TMDIAttrVer>;

// The header line's attributes; the first is the section keyword's entry.
struct TMDIHdrAttr {
  TMDIAttrVerArr AttrArr;
};
// The attributes of each data row, column by column, and the procedure that
// completes a row's object.
struct TMDIRowAttr {
  TMDIAttrVerArr AttrArr;
  TMDIProc ApplyProc = TMDIProc::None;
};

struct TMDISectVer {
  PMDISectionInfo SectInf = nullptr;
  PMDISectionInfo SectPar = &MDISectionsInfo[mdiSect_NONE];  // mdiSect_NONE: top level
  TMDIHdrAttr HdrAttr;
  TMDIRowAttr RowAttr;
  bool OnlyOne = true;  // at most once within one occurrence of its parent
  bool Obligat = true;  // within each occurrence of its parent
  bool MustRow = true;  // at least one data row when it occurs
};

struct TMDIStructVer {
  std::string StructGUID;
  std::string VersionMCD;  // program versions that introduced it, ";"-separated
  std::vector<TMDIStructPrpVersionMCDInfo> VersionMCDArr;
  std::string VersionDat;
  std::vector<TMDIStructPrpVersionDatInfo> VersionDatArr;
  std::string VersionNot;
  // The metadata may be saved in this version; the preparation of the
  // default metadata file refuses the others.
  bool FlagReverse = false;
  std::vector<TMDISectVer> SectionArr;  // in file order
  TMDIMDCreateProc MDCreateProc = cpvProcDef;
};
using TMDIStructVerArr = std::vector<TMDIStructVer>;

// References into the history stay valid for the whole run.
using PMDIStructVer = const TMDIStructVer*;
using PMDISectVer = const TMDISectVer*;
using PMDIAttrVer = const TMDIAttrVer*;

class TMDIHist {
 public:
  // Builds the history from the layouts with the catalogue's entries and
  // checks it (raising the wrapped failure of either).
  TMDIHist(std::span<const TMDIVersionLayout> layouts, const TMDIAttributes& attributes);

  const TMDIStructVerArr& Hist() const { return FStructVerArr; }
  // The compiled mask of an attribute; nullptr when it has none.
  const TMDIMask* Mask(const TMDIAttrVer& attr) const;

  // ---- Program version texts
  // Parses "maj.min.rel.bld" (one to four parts); parts the text lacks keep
  // the target's values. Raises on a bad text.
  static void MDIStructVerMCDPrepare(std::string_view VerStr, TMDIStructPrpVersionMCD* PStructVer);
  // 1 when Ver1 is greater, -1 when smaller, 0 when equal (numbers, not texts).
  static int MDIStructVerMCDCompare(const TMDIStructPrpVersionMCD* Ver1, const TMDIStructPrpVersionMCD* Ver2);

  // ---- Building and self-check over a given array
  static void HistMake(TMDIStructVerArr& arr, std::span<const TMDIVersionLayout> layouts,
                       const TMDIAttributes& attributes);
  // Raises the first inconsistency; compiles every distinct mask into masks.
  static void HistCheck(const TMDIStructVerArr& arr, TMDIMaskSet& masks);
  static void HistCheck(const TMDIStructVerArr& arr);

  // ---- Selection of a read file's version and the structure check
  PMDIStructVer StructVerLast() const;
  // The version that applies to a program version number; nullptr when the
  // number is older than the first version.
  PMDIStructVer StructVerFindByVersion(std::string_view VerStr) const;
  // The version to read the file with: the one its stamp names when the file
  // fits it (Warning empty), else the newest that fits (logged and explained
  // in Warning), else nullptr.
  PMDIStructVer StructVerFind(const TMDRData* MDRDat, std::string& Warning) const;
  // The section hierarchy of the file against a version; the findings, one
  // per line, in ErrMsg. With SetParent every read section's SectPar is set.
  [[nodiscard]] bool StructVerFindCheckStructRel(TMDRData* MDRDat, PMDIStructVer StructInfo, bool SetParent,
                                   std::string& ErrMsg) const;
  static PMDISectVer SectVerByKind(PMDIStructVer PStructVer, TMDISectionKind SectKnd);
  // The attribute of the key in the versions after SVerStart, newest last,
  // then in those before it; SVerStart itself is never searched.
  PMDIAttrVer AttrVerFindInHist(std::string_view AtrInfo, PMDIStructVer SVerStart) const;

  // Internal steps, open for their tests.
  static TMDISectionKindSet ObligChildKinds(PMDIStructVer ver, TMDISectionKind kind);
  [[nodiscard]] bool StructVerCheckAttrCount(const TMDRData* MDRDat, PMDIStructVer ver, std::string& ErrMsg) const;
  static PMDIAttrVer AttrVerFindInVer(std::string_view key, PMDIStructVer ver);
  int StructVerIndex(PMDIStructVer ver) const;

 private:
  [[nodiscard]] bool CheckStructRel(const TMDRData& data, const TMDIStructVer& ver, TMDRSectArr* parents,
                      std::string& ErrMsg) const;

  TMDIStructVerArr FStructVerArr;
  TMDIMaskSet FMasks;
};

// A history built and checked for the program's start-up: a failure is
// logged first and raised as EProgramStop under the caption "Ошибка" with
// the self-check's exit status, which the entry point shows and returns.
std::unique_ptr<TMDIHist> MakeMDIHistAtStartup(std::span<const TMDIVersionLayout> layouts,
                                               const TMDIAttributes& attributes);
// The process-wide history, built on first use (at start-up, on the main
// thread, right after the attribute catalogue) and read-only afterwards.
const TMDIHist& MDIHist();
void InitMDIHist();

}  // namespace zavek
