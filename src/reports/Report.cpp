/*
 * Produces the appendices of a control protocol as text files. NewReportPart collects the part
 * records, and ExecMakeParts later turns each into a file through MakePart. Init has to come
 * before both, since the level and the main file name decide the names and the folder. MakePart
 * fills a template with variables and an object model, saves it, then has PatchLine rewrite lines
 * whose counts are settled only after the rendering, and drops a file that showed no rows.
 * Literals here are UTF-8 while the protocol text is windows-1251, so markers and new lines are
 * converted before they touch a file.
 */
#include "reports/Report.h"

#include <string>
#include <utility>

#include "platform/ByteStream.h"
#include "platform/Calendar.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "logging/ErrorsReport.h"
#include "logging/Logger2OperInfo.h"
#include "logging/LoggerReportPartIndex.h"
#include "reports/ADataSet.h"
#include "reports/ARowErrors.h"
#include "reports/TemplateReport.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

// Rows follow enumLogLevel and columns enumReportPartKinds; column 0 is the main protocol. All
// appendix kinds of a level share one pattern, so they must also share one sequence of numbers, or
// two kinds would claim the same file name.
constexpr std::string_view kFileNames[3][6] = {
    {"ProtocolDM.txt", "ProtocolDMP@.txt", "ProtocolDMP@.txt", "ProtocolDMP@.txt", "ProtocolDMP@.txt",
     "ProtocolDMP@.txt"},
    {"ProtocolSP.txt", "ProtocolSPP@.txt", "ProtocolSPP@.txt", "ProtocolSPP@.txt", "ProtocolSPP@.txt",
     "ProtocolSPP@.txt"},
    {"ProtocolDV.txt", "ProtocolDVP@.txt", "ProtocolDVP@.txt", "ProtocolDVP@.txt", "ProtocolDVP@.txt",
     "ProtocolDVP@.txt"},
};

// Indexed by the appendix kind, in the same order as the columns of kFileNames.
constexpr std::string_view kTemplateNames[6] = {"logtempl.dat",   "logtemplp1.dat", "logtemplp2.dat",
                                                "logtemplp3.dat", "logtemplp4.dat", "logtemplp5.dat"};

// The line to patch: where it starts and how long it is without its break.
struct TLineSpot {
  // -1 means the line was not found; 0 is a valid place, the first line of the file.
  int64_t Offset = -1;
  int64_t Length = 0;
};

// Reads only the head of the file: the line is looked for among the first
// lines, and an appendix may run to many megabytes.
TLineSpot FindLine(const TFileByteStream& file, std::string_view Marker, int LineLimit) {
  // Reads blocks until more than LineLimit line feeds are seen or the file ends. With a limit of 2
  // it goes on to the third line feed, so the first two lines are sure to be complete.
  std::string head;
  int breaks = 0;
  char buffer[64 * 1024];
  for (int64_t pos = 0; breaks <= LineLimit;) {
    const size_t n = file.ReadAt(buffer, sizeof buffer, pos);
    if (n == 0) break;
    head.append(buffer, n);
    for (size_t i = 0; i < n; ++i) breaks += buffer[i] == '\n';
    pos += static_cast<int64_t>(n);
  }
  // A line ends at CR, LF or CR LF, the last one also at the end of the file.
  const bool whole = breaks <= LineLimit;  // the loop stopped at the end of the file
  size_t at = 0;
  for (int line = 0; line < LineLimit && at < head.size(); ++line) {
    size_t end = head.find_first_of("\r\n", at);
    if (end == std::string::npos) {
      // Text without a break after it is a full line only if the file really ended there;
      // otherwise its length would be unknown and a patch could cut it short.
      if (!whole) return {};
      end = head.size();
    }
    // The comparison is by bytes, so the marker has to be in the encoding of the file. The
    // returned length leaves out the line break, which a patch therefore preserves.
    if (std::string_view(head).substr(at, end - at).find(Marker) != std::string_view::npos)
      return {static_cast<int64_t>(at), static_cast<int64_t>(end - at)};
    // CR LF is stepped over as one break: in "ab", CR LF, "cd" the first line ends at 2 and the
    // next begins at 4. Stepping by 1 would count an extra empty line against the limit.
    at = end + (head[end] == '\r' && end + 1 < head.size() && head[end + 1] == '\n' ? 2 : 1);
  }
  return {};
}

