#pragma once
// The protocol as the value readers see it: a level, the shown-row flags and
// the appendix variables they set.
#include <string>

#include "logging/Logger2ReadStream.h"
#include "platform/DialogPresenter.h"

namespace zavek::testing {

class TValueReport final : public ILogReadValueReport {
 public:
  explicit TValueReport(enumLogLevel l = llDECISION_MAKING) : L(l) {}
  enumLogLevel LogLevel() const override { return L; }
  const std::string& ReportFileName() const override { return Name; }
  int32_t PartsCount() const override { return 0; }
  bool LIShowRows() const override { return false; }
  void SetLIShowRows() override {}
  bool ValidateFixedMessage(enumErrorMsgPrefix p) const override { return p != empZakluch && p != empNONE; }
  bool DSKOShowRows() const override { return KOShown; }
  void SetDSKOShowRows() override { KOShown = true; }
  bool DSShowRows() const override { return DSShown; }
  void SetDSShowRows() override { DSShown = true; }
  void SetRowsDSKOShowCount(int64_t n) override { RowsDSKOShow = n; }
  void SetRowsDSShowCount(int64_t n) override { RowsDSShow = n; }
  void LowerRowsErrCount(int64_t n) override { RowsErrLowered += n; }
  void DecDSCounter(enumErrorMsgPrefix p) override { ++Decremented[p]; }

  enumLogLevel L;
  std::string Name = "ProtocolDM.txt";
  bool KOShown = false, DSShown = false;
  int64_t RowsDSKOShow = -1, RowsDSShow = -1, RowsErrLowered = 0;
  int Decremented[empNONE + 1] = {};
};

// Counts the dialogs and keeps the last one.
struct TDialogRecorder final : DialogPresenter {
  int ShowTaskMessage(const TTaskMessage& m) override {
    ++Shown;
    Last = m;
    return mrOk;
  }
  int Shown = 0;
  TTaskMessage Last;
};

}  // namespace zavek::testing
