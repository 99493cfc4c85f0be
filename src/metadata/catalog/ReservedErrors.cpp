/*
 * Keeps the catalogue of reserved messages, which is loaded from a Base64 property stream file or,
 * when that fails or is too old, rebuilt from the built-in tables and written back.
 * InitReservedErrors drives this: it resets the entries, loads or rebuilds them, checks them and
 * indexes them by code. The lookups by code read that index, whose pointers lead into
 * ReservedErrors.Items, so they find entries only after the start-up. Texts are UTF-8 in memory
 * and windows-1251 in the file.
 */
#include "metadata/catalog/ReservedErrors.h"

#include <set>
#include <vector>

#include "Common/propstream/PropertyStream.h"
#include "metadata/catalog/SelfCheck.h"
#include "platform/Base64.h"
#include "platform/ByteStream.h"
#include "platform/AsciiCase.h"
#include "platform/Calendar.h"
#include "platform/Cp1251.h"
#include "platform/Cp1251Case.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"

namespace zavek {

TReservedErrors ReservedErrors;
// Slot i stands for code ReservedCodeMin + i; a code that no entry carries stays null.
std::array<const TReservedError*, ReservedCodeMax - ReservedCodeMin + 1> ReservedErrorByCode{};

namespace {

// The file the catalogue of this run was loaded from or rebuilt into.
std::string gReservedErrorsFile;

std::string Num(const char* prefix, int n) { return prefix + std::to_string(n); }

// The time stamp written as "Version": the program's short date and long
// time ("dd.MM.yyyy hh:nn:ss.zzz").
std::string VersionTimeStamp() {
  const TDateTime now = Now();
  int y, mo, d, h, mi, s, ms;
  DecodeDate(now, y, mo, d);
  DecodeTime(now, h, mi, s, ms);
  const TFormatSettings& fs = FormatSettings();
  return StrFormat("%02d%c%02d%c%04d %02d%c%02d%c%02d.%03d", d, fs.DateSeparator, mo, fs.DateSeparator, y, h,
                   fs.TimeSeparator, mi, fs.TimeSeparator, s, ms);
}

// Limits a stored byte to the last value of its enumeration: with a last value of 4, 3 stays 3 and
// 200 becomes 4.
template <class E>
E Clamped(uint8_t value, E last) {
  return static_cast<E>(value > static_cast<uint8_t>(last) ? static_cast<uint8_t>(last) : value);
}

// Texts of an entry that registering code hands to a format, with the
// built-in text each must agree with.
void GuardPlaceholders(TReservedErrorsArr& items, const std::string& fileName) {
  // Built once, by the same two steps as a rebuild, so a loaded text is compared with what a
  // rebuild would give.
  static const TReservedErrorsArr builtIn = [] {
    TReservedErrorsArr b;
    ReservedErrorsInit(b);
    BuildReservedErrors(b);
    return b;
  }();
  for (int k = 0; k < ReservedErrorKindCount; ++k) {
    TReservedError& e = items[static_cast<size_t>(k)];
    const TReservedError& b = builtIn[static_cast<size_t>(k)];
    auto guard = [&](std::string& text, const std::string& original, const std::string& what) {
      // The lists must agree in content and order: a built-in "%s: %d" edited to "%d: %s" gives
      // "d", "s" instead of "s", "d" and is put back. The wording around the directives is free,
      // and only the failing text is replaced, not the whole entry.
      if (Placeholders(text) == Placeholders(original)) return;
      LogText(StrFormat("Текст \"%s\" сообщения \"%s\" в файле %s не сохраняет параметры подстановки встроенного "
                        "текста. Используется встроенный текст.",
                        what.c_str(), ReservedErrorKindName(static_cast<TReservedErrorKind>(k)).c_str(),
                        fileName.c_str()));
      text = original;
    };
    guard(e.Description, b.Description, "Description");
    for (int i = 0; i < ReservedVariantCount; ++i)
      guard(e.TextVariants[static_cast<size_t>(i)].Text, b.TextVariants[static_cast<size_t>(i)].Text,
            Num("TextVariants", i + 1));
    for (int i = 0; i < ReservedDescrPartCount; ++i)
      guard(e.DescrParts[static_cast<size_t>(i)].Text, b.DescrParts[static_cast<size_t>(i)].Text,
            Num("DescrParts", i + 1));
  }
}

bool FileExists(const std::string& path) {
  return FileKindOf(path) == TFileKind::File;
}

}  // namespace

// The format directives of a text in order, each as written with its type
// letter case folded: the index and "*" markers decide the arguments it
// takes, and the width and precision how much text it makes (an edited
// "%999999999s" would make every message a gigabyte of blanks). A "%" that
// starts no complete directive counts as one of its own, so that it never
// passes for a literal.
std::vector<std::string> Placeholders(std::string_view text) {
  // For example, "%d of %1:S, 100%%" gives "d" and "1:s", and a "%" before a blank gives "?".
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 1 < text.size() && text[i + 1] == '%') {
      ++i;
      continue;
    }
    std::string sig;
    size_t j = i + 1;
    // Digits count as an argument index only if ":" follows. In "%12d" they are a width: j still
    // stands before them, and the loop after the index test reads them into the signature.
    size_t digits = j;
    while (digits < text.size() && (text[digits] >= '0' && text[digits] <= '9')) ++digits;
    if (digits < text.size() && text[digits] == ':') {
      sig.append(text.substr(j, digits - j + 1));
      j = digits + 1;
    }
    while (j < text.size() && (text[j] == '-' || text[j] == '.' || text[j] == '*' || (text[j] >= '0' && text[j] <= '9')))
      sig += text[j++];
    if (j < text.size() && ((text[j] >= 'a' && text[j] <= 'z') || (text[j] >= 'A' && text[j] <= 'Z'))) {
      sig += AsciiLower(text[j]);
      // The scan resumes after the type letter. After an incomplete directive it resumes right
      // behind the "%", so that a later directive is still seen: "%-%s" gives "?" and "s".
      i = j;
    } else {
      sig = "?";
    }
    out.push_back(sig);
  }
  return out;
}

