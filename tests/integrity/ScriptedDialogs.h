#pragma once
// A dialog presenter for the tests: it answers from a script (by default each
// message's own default answer) and keeps what was shown, with the thread
// that showed it. It is the presenter in use while it lives.
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/DialogPresenter.h"
#include "platform/Seam.h"

namespace zavek::test {

class TScriptedDialogs final : public DialogPresenter {
 public:
  TScriptedDialogs() = default;
  TScriptedDialogs(const TScriptedDialogs&) = delete;
  TScriptedDialogs& operator=(const TScriptedDialogs&) = delete;

  int ShowTaskMessage(const TTaskMessage& msg) override {
    Seen.push_back(msg);
    Threads.push_back(std::this_thread::get_id());
    return Answers.empty() ? DefaultAnswer(msg) : Answers[std::min(Seen.size(), Answers.size()) - 1];
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const TTaskMessage& m : Seen) texts.push_back(m.Text);
    return texts;
  }

  std::vector<TTaskMessage> Seen;
  std::vector<std::thread::id> Threads;
  std::vector<int> Answers;  // one per question in order; the last one repeats

 private:
  TScopedInstall<DialogPresenter*> FInstalled{&SetDialogPresenter, this};
};

}  // namespace zavek::test
