#include "integrity/ScanSeams.h"

#include <atomic>

namespace zavek {

namespace {
std::atomic<IScanApplication*> gScanApplication{nullptr};
}  // namespace

IScanApplication* ScanApplication() { return gScanApplication.load(); }
void SetScanApplication(IScanApplication* App) { gScanApplication.store(App); }

}  // namespace zavek
