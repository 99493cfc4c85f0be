/*
 * Works out the columns of a sample file from its first bytes and returns either columns or a
 * reason, never both. The path overload opens the file and passes the stream to the other
 * overload, which settles the format, reads the head once and hands it to the text, DBF or XML
 * probe. The text and DBF probes reshape their own copy of the head before giving it to the
 * program's header readers, while the XML probe runs a SAX handler that stops at the first record.
 * All three probes give their captions in UTF-8.
 */
#include "headers/SampleProbe.h"

#include <algorithm>
#include <cstring>

#include "headers/DBFHeaderReader.h"
#include "headers/ReadHeader.h"
#include "platform/AsciiCase.h"
#include "platform/ByteStream.h"
#include "platform/Cp1251.h"
#include "platform/Encoding.h"
#include "platform/Path.h"
#include "platform/Xml.h"

namespace zavek {

// The extern declaration in the header gives this constant external linkage; without that include
// a const object would be local to this file.
const char* const kSampleStructureUnknown = "Структура файла не определена.";

namespace {

// Columns stays empty here, and that is how a caller tells a refusal from a result.
TSampleProbe SampleRefusal(const std::string& why) {
  TSampleProbe p;
  p.Reason = std::string(kSampleStructureUnknown) + " " + why;
  return p;
}

// The head of the stream: at most Limit bytes, read in pieces; whether the
// whole file fitted.
std::string SampleHead(TByteStream& in, size_t limit, bool& whole) {
  std::string head;
  char buf[16 * 1024];
  whole = false;
  while (head.size() < limit) {
    const size_t want = std::min(sizeof buf, limit - head.size());
    const size_t got = in.Read(buf, want);
    // A short read does not mean the end, so the loop goes on until a read gives nothing. A file
    // of exactly limit bytes leaves the loop before such a read and therefore counts as not whole.
    if (got == 0) {
      whole = true;
      break;
    }
    head.append(buf, got);
  }
  return head;
}

// The data set the text header reader compares the header row with: no
// described field, so every name of the row is taken as it stands.
class TSampleTextDataSet final : public IHeaderDataSetKO {
 public:
  TSampleTextDataSet(std::string delimFields, std::string delimRecords, int skip)
      : FDelimFields(std::move(delimFields)), FDelimRecords(std::move(delimRecords)), FSkip(skip) {}
  int32_t FieldCount() const override { return 0; }
  int32_t DBFFieldCount() const override { return 0; }
  int32_t DBFFieldLen(int32_t) const override { return 0; }
  enumPageCode DeclaredPageCode() const override { return pcWIN1251; }
  TLogger2File* ServiceTagWriter() override { return nullptr; }
  void AddProcessedFileSize(int64_t) override {}
  TMDEFileInfo* HeaderFileInfo() override { return nullptr; }
  int32_t DescrFieldCount() const override { return 0; }
  // Returned by reference, so the empty description has to be a member that lives as long as the
  // data set.
  const THeaderFieldDescr& DescrField(int32_t) const override { return FNone; }
  std::string DelimFields() const override { return FDelimFields; }
  std::string DelimRecords() const override { return FDelimRecords; }
  int32_t SkeepHeaderRows() const override { return FSkip; }
  // The names stand in the last leading row, so the row count is also its position: with 2 leading
  // rows, row 2 is the header row.
  int32_t HeaderRowPos() const override { return FSkip; }
  std::vector<std::string> CalendarFormats(enumTypeField) const override { return {}; }
  void FieldsUsedPrepare(const std::vector<TDBFUsedField>&) override {}

