#include "integrity/ScanSeams.h"

#include <atomic>

namespace zavek {

namespace {
std::atomic<IScanApplication*> gScanApplication{nullptr};
}  // namespace

IScanApplication* ScanApplication() { return gScanApplication.load(); }
IScanApplication* SetScanApplication(IScanApplication* App) { return gScanApplication.exchange(App); }

}  // namespace zavek
