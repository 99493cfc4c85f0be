/*
 * Splits delimited strings into items and looks up the values of "name=value" items. SplitLenient
 * and QuoteLenientItem are a pair: what the second quotes, the first reads back as one item.
 * ItemName and ItemValue return views into the item they are given, while ValueOfName returns a
 * copy.
 */
#include "database/DelimitedList.h"

#include "database/ModelText.h"
#include "platform/AsciiCase.h"

namespace zavek {

namespace {

// Blanks and control characters (NUL excluded: it ends nothing here).
constexpr bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' ' && c != '\0'; }

}  // namespace

std::vector<std::string> SplitLenient(std::string_view text, char delimiter) {
  std::vector<std::string> items;
  size_t p = 0;
  const size_t n = text.size();
  while (p < n && IsBlank(text[p])) ++p;
  while (p < n) {
    std::string item;
    if (text[p] == '"') {
      ++p;
      while (p < n) {
        if (text[p] == '"') {
          if (p + 1 < n && text[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          // The item ends at its closing quote even when no delimiter follows, so "\"a\"b" gives
          // the two items "a" and "b".
          break;
        }
        item += text[p++];
      }
    } else {
      const size_t start = p;
      while (p < n && !IsBlank(text[p]) && text[p] != delimiter) ++p;
      item.assign(text.substr(start, p - start));
    }
    items.push_back(std::move(item));
    while (p < n && IsBlank(text[p])) ++p;
    if (p < n && text[p] == delimiter) {
      // Only a delimiter that is the very last character adds an empty item: "a;" gives "a" and
      // "", but "a; " gives just "a". Between two delimiters the loop itself makes the empty item.
      if (p + 1 == n) items.emplace_back();
      ++p;
      while (p < n && IsBlank(text[p])) ++p;
    }
  }
  return items;
}

std::string QuoteLenientItem(std::string_view item, char delimiter) {
  bool quote = !item.empty() && item[0] == '"';
  for (char c : item) quote = quote || IsBlank(c) || c == delimiter;
  if (!quote) return std::string(item);
  std::string out = "\"";
  for (char c : item) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::vector<std::string> SplitPlain(std::string_view text, char delimiter) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(delimiter, start);
    const std::string_view item = TrimView(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (!item.empty()) items.emplace_back(item);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return items;
}

std::string_view ItemName(std::string_view item) {
  const size_t eq = item.find('=');
  return eq == std::string_view::npos ? std::string_view() : item.substr(0, eq);
}

std::string_view ItemValue(std::string_view item) {
  const size_t eq = item.find('=');
  return eq == std::string_view::npos ? std::string_view() : item.substr(eq + 1);
}

// The test for "=" keeps an item without one from matching an empty name, since ItemName returns
// an empty text for it.
std::string ValueOfName(const std::vector<std::string>& items, std::string_view name) {
  for (const std::string& item : items)
    if (item.find('=') != std::string::npos && AsciiSameText(ItemName(item), name)) return std::string(ItemValue(item));
  return {};
}

}  // namespace zavek
