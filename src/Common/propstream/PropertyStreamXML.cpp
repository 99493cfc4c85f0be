/*
 * Keeps a property stream as an XML document held in memory: directories are elements, and most
 * values are attributes of a child element. Opening parses everything from the stream's position
 * onward, reads and writes then touch only the tree, and Save puts the whole document back at that
 * same position. The current element and its name cache move together as directories are opened
 * and closed. Writers append elements and set the modified flag; the destructor saves when that
 * flag is still set. Free functions at the top turn doubles, GUIDs and binary blocks into
 * attribute text and back.
 */
#include "Common/propstream/PropertyStreamXML.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "Common/kernel/HexDigit.h"
#include "Common/propstream/StringPack.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "platform/ZlibCodec.h"

namespace zavek {

// ---- Number and binary texts

std::string FloatToCompactStrDot(double value) {
  // These three words are the ones ValToFloatDef tests for, so the special values survive a round
  // trip.
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  char sci[64];
  // A precision of 14 after the point gives 15 significant digits; 0.1 becomes
  // 1.00000000000000e-01. The exponent found here also chooses between the two output forms.
  auto r = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 14);
  const std::string_view s(sci, static_cast<size_t>(r.ptr - sci));
  const size_t e = s.find('e');
  const int exponent = std::atoi(std::string(s.substr(e + 1)).c_str());
  // A number of 16 or more integer digits stays in exponent form: 1e20 gives 1.00000000000000E+20.
  // Everything smaller, including tiny fractions, takes the fixed form below.
  if (exponent >= 15) {
    // The mantissa of 15 significant digits with "E" and a signed exponent.
    return StrFormat("%.*sE%c%d", static_cast<int>(e), s.data(), exponent < 0 ? '-' : '+', std::abs(exponent));
  }
  // Parsing the 15-digit text back removes binary noise before the fixed form is made. For 0.1 +
  // 0.2 the scientific text is 3.00000000000000e-01, so the result is 0.3 and not
  // 0.30000000000000004.
  double rounded = 0;
  std::from_chars(s.data(), s.data() + s.size(), rounded);
  char fixed[400];
  r = std::to_chars(fixed, fixed + sizeof fixed, rounded, std::chars_format::fixed, 15);
  std::string text(fixed, static_cast<size_t>(r.ptr - fixed));
  const size_t point = text.find('.');
  // The cut is at 15 characters, sign and point included, and drops digits without rounding:
  // 1234.500000000000000 becomes 1234.5000000000. The lower bound at the point protects the
  // integer part: -123456789012345 is 16 characters long and would otherwise lose its last digit.
  text.resize(std::max<size_t>(std::min<size_t>(15, text.size()), point));
  // Zeros are stripped only while a point is left. 100000000000000 fills all 15 characters and has
  // lost its point in the cut; stripping it would leave 1.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative value such as -1e-20 has only zeros left after the cut and would come out as a
  // negative zero.
  if (text == "-0") text = "0";
  return text;
}

// Accepts the text only if all of it, apart from surrounding blanks and control characters, is one
// number. Empty text, trailing characters as in 12abc, and a value out of range all give def.
double ValToFloatDef(std::string_view text, double def) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  if (text == "NAN") return std::nan("");
  if (text == "INF") return HUGE_VAL;
  if (text == "-INF") return -HUGE_VAL;
  // std::from_chars does not accept a leading plus sign, so it is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return def;
  return v;
}

// Compresses the bytes, then writes each pair as three base-51 digits, lowest first. Three digits
// are enough because 51 cubed is 132651, above 65535. The digits run from A to s, a range without
// quotes, ampersand or angle brackets, so the text needs no escaping in an XML attribute.
std::string PackBinaryText(std::string_view bytes) {
  const std::string z = ZlibCompress(bytes, 9);
  std::string out;
  out.reserve(z.size() / 2 * 3 + 2);
  size_t i = 0;
  for (; i + 1 < z.size(); i += 2) {
    // The first byte is the low one. Bytes 0x78 0x9C make 40056 = 21 + 51 * 20 + 2601 * 15,
    // written as VUP.
    const unsigned w = static_cast<unsigned char>(z[i]) + 256u * static_cast<unsigned char>(z[i + 1]);
    out.push_back(static_cast<char>('A' + w % 51));
    out.push_back(static_cast<char>('A' + (w / 51) % 51));
    out.push_back(static_cast<char>('A' + w / 2601));
  }
  // An odd last byte takes two digits, the higher at most 5: 200 = 47 + 51 * 3 gives pD. The
  // length modulo 3 therefore tells the reader whether such a byte is there.
  if (i < z.size()) {
    const unsigned b = static_cast<unsigned char>(z[i]);
    out.push_back(static_cast<char>('A' + b % 51));
    out.push_back(static_cast<char>('A' + b / 51));
  }
  return out;
}

