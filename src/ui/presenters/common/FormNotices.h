#pragma once
// A window that answers the notices the model sends to the active form after
// a pop-up-menu command (TFormNotice: WM_USER+8 repaint, +9 item added, +10
// delete request). The binding's request sink delivers them, in order, to
// the handler of the active window, and waits until each has been handled.
#include "vocabulary/CommentedObject.h"

namespace zavek {

class IFormNoticeHandler {
 public:
  virtual ~IFormNoticeHandler() = default;
  virtual void HandleNotice(const TFormNotice& Notice) = 0;
};

}  // namespace zavek