// ---- Entries

void ReservedErrorsInit(TReservedErrorsArr& items) {
  // The code -1 means not set, which CheckReservedErrors rejects. ErrorKind, NoLogic, Id and
  // TextVariants are not reset here; in a rebuild BuildReservedErrors sets the kind, NoLogic and
  // the variants of each entry.
  for (int k = 0; k < ReservedErrorKindCount; ++k) {
    TReservedError& e = items[static_cast<size_t>(k)];
    e.ErrorCode = -1;
    e.StatIndex = k;
    e.Description.clear();
    e.HintCorrect.clear();
    e.SearchStr.clear();
    for (auto& part : e.DescrParts) part.Text.clear();
    for (auto& level : e.Critical) level.Level = eclNONE;
    e.ErrorState = esError;
    e.ErrorLimited = false;
    e.L2PartType = lptUnknown;
    e.CanSubErrors = 0;
    e.NoSubErrors = 1;
  }
}

// Expects entries reset by ReservedErrorsInit: the first loop, for example, sets no levels and
// relies on eclNONE being there. That loop fills the kinds from ReservedRealKindCount on, which
// have no text of their own; the second takes the others from the message tables.
void BuildReservedErrors(TReservedErrorsArr& items) {
  for (int k = ReservedRealKindCount; k < ReservedErrorKindCount; ++k) {
    TReservedError& e = items[static_cast<size_t>(k)];
    e.Description = " ";
    e.ErrorKind = static_cast<TReservedErrorKind>(k);
    e.L2PartType = lptControlByKO;
    // Kind 40 would get code 541. These codes differ among themselves, and CheckReservedErrors
    // catches one that meets a code from the table.
    e.ErrorCode = 501 + k;
    e.NoLogic = 1;
    e.CanSubErrors = 0;
    e.NoSubErrors = 1;
    for (auto& v : e.TextVariants) v.Text.clear();
  }
  for (int k = 0; k < ReservedRealKindCount; ++k) {
    const TReservedMessageRow& row = ReservedMessageTable[static_cast<size_t>(k)];
    const TReservedMessageTexts& texts = ReservedMessageTextTable[static_cast<size_t>(k)];
    TReservedError& e = items[static_cast<size_t>(k)];
    e.ErrorKind = static_cast<TReservedErrorKind>(k);
    e.ErrorCode = row.Code;
    e.Description = row.Description;
    // An absent text is a null pointer in the table, and a std::string must not be built from
    // null; the parts and variants below are treated alike.
    e.HintCorrect = texts.Hint ? texts.Hint : "";
    // The slots before todUNKNOWN share the row's one level.
    for (int t = 0; t < todUNKNOWN; ++t) e.Critical[static_cast<size_t>(t)].Level = static_cast<enumErrorCriticalLevel>(row.Critical);
    e.Critical[todUNKNOWN].Level = eclNONE;
    e.ErrorState = row.Message ? esMessage : esError;
    e.ErrorLimited = row.Limited;
    e.L2PartType = static_cast<TLogger2PartType>(row.L2Part);
    e.StatIndex = k;
    e.NoLogic = 0;
    e.Id = 0;
    e.CanSubErrors = row.SubErrors ? 1 : 0;
    e.NoSubErrors = 1;
    for (int i = 0; i < ReservedDescrPartCount; ++i) {
      const char* p = texts.Parts[static_cast<size_t>(i)];
      e.DescrParts[static_cast<size_t>(i)].Text = p ? p : "";
    }
    for (int i = 0; i < ReservedVariantCount; ++i) {
      const char* v = texts.Variants[static_cast<size_t>(i)];
      e.TextVariants[static_cast<size_t>(i)].Text = v ? v : "";
    }
    // Must follow the loop above, which would otherwise overwrite variant 1 with the table's own
    // text.
    if (texts.Variant1IsDescription) e.TextVariants[0].Text = row.Description;
    e.SearchStr = texts.SearchStr ? texts.SearchStr : "";
  }
}