// A decimal text of an appendix variable; anything else reads as 0.
int64_t CountOf(const std::string& text) {
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

// The enum values index the table directly, so the check has to stay ahead of the lookup.
std::string_view ReportFileNamePattern(enumLogLevel Level, enumReportPartKinds Kind) {
  if (Level > llDEVELOPER || Kind > rpkPart5) throw Exception("Unknown protocol level or appendix kind");
  return kFileNames[Level][Kind];
}

std::string_view ReportTemplateName(enumReportPartKinds Kind) {
  if (Kind > rpkPart5) throw Exception("Unknown appendix kind");
  return kTemplateNames[Kind];
}

// Replaces each "@" by the decimal number: "ProtocolDMP@.txt" with 3 gives "ProtocolDMP3.txt". A
// pattern without the mark, such as that of a main protocol, comes back unchanged.
std::string ExpandPartMarker(std::string_view Pattern, int64_t Number) {
  const std::string number = std::to_string(Number);
  std::string out;
  for (char c : Pattern) {
    if (c == '@')
      out += number;
    else
      out += c;
  }
  return out;
}

namespace {

// Replaces the whole line that contains the marker, not just the marker. Returns false, with the
// file untouched, when the marker is not among the first LineLimit lines.
bool PatchLineIn(TFileByteStream& file, std::string_view Marker, std::string_view NewText, int LineLimit) {
  const TLineSpot spot = FindLine(file, Marker, LineLimit);
  if (spot.Offset < 0) return false;
  const int64_t newLength = static_cast<int64_t>(NewText.size());
  if (newLength <= spot.Length) {
    std::string text(NewText);
    // Spaces fill the rest of the old line, so nothing after it moves: a new text of 35 bytes over
    // a line of 40 gets 5 spaces. This spares copying a large appendix.
    text.append(static_cast<size_t>(spot.Length - newLength), ' ');
    file.Seek(spot.Offset, TSeekOrigin::soBeginning);
    file.Write(text);
    // A write the system defers can still fail at the closing.
    file.Close();
    return true;
  }
  // Writing in place would run over the line break into the next line: the
  // file is copied with the new line into a sibling that replaces it.
  TAtomicFile copy(file.Path());
  std::string buffer(1 << 20, '\0');
  // Copies the bytes from the first offset up to, but not including, the second; a negative end
  // means up to the end of the file. It works in pieces of at most 1 MB, so the file is never held
  // in memory whole.
  auto copyRange = [&](int64_t from, int64_t to) {
    while (to < 0 || from < to) {
      size_t want = buffer.size();
      if (to >= 0) want = std::min<int64_t>(static_cast<int64_t>(want), to - from);
      const size_t n = file.ReadAt(buffer.data(), want, from);
      if (n == 0) break;
      copy.Write(std::string_view(buffer.data(), n));
      from += static_cast<int64_t>(n);
    }
  };
  copyRange(0, spot.Offset);
  copy.Write(NewText);
  // Resumes at the old line break, skipping only the old text. Commit follows once everything is
  // copied, because it puts the copy in place of the file.
  copyRange(spot.Offset + spot.Length, -1);
  copy.Commit();
  return true;
}

}  // namespace

// Opens the file for reading and writing even if the marker turns out to be missing. A stream
// error keeps its message but changes its type to Exception, which the callers' wrapping expects.
bool PatchLine(const std::string& FileName, std::string_view Marker, std::string_view NewText, int LineLimit) {
  // The stream's failures reach the caller as the program's exceptions.
  try {
    TFileByteStream file(FileName, TFileOpenMode::fmOpenReadWrite);
    return PatchLineIn(file, Marker, NewText, LineLimit);
  } catch (const EStreamError& e) {
    throw Exception(e.what());
  }
}

bool LoadProtocolTemplate(TMDReport& Report, const std::string& FileName) {
  std::string text;
  if (IsExistingFile(FileName)) {
    const std::string bytes = ReadWholeFile(FileName);
    // The lines joined by CR LF: a break at the very end ends the last line
    // and adds nothing.
    text.reserve(bytes.size());
    // A lone CR, a lone LF and a CR LF pair all become CR LF. For example "a", LF, "b", CR LF
    // gives "a", CR LF, "b", without the final break.
    for (size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c != '\r' && c != '\n') {
        text += c;
        continue;
      }
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      if (i + 1 < bytes.size()) text += "\r\n";
    }
  }
  Report.LoadReportText(std::move(text));
  return true;
}

