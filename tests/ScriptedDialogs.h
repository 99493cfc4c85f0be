#pragma once
// A dialog presenter for the tests, the presenter in use while it lives. It
// keeps every question shown, with the thread that showed it, and answers
// from a script.
//
// A strict script names each question the test expects, in order, by a part
// of its text (or title), with the answer the user gives; a question the
// script does not expect fails the test, and so does an expected question
// that was never asked:
//
//   TScriptedDialogs dialogs;
//   dialogs.Expect("Сохранить изменения?", mrYes);
//   presenter.Close();             // asks exactly that once
//
// Without Expect the presenter answers from Answers (one per question in
// order, the last one repeating), or else with each message's own default
// answer, and only records.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/DialogPresenter.h"
#include "platform/Seam.h"

namespace zavek::test {

class TScriptedDialogs final : public DialogPresenter {
 public:
  TScriptedDialogs() = default;
  ~TScriptedDialogs() override {
    for (const TExpected& e : FScript) ADD_FAILURE() << "the question \"" << e.TextPart << "\" was never asked";
  }
  TScriptedDialogs(const TScriptedDialogs&) = delete;
  TScriptedDialogs& operator=(const TScriptedDialogs&) = delete;

  // The next question holds textPart in its text or title and is answered
  // with answer. Makes the script strict.
  TScriptedDialogs& Expect(std::string textPart, int answer) {
    std::lock_guard lock(FLock);
    FStrict = true;
    FScript.push_back({std::move(textPart), answer});
    return *this;
  }

  int ShowTaskMessage(const TTaskMessage& msg) override {
    std::lock_guard lock(FLock);
    Seen.push_back(msg);
    Threads.push_back(std::this_thread::get_id());
    if (FStrict) {
      if (FScript.empty()) {
        ADD_FAILURE() << "an unexpected question: \"" << msg.Text << "\"";
        return mrCancel;
      }
      const TExpected e = FScript.front();
      FScript.pop_front();
      if (msg.Text.find(e.TextPart) == std::string::npos && msg.Title.find(e.TextPart) == std::string::npos)
        ADD_FAILURE() << "asked \"" << msg.Text << "\" where the script expects \"" << e.TextPart << "\"";
      return e.Answer;
    }
    return Answers.empty() ? DefaultAnswer(msg) : Answers[std::min(Seen.size(), Answers.size()) - 1];
  }
  std::vector<std::string> Texts() const {
    std::lock_guard lock(FLock);
    std::vector<std::string> texts;
    for (const TTaskMessage& m : Seen) texts.push_back(m.Text);
    return texts;
  }
  // Every expected question has been asked.
  bool AllAsked() const {
    std::lock_guard lock(FLock);
    return FScript.empty();
  }

  std::vector<TTaskMessage> Seen;
  std::vector<std::thread::id> Threads;
  std::vector<int> Answers;  // without Expect: one per question in order; the last one repeats

 private:
  struct TExpected {
    std::string TextPart;
    int Answer;
  };
  mutable std::mutex FLock;
  bool FStrict = false;
  std::deque<TExpected> FScript;
  TScopedInstall<DialogPresenter*> FInstalled{&SetDialogPresenter, this};
};

}  // namespace zavek::test
