#pragma once
// The parts of an electronic-document file name:
//
//   LSOZ_1234_0001_F20200101_L20201231_C20210115_001.xml
//   code reg  branch first   last      made      file  [code page, edition 2]
//
// TESDFileName cuts a name at "_" and gives each piece the first kind still
// open that fits it: the dates by their opening letter, the plain pieces in
// order. The routines below wrap it for the name checks of delivered files;
// each creates the object for one file, which also settles the file's name
// edition (written back into its attributes when it was not yet known).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/MDEFileInfos.h"
#include "platform/Calendar.h"
#include "vocabulary/CfgVocabulary.h"

namespace zavek {

enum TESDFileNamePartKind : uint8_t { fnpDocId, fnpRegN, fnpFilN, fnpFDat, fnpLDat, fnpCDat, fnpPNum, fnpCPage, fnpNONE };

struct TESDFileNamePart {
  int32_t Index = -1;  // position among the name's pieces; -1 = absent
  bool Skeep = false;  // closed: no further piece may take this kind
  char MrkCh = 0;      // opening letter of the dates, 0 for the others
};
using TESDFileNamePartArr = std::array<TESDFileNamePart, fnpNONE + 1>;

class TESDFileName {
 public:
  TESDFileName(TMDEFileInfo& MDEFileInfo, enumFileNameTempl FNmTmpl);

  // Gives every piece its kind; before it every part reads as absent. Runs
  // once per object.
  void Check();

  bool PartExist(TESDFileNamePartKind kind) const { return FPartsArr[kind].Index >= 0; }
  int32_t FileEdition() const { return FFileEdition; }
  const std::vector<std::string>& Parts() const { return SLParts; }

  std::string DocId() const { return PartText(fnpDocId); }
  std::string DocIdConst() const;
  bool DocIdValid() const { return DocId() == DocIdConst(); }
  std::string RegNum() const { return PartText(fnpRegN); }
  std::string FilNum() const { return PartText(fnpFilN); }
  std::string PNum() const { return PartText(fnpPNum); }
  std::string CPage() const { return PartText(fnpCPage); }
  int32_t RegNumAsInteger() const { return AsInteger(RegNum()); }
  int32_t FilNumAsInteger() const { return AsInteger(FilNum()); }
  int32_t PNumAsInteger() const { return AsInteger(PNum()); }
  std::string DatFst() const { return DateText(fnpFDat); }
  std::string DatLst() const { return DateText(fnpLDat); }
  std::string DatCrt() const { return DateText(fnpCDat); }
  TDateTime DatFstAsDate() const { return TextAsDate(DatFst()); }
  TDateTime DatLstAsDate() const { return TextAsDate(DatLst()); }
  TDateTime DatCrtAsDate() const { return TextAsDate(DatCrt()); }
  bool RegNumValid() const { return RegNumAsInteger() != -1 && RegNum().size() == 4; }
  bool FilNumValid() const { return FilNumAsInteger() != -1 && FilNum().size() == 4; }
  bool PNumValid() const { return PNumAsInteger() != -1 && PNum().size() == (FFileEdition == 2 ? 4u : 3u); }
  bool DatFstValid() const { return DatFstAsDate() > 0; }
  bool DatLstValid() const { return DatLstAsDate() > 0; }
  bool DatCrtValid() const { return DatCrtAsDate() > 0; }
  bool CPageValid() const { return FFileEdition != 2 || CPage() == "WIN" || CPage() == "UTF"; }
  // The rule of step 6 for any kind but the document code.
  bool PartValid(TESDFileNamePartKind kind) const;

  // A whole number in decimal (an optional sign, 32 bits); -1 otherwise.
  static int32_t AsInteger(const std::string& text);
  // "yyyymmdd" as a date; 0 for any other text or no calendar date.
  static TDateTime TextAsDate(const std::string& text);

 private:
  void SetPart(const std::string& T, int32_t i);
  std::string PartText(TESDFileNamePartKind kind) const;
  std::string DateText(TESDFileNamePartKind kind) const;

  std::string FFileName;
  int32_t FFileEdition = 1;
  std::vector<std::string> SLParts;
  enumFileNameTempl FNameTempl;
  TESDFileNamePartArr FPartsArr;
};

bool ESDFileNameDocIdValid(TMDEFileInfo& FileInfo, enumFileNameTempl Templ);
// True when no part is missing; else the list of missing parts and their number.
bool ESDFileNameMissingParts(TMDEFileInfo& FileInfo, enumFileNameTempl Templ, std::string& Text, int& Count);
// True when every present part is well formed; else the list of malformed ones.
bool ESDFileNameInvalidParts(TMDEFileInfo& FileInfo, enumFileNameTempl Templ, std::string& Text);

}  // namespace zavek
