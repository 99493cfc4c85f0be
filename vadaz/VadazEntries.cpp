// The library's five entry points and the one exported table that the
// program resolves them through.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Common/StrDllBlocks.h"
#include "ErrorCodes.h"
#include "ErrorTexts.h"
#include "FormatMatcher.h"
#include "FormatProgram.h"

namespace zavek::vadaz {

namespace {

// Equal bytes; formats are short, and a call of memcmp per parse costs more
// than comparing them here a few words at a time (the last word may overlap
// the one before).
inline __attribute__((always_inline)) bool SameBytes(const char* a, const char* b, size_t n) {
  auto word = [](const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  };
  auto half = [](const char* p) {
    uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  };
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8)
      if (word(a + i) != word(b + i)) return false;
    return word(a + n - 8) == word(b + n - 8);
  }
  if (n >= 4) return half(a) == half(b) && half(a + n - 4) == half(b + n - 4);
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Formats compiled for one instance. An owner (a parser, a table) parses many
// fields, each by its own mask, so a few formats are kept compiled.
constexpr size_t kCachedFormats = 32;

struct TCachedFormat {
  std::string Text;
  TCompileResult Compile;
  TFormatProgram Program;
};

// The working state of one instance, reached through the common block.
struct TInstance {
  int32_t BufferSize = 0;
  int MaxSlots = kMaxSlots;
  std::vector<std::unique_ptr<TCachedFormat>> Formats;
  size_t NextEvict = 0;
  const TCachedFormat* Last = nullptr;  // the format of the last parse
  TFormatMatcher Matcher;
  TMatchResult Result;
  std::vector<char*> Items = std::vector<char*>(kMaxSlots, nullptr);
  std::vector<char> ItemBuffer;
  std::string FormatCopy;  // f_in of a format too long for b_f

  const TCachedFormat& Compiled(std::string_view format) {
    auto same = [&](const TCachedFormat& f) {
      return f.Text.size() == format.size() && SameBytes(f.Text.data(), format.data(), format.size());
    };
    if (Last && same(*Last)) return *Last;
    for (const auto& f : Formats)
      if (same(*f)) {
        Last = f.get();
        return *Last;
      }
    auto entry = std::make_unique<TCachedFormat>();
    entry->Text.assign(format);
    entry->Compile = CompileFormat(format, MaxSlots, entry->Program);
    Last = entry.get();
    if (Formats.size() < kCachedFormats) {
      Formats.push_back(std::move(entry));
    } else {
      Formats[NextEvict] = std::move(entry);
      NextEvict = (NextEvict + 1) % kCachedFormats;
    }
    return *Last;
  }
};

TInstance* InstanceOf(STRFMT_COMMON_PRM_* common) {
  return common ? static_cast<TInstance*>(common->b_p) : nullptr;
}

void KeepFormatText(TInstance& inst, STRFMT_COMMON_PRM_& common, std::string_view format) {
  if (format.size() < sizeof(common.b_f)) {
    // The same format parse after parse is usually there already.
    if (common.f_in == common.b_f && common.b_f[format.size()] == 0 &&
        SameBytes(common.b_f, format.data(), format.size()))
      return;
    std::memcpy(common.b_f, format.data(), format.size());
    common.b_f[format.size()] = 0;
    common.f_in = common.b_f;
  } else {
    inst.FormatCopy.assign(format);
    common.f_in = inst.FormatCopy.data();
  }
}

void PublishItems(TInstance& inst, const std::string_view value, strfmt_lstprm& list) {
  const TMatchResult& r = inst.Result;
  size_t total = 0;
  for (int i = 0; i < r.SlotCount; ++i)
    if (r.Slots[size_t(i)].Start >= 0) total += size_t(r.Slots[size_t(i)].End - r.Slots[size_t(i)].Start) + 1;
  if (inst.ItemBuffer.size() < total) inst.ItemBuffer.resize(total);  // grows only
  char* out = inst.ItemBuffer.data();
  for (int i = 0; i < r.SlotCount; ++i) {
    const TSpan& s = r.Slots[size_t(i)];
    if (s.Start < 0) {
      inst.Items[size_t(i)] = nullptr;
      continue;
    }
    const size_t n = size_t(s.End - s.Start);
    std::memcpy(out, value.data() + s.Start, n);
    out[n] = 0;
    inst.Items[size_t(i)] = out;
    out += n + 1;
  }
  list.ppPrm = inst.Items.data();
  list.pBfrPrms = inst.ItemBuffer.empty() ? nullptr : inst.ItemBuffer.data();
  list.nPrm = r.SlotCount;
}

}  // namespace

}  // namespace zavek::vadaz

