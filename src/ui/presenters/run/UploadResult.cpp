/*
 * Turns the session logger's upload counters into rows that a flat table view reads cell by cell.
 * Both constructors fill the rows once and finish with Sort, so a row index refers to the sorted
 * order for as long as the presenter lives. Column and Text share one column numbering, 0 to 5,
 * and must change together.
 */
#include "ui/presenters/run/UploadResult.h"

#include <algorithm>
#include <set>

#include "logging/Logger2.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"

namespace zavek {

namespace {

struct TColumn {
  const char* Title;
  TCellAlign Align;
  int Width;
};
constexpr TColumn kColumns[] = {
    {"Обрабатываемые наборы данных", caLeft, 260}, {"Обработано записей", caRight, 160},
    {"\tЗагружено записей успешно", caRight, 210}, {"Загружено в BAD", caRight, 145},
    {"Загружено в EXCLUDED", caRight, 180},        {"Не загружено", caRight, 125},
};

}  // namespace

TUploadResultPresenter::TUploadResultPresenter(const TLogger2& Logger) {
  if (!Logger.FMetadata) return;
  // Ids that already have a counter row; the metadata pass below skips them, so their real figures
  // are not joined by a row of zeros.
  std::set<std::string> counted;
  for (const auto& [id, u] : Logger.UploadAllDataSet) {
    counted.insert(id);
    FRows.push_back(
        {Cp1251ToUtf8(u->UploadName), u->UploadName, u->UploadProcesed, u->Upload, u->UploadBAD, u->UploadEXCL});
  }
  for (const auto& ds : Logger.FMetadata->Datasets())
    if (!counted.count(ds->Id)) FRows.push_back({Cp1251ToUtf8(ds->Name), ds->Name});
  Sort();
}

TUploadResultPresenter::TUploadResultPresenter(std::vector<TUploadResultRow> Rows) : FRows(std::move(Rows)) {
  Sort();
}

void TUploadResultPresenter::Sort() {
  // Byte by byte, as unsigned bytes: windows-1251 letters sort above ASCII.
  std::stable_sort(FRows.begin(), FRows.end(), [](const TUploadResultRow& a, const TUploadResultRow& b) {
    // The arguments are swapped, b before a, which makes the order descending: "A", "B" comes out
    // as "B", "A". Equal names keep the order they were added in.
    return std::lexicographical_compare(b.NameBytes.begin(), b.NameBytes.end(), a.NameBytes.begin(),
                                        a.NameBytes.end(), [](char x, char y) {
                                          // Where char is signed, byte 0xC0 would compare as -64
                                          // and fall below "A" (65); after the cast it is 192.
                                          return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                                        });
  });
}

TViewColumn TUploadResultPresenter::Column(int Column) const {
  const TColumn& c = kColumns[Column];
  return {c.Title, c.Align, c.Width};
}

std::string TUploadResultPresenter::Text(TRowKey Row, int Column) const {
  const TUploadResultRow& r = FRows[IndexOfKey(Row)];
  switch (Column) {
    case 0: return r.Name;
    case 1: return std::to_string(r.Processed);
    case 2: return std::to_string(r.Uploaded);
    case 3: return std::to_string(r.Bad);
    case 4: return std::to_string(r.Excluded);
    // Derived from the other four: 100 processed, 90 uploaded, 4 bad and 1 excluded leave 5.
    case 5: return std::to_string(r.NotUploaded());
  }
  return {};
}

}  // namespace zavek
