#pragma once
// The wait animation drawn in Qt: a small raised panel over the active
// window with the caption at the top, the time elapsed ("hh:mm:ss") at the
// bottom and a strip of 24 frames of 150 × 13 pixels in the middle, which
// the animation's thread advances every 100 ms (project/WorkAnimate.h).
#include <QtCore/QPointer>
#include <QtWidgets/QFrame>

#include "project/WorkAnimate.h"

namespace zavek {

// Frame Step (0 … 23) of the strip.
QPixmap WorkAnimateFrame(int Step, const QPalette& Palette);

class TWorkAnimatePanel final : public QFrame {
 public:
  static constexpr int kWidth = 225;
  static constexpr int kHeight = 75;

  explicit TWorkAnimatePanel(QWidget* Parent);
  void SetFrame(const QString& Caption, const QString& Elapsed, int Step);
  const QString& Caption() const { return FCaption; }
  const QString& Elapsed() const { return FElapsed; }
  int Step() const { return FStep; }

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  QString FCaption, FElapsed;
  int FStep = 0;
};

// The hook the window program installs (SetWorkAnimateHook).
class TQtWorkAnimateHook final : public IWorkAnimateHook {
 public:
  ~TQtWorkAnimateHook() override;
  bool CanAnimate() override;
  void ShowPanel() override;
  int CaptionWidth(const std::string& Caption) override;
  void SetPanelWidth(int Width) override;
  void DrawFrame(const std::string& Caption, const std::string& Elapsed, int Step) override;
  void HidePanel() override;
  // The panel while the animation runs, or nullptr.
  TWorkAnimatePanel* Panel() const { return FPanel; }

 private:
  // The form that holds the panel may go first.
  QPointer<TWorkAnimatePanel> FPanel;
};

}  // namespace zavek
