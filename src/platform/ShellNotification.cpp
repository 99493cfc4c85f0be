#include "platform/ShellNotification.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "platform/AsciiCase.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace zavek {
namespace {

constexpr uint32_t kWatchMask = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                IN_ONLYDIR;
// The longest relative path an event carries, as the shell's buffers had it.
constexpr size_t kMaxRelativePath = 260;

}  // namespace

struct TShellNotification::TRegistration {
  int Notify = -1;
  int Stop = -1;
  std::string Root;  // the watched Path as given
  bool SubTree = false;
  TNotificationEvents Events = 0;
  std::map<int, std::string> Folders;  // watch descriptor -> folder with final delimiter
  std::thread Reader;
  std::function<void(std::vector<TNote>)> Post;

  ~TRegistration() {
    if (Reader.joinable()) {
      uint64_t one = 1;
      (void)!write(Stop, &one, sizeof one);
      Reader.join();
    }
    if (Notify >= 0) close(Notify);
    if (Stop >= 0) close(Stop);
  }

  void AddFolder(const std::string& folder) {
    std::string withDelimiter = IncludeTrailingPathDelimiter(folder);
    int wd = inotify_add_watch(Notify, withDelimiter.c_str(), kWatchMask);
    if (wd < 0) return;  // a folder that cannot be watched delivers nothing
    Folders[wd] = withDelimiter;
    if (!SubTree) return;
    for (const std::string& name : ListFolder(withDelimiter)) {
      std::string child = withDelimiter + name;
      if (FileKindOf(child, false) == TFileKind::Folder) AddFolder(child);
    }
  }

  std::string Relative(const std::string& full) const {
    std::string rel = full.size() > Root.size() ? full.substr(Root.size()) : std::string();
    if (rel.size() > kMaxRelativePath) rel.resize(kMaxRelativePath);
    return rel;
  }

  void Add(std::vector<TNote>& notes, TNotificationEvent e, const std::string& full1, const std::string& full2) {
    if (!(Events & NotificationEventBit(e))) return;
    TNote note{e, Relative(full1), full2.empty() ? std::string() : Relative(full2)};
    // The kernel may report one change twice in a burst (two closes of one
    // write, say); only the first of a row of equal notes is delivered. A
    // later change of the same file arrives in a later burst and is reported.
    if (!notes.empty() && notes.back().Event == note.Event && AsciiSameText(notes.back().Path1, note.Path1) &&
        AsciiSameText(notes.back().Path2, note.Path2))
      return;
    notes.push_back(std::move(note));
  }

  void Gone(std::vector<TNote>& notes, const std::string& full, bool isDir) {
    Add(notes, isDir ? neFolderDelete : neFileDelete, full, {});
  }

  void Arrived(std::vector<TNote>& notes, const std::string& full, bool isDir) {
    if (isDir) {
      Add(notes, neFolderCreate, full, {});
      if (SubTree) AddFolder(full);
    } else {
      Add(notes, neFileCreate, full, {});
      Add(notes, neFileChange, full, {});
    }
  }

  // The first halves of renames whose second half has not been read yet:
  // the kernel queues the two halves one after the other, and a read may
  // take the first alone.
  struct TMovedFrom {
    uint32_t Cookie = 0;
    std::string Full;
    bool IsDir = false;
  };
  std::vector<TMovedFrom> PendingMoves;

  // A first half whose second half did not follow was moved out of the
  // watch: the item is gone from it.
  void FlushMoves(std::vector<TNote>& notes) {
    for (const TMovedFrom& from : PendingMoves) Gone(notes, from.Full, from.IsDir);
    PendingMoves.clear();
  }

  // Turns one read's worth of kernel events into notes.
  void Translate(const char* p, const char* end, std::vector<TNote>& notes) {
    std::vector<TMovedFrom>& movedFrom = PendingMoves;
    while (p + sizeof(inotify_event) <= end) {
      const auto* ev = reinterpret_cast<const inotify_event*>(p);
      p += sizeof(inotify_event) + ev->len;
      if (ev->mask & IN_IGNORED) {
        Folders.erase(ev->wd);
        continue;
      }
      auto folder = Folders.find(ev->wd);
      if (folder == Folders.end() || ev->len == 0) continue;
      std::string full = folder->second + ev->name;  // the name is zero-terminated inside len
      bool isDir = ev->mask & IN_ISDIR;
      if (ev->mask & IN_CLOSE_WRITE) Add(notes, neFileChange, full, {});
      // A file made by opening it for writing reports its content with the
      // close that follows; announcing the update here as well would repeat
      // it whenever the close arrives in a later read.
      if (ev->mask & IN_CREATE) {
        if (isDir)
          Arrived(notes, full, true);
        else
          Add(notes, neFileCreate, full, {});
      }
      if (ev->mask & IN_DELETE) Gone(notes, full, isDir);
      if (ev->mask & IN_ATTRIB) Add(notes, neAttributesChange, full, full);
      if (ev->mask & IN_MOVED_FROM) movedFrom.push_back({ev->cookie, full, isDir});
      if (ev->mask & IN_MOVED_TO) {
        auto from = movedFrom.begin();
        while (from != movedFrom.end() && from->Cookie != ev->cookie) ++from;
        if (from == movedFrom.end()) {
          Arrived(notes, full, isDir);  // moved in from outside the watch
          continue;
        }
        if (isDir) {
          Add(notes, neFolderRename, from->Full, full);
          if (SubTree) AddFolder(full);
        } else {
          Add(notes, neFileRename, from->Full, full);
          Add(notes, neFileChange, full, {});  // a rename onto the name replaces its content
        }
        movedFrom.erase(from);
      }
    }
  }