// Reverses PackBinaryText. count is the size of the data before compression, which the text does
// not contain; callers take it from the Size attribute.
bool UnpackBinaryText(std::string_view text, size_t count, std::string& out) {
  const size_t n = text.size() / 3 * 2 + (text.size() % 3 != 0 ? 1 : 0);
  // n is the number of compressed bytes the text stands for. Five characters give n = 3 and need 3
  // + 2 = 5, which fits; four also give n = 3 and are refused. Past this test the tail is either
  // empty or exactly two characters.
  if (text.size() != 3 * (n / 2) + 2 * (n % 2)) return false;
  // A zlib stream inflates by at most about a thousand to one: a larger
  // stated size is damage, refused before anything is allocated for it.
  if (count > n * 1100 + 1024) return false;
  // The subtraction is unsigned, so a character below A wraps to a huge value and the single test
  // against 51 catches both ends of the range.
  auto digit = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - 'A'; };
  std::string z;
  z.reserve(n);
  size_t i = 0;
  for (; i + 3 <= text.size(); i += 3) {
    const unsigned a = digit(text[i]), b = digit(text[i + 1]), c = digit(text[i + 2]);
    if (a >= 51 || b >= 51 || c >= 51) return false;
    const unsigned w = a + 51 * b + 2601 * c;
    // Three digits can express up to 132650, more than two bytes hold; such a group cannot come
    // from PackBinaryText.
    if (w > 65535) return false;
    z.push_back(static_cast<char>(w & 0xFF));
    z.push_back(static_cast<char>(w >> 8));
  }
  if (i < text.size()) {
    const unsigned a = digit(text[i]), b = digit(text[i + 1]);
    if (a >= 51 || b >= 51 || a + 51 * b > 255) return false;
    z.push_back(static_cast<char>(a + 51 * b));
  }
  return ZlibInflate(z, count, out);
}

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

std::string HexOf(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

// Writes text.size() / 2 bytes to out and ignores an odd last digit, so callers check the length
// first. On a bad digit the bytes before it have already been written, which is why callers decode
// into a local buffer.
bool FromHex(std::string_view text, unsigned char* out) {
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int h = HexDigitValue(text[i]), l = HexDigitValue(text[i + 1]);
    if (h < 0 || l < 0) return false;
    out[i / 2] = static_cast<unsigned char>(h * 16 + l);
  }
  return true;
}

// The registry form of a GUID: the first three fields are stored little-endian.
std::string GuidText(const TGuidBytes& g) {
  // Entry i is the storage index of the i-th byte in the text. Bytes 03 C0 70 77 0B 17 D7 11 at
  // the start of a GUID come out as 7770C003-170B-11D7.
  const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  std::string out = "{";
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out.push_back(kHex[g[static_cast<size_t>(order[i])] >> 4]);
    out.push_back(kHex[g[static_cast<size_t>(order[i])] & 15]);
  }
  return out + "}";
}

bool GuidFromText(std::string_view t, TGuidBytes& g) {
  // 38 characters are 32 digits, four dashes and two braces. The size is tested first, so the
  // fixed indexes after it stay inside the text.
  if (t.size() != 38 || t.front() != '{' || t.back() != '}' || t[9] != '-' || t[14] != '-' || t[19] != '-' ||
      t[24] != '-')
    return false;
  std::string digits;
  for (char c : t.substr(1, 36))
    if (c != '-') digits += c;
  unsigned char b[16];
  // Dashes were dropped wherever they stood, so the count of 32 refuses one in place of a digit. g
  // is written only after this test and keeps its value on failure.
  if (digits.size() != 32 || !FromHex(digits, b)) return false;
  const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  for (int i = 0; i < 16; ++i) g[static_cast<size_t>(order[i])] = b[i];
  return true;
}

// Needs the whole text to be a number that fits T; one leading plus is allowed, blanks are not.
// out changes only on success, and callers rely on this by setting their default beforehand. A
// null text, meaning an absent attribute, is a plain failure.
template <class T>
bool ParseInteger(const std::string* text, T& out) {
  if (!text) return false;
  std::string_view t = *text;
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  T v{};
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
  out = v;
  return true;
}