// Names and value types must match LoadReservedErrorEntry. Each CreateDir needs its Close before
// the next value, or that value would land inside the directory. The counts stand beside the
// directories because the loader limits its loops by them. NoSubErrors is not stored:
// SetReservedSubErrors switches it at run time.
void SaveReservedErrorEntry(const TReservedError& entry, TPropertyStream& ps) {
  const uint8_t kind = entry.ErrorKind;
  ps.WriteBinary("ErrorKind", &kind, 1);
  ps.WriteInteger("ErrorCode", entry.ErrorCode, 0);
  ps.WriteString("Description", Utf8ToCp1251(entry.Description), "");
  ps.WriteString("HintCorrect", Utf8ToCp1251(entry.HintCorrect), "");
  ps.WriteString("SearchStr", Utf8ToCp1251(entry.SearchStr), "");
  uint8_t critical[4];
  for (size_t i = 0; i < 4; ++i) critical[i] = entry.Critical[i].Level;
  ps.WriteBinary("Critical", critical, 4);
  const uint8_t state = entry.ErrorState;
  ps.WriteBinary("ErrorState", &state, 1);
  ps.WriteInteger("DescrPartsCount", ReservedDescrPartCount, 0);
  ps.WriteInteger("NoLogic", entry.NoLogic, 0);
  ps.WriteInteger("CanSubErrors", entry.CanSubErrors, 0);
  ps.CreateDir("DescrParts");
  for (int i = 0; i < ReservedDescrPartCount; ++i)
    ps.WriteString(Num("DescrParts", i + 1), Utf8ToCp1251(entry.DescrParts[static_cast<size_t>(i)].Text), "");
  ps.Close();
  ps.WriteInteger("TextVariantsCount", ReservedVariantCount, 0);
  ps.CreateDir("TextVariants");
  for (int i = 0; i < ReservedVariantCount; ++i)
    ps.WriteString(Num("TextVariants", i + 1), Utf8ToCp1251(entry.TextVariants[static_cast<size_t>(i)].Text), "");
  ps.Close();
  ps.WriteBoolean("ErrorLimited", entry.ErrorLimited, false);
  const uint8_t part = entry.L2PartType;
  ps.WriteBinary("L2PartType", &part, 1);
  ps.WriteInteger("StatIndex", entry.StatIndex, 0);
}

