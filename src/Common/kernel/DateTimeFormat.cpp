#include "Common/kernel/DateTimeFormat.h"

#include <cstring>

#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

const TDTFormatTypeInfo DTFormatTypeInfos[3] = {{"ДАТА"}, {"ВРЕМЯ"}, {"ДАТА-ВРЕМЯ"}};

const TDTFormatPattInfo DTFormatPattInfos[DTFormatPattCount] = {
    {"dD", 1, 31, fptDate, "День"},
    {"mM", 1, 12, fptDate, "Месяц"},
    {"yY", 1000, 32767, fptDate, "Год"},
    {"hH", 0, 23, fptTime, "Час"},
    {"nN", 0, 59, fptTime, "Минута"},
    {"sS", 0, 59, fptTime, "Секунда"},
    {"zZ", 0, 999, fptTime, "Миллисекунда"},
    {"--", 0, 0, fptSep, "Разделитель"},
};

namespace {

constexpr int16_t kInitUnprepared[7] = {0, 99, 99, 99, 99, 99, 0};
constexpr int16_t kInitPrepared[7] = {0, 1, 1, 0, 0, 0, 0};

// The pattern of one mask character; f and F also stand for milliseconds.
TDTFormatPattType ClassifyMaskChar(char c) {
  if (c == 'f' || c == 'F') return fctZZZ;
  for (int t = 0; t < fctSP; ++t)
    if (DTFormatPattInfos[t].Chrs.find(c) != std::string_view::npos) return static_cast<TDTFormatPattType>(t);
  return fctSP;
}

bool IsAcceptedLength(TDTFormatPattType t, int len) {
  switch (t) {
    case fctDD:
    case fctHH:
    case fctNN:
    case fctSS: return len == 1 || len == 2;
    case fctMM: return len >= 1 && len <= 4;
    case fctYY: return len == 2 || len == 4;
    case fctZZZ: return len == 3;
    case fctSP: return true;
  }
  return false;
}

std::string Utf8(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }

void CopyInit(int16_t (&to)[7], const int16_t (&from)[7]) { std::memcpy(to, from, sizeof to); }

}  // namespace

void DateTimeFormatClear(TDateTimeFormat* f) {
  if (!f) return;
  f->PartSeq.clear();
  std::memset(f->FmtStr, 0, sizeof f->FmtStr);
  f->FmtLen = 0;
  f->DateSep = f->TimeSep = f->DtTmSep = f->SMSecSep = 0;
  f->SepArray.fill(false);
  f->UseKind = fukFormatPos;
  CopyInit(f->InitMsk, kInitUnprepared);
  f->PartSHB = -1;
  f->FmtStrChanged.clear();
  f->Fast = TDTFastShape{};
}

void DateTimeFormatsFree(ADateTimeFormat& formats) {
  for (PDateTimeFormat f : formats) {
    if (!f) continue;
    DateTimeFormatClear(f);
    delete f;
  }
  formats.clear();
}

bool PrepareDateTimeFormat(std::string_view mask, TDateTimeFormat* f, TDTFormatType kind, std::string& errorText) {
  errorText.clear();
  try {
    if (!f) throw Exception("Не определена структура шаблона формата.");
    DateTimeFormatClear(f);
    if (mask.empty()) throw Exception("Не указан формат календарного значения.");
    if (mask.size() > static_cast<size_t>(DTFormatMaxLen))
      throw Exception(StrFormat("Указаный формат \"%s\" календарного значения превышает допустимую длину %d.",
                                Utf8(mask).c_str(), DTFormatMaxLen));
    // The worker reads the mask as NUL-terminated text, as it stands in the
    // record's fixed field.
    char text[DTFormatMaxLen + 1] = {};
    std::memcpy(text, mask.data(), mask.size());
    TDateTimeWork work(f, kind);
    return work.Prepare(text, errorText);
  } catch (...) {
    RaiseWrapped("Сбой подготовки шаблона формата.");
  }
}

