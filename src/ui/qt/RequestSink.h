#pragma once
// The one request sink: the notices a model command leaves for the active
// form (TFormNotices: repaint, item added, delete request) go, in their
// order, to the notice handler of the window that is active, on the GUI
// thread, each handled before the next; a caller on another thread waits.
// A window registers its presenter's handler for its lifetime.
//
//   TRequestSink::Register(window, &presenter);   // until the window goes
//   TRequestSink::Deliver(object->DoPopUpMenuCommand(item));
#include <QtWidgets/QWidget>

#include "ui/presenters/common/FormNotices.h"

namespace zavek {

class TRequestSink {
 public:
  static void Register(QWidget* Form, IFormNoticeHandler* Handler);
  static void Unregister(QWidget* Form);
  // The handler of the active window (or of the window itself or its
  // nearest registered parent), or nullptr.
  static IFormNoticeHandler* ActiveHandler();
  // Returns the number of notices handled: 0 when no registered window is
  // active.
  static int Deliver(const TFormNotices& Notices);
};

}  // namespace zavek