std::string Name8(std::string_view name) { return PropertyNameTo8Bit(name); }

}  // namespace

// ---- TPropertyStreamXML

TPropertyStreamXML::TPropertyStreamXML(TByteStream& stream, std::string streamType, std::unique_ptr<TByteStream> owned)
    : TPropertyStream(std::move(streamType)), FOwned(std::move(owned)), FStream(stream) {
  // This position is the start of the document for the object's whole life: Save writes there, and
  // parse errors are reported relative to it.
  FStreamPosOnCreate = FStream.Position();
  const int64_t size = FStream.Size();
  if (size > FStreamPosOnCreate) {
    std::string bytes(static_cast<size_t>(size - FStreamPosOnCreate), '\0');
    FStream.ReadExact(bytes.data(), bytes.size());
    FStream.Seek(FStreamPosOnCreate, TSeekOrigin::soBeginning);
    try {
      FXML = TXmlTree::Parse(bytes);
    } catch (const EXmlParseError& e) {
      // The parser counts from the start of the bytes it was given, so the start position is added
      // to name a place in the stream.
      RaisePropertyStreamDamaged(FStreamPosOnCreate + e.Offset());
    }
    OpenRoot();
  } else {
    // A new document exists only in memory at this point; nothing reaches the stream until Save
    // runs after a write.
    FXML.Root = std::make_unique<TXmlElement>(Cp1251ToUtf8(ValidStreamType()));
    FXML.Root->SetAttribute("Version", "1.0");
    FXML.Root->SetAttribute("Vendor", "VXQ");
    FCurrentNode = FXML.Root.get();
  }
}

// An exception must not leave a destructor, so a failed save is only logged here. A caller that
// has to know about the failure calls Save itself, which lets the exception through.
TPropertyStreamXML::~TPropertyStreamXML() {
  if (!FModified) return;
  try {
    Save();
  } catch (const std::exception& e) {
    LogText(WrapMessage("Изменения потока свойств не сохранены.", e.what()));
  }
}

void TPropertyStreamXML::Save() {
  if (!FModified) return;
  // The text is complete before the stream is touched, so a failure to serialize leaves the stored
  // document as it was.
  const std::string bytes = FXML.Serialize("windows-1251");
  FStream.Seek(FStreamPosOnCreate, TSeekOrigin::soBeginning);
  FStream.Write(bytes);
  // A shorter document than the one read must not leave the old tail behind.
  FStream.SetSize(FStreamPosOnCreate + static_cast<int64_t>(bytes.size()));
  // Cleared last: if any stream call throws, the changes still count as unsaved and a later Save
  // tries again.
  FModified = false;
}

// Parses the whole rest of the stream and compares the root element's name, so the cost grows with
// the document. An empty remainder is not valid, and every failure becomes false.
bool TPropertyStreamXML::IsValidStream(TByteStream& stream, std::string_view streamType) {
  int64_t pos = 0;
  try {
    pos = stream.Position();
    const int64_t size = stream.Size();
    if (size <= pos) return false;
    std::string bytes(static_cast<size_t>(size - pos), '\0');
    stream.ReadExact(bytes.data(), bytes.size());
    // The position is restored before parsing, so the caller finds the stream where it left it
    // whatever the parser does.
    stream.Seek(pos, TSeekOrigin::soBeginning);
    const TXmlTree doc = TXmlTree::Parse(bytes);
    // The stream type is windows-1251 while the tree's names are UTF-8; they must be brought to
    // one encoding before they are compared.
    const std::string expected = streamType.empty() ? "PropertyStream" : Cp1251ToUtf8(streamType);
    return doc.Root && doc.Root->Name == expected;
  } catch (...) {
    // A stream that cannot be read is not of this kind; where it stands
    // afterwards matters only to a stream that can still be read.
    try {
      stream.Seek(pos, TSeekOrigin::soBeginning);
    } catch (...) {
    }
    return false;
  }
}

// The parent's name cache is put aside and FNames is left null, so the child builds its own on its
// first lookup. Close takes the parent's cache back, which keeps the stack in step with the open
// directories below the root.
void TPropertyStreamXML::Open(TXmlElement& element) {
  FNamesStack.push_back(std::move(FNames));
  FCurrentNode = &element;
}

void TPropertyStreamXML::OpenRoot() {
  CloseAll();
  FNames.reset();
  FNamesStack.clear();
  FAtDocument = false;
  // This check gives an opened document its type test: well-formed XML with another root name is
  // reported as damaged.
  if (!FXML.Root || FXML.Root->Name != Cp1251ToUtf8(ValidStreamType())) RaisePropertyStreamDamaged(FStreamPosOnCreate);
  FCurrentNode = FXML.Root.get();
}

