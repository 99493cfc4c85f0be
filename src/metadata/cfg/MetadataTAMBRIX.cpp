/*
 * Loads a metadata file into an owned object model, checks, prepares and saves it, and computes
 * hash sums and presentation variants for run-time operations. The load and check methods follow
 * one path: drop the old model, note the file name, build an empty TMDOMetadata, let FMDR fill it,
 * then run the checker where asked. What FMDR found in that read also supplies the version in log
 * lines and failure texts. The checker, writer and hash tool come from installable hooks and raise
 * an error when needed but absent; a missing wait indicator is just skipped.
 */
#include "metadata/cfg/MetadataTAMBRIX.h"

#include <utility>
#include <vector>

#include "Common/system/Base64FileList.h"
#include "metadata/cfg/HistFailure.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOSession.h"
#include "platform/Cp1251.h"
#include "platform/DialogPresenter.h"
#include "platform/Hash.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"
#include "vocabulary/SessionShow.h"
#include "services/AppParams.h"
#include "services/ZavekLog.h"

namespace zavek {
namespace {

// "верcия" is written with a Latin c in these texts: logs and tools compare them.
constexpr char kVersionWord[] = "вер" "c" "ия";

}  // namespace

TMetadataTAMBRIX::TMetadataTAMBRIX(const TAppParams& params)
    : fRunParams(params), FMDR(std::make_unique<TMDReader>(this)) {}

TMetadataTAMBRIX::~TMetadataTAMBRIX() { MD_Clear(); }

void TMetadataTAMBRIX::SetMetadata(std::unique_ptr<TMDOMetadata> value) { FMetadata = std::move(value); }

// Leaves FMetadata null while fFileName stays; MD_Prepare raises until another model is set or
// loaded.
std::unique_ptr<TMDOMetadata> TMetadataTAMBRIX::ReleaseMetadata() { return std::move(FMetadata); }

void TMetadataTAMBRIX::SetFileNameLoaded(const std::string& value) {
  // The cached hash belongs to one file name. A different name drops it; setting the same name
  // again keeps it.
  if (value != fFileNameLoaded) fLoadedFileHash.clear();
  fFileNameLoaded = value;
}

const std::string& TMetadataTAMBRIX::LoadedFileHash() {
  // Hashed on first request and then cached, so the value describes the file as it was at that
  // moment.
  if (fLoadedFileHash.empty()) fLoadedFileHash = FileSha512Hex(fFileNameLoaded);
  return fLoadedFileHash;
}

int64_t TMetadataTAMBRIX::FileSize() const {
  TFileStatus st;
  // A missing file, an unreadable status and a directory all give 0, the same answer as for an
  // empty file.
  return ReadFileStatus(fFileName, st) && st.Kind == TFileKind::File ? st.Size : 0;
}

double TMetadataTAMBRIX::FileDate() const { return CfgFileDate(fFileName); }

void TMetadataTAMBRIX::MD_Clear() {
  FMetadata.reset();
  fFileName.clear();
}

std::string TMetadataTAMBRIX::LoadFailurePrefix(const std::string& FNameLoad) const {
  // The reader has no version info when the failure came before the version was determined; the
  // second text covers that case.
  if (PMDIStructVer ver = FMDR->MDInfo().Info())
    return std::string("Актуальная ") + kVersionWord + ": \"" + ver->StructGUID +
           "\". Сбой загрузки метаданных из файла \"" + FNameLoad + "\".";
  return std::string("Актуальная ") + kVersionWord + " не определена. Сбой загрузки метаданных из файла \"" +
         FNameLoad + "\".";
}

std::string TMetadataTAMBRIX::LoadedLine(const std::string& FNameLoad) const {
  PMDIStructVer ver = FMDR->MDInfo().Info();
  return "Метаданные загружены. Файл: \"" + FNameLoad + "\". Актуальная " + kVersionWord + ": \"" +
         (ver ? ver->StructGUID : std::string()) + "\".";
}

void TMetadataTAMBRIX::RunChecker(bool OldChecker, bool WithoutExpressionControl) {
  const TMDCheckerFactory& factory = MDCheckerFactory();
  // An empty factory and one that returns null end the same way, in the exception below.
  std::unique_ptr<IMDChecker> checker = factory ? factory(*this, OldChecker) : nullptr;
  if (!checker) throw Exception("Контроль метаданных не подключен.");
  // Must come before Check, which raises when it finds something and reports this warning with its
  // findings.
  checker->SetMDVerFindWarning(FMDR->FindWarning());
  checker->Check(FMetadata.get(), WithoutExpressionControl);
}

void TMetadataTAMBRIX::LogLoaded() {
  if (!FMetadata) return;
  LogMsg("Загружена конфигурация метаданных: \"" + Cp1251ToUtf8(FMetadata->SessionInfo().DefSessionName) + "\".",
         true);
  const TMDODatasets& sets = FMetadata->Datasets();
  for (int32_t i = 0; i < sets.GetCount(); ++i) {
    const TMDODataset* ds = sets.Items(i);
    const std::string name = Cp1251ToUtf8(ds->Name);
    LogMsg("Загружен набор данных: \"" + name + "\".", true);
    std::string ignored;
    const TMDODatasetFields& fields = ds->Fields();
    // Collects the ids of ignored fields with commas and no spaces, so "A" and "B" become "A,B".
    // The list stays in CP1251 and is converted once, when it is logged.
    for (int32_t f = 0; f < fields.GetCount(); ++f)
      if (fields.Items(f)->IgnoreInDS == efafSetOn) ignored += (ignored.empty() ? "" : ",") + fields.Items(f)->Id;
    if (!ignored.empty())
      LogMsg("В наборе данных \"" + name +
                 "\" следующие поля исключены из выходных данных, так как для них установлен атрибут "
                 "\"игнорирование\": " +
                 Cp1251ToUtf8(ignored) + ".",
             true);
  }
  LogMsg(StrFormat("Всего загружено наборов данных: %d.", sets.GetCount()), true);
}

// Answers false when the reader refuses the file or raises EMetadataStructureError; other failures
// are raised again with the version and file name in front. The previous model is dropped before
// the read, so no failure from there on brings it back.
bool TMetadataTAMBRIX::LoadMetadata(const std::string& FNameLoad, bool WithCheck) {
  // The output settings a user chose survive a reload, position by position
  // over the data sets that have fields.
  struct TBERec {
    std::string Name;
    bool Bad = false;
    bool Excl = false;
    enumOutDirect OutDirect = odrFile;
  };
  const bool embedding = fRunParams.Embedding;
  try {
    std::vector<TBERec> kept;
    // Taken before MD_Clear, which destroys the data sets these settings come from.
    if (FMetadata) {
      const TMDODatasets& sets = FMetadata->Datasets();
      for (int32_t i = 0; i < sets.GetCount(); ++i) {
        const TMDODataset* ds = sets.Items(i);
        // Virtual sets are skipped both here and when restoring, so positions count real sets
        // only. Old sets [virtual, A, B] give records 0 and 1, and new sets [A, virtual, B] take
        // them in that order.
        if (ds->IsVirtual()) continue;
        TBERec& r = kept.emplace_back();
        r.OutDirect = ds->OutDirect();
        if (embedding) {
          r.Name = ds->Id;
          r.Bad = ds->SaveBadDataToFile;
          r.Excl = ds->SaveExcludedDataToFile;
        }
      }
    }
    LogMsg("Создан новый файл " + FNameLoad, true);
    MD_Clear();
    fFileName = FNameLoad;
    FMetadata = std::make_unique<TMDOMetadata>(fRunParams);
    if (!FMDR->Read(FNameLoad, FMetadata.get(), MDIAttrChOffMaskSet, false)) {
      MD_Clear();
      return false;
    }
    // Expression control is left out in every mode except apmZAVEKKO.
    if (WithCheck) RunChecker(true, fRunParams.AppMode() != apmZAVEKKO);
    // Reached only after the read and any check have passed, so a refused file does not clear the
    // pooled tables.
    ClearTableFiles();
    // Runs before the "loaded" lines, so a model that cannot be prepared is not logged as loaded.
    MD_Prepare();
    LogMsg(LoadedLine(FNameLoad));
    LogLoaded();
    size_t next = 0;
    const TMDODatasets& sets = FMetadata->Datasets();
    // Stops when either side runs out. With two records and three real sets, the third keeps the
    // settings it was read with; surplus records are dropped.
    for (int32_t i = 0; i < sets.GetCount() && next < kept.size(); ++i) {
      TMDODataset* ds = sets.Items(i);
      if (ds->IsVirtual()) continue;
      const TBERec& r = kept[next++];
      if (embedding) {
        ds->SaveBadDataToFile = r.Bad;
        ds->SaveExcludedDataToFile = r.Excl;
      }
      ds->SetOutDirect(r.OutDirect);
    }
    return true;
  } catch (const EMetadataStructureError&) {
    LogMsg("Ошибка загрузки файла \"" + FNameLoad + "\"");
    return false;
  } catch (...) {
    RaiseWrapped(LoadFailurePrefix(FNameLoad));
  }
}

// Unlike LoadMetadata, this neither prepares the model, clears table files nor carries over output
// settings. ForDesigner skips the checker, and the unnamed last parameter has no effect.
bool TMetadataTAMBRIX::LoadMetadataForDesigned(const std::string& FNameLoad, bool ForDesigner, bool OldChecker,
                                               bool) {
  const std::string work = IncludeTrailingPathDelimiter(ProgramFolder()) + "WorkMetadata.cfg";
  try {
    // Tested before MD_Clear, so a missing file leaves the current model loaded.
    if (!IsExistingFile(FNameLoad)) throw Exception("Файл " + FNameLoad + " не найден.");
    LogMsg("Создан новый файл " + work, true);
    MD_Clear();
    // The contents come from FNameLoad, but the work path is recorded, so FileSize and FileDate
    // look at the work file.
    fFileName = work;
    FMetadata = std::make_unique<TMDOMetadata>(fRunParams);
    if (!FMDR->Read(FNameLoad, FMetadata.get(), MDIAttrChOffNone, !fRunParams.ExecAUTO)) {
      MD_Clear();
      return false;
    }
    if (!ForDesigner) RunChecker(OldChecker, false);
    LogMsg(LoadedLine(FNameLoad));
    LogLoaded();
    return true;
  } catch (const ExceptionCheckCFG&) {
    // Check and version errors pass on with their own type and text, without the load prefix, so a
    // caller can tell them apart.
    throw;
  } catch (const EMetadataVersionError&) {
    throw;
  } catch (...) {
    RaiseWrapped(LoadFailurePrefix(FNameLoad));
  }
}

// The checked file replaces the current model and stays loaded after success. Standard exceptions
// become false plus a log line and fCheckStringError; a plain refusal by the reader returns false
// without touching that field.
bool TMetadataTAMBRIX::CheckMetadata(const std::string& AFileName, bool WithoutExpressionControl,
                                     bool WithoutMessage, bool OldChecker) {
  try {
    MD_Clear();
    fFileName = AFileName;
    FMetadata = std::make_unique<TMDOMetadata>(fRunParams);
    if (!FMDR->Read(AFileName, FMetadata.get(), MDIAttrChOffNone, !fRunParams.ExecAUTO)) {
      MD_Clear();
      return false;
    }
    RunChecker(OldChecker, WithoutExpressionControl);
    LogMsg(LoadedLine(AFileName));
    return true;
  } catch (const std::exception& e) {
    const std::string text = std::string("Ошибка проверки текущих метаданных: ") + e.what();
    LogMsg(text, true);
    fCheckStringError = text;
    // Shows the bare cause because the dialog title already carries the prefix.
    if (!WithoutMessage) ShowError(e.what(), false, tbOk, "Ошибка проверки текущих метаданных");
    return false;
  }
}

void TMetadataTAMBRIX::MD_Prepare() {
  Wrapped("Сбой подготовки сеанса к выполнению в TMetadataTAMBRIX.MD_Prepare.", [&] {
    if (!FMetadata) throw Exception("Метаданные не загружены.");
    FMetadata->Prep();
  });
}

void TMetadataTAMBRIX::MD_Save(const std::string& FileName) {
  Wrapped("Сбой сохранения метаданных в файл.", [&] {
    const TMDSaverFactory& factory = MDSaverFactory();
    std::unique_ptr<IMDSaver> saver = factory ? factory() : nullptr;
    if (!saver) throw Exception("Запись метаданных в файл не подключена.");
    // Writes in the newest structure version, whatever version the file was read in. fFileName is
    // left alone, so saving under another name does not switch the current file.
    saver->Init(FMetadata.get(), MDIHist().StructVerLast(), FileName);
    saver->Save();
  });
}

bool TMetadataTAMBRIX::LoadMetadataFileIsModified(const std::string& FN) {
  if (FN.empty()) throw Exception("Файл с метаданными не был загружен.");
  return FileSha512Hex(FN) == LoadedFileHash();
}

// Turns the false of LoadMetadata into an exception, so a caller has a single way to learn of a
// failure.
void TMetadataTAMBRIX::ComLoadMetadata(const std::string& FileName) {
  if (!LoadMetadata(FileName, true)) throw Exception("Ошибка загрузки файла \"" + FileName + "\"");
}

// ---- Session services on execution-time operations

namespace {

// The variant of a data set of the type ds fed from an external data set of
// the type ko.
enumTypeOperationData PairVariant(enumTypeDataset ds, enumTypeDataset ko) {
  // A pair with a type other than tdESD or tdEVI falls through to todUNKNOWN, which
  // TypeOperationDataValid then rejects.
  if (ds == tdESD && ko == tdESD) return todESDasESD;
  if (ds == tdEVI && ko == tdEVI) return todEVIasEVI;
  if (ds == tdESD && ko == tdEVI) return todESDasEVI;
  if (ds == tdEVI && ko == tdESD) return todEVIasEVI;
  return todUNKNOWN;
}

}  // namespace

void TMetadataTAMBRIX::GetHashSummForDS(IMDERunOperation& OPI) {
  Wrapped("Сбой расчета хэш суммы для выходных файлов операции.", [&] {
    if (!FMetadata) throw Exception("Метаданные не загружены.");
    const std::shared_ptr<ISessionShow>& show = FMetadata->SessionParams().FSessionShow();
    // The animation is used only when the session has a show object and its mode is not ssmNo.
    const bool windowed = show && show->GetSessionShowMode() != ssmNo;
    const std::shared_ptr<IMDWaitIndicator> wait = windowed ? MDWaitIndicator() : nullptr;
    // A hash that fails must not leave the animation running over the window.
    struct TWaitShown {
      IMDWaitIndicator* Wait;
      ~TWaitShown() {
        if (Wait) Wait->StopWait();
      }
    } shown{wait.get()};
    // Started after the guard is built, so StopWait runs even if StartWait itself throws. The
    // guard is also destroyed before the shared pointer that keeps the indicator alive.
    if (wait) wait->StartWait("Выполняется расчет хэш-суммы...");
    const TMDOOperationModes& modes = FMetadata->OperationModes();
    for (int i = 0; i < OPI.DatasetCount(); ++i) {
      IMDERunDataset& ds = OPI.Dataset(i);
      if (modes.FlagHashSum != fhsSetOn || !IsExistingFile(ds.FileNameSave())) {
        // Writes empty values rather than skipping the set, so a hash from an earlier run does not
        // remain.
        ds.SetOutputFileHash("", "");
        continue;
      }
      // Asked for only when a file is to be hashed, so a program without a hash tool still works
      // while hash sums are off.
      const std::shared_ptr<IFileHashTool> tool = MDFileHashTool();
      if (!tool) throw Exception("Расчет хэш-суммы не подключен.");
      const enumHashSumLEN len = modes.HashSumLEN();
      // The same length goes out twice: as a number to the tool, and as decimal text stored beside
      // the hash.
      ds.SetOutputFileHash(tool->CalcFileHashByTool(ds.FileNameSave(), static_cast<uint8_t>(len)),
                           std::to_string(static_cast<int>(len)));
      LogMsg("Рассчитан ХЭШ для выходного файла \"" + ds.FileNameSave_Log() + "\".");
    }
  });
}

void TMetadataTAMBRIX::TypeOperationDataCalc(IMDERunOperation& OPI) {
  Wrapped("Сбой вычисления Варианта представления данных ПЛ.", [&] {
    // Reset before the early return, so an operation lacking output or external sets ends with
    // todUNKNOWN as its maximum.
    OPI.SetTypeOperationDataMax(todUNKNOWN);
    if (OPI.DatasetCount() <= 0 || OPI.DatasetKOCount() <= 0) return;
    // The first external set decides for the whole operation; the types of further ones are not
    // looked at.
    const enumTypeDataset ko = OPI.DatasetKO(0).TypeDatasetKO();
    switch (OPI.TypeOperation()) {
      case toSPLIT:
        // A split sets the variant of every output set; join and conversion set only the first.
        for (int i = 0; i < OPI.DatasetCount(); ++i)
          OPI.Dataset(i).SetTypeOperationData(PairVariant(OPI.Dataset(i).TypeDataset(), ko));
        break;
      case toJOIN: {
        const enumTypeDataset t = OPI.Dataset(0).TypeDataset();
        // A join goes by the output type alone. For tdESD output from tdESD input it gives
        // todESDasEVI, where PairVariant would give todESDasESD.
        OPI.Dataset(0).SetTypeOperationData(t == tdESD ? todESDasEVI : t == tdEVI ? todEVIasEVI : todUNKNOWN);
        break;
      }
      case toCONV:
        OPI.Dataset(0).SetTypeOperationData(PairVariant(OPI.Dataset(0).TypeDataset(), ko));
        break;
      // Other operation types keep the variants their sets already have, and the maximum is still
      // recomputed from those.
      default:
        break;
    }
    OPI.TODMaxUpdate();
  });
}

void TMetadataTAMBRIX::TypeOperationsDataCalc(const std::vector<IMDERunOperation*>& Operations) {
  Wrapped("Сбой вычисления варианта предоставления операций сеанса.", [&] {
    // The wrapper encloses the whole loop, so the first failure leaves the remaining operations
    // uncalculated. The pointers must not be null.
    for (IMDERunOperation* op : Operations) TypeOperationDataCalc(*op);
  });
}

// An operation without data sets counts as valid, since there is no todUNKNOWN to find.
bool TMetadataTAMBRIX::TypeOperationDataValid(IMDERunOperation& OPI) {
  for (int i = 0; i < OPI.DatasetCount(); ++i)
    if (OPI.Dataset(i).TypeOperationData() == todUNKNOWN) return false;
  return true;
}

void TMetadataTAMBRIX::CheckHashInSession(const std::vector<IMDERunOperation*>& Operations) {
  try {
    // Only logs file names; nothing is hashed and the operations are not changed.
    for (IMDERunOperation* op : Operations)
      for (int k = 0; k < op->DatasetKOCount(); ++k) {
        IMDERunDatasetKO& ko = op->DatasetKO(k);
        for (int f = 0; f < ko.FileCount(); ++f)
          LogMsg("файл \"" + ko.FileName(f) + "\" не была посчитана хэш-сумма.");
      }
  } catch (const std::exception&) {
    // A failure while listing ends in this log line and is not passed to the caller.
    LogMsg("Сбой вывода списка файлов в zavek.log");
  }
}

// ---- Run-time seams

namespace {
std::shared_ptr<IFileHashTool>& HashToolSlot() {
  static std::shared_ptr<IFileHashTool> slot;
  return slot;
}
std::shared_ptr<IMDWaitIndicator>& WaitSlot() {
  static std::shared_ptr<IMDWaitIndicator> slot;
  return slot;
}
}  // namespace

std::shared_ptr<IFileHashTool> SetMDFileHashTool(std::shared_ptr<IFileHashTool> tool) {
  return std::exchange(HashToolSlot(), std::move(tool));
}
// Returns a shared copy, so a tool replaced during a calculation lives until its user lets go of
// it.
std::shared_ptr<IFileHashTool> MDFileHashTool() { return HashToolSlot(); }
std::shared_ptr<IMDWaitIndicator> SetMDWaitIndicator(std::shared_ptr<IMDWaitIndicator> indicator) {
  return std::exchange(WaitSlot(), std::move(indicator));
}
std::shared_ptr<IMDWaitIndicator> MDWaitIndicator() { return WaitSlot(); }

}  // namespace zavek
