#pragma once
// The error report for support (TfMsgErrorReport): a run-time error of the
// program is shown, and on request the material support needs, the program
// log and the session's working metadata, is packed into an archive in the
// program's "Temp" folder; a second press opens that folder. The dialog
// lives for the whole run and each new error offers a new report.
//
//   TMsgErrorReportPresenter report(clock, desktop, log, packer, places, address);
//   report.Show(text, "Ошибка");   // logged; the button offers the report
//   report.Press();                // asks, packs, reports "Отчёт об ошибке создан..."
//   report.Press();                // opens the folder
//
// The user sees the files before anything is packed and is asked; a report
// with no file to pack is a failure, not an empty archive; the support hint
// names the archive that was actually made. Passwords in the error text are
// masked before it is shown or logged.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/presenters/common/PresenterServices.h"

namespace zavek {

class TRunFolders;

// What the report does with the program log.
class IErrorReportLog {
 public:
  virtual ~IErrorReportLog() = default;
  // LogStop: the stop record, the files closed so that they can be packed.
  virtual void Stop() = 0;
  // LogRestart: the files open again for appending.
  virtual void Restart() = 0;
  // An extended entry (UTF-8).
  virtual void Write(const std::string& Text) = 0;
  // The full log (true) or the short one.
  virtual std::string FileName(bool Main) const = 0;
};

// Packs the files into a new archive, each under its bare name; raises on
// failure.
class IReportPacker {
 public:
  virtual ~IReportPacker() = default;
  virtual void Pack(const std::vector<std::string>& Files, const std::string& Archive) = 0;
};

// Where the report looks and writes; folders with their final "/".
struct TErrorReportPlaces {
  std::string ReportFolder;   // the program folder's "Temp/"
  std::string SessionFolder;  // the current session's, else the output folder
  std::string ProgramFolder;
};

class TMsgErrorReportPresenter {
 public:
  static constexpr const char* kFormCaption = "Обнаружена ошибка выполнения программы";
  static constexpr const char* kMakeText = "Сформировать отчёт об ошибке";
  static constexpr const char* kShowText = "Показать в папке";
  static constexpr const char* kCloseText = "Закрыть";
  static constexpr const char* kCreatedText =
      "Отчёт об ошибке создан. Для перехода в папку с отчётом нажмите \"Показать в папке\".";
  static constexpr const char* kLoggedFormat = "Сформирован файл отчета об ошибке: \"%s\". Размер файла: %d байт.";
  static constexpr const char* kCreateFailedText = "Ошибка создания отчёта";
  static constexpr const char* kOpenFailedText = "Ошибка открытия директории с отчётом";
  static constexpr const char* kHintStart = "Для получения поддержки направьте архив ";
  static constexpr const char* kHintAddress = " по адресу: ";
  // The question before packing: the files listed one per line.
  static constexpr const char* kAskFilesFormat = "В архив отчёта об ошибке будут помещены файлы:\r\n%s\r\nСформировать отчёт?";
  static constexpr const char* kAskCutFormat =
      "Архив отчёта \"%s\" больше 10 Мб. Сформировать рядом с ним сокращённый архив из файлов:\r\n%s";
  static constexpr const char* kWorkMetadata = "WorkMetadata.cfg";
  static constexpr const char* kArchiveSuffix = "_ReportZAVEK.zip";
  static constexpr const char* kCutArchiveSuffix = "_ReportZAVEK_CUT.zip";
  // A larger archive gets a reduced one beside it; exactly this is small.
  static constexpr int64_t kLargestArchive = 10485760;

  TMsgErrorReportPresenter(IClock& Clock, IDesktop& Desktop, IErrorReportLog& Log, IReportPacker& Packer,
                           TErrorReportPlaces Places, std::string SupportAddress);

  // A new error: the caption and the text (logged as an extended entry),
  // the button back to making a report.
  void Show(const std::string& Text, const std::string& Caption);
  // The button: makes the report, or opens its folder once made.
  void Press();
  // Where the next report looks and writes.
  void SetPlaces(TErrorReportPlaces Places) { FPlaces = std::move(Places); }
  // "Закрыть": the text hides until the next error.
  void Close() { FLabelVisible = false; }

  const std::string& Caption() const { return FCaption; }
  const std::string& ButtonText() const { return FButtonText; }
  const std::string& LabelText() const { return FLabelText; }
  bool LabelVisible() const { return FLabelVisible; }
  bool ReportMade() const { return FButtonText == kShowText; }
  // "yyyymmdd_hhnnss" of the last report; empty before the first.
  const std::string& PrefFileName() const { return FPrefFileName; }
  // The archive the last report made (the reduced one when it was made).
  const std::string& Archive() const { return FArchive; }

 private:
  void MakeReport();
  void OpenFolder();
  std::vector<std::string> ExistingFiles(std::initializer_list<std::string> Candidates) const;

  IClock& FClock;
  IDesktop& FDesktop;
  IErrorReportLog& FLog;
  IReportPacker& FPacker;
  TErrorReportPlaces FPlaces;
  std::string FSupportAddress;
  std::string FCaption = kFormCaption;
  std::string FButtonText = kMakeText;
  std::string FLabelText;
  bool FLabelVisible = false;
  std::string FPrefFileName;
  std::string FArchive;
};

// The program's own: the program log, the archive library, and the places
// of the running program.
class TZavekLog;

class TProgramErrorReportLog final : public IErrorReportLog {
 public:
  // The program's log unless another is given.
  TProgramErrorReportLog();
  explicit TProgramErrorReportLog(TZavekLog& Log) : FLog(Log) {}
  void Stop() override;
  void Restart() override;
  void Write(const std::string& Text) override;
  std::string FileName(bool Main) const override;

 private:
  TZavekLog& FLog;
};

class TShellZipPacker final : public IReportPacker {
 public:
  void Pack(const std::vector<std::string>& Files, const std::string& Archive) override;
};

// The places of a run: its service folder for the report, its current
// session folder (else its output folder) and the program folder.
TErrorReportPlaces ErrorReportPlaces(const TRunFolders& Folders);

// The support address the report names: "SupportAddress" of section
// "ErrorReport" in the settings, else kDefaultSupportAddress.
constexpr const char* kDefaultSupportAddress = "support@zavek.example";
std::string SupportAddressSetting(ISettings* Settings);

}  // namespace zavek
