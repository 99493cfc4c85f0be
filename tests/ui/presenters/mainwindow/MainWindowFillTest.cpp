// The linking page's fill threads: both trees are built away from the GUI
// thread and come over through its queue in batches, every change a view
// hears happens on the GUI thread, commands wait for a fill under way, and a
// newer fill or a page that has gone drops the older rows unseen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "Common/strdll/StrDll.h"
#include "TestSupport.h"
#include "carriers/MDCarrier.h"
#include "platform/MessageQueue.h"
#include "project/DSLink.h"
#include "project/DataSetKO.h"
#include "project/DatasetURL.h"
#include "project/Project.h"
#include "project/SessionMetadata.h"
#include "project/ProjectTestSupport.h"
#include "ui/presenters/mainwindow/MainWindowLinking.h"

namespace zavek {
namespace {

// Records on which thread a view would hear of each change, and the batches.
class TThreadRecordingObserver final : public IViewRowsObserver {
 public:
  void BeginInsert(TRowKey Parent, int, int Count) override {
    Note();
    (Parent == kRootRow ? InsertedTop : InsertedChildren) += Count;
    ++Batches;
  }
  void EndInsert() override { Note(); }
  void BeginRemove(TRowKey, int, int) override { Note(); }
  void EndRemove() override { Note(); }
  void Changed(TRowKey, int, int) override { Note(); }
  void BeginReset() override { Note(); }
  void EndReset() override { Note(); }

  int Calls = 0;
  int ForeignCalls = 0;  // calls from any thread but the GUI thread
  int Batches = 0;
  int InsertedTop = 0;
  int InsertedChildren = 0;

 private:
  void Note() {
    ++Calls;
    if (std::this_thread::get_id() != FGui) ++ForeignCalls;
  }
  std::thread::id FGui = std::this_thread::get_id();
};

// A data set for "K_*.TXT", carriers of files named for it, and a page whose
// fill threads post to a queue this thread processes.
struct TFillFixture {
  TFillFixture() {
    if (!CoverDllBound()) {
      EXPECT_TRUE(BindCoverDll());
    }
    auto& ko = Project.ListDSKO().AddNew<TMDDataSetKO>();
    ko.SetMDName("K1");
    ko.SetMDCaption("Клиенты");
    ko.FileSetting().FFileMask = "K_*.TXT";
    TMDDSLink& link = Project.Links().AddNew<TMDDSLink>();
    K = link.GetDSURL(link.AddDS(ko));

    TLinkingPage::THooks h;
    h.PostToGui = [this](std::function<void()> Call) {
      TMessage m;
      m.Call = std::move(Call);
      return Gui.Post(std::move(m));
    };
    h.Filled = [this] { ++Filled; };
    Page = std::make_unique<TLinkingPage>(h);
    Page->Source().SetObserver(&LeftView);
    Page->Main().SetObserver(&RightView);
  }

  // Carriers of Files files each, named K_<carrier>_<file>.TXT.
  void AddCarriers(TMDCarrierSession& Into, int Carriers, int Files) {
    for (int c = 0; c < Carriers; ++c) {
      const std::string folder = Dir.File("c" + std::to_string(c)) + "/";
      std::filesystem::create_directories(folder);
      TMDCarrier& carrier = Into.CollectCarrier().AddCarrier("", "", folder, false, true, "*.*", nullptr);
      for (int i = 0; i < Files; ++i) {
        const std::string name = folder + "K_" + std::to_string(c) + "_" + std::to_string(i) + ".TXT";
        std::ofstream(name) << "x";
        carrier.AddFile(name, "", "", true, 1, folder, "", false);
      }
    }
  }
  std::vector<TMDFile*> FilesOf(TMDCarrierSession& S) {
    std::vector<TMDFile*> files;
    for (int c = 0; c < S.CollectCarrier().Count(); ++c) {
      auto* carrier = dynamic_cast<TMDCarrier*>(S.CollectCarrier().Items(c));
      for (int i = 0; i < carrier->Count(); ++i) files.push_back(carrier->GetItemFile(i));
    }
    return files;
  }
  static int ChildRows(const TLinkingTreeRows& Rows) {
    int n = 0;
    for (const TLinkingTreeRows::TNode* top : Rows.Top()) n += static_cast<int>(top->Children.size());
    return n;
  }
  void ProcessUntilFilled() {
    ASSERT_TRUE(Gui.ProcessUntil([this] { return !Page->Filling(); }));
  }

