#pragma once
// The control protocol builder: at the end of a control session one TReport
// per detail level turns the session's findings into the main protocol file
// ("ProtocolDM.txt", "ProtocolSP.txt", "ProtocolDV.txt") and its appendix
// files, rendered from the templates of the forms folder.
//
// This unit also holds the services the logger-file readers call while the
// appendices render (ValidateFixedMessage, ExpandPartMarker) and the loading
// of template files shared with the start-up check of the forms folder.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "logging/Logger2Read.h"
#include "project/base/RunVocabulary.h"

namespace zavek {

class ADataSet;
class AReportPart;
class AReportPartVars;
class AReportPartsColl;
class TLogger2;
class TMDReport;

// The file name of a protocol or appendix of a level; "@" stands for the
// appendix number ("ProtocolSPP@.txt").
std::string_view ReportFileNamePattern(enumLogLevel Level, enumReportPartKinds Kind);
// The template of an appendix kind ("logtempl.dat", "logtemplp1.dat" ...).
std::string_view ReportTemplateName(enumReportPartKinds Kind);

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

// The protocol switches of a session: which kinds of messages go into the
// protocols.
struct TProtocolSwitches {
  bool NesootvOn = true;
  bool WarnOn = true;
  bool InformOn = false;
};

// Whether a message of the prefix counts as shown in a protocol: every
// prefix but a conclusion or a message without prefix always does; those two
// only while at least one switch is on.
bool ValidateFixedMessage(enumErrorMsgPrefix Prefix, const TProtocolSwitches& Switches);

// The protocol of one detail level. Built for one level and used once.
// This builder covers the main template's report and the appendices; the
// sections filled from the session (physical integrity, data sets, report
// variables) are added to MDReport's root by the session side before
// ExecMakeParts runs.
class TReport : public ILogReadReport {
 public:
  TReport();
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

  // The root's appendix list, or nullptr.
  AReportPartsColl* ReportParts() const;
  // The appendix being built: the one whose root holds SavedReportPartVars.
  AReportPart* CurrentRP() const;

  // ---- ILogReadReport
  enumLogLevel LogLevel() const override { return FLogLevel; }
  const std::string& ReportFileName() const override { return ReportFName; }
  int32_t PartsCount() const override { return static_cast<int32_t>(FCountPart); }
  bool LIShowRows() const override { return FLIShowRows; }
  void SetLIShowRows() override { FLIShowRows = true; }
  bool ValidateFixedMessage(enumErrorMsgPrefix Prefix) const override {
    return zavek::ValidateFixedMessage(Prefix, Switches);
  }

  std::unique_ptr<TMDReport> MDReport;
  std::string ReportFName;
  // Where the templates are read; the program's forms folder by default.
  std::string FormsFolder;
  TProtocolSwitches Switches;
  // The message limit of the operation modes (0: none).
  int64_t ErrorLimit = 0;
  // Counts kept 64-bit: a protocol of more than 2^31 appendices or rows must
  // not wrap.
  int64_t FCountPart = 0;
  AReportPartVars* SavedReportPartVars = nullptr;
  bool DSShowRows = false;
  bool DSKOShowRows = false;

 private:
  void MakePart(AReportPart& Part, int64_t& RunningNumber);
  void MakePartVars(TMDReport& Template, AReportPart& Part);

  TLogger2* FL2 = nullptr;
  enumLogLevel FLogLevel = llNONE;
  bool FLIShowRows = false;
};

}  // namespace zavek
