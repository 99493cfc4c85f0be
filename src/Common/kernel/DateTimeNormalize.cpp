#include "Common/kernel/DateTimeNormalize.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "Common/kernel/DateTimeDecode.h"

namespace zavek {
namespace {

// Room for the text being built: the mask (at most 23 characters), a century
// prefix, completions and the default time texts stay well below it.
constexpr int kBuild = 96;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsValuePart(const TDTFormatPartInfo& p) { return p.PTyp != fctSP; }
bool IsSep(const TDateTimeFormat& f, char c) { return f.SepArray[static_cast<unsigned char>(c)]; }

// Non-digits at the start, then at the end, go (EdgeNonDigits); a value without
// any digit becomes empty.
TNormalizeFlags StripNonDigits(char* value, int& len) {
  int a = 0;
  while (a < len && !IsDigit(value[a])) ++a;
  int b = len;
  while (b > a && !IsDigit(value[b - 1])) --b;
  const TNormalizeFlags flags = (a > 0 || b < len) ? TNormalizeFlags::EdgeNonDigits : TNormalizeFlags::None;
  if (a > 0) std::memmove(value, value + a, static_cast<size_t>(b - a));
  len = b - a;
  return flags;
}

void Store(char* work, char* value, int& len, const char* text, int n) {
  std::memmove(work, text, static_cast<size_t>(n));
  work[n] = '\0';
  std::memmove(value, text, static_cast<size_t>(n));
  value[n] = '\0';
  len = n;
}

int NextSeparatorPart(const TDateTimeFormat& f, int cur) {
  for (int k = cur + 1; k <= f.PartSHB; ++k)
    if (!IsValuePart(f.Part(k))) return k;
  return -1;
}

int PrevSeparatorPart(const TDateTimeFormat& f, int cur) {
  for (int k = cur - 1; k >= 0; --k)
    if (!IsValuePart(f.Part(k))) return k;
  return -1;
}

int PartIndex(const TDateTimeFormat& f, TDTFormatPattType t) {
  for (int k = 0; k <= f.PartSHB; ++k)
    if (f.Part(k).PTyp == t) return k;
  return -1;
}

// A text built from the left: the part being read occupies buf[start, out).
struct Forward {
  char buf[kBuild];
  int out = 0;

  void Put(char c) {
    if (out < kBuild) buf[out++] = c;
  }
  void Insert(int pos, const char* text, int n) {
    if (out + n > kBuild) return;
    std::memmove(buf + pos + n, buf + pos, static_cast<size_t>(out - pos));
    std::memcpy(buf + pos, text, static_cast<size_t>(n));
    out += n;
  }

