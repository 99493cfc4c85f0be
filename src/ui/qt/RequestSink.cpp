/*
 * Keeps one map from windows to notice handlers and passes a batch of notices to the handler found
 * from the active window.
 */
#include "ui/qt/RequestSink.h"

#include <map>

#include <QtWidgets/QApplication>

#include "carriers/CarrierSession.h"

namespace zavek {

namespace {
std::map<QWidget*, IFormNoticeHandler*>& Handlers() {
  static std::map<QWidget*, IFormNoticeHandler*> handlers;
  return handlers;
}
}  // namespace

// The map holds plain pointers, so Handler must stay valid until Form is destroyed or
// unregistered. Registering a window again replaces its handler.
void TRequestSink::Register(QWidget* Form, IFormNoticeHandler* Handler) {
  Handlers()[Form] = Handler;
  QObject::connect(Form, &QObject::destroyed, [Form] { Handlers().erase(Form); });
}

void TRequestSink::Unregister(QWidget* Form) { Handlers().erase(Form); }

IFormNoticeHandler* TRequestSink::ActiveHandler() {
  for (QWidget* w = QApplication::activeWindow(); w; w = w->parentWidget()) {
    auto it = Handlers().find(w);
    if (it != Handlers().end()) return it->second;
  }
  return nullptr;
}

int TRequestSink::Deliver(const TFormNotices& Notices) {
  int handled = 0;
  RunOnMainThread([&] {
    // Looked up once for the batch, so a window opened by one notice does not receive the rest.
    IFormNoticeHandler* handler = ActiveHandler();
    if (!handler) return;
    for (const TFormNotice& n : Notices) {
      handler->HandleNotice(n);
      ++handled;
    }
  });
  return handled;
}

}  // namespace zavek
