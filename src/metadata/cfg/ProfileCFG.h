#pragma once
// The profile of one folder of CFG files: the list the work-mode and CFG
// choice dialog shows on the folder's tab, kept as "CFGProfile.xml" in the
// folder. Entries store their paths relative to the program's folder; each
// shows as "<file name> - <control-session name>", the name read from the
// file's SESSIONINFO row at every refresh.
//
//   TProfileCFGManager profile(folder, &frame);   // loads the profile file
//   if (!profileFileExisted) profile.ReadCFGDir(folder);
//   ...
//   profile.SaveProfile();                        // writes only a changed list
#include <memory>
#include <string>
#include <vector>

#include "vocabulary/MDObj.h"

namespace zavek {

class TProfileCFGManager;

// The sixth field of the row after the line "SESSIONINFO" (comment and empty
// lines left out); empty when the file does not exist or has no such row. A
// file another process holds is waited for up to six times 500 ms and then
// read all the same.
std::string GetCfgSessionName(const std::string& FileName);
// "<file name> - <session name>".
std::string CfgDisplayName(const std::string& path);
// The paths of the "*.cfg" files directly in the folder (the extension in
// any letter case), sorted by path in byte order, capitals first.
std::vector<std::string> CfgFilesOfFolder(const std::string& folder);

// The tab of one folder as the profile fills it: a list box of display
// lines, the folder text and the link back to the profile. The window
// program binds it to its widgets; tests bind it to a plain list.
class IFrameSelectCFG {
 public:
  virtual ~IFrameSelectCFG() = default;
  virtual void SetPath(const std::string& path) = 0;
  virtual void SetProfiler(TProfileCFGManager* profiler) = 0;
  // The selected line, -1 for none.
  virtual int ItemIndex() const = 0;
  // A position beyond the lines selects nothing.
  virtual void SetItemIndex(int index) = 0;
  virtual void Clear() = 0;
  virtual void AddLine(const std::string& text) = 0;
  virtual int TextWidth(const std::string& text) const = 0;
  virtual void SetScrollWidth(int width) = 0;
  virtual void Repaint() = 0;
};

// The objects of a profile file write neither identifier nor name.
class TRootFileList : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

 protected:
  void SaveItemsToTree(ISyTreeNode& Node) override;
  // Its item hook removes the identifier parameters of the node.
  bool CopiesDirectly() const override { return false; }
};

// One known CFG file.
class TCFGInfo : public TRootFileList {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TCFGInfo() = default;
  TCFGInfo(std::string aPath, std::string aName) : fPath(std::move(aPath)), fName(std::move(aName)) {}

  // The path as stored, relative to the program's folder when it lies there.
  std::string fPath;
  // The cached display line; emptied by every refresh.
  std::string fName;

  bool CheckExistFile() const;
  // The display line, read from the file when the cache is empty.
  const std::string& SESSIONNAME();
  bool PathStored() const { return !fPath.empty(); }
};

// The known CFG files in list order.
class TCollectCFGs : public TRootFileList {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  bool fNeedUpdate = false;
  double fDateTimeModified = 0;

  double DateTimeModified() const { return fDateTimeModified; }
  // Every change stamps the list and marks it for saving.
  void SetDateTimeModified(double value);

  // Stores NewPath relative to the program's folder. With ShowMsg a path
  // already listed (letter case ignored) is refused with a message and
  // nullptr.
  TCFGInfo* AddCfg(const std::string& NewName, const std::string& NewPath, bool ShowMsg);
  bool DeleteCfg(const std::string& Path);
  bool Exists(const std::string& CFGName) const;
  int GetCFGIndex(const std::string& Name) const;
  // Raises for a position outside the list.
  TCFGInfo& GetCfgInfo(int Idx) const;
  TCFGInfo* GetCFGItem(const std::string& Name) const;
  // The path of the first entry whose display line is Name; empty when none.
  std::string GetCfgPathByName(const std::string& Name) const;
};

// The root of a profile file: one list of known files.
class TProfileInfo : public TRootFileList {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TProfileInfo();
  // The first list child; nullptr for a file that holds none.
  TCollectCFGs* CFGCOLLECT() const;
};

class TProfileCFGManager : public TRootFileList {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  // An empty folder makes a manager without frame or profile, a target for
  // Assign. Otherwise the profile file of the folder is loaded.
  TProfileCFGManager() = default;
  TProfileCFGManager(const std::string& aFolder, IFrameSelectCFG* aFrame);

  TProfileInfo* Info() const { return fInfo.get(); }
  const std::string& FullFileName() const { return fFullFileName; }
  // Follows a renamed folder: the profile's path and the stored paths of
  // the entries take the new folder name.
  void SetFullFileName(const std::string& Value);
  IFrameSelectCFG* Frame() const { return fFrame; }
  std::string RelativePath;

  void Assign(const TProfileCFGManager& Src);
  // Fills a profile that lists nothing from the "*.cfg" files of the folder.
  void ReadCFGDir(const std::string& Path);
  bool RemoveCFG(const std::string& FileName);
  // Writes the profile file when the list changed.
  void SaveProfile();
  void UpdateFrame();
  std::string GetSessionName(const std::string& FileName) const { return GetCfgSessionName(FileName); }

 private:
  void LoadProfile();
  TCollectCFGs* List() const { return fInfo ? fInfo->CFGCOLLECT() : nullptr; }

  std::unique_ptr<TProfileInfo> fInfo;
  std::string fFullFileName;
  IFrameSelectCFG* fFrame = nullptr;
};

}  // namespace zavek