bool CheckProtocolTemplateFile(const std::string& FileName) {
  TMDReport report;
  return LoadProtocolTemplate(report, FileName);
}

// ---- The builder

TReport::TReport(TMDOMetadata* Metadata)
    : MDReport(std::make_unique<TMDReport>()), FormsFolder(ProgramFolder() + "Forms/"), FMetadata(Metadata) {
  MDReport->Report = this;
  // The logical-check appendix is a deep copy, which finds the report
  // classes by name.
  RegisterReportObjectClasses();
}

TReport::~TReport() = default;

// The folder is joined to the file name as it stands, so it must end with a separator. MakePart
// later takes the appendix folder from the path built here.
void TReport::Init(TLogger2* Logger, enumLogLevel Level, const std::string& SessionFolder) {
  try {
    FLogLevel = Level;
    fReportFName = SessionFolder + std::string(ReportFileNamePattern(Level, rpkMain));
    FL2 = Logger;
  } catch (...) {
    RaiseWrapped("Сбой инициализации модели протокола.");
  }
}

// Climbs from the current variables to the TMDResource that holds them and takes the part from its
// report. It gives null when no variables have been made yet or the report has no AReportPart;
// variables without such a root raise an exception.
AReportPart* TReport::CurrentRP() const {
  if (!SavedReportPartVars) return nullptr;
  for (TMDObj* o = SavedReportPartVars->ParMDObj(); o; o = o->ParMDObj())
    if (dynamic_cast<TMDResource*>(o)) {
      TMDReport* report = SourceMDReport(*o);
      return report ? dynamic_cast<AReportPart*>(report->ReportPart) : nullptr;
    }
  throw Exception("Не найден корневой объект протокола \"TMDResource\".");
}

// Finds the parts collection by climbing from the data set to its TMDResource, so the data set
// must already hang in the protocol's tree. The part keeps a plain pointer to the data set, which
// therefore has to live until ExecMakeParts is done.
AReportPart& TReport::NewReportPart(ADataSet& DataSet) {
  try {
    TMDResource* root = nullptr;
    for (TMDObj* o = DataSet.ParMDObj(); o && !root; o = o->ParMDObj()) root = dynamic_cast<TMDResource*>(o);
    if (!root) throw Exception("Не найден корневой объект протокола \"TMDResource\".");
    auto* parts = root->ChildOf<AReportPartsColl>();
    if (!parts) throw Exception("Не найдена коллекция с информацией о приложениях \"AReportPartsColl\".");
    AReportPart& part = parts->AddReportPart();
    // Counted after the addition, so the first part gets "1". This number is provisional: MakePart
    // replaces it with the running number.
    part.SetNumber(std::to_string(parts->Count()));
    part.ADS = &DataSet;
    part.LogLevel = FLogLevel;
    ++FCountPart;
    return part;
  } catch (...) {
    RaiseWrapped("Сбой создания объекта \"AReportPart\"");
  }
}

