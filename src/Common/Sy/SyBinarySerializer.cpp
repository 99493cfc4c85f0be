#include "Common/Sy/SyBinarySerializer.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "Common/Sy/SyBinaryVariant.h"
#include "Common/Sy/SyException.h"
#include "platform/Cp1251.h"

namespace zavek {
namespace {

// Trees nested deeper than this are refused when read (files are untrusted).
constexpr int kMaxDepth = 1024;

[[noreturn]] void RaiseInvalidVariant() { throw ESyException("Invalid variant type"); }
[[noreturn]] void RaiseTruncated() { throw EStreamError("Unexpected end of stream"); }

template <class T>
void Put(std::string& out, T v) {
  char b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));  // x86-64 is little-endian
  out.append(b, sizeof(T));
}

void PutUtf16(std::string& out, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    Put<uint16_t>(out, static_cast<uint16_t>(0xD800 + (cp >> 10)));
    Put<uint16_t>(out, static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    Put<uint16_t>(out, static_cast<uint16_t>(cp));
  }
}

// int32 length in code units, then UTF-16LE. Names and most texts are
// ASCII: that run is found eight bytes at a time and widened in a plain
// loop into room made once.
void PutUtf8AsUtf16(std::string& out, std::string_view utf8) {
  const size_t lengthAt = out.size();
  const char* text = utf8.data();
  const size_t size = utf8.size();
  size_t ascii = 0;
  for (uint64_t word; ascii + 8 <= size; ascii += 8) {
    std::memcpy(&word, text + ascii, 8);
    if (word & 0x8080808080808080ull) break;
  }
  while (ascii < size && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
  out.resize(lengthAt + 4 + 2 * ascii);
  char* w = out.data() + lengthAt + 4;
  size_t i = 0;
  for (uint64_t word; i + 8 <= ascii; i += 8) {
    std::memcpy(&word, text + i, 8);
    // Each byte to a 16-bit unit, four bytes to a word (little-endian).
    const auto widen = [](uint64_t v) {
      v = (v | (v << 16)) & 0x0000FFFF0000FFFFull;
      return (v | (v << 8)) & 0x00FF00FF00FF00FFull;
    };
    const uint64_t low = widen(word & 0xFFFFFFFFull), high = widen(word >> 32);
    std::memcpy(w + 2 * i, &low, 8);
    std::memcpy(w + 2 * i + 8, &high, 8);
  }
  for (; i < ascii; ++i) {
    w[2 * i] = text[i];
    w[2 * i + 1] = '\0';
  }
  for (i = ascii; i < size;) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      Put<uint16_t>(out, c);
      ++i;
      continue;
    }
    char32_t cp;
    i += DecodeUtf8(text + i, size - i, cp);
    PutUtf16(out, cp);
  }
  const auto units = static_cast<int32_t>((out.size() - lengthAt - 4) / 2);
  std::memcpy(out.data() + lengthAt, &units, 4);
}

void PutCp1251AsUtf16(std::string& out, std::string_view text) {
  const size_t at = out.size();
  out.resize(at + 4 + 2 * text.size());
  char* w = out.data() + at;
  const auto units = static_cast<int32_t>(text.size());
  std::memcpy(w, &units, 4);
  w += 4;
  for (char c : text) {
    const auto u = static_cast<uint16_t>(Cp1251ToUnicode(static_cast<unsigned char>(c)));
    std::memcpy(w, &u, 2);
    w += 2;
  }
}

void PutNode(const ISyTreeNode& node, TSyOutput& o) {
  std::string& out = o.Buf();
  const int nodes = node.GetNodesCount();
  Put<int32_t>(out, nodes);
  for (int i = 0; i < nodes; ++i) {
    const ISyTreeNode& child = node.GetNode(i);
    PutUtf8AsUtf16(out, child.GetName());
    PutNode(child, o);
  }
  const int params = node.GetParamsCount();
  Put<int32_t>(out, params);
  for (int i = 0; i < params; ++i) {
    PutUtf8AsUtf16(out, node.GetParamName(i));
    TSyBinarySerializer::AppendValue(node.GetParamValueRef(i), out);
    o.Boundary();
  }
}

