/*
 * Runs the physical stage of the integrity control and lists the main files for the logical one. A
 * file is tested for delivery, then for access on disk or through its archive, and then, if the
 * session has a protocol, its hash value is reported or compared with the stated one. Results go
 * as findings to the logger's agent, with a text log beside them. Files that were not delivered or
 * cannot be read raise a flag that stays set until the caller resets it, and the display can stop
 * the run between files.
 */
#include "integrity/ControlIntegrity.h"
#include "integrity/IntegrityText.h"

#include <cerrno>
#include <cstring>

#include "Common/strdll/StrDll.h"
#include "metadata/catalog/ReservedErrors.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/ModelSupport.h"
#include "carriers/ArchExtrsManager.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/FileHandle.h"
#include "platform/FileSystem.h"
#include "platform/FormatSettings.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "services/AppParams.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

using integrity_detail::TNoDisplay;
using integrity_detail::Variant;

IIntegrityDisplay& DisplayOr(IIntegrityDisplay* s) {
  static TNoDisplay none;
  return s ? *s : none;
}

// "%d - %s" parts of the last system error.
struct TSysError {
  int Code;
  std::string Text;
};
// Copies errno first, because the calls that build the text may change it. Call it directly after
// the failed operation, before any other library call.
TSysError LastError() {
  const int code = errno;
  return {code, std::strerror(code)};
}

}  // namespace

// ---------------------------------------------------------------------------
// Iterator

TControlIntegrityOperationFilesOSIterator::TControlIntegrityOperationFilesOSIterator(TMDEOperation& Op) {
  // The items keep plain pointers into the operation, so the operation must outlive the iterator
  // and its data sets and files must not be removed meanwhile. Data sets without a file
  // description and files with an empty full name give no item.
  TMDEDataSetsKO& kos = Op.DataSetsKO();
  for (int32_t k = 0; k < kos.Count(); ++k) {
    TMDEDataSetKO& ko = *kos.Items(k);
    TMDOFileSetting* setting = ko.DataSetKO() ? ko.DataSetKO()->FileSetting : nullptr;
    if (!setting || setting->LogicControl != flcControlOn) continue;
    for (int32_t i = 0; i < ko.Files.Count(); ++i)
      if (!ko.Files[i]->Attrs()->FullName().empty()) LFiles.push_back({ko.Files[i], setting, &ko});
  }
}

// Index starts at -1, so MoveNext must succeed once before GetCurrent may be used. With three
// items it steps to 0, 1 and 2, then returns false and stays on 2; with an empty list the first
// call already returns false.
bool TControlIntegrityOperationFilesOSIterator::MoveNext() {
  // Every item is visited, the last one included.
  if (Index + 1 >= int(LFiles.size())) return false;
  ++Index;
  return true;
}

// ---------------------------------------------------------------------------
// Physical integrity

TControlIntegrity::TControlIntegrity(TLogger2& Logger, const TMDOMetadata* Metadata, TStrDll& Dll, bool& SessionStop)
    : FLog(Logger), FMetadata(Metadata), StrDll(Dll), FSessionStop(SessionStop) {}

enumStartMode TControlIntegrity::StartMode() const { return FMetadata ? FMetadata->SessionParams().StartMode : smNone; }

// Without metadata the protocol counts as present, so the hash part of the file check still runs.
bool TControlIntegrity::ProtocolPIExist() const {
  return FMetadata ? FMetadata->SessionParams().ProtocolPIExist : true;
}

TAppMode TControlIntegrity::AppMode() const { return FMetadata ? FMetadata->RunParams().AppMode() : apmZAVEKKO; }

// The position in the mask is the position in the longer value, so it can be printed beneath it.
// For "AB12" and "AC1" the mask is " ^ 2": equal, different, equal, then the character that only
// the longer one has. The comparison is by letter case too.
std::string TControlIntegrity::HashDifferenceMask(const std::string& Stated, const std::string& Computed) {
  const std::string& longer = Stated.size() >= Computed.size() ? Stated : Computed;
  std::string out(longer.size(), ' ');
  for (size_t i = 0; i < longer.size(); ++i) {
    if (i < Stated.size() && i < Computed.size())
      out[i] = Stated[i] == Computed[i] ? ' ' : '^';
    else
      out[i] = longer[i];
  }
  return out;
}

