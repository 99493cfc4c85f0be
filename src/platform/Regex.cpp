/*
 * Compiles patterns with PCRE2 and runs them over byte text, by machine code when that is
 * available. Search writes group offsets into the caller's TRegexMatch, while Matches needs only
 * yes or no and uses match data kept per thread. Both go through RunMatch, where a negative result
 * means no match or a failed attempt, and both answer false for that.
 */
#include "platform/Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <new>
#include <utility>

#include "platform/Cp1251.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

pcre2_code* Code(void* p) { return static_cast<pcre2_code*>(p); }
pcre2_match_data* Data(void* p) { return static_cast<pcre2_match_data*>(p); }

uint32_t CompileOptions(uint32_t flags) {
  uint32_t options = 0;
  if (flags & rxCaseless) options |= PCRE2_CASELESS;
  if (flags & rxMultiline) options |= PCRE2_MULTILINE;
  if (flags & rxDotAll) options |= PCRE2_DOTALL;
  // Anchoring both ends makes the matcher itself look for a way to cover the text: "a|ab" matches
  // "ab" whole, by its second alternative.
  if (flags & rxWhole) options |= PCRE2_ANCHORED | PCRE2_ENDANCHORED;
  return options;
}

// One match attempt; the machine-code matcher where the pattern has it. A
// pattern too deep for the machine-code stack is matched again by the
// interpreter, which has the larger heap limit, so the answer never depends on
// whether compilation to machine code succeeded.
inline int RunMatch(pcre2_code* code, bool jit, const char* text, size_t length, size_t start, pcre2_match_data* data) {
  static const char kEmpty[] = "";
  // A null text, as an empty string_view may hold, becomes a valid pointer to an empty string.
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text ? text : kEmpty);
  if (jit) {
    const int rc = pcre2_jit_match(code, subject, length, start, 0, data, nullptr);
    if (rc != PCRE2_ERROR_JIT_STACKLIMIT) return rc;
  }
  // PCRE2_NO_JIT is needed on the retry: without it pcre2_match would pick the machine code again
  // and hit the same stack limit.
  return pcre2_match(code, subject, length, start, jit ? PCRE2_NO_JIT : 0, data, nullptr);
}

// Match data of the calling thread for yes-or-no answers (group 0 is all they
// need). The pointer itself is plain so that the hot path reads it without a
// guard; the owner frees it when the thread ends.
thread_local pcre2_match_data* tScratch = nullptr;

struct TScratchOwner {
  ~TScratchOwner() {
    if (tScratch) pcre2_match_data_free(tScratch);
    tScratch = nullptr;
  }
};

pcre2_match_data* ThreadScratch() {
  if (pcre2_match_data* data = tScratch) return data;
  // Built when a thread first gets here, which registers the destructor that frees tScratch at
  // thread end. Later calls return above and never reach it.
  thread_local TScratchOwner owner;
  (void)owner;
  tScratch = pcre2_match_data_create(1, nullptr);
  if (!tScratch) throw std::bad_alloc();
  return tScratch;
}

}  // namespace

TRegex::TRegex(std::string_view pattern, uint32_t flags) : FPattern(pattern) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(FPattern.data()), FPattern.size(),
                                   CompileOptions(flags), &error, &offset, nullptr);
  if (!code) {
    PCRE2_UCHAR message[256];
    if (pcre2_get_error_message(error, message, sizeof message) < 0) message[0] = 0;
    // The pattern is windows-1251 bytes, so it is converted for the UTF-8 message; the position
    // still counts bytes of the original pattern.
    throw ERegexError(StrFormat("Некорректное регулярное выражение \"%s\": %s (позиция %zu).",
                                Cp1251ToUtf8(FPattern).c_str(), reinterpret_cast<const char*>(message),
                                static_cast<size_t>(offset)));
  }
  FCode = code;
  uint32_t captures = 0;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
  FCaptureCount = static_cast<int>(captures);
  // A failure here is no error: FJit stays false and the interpreter does the matching.
  FJit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
}

TRegex::~TRegex() { Free(); }

// The source is left with a null FCode, so its destructor frees nothing and its searches answer
// false.
TRegex::TRegex(TRegex&& other) noexcept
    : FPattern(std::move(other.FPattern)),
      FCode(std::exchange(other.FCode, nullptr)),
      FCaptureCount(other.FCaptureCount),
      FJit(other.FJit) {}

TRegex& TRegex::operator=(TRegex&& other) noexcept {
  if (this != &other) {
    Free();
    FPattern = std::move(other.FPattern);
    FCode = std::exchange(other.FCode, nullptr);
    FCaptureCount = other.FCaptureCount;
    FJit = other.FJit;
  }
  return *this;
}

void TRegex::Free() noexcept {
  if (FCode) pcre2_code_free(Code(FCode));
  FCode = nullptr;
}

bool TRegex::Search(const char* text, size_t length, size_t start, TRegexMatch& match) const {
  // Cleared first, so that after a failed search no group of an earlier match can be read.
  match.FGroups = 0;
  // start == length is allowed, since a pattern such as "$" can match empty at the end.
  if (!FCode || start > length) return false;
  match.Reserve(FCaptureCount + 1);
  if (RunMatch(Code(FCode), FJit, text, length, start, Data(match.FData)) < 0) return false;
  match.FGroups = FCaptureCount + 1;
  match.FText = text;
  return true;
}

bool TRegex::Matches(const char* text, size_t length) const {
  if (!FCode) return false;
  // The scratch holds one offset pair, so PCRE2 returns 0 for a match with more groups; 0
  // therefore counts as found.
  return RunMatch(Code(FCode), FJit, text, length, 0, ThreadScratch()) >= 0;
}

// ---- TRegexMatch ----

TRegexMatch::~TRegexMatch() {
  if (FData) pcre2_match_data_free(Data(FData));
}

void TRegexMatch::Reserve(int groups) {
  if (groups <= FCapacity) return;
  // The new block is obtained before the old one is freed, so a failed allocation leaves the match
  // object usable.
  pcre2_match_data* data = pcre2_match_data_create(static_cast<uint32_t>(groups), nullptr);
  if (!data) throw std::bad_alloc();
  if (FData) pcre2_match_data_free(Data(FData));
  FData = data;
  FOffsets = pcre2_get_ovector_pointer(data);
  FCapacity = groups;
}

// Offsets lie in pairs: group 2 starts at FOffsets[4] and ends at FOffsets[5]. A group that took
// no part holds PCRE2_UNSET.
bool TRegexMatch::Matched(int i) const { return i >= 0 && i < FGroups && FOffsets[2 * i] != PCRE2_UNSET; }

size_t TRegexMatch::Start(int i) const { return Matched(i) ? FOffsets[2 * i] : npos; }

size_t TRegexMatch::End(int i) const { return Matched(i) ? FOffsets[2 * i + 1] : npos; }

std::string_view TRegexMatch::Group(int i) const {
  if (!Matched(i)) return {};
  // The view points into the searched text, which must outlive it.
  return std::string_view(FText + FOffsets[2 * i], FOffsets[2 * i + 1] - FOffsets[2 * i]);
}

}  // namespace zavek
