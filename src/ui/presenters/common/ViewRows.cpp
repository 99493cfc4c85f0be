#include "ui/presenters/common/ViewRows.h"

namespace zavek {

void IViewRows::NotifyBeginInsert(TRowKey Parent, int First, int Count) const {
  if (FObserver) FObserver->BeginInsert(Parent, First, Count);
}
void IViewRows::NotifyEndInsert() const {
  if (FObserver) FObserver->EndInsert();
}
void IViewRows::NotifyBeginRemove(TRowKey Parent, int First, int Count) const {
  if (FObserver) FObserver->BeginRemove(Parent, First, Count);
}
void IViewRows::NotifyEndRemove() const {
  if (FObserver) FObserver->EndRemove();
}
void IViewRows::NotifyChanged(TRowKey Row, int FirstColumn, int LastColumn) const {
  if (FObserver) FObserver->Changed(Row, FirstColumn, LastColumn);
}
void IViewRows::NotifyBeginReset() const {
  if (FObserver) FObserver->BeginReset();
}
void IViewRows::NotifyEndReset() const {
  if (FObserver) FObserver->EndReset();
}

}  // namespace zavek
