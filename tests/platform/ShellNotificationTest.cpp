/*
 * Makes real changes in temporary folders and compares the events that TShellNotification raises
 * with an expected list, in order. Changes are queued as messages and reach the handlers while the
 * test's own thread processes the queue, so a test starts the watch, makes the change and then
 * collects. Some tests process the queue only after a stop or after the watcher's end, to show
 * that waiting messages are dropped.
 */
#include "platform/ShellNotification.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace zavek {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A watcher on a temporary folder whose events are recorded as
// "Kind:path[>path2]" in the order the owner's thread received them.
struct TWatchFixture {
  // Members are destroyed in reverse order, so the watcher goes before the queue it was given, and
  // the folder goes last.
  TTempFolder Dir{"zavek_watch"};
  TMessageQueue Queue;
  TShellNotification Watch{Queue};
  std::vector<std::string> Seen;

  TWatchFixture() {
    // The handlers capture the fixture's address, so a fixture must stay where it was built.
    auto one = [this](const char* kind) {
      return [this, kind](TShellNotification&, const std::string& p) { Seen.push_back(std::string(kind) + ":" + p); };
    };
    auto two = [this](const char* kind) {
      return [this, kind](TShellNotification&, const std::string& a, const std::string& b) {
        Seen.push_back(std::string(kind) + ":" + a + ">" + b);
      };
    };
    Watch.OnFileUpdate = one("Update");
    Watch.OnFileCreate = one("Create");
    Watch.OnFileDelete = one("Delete");
    Watch.OnDirCreate = one("DirCreate");
    Watch.OnFolderRemove = one("DirRemove");
    Watch.OnItemRename = two("Rename");
    Watch.OnFolderRename = two("DirRename");
  }
  // Handles the owner's messages until count events arrived (or a generous
  // limit passed).
  void WaitFor(size_t count) {
    // Running out of time is no failure here; the caller's comparison of Seen then shows what is
    // missing.
    auto limit = std::chrono::steady_clock::now() + 5s;
    Queue.ProcessUntil([&] { return Seen.size() >= count || std::chrono::steady_clock::now() > limit; });
  }
  // The same, then a short while more so that extra events would show.
  void Collect(size_t count) {
    WaitFor(count);
    Queue.ProcessMessagesFor(150ms);
  }
};

// A plain write in place: open, write, close.
void Touch(const std::string& path, const std::string& text = "x") { std::ofstream(path, std::ios::binary) << text; }

