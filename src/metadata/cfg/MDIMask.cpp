// The one place where the structure versions meet the regular-expression
// engine, so that the engine can be exchanged here alone.
#include "metadata/cfg/MDIMask.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

TMDIMask::TMDIMask(std::string_view pattern) : FPattern(pattern) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  FCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(FPattern.data()), FPattern.size(), 0, &error, &offset, nullptr);
  if (!FCode) {
    PCRE2_UCHAR text[256];
    pcre2_get_error_message(error, text, sizeof text);
    throw Exception(StrFormat("%s (позиция %zu)", reinterpret_cast<const char*>(text), static_cast<size_t>(offset)));
  }
}

TMDIMask::~TMDIMask() { pcre2_code_free(static_cast<pcre2_code*>(FCode)); }

bool TMDIMask::Matches(std::string_view value) const {
  auto* code = static_cast<pcre2_code*>(FCode);
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  if (!data) throw Exception("Недостаточно памяти.");
  const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(value.data()), value.size(), 0, 0, data, nullptr);
  pcre2_match_data_free(data);
  if (rc >= 0) return true;
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  PCRE2_UCHAR text[256];
  pcre2_get_error_message(rc, text, sizeof text);
  throw Exception(reinterpret_cast<const char*>(text));
}

const TMDIMask& TMDIMaskSet::Add(const std::string& pattern) {
  auto it = FMasks.find(pattern);
  if (it == FMasks.end()) it = FMasks.emplace(pattern, std::make_unique<TMDIMask>(pattern)).first;
  return *it->second;
}

const TMDIMask* TMDIMaskSet::Find(std::string_view pattern) const {
  auto it = FMasks.find(pattern);
  return it == FMasks.end() ? nullptr : it->second.get();
}

}  // namespace zavek