// A bounded reader over the bytes of the stream.
class TReader {
 public:
  TReader(const char* p, size_t n) : FPos(p), FEnd(p + n), FBegin(p) {}

  template <class T>
  T Get() {
    if (static_cast<size_t>(FEnd - FPos) < sizeof(T)) RaiseTruncated();
    T v;
    std::memcpy(&v, FPos, sizeof(T));
    FPos += sizeof(T);
    return v;
  }
  int32_t Count() {
    const int32_t n = Get<int32_t>();
    if (n < 0) RaiseTruncated();
    return n;
  }
  std::string Utf16Text() {
    const int32_t units = Count();
    if (static_cast<size_t>(FEnd - FPos) / 2 < static_cast<size_t>(units)) RaiseTruncated();
    std::string out;
    out.reserve(static_cast<size_t>(units));
    for (int32_t i = 0; i < units; ++i) {
      char32_t cp = Get<uint16_t>();
      if (cp >= 0xD800 && cp <= 0xDBFF && FEnd - FPos >= 2 && i + 1 < units) {
        uint16_t lo;
        std::memcpy(&lo, FPos, 2);
        if (lo >= 0xDC00 && lo <= 0xDFFF) {
          FPos += 2;
          ++i;
          cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
        }
      }
      if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;  // an unpaired surrogate
      AppendUtf8(out, cp);
    }
    return out;
  }
  TSyValue Binary() {
    const int32_t size = Count();
    if (static_cast<size_t>(FEnd - FPos) < static_cast<size_t>(size)) RaiseTruncated();
    TSyValue v = TSyValue::FromBinary(FPos, size, false);
    FPos += size;
    return v;
  }
  size_t Consumed() const { return static_cast<size_t>(FPos - FBegin); }

 private:
  const char* FPos;
  const char* FEnd;
  const char* FBegin;
};

TSyValue GetValue(TReader& in) {
  const uint16_t kind = in.Get<uint16_t>();
  switch (kind) {
    case varSmallint: return TSyValue::FromOrdinal(varSmallint, in.Get<int16_t>());
    case varInteger: return TSyValue::FromOrdinal(varInteger, in.Get<int32_t>());
    case varSingle: return TSyValue::FromDouble(in.Get<float>());
    case varDouble: return TSyValue::FromDouble(in.Get<double>());
    case varCurrency: return TSyValue::FromCurrency(in.Get<int64_t>());
    case varDate: return TSyValue::FromDate(in.Get<double>());
    case varOleStr: return TSyValue::FromOleText(in.Utf16Text());
    case varBoolean: return TSyValue::FromBoolean(in.Get<uint8_t>() != 0);
    case varShortInt: return TSyValue::FromOrdinal(varShortInt, in.Get<int8_t>());
    case varByte: return TSyValue::FromOrdinal(varByte, in.Get<uint8_t>());
    case varWord: return TSyValue::FromOrdinal(varWord, in.Get<uint16_t>());
    case varLongWord: return TSyValue::FromOrdinal(varLongWord, in.Get<uint32_t>());
    case varInt64: return TSyValue::FromInt64(in.Get<int64_t>());
    case varString: return TSyValue::FromText(in.Utf16Text());
    case varSyBinary: return in.Binary();
    case varNull: RaiseInvalidVariant();
    default: {
      // Any other kind was written as its text.
      TSyValue text = TSyValue::FromText(in.Utf16Text());
      try {
        return text.CastTo(kind);
      } catch (const EVariantError&) {
        RaiseInvalidVariant();
      }
    }
  }
}

