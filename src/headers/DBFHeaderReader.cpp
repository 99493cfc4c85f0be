/*
 * Decodes the header of a DBF file from a memory block and compares its fields with the
 * description of the data set. Read fills the fixed header values and the field list; Check then
 * works from these and the description, and FieldsUsedPrepare hands the columns on. A header that
 * cannot be accepted is logged and registered as a finding, so Read can return normally with a
 * partly filled field list. Reset comes before reading another file, because Read appends to the
 * field list without emptying it.
 */
#include "headers/DBFHeaderReader.h"

#include <array>

#include "headers/HeaderTexts.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/Cp1251Case.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

struct TDBFCodePageInfo {
  int32_t cpIndex;
  const char* cpPCode;
};
// Language driver ids of the header with their code page names. Check repeats the same ids in its
// condition, so a new entry here takes effect there only when it is added to both.
constexpr std::array<TDBFCodePageInfo, 5> kCodePages = {{{1, "437"}, {2, "850"}, {38, "866"}, {87, "1251"}, {200, "1250"}}};

uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened before its shift, so a top byte of 0x80 or more does not run into the sign
// bit of int. The bytes 10 27 00 00 (hexadecimal) give 10000.
uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Letter case is ignored, and F and N both become tfREAL. AddField refuses a field for which this
// gives tfUNKNOWN.
enumTypeField TypeByLetter(char c) {
  switch (AsciiUpper(c)) {
    case 'C': return tfSTRING;
    case 'D': return tfDATE;
    case 'F':
    case 'N': return tfREAL;
    case 'I': return tfINT;
    case 'T': return tfDATETIME;
    default: return tfUNKNOWN;
  }
}

bool IsCalendar(enumTypeField t) { return t == tfDATE || t == tfTIME || t == tfDATETIME; }
bool IsNumeric(enumTypeField t) { return t == tfREAL || t == tfINT; }

// Entries in double quotes, separated by ", ".
void AddQuoted(std::string& List, const std::string& Entry) {
  if (!List.empty()) List += ", ";
  List += "\"" + Entry + "\"";
}

// A part of a finding: a tab before it, and ";" and a line break between parts.
void AddPart(std::string& Text, const std::string& Part) {
  if (!Text.empty()) Text += ";\r\n";
  Text += "\t" + Part;
}

// Ends the decoding at the first problem; Read catches the exception and turns a non-critical one
// into a log line and findings.
[[noreturn]] void Refuse(const std::string& Message) { throw Exception(Message); }

}  // namespace

// An id that is not in the table gives an empty string.
std::string TDBFCodePages::GetPCodeByIndexDBF(int32_t Index) {
  std::string result;
  for (const TDBFCodePageInfo& e : kCodePages)
    if (e.cpIndex == Index) result = e.cpPCode;
  return result;
}

// The pointers are kept as passed, and each may be null: without an agent no findings are
// registered, without an operation nothing is downgraded, and without a description Check throws.
TDBFHeaderReader::TDBFHeaderReader(IHeaderOperation* OPI, IHeaderDataSetKO* DSKOI, IParserAgent* LAgent)
    : FOPI(OPI), FDSKOI(DSKOI), FLAgent(LAgent) {
  Reset();
}

void TDBFHeaderReader::Reset() {
  FBuffStr = nullptr;
  FBuffLen = 0;
  FFileName.clear();
  // A negative size means unknown and switches off the comparison with the stated header size in
  // ReadFields.
  FFileSize = -1;
  FHeader = TDBFHeader();
  FFieldInfos.clear();
}

// Both numeric types share one caption, and the decimals appear only when there are some: a real
// field of width 10 with 2 decimals gives 'число'{10.2}, with none 'число'{10}.
std::string TDBFHeaderReader::FieldFormatToStr(enumTypeField Type, const TWidthRec& Width) {
  const std::string caption(IsNumeric(Type) ? std::string_view("число") : TypeFieldToCaption(Type));
  const std::string width = Width.n > 0 ? StrFormat("%d.%d", Width.m, Width.n) : std::to_string(Width.m);
  return "'" + caption + "'{" + width + "}";
}