// Moves up one element and returns true, also when it leaves the root. After that there is no
// current element, and further calls return false. From a directory directly under the root, two
// calls succeed and the third fails.
bool TPropertyStreamXML::Close() {
  if (!FCurrentNode) {
    if (!FAtDocument) return false;
    FAtDocument = false;
    return false;
  }
  FNames.reset();
  // The stack is empty when the root itself is closed, since the root is entered without Open.
  if (!FNamesStack.empty()) {
    FNames = std::move(FNamesStack.back());
    FNamesStack.pop_back();
  }
  FCurrentNode = FCurrentNode->Parent;
  if (!FCurrentNode) FAtDocument = true;
  return true;
}

TXmlElement& TPropertyStreamXML::Current() {
  // Reached after the root has been closed. Writers fail here through AddItem, while lookups in
  // the same state just find nothing.
  if (!FCurrentNode) throw EPropertyStream("Недопустимый режим работы с PropertyStream");
  return *FCurrentNode;
}

const TXmlElement* TPropertyStreamXML::Find(std::string_view name) {
  if (!FCurrentNode) return nullptr;
  if (!FNames) {
    // Built on the first lookup and not updated by writes: a lookup finds
    // the elements of the directory as it was when it was opened.
    FNames = std::make_unique<TStringPack>(true, true);
    // Names go through windows-1251 to UTF-16, the same form the search key gets below. Each is
    // stored with its index among the children, which leads from a found name back to its element.
    for (size_t i = 0; i < FCurrentNode->Children.size(); ++i)
      FNames->AddObject(Cp1251ToUtf16(Utf8ToCp1251(FCurrentNode->Children[i]->Name)), PackObjectOf(i), true);
  }
  const std::u16string key = Cp1251ToUtf16(Name8(name));
  TPackNode node = FNames->FindNode(key);
  if (!node) return nullptr;
  // The first of several like-named elements.
  for (TPackNode p = FNames->PrevNode(node); p && FNames->NodeValue(p) == key; p = FNames->PrevNode(p)) node = p;
  return FCurrentNode->Children[PackObjectValue(FNames->NodeObject(node))].get();
}

// Every writer gets its element here. Existing names are not checked, so writing a name twice
// leaves two elements, and a lookup returns the first. The name is validated before the flag and
// the tree change, so a refused name leaves both untouched.
TXmlElement& TPropertyStreamXML::AddItem(std::string_view name) {
  TXmlElement& dir = Current();
  const std::string elementName = Cp1251ToUtf8(Name8(name));
  if (!IsValidXmlName(elementName))
    throw EPropertyStream(StrFormat("Недопустимое имя элемента XML \"%s\".", elementName.c_str()));
  FModified = true;
  return dir.AddChild(elementName);
}

int32_t TPropertyStreamXML::GetCount() {
  return FCurrentNode ? static_cast<int32_t>(FCurrentNode->Children.size()) : 0;
}

void TPropertyStreamXML::CreateDir(std::string_view name) { Open(AddItem(name)); }

bool TPropertyStreamXML::OpenDir(std::string_view name) {
  const TXmlElement* e = Find(name);
  if (!e) return false;
  // Find returns a const element for the readers' sake; the tree belongs to this object and is
  // itself mutable, and an opened directory must accept writes.
  Open(const_cast<TXmlElement&>(*e));
  return true;
}

bool TPropertyStreamXML::GetItemInfo(int32_t index, uint8_t& kind, std::string& name) {
  if (!FCurrentNode || index < 0 || index >= GetCount()) {
    kind = 0;
    name.clear();
    return false;
  }
  // The document stores no item kinds, so each item is reported as unknown. The name is returned
  // in the tree's own UTF-8.
  kind = pikUnknown;
  name = FCurrentNode->Children[static_cast<size_t>(index)]->Name;
  return true;
}

bool TPropertyStreamXML::ItemExists(std::string_view name) { return Find(name) != nullptr; }

// Tries the stored Size first, then half the length of Data, then the number of child elements. A
// 16-byte block is stored as 32 hex digits without Size and gives 16; a plain value such as an
// integer gives 0.
int32_t TPropertyStreamXML::GetItemSize(std::string_view name) {
  const TXmlElement* e = Find(name);
  if (!e) return 0;
  int32_t size = 0;
  if (ParseInteger(e->Attribute("Size"), size) && size >= 0) return size;
  if (const std::string* data = e->Attribute("Data")) return static_cast<int32_t>(data->size() / 2);
  return static_cast<int32_t>(e->Children.size());
}