void GetNode(ISyTreeNode& node, TReader& in, int depth) {
  if (depth > kMaxDepth) throw ESyException("The tree is nested too deeply");
  const int32_t nodes = in.Count();
  for (int32_t i = 0; i < nodes; ++i) {
    std::string name = in.Utf16Text();
    GetNode(node.AddNode(name), in, depth + 1);
  }
  const int32_t params = in.Count();
  for (int32_t i = 0; i < params; ++i) {
    std::string name = in.Utf16Text();
    node.AddParam(name, GetValue(in));
  }
}

// Writes the binary form while an object saves itself into it, so that no
// tree is built for a form that is only compared or kept. A node's bytes are
// its child count, its children, its parameter count and its parameters:
// children go straight to the output (the child count is filled in when the
// node ends), parameters wait in a buffer of the node's depth until then.
// Saving adds children and parameters and drops a child it left empty; any
// other use of a node (reading it back, deleting earlier children, adding to
// a node already ended) marks the pass as spoilt, and the caller writes the
// object again through a tree.
class TSyBinaryStreamWriter {
 public:
  class TNode final : public ISyTreeNode {
   public:
    // A child's name is read back from its bytes when asked for (saving
    // never asks); the root, which has none there, keeps its own.
    TNode(TSyBinaryStreamWriter& W, TNode* Parent, int Depth, std::string_view RootName, size_t NameAt)
        : FW(W), FParent(Parent), FDepth(Depth), FName(RootName), FNameAt(NameAt), FCountAt(W.FOut.size()) {
      Put<int32_t>(W.FOut, 0);
      W.Params(Depth).clear();
    }

    void AddRef() noexcept override {}
    void Release() noexcept override {}
    const std::string& GetName() const override {
      if (FParent && FName.empty() && !FEnded && FNameAt + 4 <= FCountAt) {
        TReader name(FW.FOut.data() + FNameAt, FCountAt - FNameAt);
        FName = name.Utf16Text();
      }
      return FName;
    }
    void SetName(std::string_view) override { Spoil(); }
    ISyTreeNode* GetParent() const override { return FParent; }
    int GetNodesCount() const override { return FNodes; }
    ISyTreeNode& GetNode(int) const override { return Spoil(); }
    ISyTreeNode& GetNodeByName(std::string_view) override { return Spoil(); }
    int GetNodeIndex(std::string_view) const override { return Spoil(), -1; }
    int GetParamsCount() const override { return FParams; }
    const std::string& GetParamName(int) const override { return Spoil().FName; }
    TSyValue GetParamValue(int) const override { return Spoil(), TSyValue(); }
    const TSyValue& GetParamValueRef(int) const override { return Spoil(), FW.FNoValue; }
    void SetParamValue(int, TSyValue) override { Spoil(); }
    TSyValue GetParamValueByName(std::string_view) const override { return Spoil(), TSyValue(); }
    void SetParamValueByName(std::string_view, TSyValue) override { Spoil(); }
    int GetParamIndex(std::string_view) const override { return Spoil(), -1; }
    void DeleteNode(int Index) override {
      if (Index == FNodes - 1 && FOpenChild) return DeleteNode(*FOpenChild);
      Spoil();
    }
    void DeleteNode(std::string_view) override { Spoil(); }
    void DeleteNode(const ISyTreeNode& Node) override {
      // Only the child just added, still empty, can go: its bytes are the
      // last ones written.
      if (!Usable() || &Node != FOpenChild || FOpenChild->FNodes || FOpenChild->FParams) return void(Spoil());
      FW.FOut.resize(FOpenChild->FNameAt);
      FOpenChild->FEnded = true;
      FOpenChild = nullptr;
      --FNodes;
    }
    void ClearNodes() override {
      if (FNodes) Spoil();
    }
    bool NodeExists(std::string_view) const override { return Spoil(), false; }
    void Assign(const ISyTreeNode&) override { Spoil(); }
    void AddParam(std::string_view Name, TSyValue Value) override {
      if (Value.IsEmpty()) return;
      if (!Usable()) return void(Spoil());
      std::string& params = FW.Params(FDepth);
      PutUtf8AsUtf16(params, Name);
      TSyBinarySerializer::AppendValue(Value, params);
      ++FParams;
    }
    void AddBinaryParam(std::string_view Name, const void* Ptr, int32_t Size, bool ByReference) override {
      AddParam(Name, TSyValue::FromBinary(Ptr, Size, ByReference));
    }
    void AddTextParam(std::string_view Name, std::string_view Text, TSyVarType Kind) override {
      if (!Usable()) return void(Spoil());
      std::string& params = FW.Params(FDepth);
      PutUtf8AsUtf16(params, Name);
      Put<uint16_t>(params, Kind);
      if (Kind == varString)
        PutCp1251AsUtf16(params, Text);
      else
        PutUtf8AsUtf16(params, Text);
      ++FParams;
    }
    ISyTreeNode& AddNode(std::string_view Name) override {
      if (!Usable()) return Spoil();
      EndOpenChild();
      const size_t nameAt = FW.FOut.size();
      PutUtf8AsUtf16(FW.FOut, Name);
      FOpenChild = &FW.FNodes.emplace_back(FW, this, FDepth + 1, std::string_view(), nameAt);
      ++FNodes;
      return *FOpenChild;
    }
    void DeleteParam(int) override { Spoil(); }
    void DeleteParam(std::string_view) override { Spoil(); }
    void ClearParams() override {
      if (FParams) Spoil();
    }
    bool ParamExists(std::string_view) const override { return Spoil(), false; }
    void Clear() override {
      if (FNodes || FParams) Spoil();
    }

