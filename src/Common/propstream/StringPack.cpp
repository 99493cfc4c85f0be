#include "Common/propstream/StringPack.h"

#include <new>

#include "platform/FileIO.h"

namespace zavek {

namespace {

std::u16string& ValueAt(void* payload) { return *static_cast<std::u16string*>(payload); }
const std::u16string& ValueAt(const void* payload) { return *static_cast<const std::u16string*>(payload); }
TPackObject& ObjectAt(void* payload) {
  return *reinterpret_cast<TPackObject*>(static_cast<std::byte*>(payload) + sizeof(std::u16string));
}
TPackObject ObjectAt(const void* payload) {
  return *reinterpret_cast<const TPackObject*>(static_cast<const std::byte*>(payload) + sizeof(std::u16string));
}

char16_t FoldAZ(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c; }

bool IsBlank(char16_t c) { return c >= 1 && c <= 32; }

}  // namespace

TStringPack::TStringPack(bool caseSensitive, bool storeObjects, TFreePackObject ownsObjects)
    : FCaseSensitive(caseSensitive), FStoreObjects(storeObjects), FOwnsObjects(storeObjects ? ownsObjects : nullptr) {}

TStringPack::~TStringPack() { Clear(); }

int32_t TStringPack::PayloadSize() const {
  return static_cast<int32_t>(sizeof(std::u16string) + (FStoreObjects ? sizeof(TPackObject) : 0));
}

int TStringPack::Compare(std::u16string_view a, std::u16string_view b) const {
  if (FCaseSensitive) return a.compare(b);
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = FoldAZ(a[i]), y = FoldAZ(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int TStringPack::ComparePayload(const void* a, const void* b) const { return Compare(ValueAt(a), ValueAt(b)); }

void TStringPack::CopyPayload(void* dst, const void* src) {
  new (dst) std::u16string(ValueAt(src));
  if (FStoreObjects) ObjectAt(dst) = ObjectAt(src);
}

void TStringPack::ReleasePayload(void* payload) {
  if (FOwnsObjects && ObjectAt(payload)) {
    FOwnsObjects(ObjectAt(payload));
    ObjectAt(payload) = nullptr;
  }
  ValueAt(payload).~basic_string();
}

void TStringPack::ClearMovedPayload(void* payload) { ValueAt(payload).~basic_string(); }

void TStringPack::AddObject(std::u16string_view value, TPackObject object, bool allowDuplicates) {
  TItem item{std::u16string(value), FStoreObjects ? object : nullptr};
  if (!allowDuplicates && FindPayload(&item)) return;
  InsertPayload(&item);
}

bool TStringPack::Remove(std::u16string_view value, bool deleteAllDuplicates) {
  TPackNode node = FindNode(value);
  if (!node) return false;
  if (!deleteAllDuplicates) {
    DeleteNode(node);
    return true;
  }
  BeginUpdate();
  try {
    for (; node; node = FindNode(value)) DeleteNode(node);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return true;
}

TPackNode TStringPack::FindNode(std::u16string_view value) const {
  const std::u16string key(value);
  return FindPayload(&key);
}

void TStringPack::SetObjects(int32_t index, TPackObject object) {
  TPackNode node = GetNodes(index);
  if (FStoreObjects) ObjectAt(Payload(node)) = object;
}

const std::u16string& TStringPack::NodeValue(TPackNode node) const {
  static const std::u16string empty;
  return node ? ValueAt(Payload(node)) : empty;
}

TPackObject TStringPack::NodeObject(TPackNode node) const {
  return node && FStoreObjects ? ObjectAt(Payload(node)) : nullptr;
}

std::u16string TStringPack::FirstString() const { return NodeValue(FirstNode()); }
std::u16string TStringPack::LastString() const { return NodeValue(LastNode()); }

void TStringPack::Enumerate(const std::function<void(const std::u16string&, TPackObject)>& callback) {
  if (!callback) return;
  WhileEnumerating([&] {
    for (TPackNode n = FirstNode(); n; n = NextNode(n)) callback(NodeValue(n), NodeObject(n));
  });
}

void TStringPack::AddFrom(const TStringPack& tree, bool allowDuplicates) {
  for (TPackNode n = tree.FirstNode(); n; n = tree.NextNode(n))
    AddObject(tree.NodeValue(n), tree.NodeObject(n), allowDuplicates);
}

void TStringPack::AddFrom(const std::vector<std::pair<std::u16string, TPackObject>>& list, bool allowDuplicates) {
  Clear();
  for (const auto& [value, object] : list) AddObject(value, object, allowDuplicates);
}

void TStringPack::StringsToList(std::vector<std::pair<std::u16string, TPackObject>>& list) const {
  list.clear();
  for (TPackNode n = FirstNode(); n; n = NextNode(n)) list.emplace_back(NodeValue(n), NodeObject(n));
}

void TStringPack::ObjectsToList(std::vector<TPackObject>& list) const {
  list.clear();
  for (TPackNode n = FirstNode(); n; n = NextNode(n)) list.push_back(NodeObject(n));
}

bool TStringPack::Equals(const TStringPack& tree) const {
  if (Count() != tree.Count()) return false;
  const bool objects = FStoreObjects || tree.FStoreObjects;
  for (TPackNode a = FirstNode(), b = tree.FirstNode(); a && b; a = NextNode(a), b = tree.NextNode(b)) {
    if (NodeValue(a) != tree.NodeValue(b)) return false;
    if (objects && NodeObject(a) != tree.NodeObject(b)) return false;
  }
  return true;
}

std::u16string TStringPack::Text() const {
  std::u16string out;
  for (TPackNode n = FirstNode(); n; n = NextNode(n)) {
    out += NodeValue(n);
    out += u"\r\n";
  }
  return out;
}

void TStringPack::SetText(std::u16string_view text) {
  BeginUpdate();
  try {
    Clear();
    size_t at = 0;
    while (at < text.size()) {
      size_t end = at;
      while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
      Add(text.substr(at, end - at), true);
      if (end < text.size() && text[end] == u'\r') {
        ++end;
        if (end < text.size() && text[end] == u'\n') ++end;
      } else if (end < text.size()) {
        ++end;  // LF
      }
      at = end;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

std::u16string TStringPack::DelimitedWith(char16_t delimiter, char16_t quote) const {
  if (Count() == 0 || (Count() == 1 && FirstString().empty())) return std::u16string(2, quote);
  std::u16string out;
  for (TPackNode n = FirstNode(); n; n = NextNode(n)) {
    const std::u16string& s = NodeValue(n);
    bool quoted = false;
    for (char16_t c : s)
      if (IsBlank(c) || c == quote || c == delimiter) quoted = true;
    if (quoted) {
      out += quote;
      for (char16_t c : s) {
        if (c == quote) out += quote;
        out += c;
      }
      out += quote;
    } else {
      out += s;
    }
    out += delimiter;
  }
  out.pop_back();
  return out;
}

void TStringPack::ParseDelimited(std::u16string_view text, char16_t delimiter, char16_t quote) {
  // A NUL ends the text, as it ends the platform's own strings: an unquoted
  // item stops at it and nothing after it is read.
  if (const size_t nul = text.find(u'\0'); nul != std::u16string_view::npos) text = text.substr(0, nul);
  BeginUpdate();
  try {
    Clear();
    size_t i = 0;
    auto skipBlanks = [&] {
      while (i < text.size() && IsBlank(text[i])) ++i;
    };
    skipBlanks();
    while (i < text.size()) {
      std::u16string item;
      if (text[i] == quote) {
        ++i;
        while (i < text.size()) {
          if (text[i] == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote) {
              item += quote;
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          item += text[i++];
        }
      } else {
        const size_t from = i;
        while (i < text.size() && text[i] > 32 && text[i] != delimiter) ++i;
        item.assign(text.substr(from, i - from));
      }
      Add(item, true);
      skipBlanks();
      if (i < text.size() && text[i] == delimiter) {
        ++i;
        skipBlanks();
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStringPack::SetCommaText(std::u16string_view text) {
  FDelimiter = u',';
  FQuoteChar = u'"';
  ParseDelimited(text, FDelimiter, FQuoteChar);
}

void TStringPack::SaveToStream(TByteStream& stream) const {
  const std::u16string text = Text();
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t u : text) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  stream.Write(bytes);
}

void TStringPack::LoadFromStream(TByteStream& stream) {
  const int64_t rest = stream.Size() - stream.Position();
  std::string bytes(static_cast<size_t>(rest > 0 ? rest : 0), '\0');
  bytes.resize(stream.Read(bytes.data(), bytes.size()));
  std::u16string text(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  SetText(text);
}

void TStringPack::SaveToFile(const std::string& fileName) const {
  TMemoryByteStream memory;
  SaveToStream(memory);
  WriteFileAtomic(fileName, memory.View());
}

void TStringPack::LoadFromFile(const std::string& fileName) {
  TFileByteStream file(fileName, TFileOpenMode::fmOpenRead);
  LoadFromStream(file);
}

}  // namespace zavek
