#pragma once
// The counters of the last control run's database upload ("Результаты
// загрузки записей в БД"), one row per data set: processed, loaded, loaded
// into the tables of rejected and excluded records, not loaded. The window
// only reads the session logger's counters: closing it leaves them as they
// are, so a second showing in the same session shows the same figures.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/presenters/common/ViewRows.h"

namespace zavek {

class TLogger2;

struct TUploadResultRow {
  std::string Name;  // UTF-8
  std::string NameBytes;  // the data set's 8-bit name, by which rows sort
  int64_t Processed = 0, Uploaded = 0, Bad = 0, Excluded = 0;
  int64_t NotUploaded() const { return Processed - Uploaded - Bad - Excluded; }
};

class TUploadResultPresenter final : public TFlatViewRows {
 public:
  static constexpr const char* kCaption = "Результаты загрузки записей в БД";
  static constexpr const char* kCloseText = "Закрыть";

  // One row per counter of the logger and, when it has metadata, one with
  // zeros for every data set of it that has none; sorted by the 8-bit name,
  // descending, byte by byte. Without metadata the list stays empty.
  explicit TUploadResultPresenter(const TLogger2& Logger);
  // The rows as they are, already sorted (tests, the gallery).
  explicit TUploadResultPresenter(std::vector<TUploadResultRow> Rows);

  const std::vector<TUploadResultRow>& Rows() const { return FRows; }

  int ColumnCount() const override { return 6; }
  TViewColumn Column(int Column) const override;
  int FlatCount() const override { return static_cast<int>(FRows.size()); }
  std::string Text(TRowKey Row, int Column) const override;

 private:
  void Sort();
  std::vector<TUploadResultRow> FRows;
};

}  // namespace zavek
