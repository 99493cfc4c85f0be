#pragma once
// Change notification for one folder (optionally its subtree), over inotify.
// A reader thread collects the kernel's events and hands them to the owner's
// message queue, so the events below are raised on the thread that processes
// that queue (the main thread in the program), never on the reader thread:
//
//   TShellNotification watch(mainQueue);
//   watch.OnFileUpdate = [&](TShellNotification&, const std::string& rel) { ... };
//   watch.SetPath("/data/cfg/");        // starts watching; Active() still false
//   watch.SetActive(true);
//
// A file counts as updated when a writer closes it or when another file is
// renamed onto its name (editors save through a temporary sibling). Paths in
// the events are relative: the item's full path without as many leading
// characters as Path has, so "/data/" gives "a.cfg" and "/data" gives
// "/a.cfg".
//
// Drive, media, share, server, association and whole-folder update events
// have no counterpart on Linux and are never raised; their members stay in
// the event set so that a stored set reads the same.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/MessageQueue.h"

namespace zavek {

enum TNotificationEvent {
  neAssociationChange, neAttributesChange, neFileChange, neFileCreate, neFileDelete, neFileRename, neDriveAdd,
  neDriveRemove, neShellDriveAdd, neDriveSpaceChange, neMediaInsert, neMediaRemove, neFolderCreate,
  neFolderDelete, neFolderRename, neFolderUpdate, neNetShare, neNetUnShare, neServerDisconnect, neImageListChange
};
constexpr int NotificationEventCount = neImageListChange + 1;
// A set of TNotificationEvent as bits (1 << member).
using TNotificationEvents = unsigned;
constexpr TNotificationEvents AllNotificationEvents = (1u << NotificationEventCount) - 1;
constexpr TNotificationEvents NotificationEventBit(TNotificationEvent e) { return 1u << e; }

class TShellNotification {
 public:
  using TEvent1 = std::function<void(TShellNotification& sender, const std::string& path)>;
  using TEvent2 = std::function<void(TShellNotification& sender, const std::string& path1, const std::string& path2)>;

  // Events are delivered through owner; it must outlive the watcher.
  explicit TShellNotification(TMessageQueue& owner);
  ~TShellNotification();
  TShellNotification(const TShellNotification&) = delete;
  TShellNotification& operator=(const TShellNotification&) = delete;

  const std::string& Path() const { return FPath; }
  // A different path stops watching, clears the active flag and starts
  // watching the new folder at once (an empty path watches nothing).
  void SetPath(const std::string& path);
  // True only while a registration exists and the active flag is set.
  bool Active() const;
  void SetActive(bool value);
  bool WatchSubTree() const { return FWatchSubTree; }
  void SetWatchSubTree(bool value);
  TNotificationEvents WatchEvents() const { return FWatchEvents; }
  void SetWatchEvents(TNotificationEvents events);

  TEvent2 OnItemRename;        // old and new path
  TEvent1 OnFileCreate;
  TEvent1 OnFileDelete;
  TEvent1 OnDirCreate;
  TEvent1 OnFolderRemove;
  TEvent2 OnAttributesChange;  // the path twice
  TEvent1 OnFileUpdate;
  TEvent2 OnFolderRename;      // old and new path

  // One change as delivered to the owner's thread.
  struct TNote {
    TNotificationEvent Event;
    std::string Path1, Path2;  // relative
  };

 private:
  struct TRegistration;
  void StartWatching();
  void StopWatching();
  void Deliver(const TNote& note);

  TMessageQueue& FOwner;
  std::string FPath;
  bool FWatchSubTree = false;
  TNotificationEvents FWatchEvents = AllNotificationEvents;
  bool FActive = false;
  std::unique_ptr<TRegistration> FRegistration;
  // Notes already posted by a stopped registration must not reach a watcher
  // that was destroyed or now watches another folder.
  std::shared_ptr<std::atomic<unsigned>> FGeneration;
};

}  // namespace zavek