 private:
  std::string FDelimFields, FDelimRecords;
  int FSkip;
  THeaderFieldDescr FNone;
};

// The head in windows-1251, whatever the sample's code page.
std::string SampleAnsiText(const std::string& head, enumPageCode pageCode) {
  if (pageCode == pcWIN1251) return head;
  if (pageCode == pcUTF16LE) {
    std::string_view bytes = head;
    // The byte order mark goes first, otherwise it would be converted as part of the first row's
    // text.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
      bytes.remove_prefix(2);
    bytes = bytes.substr(0, bytes.size() & ~size_t{1});  // a cut unit is dropped
    return Utf8ToCp1251(TEncoding::Unicode().ToUtf8(bytes));
  }
  if (pageCode == pcDOS866) {
    const auto enc = CreateCodePageEncoding(kCodePage866);
    return Utf8ToCp1251(enc->ToUtf8(head));
  }
  return head;
}

// Cuts the head down to its leading records, lets the text header reader split the last of them,
// and turns the reader's field list into columns. The head is taken by value because it is
// converted, cut and sometimes extended here.
TSampleProbe ProbeSampleText(std::string head, bool whole, const std::string& name, const TSampleProbeSettings& s) {
  if (s.SkeepHeaderRows <= 0) return SampleRefusal("Файл не содержит строки заголовка.");
  if (s.DelimFields.empty() || s.DelimRecords.empty()) return SampleRefusal("Не заданы разделители.");
  head = SampleAnsiText(head, s.PageCode);
  // Only the leading records must be text: what follows them is data.
  size_t end = 0;
  // Moves end past one record delimiter per leading row. With CR LF, two rows and the text "a", CR
  // LF, "B;C", CR LF, "d", end goes 0, 3, 8 and the "d" is cut off. If a delimiter is missing, end
  // becomes npos and the whole head is kept and tested.
  for (int r = 0; r < s.SkeepHeaderRows && end != std::string::npos; ++r) {
    end = head.find(s.DelimRecords, end);
    if (end != std::string::npos) end += s.DelimRecords.size();
  }
  if (std::string_view(head).substr(0, end).find('\0') != std::string_view::npos)
    return SampleRefusal("Файл не является текстовым.");
  if (end != std::string::npos) head.resize(end);
  // A file that ends in its header row still names its last column.
  if (whole && (head.size() < s.DelimRecords.size() ||
                head.compare(head.size() - s.DelimRecords.size(), s.DelimRecords.size(), s.DelimRecords) != 0))
    head += s.DelimRecords;
  // The reader keeps a pointer to the data set, so ds is declared before it and outlives it.
  TSampleTextDataSet ds(s.DelimFields, s.DelimRecords, s.SkeepHeaderRows);
  TFReadHeader reader(nullptr, nullptr, &ds, nullptr);
  try {
    // The text is already converted, hence the fixed windows-1251. The returned flag is not used:
    // an unread header shows up below as an empty field list.
    reader.ReadHeader(head.data(), static_cast<int32_t>(head.size()), ffTXT, name, nullptr, nullptr, pcWIN1251);
  } catch (const std::exception& e) {
    return SampleRefusal(e.what());
  }
  TSampleProbe p;
  std::vector<TIndexField> fields = reader.IndexFieldList();
  // Columns must follow their order in the file, so the list is sorted by file position rather
  // than taken in list order.
  std::sort(fields.begin(), fields.end(),
            [](const TIndexField& a, const TIndexField& b) { return a.NumPosInFile < b.NumPosInFile; });
  for (const TIndexField& f : fields) p.Columns.push_back({Cp1251ToUtf8(f.NameField), tfUNKNOWN, {}});
  if (p.Columns.empty()) return SampleRefusal("Строка заголовка пуста.");
  return p;
}

constexpr size_t kDbfDescriptor = 32;

TSampleProbe ProbeSampleDBF(std::string head, const std::string& name) {
  // Logical fields are one-letter texts to a data set: the reader is shown
  // them as character fields and they are typed back here.
  std::vector<bool> logical;
  // In a DBF file a 32-byte header is followed by 32-byte field descriptors, ended by the byte
  // 0x0D; the type letter is at offset 11 of each. The bound on at keeps a descriptor cut by the
  // head limit from being touched.
  for (size_t at = kDbfDescriptor; at + kDbfDescriptor <= head.size() && head[at] != 0x0D && head[at] != 0;
       at += kDbfDescriptor) {
    char& letter = head[at + 11];
    logical.push_back(AsciiUpper(letter) == 'L');
    if (logical.back()) letter = 'C';
  }
  TDBFHeaderReader reader(nullptr, nullptr, nullptr);
  reader.Read(head.data(), static_cast<int32_t>(head.size()), name);
  const std::vector<TDBFFieldInfo>& infos = reader.FieldInfos();
  int sum = 0;
  bool sound = !infos.empty();
  for (const TDBFFieldInfo& f : infos) {
    sound = sound && f.TypeField != tfUNKNOWN && f.WidthRec.m > 0;
    sum += f.WidthRec.m;
  }
  // A DBF record starts with a one-byte deletion mark, so its size is the sum of the widths plus
  // 1: widths 10, 8 and 1 need a record size of 20. Any other sum, an unknown type or a zero width
  // refuses the file.
  if (!sound || sum + 1 != reader.Header().RecordSize) return SampleRefusal("Заголовок DBF-файла поврежден.");
  TSampleProbe p;
  for (size_t i = 0; i < infos.size(); ++i) {
    TSampleColumn c{Cp1251ToUtf8(infos[i].Id), infos[i].TypeField, infos[i].WidthRec};
    // The flags were collected in descriptor order, so the index i pairs them with the reader's
    // fields; the bound covers lists of unequal length.
    if (i < logical.size() && logical[i]) c.Width = {1, 0};
    if (c.Type == tfREAL && c.Width.n == 0) c.Type = tfINT;
    p.Columns.push_back(std::move(c));
  }
  return p;
}

// Collects the children of the first record and stops there.
class TSampleXmlRecord final : public IXmlSaxHandler {
 public:
  explicit TSampleXmlRecord(std::string tableTag) : FTableTag(std::move(tableTag)) {}
  void StartElement(const char* name, const TXmlAttributes&) override {
    if (!FStack.empty()) FStack.back().Children.emplace_back(name);
    // The element being opened is a child of the top frame and so a grandchild of the frame below
    // it. With a root holding rec, and rec holding a and b, opening a marks root, while rec stays
    // unmarked.
    if (FStack.size() >= 2) FStack[FStack.size() - 2].HasGrandChildren = true;
    FStack.push_back({name, {}, false});
  }
  void EndElement(const char*) override {
    TFrame f = std::move(FStack.back());
    FStack.pop_back();
    // With a table tag, the first element to close directly under it is the record, whatever it
    // contains. Without one, the record is the first closing element that has children but no
    // grandchildren and is not the root.
    const bool underTable = !FTableTag.empty() && !FStack.empty() && AsciiSameText(FStack.back().Name, FTableTag);
    const bool plain = FTableTag.empty() && !f.Children.empty() && !f.HasGrandChildren && !FStack.empty();
    // FDone keeps the first record's columns even if further end events arrive after the stop
    // request.
    if ((underTable || plain) && !FDone) {
      Columns = std::move(f.Children);
      FDone = true;
      if (FReader) FReader->Stop();
    }
  }
  void Characters(const char*, size_t) override {}
  bool Done() const { return FDone; }
  void SetReader(TXmlSaxReader* r) { FReader = r; }
  std::vector<std::string> Columns;  // UTF-8, as the parser gives names

