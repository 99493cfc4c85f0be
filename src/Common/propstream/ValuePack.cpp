#include "Common/propstream/ValuePack.h"

#include <cstring>

namespace zavek {

TValuePack::TValuePack() {
  ResetEnd();
  FRoot = &FEnd;
}

TValuePack::~TValuePack() { TValuePack::Clear(); }

void TValuePack::ResetEnd() {
  FEnd.Parent = FEnd.Left = FEnd.Right = &FEnd;
  FEnd.Size = 0;
  FEnd.Red = 0;
}

void TValuePack::BeginUpdate() {
  if (FUpdateCount++ == 0) FChanged = false;
}

void TValuePack::EndUpdate() {
  if (FUpdateCount == 0)
    throw Exception("Метод EndUpdate нельзя вызывать без\rпредшествующего парного вызова BeginUpdate");
  if (--FUpdateCount == 0 && FChanged) {
    FChanged = false;
    if (OnChange) OnChange(*this);
  }
}

void TValuePack::Changed() {
  if (FUpdateCount > 0) {
    FChanged = true;
    return;
  }
  if (OnChange) OnChange(*this);
}

void TValuePack::Clear() {
  if (FCount == 0) return;
  FRoot = &FEnd;
  ResetEnd();
  FCount = 0;
  FHeap.Clear();
  Changed();
}

void TComplexDataTree::Clear() {
  for (TPackNode n = FirstNode(); n; n = NextNode(n)) ReleasePayload(Payload(n));
  TValuePack::Clear();
}

TPackNode TValuePack::Minimum(TPackNode x) const {
  while (!IsEnd(x->Left)) x = x->Left;
  return x;
}

TPackNode TValuePack::Maximum(TPackNode x) const {
  while (!IsEnd(x->Right)) x = x->Right;
  return x;
}

TPackNode TValuePack::FirstNode() const { return FCount == 0 ? nullptr : Minimum(FRoot); }
TPackNode TValuePack::LastNode() const { return FCount == 0 ? nullptr : Maximum(FRoot); }

TPackNode TValuePack::NextNode(TPackNode node) const {
  if (!node) return nullptr;
  if (!IsEnd(node->Right)) return Minimum(node->Right);
  TPackNode p = node->Parent;
  while (!IsEnd(p) && node == p->Right) {
    node = p;
    p = p->Parent;
  }
  return IsEnd(p) ? nullptr : p;
}

TPackNode TValuePack::PrevNode(TPackNode node) const {
  if (!node) return nullptr;
  if (!IsEnd(node->Left)) return Maximum(node->Left);
  TPackNode p = node->Parent;
  while (!IsEnd(p) && node == p->Left) {
    node = p;
    p = p->Parent;
  }
  return IsEnd(p) ? nullptr : p;
}

TPackNode TValuePack::GetNodes(int32_t index) const {
  if (index < 0 || index >= FCount) throw Exception("Недопустимый номер элемента в дереве");
  TPackNode x = FRoot;
  for (;;) {
    const int32_t left = x->Left->Size;
    if (index < left) {
      x = x->Left;
    } else if (index == left) {
      return x;
    } else {
      index -= left + 1;
      x = x->Right;
    }
  }
}

int32_t TValuePack::NodeIndex(TPackNode node) const {
  if (!node) return -1;
  int32_t index = node->Left->Size;
  for (TPackNode x = node; !IsEnd(x->Parent); x = x->Parent)
    if (x == x->Parent->Right) index += x->Parent->Left->Size + 1;
  return index;
}

bool TValuePack::HasNode(TPackNode node) const {
  if (!node || node->Size == 0) return false;
  // Up to the root of whichever pack holds the node: every end node has size 0.
  while (node->Parent->Size != 0) node = node->Parent;
  return node == FRoot;
}

// Rotations keep the sizes: the node that rises takes the size of the one it
// replaces, which is recounted from its new children.
void TValuePack::RotateLeft(TPackNode x) {
  TPackNode y = x->Right;
  x->Right = y->Left;
  if (!IsEnd(y->Left)) y->Left->Parent = x;
  y->Parent = x->Parent;
  if (IsEnd(x->Parent))
    FRoot = y;
  else if (x == x->Parent->Left)
    x->Parent->Left = y;
  else
    x->Parent->Right = y;
  y->Left = x;
  x->Parent = y;
  y->Size = x->Size;
  x->Size = 1 + x->Left->Size + x->Right->Size;
}

void TValuePack::RotateRight(TPackNode x) {
  TPackNode y = x->Left;
  x->Left = y->Right;
  if (!IsEnd(y->Right)) y->Right->Parent = x;
  y->Parent = x->Parent;
  if (IsEnd(x->Parent))
    FRoot = y;
  else if (x == x->Parent->Right)
    x->Parent->Right = y;
  else
    x->Parent->Left = y;
  y->Right = x;
  x->Parent = y;
  y->Size = x->Size;
  x->Size = 1 + x->Left->Size + x->Right->Size;
}

TPackNode TValuePack::InsertPayload(const void* value) {
  // Whole multiples of 8 bytes keep every node of the heap aligned for the
  // pointers and strings it holds.
  const int32_t bytes = (PackNodeHeader + PayloadSize() + 7) / 8 * 8;
  auto* z = static_cast<TPackNode>(FHeap.GetMem(bytes));
  z->Parent = z->Left = z->Right = &FEnd;
  z->Size = 1;
  CopyPayload(Payload(z), value);
  z->Red = 1;
  TPackNode y = &FEnd;
  for (TPackNode x = FRoot; !IsEnd(x);) {
    y = x;
    ++x->Size;
    x = ComparePayload(value, Payload(x)) < 0 ? x->Left : x->Right;
  }
  z->Parent = y;
  if (IsEnd(y))
    FRoot = z;
  else if (ComparePayload(value, Payload(y)) < 0)
    y->Left = z;
  else
    y->Right = z;
  ++FCount;
  InsertFixup(z);
  Changed();
  return z;
}

void TValuePack::InsertFixup(TPackNode z) {
  while (z != FRoot && z->Parent->Red) {
    TPackNode gp = z->Parent->Parent;
    if (z->Parent == gp->Left) {
      TPackNode uncle = gp->Right;
      if (uncle->Red) {
        z->Parent->Red = 0;
        uncle->Red = 0;
        gp->Red = 1;
        z = gp;
      } else {
        if (z == z->Parent->Right) {
          z = z->Parent;
          RotateLeft(z);
        }
        z->Parent->Red = 0;
        z->Parent->Parent->Red = 1;
        RotateRight(z->Parent->Parent);
      }
    } else {
      TPackNode uncle = gp->Left;
      if (uncle->Red) {
        z->Parent->Red = 0;
        uncle->Red = 0;
        gp->Red = 1;
        z = gp;
      } else {
        if (z == z->Parent->Left) {
          z = z->Parent;
          RotateRight(z);
        }
        z->Parent->Red = 0;
        z->Parent->Parent->Red = 1;
        RotateLeft(z->Parent->Parent);
      }
    }
  }
  FRoot->Red = 0;
}

TPackNode TValuePack::FindPayload(const void* value) const {
  TPackNode x = FRoot;
  while (!IsEnd(x)) {
    const int c = ComparePayload(value, Payload(x));
    if (c == 0) return x;
    x = c < 0 ? x->Left : x->Right;
  }
  return nullptr;
}

void TValuePack::DeleteNode(TPackNode z) {
  if (!z) return;
  if (FEnumerating > 0)
    throw Exception("Удаление элементов из дерева невозможно,\rпока выполняется метод Enumerate");
  // The node taken out: z itself with at most one child, else its successor,
  // whose value then moves into z.
  TPackNode y = (IsEnd(z->Left) || IsEnd(z->Right)) ? z : Minimum(z->Right);
  TPackNode x = IsEnd(y->Left) ? y->Right : y->Left;
  x->Parent = y->Parent;  // also on the end node: the repair starts from it
  if (IsEnd(y->Parent))
    FRoot = x;
  else if (y == y->Parent->Left)
    y->Parent->Left = x;
  else
    y->Parent->Right = x;
  for (TPackNode p = y->Parent; !IsEnd(p); p = p->Parent) --p->Size;
  if (y != z) {
    ReleasePayload(Payload(z));
    std::memset(Payload(z), 0, static_cast<size_t>(PayloadSize()));
    CopyPayload(Payload(z), Payload(y));
    ClearMovedPayload(Payload(y));
  } else {
    ReleasePayload(Payload(y));
  }
  if (!y->Red) DeleteFixup(x);
  --FCount;
  ResetEnd();
  if (FCount == 0) {
    FRoot = &FEnd;
    FHeap.Clear();
  }
  Changed();
}

void TValuePack::DeleteFixup(TPackNode x) {
  while (x != FRoot && !x->Red) {
    if (x == x->Parent->Left) {
      TPackNode w = x->Parent->Right;
      if (w->Red) {
        w->Red = 0;
        x->Parent->Red = 1;
        RotateLeft(x->Parent);
        w = x->Parent->Right;
      }
      if (!w->Left->Red && !w->Right->Red) {
        w->Red = 1;
        x = x->Parent;
      } else {
        if (!w->Right->Red) {
          w->Left->Red = 0;
          w->Red = 1;
          RotateRight(w);
          w = x->Parent->Right;
        }
        w->Red = x->Parent->Red;
        x->Parent->Red = 0;
        w->Right->Red = 0;
        RotateLeft(x->Parent);
        x = FRoot;
      }
    } else {
      TPackNode w = x->Parent->Left;
      if (w->Red) {
        w->Red = 0;
        x->Parent->Red = 1;
        RotateRight(x->Parent);
        w = x->Parent->Left;
      }
      if (!w->Right->Red && !w->Left->Red) {
        w->Red = 1;
        x = x->Parent;
      } else {
        if (!w->Left->Red) {
          w->Right->Red = 0;
          w->Red = 1;
          RotateLeft(w);
          w = x->Parent->Left;
        }
        w->Red = x->Parent->Red;
        x->Parent->Red = 0;
        w->Left->Red = 0;
        RotateRight(x->Parent);
        x = FRoot;
      }
    }
  }
  x->Red = 0;
}

}  // namespace zavek
