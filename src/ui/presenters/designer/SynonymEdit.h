#pragma once
// The synonym editor of an external data-set field ("Редактор синонимов"):
// the field's synonym pairs as a two-column grid of escaped texts, the
// replacement first, the searched value second, so that a "/" inside a
// value never forms the separator. The grid gives back the synonyms'
// attribute text "D1//S1//D2//S2"; cancelling gives back the text the
// field had when the editor opened.
#include <array>
#include <string>
#include <vector>

namespace zavek {

class TMDODatasetKOField;

class TSynonymEditPresenter {
 public:
  static constexpr const char* kCaption = "Редактор синонимов";
  static constexpr const char* kReplaceHeader = "На что меняем";
  static constexpr const char* kSearchHeader = "То что ищем";
  static constexpr const char* kCheckText = "Проверить";
  static constexpr const char* kOkText = "OK";
  static constexpr const char* kCancelText = "Отмена";
  static constexpr const char* kNoErrors = "Ошибок не обнаружено.";

  // The field (not owned) stays the caller's while the editor is open.
  explicit TSynonymEditPresenter(TMDODatasetKOField& Field);

  // The pair rows below the header row (texts UTF-8, escaped).
  int PairCount() const { return static_cast<int>(FRows.size()); }
  const std::string& Cell(int Pair, int Column) const { return FRows[static_cast<size_t>(Pair)][static_cast<size_t>(Column)]; }
  void SetCell(int Pair, int Column, std::string Text);

  // Down on the last pair row (or in a grid of the header alone) appends an
  // empty pair row; true when one was appended.
  bool KeyDown(int Pair);
  // Ctrl+Insert: an empty pair row at the current one.
  void InsertRow(int Pair);
  // Ctrl+Delete: the current pair row goes, unless it is the last one.
  bool DeleteRow(int Pair);

  // The attribute text of the grid (UTF-8), as the status bar shows it.
  std::string AttributeText() const;
  // "Проверить": the text is parsed into the field and its synonyms are
  // prepared for matching; the user is told the result.
  void Check();
  // What the editor gives back (8-bit, as the field keeps it): the grid's
  // text on OK, the text the field had on Cancel.
  std::string Result(bool Ok) const;

 private:
  TMDODatasetKOField& fKOFields;
  std::string FCancelText;
  std::vector<std::array<std::string, 2>> FRows;
};

}  // namespace zavek
