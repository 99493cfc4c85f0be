#pragma once
// The reader of a metadata CFG file. It cuts the text into sections, rows,
// values and comments, finds the file's structure version in the history,
// sets the section parents, decodes the escapes, checks and completes the
// values against that version, and then lets the section builder of the
// version fill the target structure through the accessors below. The
// builders never see a column number: they ask for a value by attribute key,
// and the version in force says where it stands.
//
//   TMDReader reader;
//   reader.Read(path, metadata, MDIAttrChOffMaskSet, false);
//   for (auto it = reader.GetMDReaderSectByKindIterator(mdiSect_ODSMD_DS); it->MoveNext();)
//     id = reader.GetSectAttr(it->Current(), attrKey_ODSMD_DS_01);
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "metadata/catalog/AttributeTable.h"
#include "metadata/catalog/MetadataReaderTypes.h"
#include "metadata/cfg/MDIStructVerInfo.h"

namespace zavek {

class TMDOMetadata;
class TMetadataTAMBRIX;
class TMDReader;

// ---- Iterators over the records of one read. Each starts before its first
// item; Current is valid only after MoveNext returned true, and only until
// the reader's next read.
class IMDReaderSectByKindIterator {
 public:
  virtual ~IMDReaderSectByKindIterator() = default;
  virtual bool MoveNext() = 0;
  virtual PMDRSect Current() const = 0;
};
using IMDReaderSectChldByParIterator = IMDReaderSectByKindIterator;

class IMDReaderSectRowsIterator {
 public:
  virtual ~IMDReaderSectRowsIterator() = default;
  virtual bool MoveNext() = 0;
  virtual PMDRRow Current() const = 0;
};

// A section builder of one family of structure versions: it fills the
// target structure from the reader's records.
class IMDCreater {
 public:
  virtual ~IMDCreater() = default;
  virtual void RunCreate() = 0;
};
// Makes the builder a version's create procedure names; nullptr when the
// program has no builder for it.
using TMDCreaterFactory = std::function<std::unique_ptr<IMDCreater>(TMDIMDCreateProc proc, TMDReader& reader,
                                                                    TMDIStructVerInfo& info, TMDOMetadata* target)>;

class TMDReader {
 public:
  explicit TMDReader(TMetadataTAMBRIX* aParent = nullptr);
  TMDReader(const TMDReader&) = delete;
  TMDReader& operator=(const TMDReader&) = delete;

  // Forgets the previous read; the structure version found last stays.
  void Init();
  // Reads the file (UTF-8 name) into MData. False only when CheckGrVer was
  // set and the user declined a file written by a newer program; every
  // failure raises.
  bool Read(const std::string& MDFName, TMDOMetadata* MData, TMDIAttrValCheckOffTypeSet CheckOffAttr,
            bool CheckGrVer);

  const TMDRData& MDRData() const { return FMDRData; }
  TMDRData& MDRData() { return FMDRData; }
  TMDIStructVerInfo& MDInfo() { return FMDInfo; }
  const TMDIStructVerInfo& MDInfo() const { return FMDInfo; }
  const std::string& FindWarning() const { return FFindWarning; }
  const std::string& FileName() const { return FMDRData.MDFName; }
  int32_t FileSize() const { return FMDRData.MDFSize; }
  double FileDate() const { return FMDRData.MDFDate; }
  TMetadataTAMBRIX* Parent() const { return fParent; }
  void SetParent(TMetadataTAMBRIX* value) { fParent = value; }
  TMDOMetadata* Target() const { return FMTData; }

  // The builders the reader runs; the program's own unless replaced.
  void SetCreaterFactory(TMDCreaterFactory factory);
  // The minimal program version the built structure demands; the builder of
  // the root section stores it here. "0.0.0.0" checks nothing.
  void SetMinZavekVersion(std::string value) { FMinZavekVersion = std::move(value); }

  // ---- Accessors for the section builders. Attributes are catalogue keys.
  PMDRSect GetSectFirst(TMDISectionKind SectKnd);
  PMDRSect GetSectChldFirst(PMDRSect SectPar, TMDISectionKind SectKnd);
  int32_t GetSectRowsCount(PMDRSect Sect) const;
  PMDRRow GetRowFirst(PMDRSect Sect) const;
  std::string GetSectAttr(PMDRSect Sect, std::string_view AttrKnd) const;
  std::string GetRowAttr(PMDRRow Row, std::string_view AttrKnd) const;
  std::string GetRowAttrForSectKind(PMDRRow Row, TMDISectionKind SectKnd, std::string_view AttrKnd) const;
  std::shared_ptr<IMDReaderSectByKindIterator> GetMDReaderSectByKindIterator(TMDISectionKind SectKnd);
  // nullptr walks the top-level sections.
  std::shared_ptr<IMDReaderSectChldByParIterator> GetMDReaderSectChldByParIterator(PMDRSect SectPar);
  std::shared_ptr<IMDReaderSectRowsIterator> GetMDReaderSectRowsIterator(PMDRSect Sect);

  // An attribute the layout does not list is left alone.
  void SetSectAttr(PMDRSect Sect, std::string_view AttrKnd, std::string value);
  void SetRowAttr(PMDRRow Row, std::string_view AttrKnd, std::string value);

  // ---- The steps of Read, open for their tests.
  void SplitLines(std::string_view text);
  void RepairOldFileSettings();
  void CheckAttrCounts() const;
  void ConvertSpecialChars();
  void CheckRequiredRows() const;
  void CheckAttributes() const;
  void ApplyDefaults();
  void CheckMinProgramVersion() const;
  bool ConfirmNewerFileVersion() const;

 private:
  int32_t IndexOf(PMDRSect Sect) const;
  PMDRSect SectOfRow(PMDRRow Row) const;
  void SetRowParents();
  void RunCreater();
  std::string AttrName(std::string_view AttrKnd) const;

  TMDRData FMDRData;
  TMDIStructVerInfo FMDInfo;
  TMDOMetadata* FMTData = nullptr;
  std::string FFindWarning;
  TMDIAttrValCheckOffTypeSet FCheckOffAttr = MDIAttrChOffNone;
  std::string FMinZavekVersion = "0.0.0.0";
  TMDCreaterFactory FCreaterFactory;
  TMetadataTAMBRIX* fParent = nullptr;
};

// The builders of the program's structure versions, for readers that were
// given none; empty until the program installs them.
TMDCreaterFactory SetDefaultMDCreaterFactory(TMDCreaterFactory factory);
const TMDCreaterFactory& DefaultMDCreaterFactory();

// The modification time of a file in days since 1899-12-30; 0 when it is
// not a file.
double CfgFileDate(const std::string& path);

// "Порядковый номер атрибута ...": a column beyond the values of a header or
// row line (pos from 0).
std::string MDRPositionMessage(bool header, size_t pos, size_t count);

// The lines of a CFG text: cut at CR, LF and CR LF; a final break adds no
// empty line. Views into text.
template <class F>
void ForEachCfgLine(std::string_view text, F&& f) {
  size_t start = 0;
  const size_t n = text.size();
  while (start < n) {
    size_t end = start;
    while (end < n && text[end] != '\r' && text[end] != '\n') ++end;
    f(text.substr(start, end - start));
    if (end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
}

}  // namespace zavek