// -- values

void TPropertyStreamXML::WriteInteger(std::string_view name, int32_t value, int32_t defaultValue) {
  // A value equal to the default leaves no element, so a reader gets it back only by passing the
  // same default. The other writers with a default follow the same rule.
  if (value != defaultValue) AddItem(name).SetAttribute("Value", std::to_string(value));
}

int32_t TPropertyStreamXML::ReadInteger(std::string_view name, int32_t defaultValue) {
  const TXmlElement* e = Find(name);
  int32_t v = defaultValue;
  return e && ParseInteger(e->Attribute("Value"), v) ? v : defaultValue;
}

void TPropertyStreamXML::WriteInt64(std::string_view name, uint64_t value, uint64_t defaultValue) {
  if (value != defaultValue) AddItem(name).SetAttribute("Value", std::to_string(value));
}

uint64_t TPropertyStreamXML::ReadInt64(std::string_view name, uint64_t defaultValue) {
  const TXmlElement* e = Find(name);
  if (!e) return defaultValue;
  uint64_t u = 0;
  // The unsigned parse refuses a minus sign, so negative text falls through to the signed one: -1
  // is returned as 18446744073709551615.
  if (ParseInteger(e->Attribute("Value"), u)) return u;
  int64_t s = 0;
  return ParseInteger(e->Attribute("Value"), s) ? static_cast<uint64_t>(s) : defaultValue;
}

void TPropertyStreamXML::WriteBoolean(std::string_view name, bool value, bool defaultValue) {
  if (value != defaultValue) AddItem(name).SetAttribute("Value", value ? "True" : "False");
}

bool TPropertyStreamXML::ReadBoolean(std::string_view name, bool defaultValue) {
  const TXmlElement* e = Find(name);
  const std::string* v = e ? e->Attribute("Value") : nullptr;
  if (!v) return defaultValue;
  // Besides the words written above, any letter case and plain integers are accepted, non-zero
  // meaning true. Other text gives the default.
  const std::string upper = AsciiUpperCopy(*v);
  if (upper == "TRUE") return true;
  if (upper == "FALSE") return false;
  int64_t n = 0;
  return ParseInteger(v, n) ? n != 0 : defaultValue;
}

void TPropertyStreamXML::WriteString(std::string_view name, std::string_view value, std::string_view defaultValue) {
  if (value != defaultValue) AddItem(name).SetAttribute("Value", Cp1251ToUtf8(value));
}

std::string TPropertyStreamXML::ReadString(std::string_view name, std::string_view defaultValue) {
  const TXmlElement* e = Find(name);
  if (!e) return std::string(defaultValue);
  const std::string* v = e->Attribute("Value");
  // An element without Value reads as an empty string; the default applies only when the element
  // itself is absent.
  return v ? Utf8ToCp1251(*v) : std::string();
}

void TPropertyStreamXML::WriteWideString(std::string_view name, std::string_view value,
                                         std::string_view defaultValue) {
  // Unlike WriteString, the value is passed on without conversion, so it must already be UTF-8.
  // ReadWideString returns it unconverted too.
  if (value != defaultValue) AddItem(name).SetAttribute("Value", value);
}

std::string TPropertyStreamXML::ReadWideString(std::string_view name, std::string_view defaultValue) {
  const TXmlElement* e = Find(name);
  if (!e) return std::string(defaultValue);
  const std::string* v = e->Attribute("Value");
  return v ? *v : std::string();
}

void TPropertyStreamXML::WriteDoubleDirect(std::string_view name, double value) {
  AddItem(name).SetAttribute("Value", FloatToCompactStrDot(value));
}

double TPropertyStreamXML::ReadDouble(std::string_view name, double defaultValue) {
  const TXmlElement* e = Find(name);
  const std::string* v = e ? e->Attribute("Value") : nullptr;
  return v ? ValToFloatDef(*v, defaultValue) : defaultValue;
}

void TPropertyStreamXML::WriteDate(std::string_view name, double value, double defaultValue) {
  // NaN on either side forces the item to be written, without relying on a comparison.
  if (std::isnan(value) || std::isnan(defaultValue) || !SameDouble(value, defaultValue))
    AddItem(name).SetAttribute("Value", FloatToCompactStrDot(value));
}

