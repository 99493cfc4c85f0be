/*
 * Takes an error in through Show, then lets Press choose between making a report and opening its
 * folder, with the button's text as the only state that decides. MakeReport asks first, stops the
 * log, packs, restarts the log and switches the button last, so a failed attempt leaves the button
 * offering a report again. The log and the packer are reached through interfaces; the
 * implementations for the running program, and the functions that work out its folders and support
 * address, come at the end.
 */
#include "ui/presenters/common/ErrorReport.h"

#include <ctime>

#include "archive/ShellZip.h"
#include "database/DbNames.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "services/RunFolders.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

// "yyyymmdd_hhnnss" of the moment in local time.
std::string ReportTimeStamp(std::chrono::system_clock::time_point At) {
  const std::time_t t = std::chrono::system_clock::to_time_t(At);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local);
  return text;
}

// Raises when the path is missing or is not a plain file, so a packer that returns without leaving
// an archive still ends in MakeReport's failure branch.
int64_t ReportFileSize(const std::string& Path) {
  TFileStatus st;
  if (!ReadFileStatus(Path, st) || st.Kind != TFileKind::File)
    throw Exception(StrFormat("Не найден файл \"%s\".", Path.c_str()));
  return st.Size;
}

std::string ReportFileLines(const std::vector<std::string>& Files) {
  std::string lines;
  for (const std::string& f : Files) lines += f + "\r\n";
  return lines;
}

bool AskReportQuestion(const std::string& Text) {
  TTaskMessage m;
  m.Caption = TaskMessageCaption(tmkConfirmation);
  m.Text = Text;
  m.Kind = tmkConfirmation;
  m.Buttons = tbYes | tbNo;
  return Dialogs().ShowTaskMessage(m) == mrYes;
}

void ShowReportError(const char* Text) { ShowTaskMessage(TaskMessageCaption(tmkError), Text, tmkError, tbOk); }

// The text with its first "%d" and then its first "%s" filled: a path that
// holds "%d" stays as it is.
std::string ReportLoggedText(const std::string& Archive, int64_t Size) {
  std::string text = TMsgErrorReportPresenter::kLoggedFormat;
  // The format must hold both marks: with either one absent, find gives npos and replace throws
  // std::out_of_range.
  text.replace(text.find("%d"), 2, std::to_string(Size));
  text.replace(text.find("%s"), 2, Archive);
  return text;
}

}  // namespace

TMsgErrorReportPresenter::TMsgErrorReportPresenter(IClock& Clock, IDesktop& Desktop, IErrorReportLog& Log,
                                                   IReportPacker& Packer, TErrorReportPlaces Places,
                                                   std::string SupportAddress)
    : FClock(Clock),
      FDesktop(Desktop),
      FLog(Log),
      FPacker(Packer),
      FPlaces(std::move(Places)),
      FSupportAddress(std::move(SupportAddress)) {}

void TMsgErrorReportPresenter::Show(const std::string& Text, const std::string& Caption) {
  FCaption = Caption;
  FButtonText = kMakeText;
  // An error text may carry a connection string: it is shown and kept
  // with its password masked.
  FLabelText = MaskPasswords(Text);
  FLabelVisible = true;
  FLog.Write(FLabelText);
}

// Show puts kMakeText back, so a new error after a finished report makes the next press build
// another one instead of opening the folder.
void TMsgErrorReportPresenter::Press() {
  if (ReportMade())
    OpenFolder();
  else
    MakeReport();
}

std::vector<std::string> TMsgErrorReportPresenter::ExistingFiles(std::initializer_list<std::string> Candidates) const {
  std::vector<std::string> files;
  // Empty names and folders are passed over, and the order of the candidates is kept in the
  // question and in the archive.
  for (const std::string& f : Candidates)
    if (!f.empty() && FileKindOf(f) == TFileKind::File) files.push_back(f);
  return files;
}

