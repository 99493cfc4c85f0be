/*
 * Turns texts and byte-order marks into the run's enum values, picks the word after a count,
 * measures text in a target encoding and checks the control stages. The parse routines search the
 * constant tables and still return a value of the enum for unknown text. PageCodeToEncoding
 * accepts the page found by DetectPageCodeByBOM, and CalculateOffsetLen sizes text for such an
 * encoding. ControlTehnologySteps fills one shared record, checks it and hands it out as const.
 */
#include "vocabulary/RunVocabulary.h"

#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "vocabulary/CodePage866.h"
#include "vocabulary/EnumText.h"
#include "vocabulary/SelfCheckStatus.h"

namespace zavek {

enumErrorCriticalLevel StrToErrorCriticalLevel(std::string_view text) {
  // The eclSkipFile row's code "5" is not read: a CFG cannot ask for it.
  return ParseByCode(text, enumErrorCriticalLevelInfos, eclSkipFile, &TErrorCriticalLevelInfo::Code, kTrimLatin,
                     eclInformation, eclUNKNOWN);
}

std::string GetErrorMsgPrefixByCount(enumErrorMsgPrefix prefix, int64_t count, bool lowerCase) {
  if (prefix >= empNONE) return {};
  const TenumErrorMsgPrefixInfo& info = enumErrorMsgPrefixInfos[prefix];
  // Counts up to 14 stay whole so that 12 reaches the Code5 branch; 12 % 10 would give 2 and pick
  // Code2. A count of 22 does become 2.
  const int64_t m = count < 15 ? count : count % 10;
  std::string_view word;
  if (m == 1)
    word = info.Code0;
  else if (m >= 2 && m <= 4)
    word = info.Code2;
  else if (m == 0 || (m >= 5 && m <= 14))
    word = info.Code5;
  else
    return {};  // a negative count
  return lowerCase ? LowerCaseUtf8(word) : std::string(word);
}

enumLogLevel StrToLogLevel(std::string_view text) {
  // The bound llNONE keeps the last two rows out of the search, so the text "NONE" gives
  // llUNKNOWN.
  return ParseByCode(text, enumLogLevelInfos, llNONE, &TenumLogLevelInfo::CodeCFG, kTrimLatin, llUNKNOWN,
                     llUNKNOWN);
}

enumOutDirect StrToOutDirect(std::string_view text) {
  return ParseCode(text, enumOutDirectInfos, kLatin);
}

enumPageCode StrToPageCode(std::string_view text) {
  if (text.empty()) return pcNONE;
  // Stops before pcNONE, so the caption of the pcUNKNOWN row is not accepted as input.
  for (int i = 0; i < pcNONE; ++i) {
    const TenumPageCodeInfo& row = enumPageCodeInfos[i];
    for (std::string_view name : {row.Code, row.Value, row.Note})
      if (EqualsCode(text, name, TCaseFold::Latin)) return row.Kind;
  }
  if (EqualsCode(text, "windows-1200", TCaseFold::Latin)) return pcUTF16LE;
  return pcUNKNOWN;
}

enumPageCode DetectPageCodeByBOM(std::string_view firstBytes, enumPageCode declared, bool& mismatch,
                                 bool strict) {
  // Cleared first because a found mark returns at once, even when it differs from the declared
  // page.
  mismatch = false;
  if (firstBytes.starts_with("\xFF\xFE")) return pcUTF16LE;
  if (firstBytes.starts_with("\xFE\xFF")) return pcUTF16BE;
  if (firstBytes.starts_with("\xEF\xBB\xBF")) return pcUTF8;
  if (!strict && (declared == pcUTF16LE || declared == pcUTF16BE || declared == pcUTF8)) return pcWIN1251;
  if (strict) mismatch = true;
  return declared;
}

int PageCodeToEncoding(enumPageCode pageCode, const TEncoding*& encoding) {
  switch (pageCode) {
    case pcWIN1251:
      encoding = &TEncoding::Ansi();
      return 0;
    case pcDOS866:
      encoding = &GetEncoding866();
      return 0;
    case pcUTF16LE:
      encoding = &TEncoding::Unicode();
      return 2;
    case pcUTF16BE:
      encoding = &TEncoding::BigEndianUnicode();
      return 2;
    case pcUTF8:
      encoding = &TEncoding::UTF8();
      return 3;
    // The result 0 is also that of pages 1251 and 866, so it does not show whether the encoding
    // was set; callers need a valid pointer beforehand.
    default:
      return 0;
  }
}

int64_t CalculateOffsetLen(const char* p, int64_t len, const TEncoding& encoding) {
  if (p == nullptr || len <= 0) return 0;
  switch (encoding.CodePage()) {
    case kCodePageUtf16LE:
    case kCodePageUtf16BE:
      return len * 2;
    case kCodePageUtf8: {
      int64_t utf8 = 0;
      for (int64_t i = 0; i < len; ++i) {
        const char32_t cp = Cp1251ToUnicode(static_cast<unsigned char>(p[i]));
        // Latin letters take 1 byte, Cyrillic 2, and signs such as № (U+2116) 3, so "А№1" gives 2
        // + 3 + 1 = 6.
        utf8 += cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3;
      }
      return utf8;
    }
    default:
      return len;
  }
}

const TenumElementTypeInfo& FindElementTypeInfo(std::string_view name) {
  for (const TenumElementTypeInfo& row : enumElementTypeInfos)
    if (EqualsCode(name, row.Code, TCaseFold::Latin)) return row;
  return enumElementTypeInfos[etUnknown];
}

void CheckControlTehnologySteps(const TEnumControlTehnologySteps& steps) {
  for (int i = 0; i < kControlTehnologyStepCount; ++i)
    for (int j = 0; j < i; ++j)
      if (steps.Items[j].Code == steps.Items[i].Code)
        throw Exception(StrFormat("Обнаружен дубликат кода технологического этапа контроля \"%s\".",
                                  steps.Items[i].Code.c_str()));
  for (int i = 0; i < kControlTehnologyStepCount; ++i) {
    int parent = steps.Items[i].ParStep;
    // Walks up from the parent of stage i. The hop limit ends a walk that enters a loop not
    // containing i; that loop is reported when i is one of its own members. Row 0 has itself as
    // parent but is not reported, because ctsNone ends the walk.
    for (int hops = 0; hops < kControlTehnologyStepCount && parent != ctsNone; ++hops) {
      if (parent == i)
        throw Exception(StrFormat("Обнаружена циркулярная зависимости для этапа \"%s\".",
                                  steps.Items[i].Name.c_str()));
      // Keeps an out-of-range parent from indexing past Items.
      if (parent >= kControlTehnologyStepCount) break;
      parent = steps.Items[parent].ParStep;
    }
  }
}

void SelfCheckControlTehnologySteps(const TEnumControlTehnologySteps& steps) {
  try {
    CheckControlTehnologySteps(steps);
  } catch (const Exception& e) {
    throw EProgramStop("ControlTehnologyStep Info check", e.what(), SelfCheckExitCode);
  }
}

const TEnumControlTehnologySteps& ControlTehnologySteps() {
  // Initialised once, even with concurrent first calls. If the self-check throws, the record stays
  // uninitialised and the next call tries again.
  static const TEnumControlTehnologySteps steps = [] {
    TEnumControlTehnologySteps s;
    InitControlTehnologySteps(s);
    SelfCheckControlTehnologySteps(s);
    return s;
  }();
  return steps;
}

}  // namespace zavek