// Walks the data sets in order and checks their main files and the two companion lists, each kind
// by its own switch. Totals are logged even after a stop, for the files reached until then.
void TControlIntegrity::PhysicalIntegrityFiles(TMDEOperation& Op, IIntegrityDisplay* Session) {
  try {
    IIntegrityDisplay& S = DisplayOr(Session);
    TMDEDataSetsKO& kos = Op.DataSetsKO();
    const auto settingOf = [](const TMDEDataSetKO& ko) -> TMDOFileSetting* {
      return ko.DataSetKO() ? ko.DataSetKO()->FileSetting : nullptr;
    };
    // The upper end of the progress display: main files of the data sets whose own control is on.
    // Companion files are not part of it.
    int64_t count = 0;
    for (int32_t k = 0; k < kos.Count(); ++k)
      if (const TMDOFileSetting* fs = settingOf(*kos.Items(k)); fs && fs->PhysControl == fpcControlOn)
        count += kos.Items(k)->Files.Count();
    // Kept to be put back at the end of the stage.
    const std::string caption = S.GetCaption();
    S.SetStatusText("Физический контроль файлов", 0);
    S.ShowAuxProgress(count);
    int N = 0, F = 0;
    bool stop = false;
    for (int32_t k = 0; k < kos.Count(); ++k) {
      TMDEDataSetKO& ko = *kos.Items(k);
      if (stop || S.StopRequested()) break;
      // The name is held in code page 1251, while the display is given UTF-8.
      S.SetStatusText(ko.DataSetKO() ? Cp1251ToUtf8(ko.DataSetKO()->Name) : std::string(), 1);
      S.ProcessMessages();
      TMDOFileSetting* fs = settingOf(ko);
      // The three switches are independent: companions can be checked although the main files of
      // the data set are not.
      const bool dsOn = fs && fs->PhysControl == fpcControlOn;
      const bool obOn = fs && fs->FileSettingsOB().PhysControl == fpcControlOn;
      const bool voOn = fs && fs->FileSettingsVO().PhysControl == fpcControlOn;
      for (int32_t f = 0; f < ko.Files.Count(); ++f) {
        TMDEFileInfo* fi = ko.Files[f];
        ++N;
        // Lets the display handle its messages during a long list without paying for it at each
        // file.
        if (N % 100 == 0) S.ProcessMessages();
        if (dsOn) {
          S.SetAuxPosition(N);
          CheckFilePhysicalIntegrity(*fi->Attrs());
          // Only main files enter the failure count; a companion's result appears in its findings
          // alone.
          if (!fi->Attrs()->Checked) ++F;
        }
        if (obOn)
          for (int32_t i = 0; i < fi->FilesOB().Count(); ++i) CheckFilePhysicalIntegrity(*fi->FilesOB()[i]->Attrs());
        if (voOn)
          for (int32_t i = 0; i < fi->FilesVO().Count(); ++i) CheckFilePhysicalIntegrity(*fi->FilesVO()[i]->Attrs());
        // Asked after the companions of the file are done, so a main file is never left with half
        // of them checked. The flag carries the stop out to the loop over the data sets.
        if (S.StopRequested()) {
          stop = true;
          break;
        }
      }
    }
    LogText(StrFormat("Всего проверено файлов: %d. Количество файлов, прошедших контроль физической целостности: "
                      "%d. Количество файлов, не прошедших контроль физической целостности: %d",
                      N, N - F, F),
            true);
    // An empty run gets the line of totals but no verdict. With N = 5 and F = 2 the verdict names
    // 2 of 5; F = N gives the text that no file passed.
    if (N > 0) {
      if (F == 0)
        LogText("Физический контроль прошли все файлы.");
      else if (F < N)
        LogText(StrFormat("Не прошедших физический контроль файлов: %d из %d.", F, N));
      else
        LogText("Физический контроль не прошел ни один файл!");
    }
    S.SetStatusText("", 1);
    S.SetCaption(caption);
    S.HideAuxProgress();
  } catch (...) {
    RaiseWrapped("Сбой выполнения контроля физической целостности файлов операции.");
  }
}

