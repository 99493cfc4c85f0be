// The logical control of delivered files and the checks of their names (the
// second integrity stage of TControlIntegrity).
#include <algorithm>

#include "Common/strdll/StrDll.h"
#include "integrity/ControlIntegrity.h"
#include "integrity/IntegrityText.h"
#include "integrity/ESDFileName.h"
#include "metadata/catalog/ReservedErrors.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/ModelSupport.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/FileSystem.h"
#include "platform/FormatSettings.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "rules/ExpressionContext.h"
#include "services/ZavekLog.h"

namespace zavek {
namespace {

using integrity_detail::ApplyVerdict;
using integrity_detail::IntegrityDataSets;
using integrity_detail::TNoDisplay;
using integrity_detail::Variant;

// Both predicates read the stage's working type, which DowngradeToESDasEVI may change between two
// files, so an answer must not be kept across a downgrade.
bool IsEVI(const TIntegrityDataSet& ds) { return ds.TypeOperationData == todEVIasEVI; }
bool IsESDasESD(const TIntegrityDataSet& ds) { return ds.TypeOperationData == todESDasESD; }

bool HasCompanions(TMDEFileInfo& fi) { return fi.FilesOB().Count() > 0 || fi.FilesVO().Count() > 0; }

// The result fills a %s of a catalogue text. A group of one file yields an empty string and the
// sentence closes without a name, which is why the quote forms bring their own leading space or
// colon.
std::string NameInsert(const char* form, const std::string& fullName, bool many) {
  return many ? StrFormat(form, ExtractFileName(fullName).c_str()) : std::string();
}
constexpr const char* kQ1 = " \"%s\"";
constexpr const char* kQ2 = ": \"%s\"";

// Groups the digits in threes from the right: 1234567 has seven digits, so a separator goes in
// before index 1 (six left) and index 4 (three left), giving 1 234 567 when the separator is a
// space. The sign is taken off first so that it does not count as a digit.
std::string SizeText(int64_t size) {
  const bool negative = size < 0;
  const std::string digits = std::to_string(negative ? -size : size);
  // The setting is one windows-1251 character, which may take several bytes in UTF-8, hence a
  // string is inserted and not a char.
  const std::string sep = Cp1251ToUtf8(std::string(1, FormatSettings().ThousandSeparator));
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += sep;
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

// A recorded size of 0 is treated as not yet known and the file system is asked. An empty file
// thus still gives 0, while a file whose status cannot be read gives -1, which RegisterFileList
// prints as it is.
int64_t SizeOf(TMDEFileAttributes& a) {
  if (a.FileSize != 0) return a.FileSize;
  TFileStatus st;
  return ReadFileStatus(a.FullName(), st) ? st.Size : -1;
}

// The change goes one way and touches the working copy; the run-time data set learns of it through
// ApplyVerdict at the end of the stage.
void DowngradeToESDasEVI(TIntegrityDataSet& DS) {
  if (DS.TypeOperationData == todESDasESD) DS.TypeOperationData = todESDasEVI;
}

// A file name that fails its mask, at the three levels of the finding: what
// the user reads, where the name fails, and the mask for the developer. Only
// the last applies the criticality.
void RegisterNameMaskLevels(TLoggerAgent& Agent, TLFFinding F, const std::string& User, const std::string& Where,
                            const std::string& Developer) {
  // The finding arrives by value, so the writer, data set, kind and prefix set by the caller serve
  // all three records, while level, criticality and message change between the calls.
  const std::string user = To8(User), where = To8(Where), developer = To8(Developer);
  F.LogLevel = llDECISION_MAKING;
  F.CriticalApply = false;
  F.ErrMessage = user;
  Agent.AddError_LF(F);
  F.LogLevel = llSPECIFICATION;
  F.ErrMessage = where;
  Agent.AddError_LF(F);
  F.LogLevel = llDEVELOPER;
  F.CriticalApply = true;
  F.ErrMessage = developer;
  Agent.AddError_LF(F);
}

// The logical-control statistics entry of the data set.
int32_t StatIndexOf(const TIntegrityDataSet& DS) { return DS.Run.Context ? DS.Run.Context->StatIndex : -1; }

std::string NameOf(const TIntegrityDataSet& DS) {
  return DS.Run.DataSet ? Cp1251ToUtf8(DS.Run.DataSet->Name) : std::string();
}

// Runs a step; a failure other than the critical one is wrapped in its text.
template <class F>
void Step(const char* text, F&& f) {
  try {
    f();
  } catch (...) {
    RaiseWrapped(text);
  }
}

}  // namespace

// Walks the operation's data sets on working copies of their types. What the checks change in the
// copies reaches the run-time objects only after the loop has ended, by completion or by the
// user's stop; a failure goes to the wrapped exception and leaves the run-time types as they were.
void TControlIntegrity::LogicalIntegrityFiles(TMDEOperation& Op, IIntegrityDisplay* Session) {
  TNoDisplay none;
  IIntegrityDisplay& S = Session ? *Session : none;
  try {
    FLog.StageTime(&TLogger2OperInfo::LogicalIntegrityFilesStart, false);
    // The finish time is cleared at the start, so a stage that fails midway keeps 0 there instead
    // of the time of an earlier run.
    FLog.StageTime(&TLogger2OperInfo::LogicalIntegrityFilesFinish, true);
    std::vector<TIntegrityDataSet> sets = IntegrityDataSets(Op);
    LogText("Начало опреации LogicalIntegrityFiles", true);
    if (Session) S.SetStatusText("Контроль формата файлов", 0);
    // Availability results are kept by file name for one stage. Clearing them before the loop
    // makes the stage examine each file anew, and sharing them between the data sets spares a
    // second examination of the same file.
    FLF_FileListPIFilter.clear();
    bool stopped = false;
    for (TIntegrityDataSet& DS : sets) {
      LogicalControlDataSet(Op, DS, S);
      // The stop is asked for after the data set, whose own loop has then already ended early.
      // Data sets not reached keep the type they came with, and the finish time and the verdict
      // are still written.
      if (S.StopRequested()) {
        stopped = true;
        break;
      }
    }
    FLF_FileListPIFilter.clear();
    S.SetStatusText("", 0);
    FLog.StageTime(&TLogger2OperInfo::LogicalIntegrityFilesFinish, false);
    LogText(stopped ? "Операция LogicalIntegrityFiles прервана пользователем" : "Завершение опреации LogicalIntegrityFiles",
            true);
    ApplyVerdict(Op, sets);
  } catch (...) {
    RaiseWrapped("Сбой выполнения контроля логической целостности электронной информации.");
  }
}

// Sums the data set's entry and the operation's, so a finding booked in either one moves the
// number. Only the change matters: LogicalControlDataSet takes the value before a group and
// Conclude compares it with the value after.
int64_t TControlIntegrity::FindingCount(TMDEOperation& Op, TIntegrityDataSet& DS) {
  return FLog.NonconformityCount(StatIndexOf(DS)) + FLog.NonconformityCount(Op.StatIndex());
}

// Files are judged in groups. Under todESDasESD each main file is a group with its companions; for
// the other types the first file gathers those that follow. With five files, the third a TXT and
// the others XML, rounds one and two take one file each, and the third downgrades the data set and
// takes files 3, 4 and 5 together.
void TControlIntegrity::LogicalControlDataSet(TMDEOperation& Op, TIntegrityDataSet& DS, IIntegrityDisplay& S) {
  try {
    // P collects the files of the finished groups, C holds the current one. Both store addresses
    // of the iterator's items, so the items must stay where they are until the data set is
    // finished.
    TItems P, C;
    int N = 0;
    S.SetStatusText(NameOf(DS), 1);
    S.ShowAuxProgress(Op.DataSetsKO().Count() == 0 ? 0 : int64_t(Op.DataSetsKO().Items(0)->Files.Count()));
    TControlIntegrityOperationFilesOSIterator it(Op);
    while (it.MoveNext()) {
      TControlIntegrityItem& I = it.GetCurrent();
      TMDEFileAttributes& main = *I.FileInfo->Attrs();
      // Pending window messages are handled at counts 0, 100, 200 and so on, ahead of the stop
      // query, so that a stop the user has just asked for can be noticed by it.
      if (N % 100 == 0) S.ProcessMessages();
      if (S.StopRequested()) break;
      if (IsESDasESD(DS))
        LogText(StrFormat("\tКонтроль файла \"%s\". СТАРТ. %s", main.FullName().c_str(),
                          GetSystemResourcesText(false).c_str()),
                true);
      // Leaving before the count rises keeps files that were not given out of the numbering and
      // the checks of a data sample. An ESD judged as ESD keeps such files and reports them below.
      if (IsEVI(DS) && main.IsNotGive()) continue;
      // Holds until a name check gets a code below 100 and clears it. Conclude reads it at the end
      // of the same group, so it has to be set anew for each one.
      FNameByMaskChecked = true;
      C.clear();
      // The count must be taken before the group's first finding, or Conclude would miss what was
      // added in between.
      const int64_t E0 = FindingCount(Op, DS);
      // The downgrade has to come before the group is gathered, since the new type decides whether
      // the following files join it. It holds for the rest of the data set; groups already
      // concluded keep their records.
      if (IsESDasESD(DS) && (main.FileFmt() == ffTXT || main.FileFmt() == ffDBF)) DowngradeToESDasEVI(DS);
      ++N;
      S.SetAuxPosition(N);

      Step("Сбой подготовки списка файлов для указанного основного файла.", [&] {
        C.push_back(&I);
        if (!IsESDasESD(DS)) {
          // A data sample is one unit: the rest of the files join it.
          while (it.MoveNext()) {
            TControlIntegrityItem& next = it.GetCurrent();
            // The skip at the head of the outer loop does not see these files, so the rule for
            // files not given is repeated here. Both loops share one iterator, and this one runs
            // it to its end.
            if (IsEVI(DS) && next.FileInfo->Attrs()->IsNotGive()) continue;
            C.push_back(&next);
          }
        }
        RegisterFileList(DS, C, N);
      });
      // The files are examined here only when ProtocolPIExist answers no. The group's names limit
      // the work: an empty list would mean every file of the operation.
      if (!ProtocolPIExist()) {
        std::vector<std::string> names;
        for (TControlIntegrityItem* x : C) names.push_back(x->FileInfo->Attrs()->FullName());
        CheckOperationFilesAvailability(Op, names);
      }
      const bool many = C.size() > 1;
      if (IsESDasESD(DS)) {
        Step("Сбой контроля непредоставленных файлов.", [&] {
          for (TControlIntegrityItem* x : C) {
            if (S.StopRequested()) break;
            TMDEFileAttributes& a = *x->FileInfo->Attrs();
            if (!a.IsNotGive()) continue;
            a.Checked = false;
            FLog.Agent().AddError_LF({.Writer = FLog.OperInfo().PLogWriteBuff_LF,
                                      .DataSet = FLog.DataSet(DS.Run),
                                      .ErrorKind = errLOGICAL_INTEGRITY_FILES_OSNOTGIVE,
                                      .LogLevel = llDECISION_MAKING,
                                      .MsgPrfx = empNesootvS,
                                      .CriticalApply = true,
                                      .ErrMessage = To8(Variant(errLOGICAL_INTEGRITY_FILES_OSNOTGIVE,
                                                                HasCompanions(*x->FileInfo) ? 1 : 0,
                                                                NameInsert(kQ1, a.FullName(), many).c_str()))});
          }
        });
      }
      for (TControlIntegrityItem* x : C) {
        if (S.StopRequested()) break;
        CheckMainFileFormat(DS, *x, many);
      }
      if (IsESDasESD(DS)) {
        Step("Сбой выполнения контроля состава обязательных файлов.", [&] { CheckComposition(DS, *C[0], true); });
        Step("Сбой выполнения контроля состава не обязательных файлов.", [&] { CheckComposition(DS, *C[0], false); });
      }
      // No stop query interrupts this loop, so every main file name of the group has been checked
      // before Conclude reads FNameByMaskChecked.
      for (TControlIntegrityItem* x : C) CheckMainFileName(DS, *x, many);
      if (IsESDasESD(DS)) {
        CheckCompanionFileNames(DS, *C[0], true);
        CheckCompanionFileNames(DS, *C[0], false);
      }
      // C has to be compared before it joins P; the other way round every file would clash with
      // itself.
      CheckFileNamesUniqueness(DS, C, P);
      for (TControlIntegrityItem* x : C)
        if (std::find(P.begin(), P.end(), x) == P.end()) P.push_back(x);
      Conclude(DS, P, E0, Op);
      if (IsESDasESD(DS))
        LogText(StrFormat("\tКонтроль файла \"%s\". ФИНИШ. %s", it.GetCurrent().FileInfo->Attrs()->FullName().c_str(),
                          GetSystemResourcesText(false).c_str()),
                true);
    }
    S.SetStatusText("", 1);
    S.HideAuxProgress();
  } catch (...) {
    RaiseWrapped("Сбой выполнения логического контроля для ЭСД.");
  }
}

void TControlIntegrity::RegisterFileList(TIntegrityDataSet& DS, const TItems& C, int N) {
  if (C.empty()) return;
  // The group record and the file records carry empNONE, which NonconformityCount does not count,
  // so listing the files leaves the group's conclusion alone.
  FLog.Agent().AddError_LF({.Writer = FLog.OperInfo().PLogWriteBuff_LF,
                            .DataSet = FLog.DataSet(DS.Run),
                            .ErrorKind = errLOGICAL_INTEGRITY_FILES_FILEGROUP,
                            .LogLevel = llDECISION_MAKING,
                            .MsgPrfx = empNONE});
  if (!IsESDasESD(DS)) {
    // Numbering goes on from the group's count. If a data set was downgraded at its third file, N
    // is 3 and the gathered files are listed as 3, 4, 5.
    int number = N;
    for (TControlIntegrityItem* x : C) {
      TMDEFileAttributes& a = *x->FileInfo->Attrs();
      FLog.Agent().AddError_LF({.Writer = FLog.OperInfo().PLogWriteBuff_LF,
                                .DataSet = FLog.DataSet(DS.Run),
                                .ErrorKind = errLOGICAL_INTEGRITY_FILES_FILEINFO,
                                .LogLevel = llDECISION_MAKING,
                                .MsgPrfx = empNONE,
                                .FileName = To8(a.FullName()),
                                .ErrMessage = To8(Variant(errLOGICAL_INTEGRITY_FILES_FILEINFO, 4, number++,
                                                          ExtractFileName(a.FullName()).c_str(),
                                                          SizeText(SizeOf(a)).c_str()))});
    }
    return;
  }
  TMDEFileInfo& fi = *C[0]->FileInfo;
  TMDEFileAttributes& a = *fi.Attrs();
  std::string files = a.FullName();
  // A main file and its companions share one record, and this number counts within it: for N = 2
  // with one file in FilesOB and one in FilesVO the pairs are 2 and 1, 2 and 2, 2 and 3.
  int sub = 1;
  std::string msg = Variant(errLOGICAL_INTEGRITY_FILES_FILEINFO, HasCompanions(fi) ? 1 : 0, N, sub++,
                            ExtractFileName(a.FullName()).c_str(), SizeText(SizeOf(a)).c_str());
  // Each call adds one line to both the file names and the message, which keeps the two lists in
  // the same order.
  const auto companion = [&](TMDEFileAttributes& c, int variant) {
    files += "\r\n" + c.FullName();
    msg += "\r\n\t" + Variant(errLOGICAL_INTEGRITY_FILES_FILEINFO, variant, N, sub++,
                              ExtractFileName(c.FullName()).c_str(), SizeText(SizeOf(c)).c_str());
  };
  for (int32_t i = 0; i < fi.FilesOB().Count(); ++i) companion(*fi.FilesOB()[i]->Attrs(), 2);
  for (int32_t i = 0; i < fi.FilesVO().Count(); ++i) companion(*fi.FilesVO()[i]->Attrs(), 3);
  FLog.Agent().AddError_LF({.Writer = FLog.OperInfo().PLogWriteBuff_LF,
                            .DataSet = FLog.DataSet(DS.Run),
                            .ErrorKind = errLOGICAL_INTEGRITY_FILES_FILEINFO,
                            .LogLevel = llDECISION_MAKING,
                            .MsgPrfx = empNONE,
                            .FileName = To8(files),
                            .ErrMessage = To8(msg)});
}

// Walks the data sets of the operation but examines only the main files listed in Names, together
// with their companions; an empty Names takes in all. Names are compared with ASCII letters
// upper-cased, so other letters must agree in case.
void TControlIntegrity::CheckOperationFilesAvailability(TMDEOperation& Op, const std::vector<std::string>& Names) {
  try {
    std::vector<std::string> keys;
    for (const std::string& n : Names) keys.push_back(AsciiUpperCopy(n));
    const auto inScope = [&](const std::string& name) {
      return keys.empty() || std::find(keys.begin(), keys.end(), AsciiUpperCopy(name)) != keys.end();
    };
    const auto check = [&](TMDEFileAttributes& a) {
      const std::string key = AsciiUpperCopy(a.FullName());
      auto found = FLF_FileListPIFilter.find(key);
      if (found != FLF_FileListPIFilter.end()) return found;
      // The entry is made as false before the examination and corrected after it, so an exception
      // in between cannot leave the name recorded as available.
      auto slot = FLF_FileListPIFilter.emplace(key, false).first;
      CheckFileAvailability(a);
      slot->second = a.Checked;
      return slot;
    };
    TMDEDataSetsKO& kos = Op.DataSetsKO();
    for (int32_t k = 0; k < kos.Count(); ++k)
      for (int32_t f = 0; f < kos.Items(k)->Files.Count(); ++f) {
        TMDEFileInfo* fi = kos.Items(k)->Files[f];
        TMDEFileAttributes& main = *fi->Attrs();
        if (!inScope(main.FullName())) continue;
        const std::string key = AsciiUpperCopy(main.FullName());
        auto known = FLF_FileListPIFilter.find(key);
        if (known != FLF_FileListPIFilter.end()) {
          // The same path may be met through another attribute object, so the remembered result is
          // copied into this one. The companions are not visited again.
          main.Checked = known->second;
          continue;
        }
        check(main);
        for (int32_t i = 0; i < fi->FilesOB().Count(); ++i) check(*fi->FilesOB()[i]->Attrs());
        for (int32_t i = 0; i < fi->FilesVO().Count(); ++i) check(*fi->FilesVO()[i]->Attrs());
      }
  } catch (...) {
    RaiseWrapped("Сбой контроля доспности файлов операции.");
  }
}

// XML passes. TXT and DBF pass in an EVI data set but give empNesootv when an ESD is judged as
// EVI. A format outside these three is a finding with empNesootvS whatever the type, and it clears
// Checked.
void TControlIntegrity::CheckMainFileFormat(TIntegrityDataSet& DS, TControlIntegrityItem& Item, bool ShowName) {
  try {
    TMDEFileAttributes& a = *Item.FileInfo->Attrs();
    const enumFormatFile F = a.FileFmt();
    bool finding = false;
    enumErrorMsgPrefix prefix = empNesootvS;
    if (F == ffTXT || F == ffDBF || F == ffXML) {
      if (DS.TypeOperationData == todESDasESD && F != ffXML) finding = true;
      if (DS.TypeOperationData == todESDasEVI && F != ffXML) {
        finding = true;
        prefix = empNesootv;
      }
    } else {
      a.Checked = false;
      finding = true;
    }
    if (!finding) return;
    const int variant = IsESDasESD(DS) && HasCompanions(*Item.FileInfo) ? 1 : 0;
    FLog.Agent().AddError_LF({.Writer = FLog.OperInfo().PLogWriteBuff_LF,
                              .DataSet = FLog.DataSet(DS.Run),
                              .ErrorKind = errLOGICAL_INTEGRITY_FILES_FORMAT,
                              .LogLevel = llDECISION_MAKING,
                              .MsgPrfx = prefix,
                              .FileName = To8(a.FullName()),
                              .ErrMessage = To8(Variant(errLOGICAL_INTEGRITY_FILES_FORMAT, variant,
                                                        NameInsert(kQ1, a.FullName(), ShowName).c_str()))});
    // The same finding again for the developer, now with the folder. Criticality is applied in
    // this record alone, so one bad file weighs once and not twice.
    FLog.Agent().AddError_LF({.Writer = FLog.OperInfo().PLogWriteBuff_LF,
                              .DataSet = FLog.DataSet(DS.Run),
                              .ErrorKind = errLOGICAL_INTEGRITY_FILES_FORMAT,
                              .LogLevel = llDEVELOPER,
                              .MsgPrfx = prefix,
                              .CriticalApply = true,
                              .FileName = To8(a.FullName()),
                              .ErrMessage = To8(Variant(errLOGICAL_INTEGRITY_FILES_FORMAT, 2,
                                                        ExtractFilePath(a.FullName()).c_str()))});
  } catch (...) {
    RaiseWrapped("Сбой контроля формата основного файла.");
  }
}

// Counts the list entries that no companion file fits. Entries are tried in their order and take
// every free file they match: with three entries and two files that both fit the first, entries
// two and three go without and missing becomes 2.
void TControlIntegrity::CheckComposition(TIntegrityDataSet& DS, TControlIntegrityItem& Item, bool Mandatory) {
  TMDOFileSettingsDOP& list = Mandatory ? static_cast<TMDOFileSettingsDOP&>(Item.FileSetting->FileSettingsOB())
                                        : static_cast<TMDOFileSettingsDOP&>(Item.FileSetting->FileSettingsVO());
  // With the switch in another position the list is not checked, neither here nor in
  // CheckCompanionFileNames.
  if (list.LogicControl != flcControlOn) return;
  std::vector<std::string> names;
  if (Mandatory)
    for (int32_t i = 0; i < Item.FileInfo->FilesOB().Count(); ++i)
      names.push_back(Item.FileInfo->FilesOB()[i]->Attrs()->FullName());
  else
    for (int32_t i = 0; i < Item.FileInfo->FilesVO().Count(); ++i)
      names.push_back(Item.FileInfo->FilesVO()[i]->Attrs()->FullName());
  // A file matched by one entry is not tried again; one entry may take
  // several files.
  std::vector<bool> taken(names.size(), false);
  int missing = 0;
  for (const auto& entry : list.Items) {
    // An entry without a mask describes no file.
    if (entry->FileMask.empty()) continue;
    bool matched = false;
    for (size_t i = 0; i < names.size(); ++i) {
      if (taken[i]) continue;
      int pf = 0, ps = 0;
      std::string text;
      // Any code but 0 is a plain miss here. Codes below 100 are reported by
      // CheckCompanionFileNames, which runs later over the same list.
      if (MatchName(names[i], entry->FileMask, pf, ps, text) == 0) {
        taken[i] = true;
        matched = true;
      }
    }
    if (!matched) ++missing;
  }
  if (missing > 0)
    FLog.Agent().AddError_LF({.Writer = FLog.OperInfo().PLogWriteBuff_LF,
                              .DataSet = FLog.DataSet(DS.Run),
                              .ErrorKind = Mandatory ? errLOGICAL_INTEGRITY_FILES_CONTENT_OB
                                                   : errLOGICAL_INTEGRITY_FILES_CONTENT_VO,
                              .LogLevel = llDECISION_MAKING,
                              .MsgPrfx = empNesootv,
                              .CriticalApply = true,
                              .ErrMessage = To8(Variant(
                                  Mandatory ? errLOGICAL_INTEGRITY_FILES_CONTENT_OB : errLOGICAL_INTEGRITY_FILES_CONTENT_VO,
                                  0, missing))});
}

void TControlIntegrity::CheckFileNamesUniqueness(TIntegrityDataSet& DS, const TItems& Current, const TItems& Previous) {
  try {
    // Types that come after todESDasEVI in the enumeration are not compared, so the order of its
    // values matters here.
    if (DS.TypeOperationData > todESDasEVI) return;
    const auto key = [&](TControlIntegrityItem* x) {
      const std::string name = ExtractFileName(x->FileInfo->Attrs()->FullName());
      // An ESD compares names with their extension, the other types without it and without outer
      // spaces: a.xml and a.txt differ for an ESD but both become a for a data sample.
      if (IsESDasESD(DS)) return name;
      const size_t dot = name.rfind('.');
      std::string k = dot == std::string::npos ? name : name.substr(0, dot);
      const size_t b = k.find_first_not_of(' '), e = k.find_last_not_of(' ');
      return b == std::string::npos ? std::string() : k.substr(b, e - b + 1);
    };
    bool clash = false;
    for (TControlIntegrityItem* c : Current)
      for (TControlIntegrityItem* p : Previous)
        if (key(c) == key(p)) clash = true;
    // Only a group of several files can clash within itself. The keys are upper-cased for ASCII
    // letters, so A.xml and a.xml meet, and the first repeat is enough since one finding covers
    // the group.
    if (!clash && Current.size() > 1) {
      std::vector<std::string> seen;
      for (TControlIntegrityItem* c : Current) {
        const std::string k = AsciiUpperCopy(key(c));
        if (std::find(seen.begin(), seen.end(), k) != seen.end()) {
          clash = true;
          break;
        }
        seen.push_back(k);
      }
    }
    // empInformation stays outside NonconformityCount, so equal names are told to the user without
    // changing the variant Conclude picks.
    if (clash)
      FLog.Agent().AddError_LF({.Writer = FLog.OperInfo().PLogWriteBuff_LF,
                                .DataSet = FLog.DataSet(DS.Run),
                                .ErrorKind = errLOGICAL_INTEGRITY_FILES_NOTUNIQUE,
                                .LogLevel = llDECISION_MAKING,
                                .MsgPrfx = empInformation,
                                .CriticalApply = true,
                                .ErrMessage = To8(Variant(errLOGICAL_INTEGRITY_FILES_NOTUNIQUE, IsEVI(DS) ? 0 : 1))});
  } catch (...) {
    RaiseWrapped("Сбой выполнения контроля уникальности имен файлов.");
  }
}

// Writes the one closing record of the group. A name check that got a code below 100 takes
// precedence: FSessionStop is raised and the number of findings is not looked at.
void TControlIntegrity::Conclude(TIntegrityDataSet& DS, const TItems& P, int64_t E0, TMDEOperation& Op) {
  if (!FNameByMaskChecked) {
    FSessionStop = true;
    int variant = 2;
    if (IsESDasESD(DS)) {
      bool companions = false;
      Step("Сбой проверки наличия ОБ, ВО файлов.", [&] {
        for (TControlIntegrityItem* x : P)
          if (HasCompanions(*x->FileInfo)) companions = true;
      });
      variant = companions ? 1 : 0;
    } else if (DS.TypeOperationData == todESDasEVI) {
      variant = 3;
    }
    FLog.Agent().AddError_LF({.Writer = FLog.OperInfo().PLogWriteBuff_LF,
                              .DataSet = FLog.DataSet(DS.Run),
                              .ErrorKind = errLOGICAL_INTEGRITY_FILES_RESULT_NO_MASK,
                              .LogLevel = llDECISION_MAKING,
                              .MsgPrfx = empZakluch,
                              .CriticalApply = true,
                              .ErrMessage = To8(Variant(errLOGICAL_INTEGRITY_FILES_RESULT_NO_MASK, variant))});
    return;
  }
  // Findings added since E0 move the variant by two: a data sample gives 0 or 2, the other types 1
  // or 3. An ESD with one format finding has a count above E0 and so gets 1 + 2 = 3.
  const bool same = FindingCount(Op, DS) == E0;
  const int variant = (IsEVI(DS) ? 0 : 1) + (same ? 0 : 2);
  FLog.Agent().AddError_LF({.Writer = FLog.OperInfo().PLogWriteBuff_LF,
                            .DataSet = FLog.DataSet(DS.Run),
                            .ErrorKind = errLOGICAL_INTEGRITY_FILES_RESULT_YES,
                            .LogLevel = llDECISION_MAKING,
                            .MsgPrfx = empZakluch,
                            .CriticalApply = true,
                            .ErrMessage = To8(Variant(errLOGICAL_INTEGRITY_FILES_RESULT_YES, variant))});
}

// ---------------------------------------------------------------------------
// Name checks

int TControlIntegrity::MatchName(const std::string& FullName, const std::string& Mask, int& PosFormat, int& PosName,
                                 std::string& ErrorText) {
  // Masks are windows-1251; the name is converted to it before both are
  // upper-cased (ASCII letters, as the format language expects).
  const std::string name = AsciiUpperCopy(Utf8ToCp1251(ExtractFileName(FullName)));
  const std::string mask = AsciiUpperCopy(Mask);
  // Both texts are in a one-byte encoding by now, so the byte lengths passed are also character
  // counts.
  StrDll.ResultStringFormat(name.c_str(), int(name.size()), mask.c_str(), int(mask.size()));
  // The outcome is left in fields of StrDll that the next call uses again, so code, positions and
  // text are copied out at once. Callers rely on 0 for a match.
  const int code = StrDll.fStrFmt->err;
  PosFormat = StrDll.fStrFmt->i_f;
  PosName = StrDll.fStrFmt->i_s;
  ErrorText = code ? Cp1251ToUtf8(StrDll.StrError(code)) : std::string();
  return code;
}

// Works in two steps: the name against the mask, then its parts against the template. A setting
// without a mask goes straight to the second step, and one with fntNONE ends after the first.
void TControlIntegrity::CheckMainFileName(TIntegrityDataSet& DS, TControlIntegrityItem& F, bool many) {
  try {
    TMDEFileAttributes& a = *F.FileInfo->Attrs();
    const std::string& mask = F.FileSetting->FileMask;
    const bool companions = HasCompanions(*F.FileInfo);
    if (!mask.empty()) {
      int pf = 0, ps = 0;
      std::string text;
      const int code = MatchName(a.FullName(), mask, pf, ps, text);
      const int V = IsEVI(DS) ? 2 : (IsESDasESD(DS) && companions ? 1 : 0);
      const int W = IsESDasESD(DS) && companions ? 5 : 4;
      const std::string maskText = Cp1251ToUtf8(mask);
      const std::string q2 = NameInsert(kQ2, a.FullName(), many);
      // Codes from 1 to 99 are reported with the place in the mask and lead Conclude to set
      // FSessionStop. Codes above 100 are reported with the place in the name and count as
      // ordinary findings.
      if (code > 0 && code < 100) {
        FNameByMaskChecked = false;
        RegisterNameMaskLevels(FLog.Agent(),
                               {.Writer = FLog.OperInfo().PLogWriteBuff_LF,
                                .DataSet = FLog.DataSet(DS.Run),
                                .ErrorKind = errLOGICAL_INTEGRITY_FILES_MASK_OS,
                                .MsgPrfx = empNesootvS,
                                .FileName = To8(a.FullName())},
                               Variant(errLOGICAL_INTEGRITY_FILES_MASK_OS, V, q2.c_str()),
                               Variant(errLOGICAL_INTEGRITY_FILES_MASK_OS, W, pf, text.c_str()),
                               Variant(errLOGICAL_INTEGRITY_FILES_MASK_OS, 6, maskText.c_str()));
      } else if (code > 100) {
        RegisterNameMaskLevels(FLog.Agent(),
                               {.Writer = FLog.OperInfo().PLogWriteBuff_LF,
                                .DataSet = FLog.DataSet(DS.Run),
                                .ErrorKind = errLOGICAL_INTEGRITY_FILES_NAME_OS,
                                .MsgPrfx = empNesootv,
                                .FileName = To8(a.FullName())},
                               Variant(errLOGICAL_INTEGRITY_FILES_NAME_OS, V, q2.c_str()),
                               Variant(errLOGICAL_INTEGRITY_FILES_NAME_OS, W, ps, text.c_str()),
                               Variant(errLOGICAL_INTEGRITY_FILES_NAME_OS, 6, pf, maskText.c_str()));
      }
      // A name that does not fit its mask is not taken apart by the template, so one misnamed file
      // does not gather follow-up findings.
      if (code != 0) return;
    }
    if (F.FileSetting->FileNameTmpl == fntNONE) return;
    const enumFileNameTempl templ = F.FileSetting->FileNameTmpl;
    const int v = IsEVI(DS) ? 1 : 0;
    const auto reg = [&](TReservedErrorKind kind, const std::string& msg) {
      FLog.Agent().AddError_LF({.Writer = FLog.OperInfo().PLogWriteBuff_LF,
                                .DataSet = FLog.DataSet(DS.Run),
                                .ErrorKind = kind,
                                .LogLevel = llDECISION_MAKING,
                                .MsgPrfx = empNesootv,
                                .CriticalApply = true,
                                .FileName = To8(a.FullName()),
                                .ErrMessage = To8(msg)});
    };
    // The three template checks are independent: each runs whatever the one before found, so one
    // name may leave three findings.
    if (!ESDFileNameDocIdValid(*F.FileInfo, templ))
      reg(errLOGICAL_INTEGRITY_FILES_NAME_OS_CODE,
          Variant(errLOGICAL_INTEGRITY_FILES_NAME_OS_CODE, v, NameInsert(kQ2, a.FullName(), many).c_str()));
    std::string list;
    int count = 0;
    // True means that nothing is missing. On false the list and the count go into the message, the
    // list on the lines below the text.
    if (!ESDFileNameMissingParts(*F.FileInfo, templ, list, count))
      reg(errLOGICAL_INTEGRITY_FILES_NAME_OS_CONT,
          Variant(errLOGICAL_INTEGRITY_FILES_NAME_OS_CONT, v, NameInsert(kQ1, a.FullName(), many).c_str(), count) +
              "\r\n" + list);
    if (!ESDFileNameInvalidParts(*F.FileInfo, templ, list))
      reg(errLOGICAL_INTEGRITY_FILES_NAME_OS_FRMT,
          Variant(errLOGICAL_INTEGRITY_FILES_NAME_OS_FRMT, v, NameInsert(kQ1, a.FullName(), many).c_str()) + "\r\n" +
              list);
  } catch (...) {
    RaiseWrapped("Сбой выполнения контроля имени основного файла на соответствие маске.");
  }
}

// Tries every file against every mask. U ends with the files no mask took, M with the masks no
// file fits. With files f1 and f2 and masks m1 and m2, where only f1 fits m1, U keeps f2 and M
// keeps m2, and each gets a record.
void TControlIntegrity::CheckCompanionFileNames(TIntegrityDataSet& DS, TControlIntegrityItem& F, bool Mandatory) {
  try {
    TMDEFileInfo& fi = *F.FileInfo;
    const int32_t files = Mandatory ? fi.FilesOB().Count() : fi.FilesVO().Count();
    TMDOFileSettingsDOP& list = Mandatory ? static_cast<TMDOFileSettingsDOP&>(F.FileSetting->FileSettingsOB())
                                          : static_cast<TMDOFileSettingsDOP&>(F.FileSetting->FileSettingsVO());
    // Without companion files there is nothing to compare; CheckComposition has already counted
    // the entries left without a file.
    if (files == 0 || list.Items.empty() || list.LogicControl != flcControlOn) return;
    const TReservedErrorKind maskKind = Mandatory ? errLOGICAL_INTEGRITY_FILES_MASK_OB : errLOGICAL_INTEGRITY_FILES_MASK_VO;
    const TReservedErrorKind nameKind = Mandatory ? errLOGICAL_INTEGRITY_FILES_NAME_OB : errLOGICAL_INTEGRITY_FILES_NAME_VO;
    std::vector<std::string> all, U, M;
    for (int32_t i = 0; i < files; ++i)
      all.push_back(Mandatory ? fi.FilesOB()[i]->Attrs()->FullName() : fi.FilesVO()[i]->Attrs()->FullName());
    U = all;
    for (const auto& entry : list.Items) {
      if (entry->FileMask.empty()) continue;
      const std::string maskText = Cp1251ToUtf8(entry->FileMask);
      M.push_back(maskText);
      // The loop runs over all and not over U, because a file taken by one mask may also satisfy a
      // later one, and because U loses elements while the loop is running.
      for (const std::string& name : all) {
        int pf = 0, ps = 0;
        std::string text;
        const int code = MatchName(name, entry->FileMask, pf, ps, text);
        if (code == 0) {
          auto u = std::find(U.begin(), U.end(), name);
          if (u != U.end()) U.erase(u);
          auto m = std::find(M.begin(), M.end(), maskText);
          if (m != M.end()) M.erase(m);
        } else if (code < 100) {
          // A code above 100 is not reported on the spot, since the name may still fit another
          // mask; if it fits none, it stays in U. A code below 100 is reported at once, for each
          // name tried against the mask.
          FNameByMaskChecked = false;
          RegisterNameMaskLevels(FLog.Agent(),
                                 {.Writer = FLog.OperInfo().PLogWriteBuff_LF,
                                  .DataSet = FLog.DataSet(DS.Run),
                                  .ErrorKind = maskKind,
                                  .MsgPrfx = empNesootvS,
                                  .FileName = To8(name)},
                                 Variant(maskKind, 0),
                                 Variant(maskKind, 1, pf, text.c_str(), ExtractFileName(name).c_str()),
                                 Variant(maskKind, 2, maskText.c_str()));
        }
      }
    }
    if (M.empty() && U.empty()) return;
    FLog.Agent().AddError_LF({.Writer = FLog.OperInfo().PLogWriteBuff_LF,
                              .DataSet = FLog.DataSet(DS.Run),
                              .ErrorKind = nameKind,
                              .LogLevel = llDECISION_MAKING,
                              .MsgPrfx = empNesootv,
                              .ErrMessage = To8(Variant(nameKind, 0))});
    for (const std::string& m : M)
      FLog.Agent().AddError_LF({.Writer = FLog.OperInfo().PLogWriteBuff_LF,
                                .DataSet = FLog.DataSet(DS.Run),
                                .ErrorKind = nameKind,
                                .LogLevel = llSPECIFICATION,
                                .MsgPrfx = empNesootv,
                                .ErrMessage = To8(Variant(nameKind, 1, m.c_str()))});
    for (const std::string& u : U)
      FLog.Agent().AddError_LF({.Writer = FLog.OperInfo().PLogWriteBuff_LF,
                                .DataSet = FLog.DataSet(DS.Run),
                                .ErrorKind = nameKind,
                                .LogLevel = llSPECIFICATION,
                                .MsgPrfx = empNesootv,
                                .ErrMessage = To8(Variant(nameKind, 2, u.c_str()))});
    if (!M.empty()) {
      std::string masks;
      // Numbers from 1, with a semicolon between entries and a full stop after the last: masks a
      // and b give 1. "a"; and, on a new line after a tab, 2. "b".
      for (size_t i = 0; i < M.size(); ++i)
        masks += (i ? "\r\n\t" : "") + StrFormat("%d. \"%s\"", int(i + 1), M[i].c_str()) + (i + 1 < M.size() ? ";" : ".");
      FLog.Agent().AddError_LF({.Writer = FLog.OperInfo().PLogWriteBuff_LF,
                                .DataSet = FLog.DataSet(DS.Run),
                                .ErrorKind = nameKind,
                                .LogLevel = llDEVELOPER,
                                .MsgPrfx = empNesootv,
                                .CriticalApply = true,
                                .ErrMessage = To8(Variant(nameKind, 3) + masks)});
    }
  } catch (...) {
    RaiseWrapped(Mandatory ? "Сбой выполнения контроля обязательных файлов на соотвествие маскам."
                           : "Сбой выполнения контроля возможных файлов на соотвествие маскам.");
  }
}

}  // namespace zavek