// Values are found by name, so the order need not be that of saving. A missing number or text
// reads as 0 or empty, but a missing binary value keeps what the entry already held, so the entry
// should be reset first.
void LoadReservedErrorEntry(TReservedError& entry, TPropertyStream& ps) {
  uint8_t b[4];
  // The kind is taken as stored, without Clamped: CheckReservedErrors refuses one that differs
  // from the entry's position.
  if (ps.ReadBinary("ErrorKind", b, 1)) entry.ErrorKind = static_cast<TReservedErrorKind>(b[0]);
  entry.ErrorCode = ps.ReadInteger("ErrorCode", 0);
  entry.NoLogic = ps.ReadInteger("NoLogic", 0);
  entry.CanSubErrors = ps.ReadInteger("CanSubErrors", 0);
  entry.SearchStr = Cp1251ToUtf8(ps.ReadString("SearchStr", ""));
  entry.Description = Cp1251ToUtf8(ps.ReadString("Description", ""));
  entry.HintCorrect = Cp1251ToUtf8(ps.ReadString("HintCorrect", ""));
  // Levels outside their enumerations would index its tables: they read as unknown.
  if (ps.ReadBinary("Critical", b, 4))
    for (size_t i = 0; i < 4; ++i) entry.Critical[i].Level = Clamped(b[i], eclUNKNOWN);
  if (ps.ReadBinary("ErrorState", b, 1)) entry.ErrorState = Clamped(b[0], esMessage);
  // The entry has 8 parts and 10 variants: larger stored counts read that many.
  int32_t n = std::min(ps.ReadInteger("DescrPartsCount", 0), ReservedDescrPartCount);
  if (ps.OpenDir("DescrParts")) {
    for (int i = 0; i < n; ++i)
      entry.DescrParts[static_cast<size_t>(i)].Text = Cp1251ToUtf8(ps.ReadString(Num("DescrParts", i + 1), ""));
    ps.Close();
  }
  n = std::min(ps.ReadInteger("TextVariantsCount", 0), ReservedVariantCount);
  if (ps.OpenDir("TextVariants")) {
    for (int i = 0; i < n; ++i)
      entry.TextVariants[static_cast<size_t>(i)].Text = Cp1251ToUtf8(ps.ReadString(Num("TextVariants", i + 1), ""));
    ps.Close();
  }
  entry.ErrorLimited = ps.ReadBoolean("ErrorLimited", false);
  if (ps.ReadBinary("L2PartType", b, 1)) entry.L2PartType = Clamped(b[0], lptControlXSD);
  entry.StatIndex = ps.ReadInteger("StatIndex", 0);
}

// ---- The file

std::string ReservedErrorsFileText(const TReservedErrorsArr& items, const std::string& version) {
  TMemoryByteStream memory;
  auto ps = OpenPropertyStream(&memory);
  ps->WriteInteger("ErrsCount", ReservedErrorKindCount, 0);
  ps->WriteString("Version", Utf8ToCp1251(version), "");
  ps->WriteInteger("innerVersion", ReservedInnerVersion, 0);
  for (const TReservedError& e : items) {
    // The directory is named after the kind, such as "Dir0", while LoadReservedErrors opens
    // directories by position, so the two must agree.
    ps->CreateDir(Num("Dir", e.ErrorKind));
    SaveReservedErrorEntry(e, *ps);
    ps->Close();
  }
  // Encoded while the stream is still open: the size fields of "Root" and of
  // the top level stay 0, as readers expect nothing of them.
  return Base64Encode(memory.View());
}