void TMsgErrorReportPresenter::MakeReport() {
  FLabelVisible = true;
  const std::vector<std::string> files =
      ExistingFiles({FLog.FileName(true), FPlaces.SessionFolder + kWorkMetadata});
  // An archive without the log and the metadata would tell support nothing.
  if (files.empty()) return ShowReportError(kCreateFailedText);
  if (!AskReportQuestion(StrFormat(kAskFilesFormat, ReportFileLines(files).c_str()))) return;

  bool stopped = false;
  try {
    // One stamp serves both archives, so the full and the reduced one share their prefix and
    // differ only in the suffix.
    const std::string pref = ReportTimeStamp(FClock.Now());
    std::string error;
    if (!MakeFolders(FPlaces.ReportFolder, error)) throw Exception(error);
    std::string archive = FPlaces.ReportFolder + pref + kArchiveSuffix;
    FLog.Stop();
    // Set only once Stop has returned; the handler below uses it to decide whether the log has to
    // be started again.
    stopped = true;
    FPacker.Pack(files, archive);
    int64_t size = ReportFileSize(archive);
    if (size > kLargestArchive) {
      // The reduced set takes the short log and the metadata of the program folder, not the
      // session's. If neither exists or the user declines, the full archive stays the result; if
      // it is made, the full one remains beside it and only the name and size reported change.
      const std::vector<std::string> cut =
          ExistingFiles({FLog.FileName(false), IncludeTrailingPathDelimiter(FPlaces.ProgramFolder) + kWorkMetadata});
      if (!cut.empty() &&
          AskReportQuestion(StrFormat(kAskCutFormat, ExtractFileName(archive).c_str(), ReportFileLines(cut).c_str()))) {
        archive = FPlaces.ReportFolder + pref + kCutArchiveSuffix;
        FPacker.Pack(cut, archive);
        size = ReportFileSize(archive);
      }
    }
    // The log runs again before the user is told, so that nothing written
    // meanwhile is lost.
    FLog.Restart();
    stopped = false;
    FLog.Write(ReportLoggedText(archive, size));
    // The report's state changes only after the steps that can fail on the log or the disk, so
    // PrefFileName and Archive keep describing the last successful report.
    FPrefFileName = pref;
    FArchive = archive;
    FButtonText = kShowText;
    FLabelText = kHintStart + ExtractFileName(archive) + kHintAddress + FSupportAddress;
  } catch (const std::exception&) {
    // Covers a failure between Stop and Restart, such as packing; without it the log would stay
    // closed after a failed report. Restart may raise too, hence the inner try.
    if (stopped) {
      try {
        FLog.Restart();
      } catch (const std::exception&) {
        // The failure the user is told of is the report's.
      }
    }
    return ShowReportError(kCreateFailedText);
  }
  ShowTaskMessage(TaskMessageCaption(tmkInformation), kCreatedText, tmkInformation, tbOk);
}

void TMsgErrorReportPresenter::OpenFolder() {
  if (!FDesktop.OpenFolder(FPlaces.ReportFolder)) ShowReportError(kOpenFailedText);
}

// ---- The program's own

TProgramErrorReportLog::TProgramErrorReportLog() : FLog(TZavekLog::Program()) {}
void TProgramErrorReportLog::Stop() { FLog.LogStop(); }
void TProgramErrorReportLog::Restart() { FLog.LogRestart(); }
void TProgramErrorReportLog::Write(const std::string& Text) { FLog.LogMsg(Text, true); }
std::string TProgramErrorReportLog::FileName(bool Main) const { return Main ? FLog.MainFileName() : FLog.CutFileName(); }

void TShellZipPacker::Pack(const std::vector<std::string>& Files, const std::string& Archive) {
  // A fresh archive object for each call, so files of the full archive do not carry over into the
  // reduced one.
  TShellZip zip;
  for (const std::string& f : Files) zip.AddFile(f);
  zip.Compress(Archive);
}

TErrorReportPlaces ErrorReportPlaces(const TRunFolders& Folders) {
  TErrorReportPlaces places;
  places.ProgramFolder = IncludeTrailingPathDelimiter(ProgramFolder());
  places.ReportFolder = IncludeTrailingPathDelimiter(Folders.Temp());
  const std::string session = Folders.Session();
  // With an empty session name this is the output folder itself.
  places.SessionFolder = IncludeTrailingPathDelimiter(Folders.Output()) + session;
  return places;
}

std::string SupportAddressSetting(ISettings* Settings) {
  if (Settings)
    if (std::optional<std::string> address = Settings->Read("ErrorReport", "SupportAddress"); address && !address->empty())
      return *address;
  return kDefaultSupportAddress;
}

}  // namespace zavek
