#pragma once
// The report side of the logger-file readers: the appendix the index sees
// (IReportPartOfIndex, implemented by AReportPart), the protocols the session
// logger asks for (ILogger2Reports), and the filling of the report objects
// from the integrity readers' records (the protocol being built answers the
// readers as ILogReadReport):
//
//   TLogger2Read_ControlLogicalIntegrity li;
//   li.Init(loi, dataSetId, report);
//   FillLogicalCheck(ds.LIDSKOColl(), li);          // one ALIDSKO per KO data set
#include <functional>
#include <string>
#include <vector>

#include "logging/Logger2.h"
#include "logging/Logger2Read.h"
#include "reports/ADataSet.h"

namespace zavek {

// What one protocol (one detail level) tells the readers and learns from
// them while its appendices are built.
class TLogReadReportState : public ILogReadReport {
 public:
  enumLogLevel FLogLevel = llDECISION_MAKING;
  std::string fReportFName;
  AReportPartsColl* ReportParts = nullptr;  // the protocol's appendices
  bool fLIShowRows = false, fDSShowRows = false, fDSKOShowRows = false;
  // The protocol switches of the session.
  bool ProtocolNesootvOn = false, ProtocolWarnOn = false, ProtocolInformOn = false;

  enumLogLevel LogLevel() const override { return FLogLevel; }
  const std::string& ReportFileName() const override { return fReportFName; }
  int32_t PartsCount() const override { return ReportParts ? ReportParts->Count() : 0; }
  bool LIShowRows() const override { return fLIShowRows; }
  void SetLIShowRows() override { fLIShowRows = true; }
  // Whether a message of the prefix counts as shown: every prefix but
  // conclusions and unmarked messages always, those two only while one of
  // the three switches is on.
  bool ValidateFixedMessage(enumErrorMsgPrefix Prefix) const override;
};

// The file names of a protocol's appendices that were used and exist, in
// the order of the list.
std::vector<std::string> UsedAppendixFiles(const AReportPartsColl& Parts);

// The protocols of a session as the session logger makes them: the builder
// of one level answers the protocol's file and its appendices; the output
// info is saved by its own routine.
class TLogger2ReportsOfSession final : public ILogger2Reports {
 public:
  using TMakeLevel = std::function<std::string(enumLogLevel Level, const AReportPartsColl*& Parts)>;
  TLogger2ReportsOfSession(TMakeLevel MakeLevel, std::function<void()> SaveOutInfo)
      : FMakeLevel(std::move(MakeLevel)), FSaveOutInfo(std::move(SaveOutInfo)) {}
  void Make(enumLogLevel Level, std::string& FileName, std::vector<std::string>& Appendices) override;
  void OutInfoSave() override;

 private:
  TMakeLevel FMakeLevel;
  std::function<void()> FSaveOutInfo;
};

// ---- Filling from the integrity readers

// The physical-integrity section of a protocol of Level from the readers of
// every operation that ran that stage, in order: one APIFile per change of
// file or carrier among the unmarked and conclusion records, each with the
// last marked message of its file name.
void FillPhysicalIntegrity(APIFiles& Files, const std::vector<const TLogger2Read_ControlPhysicalIntegrityFiles*>& Readers,
                           enumLogLevel Level);

// The logical check of files of one data set. PI is the operation's
// physical-integrity reader when its messages go into the file groups (the
// session made no physical-integrity protocol), else nullptr. An ЭВИ data set
// has one group; an ЭСД data set starts a group at every file-group record.
// FilesBroke: reading the operation's files later found one broken, so a
// conclusion that the format requirements are met is shown as not met.
void FillLogicalFilesEVI(ALIFGroups& Groups, const TLogger2Read_ControlLogicalIntegrityFiles& LF,
                         const TLogger2Read_ControlPhysicalIntegrityFiles* PI, enumLogLevel Level,
                         bool FilesBroke = false);
void FillLogicalFilesESD(ALIFGroups& Groups, const TLogger2Read_ControlLogicalIntegrityFiles& LF,
                         const TLogger2Read_ControlPhysicalIntegrityFiles* PI, enumLogLevel Level,
                         bool FilesBroke = false);

// The logical check's findings of a data set: each ALIDSKO of the collection
// (made for the KO data sets of the operation) takes the records of its KO
// data set and those of none, by field or for the whole set, and counts them.
void FillLogicalCheck(ALIDSKOColl& Coll, const TLogger2Read_ControlLogicalIntegrity& LI);

}  // namespace zavek
