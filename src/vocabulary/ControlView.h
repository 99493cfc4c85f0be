#pragma once
// The observer list a model object keeps for the views that show it. Each
// view registers once with a change handler, a refresh handler and,
// optionally, the tree updater of its list; when an editor changes the
// model it tells the list which object changed, how, and from which view,
// and every other registered view follows. The list does not notice views
// that go away: a window unregisters itself before it closes. Main thread
// only; handlers run inside the broadcasting call, in registration order.
//
//   project.ControlListDSBase().AppendControlItem(this, OnChange, OnRefresh, &updater);
//   project.ControlListDSBase().Update(&ds, this, auEdit);   // every view but this one
//   project.ControlListDSBase().DelControlItem(this);
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zavek {

class TMDObj;

// What happened to an object a view shows. auAddChild is not a change of
// its own: child rows come through the forms that name the parent.
enum TActUpdate : uint8_t { auAdd, auDel, auEdit, auAddChild };

// A row of a view's tree, as the view names it; 0: none.
using TViewRow = std::uintptr_t;
constexpr TViewRow kNoViewRow = 0;

using TNotifyViewEvent = std::function<void(TMDObj* Sender, TActUpdate AEffect)>;
using TNotifyViewRefresh = std::function<void(TMDObj* Sender, bool WithLogging, bool WithSorted)>;

// Applies one model change to the tree of one view; the window layer
// implements it over its rows.
class IUpdaterTreeList {
 public:
  virtual ~IUpdaterTreeList() = default;
  // auAdd: a new top-level row for the object, returned; auDel, auEdit: the
  // object's row goes or is refilled (nothing when it has none).
  virtual TViewRow Update(TMDObj* MDSender, TActUpdate AEffect) = 0;
  // A child row of AChildNode for the object (none when AChildNode is).
  virtual TViewRow Update(TMDObj* MDSender, TViewRow AChildNode) = 0;
  // A child row for the object under the row of its parent object, which
  // gets a top-level row first when it has none.
  virtual TViewRow Update(TMDObj* MDSender, TMDObj* MDParentSender) = 0;
};

// One registered view; the view and the updater are not owned.
struct TItemControlView {
  const void* fSource = nullptr;
  TNotifyViewEvent fNotifyEvent;
  TNotifyViewRefresh fNotifyViewRefresh;
  IUpdaterTreeList* fUpdaterTreeList = nullptr;
};

class TControlView {
 public:
  // The view's registration gets the handlers and the updater, in its place
  // when it has one, else appended: a view is never registered twice.
  void AppendControlItem(const void* AViewSource, TNotifyViewEvent ANotifyEvent,
                         TNotifyViewRefresh ANotifyViewRefresh, IUpdaterTreeList* AUpdaterTreeList);
  void AppendControlItem_(const void* AViewSource, TNotifyViewEvent ANotifyEvent,
                          TNotifyViewRefresh ANotifyViewRefresh, IUpdaterTreeList* AUpdaterTreeList) {
    AppendControlItem(AViewSource, std::move(ANotifyEvent), std::move(ANotifyViewRefresh), AUpdaterTreeList);
  }
  // The view's registration goes; nothing for a view without one.
  void DelControlItem(const void* AViewSource);
  TItemControlView* FindItemBySource(const void* AViewSource) const;
  TItemControlView* GetItemControlView(int Index) const { return FItems[static_cast<size_t>(Index)].get(); }
  int Count() const { return static_cast<int>(FItems.size()); }

  // Every registration but ViewSource's (all when ViewSource is nullptr)
  // that has a change handler is told of the change.
  void Update(TMDObj* MDSender, const void* ViewSource, TActUpdate AEffect);
  // The same walk over the refresh handlers, without logging or sorting.
  void Refresh(TMDObj* MDSender, const void* ViewSource);
  // The same walk over the tree updaters: a child row under AChildNode; the
  // row the last updater called returns (none when none was called).
  TViewRow UpdateTree(TMDObj* MDSender, const void* ViewSource, TViewRow AChildNode);
  // A child row under the row of the parent object, in every tree.
  TViewRow UpdateTree(TMDObj* MDSender, const void* ViewSource, TMDObj* MDParentSender);

 private:
  // The registrations to tell, in order; a handler may unregister a view
  // while the walk runs.
  template <class F>
  void ForEachOther(const void* ViewSource, F&& Call);
  std::vector<std::unique_ptr<TItemControlView>> FItems;
};

// The name the designers know the list by.
using TControlViewOld = TControlView;
using TItemControlViewOld = TItemControlView;

}  // namespace zavek