double TPropertyStreamXML::ReadDate(std::string_view name, double defaultValue) { return ReadDouble(name, defaultValue); }

void TPropertyStreamXML::WriteGUID(std::string_view name, const TGuidBytes& guid) {
  if (guid != TGuidBytes{}) AddItem(name).SetAttribute("Value", GuidText(guid));
}

bool TPropertyStreamXML::ReadGUID(std::string_view name, TGuidBytes& guid) {
  // Cleared first, so guid is all zeros whenever this returns false. That matches the writer,
  // which stores nothing for an all-zero GUID.
  guid = {};
  const TXmlElement* e = Find(name);
  const std::string* v = e ? e->Attribute("Value") : nullptr;
  TGuidBytes g{};
  if (!v || !GuidFromText(*v, g)) return false;
  guid = g;
  return true;
}

void TPropertyStreamXML::WriteBinary(std::string_view name, const void* data, int32_t size) {
  if (size <= 0) return;
  const std::string_view bytes(static_cast<const char*>(data), static_cast<size_t>(size));
  TXmlElement& e = AddItem(name);
  // Up to 16 bytes are stored as plain hex; longer blocks are packed, with Size giving the
  // unpacked length. ReadBinary tells the two forms apart only by the presence of Size, so the
  // short form must not have one.
  if (size <= 16) {
    e.SetAttribute("Data", HexOf(bytes));
  } else {
    e.SetAttribute("Size", std::to_string(size));
    e.SetAttribute("Data", PackBinaryText(bytes));
  }
}

bool TPropertyStreamXML::ReadBinary(std::string_view name, void* data, int32_t size) {
  const TXmlElement* e = Find(name);
  if (!e || size < 0) return false;
  const std::string* text = e->Attribute("Data");
  if (!text) return false;
  if (const std::string* sizeText = e->Attribute("Size")) {
    int32_t stored = -1;
    std::string bytes;
    // The caller's size must equal the stored one exactly; a shorter or longer buffer is refused.
    // Both forms are decoded into a local string first, so data is untouched when the read fails.
    if (!ParseInteger(sizeText, stored) || stored != size || !UnpackBinaryText(*text, static_cast<size_t>(size), bytes))
      return false;
    std::memcpy(data, bytes.data(), bytes.size());
    return true;
  }
  if (text->size() != static_cast<size_t>(size) * 2) return false;
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!FromHex(*text, reinterpret_cast<unsigned char*>(bytes.data()))) return false;
  std::memcpy(data, bytes.data(), bytes.size());
  return true;
}

void TPropertyStreamXML::WriteImage(std::string_view name, const TGraphicData& graphic) {
  if (graphic.Bytes.empty()) return;
  TXmlElement& e = AddItem(name);
  // The graphic's class is not known here: a stored image is kept as bytes.
  e.SetAttribute("ImageClass", "Graphic");
  e.SetAttribute("Size", std::to_string(graphic.Bytes.size()));
  e.SetAttribute("Data", PackBinaryText(graphic.Bytes));
  if (graphic.Width != 0) e.SetAttribute("Width", std::to_string(graphic.Width));
  if (graphic.Height != 0) e.SetAttribute("Height", std::to_string(graphic.Height));
}

bool TPropertyStreamXML::ReadImage(std::string_view name, TGraphicData& graphic) {
  const TXmlElement* e = Find(name);
  if (!e) return false;
  int32_t size = 0;
  const std::string* text = e->Attribute("Data");
  std::string bytes;
  // Size is required here for every length, since WriteImage always packs. graphic is changed only
  // after the bytes have been unpacked.
  if (!ParseInteger(e->Attribute("Size"), size) || size <= 0 || !text ||
      !UnpackBinaryText(*text, static_cast<size_t>(size), bytes))
    return false;
  int32_t width = 0, height = 0;
  // The results are ignored on purpose: an extent that is absent or malformed stays 0, the value
  // for which the writer omits it.
  ParseInteger(e->Attribute("Width"), width);
  ParseInteger(e->Attribute("Height"), height);
  graphic.Width = width;
  graphic.Height = height;
  graphic.Bytes = std::move(bytes);
  return true;
}

// -- coordinates: each attribute only when it differs from 0

namespace {

// Indexed by coordinate number, so n must not exceed 4.
constexpr const char* kCoordinateNames[] = {"X", "Y", "Z", "M"};

bool NonZero(double v) { return std::isnan(v) || v != 0; }

}  // namespace