void SaveReservedErrors(const std::string& fileName, const TReservedErrorsArr& items) {
  WriteFileAtomic(fileName, ReservedErrorsFileText(items, VersionTimeStamp()));
  LogText(StrFormat("Создан новый файл %s", fileName.c_str()), true);
}

// False means that the caller must rebuild. Entries read before a missing directory was met are
// already in items, so a caller must not use the array then without resetting it.
bool LoadReservedErrors(const std::string& fileName, TReservedErrorsArr& items, TReservedErrorsFileInfo& info) {
  // Stays -1 unless the load gets as far as reading innerVersion, so a file given up earlier does
  // not pass for a current one.
  info.InnerVersion = -1;
  if (!FileExists(fileName)) return false;
  TMemoryByteStream memory(Base64Decode(ReadWholeFile(fileName)));
  auto ps = OpenPropertyStream(&memory);
  // A file without "Version" or without the directory of a kind before the
  // last one is incomplete and is rebuilt. A missing last directory is left
  // to the check, which names it: the file is the administrator's and is not
  // replaced behind his back.
  if (!ps->ItemExists("Version")) return false;
  info.Version = Cp1251ToUtf8(ps->ReadString("Version", ""));
  for (int k = 0; k < ReservedErrorKindCount; ++k) {
    if (ps->OpenDir(Num("Dir", k))) {
      LoadReservedErrorEntry(items[static_cast<size_t>(k)], *ps);
      ps->Close();
    } else if (k < ReservedErrorKindCount - 1) {
      return false;
    }
  }
  info.InnerVersion = ps->ReadInteger("innerVersion", 0);
  // Works on the whole array, so it has to wait until the entries are loaded.
  GuardPlaceholders(items, fileName);
  return true;
}

// ---- Checks and tables

void CheckReservedErrors(const TReservedErrorsArr& items) {
  // Throws at the first entry that fails. The duplicate checks come in later passes, so a code
  // found twice is known to be set and within the range.
  for (int k = 0; k < ReservedErrorKindCount; ++k) {
    const TReservedError& e = items[static_cast<size_t>(k)];
    const std::string name = ReservedErrorKindName(static_cast<TReservedErrorKind>(k));
    if (e.ErrorKind != k) throw Exception(StrFormat("Для ошибки \"%s\" не корректно указан Kind.", name.c_str()));
    if (e.ErrorCode == -1) throw Exception(StrFormat("Для ошибки \"%s\" не указан код.", name.c_str()));
    // Entries with NoLogic 1, which BuildReservedErrors gives to the kinds without table texts,
    // may have an empty description.
    if (e.Description.empty() && (e.NoLogic == 0 || e.NoLogic == 2))
      throw Exception(StrFormat("Для ошибки \"%s\" не указано описание.", name.c_str()));
    if (!IsReservedErrorCode(e.ErrorCode))
      throw Exception(StrFormat(
          "Для сообщения \"%s\" указанный код \"%d\" выходит за границы допустимого диапазона \"[%d - %d]\".",
          name.c_str(), e.ErrorCode, ReservedCodeMin, ReservedCodeMax));
  }
  std::set<int32_t> codes;
  for (int k = 0; k < ReservedErrorKindCount; ++k)
    if (!codes.insert(items[static_cast<size_t>(k)].ErrorCode).second)
      throw Exception(StrFormat("Для сообщения \"%s\" обнаружен дубликат кода.",
                                ReservedErrorKindName(static_cast<TReservedErrorKind>(k)).c_str()));
  std::set<std::string> searches;
  for (const TReservedError& e : items) {
    if (e.SearchStr.empty()) continue;
    // Compared in capitals, so "Файл" and "ФАЙЛ" count as the same search string. The upper-casing
    // works on windows-1251, hence the conversion.
    if (!searches.insert(Cp1251UpperCopy(Utf8ToCp1251(e.SearchStr))).second)
      throw Exception(StrFormat("Поисковая строка \"%s\" имеет дубликат.", e.SearchStr.c_str()));
  }
}

