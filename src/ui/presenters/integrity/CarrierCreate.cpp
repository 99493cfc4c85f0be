/*
 * Runs one carrier creation behind a window and supplies what that run works with. Activate blocks
 * in the run's Execute, while the run reports back through the observer methods, which store the
 * state and announce it through OnStateChanged. A button press during that time only asks the run
 * to cancel; the window may close once Execute has returned. The layout host lends out the
 * compressor, hash tool, report makers and optional free-space check, all owned by its parts and
 * valid as long as the host lives.
 */
#include "ui/presenters/integrity/CarrierCreate.h"

#include <algorithm>

#include "archive/ShellZip.h"
#include "carriers/CarrierSession.h"
#include "integrity/HashTool.h"
#include "platform/FileIO.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "reports/TemplateReport.h"
#include "services/ZavekLog.h"
#include "ui/presenters/common/FreeSpace.h"

namespace zavek {
namespace {

// The largest value of a 32-bit int, the type in which the file progress is kept.
constexpr uint64_t kCarrierBarLimit = 2147483647;

// "1 234 567": the row number with its thousands apart.
std::string CarrierThousands(int Value) {
  std::string digits = std::to_string(Value), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A space goes in wherever a multiple of three digits remains: 1234567 is split before the
    // digits 2 and 5, where six and three are left.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out;
}

// The last non-empty part of a folder: the run's date-and-time folder.
std::string CarrierRunName(const std::string& RootDir) {
  // Trailing separators go first, or "/out/run1/" would give an empty name instead of "run1".
  std::string s = RootDir;
  while (!s.empty() && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  const size_t slash = s.find_last_of("/\\");
  return slash == std::string::npos ? s : s.substr(slash + 1);
}

size_t CarrierUtf8Length(const std::string& Text) {
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "НД" counts as 2
  // characters although it takes 4 bytes.
  for (unsigned char c : Text) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

}  // namespace

TViewColumn TLongPathsPresenter::Column(int Column) const {
  if (Column == 0) return {"№ п/п", caRight, 60};
  return {"Полный путь", caLeft, 561};
}

std::string TLongPathsPresenter::Text(TRowKey Row, int Column) const {
  const int i = IndexOfKey(Row);
  if (Column == 0) return CarrierThousands(i + 1);
  // The index is used unchecked, so Row must be a key of this list.
  if (Column == 1) return FList[size_t(i)].FileName;
  return {};
}

size_t TLongPathsPresenter::LongestPath() const {
  size_t longest = 0;
  for (const TLongPathRec& r : FList) longest = std::max(longest, CarrierUtf8Length(r.FileName));
  return longest;
}

TCarrierCreatePresenter::TCarrierCreatePresenter(ICarrierLayoutHost& Host, const std::string& ServiceFolder,
                                                 TAskLongPaths AskLongPaths)
    : FAskLongPaths(std::move(AskLongPaths)), FRun(std::make_unique<TCarrierCreateRun>(Host, *this, ServiceFolder)) {
  FStatus = "Носитель формируется...";
}

TCarrierCreatePresenter::~TCarrierCreatePresenter() = default;

void TCarrierCreatePresenter::Activate() {
  if (FStarted) return;
  FStarted = true;
  // Set before the run starts, so a listener already sees a running window that cannot close and a
  // button that breaks off.
  FRunning = true;
  Changed();
  FResult = FRun->Execute();
  FRunning = false;
  FFinished = true;
  // The overall bar is filled whatever the result; the outcome is told by FResult and the status
  // line.
  FProgressPos = FProgressMax;
  FFilePos = 0;
  if (FResult == 1 && FRun->Status() == kCarrierDone && !FRun->RootDir().empty())
    LogText(StrFormat("Сформирован носитель информации \"%s\" в каталоге \"%s\".",
                      CarrierRunName(FRun->RootDir()).c_str(), FRun->RootDir().c_str()));
  // A reported failure closes the window; after a break the user reads the
  // status and closes it.
  if (FResult == -1 && !FBreaking) FCloseRequested = true;
  Changed();
}

void TCarrierCreatePresenter::PressButton() {
  if (FFinished) {
    FCloseRequested = true;
  } else if (FRunning && !FBreaking) {
    // Activate reads this flag after Execute to tell a break from a failure, and it also makes
    // further presses during the break do nothing.
    FBreaking = true;
    FRun->Cancel();
  }
  Changed();
}

void TCarrierCreatePresenter::Closed() {
  // A call during the run is ignored without being remembered, so the later real close still
  // writes the log entry, and does so once.
  if (FClosed || FRunning) return;
  FClosed = true;
  if (!FRun->RunName().empty()) LogText(StrFormat("%s", GetSystemResourcesText(false).c_str()));
}

void TCarrierCreatePresenter::FileProgressBegin(uint64_t Bytes) {
  // Despite its name, the flag is true for large files, whose values are divided by 1000:
  // 5000000000 bytes give a maximum of 5000000. Positions must use the same scale, so this call
  // comes before them for each file.
  FFileSmall = Bytes > kCarrierBarLimit;
  FFileMax = static_cast<int>(FFileSmall ? Bytes / 1000 : Bytes);
  FFilePos = 0;
  Changed();
}

void TCarrierCreatePresenter::FileProgressPosition(uint64_t Done) {
  // Unscaled positions are capped so that the cast to int cannot overflow if more is reported than
  // was announced.
  FFilePos = static_cast<int>(FFileSmall ? Done / 1000 : std::min(Done, kCarrierBarLimit));
  Changed();
}

void TCarrierCreatePresenter::SetStatus(const std::string& Text) {
  FStatus = Text;
  Changed();
}

bool TCarrierCreatePresenter::ConfirmLongPaths(const TLongPathList& List) {
  // With nobody to ask, the answer is no and the run stops.
  if (!FAskLongPaths) return false;
  // The rows only refer to List, so the callback must not keep them after it returns.
  TLongPathsPresenter rows(List);
  return FAskLongPaths(rows);
}

void TCarrierCreatePresenter::ProgressMax(int Value) {
  FProgressMax = Value;
  Changed();
}

void TCarrierCreatePresenter::ProgressStep() {
  ++FProgressPos;
  Changed();
}

void TCarrierCreatePresenter::Changed() {
  if (OnStateChanged) OnStateChanged();
}

namespace {

// The watch's conditions for a carrier's file: 0 for a file outside
// archives, 2 for an archive member, whose unpacked copy comes first. The
// carriers' folder may lie on a disk of its own (a mount of its own under
// the program folder): that disk must take the file as well, at most its
// size once packed.
class TMonitorFreeSpace final : public ICarrierFreeSpace {
 public:
  explicit TMonitorFreeSpace(TFreeSpaceMonitor& Monitor) : FMonitor(Monitor) {}
  bool HasRoomFor(bool ArchiveMember, int64_t Size, const std::string& CarrierFolder) override {
    bool room = true;
    // The lambda writes to a local by reference, so the answer depends on RunOnMainThread
    // returning only after the lambda has run.
    RunOnMainThread([&] {
      TSizesForCheck sizes;
      (ArchiveMember ? sizes.ArchFilesSize : sizes.FilesSize) = Size;
      const int condition = ArchiveMember ? fscCarrierArchives : fscCarrier;
      FMonitor.SetCondition(condition, false, sizes, 0.0);
      // Any result but ccrFalse counts as room. The carrier folder's disk is asked only then, with
      // a negative size taken as 0 before it becomes unsigned.
      room = FMonitor.GetConditionResult(condition) != ccrFalse &&
             FMonitor.FolderHasRoom(CarrierFolder, static_cast<uint64_t>(std::max<int64_t>(Size, 0)));
    });
    return room;
  }

 private:
  TFreeSpaceMonitor& FMonitor;
};

}  // namespace

struct TProgramCarrierLayoutHost::TParts {
  std::unique_ptr<ICarrierFreeSpace> FreeSpace;
  // Must stay declared before the compressor, which is built from a reference to it.
  TShellZip Zip;
  TShellZipCompressor Compressor{Zip};
  TToolFileHashTool Tool;
  explicit TParts(const std::string& ServiceFolder) : Tool(ServiceFolder) {}
  struct TMaker {
    // Tells "not loaded yet" from "loading failed", which both leave Report null.
    bool Tried = false;
    std::unique_ptr<TMDReport> Report;
  } ED, Expansion;

  // The template and its style sheet from the forms folder, once.
  TMDReport* Maker(TMaker& Maker, const char* Template, const char* Css) {
    if (Maker.Tried) return Maker.Report.get();
    // Set before loading, so a failed template is logged once and not read again at the next
    // request.
    Maker.Tried = true;
    const std::string forms = ProgramFolder() + "Forms/";
    // Kept local until both files are in, so a half-loaded report is never handed out.
    auto report = std::make_unique<TMDReport>();
    try {
      report->LoadReportTextFromFile(forms + Template);
      report->UserVariables().AddUserVariable("CSS", ReadWholeFile(forms + Css));
    } catch (const std::exception& e) {
      LogText(e.what());
      return nullptr;
    }
    Maker.Report = std::move(report);
    return Maker.Report.get();
  }
};

TProgramCarrierLayoutHost::TProgramCarrierLayoutHost(const std::string& ServiceFolder, TFreeSpaceMonitor* FreeSpace)
    : FParts(std::make_unique<TParts>(ServiceFolder)) {
  if (FreeSpace) FParts->FreeSpace = std::make_unique<TMonitorFreeSpace>(*FreeSpace);
}
// Defined here because TParts is incomplete in the header, where unique_ptr could not delete it.
TProgramCarrierLayoutHost::~TProgramCarrierLayoutHost() = default;
ICarrierCompressor& TProgramCarrierLayoutHost::Compressor() { return FParts->Compressor; }
IFileHashTool& TProgramCarrierLayoutHost::HashTool() { return FParts->Tool; }
ICarrierFreeSpace* TProgramCarrierLayoutHost::FreeSpace() { return FParts->FreeSpace.get(); }

TMDReport* TProgramCarrierLayoutHost::ReportMakerED() {
  return FParts->Maker(FParts->ED, "invtempled.dat", "invtempled_css.dat");
}

TMDReport* TProgramCarrierLayoutHost::ReportMakerExpansion() {
  return FParts->Maker(FParts->Expansion, "invtemplvnd.dat", "invtemplvnd_css.dat");
}

}  // namespace zavek
