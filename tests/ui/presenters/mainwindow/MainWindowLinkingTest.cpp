// The linking page: what its two trees show, linking by "ПРИВЯЗАТЬ", by a
// drop, automatically and by a move between data sets, unlinking, the
// refusal lists and log lines, the free-space guard's veto, and the sort
// rules of both trees.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "Common/strdll/StrDll.h"
#include "ui/presenters/common/FakeServices.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "carriers/MDCarrier.h"
#include "carriers/MasterFileLink.h"
#include "platform/FileIO.h"
#include "project/DSLink.h"
#include "project/DataSet.h"
#include "project/DataSetKO.h"
#include "project/DatasetURL.h"
#include "project/FieldAttribute.h"
#include "project/InstanceList.h"
#include "project/Project.h"
#include "project/SessionMetadata.h"
#include "project/ProjectTestSupport.h"
#include "ui/presenters/common/FreeSpace.h"
#include "ui/presenters/mainwindow/MainWindow.h"
#include "ui/presenters/mainwindow/MainWindowLinking.h"

namespace zavek {
namespace {

// 64 bits are needed because the sorting test uses 3 * kGiB = 3221225472, which is above the
// 32-bit signed limit of 2147483647.
constexpr int64_t kGiB = 1073741824;

struct TShownError {
  std::string Heading;
  std::string Items;
};

// A project of two external data sets ("K_*.TXT", "S_*.TXT"), a virtual
// operation, a placeholder, and one carrier on a real folder.
struct TLinkingFixture {
  // The data sets, operations and carrier are in place before Show, so the first build of the
  // trees already sees them. The order of creation is also the order of the right tree's rows,
  // which tests address by index: 0 is K1, 1 is S1, 2 is the virtual set.
  TLinkingFixture() {
    // Data sets match file names through the value-format library.
    if (!CoverDllBound()) {
      // An ASSERT cannot stand in a constructor because it returns from the function, so a failed
      // binding is only reported and the set-up goes on.
      EXPECT_TRUE(BindCoverDll());
    }
    K = &AddSet("K1", "Клиенты", "K_*.TXT");
    S = &AddSet("S1", "Счета", "S_*.TXT");
    auto& v = Project.ListDS().AddNew<TMDDatasetBase>();
    v.SetMDName("V1");
    v.SetMDCaption("Запрошенный");
    v.IsVirtual = true;
    // A virtual set needs two halves: the data set in ListDS, and a reference to it on an
    // operation marked virtual. Init ties the two, and DatasetID later leads from the reference
    // back to the data set.
    TMDDSLink& link = Project.Links().AddNew<TMDDSLink>();
    link.IsVirtual = true;
    V = &link.ListDatasetURL().AddNew<TMDVirtualDatasetKOURL>();
    V->Init(v);
    Placeholder = &Project.DefaultLink().ListDatasetURL().AddNew<TMDDatasetKOURLFake>();
    // The folder is passed with its closing slash, and the carrier's row shows exactly this
    // string.
    Carrier = &Session.CollectCarrier().AddCarrier("", "", Dir.Path() + "/", false, true, "*.*", nullptr);

    TLinkingPage::THooks h;
    // The hooks capture this, so the fixture must stay at one address while Page lives. Sizes are
    // recorded even when the answer is no, which lets a test count how often the guard was asked.
    h.CheckFreeSpace = [this](const TSizesForCheck& s, int64_t) {
      Sizes.push_back(s);
      return SpaceEnough;
    };
    h.Confirm = [this](const std::string& q) {
      Questions.push_back(q);
      return Answer;
    };
    h.ShowErrorInfo = [this](const std::string& head, const std::string& items) { Errors.push_back({head, items}); };
    h.Log = [this](const std::string& line) { Logs.push_back(line); };
    h.LinkingStatus = [this](bool linking) { Statuses.push_back(linking); };
    Page = std::make_unique<TLinkingPage>(h);
    Page->Show(&Session.CollectCarrier(), &Project);
  }

  // Gives each data set its own operation and returns the reference, not the data set, because
  // links, rows and drop targets all work on references. The mask decides which file names the set
  // accepts.
  TMDDatasetURL& AddSet(const char* Name, const char* Caption, const char* Mask) {
    auto& ko = Project.ListDSKO().AddNew<TMDDataSetKO>();
    ko.SetMDName(Name);
    ko.SetMDCaption(Caption);
    ko.FileSetting().FFileMask = Mask;
    TMDDSLink& link = Project.Links().AddNew<TMDDSLink>();
    return *link.GetDSURL(link.AddDS(ko));
  }

  // A delivered file on disk, shown with the size given.
  TMDFile& File(const std::string& Name, int64_t Size = 10) {
    // One byte on disk is enough: the size shown and summed comes from SetFileSize, so a test can
    // have a 3 GiB file at no cost.
    WriteFileAtomic(Dir.File(Name), "x");
    TMDFile* f = Carrier->AddFile(Dir.File(Name), "", "", true, 1, Dir.Path() + "/", "", false);
    f->SetFileSize(Size);
    Page->Refresh();
    return *f;
  }

  // The text of a row of the tree by the path of indexes.
  static std::string Cell(const IViewRows& Rows, int Top, int Child, int Column) {
    // A negative Child asks for the top row itself. Cell(rows, 0, -1, 1) is the first carrier or
    // set, Cell(rows, 0, 1, 1) the second file under it.
    TRowKey row = Rows.Row(kRootRow, Top);
    if (Child >= 0) row = Rows.Row(row, Child);
    return Rows.Text(row, Column);
  }
  // Rows are found by the identity of the reference, not by caption, so two operations on one data
  // set stay apart. A reference without a row gives kRootRow.
  TRowKey MainRow(const TMDDatasetURL* Ref) const {
    for (const TLinkingTreeRows::TNode* top : Page->Main().Top())
      if (top->Object == Ref) return TLinkingTreeRows::KeyOf(top);
    return kRootRow;
  }
  // Reads the nodes in the order shown, so it checks sorting as well as presence. The cast relies
  // on the left tree holding only files below its carriers.
  std::vector<std::string> LeftNames() const {
    std::vector<std::string> names;
    for (const TLinkingTreeRows::TNode* top : Page->Source().Top())
      for (const TLinkingTreeRows::TNode* child : top->Children) names.push_back(static_cast<TMDFile*>(child->Object)->Name());
    return names;
  }
  // Walks the right tree and not the set's own collection, so the result is the shown order. The
  // stored order can differ and is read separately where it matters. A reference that is not shown
  // gives an empty list.
  std::vector<std::string> LinkedNames(const TMDDatasetURL* Ref) const {
    std::vector<std::string> names;
    for (const TLinkingTreeRows::TNode* top : Page->Main().Top())
      if (top->Object == Ref)
        for (const TLinkingTreeRows::TNode* child : top->Children)
          names.push_back(static_cast<TMDMasterFileLink*>(child->Object)->SourceObjFile()->Name());
    return names;
  }