    // The node's bytes are complete: its children end first.
    void End() {
      if (FEnded) return;
      EndOpenChild();
      const auto nodes = static_cast<int32_t>(FNodes);
      std::memcpy(FW.FOut.data() + FCountAt, &nodes, 4);
      Put<int32_t>(FW.FOut, FParams);
      FW.FOut.append(FW.Params(FDepth));
      FEnded = true;
    }

   private:
    // A node can be written to while it is the innermost one not ended, or
    // an ancestor of it (its parameters wait; its children would follow the
    // deeper node's bytes, so those end first).
    bool Usable() const { return !FEnded && !FW.FSpoilt; }
    void EndOpenChild() {
      if (FOpenChild) FOpenChild->End();
      FOpenChild = nullptr;
    }
    // The answer of an unsupported call only has to be harmless: the pass
    // is written again through a tree.
    TNode& Spoil() const {
      FW.FSpoilt = true;
      return const_cast<TNode&>(*this);
    }

    TSyBinaryStreamWriter& FW;
    TNode* FParent;
    int FDepth;
    mutable std::string FName;
    size_t FNameAt;
    size_t FCountAt;
    int FNodes = 0;
    int FParams = 0;
    bool FEnded = false;
    TNode* FOpenChild = nullptr;
  };

  explicit TSyBinaryStreamWriter(std::string& Out) : FOut(Out) { FOut.clear(); }

  // The object's bytes, or nothing when the pass was spoilt.
  bool Write(TSyPersistent& AObject) {
    TNode& root = FNodes.emplace_back(*this, nullptr, 0, AObject.ClassName(), 0);
    AObject.SaveToTree(root);
    if (FSpoilt) return false;
    root.End();
    return !FSpoilt;
  }

 private:
  std::string& Params(int Depth) {
    if (static_cast<size_t>(Depth) >= FParamsByDepth.size()) FParamsByDepth.resize(static_cast<size_t>(Depth) + 1);
    return FParamsByDepth[static_cast<size_t>(Depth)];
  }

  std::string& FOut;
  std::deque<TNode> FNodes;
  std::vector<std::string> FParamsByDepth;
  bool FSpoilt = false;
  TSyValue FNoValue;
};

}  // namespace