// The point (0, 5) is stored with Y alone, and a point of zeros with a zero or null id is not
// stored at all. The kind is ignored, so nothing in the element tells a reader how many
// coordinates were written.
void TPropertyStreamXML::WriteCoordinates(std::string_view name, uint8_t, const int32_t* id, const double* v, int n) {
  const char* const* names = kCoordinateNames;
  bool any = id && *id != 0;
  for (int i = 0; i < n; ++i) any = any || NonZero(v[i]);
  if (!any) return;
  TXmlElement& e = AddItem(name);
  if (id && *id != 0) e.SetAttribute("ID", std::to_string(*id));
  for (int i = 0; i < n; ++i)
    if (NonZero(v[i])) e.SetAttribute(names[i], FloatToCompactStrDot(v[i]));
}

bool TPropertyStreamXML::ReadCoordinates(std::string_view name, uint8_t, int32_t* id, double* v, int n) {
  const char* const* names = kCoordinateNames;
  const TXmlElement* e = Find(name);
  if (!e) return false;
  // id is null for items without an identifier. Once the element is found, every output is set,
  // with 0 for a missing attribute; when it is not found, the outputs keep their values.
  if (id) {
    *id = 0;
    ParseInteger(e->Attribute("ID"), *id);
  }
  for (int i = 0; i < n; ++i) {
    const std::string* t = e->Attribute(names[i]);
    v[i] = t ? ValToFloatDef(*t, 0) : 0;
  }
  return true;
}

void TPropertyStreamXML::WriteXYint(std::string_view name, int32_t x, int32_t y) {
  if (x == 0 && y == 0) return;
  TXmlElement& e = AddItem(name);
  if (x != 0) e.SetAttribute("X", std::to_string(x));
  if (y != 0) e.SetAttribute("Y", std::to_string(y));
}

bool TPropertyStreamXML::ReadXYint(std::string_view name, int32_t& x, int32_t& y) {
  const TXmlElement* e = Find(name);
  if (!e) return false;
  // The writer omits zero fields, so both must be reset before parsing or the caller's old values
  // would remain.
  x = 0, y = 0;
  ParseInteger(e->Attribute("X"), x);
  ParseInteger(e->Attribute("Y"), y);
  return true;
}

// -- records: "Empty" alone for an empty record, else the non-zero fields

namespace {

// The int32_t and double overloads of these helpers let the corner templates below serve both
// integer and model records; the field's type picks the text form.
std::string IntText(int32_t v) { return std::to_string(v); }
std::string IntText(double v) { return FloatToCompactStrDot(v); }
bool IsZero(int32_t v) { return v == 0; }
bool IsZero(double v) { return !NonZero(v); }
void ParseField(const std::string* t, int32_t& v) {
  v = 0;
  ParseInteger(t, v);
}
void ParseField(const std::string* t, double& v) { v = t ? ValToFloatDef(*t, 0) : 0; }

}  // namespace

void TPropertyStreamXML::WriteRect(std::string_view name, const TRect& r) {
  const int32_t* f[] = {&r.Left, &r.Right, &r.Top, &r.Bottom};
  const char* n[] = {"Left", "Right", "Top", "Bottom"};
  bool any = false;
  // Zero in all four fields is tested before emptiness, so such a rectangle leaves no element
  // whatever RectIsEmpty says about it.
  for (auto* p : f) any = any || *p != 0;
  if (!any) return;
  TXmlElement& e = AddItem(name);
  // Only the fact of being empty is kept: the actual coordinates are dropped, and the reader
  // returns EmptyIntegerRect in their place.
  if (RectIsEmpty(r)) {
    e.SetAttribute("Empty", "True");
    return;
  }
  for (int i = 0; i < 4; ++i)
    if (!IsZero(*f[i])) e.SetAttribute(n[i], IntText(*f[i]));
}

TRect TPropertyStreamXML::ReadRect(std::string_view name) {
  TRect r;
  const TXmlElement* e = Find(name);
  if (!e) return r;
  // The presence of the attribute decides; its value is not looked at.
  if (e->Attribute("Empty")) return EmptyIntegerRect;
  ParseField(e->Attribute("Left"), r.Left);
  ParseField(e->Attribute("Right"), r.Right);
  ParseField(e->Attribute("Top"), r.Top);
  ParseField(e->Attribute("Bottom"), r.Bottom);
  return r;
}