  void Run() {
    // How long the second half of a rename is waited for once a read ended
    // with the first: the kernel queues it at once, so this only covers a
    // reader that woke between the two.
    constexpr int kRenameHalfWaitMs = 50;
    alignas(inotify_event) char buffer[16384];
    pollfd fds[2] = {{Notify, POLLIN, 0}, {Stop, POLLIN, 0}};
    for (;;) {
      const int ready = poll(fds, 2, PendingMoves.empty() ? -1 : kRenameHalfWaitMs);
      if (ready < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents) return;
      std::vector<TNote> notes;
      if (ready == 0) {
        FlushMoves(notes);
        if (!notes.empty()) Post(std::move(notes));
        continue;
      }
      if (!(fds[0].revents & POLLIN)) continue;
      ssize_t n = read(Notify, buffer, sizeof buffer);
      if (n <= 0) continue;
      Translate(buffer, buffer + n, notes);
      if (!notes.empty()) Post(std::move(notes));
    }
  }
};

TShellNotification::TShellNotification(TMessageQueue& owner)
    : FOwner(owner), FGeneration(std::make_shared<std::atomic<unsigned>>(0)) {}

TShellNotification::~TShellNotification() { StopWatching(); }

bool TShellNotification::Active() const { return FActive && FRegistration; }

void TShellNotification::SetActive(bool value) {
  if (value == FActive) return;
  FActive = value;
  if (value)
    StartWatching();
  else
    StopWatching();
}

void TShellNotification::SetPath(const std::string& path) {
  if (path == FPath) return;
  StopWatching();
  FActive = false;
  FPath = path;
  StartWatching();
}

void TShellNotification::SetWatchSubTree(bool value) {
  if (value == FWatchSubTree) return;
  FWatchSubTree = value;
  if (FRegistration) StartWatching();
}

void TShellNotification::SetWatchEvents(TNotificationEvents events) {
  if (events == FWatchEvents) return;
  FWatchEvents = events;
  if (FRegistration) StartWatching();
}

void TShellNotification::StartWatching() {
  StopWatching();
  if (FPath.empty()) return;
  auto reg = std::make_unique<TRegistration>();
  reg->Notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  reg->Stop = eventfd(0, EFD_CLOEXEC);
  if (reg->Notify < 0 || reg->Stop < 0) return;
  reg->Root = FPath;
  reg->SubTree = FWatchSubTree;
  reg->Events = FWatchEvents;
  reg->AddFolder(FPath);
  unsigned generation = ++*FGeneration;
  std::weak_ptr<std::atomic<unsigned>> alive = FGeneration;
  TMessageQueue* owner = &FOwner;
  reg->Post = [this, owner, alive, generation](std::vector<TNote> notes) {
    TMessage message;
    message.Call = [this, alive, generation, notes = std::move(notes)] {
      auto current = alive.lock();
      if (!current || current->load() != generation) return;
      for (const TNote& note : notes) {
        if (current->load() != generation) return;  // a handler restarted or ended the watch
        Deliver(note);
      }
    };
    owner->Post(std::move(message));
  };
  reg->Reader = std::thread([r = reg.get()] { r->Run(); });
  FRegistration = std::move(reg);
}

void TShellNotification::StopWatching() {
  if (!FRegistration) return;
  ++*FGeneration;
  FRegistration.reset();
}

void TShellNotification::Deliver(const TNote& note) {
  auto raise1 = [&](const TEvent1& handler) {
    if (handler) handler(*this, note.Path1);
  };
  auto raise2 = [&](const TEvent2& handler) {
    if (handler) handler(*this, note.Path1, note.Path2);
  };
  switch (note.Event) {
    case neFileRename: raise2(OnItemRename); break;
    case neFileCreate: raise1(OnFileCreate); break;
    case neFileDelete: raise1(OnFileDelete); break;
    case neFolderCreate: raise1(OnDirCreate); break;
    case neFolderDelete: raise1(OnFolderRemove); break;
    case neAttributesChange: raise2(OnAttributesChange); break;
    case neFileChange: raise1(OnFileUpdate); break;
    case neFolderRename: raise2(OnFolderRename); break;
    default: break;
  }
}

}  // namespace zavek