using namespace zavek;
using namespace zavek::vadaz;

extern "C" {

static const char* VadazStrError(int32_t code) {
  try {
    return ErrorText1251(code);
  } catch (...) {
    return "";
  }
}

static int32_t VadazInit(STRFMT_COMMON_PRM_* common, int32_t bufferSize, int32_t maxParts, strfmt_lstprm* list) {
  if (!common || !list || bufferSize < 0) return 1;
  try {
    auto inst = std::make_unique<TInstance>();
    inst->BufferSize = bufferSize;
    inst->MaxSlots = maxParts > 0 ? std::min(int(maxParts), kMaxSlots) : kMaxSlots;
    list->nPrm = 0;
    list->ppPrm = inst->Items.data();
    list->pBfrPrms = nullptr;
    common->b_p = inst.release();
    return 0;
  } catch (...) {
    return 2;
  }
}

static void VadazRelease(STRFMT_COMMON_PRM_* common) {
  TInstance* inst = InstanceOf(common);
  if (!inst) return;
  if (common->pBfr) {
    common->pBfr->nPrm = 0;
    common->pBfr->ppPrm = nullptr;
    common->pBfr->pBfrPrms = nullptr;
  }
  common->f_in = nullptr;
  common->b_p = nullptr;
  delete inst;
}

static void VadazParse(const char* value, int32_t valueLen, int32_t /*valueLen2*/, const char* format,
                       int32_t formatLen, STRFMT_* state, strfmt_lstprm* list, STRFMT_COMMON_PRM_* common) {
  if (!state) return;
  state->err = veInternal;
  state->i_f = 0;
  state->i_s = 0;
  state->nvf = 0;
  TInstance* inst = InstanceOf(common);
  if (!inst || !list) return;
  list->nPrm = 0;
  try {
    const std::string_view v(value ? value : "", value && valueLen > 0 ? size_t(valueLen) : 0);
    const std::string_view f(format ? format : "", format && formatLen > 0 ? size_t(formatLen) : 0);
    common->s = const_cast<char*>(v.data());
    common->n_s = int32_t(v.size());
    common->f = const_cast<char*>(f.data());
    common->n_f = int32_t(f.size());
    KeepFormatText(*inst, *common, f);

    const TCachedFormat& compiled = inst->Compiled(f);
    state->nmb = compiled.Program.SlotCount;
    if (compiled.Compile.Error != 0) {
      state->err = compiled.Compile.Error;
      state->i_f = compiled.Compile.Position;
      return;
    }
    inst->Matcher.Match(compiled.Program, v, inst->Result);
    const TMatchResult& r = inst->Result;
    state->err = r.Error;
    state->i_f = r.FormatPos;
    state->i_s = r.ValuePos;
    state->nvf = r.Found;
    PublishItems(*inst, v, *list);
  } catch (...) {
    state->err = veInternal;
    list->nPrm = 0;
  }
}

static const char* VadazParamItem(strfmt_lstprm* list, int32_t item, const char* defaultText) {
  if (!list || !list->ppPrm || item < 1 || item > list->nPrm) return defaultText;
  const char* p = list->ppPrm[item - 1];
  return p ? p : defaultText;
}

extern __attribute__((visibility("default"))) const TVadazEntryTable VadazEntryTable;
const TVadazEntryTable VadazEntryTable = {
    kVadazOrdinalCount,
    0,
    {nullptr, reinterpret_cast<void*>(&VadazStrError), reinterpret_cast<void*>(&VadazInit),
     reinterpret_cast<void*>(&VadazRelease), reinterpret_cast<void*>(&VadazParse),
     reinterpret_cast<void*>(&VadazParamItem)},
};

}  // extern "C"
