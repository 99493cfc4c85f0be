#include "metadata/cfg/ProfileCFG.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "Common/Sy/SyProperty.h"
#include "Common/Sy/SyRegistry.h"
#include "Common/Sy/SyTreeNode.h"
#include "metadata/cfg/MDReader.h"
#include "platform/AsciiCase.h"
#include "platform/Calendar.h"
#include "platform/Cp1251.h"
#include "platform/Cp1251Case.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "services/FileRoutines.h"

namespace zavek {

constexpr TSyPropInfo kCFGInfoProps[] = {
    SyStored<&TCFGInfo::PathStored>(SyProp<&TCFGInfo::fPath>("FILEPATH")),
};
constexpr TSyPropInfo kCollectCFGsProps[] = {
    SyDateProp<&TCollectCFGs::fDateTimeModified>("DateTimeModified"),
};

constinit const TSyClassInfo TRootFileList::ClassInfo = SyClassInfo<TRootFileList, TMDObj>("TRootFileList");
constinit const TSyClassInfo TCFGInfo::ClassInfo = SyClassInfo<TCFGInfo, TRootFileList>("TCFGInfo", kCFGInfoProps);
constinit const TSyClassInfo TCollectCFGs::ClassInfo =
    SyClassInfo<TCollectCFGs, TRootFileList>("TCollectCFGs", kCollectCFGsProps);
constinit const TSyClassInfo TProfileInfo::ClassInfo = SyClassInfo<TProfileInfo, TRootFileList>("TProfileInfo");
constinit const TSyClassInfo TProfileCFGManager::ClassInfo =
    SyClassInfo<TProfileCFGManager, TRootFileList>("TProfileCFGManager");

namespace {

constexpr char kProfileFileName[] = "CFGProfile.xml";

// The element names of a profile file, registered for one load, save or copy.
class TProfileTags {
 public:
  TProfileTags() {
    RegisterSyClass(&TProfileInfo::ClassInfo, "PROFILEINFO");
    RegisterSyClass(&TCollectCFGs::ClassInfo, "CFGCOLLECT");
    RegisterSyClass(&TCFGInfo::ClassInfo, "ITEM");
  }
  ~TProfileTags() {
    UnRegisterSyClass(&TProfileInfo::ClassInfo, "PROFILEINFO");
    UnRegisterSyClass(&TCollectCFGs::ClassInfo, "CFGCOLLECT");
    UnRegisterSyClass(&TCFGInfo::ClassInfo, "ITEM");
  }
};

// Paths and display lines compare with letter case ignored, Cyrillic
// letters included.
std::string CaseKey(const std::string& utf8) { return Cp1251UpperCopy(Utf8ToCp1251(utf8)); }
bool SameName(const std::string& a, const std::string& b) { return CaseKey(a) == CaseKey(b); }

// Stored paths are relative to the program's folder; the files are looked
// for there, whatever the process's current folder is.
std::string ResolvedPath(const std::string& stored) { return ExpandPath(ProgramFolder(), stored); }

}  // namespace

std::string GetCfgSessionName(const std::string& FileName) {
  if (!IsExistingFile(FileName)) return {};
  for (int wait = 0; wait < 6 && IsFileLocked(FileName); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::string text = ReadWholeFile(FileName);
  std::vector<std::string_view> lines;
  ForEachCfgLine(text, [&](std::string_view l) { lines.push_back(l); });
  // Comment and empty lines go, except the last line, which is never looked at.
  std::vector<std::string_view> kept;
  for (size_t i = 0; i < lines.size(); ++i)
    if (i + 1 == lines.size() || !(lines[i].empty() || lines[i].front() == '#')) kept.push_back(lines[i]);
  for (size_t i = 0; i < kept.size(); ++i) {
    if (!AsciiSameText(kept[i], "SESSIONINFO")) continue;
    if (i + 1 >= kept.size() || kept[i + 1].empty()) return {};
    std::string_view row = kept[i + 1];
    for (int field = 0; field < 5; ++field) {
      const size_t semi = row.find(';');
      if (semi == std::string_view::npos) return {};
      row.remove_prefix(semi + 1);
    }
    return std::string(row.substr(0, row.find(';')));
  }
  return {};
}

std::string CfgDisplayName(const std::string& path) {
  return ExtractFileName(path) + " - " + Cp1251ToUtf8(GetCfgSessionName(path));
}

std::vector<std::string> CfgFilesOfFolder(const std::string& folder) {
  std::vector<std::string> out;
  for (const std::string& name : ListFolder(folder)) {
    const std::string path = JoinPath(folder, name);
    if (AsciiSameText(ExtractFileExt(name), ".cfg") && IsExistingFile(path)) out.push_back(path);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// ---- Objects of the profile file

void TRootFileList::SaveItemsToTree(ISyTreeNode& Node) {
  for (const char* name : {"Id", "MDName"}) {
    const int i = Node.GetParamIndex(name);
    if (i >= 0) Node.DeleteParam(i);
  }
  TMDObj::SaveItemsToTree(Node);
}

bool TCFGInfo::CheckExistFile() const { return IsExistingFile(ResolvedPath(fPath)); }

const std::string& TCFGInfo::SESSIONNAME() {
  if (fName.empty()) fName = CfgDisplayName(ResolvedPath(fPath));
  return fName;
}

void TCollectCFGs::SetDateTimeModified(double value) {
  fDateTimeModified = value;
  fNeedUpdate = true;
}

TCFGInfo* TCollectCFGs::AddCfg(const std::string& NewName, const std::string& NewPath, bool ShowMsg) {
  const std::string stored = ExtractRelativePath(ProgramFolder(), NewPath);
  if (ShowMsg) {
    const int at = GetCFGIndex(stored);
    if (at >= 0) {
      ShowTaskMessage("Ошибка",
                      StrFormat("Добавляемая операция уже присутствует в списке в позиции %d!", at + 1), tmkError,
                      tbOk);
      return nullptr;
    }
  }
  auto item = std::make_unique<TCFGInfo>(stored, NewName);
  TCFGInfo* added = item.get();
  SetDateTimeModified(Now());
  Add(std::move(item));
  fNeedUpdate = true;
  return added;
}

bool TCollectCFGs::DeleteCfg(const std::string& Path) {
  const int at = GetCFGIndex(Path);
  if (at < 0) return false;
  Delete(at);
  SetDateTimeModified(Now());
  return true;
}

bool TCollectCFGs::Exists(const std::string& CFGName) const { return GetCFGIndex(CFGName) >= 0; }

int TCollectCFGs::GetCFGIndex(const std::string& Name) const {
  const std::string key = CaseKey(Name);
  for (int i = 0; i < Count(); ++i)
    if (auto* c = dynamic_cast<TCFGInfo*>(Get(i)); c && CaseKey(c->fPath) == key) return i;
  return -1;
}

TCFGInfo& TCollectCFGs::GetCfgInfo(int Idx) const {
  if (Idx < 0 || Idx >= Count()) throw Exception(StrFormat("Индекс списка за пределами допустимого (%d).", Idx));
  auto* c = dynamic_cast<TCFGInfo*>(Get(Idx));
  if (!c) throw Exception(StrFormat("Элемент списка %d не является описанием CFG файла.", Idx));
  return *c;
}

TCFGInfo* TCollectCFGs::GetCFGItem(const std::string& Name) const {
  const int at = GetCFGIndex(Name);
  return at < 0 ? nullptr : &GetCfgInfo(at);
}

std::string TCollectCFGs::GetCfgPathByName(const std::string& Name) const {
  const std::string key = CaseKey(Name);
  for (int i = 0; i < Count(); ++i)
    if (auto* c = dynamic_cast<TCFGInfo*>(Get(i)); c && CaseKey(c->SESSIONNAME()) == key) return c->fPath;
  return {};
}

TProfileInfo::TProfileInfo() { Add(std::make_unique<TCollectCFGs>()); }

TCollectCFGs* TProfileInfo::CFGCOLLECT() const {
  for (int i = 0; i < Count(); ++i)
    if (auto* c = dynamic_cast<TCollectCFGs*>(Get(i))) return c;
  return nullptr;
}

// ---- The manager of one folder

TProfileCFGManager::TProfileCFGManager(const std::string& aFolder, IFrameSelectCFG* aFrame) {
  if (aFolder.empty()) return;
  fFrame = aFrame;
  if (fFrame) fFrame->SetProfiler(this);
  fFullFileName = IncludeTrailingPathDelimiter(aFolder) + kProfileFileName;
  RelativePath = ExtractRelativePath(ProgramFolder(), aFolder);
  fInfo = std::make_unique<TProfileInfo>();
  LoadProfile();
}

void TProfileCFGManager::LoadProfile() {
  {
    TProfileTags tags;
    LoadObjectFromXml(fFullFileName, *fInfo, true);
  }
  // A file without a list holds an empty one.
  if (!fInfo->CFGCOLLECT()) fInfo->Add(std::make_unique<TCollectCFGs>());
  if (fFrame) fFrame->SetPath(ExtractFilePath(fFullFileName));
  TCollectCFGs& list = *fInfo->CFGCOLLECT();
  list.fNeedUpdate = false;
  for (int i = list.Count() - 1; i >= 0; --i) {
    auto* c = dynamic_cast<TCFGInfo*>(list.Get(i));
    if (!c) continue;
    c->fName.clear();
    if (c->CheckExistFile()) continue;
    list.Delete(i);
    list.SetDateTimeModified(Now());
  }
}

void TProfileCFGManager::ReadCFGDir(const std::string& Path) {
  if (fFrame) fFrame->SetPath(Path);
  TCollectCFGs* list = List();
  // A profile that lists files is never extended by a scan.
  if (list && !(IsExistingFile(fFullFileName) && list->Count() > 0))
    for (const std::string& file : CfgFilesOfFolder(Path)) list->AddCfg("", file, false);
  UpdateFrame();
}

bool TProfileCFGManager::RemoveCFG(const std::string& FileName) {
  TCollectCFGs* list = List();
  const bool removed = list && list->DeleteCfg(FileName);
  UpdateFrame();
  return removed;
}

void TProfileCFGManager::SaveProfile() {
  TCollectCFGs* list = List();
  if (!list || !list->fNeedUpdate) return;
  TProfileTags tags;
  SaveObjectToXml(fFullFileName, *fInfo);
  list->fNeedUpdate = false;
}

void TProfileCFGManager::UpdateFrame() {
  if (!fFrame) return;
  const int selected = std::max(fFrame->ItemIndex(), 0);
  fFrame->Clear();
  int widest = 0;
  if (TCollectCFGs* list = List())
    for (int i = 0; i < list->Count(); ++i) {
      auto* c = dynamic_cast<TCFGInfo*>(list->Get(i));
      // A vanished file stays listed but is not shown.
      if (!c || !c->CheckExistFile()) continue;
      c->fName.clear();
      const std::string& line = c->SESSIONNAME();
      fFrame->AddLine(line);
      widest = std::max(widest, fFrame->TextWidth(line));
    }
  fFrame->SetScrollWidth(widest + 5);
  fFrame->SetItemIndex(selected);
  fFrame->Repaint();
}

void TProfileCFGManager::SetFullFileName(const std::string& Value) {
  if (SameName(Value, fFullFileName)) return;
  const std::string oldName = ExtractFileName(ExcludeTrailingPathDelimiter(ExtractFilePath(fFullFileName)));
  const std::string newName = ExtractFileName(ExcludeTrailingPathDelimiter(Value));
  // The chapter's folder as given (a relative one lies below the program
  // folder).
  const std::string folder = ExcludeTrailingPathDelimiter(Value);
  fFullFileName = JoinPath(IsAbsolutePath(folder) ? folder : JoinPath(ProgramFolder(), folder), kProfileFileName);
  TCollectCFGs* list = List();
  if (!list) return;
  // The stored paths move with the folder: the list is written again.
  if (list->Count() > 0) list->fNeedUpdate = true;
  for (int i = 0; i < list->Count(); ++i) {
    auto* c = dynamic_cast<TCFGInfo*>(list->Get(i));
    if (!c) continue;
    // Only a whole component equal to the old name is renamed, the first one.
    std::string& p = c->fPath;
    size_t start = 0;
    while (start <= p.size()) {
      size_t end = start;
      while (end < p.size() && !IsPathDelimiter(p[end])) ++end;
      if (p.compare(start, end - start, oldName) == 0) {
        p.replace(start, end - start, newName);
        break;
      }
      start = end + 1;
    }
  }
}

void TProfileCFGManager::Assign(const TProfileCFGManager& Src) {
  fFullFileName = Src.fFullFileName;
  if (!fInfo) fInfo = std::make_unique<TProfileInfo>();
  if (!Src.fInfo) return;
  {
    TProfileTags tags;
    fInfo->TSyPersistent::Assign(Src.fInfo.get());
  }
  if (!fInfo->CFGCOLLECT()) fInfo->Add(std::make_unique<TCollectCFGs>());
  if (TCollectCFGs* src = Src.List()) fInfo->CFGCOLLECT()->SetDateTimeModified(src->DateTimeModified());
}

}  // namespace zavek