  // Members are destroyed in reverse order: Page goes first, then the session and project it
  // shows, and the folder with the files last. Keep Page at the end and Dir at the start.
  TTempFolder Dir{"zavek_linking"};
  TTestProject Project;
  TMDCarrierSession Session;
  // These pointers own nothing. They point into Project and Session, and become invalid once those
  // collections are emptied.
  TMDDatasetURL* K = nullptr;
  TMDDatasetURL* S = nullptr;
  TMDVirtualDatasetKOURL* V = nullptr;
  TMDDatasetKOURLFake* Placeholder = nullptr;
  TMDCarrier* Carrier = nullptr;
  // By default the guard and the question both let a command through. A test changes a flag
  // between calls, since the hooks read it each time they are called.
  bool SpaceEnough = true;
  bool Answer = true;
  std::vector<TSizesForCheck> Sizes;
  std::vector<std::string> Questions;
  std::vector<TShownError> Errors;
  std::vector<std::string> Logs;
  std::vector<bool> Statuses;
  std::unique_ptr<TLinkingPage> Page;
};

TEST(MainWindowLinking, BothTreesShowTheModelWithItsNumbersMarksAndColours) {
  TLinkingFixture f;
  // The size is grouped by threes with no-break spaces after a leading blank: 1234567 becomes " 1
  // 234 567". An ordinary space in the expected text would not match.
  TMDFile& k = f.File("K_1.TXT", 1234567);
  TMDFile& gone = f.File("K_2.TXT");
  gone.SetIsFileNotFound(true);
  // The flag was set after File had refreshed the page, so the trees are rebuilt before the mark
  // and the colour are checked.
  f.Page->Refresh();
  const IViewRows& left = f.Page->Source();
  ASSERT_EQ(left.RowCount(kRootRow), 1);
  EXPECT_EQ(TLinkingFixture::Cell(left, 0, -1, 0), "1.");
  EXPECT_EQ(TLinkingFixture::Cell(left, 0, -1, 1), f.Dir.Path() + "/");
  EXPECT_EQ(TLinkingFixture::Cell(left, 0, 0, 0), "1.1.");
  EXPECT_EQ(TLinkingFixture::Cell(left, 0, 0, 1), "K_1.TXT");
  EXPECT_EQ(TLinkingFixture::Cell(left, 0, 0, 3), " 1\u00A0234\u00A0567");
  EXPECT_EQ(TLinkingFixture::Cell(left, 0, 0, 4), " ") << "an empty file cell shows one blank";
  EXPECT_EQ(TLinkingFixture::Cell(left, 0, 1, 1), "K_2.TXT (Недоступен)");
  const TRowKey carrier = left.Row(kRootRow, 0);
  EXPECT_FALSE(left.Foreground(left.Row(carrier, 0), 1).has_value());
  EXPECT_EQ(left.Foreground(left.Row(carrier, 1), 1), 0xFF0000u) << "a missing file is red";

  // A carrier whose folder went is marked; its row stays.
  f.Carrier->SetOutDirectoryCDInf(f.Dir.File("gone/"));
  f.Page->Refresh();
  EXPECT_EQ(TLinkingFixture::Cell(left, 0, -1, 1), f.Dir.File("gone/") + " (Недоступен)");

  const IViewRows& right = f.Page->Main();
  ASSERT_EQ(right.RowCount(kRootRow), 4) << "K1, S1, the virtual set and the placeholder";
  EXPECT_EQ(TLinkingFixture::Cell(right, 0, -1, 1), "Клиенты");
  EXPECT_EQ(TLinkingFixture::Cell(right, 2, -1, 1), "Запрошенный (виртуальный)");
  EXPECT_EQ(right.Foreground(f.MainRow(f.Placeholder), 1), 0x808080u) << "the placeholder is grey";
  EXPECT_FALSE(right.Foreground(f.MainRow(f.K), 1).has_value());

  // Links directly to the given set, without the question or the free-space guard that SendRight
  // goes through.
  f.Page->LinkSelectedFiles({&k}, f.K);
  f.Page->Refresh();
  EXPECT_EQ(TLinkingFixture::Cell(right, 0, 0, 0), "1.1.");
  EXPECT_EQ(TLinkingFixture::Cell(right, 0, 0, 1), "K_1.TXT");
  EXPECT_EQ(f.LeftNames(), std::vector<std::string>{"K_2.TXT"}) << "a linked file lives on the right only";
}

TEST(MainWindowLinking, SendRightAsksLinksTheAcceptedAndListsTheRest) {
  TLinkingFixture f;
  TMDFile& k1 = f.File("K_1.TXT", 100);
  TMDFile& k2 = f.File("K_2.TXT", 50);
  TMDFile& s1 = f.File("S_1.TXT");

  f.Answer = false;
  EXPECT_EQ(f.Page->SendRight({&k1}, f.K), 0);
  // The question names the set by its caption, not by its name K1.
  EXPECT_EQ(f.Questions, std::vector<std::string>{"Привязать выбранные файлы к набору \"Клиенты\"?"});
  EXPECT_FALSE(k1.IsLink()) << "\"Нет\" links nothing";

  f.Answer = true;
  // One call is split: K_1 and K_2 match the mask and are linked, S_1 is refused. The result
  // counts only the linked ones, and the refusal does not hold the others back.
  EXPECT_EQ(f.Page->SendRight({&k1, &k2, &s1}, f.K), 2);
  EXPECT_EQ(f.LinkedNames(f.K), (std::vector<std::string>{"K_1.TXT", "K_2.TXT"}));
  EXPECT_EQ(f.LeftNames(), std::vector<std::string>{"S_1.TXT"});
  ASSERT_EQ(f.Errors.size(), 1u);
  EXPECT_EQ(f.Errors[0].Heading, "С набором данных «Клиенты» не могут быть связаны следующие файлы:");
  // Each refused name is quoted and followed by a comma, the last one included.
  EXPECT_EQ(f.Errors[0].Items, "\"S_1.TXT\",");
  // That the first line is about K_1 also shows that the declined attempt above logged nothing.
  // The closing line sums the sizes linked: 100 + 50 = 150 bytes.
  EXPECT_EQ(f.Logs.front(), "Файл \"" + f.Dir.File("K_1.TXT") + "\" привязан к набору данных \"Клиенты\".");
  EXPECT_EQ(f.Logs.back(),
            "Всего файлов привязано к набору данных \"Клиенты\": 2. Общий размер привязанных файлов: 150 байт.");

  // Files already linked are passed over without a word.
  f.Errors.clear();
  EXPECT_EQ(f.Page->SendRight({&k1}, f.K), 0);
  EXPECT_TRUE(f.Errors.empty());
  EXPECT_EQ(f.LinkedNames(f.K).size(), 2u);
}

TEST(MainWindowLinking, AShortageOfSpaceLinksNothing) {
  TLinkingFixture f;
  TMDFile& linked = f.File("K_0.TXT", 7);
  // Done while space is still enough, but LinkSelectedFiles does not ask the guard at all: the
  // three sizes counted below come from the three commands alone.
  f.Page->LinkSelectedFiles({&linked}, f.K);
  TMDFile& k = f.File("K_1.TXT", 100);
  f.SpaceEnough = false;
  // All three ways of linking must stop at the guard: the button, a drop on a named set, and
  // automatic linking. Each asks it once.
  EXPECT_EQ(f.Page->SendRight({&k}, f.K), 0);
  EXPECT_EQ(f.Page->DropOnMain({&k}, f.K), 0);
  EXPECT_EQ(f.Page->AutoLink({&k}), 0);
  EXPECT_FALSE(k.IsLink());
  EXPECT_TRUE(f.Questions.empty()) << "the guard speaks before the question";
  ASSERT_EQ(f.Sizes.size(), 3u);
  // K_0 with 7 bytes is linked already and K_1 adds 100, so the guard is given 7 and 107.
  EXPECT_EQ(f.Sizes[0].FilesSize, 7) << "what is linked already";
  EXPECT_EQ(f.Sizes[0].TotalFilesSize, 107) << "plus what is about to be";
}

TEST(MainWindowLinking, DropsFollowTheTargetKind) {
  struct Case {
    const char* Name;
    const char* File;
    bool Missing;
    int Target;  // 0 K1, 1 the virtual set, 2 the placeholder
    bool Linked;
    bool Virtual;
    const char* Refused;  // the list shown, or null
  };
  // Real and virtual sets follow opposite rules. A real set takes what its mask matches, while the
  // virtual set takes only what no real set would: X_1 lands there, S_1 does not, because S_*.TXT
  // claims it. The placeholder refuses silently, without a list.
  const Case cases[] = {
      {"an accepted file links to the set", "K_1.TXT", false, 0, true, false, nullptr},
      {"a file no set accepts is refused by a real set", "X_1.TXT", false, 0, false, false, "\"X_1.TXT\","},
      {"and lands on a virtual set as virtual", "X_1.TXT", false, 1, true, true, nullptr},
      {"a file another set accepts is refused by the virtual set", "S_1.TXT", false, 1, false, false,
       "\"S_1.TXT\","},
      {"a missing file is named as missing", "K_1.TXT", true, 0, false, false, "\"K_1.TXT (файл не найден)\","},
      {"the placeholder takes nothing", "K_1.TXT", false, 2, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new fixture for each case keeps links and recorded errors of one case out of the next.
    TLinkingFixture f;
    TMDFile& file = f.File(c.File);
    // Only the flag says the file is missing; File has just written it to disk. The refusal
    // follows the flag even though the name matches the mask.
    file.SetIsFileNotFound(c.Missing);
    // The order must agree with the numbers in Case::Target.
    TMDDatasetURL* targets[] = {f.K, f.V, f.Placeholder};
    f.Page->DropOnMain({&file}, targets[c.Target]);
    EXPECT_EQ(file.IsLink(), c.Linked);
    EXPECT_EQ(file.LinkIsVirtual(), c.Virtual);
    if (c.Refused) {
      ASSERT_EQ(f.Errors.size(), 1u);
      EXPECT_EQ(f.Errors[0].Items, c.Refused);
    } else {
      EXPECT_TRUE(f.Errors.empty());
    }
  }
}

TEST(MainWindowLinking, APlaceholderRefusesTheDragAlready) {
  TLinkingFixture f;
  TMDFile& k = f.File("K_1.TXT");
  f.Page->LinkSelectedFiles({&k}, f.K);
  f.Page->Refresh();
  EXPECT_FALSE(f.Page->AcceptsDrop(f.MainRow(f.Placeholder)));
  EXPECT_TRUE(f.Page->AcceptsDrop(f.MainRow(f.K)));
  EXPECT_TRUE(f.Page->AcceptsDrop(f.Page->Main().Row(f.MainRow(f.K), 0))) << "a link row stands for its set";
  // The root row stands for no set and is refused here, though DropOnMain itself takes a null
  // target as a request for automatic linking.
  EXPECT_FALSE(f.Page->AcceptsDrop(kRootRow));
}

TEST(MainWindowLinking, AutomaticLinkingTakesTheFirstAcceptingSetAndListsDamagedFiles) {
  TLinkingFixture f;
  // A second operation on K1's data set: the first reference wins.
  TMDDSLink& again = f.Project.Links().AddNew<TMDDSLink>();
  // Both references lead to the same data set and so to the same mask. Either could take K_1,
  // which makes the choice of the first one visible.
  TMDDatasetURL& k1Again = *again.GetDSURL(again.AddDS(*f.K->GetDataset()));
  f.Page->Refresh();
  TMDFile& k = f.File("K_1.TXT");
  TMDFile& s = f.File("S_1.TXT");
  TMDFile& stranger = f.File("X_1.TXT");
  TMDFile& gone = f.File("K_2.TXT");
  gone.SetIsFileNotFound(true);
  TMDFile& broken = f.File("K_3.TXT");
  // Plain damage keeps a file out. With the logical-control mark set as well, as for K_4 below,
  // the damage does not block linking and is cleared by it.
  broken.SetCorrupted(true);
  TMDFile& earlierRun = f.File("K_4.TXT");
  earlierRun.SetCorrupted(true);
  earlierRun.SetCorruptedLControl(true);

  // Three are linked: K_1, K_4 and S_1. X_1 matches no mask and stays on the left without being
  // listed, while K_2 and K_3 are named in the refusal.
  EXPECT_EQ(f.Page->AutoLink({&k, &s, &stranger, &gone, &broken, &earlierRun}), 3);
  EXPECT_EQ(f.LinkedNames(f.K), (std::vector<std::string>{"K_1.TXT", "K_4.TXT"}));
  EXPECT_TRUE(f.LinkedNames(&k1Again).empty());
  EXPECT_EQ(f.LinkedNames(f.S), std::vector<std::string>{"S_1.TXT"});
  EXPECT_TRUE(f.LinkedNames(f.V).empty()) << "the virtual set takes nothing automatically";
  EXPECT_FALSE(earlierRun.Corrupted()) << "damage of an earlier logical control is forgotten";
  ASSERT_EQ(f.Errors.size(), 1u);
  EXPECT_EQ(f.Errors[0].Heading, "Поврежденные файлы невозможно добавить в набор.");
  EXPECT_EQ(f.Errors[0].Items, "\"K_2.TXT (файл не найден)\",\"K_3.TXT\",");
  // No Refresh is called after AutoLink, so the command has updated the trees itself. The rows are
  // in name order, although X_1 was added before K_2 and K_3.
  EXPECT_EQ(f.LeftNames(), (std::vector<std::string>{"K_2.TXT", "K_3.TXT", "X_1.TXT"}));
}

TEST(MainWindowLinking, UnlinkAndMoveBetweenSets) {
  TLinkingFixture f;
  TMDFile& k = f.File("K_1.TXT");
  TMDFile& x = f.File("X_1.TXT");
  f.Page->LinkSelectedFiles({&k}, f.K);
  // No real set accepts X_1, so the virtual set may take it.
  f.Page->LinkSelectedFiles({&x}, f.V);
  f.Page->Refresh();
  // Looks the link up anew on each call and takes the first row under the set, so the set must
  // have a link when this is called.
  auto linkOf = [&](TMDDatasetURL* ref) { return f.Page->Main().LinkOf(f.Page->Main().Row(f.MainRow(ref), 0)); };

  // A virtual link dragged onto a set that does not accept it stays.
  EXPECT_EQ(f.Page->MoveLinks({linkOf(f.V)}, f.S), 0);
  ASSERT_EQ(f.Errors.size(), 1u);
  // A move names the target by its name S1, where SendRight uses the caption.
  EXPECT_EQ(f.Errors[0].Heading, "С набором данных «S1» не могут быть связаны следующие файлы:");
  EXPECT_EQ(f.Errors[0].Items, "\"X_1.TXT\",");
  EXPECT_EQ(f.LinkedNames(f.V), std::vector<std::string>{"X_1.TXT"});

  // K1's file moves to the virtual set only when no real set takes it.
  EXPECT_EQ(f.Page->MoveLinks({linkOf(f.K)}, f.V), 0);
  EXPECT_EQ(f.LinkedNames(f.K), std::vector<std::string>{"K_1.TXT"});

  // Both links are looked up before the call begins, so removing the first cannot disturb the
  // lookup of the second.
  EXPECT_EQ(f.Page->Unlink({linkOf(f.K), linkOf(f.V)}), 2);
  EXPECT_FALSE(k.IsLink());
  EXPECT_FALSE(x.IsLink());
  EXPECT_EQ(f.LeftNames(), (std::vector<std::string>{"K_1.TXT", "X_1.TXT"})) << "unlinked files come back";
  EXPECT_TRUE(f.LinkedNames(f.K).empty());
}

// The trees are rebuilt after every change: what the user opened or closed
// stays on the carrier and the data set, and a file's row keeps nothing.
TEST(MainWindowLinking, OpenedAndClosedTopRowsAreKeptOnTheCarriersAndDataSets) {
  TLinkingFixture f;
  TMDFile& k = f.File("K_1.TXT");
  f.File("X_1.TXT");
  f.Page->LinkSelectedFiles({&k}, f.K);
  f.Page->Refresh();
  // Opened first, so that the closed state found below can only come from the page's SetExpanded.
  f.Carrier->SetExpanded(true);
  // Row keys are fetched anew because Refresh rebuilds the nodes behind them.
  auto carrierRow = [&] { return f.Page->Source().Row(kRootRow, 0); };
  // The second argument picks the tree, false for the left and true for the right, and the third
  // is the new state. KeptExpanded takes the same tree flag.
  f.Page->SetExpanded(carrierRow(), false, false);
  f.Page->SetExpanded(f.MainRow(f.K), true, false);
  EXPECT_FALSE(f.Carrier->Expanded());
  EXPECT_FALSE(f.K->Expanded);
  EXPECT_TRUE(f.S->Expanded) << "only the row the user closed";

  f.Page->Refresh();
  // The state is read after a rebuild. It survives because it is stored on the carrier and the
  // data set and not on the row.
  EXPECT_EQ(f.Page->KeptExpanded(carrierRow(), false), false);
  EXPECT_EQ(f.Page->KeptExpanded(f.MainRow(f.K), true), false);
  EXPECT_EQ(f.Page->KeptExpanded(f.MainRow(f.S), true), true);
  const TRowKey file = f.Page->Source().Row(carrierRow(), 0);
  const TRowKey link = f.Page->Main().Row(f.MainRow(f.K), 0);
  // Opening a file's row must neither be remembered nor reach its parent: both parents are closed
  // at this point and have to stay closed.
  f.Page->SetExpanded(file, false, true);
  f.Page->SetExpanded(link, true, true);
  // An empty optional means that nothing is kept for this row, which is different from a kept
  // false.
  EXPECT_EQ(f.Page->KeptExpanded(file, false), std::nullopt);
  EXPECT_EQ(f.Page->KeptExpanded(link, true), std::nullopt);
  EXPECT_FALSE(f.Carrier->Expanded());
  EXPECT_FALSE(f.K->Expanded);

  // The same path in the other direction: opening a set's row is stored too.
  f.Page->SetExpanded(f.MainRow(f.K), true, true);
  EXPECT_TRUE(f.K->Expanded);
}

// A double click on a requested data set's row opens its request; a file's
// row under it and every other set open the viewer.
TEST(MainWindowLinking, OnlyARequestedSetsOwnRowOpensTheRequest) {
  TLinkingFixture f;
  TMDFile& x = f.File("X_1.TXT");
  // The link gives the virtual set a child row, so the set's own row and the row under it can be
  // told apart.
  f.Page->LinkSelectedFiles({&x}, f.V);
  f.Page->Refresh();
  EXPECT_TRUE(f.Page->IsRequestRow(f.MainRow(f.V)));
  EXPECT_FALSE(f.Page->IsRequestRow(f.Page->Main().Row(f.MainRow(f.V), 0)));
  EXPECT_FALSE(f.Page->IsRequestRow(f.MainRow(f.K)));
  EXPECT_FALSE(f.Page->IsRequestRow(f.MainRow(f.Placeholder)));
  EXPECT_FALSE(f.Page->IsRequestRow(kRootRow));
}

// After a control run every change of the links asks for a new run before
// the work can be ended; a command that changed nothing keeps the run.
TEST(MainWindowLinking, ChangedLinksMarkTheSessionAsNotYetControlled) {
  // Run receives the fixture, then K_1.TXT, then S_1.TXT. With K1 as the target the first is
  // accepted and the second refused.
  struct TCase {
    const char* Command;
    bool Changes;
    std::function<void(TLinkingFixture&, TMDFile&, TMDFile&)> Run;
  };
  // Refreshes first, so that a link made just before has its row when it is looked up.
  auto linkOf = [](TLinkingFixture& f, TMDDatasetURL* ref) {
    f.Page->Refresh();
    return f.Page->Main().LinkOf(f.Page->Main().Row(f.MainRow(ref), 0));
  };
  // The automatic command is given an empty list and is still expected to reset the run, unlike a
  // refused button command.
  const TCase cases[] = {
      {"ПРИВЯЗАТЬ", true, [](TLinkingFixture& f, TMDFile& k, TMDFile&) { f.Page->SendRight({&k}, f.K); }},
      {"ПРИВЯЗАТЬ refused", false, [](TLinkingFixture& f, TMDFile&, TMDFile& s) { f.Page->SendRight({&s}, f.K); }},
      {"drop on a set", true, [](TLinkingFixture& f, TMDFile& k, TMDFile&) { f.Page->DropOnMain({&k}, f.K); }},
      {"automatic", true, [](TLinkingFixture& f, TMDFile&, TMDFile&) { f.Page->AutoLink({}); }},
      {"ОТВЯЗАТЬ", true,
       [linkOf](TLinkingFixture& f, TMDFile& k, TMDFile&) {
         // Linking can itself reset the run, so both marks are set again before Unlink. What is
         // checked afterwards is then the effect of unlinking alone.
         f.Page->LinkSelectedFiles({&k}, f.K);
         f.Project.MasterStep().IsRunControl = true;
         f.Project.MasterStep().NumberOfCompletedTasks = 2;
         f.Page->Unlink({linkOf(f, f.K)});
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Command);
    TLinkingFixture f;
    TMDFile& k = f.File("K_1.TXT");
    TMDFile& s = f.File("S_1.TXT");
    // A finished run is imitated by the flag and two completed tasks. A change must reset both
    // together: the flag to false and the count from 2 to 0.
    f.Project.MasterStep().IsRunControl = true;
    f.Project.MasterStep().NumberOfCompletedTasks = 2;
    c.Run(f, k, s);
    EXPECT_EQ(f.Project.MasterStep().IsRunControl, !c.Changes);
    EXPECT_EQ(f.Project.MasterStep().NumberOfCompletedTasks, c.Changes ? 0 : 2);
  }
}

TEST(MainWindowLinking, TheLeftTreeSortsByNumbersAndKeepsTiesInOrder) {
  TLinkingFixture f;
  // Held in 32 signed bits, 3 GiB would turn negative and sort before 1 KiB.
  f.File("B.TXT", 3 * kGiB);
  f.File("A.TXT", 1024);
  f.File("C.TXT", 1024);
  f.Page->Source().SortBy(3, true);
  EXPECT_EQ(f.LeftNames(), (std::vector<std::string>{"A.TXT", "C.TXT", "B.TXT"})) << "3 GiB after 1 KiB";
  // Turning the ascending result round would give B, C, A. The equal sizes must stay A, C, so the
  // descending order has to be stable in its own right.
  f.Page->Source().SortBy(3, false);
  EXPECT_EQ(f.LeftNames(), (std::vector<std::string>{"B.TXT", "A.TXT", "C.TXT"})) << "equal sizes keep their order";
  f.Page->Source().SortBy(1, true);
  EXPECT_EQ(f.LeftNames(), (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT"}));
  // The column is already sorted ascending, so a click on its header makes it descending.
  f.Page->Source().HeaderClick(1);
  EXPECT_EQ(f.LeftNames(), (std::vector<std::string>{"C.TXT", "B.TXT", "A.TXT"})) << "a click turns the order round";
  f.Page->Source().HeaderClick(0);
  EXPECT_EQ(f.Page->Source().SortColumn(), 1) << "the number column does not sort";
}

TEST(MainWindowLinking, NamesSortAsAPersonReadsThemInTheTreeAndOnTheCarrier) {
  // Byte order would put every capital first: "Банан", "Ель", "Яблоко",
  // "арбуз", "ель".
  const std::vector<std::string> given = {"Яблоко.txt", "ель.txt", "Ель.txt", "арбуз.txt", "Банан.txt"};
  // Letters are compared without regard to case first, so "арбуз" comes before "Банан", and the
  // two spellings of "ель" stand together before "Яблоко".
  const std::vector<std::string> read = {"арбуз.txt", "Банан.txt", "ель.txt", "Ель.txt", "Яблоко.txt"};
  TLinkingFixture f;
  for (const std::string& name : given) f.File(name);
  f.Page->Source().SortBy(1, true);
  EXPECT_EQ(f.LeftNames(), read);
  // This reorders the carrier's own list, while SortBy above ordered only the rows. Both have to
  // follow the same rule, or the stored order and the shown one would differ.
  f.Carrier->SortFiles();
  std::vector<std::string> stored;
  for (int i = 0; i < f.Carrier->Count(); ++i) stored.push_back(f.Carrier->GetItemFile(i)->Name());
  EXPECT_EQ(stored, read);
}

TEST(MainWindowLinking, EachLinkOperationTellsItsStatusOnceAroundIt) {
  TLinkingFixture f;
  TMDFile& k = f.File("K_1.TXT");
  // Drops whatever the set-up reported, so that only the pair of the next command is counted.
  f.Statuses.clear();
  // A drop on empty space is the automatic linking inside the drop: one pair.
  EXPECT_EQ(f.Page->DropOnMain({&k}, nullptr), 1);
  EXPECT_EQ(f.Statuses, (std::vector<bool>{true, false}));
  f.Statuses.clear();
  TMDFile& k2 = f.File("K_2.TXT");
  f.Page->LinkSelectedFiles({&k2}, f.K);
  EXPECT_EQ(f.Statuses, (std::vector<bool>{true, false}));
}

TEST(MainWindowLinking, CarrierControlTakesNoFilesBackToTheLeftTree) {
  TLinkingFixture f;
  EXPECT_TRUE(f.Page->AcceptsUnlinkDrop());
  // The mode changes while the page is shown and no refresh follows, so AcceptsUnlinkDrop has to
  // read it at each call.
  f.Project.MasterStep().StartMode = smAddCarrierByZAVEK;
  EXPECT_FALSE(f.Page->AcceptsUnlinkDrop());
  f.Project.MasterStep().StartMode = smAddFolder;
  EXPECT_TRUE(f.Page->AcceptsUnlinkDrop());
}

TEST(MainWindowLinking, TheThirdHeaderClickGivesTheLinksTheirOwnOrderBack) {
  TLinkingFixture f;
  // A braced list is evaluated from left to right, so the files are created in the order B, C, A.
  std::vector<TMDFile*> files = {&f.File("K_B.TXT"), &f.File("K_C.TXT"), &f.File("K_A.TXT")};
  // Linked one at a time, so that the links' own order is B, C, A and matches neither sort
  // direction. Otherwise the return to it could not be told from a sorted state.
  for (TMDFile* file : files) f.Page->LinkSelectedFiles({file}, f.K);
  f.Page->Refresh();
  const std::vector<std::string> own = {"K_B.TXT", "K_C.TXT", "K_A.TXT"};
  EXPECT_EQ(f.LinkedNames(f.K), own);
  // The clicks go through three states: descending, ascending, then no sorting, where SortColumn
  // is -1.
  f.Page->Main().HeaderClick(1);
  EXPECT_EQ(f.LinkedNames(f.K), (std::vector<std::string>{"K_C.TXT", "K_B.TXT", "K_A.TXT"}));
  f.Page->Main().HeaderClick(1);
  EXPECT_EQ(f.LinkedNames(f.K), (std::vector<std::string>{"K_A.TXT", "K_B.TXT", "K_C.TXT"}));
  f.Page->Main().HeaderClick(1);
  EXPECT_EQ(f.LinkedNames(f.K), own);
  EXPECT_EQ(f.Page->Main().SortColumn(), -1);
  EXPECT_EQ(TLinkingFixture::Cell(f.Page->Main(), 0, -1, 1), "Клиенты") << "sets are never reordered";
}

TEST(MainWindowLinking, SendRightPutsEverySetsLinksInNameOrderForTheRunAndKeepsTheShownOrder) {
  TLinkingFixture f;
  TMDFile& c = f.File("K_C.TXT");
  TMDFile& a = f.File("K_A.TXT");
  TMDFile& s2 = f.File("S_2.TXT");
  TMDFile& s1 = f.File("S_1.TXT");
  // Linked without the command: the links stay in the order they came.
  f.Page->LinkSelectedFiles({&s2}, f.S);
  f.Page->LinkSelectedFiles({&s1}, f.S);
  // Both commands aim at K1 only, yet S1's links must be in name order afterwards. K_C is linked
  // before K_A, so K1 needs reordering too.
  EXPECT_EQ(f.Page->SendRight({&c}, f.K), 1);
  EXPECT_EQ(f.Page->SendRight({&a}, f.K), 1);
  // Reads the set's stored links and not the tree, as this is the order that the command changes.
  auto collectionOrder = [](TMDDatasetURL* Ref) {
    std::vector<std::string> names;
    for (int i = 0; i < Ref->CollectFilesMaster().Count(); ++i)
      names.push_back(Ref->CollectFilesMaster().GetItemFile(i)->SourceObjFile()->Name());
    return names;
  };
  EXPECT_EQ(collectionOrder(f.K), (std::vector<std::string>{"K_A.TXT", "K_C.TXT"}));
  EXPECT_EQ(collectionOrder(f.S), (std::vector<std::string>{"S_1.TXT", "S_2.TXT"})) << "every set, not only the target";
  // K_C was linked first and is still shown first, although K_A now comes first in the collection.
  EXPECT_EQ(f.LinkedNames(f.K), (std::vector<std::string>{"K_C.TXT", "K_A.TXT"})) << "the tree keeps the links' own order";
}

TEST(MainWindowLinking, ADoubleClickOpensTheFileInTheViewer) {
  TLinkingFixture f;
  std::vector<std::string> shown;
  std::string archived;
  // A separate page is built because the fixture's hooks have no viewer calls. The hooks here
  // capture locals by reference, so those must outlive the page.
  TLinkingPage::THooks h;
  // Captured by reference: changing it near the end alters the answer of the hook that the page
  // already holds.
  bool viewerShows = true;
  h.ShowFiles = [&](const std::vector<std::string>& params, enumPageCode) {
    for (const std::string& p : params) shown.push_back(p);
    return viewerShows;
  };
  h.ShowArchived = [&](const std::string& name, const std::string& arch, const std::string& folder, enumPageCode,
                       const std::string& extra1, const std::string& extra2) {
    archived = name + "|" + arch + "|" + folder + "|" + extra1 + "|" + extra2;
  };
  TLinkingPage page(h);
  TMDFile& free = f.File("X_1.TXT");
  TMDFile& linked = f.File("K_1.TXT");
  f.K->InstanceId = "INST1";
  f.Project.SetMetadataFileName("/cfg/KO_2025.cfg");
  linked.SetIsLink(false);
  // The link is put straight into the set's collection, past the linking commands, and this page
  // first sees it at Show.
  f.K->CollectFilesMaster().AddFile(&linked, nullptr);
  // An archive member: the first argument is its path inside the archive, the second the archive
  // itself. No archive is written to disk, as the hook only records the names it is given.
  TMDFile* member = f.Carrier->AddFile("p/M.TXT", f.Dir.File("d.zip"), "p/", true, 5, f.Dir.Path() + "/", "", false);
  ASSERT_NE(member, nullptr);
  // Comes after the model is complete. File refreshes the fixture's page and not this one, so
  // files added later would have no rows here.
  page.Show(&f.Session.CollectCarrier(), &f.Project);
  auto leftRow = [&](TMDFile* file) {
    for (const TLinkingTreeRows::TNode* top : page.Source().Top())
      for (const TLinkingTreeRows::TNode* child : top->Children)
        if (child->Object == file) return TLinkingTreeRows::KeyOf(child);
    return kRootRow;
  };
  // The separator between key and value in each viewer parameter, the control character 0x1D.
  const std::string gs(1, '\x1D');

  // The second argument tells which tree the row belongs to: false for the left, true for the
  // right.
  EXPECT_TRUE(page.OpenInViewer(leftRow(&free), false));
  EXPECT_EQ(shown, std::vector<std::string>{"FILENAME" + gs + f.Dir.File("X_1.TXT")});
  EXPECT_TRUE(page.OpenInViewer(leftRow(member), false));
  // The member goes through ShowArchived as bare name, archive and inner folder. The two extra
  // values are empty for a file that is not linked.
  EXPECT_EQ(archived, "M.TXT|" + f.Dir.File("d.zip") + "|p/||");

  shown.clear();
  // The first row of the right tree is K1, and the first row under it is the link just added.
  const TRowKey linkRow = page.Main().Row(page.Main().Row(kRootRow, 0), 0);
  EXPECT_TRUE(page.OpenInViewer(linkRow, true));
  // A linked file also carries its set's instance and the metadata file. Of "/cfg/KO_2025.cfg"
  // only the file name is passed, while the data file keeps its full path.
  EXPECT_EQ(shown, (std::vector<std::string>{"STRING" + gs + "INST1", "FILENAME" + gs + f.Dir.File("K_1.TXT"),
                                             "CFGNAME" + gs + "KO_2025.cfg"}));
  EXPECT_FALSE(page.OpenInViewer(page.Main().Row(kRootRow, 0), true)) << "a data-set row opens nothing here";

  // A file the viewer could not open counts as not shown.
  viewerShows = false;
  EXPECT_FALSE(page.OpenInViewer(leftRow(&free), false));
  EXPECT_FALSE(page.OpenInViewer(linkRow, true));
}

// A large delivery fills the left tree, links in one pass and leaves the
// right tree holding every file once.
TEST(MainWindowLinking, TenThousandFilesFillBothTrees) {
  TLinkingFixture f;
  constexpr int kFiles = 10000;
  std::vector<TMDFile*> files;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = f.Dir.File("K_" + std::to_string(i) + ".TXT");
    std::ofstream(name) << "x";  // no sync: the files only have to be there
    // Added straight to the carrier, because the fixture's File would rebuild both trees for each
    // of the 10000 files. One Refresh after the loop replaces them.
    files.push_back(f.Carrier->AddFile(name, "", "", true, 1, f.Dir.Path() + "/", "", false));
  }
  f.Page->Refresh();
  EXPECT_EQ(f.Page->FreeFileCount(), kFiles);
  EXPECT_EQ(f.Page->AutoLink(files), kFiles);
  EXPECT_EQ(f.Page->FreeFileCount(), 0);
  // The counts of free and linked files change places completely, and since the names all match
  // K_*.TXT, K1 holds every one of them.
  EXPECT_EQ(f.Page->LinkedFileCount(), kFiles);
  EXPECT_EQ(f.LinkedNames(f.K).size(), static_cast<size_t>(kFiles));
}

TEST(MainWindowLinking, ARequestedSetTellsItsRequestInTheHint) {
  TLinkingFixture f;
  // The reference keeps only an identifier, so the data set that holds the request is found
  // through the project.
  auto* requested = dynamic_cast<TMDDatasetBase*>(f.Project.FindDS(f.V->DatasetID));
  ASSERT_NE(requested, nullptr);
  // A reference into the model: the fields set below show in the hint without another Refresh.
  TMDRequestInfo& r = requested->ItemInstance().RequestInfo();
  f.Page->Refresh();
  // The request number decides whether there is a hint at all.
  EXPECT_EQ(f.Page->Main().Hint(f.MainRow(f.V)), "") << "no request number, no hint";
  r.RequestNumber = "17/2025";
  r.RequestDate = "01.04.2025";
  r.RequestNumPoint = "3";
  r.Comment = "срочно";
  EXPECT_EQ(f.Page->Main().Hint(f.MainRow(f.V)),
            "Номер заявки: 17/2025\r\nДата заявки: 01.04.2025\r\nНомер пункта заявки: 3\r\nПримечание: срочно");
  EXPECT_EQ(f.Page->Main().Hint(f.MainRow(f.K)), "");
}

TEST(MainWindowLinking, TheStatusBarCountsTheStepsLeftAndSaysWhatComesNext) {
  struct Case {
    bool Sets, Carriers, Linked, CarrierControl;
    const char* Panel0;
    const char* Panel1;
    const char* Focus;
  };
  // Steps left are the flags that are false: with sets and links but no carriers, 1 of 3 remains.
  // The texts name only the missing steps, and the button to focus belongs to the first of them.
  // Carrier control overrides the flags, so even with all three false nothing is left to do.
  const Case cases[] = {
      {false, false, false, false, "Шагов осталось 3 из 3",
       "Для продолжения: Нажмите кнопку \"Выбор режима работы\"; Нажмите кнопку \"Выбор расположения файлов для "
       "контроля\"; Свяжите контролируемые файлы из левой панели с наборами данных на правой панели, либо перетащив их "
       "мышью, либо кнопкой \"связать файл с набором данных\", либо кнопкой \"Автоматическая установка связей\" \r\n",
       "ButtonWorkMode1"},
      {true, false, true, false, "Шагов осталось 1 из 3",
       "Для продолжения: Нажмите кнопку \"Выбор расположения файлов для контроля\"", "ButtonAuto1"},
      {true, true, true, false, "Шагов осталось 0 из 3", "Нажмите кнопку \"Продолжить\"", "ButtonNext3"},
      {false, false, false, true, "Шагов осталось 0 из 3", "Нажмите кнопку \"Продолжить\"", "ButtonNext3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Panel1);
    const TLinkingSteps s = LinkingStepHints(c.Sets, c.Carriers, c.Linked, c.CarrierControl);
    EXPECT_EQ(s.Panel0, c.Panel0);
    EXPECT_EQ(s.Panel1, c.Panel1);
    EXPECT_EQ(s.FocusButton, c.Focus);
  }
}

// Carrier control counts what linking the prepared carriers' free files
// would bring in: once for every data set that accepts a file, linked and
// unaccepted files not at all, the largest archive member remembered; a
// shortage given up empties the session and resets the project.
TEST(MainWindowLinking, CarrierControlChecksTheSpaceOfItsFreeFilesAndAShortageEmptiesTheSession) {
  constexpr int64_t kMiB = 1048576;
  TLinkingFixture f;
  // The data set of K_*.TXT in a second operation too.
  TMDDSLink& second = f.Project.Links().AddNew<TMDDSLink>();
  // K1's data set now has two references, so each free file that matches K_*.TXT counts twice.
  second.AddDS(*dynamic_cast<TMDDataSetKO*>(f.K->GetDataset()));
  f.File("K_1.TXT", 100 * kMiB);
  // The flag makes this file count as an archive member, so its 50 MiB also become the largest one
  // found.
  f.File("S_1.TXT", 50 * kMiB).SetUseArchExtrsManager(true);
  // No mask accepts this name, so its 1 GiB must not appear in the sum. The linked K_2 of the same
  // size is left out as well.
  f.File("X_1.DAT", kGiB);
  TMDFile& linked = f.File("K_2.TXT", kGiB);
  ASSERT_EQ(f.Page->LinkSelectedFiles({&linked}, f.K), 1);
  // The links read with the carriers are logged as the linking logs them.
  std::vector<std::string> logged;
  LogCarrierLinks(f.Project, [&](const std::string& Line) { logged.push_back(Line); });
  const std::string set = f.K->Caption();
  EXPECT_EQ(logged, (std::vector<std::string>{
                        "Файл \"" + linked.FullName() + "\" привязан к набору данных \"" + set + "\".",
                        "Всего файлов привязано к набору данных \"" + set +
                            "\": 1. Общий размер привязанных файлов: 1073741824 байт."}));
  // Filled by the call below, beside the sum it returns.
  int64_t maxArch = 0;
  // K_1 counts for two references and S_1 for one: 2 * 100 + 50 = 250 MiB.
  EXPECT_EQ(SumUnlinkedCarrierFiles(f.Session.CollectCarrier(), f.Project, maxArch), 250 * kMiB);
  EXPECT_EQ(maxArch, 50 * kMiB);

  struct Case {
    const char* name;
    int64_t free;
    bool asks;
  };
  // A КО session needs 0.4 of the 250 MiB and room for the largest archive
  // member beside the standing 300 MiB.
  for (const Case& c : {Case{"enough", 450 * kMiB, false}, Case{"one byte short", 450 * kMiB - 1, true}}) {
    SCOPED_TRACE(c.name);
    // The monitor gets a pointer to the probe, so the probe is declared first and outlives it.
    test::TFakeSystemProbe probe;
    probe.Disk = static_cast<uint64_t>(c.free);
    TFreeSpaceMonitor::THooks hooks;
    hooks.Probe = &probe;
    hooks.Folder = "/opt/zavek/";
    hooks.SessionType = [] { return stLvlKO; };
    TFreeSpaceMonitor monitor(hooks);
    test::TScriptedDialogs dialogs;
    // The scripted answer gives up, which is what leads to the emptying. In the other case no
    // dialog is scripted.
    if (c.asks) dialogs.Expect("Недостаточно свободного пространства на диске \"/opt/zavek/\".", mrAbort);
    if (!c.asks) {
      EXPECT_TRUE(mainwindow_carrier_control::CheckSpace(monitor, f.Session.CollectCarrier(), f.Project));
      EXPECT_EQ(f.Session.CollectCarrier().Count(), 1);
      EXPECT_GT(f.Project.Links().Count(), 0);
      continue;
    }
    // The trees showed what is about to go.
    f.Page.reset();
    EXPECT_FALSE(mainwindow_carrier_control::CheckSpace(monitor, f.Session.CollectCarrier(), f.Project));
    EXPECT_EQ(f.Session.CollectCarrier().Count(), 0);
    EXPECT_EQ(f.Project.Links().Count(), 0);
  }
}

}  // namespace
}  // namespace zavek
