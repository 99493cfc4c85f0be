#include "platform/LocaleCompare.h"

#include <unicode/ucol.h>
#include <unicode/utypes.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace zavek {

struct TLocaleCollator::TImpl {
  UCollator* Collator = nullptr;
  ~TImpl() {
    if (Collator) ucol_close(Collator);
  }
};

namespace {

std::string Bare(std::string_view Name) {
  const size_t cut = Name.find_first_of(".@");
  std::string bare(Name.substr(0, cut));
  if (bare == "C" || bare == "POSIX") bare.clear();
  return bare;
}

UCollator* Open(const std::string& Locale) {
  UErrorCode status = U_ZERO_ERROR;
  // The root collation is ICU's locale-neutral order (Latin, then Cyrillic,
  // each alphabet's capitals beside its small letters).
  UCollator* c = ucol_open(Locale.empty() ? "" : Locale.c_str(), &status);
  if (U_FAILURE(status)) {
    if (c) ucol_close(c);
    status = U_ZERO_ERROR;
    c = ucol_open("", &status);
    if (U_FAILURE(status)) {
      if (c) ucol_close(c);
      return nullptr;
    }
  }
  // Tertiary strength tells letter case apart; the identical level breaks the
  // last ties, so that no two different texts are equal.
  ucol_setStrength(c, UCOL_IDENTICAL);
  return c;
}

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

}  // namespace

std::string UserCollationLocale() {
  for (const char* var : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return Bare(v);
  }
  return {};
}

TLocaleCollator::TLocaleCollator() : TLocaleCollator(UserCollationLocale()) {}

TLocaleCollator::TLocaleCollator(std::string_view LocaleName) : FImpl(std::make_unique<TImpl>()) {
  FImpl->Collator = Open(Bare(LocaleName));
}

TLocaleCollator::~TLocaleCollator() = default;

int TLocaleCollator::Compare(std::string_view A, std::string_view B) const {
  if (FImpl->Collator) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(FImpl->Collator, A.data(), static_cast<int32_t>(A.size()), B.data(),
                                                static_cast<int32_t>(B.size()), &status);
    if (U_SUCCESS(status)) {
      if (r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
      // ICU reads ill-formed sequences as U+FFFD; such texts still differ.
    }
  }
  const size_t n = A.size() < B.size() ? A.size() : B.size();
  const int c = n ? std::memcmp(A.data(), B.data(), n) : 0;
  return c ? Sign(c) : A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
}

}  // namespace zavek