// Keeps the addresses of the entries, so items must outlive the table. Slots are filled but not
// emptied: the caller clears the table first. Of two entries with one code the later would win,
// which is why the duplicate check runs before this.
void IndexReservedErrorsByCode(const TReservedErrorsArr& items,
                               std::array<const TReservedError*, ReservedCodeMax - ReservedCodeMin + 1>& table) {
  for (const TReservedError& e : items)
    if (IsReservedErrorCode(e.ErrorCode)) table[static_cast<size_t>(e.ErrorCode - ReservedCodeMin)] = &e;
}

void CopyReservedErrors(TReservedErrorsArr& dest, const TReservedErrorsArr& source) { dest = source; }

void SetReservedSubErrors(TReservedErrorsArr& items, bool on) {
  // The field has the opposite sense: sub-errors on means NoSubErrors 0. Entries whose
  // CanSubErrors is not 1 are passed over.
  const int32_t wanted = on ? 0 : 1;
  for (TReservedError& e : items) {
    if (e.CanSubErrors != 1) continue;
    // All entries switch together: the first one tells the state of all.
    if (e.NoSubErrors == wanted) return;
    e.NoSubErrors = wanted;
  }
}

// ---- Start-up

void InitReservedErrors() { InitReservedErrors(ProgramFolder() + ReservedErrorsFileName); }

// A file that cannot be loaded leads to a rebuild, but a loaded file that fails the check does
// not: the check comes after the rebuild step, so the failure is reported and the file stays as it
// is.
void InitReservedErrors(const std::string& fileName) {
  gReservedErrorsFile = fileName;
  TReservedErrorsArr& items = ReservedErrors.Items;
  RunSelfCheck("Reserved Errors Init.", [&] { ReservedErrorsInit(items); });
  TReservedErrorsFileInfo info;
  bool loaded = false;
  try {
    loaded = LoadReservedErrors(fileName, items, info);
  } catch (const std::exception& e) {
    // A file that is not a readable catalogue is rebuilt like a missing one.
    LogText(StrFormat("Файл %s не прочитан и будет восстановлен из встроенного списка ошибок.\r\n%s", fileName.c_str(),
                      e.what()));
    loaded = false;
  }
  ReservedErrors.Version = info.Version;
  ReservedErrors.InnerVersion = info.InnerVersion;
  // A file with an older inner version is replaced too, and edits made in it are lost; one with an
  // equal or higher version is kept. A file without the value reads as 0.
  ReservedErrors.Rebuilt = !loaded || info.InnerVersion < ReservedInnerVersion;
  if (ReservedErrors.Rebuilt) {
    // Reset first: a partial load must leave nothing behind in the rebuilt entries.
    RunSelfCheck("Reserved Errors Fill.", [&] {
      ReservedErrorsInit(items);
      BuildReservedErrors(items);
    });
    try {
      SaveReservedErrors(fileName, items);
    } catch (const std::exception& e) {
      // The catalogue in memory is complete; the next start tries the file again.
      LogText(StrFormat("Не удалось сохранить файл %s.\r\n%s", fileName.c_str(), e.what()));
    }
  }
  RunSelfCheck("Reserved Errors Check.", [&] { CheckReservedErrors(items); });
  RunSelfCheck("Reserved Errors prepare.", [&] {
    // Empties the slots left by an earlier call, whose codes may no longer be in use.
    ReservedErrorByCode.fill(nullptr);
    IndexReservedErrorsByCode(items, ReservedErrorByCode);
  });
}

