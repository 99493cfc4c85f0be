#pragma once
// What the metadata editor does to the application's current project around
// its window: a new session first, so that nothing of the last control run is
// left behind; the CFG watch held off while the administrator edits (the
// editor writes the very files the watch would report); the project emptied
// of the control run's file name and contents, so the editor starts from the
// metadata alone. At the end, whichever way the window closed, the project is
// emptied again, the watch released and a new session started, so the main
// window never shows the editor's project as if a control run had loaded it.
//
//   TEditorProjectScope scope(App);
//   if (!scope.Project()) return;          // no current project: no editor
//   TMetadataEditorPresenter editor(*scope.Project(), ...);
namespace zavek {

class IProjectApplication;
class TMDProject;

class TEditorProjectScope {
 public:
  explicit TEditorProjectScope(IProjectApplication& App);
  ~TEditorProjectScope();
  TEditorProjectScope(const TEditorProjectScope&) = delete;
  TEditorProjectScope& operator=(const TEditorProjectScope&) = delete;

  // The project the editor works on; nullptr when the application had none,
  // and then the scope did nothing and undoes nothing.
  TMDProject* Project() const { return FProject; }

 private:
  void Release();

  IProjectApplication& FApp;
  TMDProject* FProject;
};

}  // namespace zavek
