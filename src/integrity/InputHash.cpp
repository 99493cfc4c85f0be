/*
 * Drives the hash calculation over the files of several carriers and keeps track of which results
 * are confirmed. UpdateView builds FRows, and the later steps work on the files listed there, so
 * it has to run first. StartHashCalc makes a manager, queues the files without a value and starts
 * it; the end comes back through the main queue to HashCalcStopped, which lowers FRunning.
 * FinishCalculation clears leftover states and judges the confirmations, unless pushStop says that
 * the run was broken off.
 */
#include "integrity/InputHash.h"

#include "integrity/ExcelApplication.h"
#include "integrity/HashTool.h"
#include "platform/AsciiCase.h"
#include "platform/FileSystem.h"
#include "platform/FileIO.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "carriers/MDFile.h"
#include "services/AppINI.h"
#include "services/AppParams.h"
#include "services/Dialogs.h"

namespace zavek {
namespace {

constexpr const char* kNotAllHashed =
    "Расчет ХЕШ-сумм был произведен не для всех файлов. Подробности в журнале выполнения ЗаВеК: %s%s";

std::string ColumnLetter(int index) { return std::string(1, char('A' + index)); }

}  // namespace

TInputHash::TInputHash(std::vector<TInputHashCarrier> carriers, TSettings settings)
    : FCarriers(std::move(carriers)), FSettings(std::move(settings)) {}

// Done in the destructor's body, while the members that the manager's stop callback touches still
// exist.
TInputHash::~TInputHash() { ReleaseManager(); }

void TInputHash::ReleaseManager() {
  // No task may reach a manager that is gone: stop and wait first.
  if (CalculateHash && FRunning) CalculateHash->AbortOperation();
  CalculateHash.reset();
  FRunning = false;
}

// Page 1 lists links, page 0 lists all files or, with SelectOnly, the selected ones; another page
// lists nothing. Rows keep their indexes into FCarriers and Files, so numbers made from them can
// have gaps: if the second of three carriers has nothing to show, the export numbers the others 1
// and 3.
void TInputHash::UpdateView(bool SelectOnly, int IndexPage) {
  FRows.clear();
  for (size_t c = 0; c < FCarriers.size(); ++c) {
    const size_t carrierRow = FRows.size();
    FRows.push_back({int(c), -1, nullptr});
    for (size_t f = 0; f < FCarriers[c].Files.size(); ++f) {
      TMDFile* file = FCarriers[c].Files[f];
      const bool shown = IndexPage == 1 ? file->IsLink() : IndexPage == 0 && (!SelectOnly || file->Selected());
      if (shown) FRows.push_back({int(c), int(f), file});
    }
    if (FRows.size() == carrierRow + 1) FRows.pop_back();
  }
}

std::vector<TMDFile*> TInputHash::ListedFiles() const {
  std::vector<TMDFile*> out;
  for (const TInputHashRow& r : FRows)
    if (r.MDFile) out.push_back(r.MDFile);
  return out;
}

// A file that does not exist, or that ArchIsNoValid reports, does not make the list incomplete
// even though its value is empty.
bool TInputHash::HashesComplete() {
  for (TMDFile* f : ListedFiles())
    if (f->HashCalc().empty() && f->CheckExistsFile() && !f->ArchIsNoValid()) return false;
  return true;
}

bool TInputHash::StartHashCalc() {
  const std::string tool = FSettings.Manager.ToolPath.empty() ? ProgramFolder() + kHashToolName : FSettings.Manager.ToolPath;
  if (!IsExistingFile(tool)) {
    const TMDAppINIError* error = AppINIRoot().Errors().GetErrByCode(MER_00011);
    const std::string text = error ? error->GetInfo() : std::string();
    LogText(text);
    Messages.push_back(text);
    return false;
  }
  for (TMDFile* f : ListedFiles())
    if (f->StartCalcInfo != TMDFile::eciValue) f->StartCalcInfo = TMDFile::eciNone;
  pushStop = false;
  hotClear = false;
  if (FSettings.MarkCalcTime) FSettings.MarkCalcTime(false);
  FErrorCount = 0;
  // The old manager goes first: otherwise make_unique would build the new one, which resets the
  // project's counter, while the old one still existed.
  CalculateHash.reset();
  CalculateHash = std::make_unique<THashManager>(FSettings.Manager);
  CalculateHash->OnStopCalculate = [this](THashManager& Manager) {
    FErrorCount = Manager.ErrorCount();
    HashCalcStopped();
  };
  // Queued while the manager is still suspended. FRunning is raised before Start so that it cannot
  // overwrite the false written by HashCalcStopped.
  CreateNewTasks();
  FRunning = true;
  CalculateHash->Start();
  return true;
}

// Needs a manager in CalculateHash. A file with a value is not queued; to calculate it again, its
// value has to be emptied first, as ClearList does.
void TInputHash::CreateNewTasks() {
  for (TMDFile* f : ListedFiles()) {
    f->SetValidFileFromLogicalControl();
    if (!f->Corrupted() && f->CheckExistsFile() && f->HashCalc().empty()) {
      f->SetValidFile();
      CalculateHash->AddTask(f, hotClear);
    }
  }
  for (TMDFile* f : ListedFiles())
    if (!f->HashCalc().empty()) f->StartCalcInfo = TMDFile::eciValue;
}

void TInputHash::HashCalcStopped() {
  if (FSettings.MarkCalcTime) FSettings.MarkCalcTime(true);
  // Lowered before OnStopped, so the handler already finds the run ended.
  FRunning = false;
  if (FErrorCount >= 1)
    Messages.push_back(StrFormat(kNotAllHashed, ProgramFolder().c_str(), "zavek.log"));
  if (OnStopped) OnStopped();
}

// pushStop outlives the manager: the next FinishCalculation reads it, skips the check of the
// confirmations and lowers it.
void TInputHash::AbortOperation() {
  if (CalculateHash) CalculateHash->AbortOperation();
  pushStop = true;
}

void TInputHash::StopHashCalc() {
  AbortOperation();
  if (CalculateHash) FErrorCount = CalculateHash->ErrorCount();
  CalculateHash.reset();
  FRunning = false;
  if (FErrorCount > 0) {
    const std::string text = StrFormat(kNotAllHashed, ProgramFolder().c_str(), "zavek.log");
    ShowWarning(text);
    Messages.push_back(text);
  } else if (!HashesComplete()) {
    // Reached only when values are missing; a stop after the last value passes without a message.
    ShowInformation("Расчёт хэш-сумм прерван.");
    Messages.push_back("Расчёт хэш-сумм прерван.");
  }
}

void TInputHash::FinishCalculation() {
  for (TMDFile* f : ListedFiles()) {
    // HashCalc doubles as a status text during the work. Left there, the text would pass for a
    // value: HashesComplete would count the file as done and CreateNewTasks would not queue it.
    if (f->HashCalc() == "Извлечение файла из архива..." || f->HashCalc() == "Идет расчет..." ||
        f->StartCalcInfo == TMDFile::eciArch || f->StartCalcInfo == TMDFile::eciHash) {
      f->SetHashCalc("");
      f->StartCalcInfo = TMDFile::eciNone;
    }
  }
  if (pushStop) {
    pushStop = false;
  } else if (!AllConfirmed(true)) {
    flgEndWork = true;
    const std::string text =
        "Не совпадают значения хэш-функции для файлов носителя и указанных в описи. Носитель не может быть принят.";
    ShowInformation(text);
    Messages.push_back(text);
  }
  hotClear = false;
}

// With carrierSwitch the check applies only in smCheckCarriers mode and passes in the others;
// without it the mode is ignored. A file without a value does not count against the result.
bool TInputHash::AllConfirmed(bool carrierSwitch) const {
  if (carrierSwitch && FSettings.IHMode != smCheckCarriers) return true;
  for (TMDFile* f : ListedFiles())
    if (!f->ConfirmHash() && !f->HashCalc().empty()) return false;
  return true;
}

// The values are emptied before CreateNewTasks, which queues only files without one. Queuing again
// happens only while the manager has tasks and no stop was asked; otherwise the list is just
// cleared.
void TInputHash::ClearList() {
  FSettings.Manager.Project->ResetCompletedTasks();
  for (TMDFile* f : ListedFiles()) {
    f->SetHashCalc("");
    f->SetValidFile();
    f->SetConfirmHash(false);
  }
  hotClear = !pushStop && CalculateHash && CalculateHash->TaskCount() > 0;
  if (hotClear) CreateNewTasks();
  FinishCalculation();
}

void TInputHash::ConfirmAll() {
  for (TMDFile* f : ListedFiles())
    if (!f->HashCalc().empty() && f->HashCalc() != "Идет расчет...") f->SetConfirmHash(true);
}

void TInputHash::EditHashEntry(TMDFile& file, const std::string& text) {
  const std::string upper = AsciiUpperCopy(text);
  file.SetHashEntry(upper);
  // The comparison is exact: "ab12" is stored as "AB12" and matches only a calculated value in
  // capitals. The test for an empty value keeps two empty strings from counting as a match.
  file.SetConfirmHash(!file.HashCalc().empty() && file.HashCalc() == file.HashEntry());
  LogText(StrFormat("Для файла \"%s\" изменено значение хэш-сумм. Присвоено значение: \"%s\"", file.FullName().c_str(),
                    upper.c_str()),
          true);
}

void TInputHash::ToggleConfirm(TMDFile& file) {
  if (file.Corrupted()) return;
  file.SetConfirmHash(!file.ConfirmHash());
  LogText(StrFormat("Для файла \"%s\" изменен результат контроля соответствия хэш-сумм. Присвоено значение: \"%s\"",
                    file.FullName().c_str(), file.ConfirmHash() ? "Соответствует" : "Не соответствует"),
          true);
}

bool TInputHash::ExportExcel(const std::string& fileName) {
  TExcelApplicaton excel;
  bool saved = false;
  try {
    excel.AddBook();
    const std::string sheet = excel.GetActiveSheet();
    excel.SetVisible(false);
    // The visible columns from B on; "Соответствие" and the stated value
    // only when shown.
    struct TColumn {
      int Index;
      const char* Caption;
    };
    std::vector<TColumn> columns{{0, "№ п/п"}, {1, "Имя файла"}};
    if (FSettings.ColInputVisible) columns.push_back({2, "Соответствие"});
    columns.push_back({3, "Значение хэш-функции"});
    if (FSettings.ColInputVisible) columns.push_back({4, "Ручной ввод значения хэш-функции"});
    columns.push_back({5, "Комментарий"});
    std::string letter2, letter3, letter4;
    for (size_t i = 0; i < columns.size(); ++i) {
      // Column A is kept for the carrier numbers, so captions begin at B. With ColInputVisible the
      // hash lands in E and the manual value in F; without it the hash moves to D, and letter2 and
      // letter4 stay empty, which the later steps test.
      const std::string letter = ColumnLetter(int(i) + 1);
      excel.SetRange(sheet, letter + "1", std::string(columns[i].Caption));
      if (columns[i].Index == 2) letter2 = letter;
      if (columns[i].Index == 3) letter3 = letter;
      if (columns[i].Index == 4) letter4 = letter;
    }
    int row = 2;
    for (const TInputHashRow& r : FRows) {
      const std::string n = std::to_string(row);
      if (!r.MDFile) {
        excel.SetRange(sheet, "A" + n, StrFormat("%d.", r.Carrier + 1));
        excel.SetRange(sheet, "C" + n, FCarriers[size_t(r.Carrier)].OutDirectoryCDInf);
      } else {
        excel.SetRange(sheet, "B" + n, StrFormat("%d.%d.", r.Carrier + 1, r.File + 1));
        excel.SetRange(sheet, "C" + n, r.MDFile->FullName());
        if (!letter2.empty()) {
          excel.SetRange(sheet, letter2 + n, std::string(r.MDFile->ConfirmHash() ? "Да" : "Нет"));
          excel.SetHorizontalAlignment(sheet, letter2 + n, kXlCenter);
        }
        excel.SetRange(sheet, letter3 + n, r.MDFile->HashCalc());
        if (!letter4.empty()) excel.SetRange(sheet, letter4 + n, r.MDFile->HashEntry());
      }
      ++row;
    }
    excel.SetColumnWidth(sheet, "B", 8);
    excel.SetColumnWidth(sheet, "C", 100);
    if (!letter2.empty()) excel.SetColumnWidth(sheet, letter2, 7);
    excel.SetColumnWidth(sheet, letter3, 72.43);
    if (!letter4.empty()) excel.SetColumnWidth(sheet, letter4, 72.43);
  } catch (const std::exception& e) {
    LogText(e.what(), true);
  }
  // Also reached after an error in the filling; the return value tells only how the saving went.
  saved = excel.SaveWorkBookAs(fileName);
  excel.CloseWorkBook();
  if (saved)
    LogText(StrFormat("Выполнен экспорт результатов расчета хэш-функций в файл Excel: \"%s\".", fileName.c_str()), true);
  return saved;
}

// HashCalcStopped arrives through the main queue, so the wait has to process that queue; merely
// blocking this thread would keep FRunning from falling. When the calculation cannot start, the
// checks follow at once.
int ShowInputHashHidden(TInputHash& view, bool SelectOnly, int IndexPage,
                        const std::function<int(TInputHash&)>& showModal) {
  view.UpdateView(SelectOnly, IndexPage);
  LogText("Сеанс расчета хэш-сумм. СТАРТ", true);
  // The final check reads the values only once the calculation has ended.
  if (view.StartHashCalc()) view.MainQueue().ProcessUntil([&] { return !view.Running(); });
  if (view.Settings().ShowUnconfirmed && (!view.HashesComplete() || !view.AllConfirmed(false))) {
    view.FinishCalculation();
    if (showModal) showModal(view);
  }
  view.ReleaseManager();
  LogText("Сеанс расчета хэш-сумм. ФИНИШ", true);
  return 2;
}

}  // namespace zavek
