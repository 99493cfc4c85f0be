#pragma once
// The comparison view "Сверка метаданных с эталонными" without Qt: the
// reference and the compared lists side by side (row 0 of each is its CFG
// file's path), the rows that differ, the verdict, the middle-shortened
// path, and the export "CompareCFGs.txt".
//
//   TCfgComparePresenter view(compared, reference, same, services);
//   view.ExportTxt();     // asks for the file
#include <functional>
#include <string>
#include <vector>

#include "metadata/model/MDOMetadata.h"
#include "ui/presenters/common/PresenterServices.h"

namespace zavek {

class TCfgComparePresenter {
 public:
  static constexpr const char* kCaption = "Сверка метаданных с эталонными";
  static constexpr const char* kLeftTitle = "ЭТАЛОННЫЕ МЕТАДАННЫЕ:";
  static constexpr const char* kRightTitle = "СВЕРЯЕМЫЕ МЕТАДАННЫЕ:";

  // The lists as the comparison made them (8-bit), not kept.
  TCfgComparePresenter(const TCompareLines& Compared, const TCompareLines& Reference, bool Same,
                       TPresenterServices& Services);

  // The rows of each side, trimmed, as UTF-8.
  const std::vector<std::string>& Left() const { return FLeft; }
  const std::vector<std::string>& Right() const { return FRight; }
  int RowCount() const { return static_cast<int>(std::max(FLeft.size(), FRight.size())); }
  // A row from 1 on whose two sides differ (a row only one side has too).
  bool RowDiffers(int Row) const;
  // A heading row: bold and centred.
  bool RowIsHeading(const std::string& Text) const;
  const char* Verdict() const;

  // Writes the export where the user chose; false when cancelled or failed.
  bool ExportTxt();
  // The export's bytes: windows-1251 lines ended by CR LF.
  std::string ExportText() const;

 private:
  std::vector<std::string> FLeft, FRight;
  std::vector<std::string> FLeft8, FRight8;  // trimmed, 8-bit
  std::vector<std::string> FSections;        // the compared row's section, 8-bit
  bool FSame;
  TPresenterServices& FServices;
};

// The path shortened in its middle to fit: its first three characters,
// "..." and as much of its end as fits with 25 pixels to spare; Width
// measures a text in pixels.
std::string ShortenPathMiddle(const std::string& Text, int Available, const std::function<int(const std::string&)>& Width);

}  // namespace zavek
