#pragma once
// Helpers the integrity stages share: catalogue texts formatted with their
// arguments, the data sets of a logical stage and their verdict, the display
// of a stage run without one.
#include <string>
#include <vector>

#include "integrity/ControlIntegrity.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"

namespace zavek::integrity_detail {

// The text variant of a kind, formatted when arguments are given (catalogue
// texts keep their placeholders: the catalogue replaces an edited text that
// lost them).
template <class... Args>
std::string Variant(TReservedErrorKind kind, int variant, Args... args) {
  const std::string text = ReservedVariant(kind, variant);
  if constexpr (sizeof...(Args) == 0) {
    return text;
  } else {
    return StrFormat(text.c_str(), args...);
  }
}

// The operation's data sets as a logical stage starts judging them.
inline std::vector<TIntegrityDataSet> IntegrityDataSets(TMDEOperation& Op) {
  std::vector<TIntegrityDataSet> out;
  TMDEDataSets& dss = Op.DataSets();
  for (int32_t i = 0; i < dss.Count(); ++i) out.push_back({*dss.Items(i), dss.Items(i)->TypeOperationData()});
  return out;
}

// The stage's verdict given to the run-time data sets when the stage ends.
inline void ApplyVerdict(TMDEOperation& Op, const std::vector<TIntegrityDataSet>& Sets) {
  for (const TIntegrityDataSet& ds : Sets) ds.Run.SetTypeOperationData(ds.TypeOperationData);
  Op.TODMaxUpdate();
}

// Shows nothing and never asks to stop.
class TNoDisplay final : public IIntegrityDisplay {
 public:
  std::string GetCaption() override { return {}; }
  void SetCaption(const std::string&) override {}
  void SetStatusText(const std::string&, int) override {}
  void ShowAuxProgress(int64_t) override {}
  void SetAuxPosition(int64_t) override {}
  void HideAuxProgress() override {}
  bool StopRequested() override { return false; }
  void ProcessMessages() override {}
};

}  // namespace zavek::integrity_detail