// Takes one 32-byte descriptor: name in bytes 0 to 10, type letter in byte 11, width in byte 16,
// decimals in byte 17. The caller makes sure that all 32 bytes lie inside the block.
void TDBFHeaderReader::AddField(const char* Descriptor) {
  // The name fills at most the 11 name bytes.
  size_t len = 0;
  while (len < 11 && Descriptor[len] != 0) ++len;
  std::string_view name(Descriptor, len);
  while (!name.empty() && static_cast<unsigned char>(name.front()) <= ' ') name.remove_prefix(1);
  while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ') name.remove_suffix(1);
  if (name.empty()) Refuse("Обнаружен пустой идентификатор поля.");
  TDBFFieldInfo f;
  f.Id = std::string(name);
  f.TypeField = TypeByLetter(Descriptor[11]);
  // Read as unsigned, so widths from 128 to 255 do not turn negative.
  f.WidthRec.m = static_cast<unsigned char>(Descriptor[16]);
  f.WidthRec.n = static_cast<unsigned char>(Descriptor[17]);
  // Stored before the type and width checks, so a field refused by them is still in the list that
  // Check and FieldsUsedPrepare see later.
  FFieldInfos.push_back(f);
  if (f.TypeField == tfUNKNOWN)
    Refuse(StrFormat("Неизвестный идентификатора типа поля: \"%s\"", Cp1251ToUtf8(f.Id).c_str()));
  if (f.WidthRec.m == 0) Refuse(StrFormat("Обнаружено поле 0-й длины: \"%s\"", Cp1251ToUtf8(f.Id).c_str()));
}

void TDBFHeaderReader::ReadFields() {
  // A header shorter than the block, or without its terminator inside the
  // block, is refused like one with too many fields.
  if (!FBuffStr || FBuffLen < 32) Refuse("Не найден конец заголовка.");
  const auto* h = reinterpret_cast<const unsigned char*>(FBuffStr);
  FHeader.TableType = h[0];
  FHeader.RecordsCount = Le32(h + 4);
  FHeader.HeaderSize = Le16(h + 8);
  FHeader.RecordSize = Le16(h + 10);
  FHeader.LanguageDriver = h[29];
  // Descriptors start right after the 32 fixed bytes; sum collects their widths for the record
  // length check.
  int32_t pos = 32, count = 0, sum = 0;
  do {
    if (pos >= FBuffLen) Refuse("Не найден конец заголовка.");
    const char b = FBuffStr[pos];
    // A zero byte ends the list just as the 0x0D terminator does.
    if (b == 0x0D || b == 0) break;
    // Must precede AddField, which reads the descriptor without knowing the block length.
    if (pos + 32 > FBuffLen) Refuse("Не найден конец заголовка.");
    AddField(FBuffStr + pos);
    pos += 32;
    sum += FFieldInfos.back().WidthRec.m;
    ++count;
  } while (count <= kMaxFields);
  // The loop runs once more after kMaxFields descriptors, so a full list can still meet its
  // terminator there. One descriptor more leaves count at kMaxFields + 1 and is refused.
  if (count > kMaxFields) Refuse("Не найден конец заголовка.");
  // The extra byte is the deletion mark in front of each DBF record: fields of widths 10 and 8
  // need a stated record size of 19.
  if (sum + 1 != FHeader.RecordSize)
    Refuse(StrFormat("Длина записи в заголовке \"%d\" не равна сумме длин полей \"%d\".", FHeader.RecordSize, sum + 1));
  // Records start at the stated header size: one past the end of the file
  // would leave the file silently without records.
  if (FFileSize >= 0 && FHeader.HeaderSize > FFileSize)
    Refuse(StrFormat("Длина заголовка \"%d\" больше длины файла \"%lld\".", FHeader.HeaderSize,
                     static_cast<long long>(FFileSize)));
}

void TDBFHeaderReader::AddKO(TReservedErrorKind Kind, enumLogLevel Level, enumErrorMsgPrefix Prefix, bool Critical,
                             const std::string& Message) {
  if (!FLAgent) return;
  FLAgent->AddError_KO({.Oper = FOPI,
                        .DSKO = FDSKOI,
                        .Kind = Kind,
                        .Level = Level,
                        .Prefix = Prefix,
                        .ApplyCritical = Critical,
                        .RowNumber = 0,
                        .Message = Message});
}

// Registers the failure twice, for decision making and for developers with the folder of the file.
// Only the second passes ApplyCritical as true, after both texts have been handed over in order.
void TDBFHeaderReader::RegisterHeaderRead() {
  if (!FLAgent) return;
  AddKO(err_HEADER_READ, llDECISION_MAKING, empNesootvS, false, ReservedVariant(err_HEADER_READ, 0));
  AddKO(err_HEADER_READ, llDEVELOPER, empNesootvS, true,
        StrFormat(ReservedVariant(err_HEADER_READ, 1).c_str(), ExtractFilePath(FFileName).c_str()));
}