// Checks these files regardless of any control switch, as they have no file description to hold
// one. The stop is asked after each check, so the first file is checked even if a stop is already
// pending.
void TControlIntegrity::PhysicalIntegrityFilesUnknown(IIntegrityDisplay* Session) {
  try {
    IIntegrityDisplay& S = DisplayOr(Session);
    if (!FMetadata) return;
    TMDEFileInfos& unknown = FMetadata->FilesUnknown();
    for (int32_t i = 0; i < unknown.Count(); ++i) {
      CheckFilePhysicalIntegrity(*unknown[i]->Attrs());
      if (S.StopRequested()) break;
    }
  } catch (...) {
    RaiseWrapped("Сбой физического контроля файлов неизвестной структуры.");
  }
}

// The order matters: delivery, access, protocol, then hash. Each step returns early, so a hash
// verdict is given only for a file that was found readable. The hash values are taken from the
// attributes; nothing is calculated here.
void TControlIntegrity::CheckFilePhysicalIntegrity(TMDEFileAttributes& A) {
  try {
    // Used in the texts only; it neither selects an algorithm nor checks the length of the values.
    const int L = !FMetadata || FMetadata->OperationModes().HashSumLEN() == hsLEN256 ? 256 : 512;
    const auto reg = [&](TReservedErrorKind kind, enumErrorMsgPrefix prefix, const std::string& msg) {
      FLog.Agent().AddError_PI({.Writer = FLog.OperInfo().PLogWriteBuff_PI,
                                .ErrorKind = kind,
                                .LogLevel = llDECISION_MAKING,
                                .MsgPrfx = prefix,
                                .CriticalApply = true,
                                .FileName = To8(A.FullName()),
                                .IdStorage = A.IdStorage(),
                                .IdStorUnq = A.IdStorUnq(),
                                .ErrMessage = To8(msg)});
    };
    // Passed to the agent ahead of any result, also for a file that later returns without a
    // verdict.
    reg(errNONE, empNONE, "");
    if (A.IsNotGive()) {
      A.Checked = false;
      reg(errPHYSICAL_INTEGRITY_FILE_ISNOTGIVE, empNesootvS,
          Variant(errPHYSICAL_INTEGRITY_FILE_ISNOTGIVE, StartMode() == smAddCarrierByZAVEK ? 0 : 1));
      fFilesNotAvailable = true;
      return;
    }
    // The findings were already registered inside the call, so only the flag is raised here.
    if (!CheckFileAvailability(A)) {
      fFilesNotAvailable = true;
      return;
    }
    // Without a protocol the check ends at access, and Checked keeps the value it had.
    if (!ProtocolPIExist()) return;
    const TAppMode mode = AppMode();
    // A stated value is compared only in these two modes or with this start mode. In all other
    // cases the computed value is just reported and Checked is left as it was.
    const bool compare = mode == apmZAVEKOLM || mode == apmZAVEKTORV || StartMode() == smAddCarrierByZAVEK;
    const std::string& calc = A.HashCalc();
    const std::string& entry = A.HashEntry();
    if (!compare) {
      reg(errPHYSICAL_INTEGRITY_FILE_RESULT_YES, empZakluch,
          Variant(errPHYSICAL_INTEGRITY_FILE_RESULT_YES, 1, L, calc.c_str()));
      LogText(StrFormat("Файл: \"%s\".\r\nЗначение хэш-функции (по алгоритму ГОСТ Р 34.11-2012, длина хэш-кода %d "
                        "бит): \"%s\".",
                        A.FullName().c_str(), L, calc.c_str()),
              true);
      return;
    }
    // A confirmed file counts as identical whatever its values are. Otherwise two empty values do
    // not count as equal, so a file whose hash was not computed gets the negative result.
    const bool identical = A.Confirm() || (calc == entry && !calc.empty());
    // Set before the verdict and for both outcomes: Checked tells that the file could be examined,
    // not that its hashes agree.
    A.Checked = true;
    const std::string head = StrFormat(
        "Файл: \"%s\".\r\nЗначение хэш-функции (по алгоритму ГОСТ Р 34.11-2012, длина хэш-кода %d бит): \"%s\".\r\n",
        A.FullName().c_str(), L, calc.c_str());
    if (identical) {
      reg(errPHYSICAL_INTEGRITY_FILE_RESULT_YES, empZakluch,
          Variant(errPHYSICAL_INTEGRITY_FILE_RESULT_YES, 0, entry.c_str(), calc.c_str()));
      LogText(head + StrFormat("Указанное и вычисленное для файла значение хэш-функции идентичны: \"%s\" (указанное)",
                               entry.c_str()),
              true);
    } else {
      // The stated value comes first in the text and in the mask call, the computed one second.
      reg(errPHYSICAL_INTEGRITY_FILE_RESULT_NO, empZakluch,
          Variant(errPHYSICAL_INTEGRITY_FILE_RESULT_NO, 0, entry.c_str(), calc.c_str(),
                  HashDifferenceMask(entry, calc).c_str()));
      // Once always, and once more where each distinct entry counts for the
      // limit of the run.
      static constexpr const char* kDiffers =
          "Файл: \"%s\".\r\nЗначение хэш-функции (по алгоритму ГОСТ Р 34.11-2012, длина хэш-кода %d бит): "
          "\"%s\".\r\nУказанное и вычисленное для файла значение хэш-функции не идентичны: \"%s\" (указанное)";
      LogText(StrFormat(kDiffers, A.FullName().c_str(), L, calc.c_str(), entry.c_str()), true);
      LogFmtLimited(true, 0, kDiffers, A.FullName().c_str(), L, calc.c_str(), entry.c_str());
    }
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой контроля файла \"%s\"", A.FullName().c_str()));
  }
}