void TPropertyStreamXML::WriteModelRect(std::string_view name, const TModelRect& r) {
  const double* f[] = {&r.Xmin, &r.Xmax, &r.Ymin, &r.Ymax};
  const char* n[] = {"Xmin", "Xmax", "Ymin", "Ymax"};
  bool any = false;
  // NaN counts as non-zero here, so a rectangle with a NaN field is not skipped as all zeros.
  for (auto* p : f) any = any || !IsZero(*p);
  if (!any) return;
  TXmlElement& e = AddItem(name);
  if (ModelRectIsEmpty(r)) {
    e.SetAttribute("Empty", "True");
    return;
  }
  for (int i = 0; i < 4; ++i)
    if (!IsZero(*f[i])) e.SetAttribute(n[i], IntText(*f[i]));
}

TModelRect TPropertyStreamXML::ReadModelRect(std::string_view name) {
  TModelRect r;
  const TXmlElement* e = Find(name);
  if (!e) return r;
  if (e->Attribute("Empty")) return EmptyModelRect;
  ParseField(e->Attribute("Xmin"), r.Xmin);
  ParseField(e->Attribute("Xmax"), r.Xmax);
  ParseField(e->Attribute("Ymin"), r.Ymin);
  ParseField(e->Attribute("Ymax"), r.Ymax);
  return r;
}

namespace {

// Corners (0, 0), (10, 0), (0, 5) give just X_1 = 10 and Y_2 = 5. The number after the underscore
// is the corner's index, and ReadCorners must build the same names.
template <class P>
void WriteCorners(TXmlElement& e, const P& p) {
  for (int i = 0; i < 3; ++i) {
    if (!IsZero(p.Corners[i].X)) e.SetAttribute("X_" + std::to_string(i), IntText(p.Corners[i].X));
    if (!IsZero(p.Corners[i].Y)) e.SetAttribute("Y_" + std::to_string(i), IntText(p.Corners[i].Y));
  }
}

template <class P>
void ReadCorners(const TXmlElement& e, P& p) {
  for (int i = 0; i < 3; ++i) {
    ParseField(e.Attribute("X_" + std::to_string(i)), p.Corners[i].X);
    ParseField(e.Attribute("Y_" + std::to_string(i)), p.Corners[i].Y);
  }
}

template <class P>
bool AnyCorner(const P& p) {
  for (const auto& c : p.Corners)
    if (!IsZero(c.X) || !IsZero(c.Y)) return true;
  return false;
}

}  // namespace

void TPropertyStreamXML::WriteParallelogram(std::string_view name, const TParallelogram& p) {
  // An element appears only if some corner is non-zero. ReadParallelogram returns a
  // default-constructed record when there is none, and EmptyParallelogram when the element is
  // marked Empty.
  if (!AnyCorner(p)) return;
  TXmlElement& e = AddItem(name);
  if (ParallelogramIsEmpty(p))
    e.SetAttribute("Empty", "True");
  else
    WriteCorners(e, p);
}

TParallelogram TPropertyStreamXML::ReadParallelogram(std::string_view name) {
  TParallelogram p;
  const TXmlElement* e = Find(name);
  if (!e) return p;
  if (e->Attribute("Empty")) return EmptyParallelogram;
  ReadCorners(*e, p);
  return p;
}

void TPropertyStreamXML::WriteModelParallelogram(std::string_view name, const TModelParallelogram& p) {
  if (!AnyCorner(p)) return;
  TXmlElement& e = AddItem(name);
  if (ModelParallelogramIsEmpty(p))
    e.SetAttribute("Empty", "True");
  else
    WriteCorners(e, p);
}

TModelParallelogram TPropertyStreamXML::ReadModelParallelogram(std::string_view name) {
  TModelParallelogram p;
  const TXmlElement* e = Find(name);
  if (!e) return p;
  if (e->Attribute("Empty")) return EmptyModelParallelogram;
  ReadCorners(*e, p);
  return p;
}

// ---- registry entry

namespace {

// Adapts the constructor to the plain function the registry entry holds. If owned is set, the new
// object takes it over, and stream must refer to that same object; otherwise the caller keeps
// stream alive, because the destructor may still write to it.
std::unique_ptr<TPropertyStream> CreateXML(TByteStream& stream, std::string_view streamType,
                                           std::unique_ptr<TByteStream> owned) {
  return std::make_unique<TPropertyStreamXML>(stream, std::string(streamType), std::move(owned));
}

}  // namespace

const TPropertyStreamClass PropertyStreamXMLClass = {"TPropertyStreamXML", &TPropertyStreamXML::IsValidStream,
                                                     &CreateXML};

}  // namespace zavek