void TReport::ExecMakeParts() {
  try {
    ReportParts = MDReport->Resource().ChildOf<AReportPartsColl>();
    AReportPartsColl* parts = ReportParts;
    if (!parts) throw Exception("Не найдена коллекция с информацией о приложениях \"AReportPartsColl\".");
    // Passed by reference through all parts, as MakePart moves it on only for files that stay.
    int64_t running = 1;
    for (int i = 0; i < parts->Count(); ++i) {
      auto* part = dynamic_cast<AReportPart*>(parts->Get(i));
      if (!part)
        throw Exception(StrFormat("В коллекции приложений обнаружен \"чужой\" объект класса \"%s\".",
                                  parts->Get(i)->ClassName()));
      // Chooses the operation for the error report before the part is made; a part not tied to an
      // operation leaves the earlier choice in force.
      if (part->ADS && part->ADS->LOI && part->ADS->LOI->OPI())
        TErrorsReport::NewInstance().SetCurOperDataByOperId(part->ADS->LOI->OPI()->OperID());
      const std::string pattern(ReportFileNamePattern(FLogLevel, part->PartKind));
      // This message uses the number given at creation. If an earlier appendix was dropped as
      // empty, the closing message may name a file with a lower number.
      LogFmtU(true, ltBoth, "Формирование приложения к протоколу контроля электронной информации \"%s\". СТАРТ. %s",
              ExpandPartMarker(pattern, CountOf(part->GetNumber())).c_str(), GetSystemResourcesText(false).c_str());
      MakePart(*part, running);
      LogFmtU(false, ltBoth, "Приложение к протоколу контроля электронной информации \"%s\" сформировано",
              ExtractFileName(part->FileName).c_str());
    }
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой формирования приложений к протоколу \"%s\".", ExtractFileName(fReportFName).c_str()));
  }
}

// The template's resource holds the new record and SavedReportPartVars points to it, which is how
// CurrentRP and the later steps of MakePart reach it. It must run before the template is rendered.
void TReport::MakePartVars(TMDReport& Template, AReportPart& Part) {
  try {
    auto& vars = Template.Resource().AddNew<AReportPartVars>();
    SavedReportPartVars = &vars;
    vars.NUMBER = Part.GetNumber();
    vars.TIME = ReportTimeText(Now());
    vars.NAMEDS = Part.NameDS;
    vars.IsEVI = Part.IsEVI;
    // Counts are stored as text; MakePart turns those it needs back into numbers with CountOf
    // after the rendering.
    vars.ROWSCOUNT = std::to_string(Part.RowsCount);
    vars.ROWSERRCOUNT = std::to_string(Part.RowsErrCount);
    vars.ROWSDSSHOWCOUNT = std::to_string(Part.RowsDSShowCount);
    vars.ROWSDSKOSHOWCOUNT = std::to_string(Part.RowsDSKOShowCount);
    // Both conditions must hold: with 20 rows to show and an ErrorLimit of 0 the flag is still
    // false.
    vars.IsASSIGNROWDSSHOW = Part.RowsDSShowCount > 0 && ErrorLimit != 0;
    vars.IsASSIGNROWDSKOSHOW = Part.RowsDSKOShowCount > 0 && ErrorLimit != 0;
    vars.RowErrCountNameInPrepCase = Part.RowsErrCountNameInPrepCase;
    vars.RowCountPassControl = std::to_string(Part.RowCountPassControl);
    vars.RowCountNotPassControl = std::to_string(Part.RowCountNotPassControl);
    vars.ALLFILESCONTROLXSD = std::to_string(Part.AllCountFilesXSD);
    vars.BADFILESCONTROLXSD = std::to_string(Part.BadCountFilesXSD);
    vars.XSDSchemesList = Part.XSDSchemesList;
    vars.ErrorsDetail = Part.ErrorDetail;
    vars.Limits = ErrorLimit;
    vars.LimitsDS = vars.Limits_DSKO = false;
  } catch (...) {
    RaiseWrapped("Сбой подготовки переменных приложения.");
  }
}