bool TDateTimeWork::Prepare(const char* mask, std::string& errorText) {
  try {
    if (!FDTF) throw Exception("Не определена структура шаблона формата.");
    FDTF->Fast = TDTFastShape{};
    const size_t len = mask ? std::strlen(mask) : 0;
    if (len == 0) throw Exception("Не определен формат календарного значения.");
    if (len > static_cast<size_t>(DTFormatMaxLen))
      throw Exception(StrFormat("Длина указанного формата (%d) превышает допустимую длину (%d).",
                                static_cast<int>(len), DTFormatMaxLen));
    FDTF->FmtLen = static_cast<uint16_t>(len);
    std::memset(FDTF->FmtStr, 0, sizeof FDTF->FmtStr);
    std::memcpy(FDTF->FmtStr, mask, len);

    if (!Split(mask, static_cast<int>(len), errorText)) return false;
    if (!CheckParts(errorText)) return false;
    if (FDTF->PartSHB > 0) FindSeparators();
    FDTF->UseKind = fukFormatPos;
    for (const auto& p : FDTF->PartSeq)
      if (p.PLen == 1 && (p.PTyp == fctDD || p.PTyp == fctMM || p.PTyp == fctHH || p.PTyp == fctNN || p.PTyp == fctSS))
        FDTF->UseKind = fukFormatSeq;
    if (FDTF->UseKind == fukFormatSeq && !CheckSequential(errorText)) return false;
    CopyInit(FDTF->InitMsk, kInitPrepared);
    FindFastShape();
    return true;
  } catch (...) {
    RaiseWrapped("Сбой разбора календарного формата.");
  }
}

bool TDateTimeWork::Split(const char* mask, int len, std::string& /*errorText*/) {
  auto& parts = FDTF->PartSeq;
  parts.clear();
  for (int i = 0; i < len;) {
    const TDTFormatPattType t = ClassifyMaskChar(mask[i]);
    int j = i + 1;
    while (j < len && ClassifyMaskChar(mask[j]) == t) ++j;
    TDTFormatPartInfo p;
    p.PTyp = t;
    p.PPos = static_cast<uint16_t>(i);
    p.PLen = static_cast<uint16_t>(j - i);
    p.PStr.assign(mask + i, static_cast<size_t>(j - i));
    // Milliseconds may be written with f; the rest of the program sees z.
    if (t == fctZZZ) p.PStr.assign(p.PStr.size(), 'z');
    parts.push_back(std::move(p));
    i = j;
  }
  FDTF->PartSHB = static_cast<int16_t>(parts.size() - 1);
  FDTF->FmtStrChanged.clear();
  for (const auto& p : parts) FDTF->FmtStrChanged += p.PStr;
  return true;
}

bool TDateTimeWork::CheckParts(std::string& errorText) {
  const auto& parts = FDTF->PartSeq;
  for (const auto& p : parts) {
    if (!IsAcceptedLength(p.PTyp, p.PLen)) {
      errorText = StrFormat("Обнаружен паттерн недопустимого размера (\"%s\").", Utf8(p.PStr).c_str());
      return false;
    }
    if (p.PStr.size() != p.PLen) {
      errorText = StrFormat("Обнаружено несоответствие между паттерном и его длиной (\"%s\" - %d).",
                            Utf8(p.PStr).c_str(), static_cast<int>(p.PLen));
      return false;
    }
  }

  bool seen[DTFormatPattCount] = {};
  for (const auto& p : parts) {
    if (p.PTyp == fctSP) continue;
    if (seen[p.PTyp]) {
      errorText = StrFormat("Обнаружено повторение паттерна \"%s - %s\".", Utf8(p.PStr).c_str(),
                            std::string(DTFormatPattInfos[p.PTyp].Name).c_str());
      return false;
    }
    seen[p.PTyp] = true;
  }

  if (FDTF->PartSHB < 0) return true;
  if (FDTFT == dtftDate || FDTFT == dtftTime) {
    const TDTFormatPartType foreign = FDTFT == dtftDate ? fptTime : fptDate;
    for (const auto& p : parts) {
      if (PartKind(p) != foreign) continue;
      errorText = StrFormat("Для маски \"%s\" обнаружен паттерн \"%s\", используемый для обозначения части \"%s\".",
                            std::string(DTFormatTypeInfos[FDTFT].Name).c_str(), Utf8(p.PStr).c_str(),
                            std::string(DTFormatPattInfos[p.PTyp].Name).c_str());
      return false;
    }
  } else {
    int changes = 0;
    bool haveKind = false;
    TDTFormatPartType last = fptSep;
    for (const auto& p : parts) {
      const TDTFormatPartType k = PartKind(p);
      if (k == fptSep) continue;
      if (haveKind && k != last && ++changes > 1) {
        errorText = "Обнаружено чередование паттернов, относящихся к разным типам масок.";
        return false;
      }
      haveKind = true;
      last = k;
    }
  }
  return true;
}

