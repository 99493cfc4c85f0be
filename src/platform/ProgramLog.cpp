#include "platform/ProgramLog.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "platform/Exception.h"

namespace zavek {
namespace {

// Layout of an entry: a blank line (none for extended entries), the time stamp
// "yyyy.mm.dd hh:nn:ss", a blank and the text.
class TStdErrSink final : public ILogSink {
 public:
  void WriteEntry(const std::string& text, bool isExt, int) override {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y.%m.%d %H:%M:%S", &tm);
    std::lock_guard<std::mutex> lock(FLock);
    std::fprintf(stderr, "%s%s %s\n", isExt ? "" : "\n", stamp, text.c_str());
  }

 private:
  std::mutex FLock;
};

TStdErrSink gStdErrSink;
std::atomic<ILogSink*> gSink{nullptr};

}  // namespace

void SetLogSink(ILogSink* sink) { gSink.store(sink); }

ILogSink& LogSink() {
  ILogSink* sink = gSink.load();
  return sink ? *sink : gStdErrSink;
}

void LogText(const std::string& text, bool isExt, int target) noexcept {
  try {
    LogSink().WriteEntry(text, isExt, target);
  } catch (...) {
    // The log never fails its caller.
  }
}

void LogDroppedFailure(const std::string& reason) noexcept {
  try {
    LogText(WrapMessage(reason, detail::CurrentExceptionText().first));
  } catch (...) {
    // Without memory for the text there is nothing left to write it with.
  }
}

}  // namespace zavek
