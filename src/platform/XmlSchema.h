#pragma once
// Validation of XML documents against XSD schemas (libxml2).
//
// A TXmlSchema is compiled once from a list of schema files and is then shared
// read-only by any number of validating readers, each on its own thread. A
// TXmlValidatingReader streams one document at a time through the parser with
// the schema validator plugged into its events: nothing is built in memory,
// so files of any size are read in bounded space.
//
//   TXmlSchema schema({"/cfg/main.xsd"});           // raises EXmlSchemaError
//   TXmlValidatingReader reader(schema, handler);   // one per thread
//   bool whole = reader.ValidateFile("/in/a.xml");  // findings go to handler.Report
//
// Documents and schemas come from outside, so the reads are safe: nothing is
// fetched over the network, no DTD is loaded and no entity is expanded; a
// schema file with a document type declaration is refused before the schema
// compiler (which would substitute entities) ever sees it.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Exception.h"

namespace zavek {

// A schema file that cannot be read or compiled: the file, the parser's
// reason and the line of the file the reason points at (empty when unknown).
class EXmlSchemaError : public Exception {
 public:
  EXmlSchemaError(std::string path, std::string reason, std::string source)
      : Exception(reason), FPath(std::move(path)), FReason(std::move(reason)), FSource(std::move(source)) {}
  const std::string& Path() const { return FPath; }
  const std::string& Reason() const { return FReason; }
  const std::string& Source() const { return FSource; }

 private:
  std::string FPath, FReason, FSource;
};

// One schema document of a compiled set, in the order in which it was
// loaded: a document's imports and includes before the document itself.
struct TXmlSchemaFile {
  std::string Path;       // as reached: a listed name, or resolved against its importer's folder
  std::string Namespace;  // the namespace it was added under: an import's, empty for a listed file
};

class TXmlSchema {
 public:
  // Loads the files in order, each with every schema it imports, includes or
  // redefines (all of them, a document's references in document order), and
  // compiles them into one set. A reference "file:///p" names the file "/p";
  // any other relative one lies in the folder of its importer. Raises
  // EXmlSchemaError for the first document that cannot be read or parsed,
  // that declares a document type, or for a set that does not compile.
  explicit TXmlSchema(const std::vector<std::string>& files);
  ~TXmlSchema();
  TXmlSchema(const TXmlSchema&) = delete;
  TXmlSchema& operator=(const TXmlSchema&) = delete;

  // Every document read, each once, in load order.
  const std::vector<TXmlSchemaFile>& Files() const { return FFiles; }

 private:
  friend class TXmlValidatingReader;
  void* FSchema = nullptr;  // the compiled set, read-only once built
  std::vector<TXmlSchemaFile> FFiles;
};

// The weight of a finding, as the parser and the validator grade them.
enum TXmlReportLevel { xrlWarning, xrlError, xrlFatal };

// One finding of a validating read. Code is libxml2's number of the finding;
// Message is UTF-8 without a trailing line break, valid during the call only.
struct TXmlReport {
  TXmlReportLevel Level;
  int Code;
  int Line;
  int Column;
  std::string_view Message;
};

// The code of the fatal report that a read ended by Stop delivers.
extern const int kXmlStoppedCode;

// The events a validating read delivers, on the reading thread. A handler
// raises nothing: a failure it meets it keeps for itself.
class IXmlValidationHandler {
 public:
  virtual ~IXmlValidationHandler() = default;
  virtual void EndElement() {}
  virtual void EndDocument() {}
  virtual void Report(const TXmlReport& report) = 0;
};

class TXmlValidatingReader {
 public:
  TXmlValidatingReader(const TXmlSchema& schema, IXmlValidationHandler& handler);
  ~TXmlValidatingReader();
  TXmlValidatingReader(const TXmlValidatingReader&) = delete;
  TXmlValidatingReader& operator=(const TXmlValidatingReader&) = delete;

  // Validates the file, read in pieces. True when the document was read to
  // its end and is well formed (it may still have failed validation: the
  // handler has the reports); false when the parser gave up or Stop was
  // called. Raises Exception when the file cannot be opened or read.
  bool ValidateFile(const std::string& path);
  // The same over a document in memory; the name appears in reports only.
  bool Validate(const char* data, size_t size, const std::string& documentName);

  // Called from a handler's event: the read ends with a fatal report of code
  // kXmlStoppedCode and no further events.
  void Stop();

 private:
  template <class Feed>
  bool Run(const std::string& documentName, Feed&& feed);

  const TXmlSchema& FSchema;
  IXmlValidationHandler& FHandler;
  struct TXmlValidationRun* FRun = nullptr;  // the read in progress
};

}  // namespace zavek
