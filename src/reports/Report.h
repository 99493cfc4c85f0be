#pragma once
// The control protocol builder: at the end of a control session one TReport
// per detail level turns the session's findings into the main protocol file
// ("ProtocolDM.txt", "ProtocolSP.txt", "ProtocolDV.txt") and its appendix
// files, rendered from the templates of the forms folder.
//
// This unit also holds the appendix file names the logger-file readers use
// (ExpandPartMarker) and the loading of template files shared with the
// start-up check of the forms folder.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "reports/ReportObjectsFill.h"
#include "reports/ReportRunInfo.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class ADataSet;
class AReportPart;
class AReportPartVars;
class TLogger2;
class TMDOMetadata;
class TMDReport;

// The file name of a protocol or appendix of a level; "@" stands for the
// appendix number ("ProtocolSPP@.txt").
std::string_view ReportFileNamePattern(enumLogLevel Level, enumReportPartKinds Kind);
// The template of an appendix kind ("logtempl.dat", "logtemplp1.dat" ...).
std::string_view ReportTemplateName(enumReportPartKinds Kind);

// A time of day as protocols print it ("hh:nn:ss") and a date ("dd.mm.yyyy").
std::string ReportTimeText(double DateTime);
std::string ReportDateText(double DateTime);

// The pattern with every "@" replaced by the number.
std::string ExpandPartMarker(std::string_view Pattern, int64_t Number);

// Replaces the first line, among the first LineLimit lines, that contains
// Marker by NewText (windows-1251), padded with blanks to the old line's
// length. A text that fits is written in place and the rest of the file
// stays where it is; a longer one rewrites the file through a temporary
// sibling so that the following lines stay whole. No such line: nothing
// changes. Answers whether a line was replaced.
bool PatchLine(const std::string& FileName, std::string_view Marker, std::string_view NewText, int LineLimit = 50);

// Loads a template file into the report: its lines (CR, LF or CR LF) joined
// by CR LF and parsed. A missing file loads as an empty template. Faulty
// macros are logged and dropped by the parse; only a failure the parse lets
// through reaches the caller. Answers True.
bool LoadProtocolTemplate(TMDReport& Report, const std::string& FileName);
// The same into a report of its own, for the start-up check of the forms.
bool CheckProtocolTemplateFile(const std::string& FileName);

// The protocol of one detail level. Built for one level and used once:
//
//   TReport report(&metadata);
//   report.Init(&logger, llSPECIFICATION, sessionFolder);
//   report.Exec();        // "ProtocolSP.txt" and its appendices
//
// Exec reads the session's logger files through the readers of the logging
// area, fills the report objects under MDReport's root (physical integrity,
// the appendix list, the data sets), builds the appendices one at a time,
// then renders the main template, and last the appendix of changed rules.
//
// The state the logger-file readers consult and set (level, file name,
// shown-row flags, protocol switches) is the base's.
class TReport : public TLogReadReportState {
 public:
  explicit TReport(TMDOMetadata* Metadata = nullptr);
  ~TReport() override;

  // The main protocol's path from the session folder (with its trailing
  // separator) and the level; the logger may be absent in tests.
  void Init(TLogger2* Logger, enumLogLevel Level, const std::string& SessionFolder);

  // A new appendix of the data set: the next item of the root's appendix
  // list, numbered by its position. Raises, wrapped under "Сбой создания
  // объекта "AReportPart"", when the data set hangs under no protocol root
  // or the root has no appendix list.
  AReportPart& NewReportPart(ADataSet& DataSet);
  // Builds and writes the appendices one after another, in the list's
  // order. An appendix found empty after rendering is deleted and gives its
  // running number to the next one; an appendix file that exists already
  // stops the protocol with "Файл уже существует "%s".".
  void ExecMakeParts();
  // Builds and writes the whole protocol; needs the metadata and the logger.
  // Any failure is raised under "Сбой формирования протокола с уровнем
  // детализации для "%s"." with the level's caption.
  void Exec();

  // The appendix being built: the one whose root holds SavedReportPartVars.
  AReportPart* CurrentRP() const;
  const std::string& ReportFName() const { return fReportFName; }

  std::unique_ptr<TMDReport> MDReport;
  // Where the templates are read; the program's forms folder by default.
  std::string FormsFolder;
  // The message limit of the operation modes (0: none).
  int64_t ErrorLimit = 0;
  // Counts kept 64-bit: a protocol of more than 2^31 appendices or rows must
  // not wrap.
  int64_t FCountPart = 0;
  AReportPartVars* SavedReportPartVars = nullptr;
  TMDOMetadata* FMetadata = nullptr;
  // Where the run-time answers come from: the session's objects unless a
  // caller sets its own.
  IReportRunInfo* RunInfo = nullptr;

 private:
  void MakePart(AReportPart& Part, int64_t& RunningNumber);
  void MakePartVars(TMDReport& Template, AReportPart& Part);
  void ExecMakeVars();
  void ExecMakePhysicalFiles();
  void ExecMakeDataSets();
  void FillDataSet(ADataSet& DS, TLogger2OperInfo& LOI, ILoggerDataSet& DSI);
  void FillLogicalCheckSection(ADataSet& DS, TLogger2OperInfo& LOI, ILoggerDataSet& DSI,
                               const std::vector<TReportKOInfo>& KOs, const TReportDataSetInfo& Info);
  void FillValueControlSections(ADataSet& DS, TLogger2OperInfo& LOI, ILoggerDataSet& DSI,
                                const TReportDataSetInfo& Info);
  AReportPart& NewPartOfKind(ADataSet& DS, enumReportPartKinds Kind, const TReportDataSetInfo& Info);
  void MakeRuleChangedPart();
  // The answers of RunInfo, or of the session's objects.
  IReportRunInfo& Run();
  TLogger2& Logger() const;

  TLogger2* FL2 = nullptr;
  std::unique_ptr<IReportRunInfo> FOwnRunInfo;
};

}  // namespace zavek