 private:
  struct TFrame {
    std::string Name;
    std::vector<std::string> Children;
    bool HasGrandChildren;
  };
  std::string FTableTag;
  std::vector<TFrame> FStack;
  bool FDone = false;
  TXmlSaxReader* FReader = nullptr;
};

TSampleProbe ProbeSampleXML(const std::string& head, const std::string& name, const TSampleProbeSettings& s) {
  // A document type would let the document define its own entities: such a
  // sample is refused unread.
  if (head.find("<!DOCTYPE") != std::string::npos || head.find("<!ENTITY") != std::string::npos)
    return SampleRefusal("Файл XML содержит описание типа документа (DTD).");
  TSampleXmlRecord record(s.TableTag);
  TXmlSaxReader reader(record);
  // The reader needs the handler to be built, so the handler learns of the reader afterwards; this
  // must come before Parse, or the handler could not stop it.
  record.SetReader(&reader);
  try {
    reader.Parse(head.data(), head.size(), name);
  } catch (const std::exception& e) {
    return SampleRefusal(e.what());
  }
  if (!record.Done() || record.Columns.empty()) return SampleRefusal("В файле XML не найдено ни одной записи.");
  TSampleProbe p;
  // A child repeated within the record gives one column, at its first place: a, b, a becomes a, b.
  // Names are compared with case.
  for (std::string& c : record.Columns)
    if (std::none_of(p.Columns.begin(), p.Columns.end(), [&](const TSampleColumn& e) { return e.Caption == c; }))
      p.Columns.push_back({std::move(c), tfUNKNOWN, {}});
  return p;
}

}  // namespace

TSampleProbe ProbeSampleStructure(TByteStream& Stream, const std::string& Name, const TSampleProbeSettings& Settings) {
  enumFormatFile format = Settings.Format;
  if (format == ffNONE || format == ffUNKNOWN) {
    const std::string ext = AsciiUpperCopy(ExtractFileExt(Name));
    format = ext == ".DBF" ? ffDBF : ext == ".XML" ? ffXML : ffTXT;
  }
  bool whole = false;
  std::string head;
  try {
    // A limit of 0 is raised to 1, so that an empty head below really means an empty file.
    head = SampleHead(Stream, std::max<size_t>(Settings.HeadLimit, 1), whole);
  } catch (const std::exception& e) {
    return SampleRefusal(e.what());
  }
  if (head.empty()) return SampleRefusal("Файл пуст.");
  switch (format) {
    case ffDBF: return ProbeSampleDBF(std::move(head), Name);
    case ffXML: return ProbeSampleXML(head, Name, Settings);
    default: return ProbeSampleText(std::move(head), whole, Name, Settings);
  }
}

// The try block also covers the probing itself, so an exception the stream overload lets through,
// for instance from the DBF probe, becomes a refusal here.
TSampleProbe ProbeSampleStructure(const std::string& Path, const TSampleProbeSettings& Settings) {
  try {
    TFileByteStream in(Path, TFileOpenMode::fmOpenRead);
    return ProbeSampleStructure(in, Path, Settings);
  } catch (const std::exception& e) {
    return SampleRefusal(e.what());
  }
}

}  // namespace zavek