// The block is not copied, so it has to stay valid while the call runs.
void TDBFHeaderReader::Read(const char* BuffStr, int32_t BuffLen, const std::string& FileName, int64_t FileSize) {
  FBuffStr = BuffStr;
  FBuffLen = BuffLen;
  FFileName = FileName;
  FFileSize = FileSize;
  FHeader = TDBFHeader();
  try {
    try {
      ReadFields();
    } catch (const Exception& e) {
      // Critical exceptions go on to the outer handlers; the others end here, and the caller gets
      // no exception for an unacceptable header.
      if (e.IsCritical()) throw;
      LogMsg(StrFormat("Ошибка чтения заголовка файла \"%s\". %s", FFileName.c_str(), e.what()));
      RegisterHeaderRead();
    }
  } catch (const EZavekException&) {
    throw;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой чтения заголовка DBF-файла \"%s\".", FFileName.c_str()));
  }
}

// Returns the first match ignoring letter case, or -1, so of several fields with one name the
// earliest is compared with the description.
int32_t TDBFHeaderReader::FieldIndexInHeader(const std::string& Id) const {
  for (size_t i = 0; i < FFieldInfos.size(); ++i)
    if (Cp1251SameText(FFieldInfos[i].Id, Id)) return static_cast<int32_t>(i);
  return -1;
}

// Without a description each header field counts as not described (-1).
int32_t TDBFHeaderReader::FieldIndexInDescription(const std::string& Id) const {
  if (!FDSKOI) return -1;
  for (int32_t i = 0; i < FDSKOI->DescrFieldCount(); ++i)
    if (Cp1251SameText(FDSKOI->DescrField(i).Id, Id)) return i;
  return -1;
}

// Compares names byte for byte, unlike the lookups above. The break lists a repeated field once
// per later occurrence: A, B, A, A gives "A", "A".
std::string TDBFHeaderReader::DuplicateIdsList() const {
  std::string list;
  for (size_t i = 1; i < FFieldInfos.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (FFieldInfos[j].Id == FFieldInfos[i].Id) {
        AddQuoted(list, Cp1251ToUtf8(FFieldInfos[i].Id));
        break;
      }
  return list;
}

std::string TDBFHeaderReader::ExtraFieldsList() const {
  std::string list;
  for (const TDBFFieldInfo& f : FFieldInfos)
    if (FieldIndexInDescription(f.Id) < 0)
      AddQuoted(list, Cp1251ToUtf8(f.Id) + ":" + FieldFormatToStr(f.TypeField, f.WidthRec));
  return list;
}

// Reads the description without a null test; Check has made that test before calling.
std::string TDBFHeaderReader::MissingFieldsList() const {
  std::string list;
  for (int32_t i = 0; i < FDSKOI->DescrFieldCount(); ++i)
    if (FieldIndexInHeader(FDSKOI->DescrField(i).Id) < 0) AddQuoted(list, Cp1251ToUtf8(FDSKOI->DescrField(i).Id));
  return list;
}

// A calendar field fits when its width equals the length of at least one parse format of its type:
// with a single format of 8 characters, width 8 passes and width 10 does not.
bool TDBFHeaderReader::CalendarLengthCheck(const THeaderFieldDescr& Field, int32_t Length) const {
  try {
    for (const std::string& fmt : FDSKOI->CalendarFormats(Field.TypeField))
      if (static_cast<int32_t>(fmt.size()) == Length) return true;
    return false;
  } catch (const EZavekException&) {
    throw;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой контроля длины поля \"%s\" календарного типа на соотвествие длине формата "
                           "разбора по расшифровке.",
                           Cp1251ToUtf8(Field.Id).c_str()));
  }
}

std::string TDBFHeaderReader::FormatMismatchList() const {
  std::string list;
  for (int32_t i = 0; i < FDSKOI->DescrFieldCount(); ++i) {
    const THeaderFieldDescr& d = FDSKOI->DescrField(i);
    const int32_t hi = FieldIndexInHeader(d.Id);
    // Fields absent from the header are already reported by MissingFieldsList.
    if (hi < 0) continue;
    const TDBFFieldInfo& h = FFieldInfos[static_cast<size_t>(hi)];
    // The header may be narrower than the description but not wider, in either part: {8.2} fits
    // {10.2}, {10.3} does not.
    const bool fits = h.WidthRec.m <= d.WidthRec.m && h.WidthRec.n <= d.WidthRec.n;
    // A calendar width that matches no format is not yet a mismatch: the last test still accepts
    // it when the types are equal and the width fits.
    if (IsCalendar(h.TypeField) && h.TypeField == d.TypeField && CalendarLengthCheck(d, h.WidthRec.m)) continue;
    // Real and integer fields may stand for each other as long as the widths fit.
    if (IsNumeric(h.TypeField) && IsNumeric(d.TypeField) && fits) continue;
    if (h.TypeField == d.TypeField && fits) continue;
    AddPart(list, "\"" + Cp1251ToUtf8(d.Id) + "\": \"" + FieldFormatToStr(h.TypeField, h.WidthRec) +
                      "\" (по заголовку файла), \"" + Cp1251ToUtf8(d.Note) + "\" (по расшифровке)");
  }
  return list;
}