// Returns true only when the file, or the archive that holds it, was opened and read at its end.
// Each refusal registers its own findings, so callers must not add another. It works in three
// steps: a known damage mark, the archive's listing, then the disk.
bool TControlIntegrity::CheckFileAvailability(TMDEFileAttributes& A) {
  try {
    const std::string G =
        Variant(errPHYSICAL_INTEGRITY_FILE_NOTACCESS, StartMode() == smAddCarrierByZAVEK ? 0 : 4);
    const auto finding = [&](enumLogLevel level, bool critical, const std::string& fileName,
                             const std::string& message) {
      FLog.Agent().AddError_PI({.Writer = FLog.OperInfo().PLogWriteBuff_PI,
                                .ErrorKind = errPHYSICAL_INTEGRITY_FILE_NOTACCESS,
                                .LogLevel = level,
                                .MsgPrfx = empNesootvS,
                                .CriticalApply = critical,
                                .FileName = To8(fileName),
                                .IdStorage = A.IdStorage(),
                                .IdStorUnq = A.IdStorUnq(),
                                .ErrMessage = To8(message)});
    };
    const auto general = [&](const std::string& fileName) { finding(llDECISION_MAKING, false, fileName, G); };
    // One fault gives two findings: the general text at decision level, not critical, and the
    // technical detail at developer level, marked critical.
    const auto both = [&](const std::string& fileName, const std::string& D) {
      general(fileName);
      finding(llDEVELOPER, true, fileName, D);
    };
    // The mark is reached through a pointer that may be null. A file already marked gets the
    // general finding only, and the disk is not touched.
    if (A.PCorrupted() && *A.PCorrupted()) {
      general(A.FullName());
      LogText(StrFormat("При осуществлении контроля доступности файла \"%s\" получен признак его повреждения. "
                        "Данный файл будет исключен из логического контроля.",
                        A.FullName().c_str()));
      return false;
    }
    if (A.UseArchExtrsManager || !A.ArchFullName.empty()) {
      const std::string folder = ExtractFilePath(A.ArchFullName);
      // Tested before the listing, so that a missing archive is reported as missing and not as one
      // that could not be read.
      if (!A.ArchFullName.empty() && !IsExistingFile(A.ArchFullName)) {
        both(A.FullName(), Variant(errPHYSICAL_INTEGRITY_FILE_NOTACCESS, 1, folder.c_str(), 0, "Отсутствует файл архива"));
        return false;
      }
      bool listed = false;
      try {
        listed = GetArchExtrsManager().GetFileNamesInArc(A.ArchFullName) != nullptr;
      } catch (const std::exception&) {
        // An exception from the archive reader counts as an unreadable archive. Let through, it
        // would reach the outer handler and end the whole stage for one bad file.
        listed = false;
      }
      if (!listed) {
        // The marks outlive this call: the next availability check of the same file stops at the
        // damage test above.
        if (A.PCorrupted()) *A.PCorrupted() = true;
        if (A.PCorruptedLControl()) *A.PCorruptedLControl() = true;
        both(A.FullName(),
             Variant(errPHYSICAL_INTEGRITY_FILE_NOTACCESS, 1, folder.c_str(), 0, "Не удалось проверить файл архива"));
        return false;
      }
    }
    // For an archived file the archive itself is tested on disk, since the inner file has no
    // readable path of its own here.
    const std::string P = A.ArchFullName.empty() ? A.FullName() : A.ArchFullName;
    TFileStatus st;
    // Cleared so that a failure cannot be reported with a code left over from an earlier call.
    errno = 0;
    if (ReadFileStatus(P, st)) {
      std::string msg;
      if (CheckFileAccess(P, msg)) return true;
      A.Checked = false;
      both(P, msg);
      return false;
    }
    // Read before the message is built, because building it may change errno.
    const TSysError e = LastError();
    A.Checked = false;
    both(P, Variant(errPHYSICAL_INTEGRITY_FILE_NOTACCESS, 1, ExtractFilePath(P).c_str(), e.Code, e.Text.c_str()));
    return false;
  } catch (...) {
    // RaiseWrapped has to leave by an exception: the function owes a result and none is returned
    // after it.
    RaiseWrapped(StrFormat("Сбой контроля файла на доступность \"%s\"", A.FullName().c_str()));
  }
}