void TReport::MakePart(AReportPart& Part, int64_t& RunningNumber) {
  // Kept because SetNumber below changes the part's number, while the error message at the end
  // names the one given at creation.
  const std::string createdNumber = Part.GetNumber();
  try {
    TMDReport templ;
    templ.Report = this;
    templ.ReportPart = &Part;
    const std::string templateName(ReportTemplateName(Part.PartKind));
    if (!LoadProtocolTemplate(templ, FormsFolder + templateName))
      throw Exception(StrFormat("Сбой чтения шаблона протокола из файла \"%s\".", templateName.c_str()));
    MakePartVars(templ, Part);
    ADataSet* ds = Part.ADS;
    try {
      switch (Part.PartKind) {
        case rpkPart1:
          // The template gets a copy of its own, so the data set keeps its collection for use
          // after the template is gone.
          if (ds) templ.Resource().Add(ds->LIDSKOColl().Clone());
          break;
        case rpkPart2: {
          // The collection is added even without a data set; only its LOI and DSI links depend on
          // one. No rows are copied in here.
          auto& rows = templ.Resource().AddNew<ADSKORowErrorsColl>();
          if (ds) rows.LOI = ds->LOI, rows.DSI = ds->DSI;
          break;
        }
        case rpkPart3: {
          auto& rows = templ.Resource().AddNew<ADSRowErrorsColl>();
          if (ds) rows.LOI = ds->LOI, rows.DSI = ds->DSI;
          break;
        }
        case rpkPart4: {
          auto& files = templ.Resource().AddNew<AXSDFiles>(ds);
          if (ds) files.LOI = ds->LOI, files.DSI = ds->DSI;
          break;
        }
        default:
          break;
      }
    } catch (...) {
      RaiseWrapped("Сбой подготовки объектной модели приложения.");
    }
    Part.SetNumber(std::to_string(RunningNumber));
    const std::string path = ExtractFilePath(fReportFName) +
                             ExpandPartMarker(ReportFileNamePattern(FLogLevel, Part.PartKind), RunningNumber);
    // Moves on before the file is written; the branch for an empty appendix below takes the step
    // back.
    ++RunningNumber;
    // An appendix never replaces a file already in the folder: a leftover of the same name stops
    // the whole run with an exception.
    if (IsExistingFile(path)) throw Exception(StrFormat("Файл уже существует \"%s\".", path.c_str()));
    // The value-control appendices of the decision-making protocol get an
    // index beside them, which a spreadsheet opens: the row readers write a
    // row into it for each record they list.
    std::unique_ptr<TLoggerReportPartIndex> index;
    if (FLogLevel == llDECISION_MAKING && (Part.PartKind == rpkPart2 || Part.PartKind == rpkPart3)) {
      fDSKOShowRows = fDSShowRows = false;
      index = std::make_unique<TLoggerReportPartIndex>();
      index->Init(&Logger(), &Part, path);
      index->RowStatPrepare();
    }
    {
      // Makes the index the current one just for the rendering. The destructor clears the pointer
      // even when the rendering throws, so it cannot outlive the index it refers to. For parts
      // without an index the pointer is null throughout.
      struct TCurrentIndex {
        explicit TCurrentIndex(TLoggerReportPartIndex* Index) { ReportPartIndexCurrent() = Index; }
        ~TCurrentIndex() { ReportPartIndexCurrent() = nullptr; }
      } current(index.get());
      templ.SaveResultToFile(path);
    }
    // The index is closed before the counts are patched and before FileDel may remove it.
    if (index) index->BufferClose();

    AReportPartVars& vars = *SavedReportPartVars;
    const std::string marker = Utf8ToCp1251("Сведения о выявленных несоответствиях в части");
    // The line is rebuilt in UTF-8 and converted as a whole. The noun comes from the variables in
    // windows-1251, so it is first brought to UTF-8; mixing the two would garble the line.
    auto patchCount = [&](int64_t shown, const std::string& word) {
      PatchLine(path, marker,
                Utf8ToCp1251(StrFormat("Сведения о выявленных несоответствиях в части %lld %s приведены ниже.",
                                       static_cast<long long>(shown), Cp1251ToUtf8(word).c_str())));
    };
    if (Part.PartKind == rpkPart2) {
      // The count is read back from the variables after the save and handed to both the data set
      // and the part, so that they agree with the line patched into the file.
      const int64_t shown = CountOf(vars.ROWSDSKOSHOWCOUNT);
      if (ds) ds->DSKORowShowCount = shown;
      Part.RowsDSKOShowCount = shown;
      patchCount(shown, vars.ROWSDSKOSHOWCOUNTNAME());
    } else if (Part.PartKind == rpkPart3) {
      const int64_t shown = CountOf(vars.ROWSDSSHOWCOUNT);
      if (ds) ds->DSRowShowCount = shown, ds->DSRowErrCount = CountOf(vars.ROWSERRCOUNT);
      Part.RowsDSShowCount = shown;
      patchCount(shown, vars.ROWSDSSHOWCOUNTNAME());
      // The summary line is rewritten only if the error details held by the data set differ from
      // those the template was given. The variables are brought up to date first, then the line is
      // built from them and the data set.
      if (ds && vars.ErrorsExists() && ds->DSErrorsDetail() != vars.ErrorsDetail) {
        Part.RowsErrCount = CountOf(vars.ROWSERRCOUNT);
        vars.ErrorsDetail = ds->DSErrorsDetail();
        const char* what = vars.IsEVI ? "запрошенной выборки информации (набора записей)"
                                      : "запрошенного электронного документа (информации)";
        PatchLine(path, Utf8ToCp1251("Проверено соответствие предоставляемых файлов расшифровке"),
                  Utf8ToCp1251(StrFormat("Проверено соответствие предоставляемых файлов расшифровке (описаниям "
                                         "форматов) %s, всего проверено записей - %s, из них не прошедших контроль %s "
                                         "(при этом в %s %s выявлено %s).",
                                         what, vars.ROWSCOUNT.c_str(), vars.RowCountNotPassControl.c_str(),
                                         vars.ROWSERRCOUNT.c_str(),
                                         Cp1251ToUtf8(ds->DSRowErrCountNameInPrepCase()).c_str(),
                                         Cp1251ToUtf8(ds->DSErrorsDetail()).c_str())));
      }
    }
    // Only parts 1 to 3 can be found empty, each by its own flag; the other kinds always keep
    // their file.
    const bool empty = (Part.PartKind == rpkPart1 && !fLIShowRows) ||
                       (Part.PartKind == rpkPart2 && !fDSKOShowRows) || (Part.PartKind == rpkPart3 && !fDSShowRows);
    if (empty) {
      if (index) {
        index->FileDel();
        LogFmtU(false, ltBoth,
                "Индексный фaйл приложения к протоколу контроля электронной информации \"%s\" был удален, так как "
                "он пуст.",
                index->PartFileName().c_str());
      }
      std::string error;
      if (!DeleteFileIfExists(path, error)) throw Exception(error);
      // Gives the number back so that the files stay numbered without gaps: if appendix 2 is
      // dropped, the next part is written as number 2. The dropped part stays in the collection,
      // marked IsNotUsed, and its FileName is still set below.
      --RunningNumber;
      Part.IsNotUsed = true;
      LogFmtU(false, ltBoth, "Фaйл приложения к протоколу контроля электронной информации \"%s\" был удален, так как он пуст.",
              path.c_str());
    }
    Part.FileName = path;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой формирования приложения %s.", createdNumber.c_str()));
  }
}

}  // namespace zavek
