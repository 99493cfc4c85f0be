// The linking page's removals: "Исключить" takes the chosen free files out
// and offers a folder left with nothing for removal; "Исключить каталог"
// asks once, unlinks every file of the folder and removes it; Ctrl+Delete
// asks by the carrier's caption. "Нет" keeps everything.
#include <gtest/gtest.h>

#include <deque>

#include "carriers/MDCarrier.h"
#include "carriers/MDFile.h"
#include "project/Project.h"
#include "project/ProjectTestSupport.h"
#include "ui/presenters/mainwindow/LinkingCommands.h"

namespace zavek {
namespace {

using namespace linking_commands;

// Two folders of two files each; the first file of /in/a/ linked.
struct TTwoFolders {
  // Members are initialised in the order they are declared, so this order matters: the collection
  // comes before the references and file pointers into it, and Project before Ref. A is still used
  // after B has been added, so the fixture needs the first reference to stay valid when the
  // collection grows.
  TMDCollectCarrier Carriers;
  TMDCarrier& A = Carriers.AddCarrier("A", "", "/in/a/", false, false, "", nullptr);
  TMDCarrier& B = Carriers.AddCarrier("B", "", "/in/b/", false, false, "", nullptr);
  TMDFile* A1 = A.AddFile("/in/a/1.txt", "", "", true, 1, "/in/a", "", false);
  TMDFile* A2 = A.AddFile("/in/a/2.txt", "", "", true, 1, "/in/a", "", false);
  TMDFile* B1 = B.AddFile("/in/b/1.txt", "", "", true, 1, "/in/b", "", false);
  TMDFile* B2 = B.AddFile("/in/b/2.txt", "", "", true, 1, "/in/b", "", false);
  TTestProject Project;
  TMDDatasetURL& Ref = AddLinkedDSKO(Project, "K1");
  // Linking goes through the dataset's master list, which is also what marks A1 as linked; A2, B1
  // and B2 stay free.
  TTwoFolders() { Ref.CollectFilesMaster().AddFile(A1, nullptr); }
};

// Answers from a script, recording the questions.
struct TAnswers {
  // One answer for each expected question, used up from the front.
  std::deque<bool> Script;
  std::vector<std::string> Asked;
  TConfirm Confirm() {
    // The lambda keeps a pointer to this object, so the TAnswers must outlive every call of the
    // returned callback.
    return [this](const std::string& q) {
      Asked.push_back(q);
      // A question beyond the script gets "No", but it has already been recorded, so the tests
      // still see it in the size of Asked.
      if (Script.empty()) return false;
      const bool a = Script.front();
      Script.pop_front();
      return a;
    };
  }
};

TEST(LinkingCommands, ExcludingFreeFilesOffersOnlyAFolderLeftWithoutFilesOrLinks) {
  struct Case {
    const char* name;
    bool lastOfA;  // the last free file of /in/a/ (whose other file is linked), else both of /in/b/
    std::deque<bool> answers;
    // Counts files, not folders; carriersLeft is out of the two carriers of the fixture.
    int removed;
    int carriersLeft;
    int questions;
  };
  // The first answer is for the files, the second for the emptied folder. With {true, false} both
  // files of /in/b/ go, so removed is 2, but the folder is kept and two carriers remain.
  const Case cases[] = {
      {"the folder still has a linked file: kept without a question", true, {true}, 1, 2, 1},
      {"the folder lost all: asked and removed", false, {true, true}, 2, 1, 2},
      {"the folder lost all, kept on No", false, {true, false}, 2, 2, 2},
      {"No to the first question keeps every file", false, {false}, 0, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTwoFolders t;
    TAnswers answers{c.answers, {}};
    const std::vector<TMDFile*> chosen = c.lastOfA ? std::vector<TMDFile*>{t.A2} : std::vector<TMDFile*>{t.B1, t.B2};
    EXPECT_EQ(ExcludeFiles(t.Carriers, chosen, answers.Confirm()), c.removed);
    EXPECT_EQ(t.Carriers.Count(), c.carriersLeft);
    // Fatal on a mismatch, because the lines below index into Asked.
    ASSERT_EQ(static_cast<int>(answers.Asked.size()), c.questions);
    EXPECT_EQ(answers.Asked[0], kExcludeFiles);
    if (c.questions > 1) {
      EXPECT_EQ(answers.Asked[1],
                "Каталог \"/in/b/\" более не содержит файлы и будет исключён из списка для контроля.\r\n\r\nИсключить?");
    }
    EXPECT_TRUE(t.A1->IsLink()) << "a linked file is never touched";
  }
}

TEST(LinkingCommands, ExcludingAFolderAsksOnceUnlinksAllAndRemovesIt) {
  struct Case {
    const char* name;
    bool linked;  // /in/a/ (linked files), else /in/b/
    bool answer;
    int carriersLeft;
    // Null where only the outcome is checked and not the wording.
    const char* question;
  };
  const Case cases[] = {
      {"linked: one question, unlinked and gone", true, true, 1,
       "Внимание! Файлы из каталога \"/in/a/\" будут отвязаны от соответствующих наборов данных.\r\nКаталог будет "
       "исключён из списка для контроля. \r\n\r\nИсключить?"},
      {"linked, No: nothing changes", true, false, 2, nullptr},
      {"no links: its own question", false, true, 1,
       "Каталог \"/in/b/\" будет исключён из списка для контроля.\r\n\r\nИсключить?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTwoFolders t;
    // A second file of the folder linked too: still one question.
    t.Ref.CollectFilesMaster().AddFile(t.A2, nullptr);
    TAnswers answers{{c.answer}, {}};
    // The return value follows the answer, whether or not the folder had links.
    EXPECT_EQ(ExcludeFolder(t.Carriers, c.linked ? t.A : t.B, &t.Project, answers.Confirm()), c.answer);
    ASSERT_EQ(answers.Asked.size(), 1u);
    if (c.question) {
      EXPECT_EQ(answers.Asked[0], c.question);
    }
    EXPECT_EQ(t.Carriers.Count(), c.carriersLeft);
    // Both links belong to files of /in/a/, so the master list drops from 2 to 0 only when that
    // folder is removed. Removing /in/b/ must leave it at 2.
    const bool unlinked = c.linked && c.answer;
    EXPECT_EQ(t.Ref.CollectFilesMaster().Count(), unlinked ? 0 : 2);
  }
}

TEST(LinkingCommands, CtrlDeleteAsksByTheCarriersCaption) {
  for (const bool yes : {false, true}) {
    TTwoFolders t;
    TAnswers answers{{yes}, {}};
    // The caption in the question is the one the caller passes in, not text built by the command.
    EXPECT_EQ(DeleteCarrier(t.Carriers, t.B, "B", answers.Confirm()), yes);
    EXPECT_EQ(answers.Asked, (std::vector<std::string>{"Удалить носитель \"B\"?"}));
    EXPECT_EQ(t.Carriers.Count(), yes ? 1 : 2);
  }
}

TEST(LinkingCommands, HashesAreCopiedLineByLineAndClearedForTheChosenOrTheUnlinkedFiles) {
  TTwoFolders t;
  t.A1->SetIsLink(true);
  t.A1->SetHashCalc("AA11");
  t.A2->SetHashCalc("AA22");
  t.B1->SetHashCalc("BB11");
  // The lines follow the order of the list passed in, and each one, the last included, ends with a
  // line break. B2 has no hash and leaves no blank line between the other two.
  EXPECT_EQ(HashesText({t.A1, t.B2, t.B1}), "AA11\r\nBB11\r\n") << "a file without a hash is left out";
  ClearHashes({t.B1});
  EXPECT_EQ(t.B1->HashCalc(), "");
  EXPECT_EQ(t.A2->HashCalc(), "AA22");
  // Works over all the carriers rather than a chosen list, and goes by the link mark: A2 is free
  // and loses its hash, while A1 is linked.
  ClearUnlinkedHashes(t.Carriers);
  EXPECT_EQ(t.A2->HashCalc(), "");
  EXPECT_EQ(t.A1->HashCalc(), "AA11") << "a linked file keeps its hash";
}

}  // namespace
}  // namespace zavek