TEST(ShellNotification, ReportsEachKindOfChangeRelativeToTheWatchedPath) {
  struct Case {
    const char* name;
    std::function<void(TTempFolder&)> prepare, change;
    std::vector<std::string> expected;
  };
  // prepare runs before the watch starts, so what it makes is absent from expected; a null prepare
  // is skipped. In the rename row a.tmp exists beforehand, and the rename alone yields both
  // events.
  const std::vector<Case> cases = {
      {"a new file is created and, once written, updated", nullptr,
       [](TTempFolder& d) { Touch(d.File("a.cfg")); }, {"Create:a.cfg", "Update:a.cfg"}},
      {"rewriting a file in place is an update", [](TTempFolder& d) { Touch(d.File("a.cfg")); },
       [](TTempFolder& d) { Touch(d.File("a.cfg"), "changed"); }, {"Update:a.cfg"}},
      {"a rename onto the name is a rename and an update", [](TTempFolder& d) { Touch(d.File("a.tmp")); },
       [](TTempFolder& d) { fs::rename(d.File("a.tmp"), d.File("a.cfg")); }, {"Rename:a.tmp>a.cfg", "Update:a.cfg"}},
      {"a removed file", [](TTempFolder& d) { Touch(d.File("a.cfg")); },
       [](TTempFolder& d) { fs::remove(d.File("a.cfg")); }, {"Delete:a.cfg"}},
      {"a folder made and renamed", nullptr,
       [](TTempFolder& d) {
         fs::create_directory(d.File("sub"));
         fs::rename(d.File("sub"), d.File("sub2"));
       },
       {"DirCreate:sub", "DirRename:sub>sub2"}},
      {"a file moved out of the folder is gone from it", [](TTempFolder& d) { Touch(d.File("a.cfg")); },
       [](TTempFolder& d) { fs::rename(d.File("a.cfg"), d.Path() + "_moved_out"); }, {"Delete:a.cfg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWatchFixture f;
    if (c.prepare) c.prepare(f.Dir);
    // The final slash makes the reported names start without one.
    f.Watch.SetPath(f.Dir.Path() + "/");
    f.Watch.SetActive(true);
    EXPECT_TRUE(f.Watch.Active());
    c.change(f.Dir);
    f.Collect(c.expected.size());
    EXPECT_EQ(f.Seen, c.expected);
    std::error_code ec;
    // The moved file lies beside the temporary folder, not in it, so it is removed here; with the
    // error code, a failure to remove it does not throw.
    fs::remove(f.Dir.Path() + "_moved_out", ec);
  }
}

TEST(ShellNotification, APathWithoutFinalDelimiterKeepsTheDelimiterInEventPaths) {
  TWatchFixture f;
  Touch(f.Dir.File("a.cfg"));
  // No SetActive call is made: setting the path is enough to start the watch. The file was there
  // before, so only its update is expected.
  f.Watch.SetPath(f.Dir.Path());
  Touch(f.Dir.File("a.cfg"), "changed");
  f.Collect(1);
  EXPECT_EQ(f.Seen, std::vector<std::string>{"Update:/a.cfg"});
}

TEST(ShellNotification, ANewPathWatchesAtOnceWhileActiveReadsFalse) {
  TWatchFixture f;
  f.Watch.SetPath(f.Dir.Path() + "/");
  f.Watch.SetActive(true);
  TTempFolder other("zavek_watch2");
  f.Watch.SetPath(other.Path() + "/");
  EXPECT_FALSE(f.Watch.Active());
  Touch(f.Dir.File("old.cfg"));  // the former folder is no longer watched
  Touch(other.File("b.cfg"), "b");
  // Both expected events belong to b.cfg; one from old.cfg would change the list and fail the
  // comparison.
  f.Collect(2);
  EXPECT_EQ(f.Seen, (std::vector<std::string>{"Create:b.cfg", "Update:b.cfg"}));
}

TEST(ShellNotification, DeactivatingOrEmptyingThePathStopsDelivery) {
  for (bool byEmptyPath : {false, true}) {
    SCOPED_TRACE(byEmptyPath ? "empty path" : "inactive");
    TWatchFixture f;
    f.Watch.SetPath(f.Dir.Path() + "/");
    f.Watch.SetActive(true);
    Touch(f.Dir.File("a.cfg"));
    // Changes already queued for the owner are not delivered after the stop.
    EXPECT_TRUE(f.Queue.WaitMessage(5s));
    // WaitMessage leaves the message in the queue and nothing has been processed yet, so the stop
    // must drop that message as well as end the watch before b.cfg is written.
    if (byEmptyPath)
      f.Watch.SetPath("");
    else
      f.Watch.SetActive(false);
    Touch(f.Dir.File("b.cfg"));
    f.Queue.ProcessMessagesFor(300ms);
    EXPECT_TRUE(f.Seen.empty());
    EXPECT_FALSE(f.Watch.Active());
  }
}

TEST(ShellNotification, SubtreeWatchFollowsNewFolders) {
  TWatchFixture f;
  fs::create_directory(f.Dir.File("old"));
  f.Watch.SetWatchSubTree(true);
  f.Watch.SetPath(f.Dir.Path() + "/");
  Touch(f.Dir.File("old/x"));
  fs::create_directory(f.Dir.File("new"));
  f.WaitFor(3);  // the reader watches the new folder before it tells of it
  Touch(f.Dir.File("new/y"));
  // The count is a total since the start: three events already seen and two for new/y.
  f.Collect(5);
  EXPECT_EQ(f.Seen, (std::vector<std::string>{"Create:old/x", "Update:old/x", "DirCreate:new", "Create:new/y",
                                              "Update:new/y"}));
}

TEST(ShellNotification, TheEventSetFiltersWhatIsRaised) {
  TWatchFixture f;
  // The file is created, written and removed, but only the write's event is in the set, so one
  // entry is left.
  f.Watch.SetWatchEvents(NotificationEventBit(neFileChange));
  f.Watch.SetPath(f.Dir.Path() + "/");
  Touch(f.Dir.File("a.cfg"));
  fs::remove(f.Dir.File("a.cfg"));
  f.Collect(1);
  EXPECT_EQ(f.Seen, std::vector<std::string>{"Update:a.cfg"});
}

TEST(ShellNotification, NotesPendingForADestroyedWatcherAreDropped) {
  TTempFolder dir("zavek_watch");
  TMessageQueue queue;
  int seen = 0;
  {
    // The inner scope ends the watcher while its message still waits in the queue; processing
    // afterwards must not call the handler, which would raise seen.
    TShellNotification watch(queue);
    watch.OnFileUpdate = [&](TShellNotification&, const std::string&) { ++seen; };
    watch.SetPath(dir.Path() + "/");
    Touch(dir.File("a.cfg"));
    EXPECT_TRUE(queue.WaitMessage(5s));
  }
  queue.ProcessMessages();
  EXPECT_EQ(seen, 0);
}

}  // namespace
}  // namespace zavek