  // Completes the part being read: a "0" in front of the single digit of a
  // two-character part, zeros after milliseconds, the century in front of a
  // year. With exactYear a four-digit year gets its century only when it
  // misses exactly two digits; otherwise DateStray marks it.
  void Complete(const TDTFormatPartInfo& p, int start, int& count, bool exactYear, TNormalizeFlags& flags) {
    if (count <= 0 || count >= p.PLen) return;
    if (p.PTyp == fctYY && p.PLen == 4) {
      if (exactYear && count != 2) {
        flags |= TNormalizeFlags::DateStray;
        return;
      }
      Insert(start, CenturyPrefix(), 2);
      count += 2;
    } else if (p.PTyp == fctZZZ) {
      while (count < p.PLen) {
        Put('0');
        ++count;
      }
    } else if (p.PLen == 2) {
      Insert(out - 1, "0", 1);
      ++count;
    } else {
      return;
    }
    flags |= TNormalizeFlags::PartCompleted;
  }
};

}  // namespace

TNormalizeFlags NormalizeDate(char* work, char* value, int& len, const TDateTimeFormat& f) {
  if (len <= 0) return TNormalizeFlags::None;
  TNormalizeFlags flags = StripNonDigits(value, len);
  Forward t;
  if (len > 0 && f.PartSHB >= 0) {
    int cur = 0, count = 0, start = 0, i = 0;
    bool stopped = false;
    for (; i < len; ++i) {
      const char c = value[i];
      const TDTFormatPartInfo& p = f.Part(cur);
      const bool isVal = IsValuePart(p);
      if ((isVal && PartKind(p) == fptDate && IsDigit(c)) ||
          (!isVal && c == p.PStr[static_cast<size_t>(count)])) {
        if (count == 0) start = t.out;
        t.Put(c);
        if (++count == p.PLen) {
          if (cur == f.PartSHB) {
            stopped = true;
            ++i;
            break;
          }
          ++cur;
          count = 0;
        }
        continue;
      }
      if (c == ' ') {
        flags |= TNormalizeFlags::InnerBlanks;
        continue;
      }
      if (isVal && count > 0 && IsSep(f, c)) {
        // A separator ends a short part early: "1.2.2020" reads as "01.02.2020".
        const int sep = NextSeparatorPart(f, cur);
        if (sep < 0) {
          stopped = true;  // nothing in the mask follows: the rest is left over
          break;
        }
        t.Complete(p, start, count, false, flags);
        t.Put(c);
        cur = sep + 1;
        count = 0;
        if (cur > f.PartSHB) {
          stopped = true;
          ++i;
          break;
        }
        continue;
      }
      flags |= TNormalizeFlags::DateStray;
    }
    if (stopped && i < len) flags |= TNormalizeFlags::AfterDate;
    if (!stopped) t.Complete(f.Part(cur), start, count, false, flags);
  }
  Store(work, value, len, t.buf, t.out);
  return flags;
}

TNormalizeFlags NormalizeTime(char* work, char* value, int& len, const TDateTimeFormat& f) {
  if (len <= 0) return TNormalizeFlags::None;
  TNormalizeFlags flags = StripNonDigits(value, len);
  if (len == 0 || f.PartSHB < 0) {
    Store(work, value, len, value, len);
    return flags;
  }
  // Built from the right: the text is buf[front, kBuild).
  char buf[kBuild];
  int front = kBuild;
  int cur = f.PartSHB, count = 0, i = len - 1;
  bool stopped = false, msMissing = false;
  auto putFront = [&](char c) {
    if (front > 0) buf[--front] = c;
  };
  for (; i >= 0; --i) {
    const char c = value[i];
    const TDTFormatPartInfo& p = f.Part(cur);
    const bool isVal = IsValuePart(p);
    if ((isVal && PartKind(p) == fptTime && IsDigit(c)) ||
        (!isVal && c == p.PStr[static_cast<size_t>(p.PLen - 1 - count)])) {
      putFront(c);
      if (++count == p.PLen) {
        if (cur == 0) {
          stopped = true;
          --i;
          break;
        }
        --cur;
        count = 0;
      }
      continue;
    }
    if (c == ' ') {
      flags |= TNormalizeFlags::InnerBlanks;
      continue;
    }
    if (!isVal && (IsDigit(c) || IsSep(f, c))) {
      // A digit or another separator where the mask expects its separator:
      // the mask's separator stands there, and a digit belongs to the part
      // before it.
      flags |= TNormalizeFlags::TimeStray;
      while (count < p.PLen) putFront(p.PStr[static_cast<size_t>(p.PLen - 1 - count++)]);
      if (cur == 0) {
        stopped = true;
        if (!IsDigit(c)) --i;
        break;
      }
      --cur;
      count = 0;
      if (IsDigit(c)) ++i;
      continue;
    }
    if (isVal && IsSep(f, c)) {
      if (cur == f.PartSHB && p.PTyp == fctZZZ && cur >= 3 && !IsValuePart(f.Part(cur - 3)) &&
          IsValuePart(f.Part(cur - 2)) && c == f.Part(cur - 3).PStr[0]) {
        // "12:30:45" read by "hh:nn:ss.zzz": the digits read so far are the seconds.
        msMissing = true;
        cur -= 2;
      }
      const TDTFormatPartInfo& q = f.Part(cur);
      if (count == 0) {
        flags |= TNormalizeFlags::TimeStray;
        continue;
      }
      if (count < q.PLen) {
        if (q.PTyp == fctZZZ) {
          const int add = q.PLen - count;
          if (front >= add) {
            std::memmove(buf + front - add, buf + front, static_cast<size_t>(count));
            front -= add;
            std::memset(buf + front + count, '0', static_cast<size_t>(add));
          }
        } else {
          putFront('0');
        }
        flags |= TNormalizeFlags::PartCompleted;
      }
      const int sep = PrevSeparatorPart(f, cur);
      if (sep < 0) {
        stopped = true;
        break;
      }
      putFront(c);
      cur = sep - 1;
      count = 0;
      if (cur < 0) {
        stopped = true;
        --i;
        break;
      }
      continue;
    }
    flags |= TNormalizeFlags::TimeStray;
  }
  if (stopped && i >= 0) flags |= TNormalizeFlags::BeforeTime;

  int unfilled = 0;  // value parts of the mask left empty at the front
  if (!stopped) {
    const TDTFormatPartInfo& p = f.Part(cur);
    if (IsValuePart(p) && count >= 1 && count < f.Part(0).PLen) {
      putFront('0');
      flags |= TNormalizeFlags::PartCompleted;
    }
    for (int k = 0; k < cur; ++k) unfilled += IsValuePart(f.Part(k));
    if (IsValuePart(p) && count == 0) ++unfilled;
  }

  const int textLen = kBuild - front;
  Store(work, value, len, buf + front, textLen);
  // Parts the text lacks are added to the value only; the work copy keeps what was read.
  const char timeSep = f.TimeSep ? f.TimeSep : ':';
  const char msecSep = f.SMSecSep ? f.SMSecSep : '.';
  auto append = [&](char sep, const char* digits) {
    value[len++] = sep;
    for (; *digits; ++digits) value[len++] = *digits;
  };
  if (msMissing) {
    if (unfilled > 0) append(timeSep, "00");
    append(msecSep, "000");
    flags |= TNormalizeFlags::PartCompleted;
  } else if (unfilled == 1) {
    append(timeSep, "00");
    flags |= TNormalizeFlags::PartCompleted;
  }
  value[len] = '\0';

  // Zero seconds (and milliseconds) are left out of the output copy.
  if (textLen == f.FmtLen && (f.PartCount() == 7 || f.PartCount() == 5)) {
    const int cut = DTFormatZeroPartsLength(f, DTPatt(fctSS) | DTPatt(fctZZZ), work, textLen);
    if (cut > 0) {
      work[textLen - cut] = '\0';
      flags |= TNormalizeFlags::ZeroSecondsCut;
    }
  }
  return flags;
}

TNormalizeFlags NormalizeDateTime(char* work, char* value, int& len, const TDateTimeFormat& f) {
  if (len <= 0) return TNormalizeFlags::None;
  TNormalizeFlags flags = StripNonDigits(value, len);
  if (len == 0 || f.PartSHB < 0) {
    Store(work, value, len, value, len);
    return flags;
  }
  struct Rec {
    int start = -1, end = -1;  // positions in the built text
    bool present = false;
  };
  Rec rec[DTFormatMaxLen + 1];
  Forward t;
  int cur = 0, count = 0, start = 0, i = 0;
  char lastSep = '\0';
  bool stopped = false;
  auto record = [&](int part) { rec[part] = {start, t.out - 1, true}; };

  for (; i < len; ++i) {
    const char c = value[i];
    const TDTFormatPartInfo& p = f.Part(cur);
    const bool isVal = IsValuePart(p);
    if ((isVal && IsDigit(c)) || (!isVal && c == p.PStr[static_cast<size_t>(count)])) {
      if (count == 0) start = t.out;
      t.Put(c);
      if (!isVal) lastSep = c;
      if (++count == p.PLen) {
        if (isVal) record(cur);
        if (cur == f.PartSHB) {
          stopped = true;
          ++i;
          break;
        }
        ++cur;
        count = 0;
      }
      continue;
    }
    if (isVal) {
      const int next = cur < f.PartSHB && !IsValuePart(f.Part(cur + 1)) ? cur + 1 : -1;
      if (next >= 0 && c == f.Part(next).PStr[0]) {
        // The separator after the part arrived early: complete the part.
        if (count > 0) {
          t.Complete(p, start, count, true, flags);
          record(cur);
        }
        t.Put(c);
        lastSep = c;
        if (f.Part(next).PLen > 1) {
          cur = next;
          count = 1;
        } else {
          cur = next + 1;
          count = 0;
          if (cur > f.PartSHB) {
            stopped = true;
            ++i;
            break;
          }
        }
        continue;
      }
    } else if (count == 0) {
      int k = cur + 1;
      while (k <= f.PartSHB && (IsValuePart(f.Part(k)) || f.Part(k).PStr[0] != c)) ++k;
      if (k <= f.PartSHB) {
        // Another separator of the mask: reading goes on there, and the parts
        // passed over stay empty. When that separator belongs to the other
        // group, the digits just read belong to the part in front of it
        // ("01.02.2020" by "hh:nn:ss dd.mm.yyyy" is a date, not an hour).
        if (cur >= 1 && IsValuePart(f.Part(k - 1)) && k - 1 != cur - 1 && rec[cur - 1].present &&
            PartKind(f.Part(k - 1)) != PartKind(f.Part(cur - 1))) {
          rec[k - 1] = rec[cur - 1];
          rec[cur - 1] = Rec{};
        }
        cur = k;
        --i;  // read the separator again there
        continue;
      }
    } else {
      // A separator part that already holds characters is closed like a value part.
      if (cur == f.PartSHB) {
        stopped = true;
        break;
      }
      ++cur;
      count = 0;
      --i;
      continue;
    }
    if (c == ' ') {
      flags |= (isVal && count == 0 && lastSep == ' ') ? TNormalizeFlags::SeparatorSpace : TNormalizeFlags::InnerBlanks;
      continue;
    }
    const TDTFormatPartInfo* owner = isVal ? (count > 0 ? &p : nullptr) : (cur > 0 ? &f.Part(cur - 1) : nullptr);
    if (owner && PartKind(*owner) == fptTime)
      flags |= TNormalizeFlags::TimeStray;
    else if (owner && PartKind(*owner) == fptDate)
      flags |= TNormalizeFlags::DateStray;
    else if (!HasAny(flags, TNormalizeFlags::DateStray | TNormalizeFlags::TimeStray))
      flags |= TNormalizeFlags::EdgeNonDigits;
  }
  if (stopped && i < len) flags |= TNormalizeFlags::TimeStray;
  if (!stopped && IsValuePart(f.Part(cur)) && count > 0) {
    t.Complete(f.Part(cur), start, count, false, flags);
    record(cur);
  }

  // Completion by the parts that were read.
  auto present = [&](TDTFormatPattType pt) {
    const int k = PartIndex(f, pt);
    return k >= 0 && rec[k].present;
  };
  auto endOf = [&](TDTFormatPattType pt) { return rec[PartIndex(f, pt)].end; };
  auto insert = [&](int pos, const char* text, int n) {
    t.Insert(pos, text, n);
    for (auto& r : rec)
      if (r.present && r.start >= pos) {
        r.start += n;
        r.end += n;
      }
  };
  const bool startsWithDate = PartKind(f.Part(0)) == fptDate;
  // Milliseconds are a part of their own: a mask such as "hh:nnTss" has a
  // second time separator but no milliseconds to add.
  const bool maskHasMs = PartIndex(f, fctZZZ) >= 0;
  // A part that is added takes the separator the mask has in front of it
  // ("hh:nn:ss:zzz" gets ":000"), so the completed text matches the mask.
  auto sepBefore = [&](TDTFormatPattType pt) {
    const int k = PartIndex(f, pt);
    return k > 0 && !IsValuePart(f.Part(k - 1)) ? std::string_view(f.Part(k - 1).PStr) : std::string_view();
  };
  const std::string_view timeSep = sepBefore(fctSS), msecSep = sepBefore(fctZZZ);
  char text[kBuild];
  int n = 0;
  auto add = [&](std::string_view sep, const char* digits) {
    for (char c : sep) text[n++] = c;
    for (; *digits; ++digits) text[n++] = *digits;
  };
  // A part the mask does not have counts as present.
  const bool h = present(fctHH), m = present(fctNN);
  const bool maskHasSeconds = PartIndex(f, fctSS) >= 0;
  const bool s = !maskHasSeconds || present(fctSS), z = present(fctZZZ);
  if (h && m && s) {
    if (maskHasMs && !z) {
      add(msecSep, "000");
      // Only parts the mask has are looked up: without seconds the
      // milliseconds follow the minutes.
      insert(startsWithDate ? t.out : endOf(maskHasSeconds ? fctSS : fctNN) + 1, text, n);
      flags |= TNormalizeFlags::PartCompleted;
    }
  } else if (h && m) {
    add(timeSep, "00");
    if (maskHasMs && !z) add(msecSep, "000");
    insert(startsWithDate ? t.out : endOf(fctNN) + 1, text, n);
    flags |= TNormalizeFlags::PartCompleted;
  } else if (h != m && !Any(flags)) {
    flags |= TNormalizeFlags::DateStray;
  } else if (present(fctDD) && present(fctMM) && present(fctYY)) {
    // The time of day is the mask's own time group with zeros in every
    // place, with the separators the mask has between it and the date.
    int firstTime = -1, lastTime = -1;
    for (int k = 0; k <= f.PartSHB; ++k)
      if (IsValuePart(f.Part(k)) && PartKind(f.Part(k)) == fptTime) {
        if (firstTime < 0) firstTime = k;
        lastTime = k;
      }
    if (firstTime >= 0) {
      const bool timeFirst = lastTime < PartIndex(f, fctDD);
      int from = firstTime, to = lastTime;
      if (timeFirst) {
        while (to < f.PartSHB && !IsValuePart(f.Part(to + 1))) ++to;
      } else {
        while (from > 0 && !IsValuePart(f.Part(from - 1))) --from;
      }
      for (int k = from; k <= to; ++k) {
        const TDTFormatPartInfo& p = f.Part(k);
        for (int c = 0; c < p.PLen; ++c) text[n++] = IsValuePart(p) ? '0' : p.PStr[static_cast<size_t>(c)];
      }
      flags |= TNormalizeFlags::TimeAdded;
      if (timeFirst) {
        insert(0, text, n);
      } else {
        t.out = std::max(endOf(fctDD), endOf(fctYY)) + 1;
        t.Insert(t.out, text, n);
      }
    }
  }

  Store(work, value, len, t.buf, t.out);

  // The output copy leaves out zero milliseconds, and zero seconds with them
  // (or alone when the mask has no milliseconds), from a text that holds
  // every part of its mask: cut from a malformed text, the zeros would leave
  // the separators of its missing parts as the value ("0.:0" by ".n:s" would
  // go out as ".").
  for (int k = 0; k <= f.PartSHB; ++k)
    if (IsValuePart(f.Part(k)) && !rec[k].present) return flags;
  auto zeros = [&](const Rec& r) {
    if (!r.present || r.start < 1) return false;
    for (int k = r.start; k <= r.end; ++k)
      if (work[k] != '0') return false;
    return true;
  };
  // Milliseconds go first; the seconds go with them when they stand right
  // in front of them (or alone when the mask has no milliseconds).
  const int zi = PartIndex(f, fctZZZ), si = PartIndex(f, fctSS);
  int first = -1, last = -1;
  if (zi >= 0 && zeros(rec[zi])) first = last = zi;
  if ((first >= 0 || zi < 0) && si >= 0 && zeros(rec[si])) {
    auto valueBetween = [&](int a, int b) {
      for (int k = std::min(a, b) + 1; k < std::max(a, b); ++k)
        if (IsValuePart(f.Part(k))) return true;
      return false;
    };
    if (first < 0) {
      first = last = si;
    } else if (!valueBetween(si, zi)) {
      first = std::min(si, zi);
      last = std::max(si, zi);
    }
  }
  if (first >= 0) {
    // The cut takes the text as it stands, not the mask's separator lengths:
    // a value may hold fewer separator characters than its mask ("2:3:0" by
    // ":n:ws"). The parts go with what lies between them and the value part
    // in front; without a value part after them the text ends there, with
    // its closing separators ("12ч30м00с" by "hhчnnмssс" goes out as "12ч30").
    int prev = first - 1, next = last + 1;
    while (prev >= 0 && !IsValuePart(f.Part(prev))) --prev;
    while (next <= f.PartSHB && !IsValuePart(f.Part(next))) ++next;
    const bool sameGroupBefore = prev >= 0 && PartKind(f.Part(prev)) == PartKind(f.Part(first));
    if (next > f.PartSHB) {
      work[prev >= 0 ? rec[prev].end + 1 : 0] = '\0';
    } else {
      // In the middle: with the separator in front, or, for the first part
      // of its group, with the separator after it.
      const int cutFrom = sameGroupBefore ? rec[prev].end + 1 : rec[first].start;
      const int cutTo = sameGroupBefore ? rec[last].end + 1 : rec[next].start;
      std::memmove(work + cutFrom, work + cutTo, static_cast<size_t>(len - cutTo + 1));
    }
    flags |= TNormalizeFlags::ZeroSecondsCut;
  }
  return flags;
}

}  // namespace zavek
