/*
 * Swaps the calling thread's locale and puts it back, so destroy the object on the thread that
 * made it.
 */
#include "platform/ThreadLocale.h"

#include <locale.h>

namespace zavek {

TUtf8ThreadLocale::TUtf8ThreadLocale() {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (utf8) FPrevious = uselocale(utf8);
}

TUtf8ThreadLocale::~TUtf8ThreadLocale() {
  if (FPrevious) uselocale(static_cast<locale_t>(FPrevious));
}

}  // namespace zavek
