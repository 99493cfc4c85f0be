#pragma once
// The wait animation: while long work blocks the main thread, a thread of its
// own keeps a small panel alive on the main thread with a caption, an
// animated strip and the elapsed time. The process holds at most one, started
// and stopped from any thread; requests apply in the order they come. What is drawn is the window
// program's: it installs a hook; without one (batch runs, tests) nothing is
// animated.
//
//   StartWorkAnimate("Подготовка к запуску...");
//   ... long work on the main thread ...
//   StopWorkAnimate();
#include <string>

namespace zavek {

// The panel as the window program draws it; every call comes on the main
// thread.
class IWorkAnimateHook {
 public:
  virtual ~IWorkAnimateHook() = default;
  // Some form is active and the application is not being destroyed.
  virtual bool CanAnimate() = 0;
  // Builds, places and shows the panel (225 pixels wide).
  virtual void ShowPanel() = 0;
  // The caption's width in pixels on the panel's canvas.
  virtual int CaptionWidth(const std::string& Caption) = 0;
  virtual void SetPanelWidth(int Width) = 0;
  // One frame: the caption at the top, the elapsed time "hh:mm:ss" at the
  // bottom, strip frame Step in the middle.
  virtual void DrawFrame(const std::string& Caption, const std::string& Elapsed, int Step) = 0;
  // Hides and frees the panel.
  virtual void HidePanel() = 0;
};

// The hook in use (not owned); nullptr: no animation.
IWorkAnimateHook* SetWorkAnimateHook(IWorkAnimateHook* Hook);

// Starts the animation when none runs and the hook allows it; then a running
// animation takes the caption. Failures are swallowed: an animation never
// stops the work it decorates.
void StartWorkAnimate(const std::string& Caption);
// Stops, waits for and forgets the running animation. Made on the thread that
// is starting or stopping it (a message that thread serves meanwhile), a start
// or stop is applied right after the change under way and returns at once.
void StopWorkAnimate();
bool IsWorkAnimateRunning();

// Whether the program's main form is shown as its own: it exists and is
// visible, and the program does not run embedded in another (whose window is
// that program's business); the window program, which knows its run
// parameters, installs it. Returns the probe it replaces; without one there
// is no main form.
using TMainFormShownProbe = bool (*)();
TMainFormShownProbe SetMainFormShownProbe(TMainFormShownProbe Probe);
// The wait of long work with a caption: nothing when the main form is not
// shown as the program's own, else the animation starts or the running one
// takes the caption.
void StartWait(const std::string& Caption);
// Stops the animation whatever StartWait found.
void StopWait();

// The frames of the strip: four rows of six.
constexpr int kWorkAnimateFrames = 24;
// The panel widens for a caption of 176 pixels and more.
constexpr int WorkAnimatePanelWidth(int CaptionWidth) { return 225 + (CaptionWidth < 176 ? 0 : CaptionWidth - 150); }
// Elapsed milliseconds as "hh:mm:ss".
std::string ElapsedText(long long Milliseconds);

}  // namespace zavek