void TDateTimeWork::FindSeparators() {
  TDateTimeFormat& f = *FDTF;
  f.SepArray.fill(false);
  char pending = 0;
  TDTFormatPartType prev = PartKind(f.Part(0));
  auto record = [&](char& field) {
    field = pending;
    f.SepArray[static_cast<unsigned char>(pending)] = true;
    pending = 0;
  };
  for (const auto& p : f.PartSeq) {
    const TDTFormatPartType cur = PartKind(p);
    if (cur == fptSep) {
      pending = p.PStr[0];
    } else if (pending != 0) {
      if (prev == fptDate && cur == fptDate) {
        if (f.DateSep == 0) record(f.DateSep);
      } else if (prev == fptTime && cur == fptTime) {
        if (f.TimeSep == 0)
          record(f.TimeSep);
        else if (pending != f.TimeSep)
          record(f.SMSecSep);
      } else if (f.DtTmSep == 0) {
        record(f.DtTmSep);
      }
      prev = cur;
    }
    if (FDTFT == dtftDate && f.DateSep != 0) break;
    if (FDTFT == dtftTime && f.TimeSep != 0 && f.SMSecSep != 0) break;
    if (FDTFT == dtftDtTm && f.DateSep != 0 && f.TimeSep != 0 && f.DtTmSep != 0 && f.SMSecSep != 0) break;
  }
}

bool TDateTimeWork::CheckSequential(std::string& errorText) {
  bool prevIsValue = false;
  for (const auto& p : FDTF->PartSeq) {
    const bool isValue = p.PTyp != fctSP;
    if (isValue && prevIsValue) {
      errorText = "При использовании 1-символьных паттернов присутствие разделителей обязательно.";
      return false;
    }
    if (!isValue) {
      for (char c : p.PStr)
        if (c >= '0' && c <= '9') {
          errorText = StrFormat("При использовании 1-символьных паттернов разделитель-цифра недопустим (\"%s\").",
                                Utf8(p.PStr).c_str());
          return false;
        }
    }
    prevIsValue = isValue;
  }
  return true;
}