  TTempFolder Dir{"zavek_fill"};
  TTestProject Project;
  TMDCarrierSession Session;
  TMDDatasetURL* K = nullptr;
  TMessageQueue Gui;
  TThreadRecordingObserver LeftView;
  TThreadRecordingObserver RightView;
  int Filled = 0;
  std::unique_ptr<TLinkingPage> Page;
};

TEST(MainWindowFill, TenThousandFilesFillBothTreesThroughTheGuiQueueInBatches) {
  TFillFixture f;
  f.AddCarriers(f.Session, 10, 1000);
  // Every other file linked already: the right tree has 5,000 rows to fill
  // too, and each carrier keeps 500 on the left.
  const std::vector<TMDFile*> all = f.FilesOf(f.Session);
  std::vector<TMDFile*> even;
  for (size_t i = 0; i < all.size(); i += 2) even.push_back(all[i]);
  EXPECT_EQ(f.Page->LinkSelectedFiles(even, f.K), 5000);

  f.Page->Show(&f.Session.CollectCarrier(), &f.Project);
  EXPECT_TRUE(f.Page->Filling());
  EXPECT_EQ(f.Page->Source().RowCount(kRootRow), 0) << "the old rows go at once; the new come by the queue";
  f.ProcessUntilFilled();

  EXPECT_EQ(TFillFixture::ChildRows(f.Page->Source()), 5000);
  EXPECT_EQ(TFillFixture::ChildRows(f.Page->Main()), 5000);
  EXPECT_EQ(f.Page->Source().RowCount(kRootRow), 10);
  EXPECT_EQ(f.LeftView.InsertedTop, 10);
  EXPECT_EQ(f.RightView.InsertedTop, 1);
  EXPECT_GT(f.RightView.InsertedChildren, 0) << "the 5,000 links of one data set come in steps";
  EXPECT_GT(f.LeftView.Batches, 2) << "a large tree comes over in several steps";
  EXPECT_GT(f.LeftView.Calls, 0);
  EXPECT_EQ(f.LeftView.ForeignCalls, 0) << "no view hears of a change off the GUI thread";
  EXPECT_EQ(f.RightView.ForeignCalls, 0);
  EXPECT_EQ(f.Filled, 1);
  // The rows are the model's: numbered and sorted as a fill in place gives.
  const IViewRows& left = f.Page->Source();
  const TRowKey first = left.Row(kRootRow, 0);
  EXPECT_EQ(left.Text(first, 0), "1.");
  EXPECT_EQ(left.Text(left.Row(first, 0), 0), "1.1.");
  EXPECT_EQ(left.Text(left.Row(first, 0), 1), "K_0_1.TXT");
}

TEST(MainWindowFill, ACommandWaitsForTheFillUnderWayAndLateBatchesChangeNothing) {
  TFillFixture f;
  f.AddCarriers(f.Session, 3, 1000);
  f.Page->Show(&f.Session.CollectCarrier(), &f.Project);
  // No queue processed: the command itself waits for the fill threads and
  // takes their rows before it reads the trees.
  EXPECT_EQ(f.Page->AutoLink(f.FilesOf(f.Session)), 3000);
  EXPECT_EQ(f.Filled, 1) << "the fill under way came in before the links changed";
  // The rebuild after the change comes the same way.
  f.ProcessUntilFilled();
  EXPECT_EQ(f.Filled, 2);
  EXPECT_EQ(TFillFixture::ChildRows(f.Page->Main()), 3000);
  EXPECT_EQ(TFillFixture::ChildRows(f.Page->Source()), 0);

  // The batches posted meanwhile find their fill over.
  const int calls = f.LeftView.Calls;
  f.Gui.ProcessMessages();
  EXPECT_EQ(f.LeftView.Calls, calls);
  EXPECT_EQ(TFillFixture::ChildRows(f.Page->Main()), 3000);
  EXPECT_EQ(f.Filled, 2);
}

// After "ПРИВЯЗАТЬ" and "ОТВЯЗАТЬ" the trees are rebuilt by the fill thread
// too: the links' rows go at once (an unlinked one is gone from the model),
// the free files stay shown until their new rows come, and every change a
// view hears is on the GUI thread.
TEST(MainWindowFill, LinkingAndUnlinkingRebuildTheTreesOnTheFillThread) {
  TFillFixture f;
  f.AddCarriers(f.Session, 1, 200);
  f.Page->Show(&f.Session.CollectCarrier(), &f.Project);
  f.ProcessUntilFilled();
  const std::vector<TMDFile*> files = f.FilesOf(f.Session);

  EXPECT_EQ(f.Page->SendRight({files[0], files[1]}, f.K), 2);
  EXPECT_TRUE(f.Page->Filling()) << "the rebuild did not run on the caller's thread";
  EXPECT_EQ(f.Page->Main().RowCount(kRootRow), 0);
  EXPECT_EQ(TFillFixture::ChildRows(f.Page->Source()), 200);
  f.ProcessUntilFilled();
  EXPECT_EQ(TFillFixture::ChildRows(f.Page->Main()), 2);
  EXPECT_EQ(TFillFixture::ChildRows(f.Page->Source()), 198);

  const TLinkingTreeRows::TNode* linked = f.Page->Main().Top().at(0)->Children.at(0);
  EXPECT_EQ(f.Page->Unlink({f.Page->Main().LinkOf(TLinkingTreeRows::KeyOf(linked))}), 1);
  EXPECT_TRUE(f.Page->Filling());
  EXPECT_EQ(f.Page->Main().RowCount(kRootRow), 0) << "no row names the link that has gone";
  f.ProcessUntilFilled();
  EXPECT_EQ(TFillFixture::ChildRows(f.Page->Main()), 1);
  EXPECT_EQ(TFillFixture::ChildRows(f.Page->Source()), 199);
  EXPECT_EQ(f.Filled, 3);
  EXPECT_EQ(f.LeftView.ForeignCalls, 0);
  EXPECT_EQ(f.RightView.ForeignCalls, 0);
}

TEST(MainWindowFill, ANewerShowDropsTheOlderFillAndAGonePageDropsItsOwn) {
  TFillFixture f;
  TMDCarrierSession other;
  f.AddCarriers(f.Session, 2, 1500);
  f.AddCarriers(other, 1, 3);
  f.Page->Show(&f.Session.CollectCarrier(), &f.Project);
  f.Page->Show(&other.CollectCarrier(), &f.Project);
  f.ProcessUntilFilled();
  f.Gui.ProcessMessages();
  EXPECT_EQ(TFillFixture::ChildRows(f.Page->Source()), 3) << "only the newer carriers";
  EXPECT_EQ(f.Filled, 1);

  // Calls still queued for a page that has gone do nothing.
  f.Page->Show(&f.Session.CollectCarrier(), &f.Project);
  f.Page.reset();
  f.Gui.ProcessMessages();
  EXPECT_EQ(f.LeftView.ForeignCalls, 0);
}

}  // namespace
}  // namespace zavek
