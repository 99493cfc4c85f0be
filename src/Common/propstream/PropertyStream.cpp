#include "Common/propstream/PropertyStream.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>

#include "Common/propstream/PropertyStreamBinary.h"
#include "Common/propstream/PropertyStreamOld.h"
#include "Common/propstream/PropertyStreamXML.h"
#include "platform/Cp1251.h"
#include "platform/StrFormat.h"

namespace zavek {

void RaisePropertyStreamDamaged(int64_t position) {
  throw EPropertyStream(StrFormat("Нарушена структура потока свойств в позиции %lld.", static_cast<long long>(position)));
}

// ---- TPropertyStream: operations shared by every format

void TPropertyStream::CloseAll() {
  while (Close()) {
  }
}

void TPropertyStream::WriteDouble(std::string_view name, double value, double defaultValue) {
  const bool vNaN = std::isnan(value), dNaN = std::isnan(defaultValue);
  if (vNaN && dNaN) return;
  if (vNaN != dNaN || !SameDouble(value, defaultValue)) WriteDoubleDirect(name, value);
}

void TPropertyStream::WriteXY(std::string_view name, double x, double y) {
  const double v[] = {x, y};
  WriteCoordinates(name, pikXY, nullptr, v, 2);
}
bool TPropertyStream::ReadXY(std::string_view name, double& x, double& y) {
  double v[2];
  if (!ReadCoordinates(name, pikXY, nullptr, v, 2)) return false;
  x = v[0], y = v[1];
  return true;
}
void TPropertyStream::WriteXYZ(std::string_view name, double x, double y, double z) {
  const double v[] = {x, y, z};
  WriteCoordinates(name, pikXYZ, nullptr, v, 3);
}
bool TPropertyStream::ReadXYZ(std::string_view name, double& x, double& y, double& z) {
  double v[3];
  if (!ReadCoordinates(name, pikXYZ, nullptr, v, 3)) return false;
  x = v[0], y = v[1], z = v[2];
  return true;
}
void TPropertyStream::WriteXYZM(std::string_view name, double x, double y, double z, double m) {
  const double v[] = {x, y, z, m};
  WriteCoordinates(name, pikXYZM, nullptr, v, 4);
}
bool TPropertyStream::ReadXYZM(std::string_view name, double& x, double& y, double& z, double& m) {
  double v[4];
  if (!ReadCoordinates(name, pikXYZM, nullptr, v, 4)) return false;
  x = v[0], y = v[1], z = v[2], m = v[3];
  return true;
}
void TPropertyStream::WriteIDXY(std::string_view name, int32_t id, double x, double y) {
  const double v[] = {x, y};
  WriteCoordinates(name, pikIDXY, &id, v, 2);
}
bool TPropertyStream::ReadIDXY(std::string_view name, int32_t& id, double& x, double& y) {
  double v[2];
  if (!ReadCoordinates(name, pikIDXY, &id, v, 2)) return false;
  x = v[0], y = v[1];
  return true;
}
void TPropertyStream::WriteIDXYZ(std::string_view name, int32_t id, double x, double y, double z) {
  const double v[] = {x, y, z};
  WriteCoordinates(name, pikIDXYZ, &id, v, 3);
}
bool TPropertyStream::ReadIDXYZ(std::string_view name, int32_t& id, double& x, double& y, double& z) {
  double v[3];
  if (!ReadCoordinates(name, pikIDXYZ, &id, v, 3)) return false;
  x = v[0], y = v[1], z = v[2];
  return true;
}
void TPropertyStream::WriteIDXYZM(std::string_view name, int32_t id, double x, double y, double z, double m) {
  const double v[] = {x, y, z, m};
  WriteCoordinates(name, pikIDXYZM, &id, v, 4);
}
bool TPropertyStream::ReadIDXYZM(std::string_view name, int32_t& id, double& x, double& y, double& z, double& m) {
  double v[4];
  if (!ReadCoordinates(name, pikIDXYZM, &id, v, 4)) return false;
  x = v[0], y = v[1], z = v[2], m = v[3];
  return true;
}

void TPropertyStream::WriteByte(std::string_view name, uint8_t value, uint8_t defaultValue) {
  WriteInteger(name, value, defaultValue);
}

uint8_t TPropertyStream::ReadByte(std::string_view name, uint8_t defaultValue) {
  return static_cast<uint8_t>(ReadInteger(name, defaultValue) & 0xFF);
}

namespace {

// Empty entries of a string list are not stored; a list may hold this many
// of them beyond its stored items.
constexpr int32_t kMaxUnstoredStrings = 1 << 20;

// A record stored as one binary item; the zero record when it is absent or
// of another size.
template <class T>
T ReadRecord(TPropertyStream& stream, std::string_view name) {
  T record;
  return stream.ReadBinary(name, &record, sizeof record) ? record : T{};
}

// The whole memory of a memory stream, whatever its position; null for
// other streams.
const TMemoryByteStream* AsMemory(TByteStream* stream) {
  if (auto* m = dynamic_cast<TMemoryByteStream*>(stream)) return m;
  if (auto* m2 = dynamic_cast<TMemoryStream2*>(stream)) return &m2->Memory();
  return nullptr;
}

}  // namespace

void TPropertyStream::WriteStream(std::string_view name, TByteStream* stream) {
  if (!stream) throw EPropertyStream("Поток не задан");
  if (const TMemoryByteStream* m = AsMemory(stream)) {
    WriteBinary(name, m->View().data(), static_cast<int32_t>(m->View().size()));
    return;
  }
  const int64_t size = stream->Size();
  std::string buffer(static_cast<size_t>(size), '\0');
  stream->Seek(0, TSeekOrigin::soBeginning);
  stream->ReadExact(buffer.data(), buffer.size());
  WriteBinary(name, buffer.data(), static_cast<int32_t>(buffer.size()));
}

bool TPropertyStream::ReadStream(std::string_view name, TByteStream* stream) {
  if (!stream) throw EPropertyStream("Поток не задан");
  const int32_t size = GetItemSize(name);
  std::string buffer(static_cast<size_t>(size > 0 ? size : 0), '\0');
  const bool ok = ReadBinary(name, buffer.data(), size);
  if (AsMemory(stream)) {
    // A memory stream takes exactly the block; its position stays.
    const int64_t pos = stream->Position();
    stream->SetSize(0);
    stream->Seek(0, TSeekOrigin::soBeginning);
    stream->Write(buffer.data(), buffer.size());
    stream->Seek(pos, TSeekOrigin::soBeginning);
  } else {
    stream->Write(buffer.data(), buffer.size());
  }
  return ok;
}

std::unique_ptr<TMemoryStream2> TPropertyStream::BeginWriteStream(std::string_view name) {
  return std::make_unique<TMemoryStream2>(PropertyNameTo8Bit(name));
}

void TPropertyStream::EndWriteStream(std::unique_ptr<TMemoryStream2> stream) {
  if (!stream) throw EPropertyStream("Поток не задан");
  WriteStream(Cp1251ToUtf8(stream->Name()), stream.get());
}

bool TPropertyStream::BeginReadStream(std::string_view name, std::unique_ptr<TMemoryByteStream>& stream) {
  stream.reset();
  auto memory = std::make_unique<TMemoryByteStream>();
  if (!ReadStream(name, memory.get())) return false;
  stream = std::move(memory);
  return true;
}

TIntegerPoint TPropertyStream::ReadPoint(std::string_view name) {
  TIntegerPoint p;
  if (ReadXYint(name, p.X, p.Y)) return p;
  return ReadRecord<TIntegerPoint>(*this, name);
}

TFlatPoint TPropertyStream::ReadFlatPoint(std::string_view name) {
  TFlatPoint p;
  if (ReadXY(name, p.X, p.Y)) return p;
  return ReadRecord<TFlatPoint>(*this, name);
}

TModelPoint TPropertyStream::ReadModelPoint(std::string_view name) {
  TModelPoint p;
  if (ReadXY(name, p.X, p.Y)) return p;
  return ReadRecord<TModelPoint>(*this, name);
}

TIntegerPoint3D TPropertyStream::ReadPoint3D(std::string_view name) { return ReadRecord<TIntegerPoint3D>(*this, name); }

TSinglePoint3D TPropertyStream::ReadSinglePoint3D(std::string_view name) { return ReadRecord<TSinglePoint3D>(*this, name); }

TDoublePoint3D TPropertyStream::ReadDoublePoint3D(std::string_view name) {
  TDoublePoint3D p;
  if (ReadXYZ(name, p.X, p.Y, p.Z)) return p;
  return ReadRecord<TDoublePoint3D>(*this, name);
}

bool TPropertyStream::ReadXYM(std::string_view name, double& x, double& y, double& m) {
  double z = 0;
  return ReadXYZM(name, x, y, z, m);
}

void TPropertyStream::WriteRect(std::string_view name, const TRect& r) { WriteBinary(name, &r, sizeof r); }
TRect TPropertyStream::ReadRect(std::string_view name) { return ReadRecord<TRect>(*this, name); }
void TPropertyStream::WriteModelRect(std::string_view name, const TModelRect& r) { WriteBinary(name, &r, sizeof r); }
TModelRect TPropertyStream::ReadModelRect(std::string_view name) { return ReadRecord<TModelRect>(*this, name); }
void TPropertyStream::WriteParallelogram(std::string_view name, const TParallelogram& p) {
  WriteBinary(name, &p, sizeof p);
}
TParallelogram TPropertyStream::ReadParallelogram(std::string_view name) { return ReadRecord<TParallelogram>(*this, name); }
void TPropertyStream::WriteModelParallelogram(std::string_view name, const TModelParallelogram& p) {
  WriteBinary(name, &p, sizeof p);
}
TModelParallelogram TPropertyStream::ReadModelParallelogram(std::string_view name) { return ReadRecord<TModelParallelogram>(*this, name); }

void TPropertyStream::WriteVariant(std::string_view name, const TSyValue& value) {
  const uint16_t vt = value.VType();
  WriteInteger(std::string(name) + "_VarDataType", vt, 0);
  switch (vt) {
    case varSmallint:
    case varInteger: WriteInteger(name, static_cast<int32_t>(value.AsInt64()), 0); break;
    case varSingle: WriteDouble(name, static_cast<double>(static_cast<float>(value.AsDouble())), 0); break;
    case varDouble:
    case varCurrency:
    case varDate: WriteDouble(name, value.AsDouble(), 0); break;
    case varOleStr: WriteWideString(name, value.AsText(), ""); break;
    case varBoolean: WriteBoolean(name, value.AsBoolean(), false); break;
    case varByte: WriteByte(name, static_cast<uint8_t>(value.AsInt64()), 0); break;
    case varString: WriteString(name, value.RawText(), ""); break;
    default: break;
  }
}

TSyValue TPropertyStream::ReadVariant(std::string_view name) {
  const int32_t vt = ReadInteger(std::string(name) + "_VarDataType", 1);
  switch (vt) {
    case varSmallint:
    case varInteger: return TSyValue::FromOrdinal(static_cast<TSyVarType>(vt), ReadInteger(name, 0));
    case varSingle: return TSyValue::FromSingle(static_cast<float>(ReadDouble(name, 0)));
    case varDouble: return TSyValue::FromDouble(ReadDouble(name, 0));
    case varCurrency: return TSyValue::FromCurrency(std::llround(ReadDouble(name, 0) * 10000.0));
    case varDate: return TSyValue::FromDate(ReadDouble(name, 0));
    case varOleStr: return TSyValue::FromOleText(ReadWideString(name, ""));
    case varBoolean: return TSyValue::FromBoolean(ReadBoolean(name, false));
    case varByte: return TSyValue::FromOrdinal(varByte, ReadByte(name, 0));
    case varString: return TSyValue::FromAnsi(ReadString(name, ""));
    default: return TSyValue();
  }
}

void TPropertyStream::WriteStrings(std::string_view name, const std::vector<std::string>* value) {
  if (!value) return;
  CreateDir(name);
  try {
    WriteInteger("Count", static_cast<int32_t>(value->size()), 0);
    for (size_t i = 0; i < value->size(); ++i)
      WriteString("Value_" + std::to_string(i), Utf8ToCp1251((*value)[i]), "");
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

bool TPropertyStream::ReadStrings(std::string_view name, std::vector<std::string>* value) {
  if (!value) return false;
  value->clear();
  if (!OpenDir(name)) return false;
  // "Count" entries, whatever is stored: empty entries are written as
  // nothing. Only a count that neither the stored items nor a plausible run
  // of empty entries can explain is damage, refused before the list grows.
  const int32_t n = ReadInteger("Count", 0);
  if (n > GetCount() && n > kMaxUnstoredStrings) {
    Close();
    throw EPropertyStream(StrFormat("Число строк списка \"%.*s\" (%d) не соответствует содержимому потока свойств.",
                                    static_cast<int>(name.size()), name.data(), n));
  }
  for (int32_t i = 0; i < n; ++i) value->push_back(Cp1251ToUtf8(ReadString("Value_" + std::to_string(i), "")));
  Close();
  return true;
}

void TPropertyStream::WriteFont(std::string_view name, const TFontData* value) {
  if (!value) return;
  CreateDir(name);
  WriteString("Name", Utf8ToCp1251(value->Name), "Arial");
  WriteInteger("Size", value->Size, 10);
  WriteInteger("Color", value->Color, 0);
  WriteInteger("Style", value->Style, 0);
  WriteInteger("Charset", value->Charset, 1);
  Close();
}

bool TPropertyStream::ReadFont(std::string_view name, TFontData* value) {
  if (!value || !OpenDir(name)) return false;
  value->Name = Cp1251ToUtf8(ReadString("Name", "Arial"));
  value->Size = ReadInteger("Size", 10);
  value->Color = ReadInteger("Color", 0);
  value->Style = ReadByte("Style", 0);
  value->Charset = ReadInteger("Charset", 1);
  Close();
  return true;
}

void TPropertyStream::CopyTo(TPropertyStream* target, bool processSubDirs) {
  if (!target) throw EPropertyStream("Поток, куда копировать, не задан");
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i) {
    uint8_t kind = 0;
    std::string name;
    if (!GetItemInfo(i, kind, name)) continue;
    switch (kind) {
      case pikDirectory: {
        if (!processSubDirs) break;
        target->CreateDir(name);
        bool opened = false;
        try {
          if (OpenDir(name)) {
            opened = true;
            CopyTo(target, processSubDirs);
            Close();
            opened = false;
          }
        } catch (...) {
          if (opened) Close();
          target->Close();
          throw;
        }
        target->Close();
        break;
      }
      case pikBinary: {
        const int32_t size = GetItemSize(name);
        std::string buffer(static_cast<size_t>(size > 0 ? size : 0), '\0');
        ReadBinary(name, buffer.data(), size);
        target->WriteBinary(name, buffer.data(), static_cast<int32_t>(buffer.size()));
        break;
      }
      case pikInteger: {
        const int32_t v = ReadInteger(name, 0);
        target->WriteInteger(name, v, static_cast<int32_t>(static_cast<uint32_t>(v) + 1));
        break;
      }
      case pikDouble: {
        const double v = ReadDouble(name, 0);
        target->WriteDouble(name, v, std::isnan(v) ? 0.0 : std::nan(""));
        break;
      }
      case pikString:
      case pikLongString: {
        const std::string s = ReadString(name, "");
        target->WriteString(name, s, s.empty() ? "1" : "");
        break;
      }
      case pikImage: {
        // The stored bytes travel as they are; no image is decoded to copy it.
        TGraphicData g;
        try {
          if (ReadImage(name, g)) target->WriteImage(name, g);
        } catch (...) {
          // An image that cannot be read is skipped.
        }
        break;
      }
      case pikBoolean: {
        const bool b = ReadBoolean(name, false);
        target->WriteBoolean(name, b, !b);
        break;
      }
      case pikDate: {
        try {
          const double d = ReadDate(name, 0);
          target->WriteDate(name, d, 0);
        } catch (...) {
          // A date that cannot be read is skipped, as an image is.
        }
        break;
      }
      case pikGUID: {
        TGuidBytes g{};
        ReadGUID(name, g);
        target->WriteGUID(name, g);
        break;
      }
      case pikXY: {
        double x = 0, y = 0;
        if (ReadXY(name, x, y)) target->WriteXY(name, x, y);
        break;
      }
      case pikXYZ: {
        double x = 0, y = 0, z = 0;
        if (ReadXYZ(name, x, y, z)) target->WriteXYZ(name, x, y, z);
        break;
      }
      case pikXYZM: {
        double x = 0, y = 0, z = 0, m = 0;
        if (ReadXYZM(name, x, y, z, m)) target->WriteXYZM(name, x, y, z, m);
        break;
      }
      case pikIDXY: {
        int32_t id = 0;
        double x = 0, y = 0;
        if (ReadIDXY(name, id, x, y)) target->WriteIDXY(name, id, x, y);
        break;
      }
      case pikIDXYZ: {
        int32_t id = 0;
        double x = 0, y = 0, z = 0;
        if (ReadIDXYZ(name, id, x, y, z)) target->WriteIDXYZ(name, id, x, y, z);
        break;
      }
      case pikIDXYZM: {
        int32_t id = 0;
        double x = 0, y = 0, z = 0, m = 0;
        if (ReadIDXYZM(name, id, x, y, z, m)) target->WriteIDXYZM(name, id, x, y, z, m);
        break;
      }
      case pikXYint: {
        int32_t x = 0, y = 0;
        if (ReadXYint(name, x, y)) target->WriteXYint(name, x, y);
        break;
      }
      default:  // 64-bit integers, OLE pictures, wide strings and unknown kinds are not copied
        break;
    }
  }
}

std::string PropertyNameTo8Bit(std::string_view name) { return Utf8ToCp1251(name); }

// ---- Registry

namespace {

std::mutex gRegistryLock;
std::vector<const TPropertyStreamClass*>& Registry() {
  static std::vector<const TPropertyStreamClass*> classes;
  return classes;
}

}  // namespace

void RegisterPropertyStreamClass(const TPropertyStreamClass* cls) {
  if (!cls) return;
  std::lock_guard lock(gRegistryLock);
  auto& classes = Registry();
  for (const TPropertyStreamClass* c : classes)
    if (c == cls) return;
  classes.push_back(cls);
}

void RegisterPropertyStreamFormats() {
  RegisterPropertyStreamClass(&PropertyStreamOldClass);
  RegisterPropertyStreamClass(&PropertyStreamBinaryClass);
  RegisterPropertyStreamClass(&PropertyStreamXMLClass);
}

const TPropertyStreamClass* DefaultPropertyStreamClass() { return &PropertyStreamOldClass; }

const TPropertyStreamClass* FindPropertyStreamClass(TByteStream& stream, std::string_view streamType) {
  std::vector<const TPropertyStreamClass*> classes;
  {
    std::lock_guard lock(gRegistryLock);
    classes = Registry();
  }
  if (classes.empty()) classes.push_back(&PropertyStreamOldClass);
  for (const TPropertyStreamClass* c : classes) {
    bool valid = false;
    try {
      valid = c->IsValidStream(stream, streamType);
    } catch (...) {
      // A class that cannot read the stream does not claim it.
      valid = false;
    }
    if (valid) return c;
  }
  return nullptr;
}

std::unique_ptr<TPropertyStream> OpenPropertyStream(TByteStream* stream, std::string_view streamType,
                                                    bool loadToMemory, const TPropertyStreamClass* defaultClass) {
  if (!stream) return nullptr;
  const int64_t end = stream->Seek(0, TSeekOrigin::soEnd);
  stream->Seek(0, TSeekOrigin::soBeginning);
  std::unique_ptr<TByteStream> owned;
  TByteStream* use = stream;
  if (loadToMemory && end > 0) {
    std::string bytes(static_cast<size_t>(end), '\0');
    stream->ReadExact(bytes.data(), bytes.size());
    stream->Seek(0, TSeekOrigin::soBeginning);
    owned = std::make_unique<TMemoryByteStream>(bytes);
    use = owned.get();
  }
  const TPropertyStreamClass* cls = FindPropertyStreamClass(*use, streamType);
  if (!cls) cls = defaultClass ? defaultClass : DefaultPropertyStreamClass();
  return cls->Create(*use, streamType, std::move(owned));
}

bool IsValidPropertyStreamFile(const TPropertyStreamClass& cls, const std::string& fileName,
                               std::string_view streamType) {
  TFileByteStream file(fileName, TFileOpenMode::fmOpenRead);
  return cls.IsValidStream(file, streamType);
}

// ---- Progress

namespace {

using TClock = std::chrono::steady_clock;

struct TProgress {
  TProgressState State;
  TClock::time_point StartTick;
  TProgressObservers Observers;
};

TProgress& Progress() {
  static TProgress progress;
  return progress;
}

bool PastFirstTenthSecond() {
  return TClock::now() - Progress().StartTick > std::chrono::milliseconds(100);
}

}  // namespace

void SetProgressObservers(TProgressObservers observers) { Progress().Observers = std::move(observers); }

void ProgressBegin(int32_t max, const std::string& caption, int32_t steps) {
  TProgress& p = Progress();
  if (max < 0) max = 0;
  p.State.Caption = caption;
  if (++p.State.Depth != 1) return;
  p.StartTick = TClock::now();
  p.State.Max = max;
  if (p.Observers.Begin) p.Observers.Begin(max, caption, false);
  p.State.Position = 0;
  p.State.LastShown = 0;
  p.State.Step = steps == 0 ? 0 : steps <= 1 ? 1 : max / steps;
}

void ProgressStep(int32_t position) {
  TProgress& p = Progress();
  if (PastFirstTenthSecond() && p.Observers.Idle) p.Observers.Idle();
  if (p.State.Depth != 1) return;
  if (position < 0) position = 0;
  if (position > p.State.Max) position = p.State.Max;
  ProgressSetPosition(position);
}

void ProgressSetPosition(int32_t position) {
  TProgress& p = Progress();
  p.State.Position = position;
  if (p.State.Step > 0 && position < p.State.LastShown + p.State.Step && !PastFirstTenthSecond()) return;
  p.State.LastShown = position;
  if (p.Observers.Position) p.Observers.Position(position);
}

void ProgressEnd() {
  TProgress& p = Progress();
  if (p.State.Depth == 0) return;
  if (--p.State.Depth == 0 && p.Observers.End) p.Observers.End();
}

TProgressState ProgressState() { return Progress().State; }

}  // namespace zavek
