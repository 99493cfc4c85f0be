/*
 * Turns a viewer request into fields, settles which code page a file is shown in, and builds the
 * texts that tell the user about it. The functions share no mutable state, so the caller carries
 * results along: DetectBom's mark goes into DecidePageCode, and that decision goes with the
 * expected page into CodePageWarnings and StatusPanels. The expected page counts as absent when it
 * is pcNONE or pcUNKNOWN. Escape decoding of a search text stands apart and is not applied by the
 * entry parser.
 */
#include "ViewerRequest.h"

#include "plugins/abi/ViewerEntries.h"
#include "platform/StrFormat.h"

namespace zavek::lantern {

namespace {

// Indexed directly by enumPageCode, so the rows must stay in the enum's order.
constexpr TenumPageCodeInfo kPageCodeInfos[] = {
    {pcWIN1251, "1251", "Windows-1251", "Windows-1251"},
    {pcDOS866, "866", "OEM-866 (DOS)", "OEM-866 (DOS)"},
    {pcUTF16LE, "1200", "UTF-16LE", "UTF-16LE(юникод)"},
    {pcUTF16BE, "1201", "UTF-16BE", "UTF-16BE(юникод)"},
    {pcUTF8, "65001", "UTF-8", "UTF-8(юникод)"},
    {pcNONE, "", "", ""},
    {pcUNKNOWN, "", "", "Не определена"},
};
// Checks the number of rows only; a swapped pair would still compile.
static_assert(std::size(kPageCodeInfos) == pcUNKNOWN + 1);

bool NothingExpected(enumPageCode P) { return P == pcNONE || P == pcUNKNOWN; }

}  // namespace

const TenumPageCodeInfo& PageCodeInfo(enumPageCode Kind) {
  // A value outside the enum, negative ones included, gets the empty pcNONE row instead of reading
  // past the table.
  return kPageCodeInfos[Kind >= pcWIN1251 && Kind <= pcUNKNOWN ? Kind : pcNONE];
}

TViewerRequest ParseViewerEntries(const std::vector<std::string>& Entries) {
  TViewerRequest r;
  for (const std::string& e : Entries) {
    // Only the first separator splits, so a value may itself contain 0x1D.
    const size_t sep = e.find(kViewerKeySeparator);
    if (sep == std::string::npos) {
      r.Files.push_back(e);
      continue;
    }
    const std::string_view key(e.data(), sep);
    std::string value = e.substr(sep + 1);
    // FILENAME and STRING accumulate in entry order; for the other keys the last entry wins.
    if (key == "FILENAME")
      r.Files.push_back(std::move(value));
    else if (key == "CFGNAME")
      r.CfgName = std::move(value);
    else if (key == "STRING")
      r.Strings.push_back(std::move(value));
    else if (key == "FINSSTR")
      r.FindText = std::move(value);
    else if (key == "FINFLD")
      r.FindField = std::move(value);
  }
  return r;
}

TBom DetectBom(std::string_view b) {
  if (b.size() >= 3 && b.substr(0, 3) == "\xEF\xBB\xBF") return TBom::Utf8;
  if (b.size() >= 2 && b.substr(0, 2) == "\xFF\xFE") return TBom::Utf16LE;
  if (b.size() >= 2 && b.substr(0, 2) == "\xFE\xFF") return TBom::Utf16BE;
  return TBom::None;
}

size_t BomSize(TBom Bom) { return Bom == TBom::None ? 0 : Bom == TBom::Utf8 ? 3 : 2; }

enumPageCode DecidePageCode(TBom Bom, enumPageCode Forced) {
  switch (Bom) {
    case TBom::Utf8:
      return pcUTF8;
    case TBom::Utf16LE:
      return pcUTF16LE;
    case TBom::Utf16BE:
      return pcUTF16BE;
    case TBom::None:
      break;
  }
  // Reached only without a mark: pcDOS866 stays pcDOS866, while pcNONE and pcUNKNOWN become
  // pcWIN1251.
  return NothingExpected(Forced) ? pcWIN1251 : Forced;
}

std::vector<TViewerWarning> CodePageWarnings(const std::string& File, TBom Bom, enumPageCode Decided,
                                             enumPageCode Forced, const std::vector<std::string>& Strings,
                                             const std::string& CfgName) {
  std::vector<TViewerWarning> w;
  // With a UTF-8 mark and pcWIN1251 expected, Decided is pcUTF8, so this warning comes first and
  // the UTF-8 notice follows.
  if (!NothingExpected(Forced) && Bom != TBom::None && Decided != Forced)
    w.push_back({"", StrFormat("Файл %s имеет кодировку, отличную от указанной для него в секции "
                               "DATAFILEMETADATA\\FILESETTINGS, набора данных %s, в  конфигурационном файле "
                               "%s!\r\nРекомендуется привести кодировку файла в соответствие кодировке, "
                               "указанной в CFG-файле в стороннем программном обеспечении, иначе это может "
                               "привести к ошибке логического контроля.",
                               File.c_str(), Strings.empty() ? "НЕ УКАЗАН ПАРАМЕТР!" : Strings.front().c_str(),
                               CfgName.c_str())});
  if (Decided == pcUTF8 ||
      (Forced == pcUTF8 && Decided != pcDOS866 && Decided != pcUTF16LE && Decided != pcUTF16BE))
    w.push_back({"Файл в кодировке UTF-8 может быть отображен с ошибками или не полностью!",
                 "Воспользуйтесь сторонним программным обеспечением для корректного просмотра файла."});
  return w;
}

TViewerWarning Utf8SwitchWarning() {
  // The title has a line break that the one in CodePageWarnings lacks, so the two compare unequal.
  return {"Файл в кодировке UTF-8 может быть отображен с ошибками или \r\nне полностью!",
          "Воспользуйтесь сторонним программным обеспечением для корректного просмотра файла."};
}

std::string FileSizeText(int64_t Size) {
  const long long s = Size;
  // The shifts drop the remainder: 1536 bytes give 1 and 1048575 bytes give 1023, both in the
  // 1024-byte unit.
  if (s >= (1LL << 30)) return StrFormat("%lld ГБ", s >> 30);
  if (s >= (1LL << 20)) return StrFormat("%lld МБ", s >> 20);
  if (s >= 1024) return StrFormat("%lld КБ", s >> 10);
  return StrFormat("%lld байт", s);
}

std::string FileTimeText(std::time_t Time) {
  std::tm t{};
  localtime_r(&Time, &t);
  // tm_mon counts from 0 and tm_year from 1900, hence the additions.
  return StrFormat("%2.2d.%2.2d.%d %2.2d:%2.2d:%2.2d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour,
                   t.tm_min, t.tm_sec);
}

std::vector<std::string> StatusPanels(bool HasFile, const TFileFacts& Facts, enumPageCode Decided,
                                      enumPageCode Forced) {
  if (!HasFile || Forced == pcUNKNOWN) return {};
  std::vector<std::string> panels;
  if (Facts.Read) {
    panels.push_back(FileSizeText(Facts.Size));
    panels.push_back(FileTimeText(Facts.Modified));
  } else {
    // Two empty panels keep the code page texts at the same positions when size and time are
    // unknown.
    panels.insert(panels.end(), 2, std::string());
  }
  panels.push_back(StrFormat("Файл: %s", PageCodeInfo(Decided).Value));
  if (!NothingExpected(Forced)) panels.push_back(StrFormat("Ожидалось: %s", PageCodeInfo(Forced).Value));
  return panels;
}

std::string DecodeSearchEscapes(std::string_view Text) {
  struct TStringDecodeRec {
    std::string_view From;
    char To;
  };
  // "\n" is a line feed and "\r" a carriage return, as everywhere else.
  constexpr TStringDecodeRec kEscapes[] = {{"\\n", '\n'}, {"\\r", '\r'}, {"\\t", '\t'}, {"\\\\", '\\'}, {"\\0", '\0'}};
  std::string out;
  // One pass from left to right, and output is never scanned again: two backslashes followed by n
  // give one backslash and a plain n, not a line feed.
  for (size_t i = 0; i < Text.size();) {
    bool replaced = false;
    for (const TStringDecodeRec& e : kEscapes)
      if (Text.substr(i, e.From.size()) == e.From) {
        out.push_back(e.To);
        i += e.From.size();
        replaced = true;
        break;
      }
    // Unknown escapes and a lone backslash at the end are copied as typed.
    if (!replaced) out.push_back(Text[i++]);
  }
  return out;
}

}  // namespace zavek::lantern
