#pragma once
// The XML property-stream format: the whole store is one XML document in
// windows-1251, its root element named by the stream type ("PropertyStream"
// when none is given). A directory is an element, an item an element whose
// value lies in attributes ("Value", "Data" and "Size", "X" ...). The
// format records no kinds: every item reports kind 255.
//
// The document is read whole when the object is created over a stream and
// written back whole by Save. A change is never lost silently: Save raises
// when the write fails, and an object destroyed with unsaved changes saves
// them and reports a failure to the program log.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Common/propstream/PropertyStream.h"
#include "platform/XmlTree.h"

namespace zavek {

class TStringPack;

class TPropertyStreamXML final : public TPropertyStream {
 public:
  // Loads the document from the stream's position on, or starts a new one
  // when nothing follows it. A document that does not parse, or declares an
  // entity or an external DTD, or lacks the root element, is refused with
  // the stream-structure message.
  TPropertyStreamXML(TByteStream& stream, std::string streamType, std::unique_ptr<TByteStream> owned = nullptr);
  ~TPropertyStreamXML() override;

  // Parses the rest of the stream and answers whether its root element has
  // the expected name; the position stays, and nothing raises.
  static bool IsValidStream(TByteStream& stream, std::string_view streamType);

  // Writes the document at the position the stream had at creation and cuts
  // the stream after it; nothing when no write changed it. Raises on failure.
  void Save();
  bool Modified() const { return FModified; }

  int32_t GetCount() override;
  void OpenRoot() override;
  void CreateDir(std::string_view name) override;
  bool OpenDir(std::string_view name) override;
  bool Close() override;
  // Does nothing in this format.
  void Clear() override {}

  void WriteInteger(std::string_view name, int32_t value, int32_t defaultValue) override;
  int32_t ReadInteger(std::string_view name, int32_t defaultValue) override;
  void WriteInt64(std::string_view name, uint64_t value, uint64_t defaultValue) override;
  uint64_t ReadInt64(std::string_view name, uint64_t defaultValue) override;
  void WriteBoolean(std::string_view name, bool value, bool defaultValue) override;
  bool ReadBoolean(std::string_view name, bool defaultValue) override;
  void WriteString(std::string_view name, std::string_view value, std::string_view defaultValue) override;
  std::string ReadString(std::string_view name, std::string_view defaultValue) override;
  void WriteWideString(std::string_view name, std::string_view value, std::string_view defaultValue) override;
  std::string ReadWideString(std::string_view name, std::string_view defaultValue) override;
  void WriteDoubleDirect(std::string_view name, double value) override;
  double ReadDouble(std::string_view name, double defaultValue) override;
  void WriteImage(std::string_view name, const TGraphicData& graphic) override;
  bool ReadImage(std::string_view name, TGraphicData& graphic) override;
  void WriteBinary(std::string_view name, const void* data, int32_t size) override;
  bool ReadBinary(std::string_view name, void* data, int32_t size) override;
  void WriteGUID(std::string_view name, const TGuidBytes& guid) override;
  bool ReadGUID(std::string_view name, TGuidBytes& guid) override;
  void WriteDate(std::string_view name, double value, double defaultValue) override;
  double ReadDate(std::string_view name, double defaultValue) override;
  void WriteXYint(std::string_view name, int32_t x, int32_t y) override;
  bool ReadXYint(std::string_view name, int32_t& x, int32_t& y) override;
  void WriteRect(std::string_view name, const TRect& r) override;
  TRect ReadRect(std::string_view name) override;
  void WriteModelRect(std::string_view name, const TModelRect& r) override;
  TModelRect ReadModelRect(std::string_view name) override;
  void WriteParallelogram(std::string_view name, const TParallelogram& p) override;
  TParallelogram ReadParallelogram(std::string_view name) override;
  void WriteModelParallelogram(std::string_view name, const TModelParallelogram& p) override;
  TModelParallelogram ReadModelParallelogram(std::string_view name) override;

  bool GetItemInfo(int32_t index, uint8_t& kind, std::string& name) override;
  int32_t GetItemSize(std::string_view name) override;
  bool ItemExists(std::string_view name) override;

 protected:
  // Each coordinate an attribute of its own, written only when it is not 0.
  void WriteCoordinates(std::string_view name, uint8_t kind, const int32_t* id, const double* v, int n) override;
  bool ReadCoordinates(std::string_view name, uint8_t kind, int32_t* id, double* v, int n) override;

 private:
  // The open directory; refuses the state without one.
  TXmlElement& Current();
  // Adds an item element (the name must be a valid XML name).
  TXmlElement& AddItem(std::string_view name);
  const TXmlElement* Find(std::string_view name);
  void Open(TXmlElement& element);

  std::unique_ptr<TByteStream> FOwned;
  TByteStream& FStream;
  int64_t FStreamPosOnCreate = 0;
  bool FModified = false;
  TXmlTree FXML;
  TXmlElement* FCurrentNode = nullptr;
  bool FAtDocument = false;  // the root was closed: the document node is current
  std::unique_ptr<TStringPack> FNames;
  std::vector<std::unique_ptr<TStringPack>> FNamesStack;
};

// The number text of the format: 15 significant digits in fixed notation,
// cut and without trailing zeros ("3.14159", "2", "0.000123456789"); an
// exponent form above 15 integer digits. Independent of the locale.
std::string FloatToCompactStrDot(double value);
// The number of the text ("." decimal point, exponent allowed), else def.
double ValToFloatDef(std::string_view text, double def);
// The packed text of bytes: a zlib stream at the highest level written as
// letters 'A'..'s', three per two bytes; and back into exactly count bytes.
std::string PackBinaryText(std::string_view bytes);
bool UnpackBinaryText(std::string_view text, size_t count, std::string& out);

// The registry entry of the XML format.
extern const TPropertyStreamClass PropertyStreamXMLClass;

}  // namespace zavek