void LogReservedErrorsRestored() {
  if (!ReservedErrors.Rebuilt) return;
  LogText(StrFormat("Произведено восстановление файла %s из встроенного списка ошибок.", gReservedErrorsFile.c_str()),
          true);
}

// ---- Lookups

std::string ReservedErrorKindName(TReservedErrorKind kind) {
  // The kind of a loaded entry can be any byte; past the last name it gives "err" and the number
  // instead of reading beyond the name table.
  if (kind >= ReservedErrorKindCount) return "err" + std::to_string(static_cast<int>(kind));
  return ReservedErrorKindNames[kind];
}

bool IsReservedErrorCode(int32_t code) { return code >= ReservedCodeMin && code <= ReservedCodeMax; }

// Null both for a code outside the range and for one that no entry carries, so callers must test
// the result.
const TReservedError* ReservedErrorOfCode(int32_t code) {
  if (!IsReservedErrorCode(code)) return nullptr;
  return ReservedErrorByCode[static_cast<size_t>(code - ReservedCodeMin)];
}

// Gives a text that needs no arguments. Variant 1 is taken only when it is not empty and holds
// neither "%s" nor "%d": "Файл %s пуст" is passed over and the description is returned.
std::string ReservedErrorPlainText(const TReservedError& entry) {
  const std::string& v1 = entry.TextVariants[0].Text;
  if (!v1.empty() && v1.find("%s") == std::string::npos && v1.find("%d") == std::string::npos) return v1;
  return entry.Description;
}

bool IsReservedErrorInKindSet(int32_t code) {
  static const TReservedErrorKindSet kinds = [] {
    TReservedErrorKindSet s;
    for (TReservedErrorKind k :
         {errXML_SERVICETAG_EMPTYFILE, errXML_SERVICETAG_PARAMST_CONTENT, errXML_SERVICETAG_PARAMST_FORMAT,
          errXML_SERVICETAG_PARAMST_ENCODING, errXML_SERVICETAG_PARAMST_FILE, errXML_SERVICETAG_ELEMENT_CONTENT,
          errXML_SERVICETAG_ELEMENT_FORMAT, errXML_SERVICETAG_PARAMVS_CONTENT_RECID,
          errXML_SERVICETAG_PARAMVS_CONTENT_LEN, errXML_SERVICETAG_PARAMVS_CONTENT_NREC,
          errXML_SERVICETAG_PARAMVS_FORMAT_RECID, errXML_SERVICETAG_PARAMVS_FORMAT_LEN,
          errXML_SERVICETAG_PARAMVS_FORMAT_NREC, errXML_SERVICETAG_PARAMVS_RECID,
          errXML_SERVICETAG_PARAMVS_LEN_THEADER, errXML_SERVICETAG_PARAMVS_LEN_TABLE,
          errXML_SERVICETAG_PARAMVS_LEN_REC, errXML_SERVICETAG_PARAMVS_NREC, errXML_SERVICETAG_CONTENT_ROW_ERROR,
          errXML_SERVICETAG_PARAMST_ESD_ID, errXML_REC_DUPLICATE_ELEMENTS, errXML_REC_PARAMS_DUPLICATE_ELEMENTS,
          errXML_HDR_DUPLICATE_ELEMENTS, errXML_HDR_PARAMS_DUPLICATE_ELEMENTS, errXML_SERVICETAG_CONTENT_HDR_SPACE})
      s.set(k);
    return s;
  }();
  const TReservedError* e = ReservedErrorOfCode(code);
  // The kind is compared with the count before it is used as a position in the set.
  return e && e->ErrorKind < ReservedErrorKindCount && kinds.test(e->ErrorKind);
}

bool IsLogicalFilesReservedError(int32_t code) {
  const TReservedError* e = ReservedErrorOfCode(code);
  // Goes by the entry's L2PartType, which a loaded file can change, and not by a fixed list of
  // kinds as IsReservedErrorInKindSet does.
  return e && e->L2PartType == lptControlLogicalIntegrityFiles;
}

}  // namespace zavek
