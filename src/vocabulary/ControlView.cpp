#include "vocabulary/ControlView.h"

#include <algorithm>

namespace zavek {

void TControlView::AppendControlItem(const void* AViewSource, TNotifyViewEvent ANotifyEvent,
                                     TNotifyViewRefresh ANotifyViewRefresh, IUpdaterTreeList* AUpdaterTreeList) {
  TItemControlView* item = FindItemBySource(AViewSource);
  if (!item) {
    FItems.push_back(std::make_unique<TItemControlView>());
    item = FItems.back().get();
    item->fSource = AViewSource;
  }
  item->fNotifyEvent = std::move(ANotifyEvent);
  item->fNotifyViewRefresh = std::move(ANotifyViewRefresh);
  item->fUpdaterTreeList = AUpdaterTreeList;
}

void TControlView::DelControlItem(const void* AViewSource) {
  const auto it = std::find_if(FItems.begin(), FItems.end(), [&](const auto& i) { return i->fSource == AViewSource; });
  if (it != FItems.end()) FItems.erase(it);
}

TItemControlView* TControlView::FindItemBySource(const void* AViewSource) const {
  for (const auto& item : FItems)
    if (item->fSource == AViewSource) return item.get();
  return nullptr;
}

template <class F>
void TControlView::ForEachOther(const void* ViewSource, F&& Call) {
  // Walk the views as registered when the broadcast began; one unregistered
  // meanwhile is not called any more.
  std::vector<const void*> sources;
  sources.reserve(FItems.size());
  for (const auto& item : FItems) sources.push_back(item->fSource);
  for (const void* source : sources) {
    if (ViewSource && source == ViewSource) continue;
    TItemControlView* item = FindItemBySource(source);
    if (item) Call(*item);
  }
}

void TControlView::Update(TMDObj* MDSender, const void* ViewSource, TActUpdate AEffect) {
  ForEachOther(ViewSource, [&](TItemControlView& item) {
    if (TNotifyViewEvent handler = item.fNotifyEvent) handler(MDSender, AEffect);
  });
}

void TControlView::Refresh(TMDObj* MDSender, const void* ViewSource) {
  ForEachOther(ViewSource, [&](TItemControlView& item) {
    if (TNotifyViewRefresh handler = item.fNotifyViewRefresh) handler(MDSender, false, false);
  });
}

TViewRow TControlView::UpdateTree(TMDObj* MDSender, const void* ViewSource, TViewRow AChildNode) {
  TViewRow result = kNoViewRow;
  ForEachOther(ViewSource, [&](TItemControlView& item) {
    if (item.fUpdaterTreeList) result = item.fUpdaterTreeList->Update(MDSender, AChildNode);
  });
  return result;
}

TViewRow TControlView::UpdateTree(TMDObj* MDSender, const void* ViewSource, TMDObj* MDParentSender) {
  ForEachOther(ViewSource, [&](TItemControlView& item) {
    if (item.fUpdaterTreeList) item.fUpdaterTreeList->Update(MDSender, MDParentSender);
  });
  return kNoViewRow;
}

}  // namespace zavek
