#pragma once
// What the operation designer's nested dialogs share: a working copy of the
// caller's project taken synchronously on opening, the edited operation
// taken from it by position (never kept across a copy), an edit counter so
// that the copy is compared with the caller's project only when an edit
// moved it, and the closing question. A dialog answers 1 only when it wrote
// its copy back (or, opened by a conversion, accepts the converted project
// it was given); 2 otherwise.
#include <memory>
#include <optional>
#include <string>

namespace zavek {

class TMDDSLink;
class TMDProject;

class TOperationCopyDialog {
 public:
  TOperationCopyDialog(TMDProject& Project, int LinkIndex, bool IsConvert);
  virtual ~TOperationCopyDialog();
  TOperationCopyDialog(const TOperationCopyDialog&) = delete;
  TOperationCopyDialog& operator=(const TOperationCopyDialog&) = delete;

  TMDProject& CurProject() const { return FCur; }
  TMDProject& ChangedProject() const { return *FChanged; }
  TMDDSLink& EditLink() const;
  int LinkIndex() const { return FLinkIndex; }
  bool IsConvert() const { return FIsConvert; }

  void Edited() { ++FEdits; }
  // ChangedProject differs from CurProject; compared once per edit batch.
  bool IsChange();
  bool SaveEnabled() { return FIsConvert || IsChange(); }
  int Comparisons() const { return FComparisons; }

  // "Сохранить", "Отмена" and the close box: the result, or none while the
  // dialog stays open.
  std::optional<int> PressSave() { return CloseWith(true); }
  std::optional<int> PressCancel() { return CloseWith(false); }

 protected:
  // Called after "Да" wrote the copy back.
  virtual void AfterWriteBack() {}
  // The copy is written back and the dialog closes with 1.
  int CommitFrom(TMDProject& Source);

 private:
  std::optional<int> CloseWith(bool SaveButton);
  TMDProject& FCur;
  std::unique_ptr<TMDProject> FChanged;
  int FLinkIndex;
  bool FIsConvert;
  int FEdits = 0, FCheckedEdits = 0, FComparisons = 0;
  bool FDiffers = false;
};

}  // namespace zavek
