#pragma once
// The presenters' services over Qt: timers on the GUI thread, the file
// dialogs, the clipboard and the desktop's programs.
#include <map>
#include <memory>

#include <QtCore/QTimer>

#include "ui/presenters/common/PresenterServices.h"

namespace zavek {

class TQtScheduler final : public IScheduler {
 public:
  ~TQtScheduler() override;
  TTimerId Start(std::chrono::milliseconds Interval, std::function<void()> Tick) override;
  void Stop(TTimerId Id) override;

 private:
  struct TTimer {
    std::unique_ptr<QTimer> Timer;
    // Set while the timer's tick runs; shared with the tick, which may stop
    // the timer and so remove this entry.
    std::shared_ptr<bool> Ticking;
  };
  std::map<TTimerId, TTimer> FTimers;
  TTimerId FNext = 1;
};

class TQtFileChooser final : public IFileChooser {
 public:
  std::optional<std::string> OpenFiles(const std::string& Title, const std::string& Folder,
                                       const std::string& Filter) override;
  std::optional<std::string> OpenFile(const std::string& Title, const std::string& Folder,
                                      const std::string& Filter) override;
  std::optional<std::string> SaveFile(const std::string& Title, const std::string& FileName,
                                      const std::string& Filter) override;
  std::optional<std::string> ChooseFolder(const std::string& Title, const std::string& Folder) override;
};

class TQtClipboard final : public IClipboard {
 public:
  std::optional<std::string> Text() override;
  bool SetText(const std::string& Text) override;
};

class TQtDesktop final : public IDesktop {
 public:
  bool OpenFolder(const std::string& Folder) override;
  bool OpenAddress(const std::string& Address) override;
};

// The desktop owns the layout (Activate does nothing); the input method's
// language tells which one types, where the platform reports one of its
// own (an answer that is only the system's locale tells nothing: 0).
class TQtKeyboardLayout final : public IKeyboardLayout {
 public:
  void Activate(const std::string&) override {}
  uint32_t ActiveLanguage() override;
};

}  // namespace zavek
