/*
 * Trims two lists of metadata lines once and keeps each in two forms: the 8-bit texts serve
 * comparison and export, the UTF-8 copies serve display. Rows are matched by position alone, and
 * row 0 holds the file paths, so it never counts as a difference. The verdict follows the flag the
 * caller passed in, not the rows. The export goes to a file the user picks.
 */
#include "ui/presenters/editor/CfgCompare.h"

#include <algorithm>

#include "platform/Cp1251.h"
#include "platform/DialogPresenter.h"
#include "platform/FileIO.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

constexpr const char* kCompareDashes = "-----------------------------------";

// Line ends are cut at the end of the text only; at the start just spaces and tabs go. A text of
// blanks alone gives an empty string.
std::string CompareTrim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return s.substr(b, e - b);
}

}  // namespace

TCfgComparePresenter::TCfgComparePresenter(const TCompareLines& Compared, const TCompareLines& Reference, bool Same,
                                           TPresenterServices& Services)
    : FSame(Same), FServices(Services) {
  for (const TCompareLine& l : Reference) FLeft8.push_back(CompareTrim(l.Text));
  std::string section;
  for (const TCompareLine& l : Compared) {
    FRight8.push_back(CompareTrim(l.Text));
    // A row without its own section belongs to the last one named.
    if (l.Label) section = l.Label->SectionName;
    // One entry per compared row, so FSections shares its index with FRight8.
    FSections.push_back(section);
  }
  for (const std::string& s : FLeft8) FLeft.push_back(Cp1251ToUtf8(s));
  for (const std::string& s : FRight8) FRight.push_back(Cp1251ToUtf8(s));
}

bool TCfgComparePresenter::RowDiffers(int Row) const {
  if (Row < 1) return false;
  const size_t i = size_t(Row);
  const std::string* l = i < FLeft8.size() ? &FLeft8[i] : nullptr;
  const std::string* r = i < FRight8.size() ? &FRight8[i] : nullptr;
  // A row missing on one side differs even when the other side's text is empty; ExportText, which
  // reads a missing row as empty, skips that case.
  if (!l || !r) return true;
  return *l != *r;
}

bool TCfgComparePresenter::RowIsHeading(const std::string& Text) const {
  return Text.find("Секция") != std::string::npos;
}

const char* TCfgComparePresenter::Verdict() const {
  return FSame ? "Метаданные сравниваемых файлов в части требований к предоставляемой информации идентичны"
               : "Метаданные отличаются от эталонных";
}

std::string TCfgComparePresenter::ExportText() const {
  std::vector<std::string> lines;
  // Literals are UTF-8 and need converting, but the stored rows are 8-bit already and are pushed
  // as they are; converting them again would garble them.
  auto add = [&](const std::string& utf8) { lines.push_back(Utf8ToCp1251(utf8)); };
  add("Выполнено сравнение метаданных выбранного режима работы с эталонными.");
  lines.push_back(Utf8ToCp1251("Эталонные метаданные: \"") + (FLeft8.empty() ? "" : FLeft8[0]) + "\"");
  lines.push_back(Utf8ToCp1251("Метаданные режима работы: \"") + (FRight8.empty() ? "" : FRight8[0]) + "\"");
  if (FSame) {
    add("Заключение: Метаданные сравниваемых файлов в части требований к предоставляемой информации идентичны.");
  } else {
    add("Заключение: Метаданные отличаются от эталонныx");
    add(std::string("Результаты сравнения\r\n") + kCompareDashes);
    // Every row position is exported, the longer list's extra rows too.
    const size_t rows = std::max(FLeft8.size(), FRight8.size());
    std::string lastSection;
    for (size_t i = 1; i < rows; ++i) {
      const std::string l = i < FLeft8.size() ? FLeft8[i] : std::string();
      const std::string r = i < FRight8.size() ? FRight8[i] : std::string();
      // Rows past the end of the compared list keep the last section name seen. It is updated
      // before the equality test, so equal rows count too.
      if (i < FSections.size()) lastSection = FSections[i];
      if (l == r) continue;
      lines.push_back(Utf8ToCp1251("Секция: ") + lastSection);
      add("Значение в эталонных метаданных (1):");
      lines.push_back(l);
      add("Значение в метаданных режима работы (2):");
      lines.push_back(r);
      lines.push_back("");
    }
    lines.push_back(kCompareDashes);
  }
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

bool TCfgComparePresenter::ExportTxt() {
  std::optional<std::string> target =
      FServices.Files->SaveFile("Экспорт результатов сверки метаданных с эталонными", "CompareCFGs.txt", "TXT files (*.txt)");
  if (!target || target->empty()) return false;
  // The length test comes first because size() - 4 would wrap around on a shorter name.
  if (target->size() < 4 || target->compare(target->size() - 4, 4, ".txt") != 0) *target += ".txt";
  try {
    WriteFileAtomic(*target, ExportText());
  } catch (const std::exception& e) {
    ShowError(e.what());
    return false;
  }
  LogText(StrFormat("Выполнен экспорт результатов сверки метаданных с эталонными в текстовый файл: \"%s\".",
                    target->c_str()),
          true);
  return true;
}

// With 10 pixels a character and 175 available, "C:\work\long\a.cfg" needs 180 + 25, so characters
// are dropped after the head until "C:\...ong\a.cfg" fits at 150 + 25. Whole UTF-8 characters are
// dropped, so none is split. If not even one trailing character fits, the head alone comes back.
std::string ShortenPathMiddle(const std::string& Text, int Available, const std::function<int(const std::string&)>& Width) {
  if (Width(Text) + 25 <= Available) return Text;
  const std::vector<std::string> chars = Utf8Characters(Text);
  std::string head;
  for (size_t i = 0; i < std::min<size_t>(3, chars.size()); ++i) head += chars[i];
  for (size_t from = 3; from < chars.size(); ++from) {
    std::string candidate = head + "...";
    for (size_t i = from; i < chars.size(); ++i) candidate += chars[i];
    if (Width(candidate) + 25 <= Available) return candidate;
  }
  return head;
}

}  // namespace zavek