void TSyBinarySerializer::AppendValue(const TSyValue& v, std::string& out) {
  const uint16_t kind = v.VType();
  switch (kind) {
    case varNull: RaiseInvalidVariant();
    case varSmallint: Put<uint16_t>(out, kind); Put<int16_t>(out, static_cast<int16_t>(v.RawInt())); return;
    case varInteger: Put<uint16_t>(out, kind); Put<int32_t>(out, static_cast<int32_t>(v.RawInt())); return;
    case varSingle: Put<uint16_t>(out, kind); Put<float>(out, static_cast<float>(v.RawDouble())); return;
    case varDouble:
    case varDate: Put<uint16_t>(out, kind); Put<double>(out, v.RawDouble()); return;
    case varCurrency:
    case varInt64: Put<uint16_t>(out, kind); Put<int64_t>(out, v.RawInt()); return;
    case varOleStr: Put<uint16_t>(out, kind); PutUtf8AsUtf16(out, v.RawText()); return;
    case varBoolean: Put<uint16_t>(out, kind); Put<uint8_t>(out, v.RawInt() ? 1 : 0); return;
    case varShortInt: Put<uint16_t>(out, kind); Put<int8_t>(out, static_cast<int8_t>(v.RawInt())); return;
    case varByte: Put<uint16_t>(out, kind); Put<uint8_t>(out, static_cast<uint8_t>(v.RawInt())); return;
    case varWord: Put<uint16_t>(out, kind); Put<uint16_t>(out, static_cast<uint16_t>(v.RawInt())); return;
    case varLongWord: Put<uint16_t>(out, kind); Put<uint32_t>(out, static_cast<uint32_t>(v.RawInt())); return;
    case varString: Put<uint16_t>(out, kind); PutCp1251AsUtf16(out, v.RawText()); return;
    case varSyBinary: Put<uint16_t>(out, kind); TSyBinaryVariantType::AppendStreamForm(v, out); return;
    default: {
      std::string text;
      try {
        text = v.AsText();
      } catch (const EVariantError&) {
        RaiseInvalidVariant();
      }
      Put<uint16_t>(out, kind);
      PutUtf8AsUtf16(out, text);
      return;
    }
  }
}

void TSyBinarySerializer::WriteTree(const ISyTreeNode& Node, TSyOutput& Out) { PutNode(Node, Out); }

std::string TSyBinarySerializer::ObjectBytes(TSyPersistent& AObject) {
  // The form of one object is made again and again (a designer's kept
  // form, the modified check): room for as much as the last form of the
  // same class took is made at once, so a large form is not grown and
  // copied step by step.
  thread_local TSyClass lastClass = nullptr;
  thread_local size_t lastSize = 0;
  std::string bytes;
  bytes.reserve(AObject.ClassType() == lastClass ? std::max<size_t>(lastSize, 4096) : 4096);
  ObjectBytes(AObject, bytes);
  lastClass = AObject.ClassType();
  lastSize = bytes.size();
  return bytes;
}

void TSyBinarySerializer::ObjectBytes(TSyPersistent& AObject, std::string& Out) {
  bool written = false;
  try {
    TSyBinaryStreamWriter writer(Out);
    written = writer.Write(AObject);
  } catch (...) {
    Out.clear();  // no part of a form that failed is taken for the form
    throw;
  }
  if (!written) Out = TSyBaseSerializer<TSyBinarySerializer>::ObjectBytes(AObject);
}

void TSyBinarySerializer::ReadTree(ISyTreeNode& Node, TByteStream& Stream) {
  const int64_t start = Stream.Position();
  std::string bytes(static_cast<size_t>(Stream.Size() - start), '\0');
  Stream.ReadExact(bytes.data(), bytes.size());
  TReader in(bytes.data(), bytes.size());
  TSyRef<TSyTreeNode> built = TSyTreeNode::Create(Node.GetName());
  try {
    GetNode(*built, in, 0);
  } catch (...) {
    built->Clear();
    throw;
  }
  SyReplaceContent(Node, *built);
  // The tree may be followed by other data: leave the stream just after it.
  Stream.Seek(start + static_cast<int64_t>(in.Consumed()), TSeekOrigin::soBeginning);
}

}  // namespace zavek