// Msg carries the outcome: it is cleared at the start, and an empty text at the end means success.
// Opening and reading failures get different text variants, 2 and 3.
bool TControlIntegrity::CheckFileAccess(const std::string& Path, std::string& Msg) {
  try {
    Msg.clear();
    // Opened as every named file is: a folder, a pipe or a device is
    // refused at the opening, never waited on.
    const int fd = OpenFileHandle(Path, TFileAccess::Read);
    if (fd < 0) {
      const TSysError e = LastError();
      Msg = Variant(errPHYSICAL_INTEGRITY_FILE_NOTACCESS, 2, e.Code, e.Text.c_str());
      return false;
    }
    // The file can be read to its end.
    int64_t size = 0;
    char last = 0;
    // Reads the last byte only: for 1000 bytes, one byte at offset 999. An empty file has no such
    // byte and passes once its size is known.
    if (!HandleSize(fd, size) || (size > 0 && !ReadHandleAtWhole(fd, &last, 1, size - 1))) {
      const TSysError e = LastError();
      Msg = Variant(errPHYSICAL_INTEGRITY_FILE_NOTACCESS, 3, e.Code, e.Text.c_str());
    }
    // Closed after the error was taken, as closing may change errno; both outcomes of the read
    // come through here.
    CloseFileHandle(fd);
    return Msg.empty();
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой контроля доступности файла \"%s\".", Path.c_str()));
  }
}

}  // namespace zavek