void TDBFHeaderReader::Downgrade() {
  if (FOPI) FOPI->TypeOperationDataDowngrade();
}

// Collects findings in two groups. Duplicates, a different code page, another field count and
// extra fields downgrade the operation but leave the result true; only missing fields or
// unsuitable formats make it false.
bool TDBFHeaderReader::Check() {
  try {
    if (!FDSKOI) throw Exception("Не определен указатель на расшифровку набора КО.");
    const std::string duplicates = DuplicateIdsList();
    if (!duplicates.empty()) {
      Downgrade();
      LogMsg(StrFormat("Обнаружены дубликаты идентификторов полей: \"%s\"", duplicates.c_str()));
      RegisterHeaderRead();
    }
    std::string mismatch;
    const int32_t ld = FHeader.LanguageDriver;
    // Other driver ids have no code page in the table, so the comparison is skipped for them
    // instead of reporting an empty name. Driver 38, for example, is compared as "866".
    if (ld == 1 || ld == 2 || ld == 38 || ld == 87 || ld == 200) {
      const std::string inFile = TDBFCodePages::GetPCodeByIndexDBF(ld);
      const std::string declared(enumPageCodeInfos[FDSKOI->DeclaredPageCode()].Code);
      if (inFile != declared)
        AddPart(mismatch, StrFormat(ReservedDescrPart(errDBF_HEADER_MISMATCH, 0).c_str(), inFile.c_str(),
                                    declared.c_str()));
    }
    if (static_cast<int32_t>(FFieldInfos.size()) != FDSKOI->DescrFieldCount())
      AddPart(mismatch, StrFormat(ReservedDescrPart(errDBF_HEADER_MISMATCH, 1).c_str(),
                                  static_cast<int>(FFieldInfos.size()), FDSKOI->DescrFieldCount(), ""));
    if (const std::string extra = ExtraFieldsList(); !extra.empty())
      AddPart(mismatch, StrFormat(ReservedDescrPart(errDBF_HEADER_MISMATCH, 2).c_str(), extra.c_str()));
    if (!mismatch.empty()) {
      Downgrade();
      if (FLAgent)
        AddKO(errDBF_HEADER_MISMATCH, llDECISION_MAKING, empNesootv, true,
              StrFormat(ReservedVariant(errDBF_HEADER_MISMATCH, 0).c_str(), mismatch.c_str()));
    }
    std::string difference;
    if (const std::string missing = MissingFieldsList(); !missing.empty())
      AddPart(difference, StrFormat(ReservedDescrPart(errDBF_HEADER_DIFFERENCE, 0).c_str(), missing.c_str()));
    if (const std::string formats = FormatMismatchList(); !formats.empty())
      AddPart(difference, StrFormat(ReservedDescrPart(errDBF_HEADER_DIFFERENCE, 1).c_str(), formats.c_str()));
    // Each group downgrades separately, so one call of Check may downgrade the operation up to
    // three times.
    if (!difference.empty()) {
      Downgrade();
      if (FLAgent) {
        AddKO(errDBF_HEADER_DIFFERENCE, llDECISION_MAKING, empNesootvS, false,
              StrFormat(ReservedVariant(errDBF_HEADER_DIFFERENCE, 0).c_str(), difference.c_str()));
        AddKO(errDBF_HEADER_DIFFERENCE, llDEVELOPER, empNesootvS, true,
              StrFormat(ReservedVariant(errDBF_HEADER_DIFFERENCE, 1).c_str(), FFileName.c_str()));
      }
    }
    return difference.empty();
  } catch (const EZavekException&) {
    throw;
  } catch (const EHeaderException&) {
    throw;
  } catch (...) {
    RaiseWrapped("Сбой контроля заголовка DBF-файла.");
  }
}

// Passes the columns in header order, each with its index in the description given to the
// constructor, or -1 when it is not described there. DSKOI only receives the result; the indexes
// are not looked up in it.
void TDBFHeaderReader::FieldsUsedPrepare(IHeaderDataSetKO* DSKOI) {
  if (!DSKOI) return;
  std::vector<TDBFUsedField> columns;
  columns.reserve(FFieldInfos.size());
  for (const TDBFFieldInfo& f : FFieldInfos)
    columns.push_back({FieldIndexInDescription(f.Id), f.Id, f.TypeField, f.WidthRec, f.WidthRec.m});
  DSKOI->FieldsUsedPrepare(columns);
}

}  // namespace zavek