void TDateTimeWork::FindFastShape() {
  TDateTimeFormat& f = *FDTF;
  TDTFastShape shape;
  if (f.UseKind != fukFormatPos || f.FmtLen == 0 || f.FmtLen > DTFormatMaxLen) return;
  static constexpr uint8_t kSlot[fctSP] = {diDay, diMonth, diYear, diHour, diMinute, diSecond, diMSec};
  int pos = 0;
  for (const auto& p : f.PartSeq) {
    if (p.PTyp == fctSP) {
      // A digit separator could be read as a part's digit by the general
      // reading (a short part before it); such masks always take that way.
      for (char c : p.PStr) {
        if (c >= '0' && c <= '9') return;
        shape.SepPos[shape.SepCount] = static_cast<uint8_t>(pos);
        shape.SepChr[shape.SepCount] = c;
        ++shape.SepCount;
        ++pos;
      }
      continue;
    }
    // Month names and abbreviations are letters: not a digit shape.
    if (p.PTyp == fctMM && p.PLen > 2) return;
    if (shape.PartCount >= 7) return;
    TDTFastPart& fp = shape.Parts[shape.PartCount++];
    fp.Pos = static_cast<uint8_t>(pos);
    fp.Width = static_cast<uint8_t>(p.PLen);
    fp.Slot = kSlot[p.PTyp];
    fp.ShortYear = p.PTyp == fctYY && p.PLen == 2;
    if (PartKind(p) == fptDate) shape.HasDate = true;
    if (PartKind(p) == fptTime) shape.HasTime = true;
    pos += p.PLen;
  }
  if (shape.PartCount == 0 || pos != f.FmtLen) return;
  shape.Len = static_cast<uint8_t>(pos);
  auto part = [&shape](int i, uint8_t at, uint8_t width, uint8_t slot) {
    const TDTFastPart& p = shape.Parts[i];
    return p.Pos == at && p.Width == width && p.Slot == slot && !p.ShortYear;
  };
  shape.DayMonthYear = shape.Len == 10 && shape.PartCount == 3 && shape.SepCount == 2 && shape.SepPos[0] == 2 &&
                       shape.SepPos[1] == 5 && part(0, 0, 2, diDay) && part(1, 3, 2, diMonth) &&
                       part(2, 6, 4, diYear) && shape.HasDate && !shape.HasTime && f.InitMsk[diHour] <= 23 &&
                       f.InitMsk[diMinute] <= 59 && f.InitMsk[diSecond] <= 59;
  f.Fast = shape;
}

int DTFormatPartsLength(const TDateTimeFormat& f, TDTFormatPattSet parts) {
  parts &= ~DTPatt(fctSP);
  int sum = 0;
  for (int i = 0; i < f.PartCount() && parts != 0; ++i) {
    const auto& p = f.Part(i);
    if (!(parts & DTPatt(p.PTyp))) continue;
    sum += p.PLen + 1;
    parts &= ~DTPatt(p.PTyp);
  }
  return sum;
}

int DTFormatPartPos(const TDateTimeFormat& f, TDTFormatPattType patt) {
  for (int i = f.PartCount() - 1; i >= 0; --i)
    if (f.Part(i).PTyp == patt) return f.Part(i).PPos;
  return -1;
}

int DTFormatSeparatorLengthBefore(const TDateTimeFormat& f, int part) {
  int n = 0;
  for (int k = part - 1; k >= 0 && f.Part(k).PTyp == fctSP; --k) n += f.Part(k).PLen;
  return n;
}

int DTFormatZeroPartsLength(const TDateTimeFormat& f, TDTFormatPattSet parts, const char* value, int len) {
  parts &= ~DTPatt(fctSP);
  int cut = 0;
  for (int i = f.PartCount() - 1; i >= 0 && parts != 0; --i) {
    const auto& p = f.Part(i);
    if (p.PTyp == fctSP) continue;
    // Only the parts at the end can be cut from it: a mask such as
    // "hh s:nn.zzz" keeps its zero seconds, which stand before the minutes.
    if (!(parts & DTPatt(p.PTyp))) break;
    // A part that the value does not hold in full is not zeros.
    if (p.PPos + p.PLen > len) break;
    bool zeros = true;
    for (int k = 0; k < p.PLen; ++k)
      if (value[p.PPos + k] != '0') zeros = false;
    if (!zeros) break;
    cut += p.PLen + DTFormatSeparatorLengthBefore(f, i);
    parts &= ~DTPatt(p.PTyp);
  }
  return cut;
}

std::string_view DefaultDecimalSeparatorsText() { return ".,"; }

const TDecimalSepArrayOfBoolean& DefaultDecimalSeparators() {
  static const TDecimalSepArrayOfBoolean seps = [] {
    TDecimalSepArrayOfBoolean s{};
    for (char c : DefaultDecimalSeparatorsText()) s[static_cast<unsigned char>(c)] = true;
    return s;
  }();
  return seps;
}

}  // namespace zavek
