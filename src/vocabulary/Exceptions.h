#pragma once
// The program's own failure classes. Each derives directly from the root
// `Exception`; none derives from another, so a handler tells them apart by
// class alone. Wrapping follows the root's rule (RaiseWrapped): the new text is
// the routine's message, "\r\n" and the inner text, and the critical class
// `EZavekException` passes through every wrapper unchanged.
#include <string>
#include <utility>

#include "platform/Exception.h"

namespace zavek {

class TOperThreadWorker;

// Critical failure: stops the current operation (and, in the worker pipeline,
// the whole pipeline). Never wrapped.
class EZavekException : public Exception {
 public:
  using Exception::Exception;
  bool IsCritical() const noexcept override { return true; }
  // Raised for a finding in the data whose criticality stops the operation:
  // the control has done its job there, unlike on a failure of the program.
  static EZavekException Finding(const std::string& message) {
    EZavekException e(message);
    e.fFinding = true;
    return e;
  }
  bool IsFinding() const noexcept { return fFinding; }

 private:
  bool fFinding = false;
};

// The current data block (or the whole file, when raised while reading a
// header) cannot be processed and is skipped; the session goes on.
class EExceptionSkipBlock : public Exception {
 public:
  // A worker that rewraps a skip keeps the caught IsSignificantException:
  //   RaiseWrapped<EExceptionSkipBlock>(line, e.IsSignificantException(), worker)
  explicit EExceptionSkipBlock(const std::string& message, bool IsSgn = false,
                               TOperThreadWorker* OTW = nullptr)
      : Exception(message), fIsSignificantException(IsSgn), FOTW(OTW) {}

  // Whether the skip is itself a finding to report.
  bool IsSignificantException() const noexcept { return fIsSignificantException; }
  // The worker whose block failed, or none.
  TOperThreadWorker* OTW() const noexcept { return FOTW; }

 private:
  bool fIsSignificantException;
  TOperThreadWorker* FOTW;
};

// A read or parse error of a data file. Fictive marks the trailing block of
// bad data that the program cuts off itself: its output is not written.
class EParserErrorRead : public Exception {
 public:
  explicit EParserErrorRead(const std::string& message, bool Fict = false)
      : Exception(message), fFictive(Fict) {}

  bool Fictive() const noexcept { return fFictive; }
  void SetFictive(bool value) noexcept { fFictive = value; }

 private:
  bool fFictive;
};

// A key added twice to an index that allows no duplicates. The index maker
// copies its obligatory-child-link flag in as the exception passes through.
class EIndexDublicateException : public Exception {
 public:
  using Exception::Exception;

  // The duplicate key, windows-1251 bytes.
  const std::string& Key() const noexcept { return fKey; }
  void SetKey(std::string value) { fKey = std::move(value); }
  bool ObligatoryChildLink() const noexcept { return fObligatoryChildLink; }
  void SetObligatoryChildLink(bool value) noexcept { fObligatoryChildLink = value; }

 private:
  std::string fKey;
  bool fObligatoryChildLink = false;
};

// A data file's header is wrong.
class EHeaderException : public Exception {
 public:
  using Exception::Exception;
};

// The structure version of a metadata file is unknown or not supported.
class EMetadataVersionError : public Exception {
 public:
  using Exception::Exception;
};

// The metadata file's structure is broken.
class EMetadataStructureError : public Exception {
 public:
  using Exception::Exception;
};

// The logical check of a loaded metadata structure found errors; the text
// holds the collected messages.
class ExceptionCheckCFG : public Exception {
 public:
  using Exception::Exception;
};

// A file cannot be accessed ("Отсутствует доступ к файлу %s").
class ExceptionAccessDenied : public Exception {
 public:
  using Exception::Exception;
};

// A database command of the upload failed.
class ESQLBDException : public Exception {
 public:
  using Exception::Exception;
};

// The database structure does not match the load description.
class EDBStructureError : public Exception {
 public:
  using Exception::Exception;
};

// The XML file with the database connection settings is missing or unreadable.
class EXMLLoadException : public Exception {
 public:
  using Exception::Exception;
};

// The database load description contradicts the metadata.
class ELogicalConsistencyException : public Exception {
 public:
  using Exception::Exception;
};

// A table-creation script of the database upload has a syntax error.
class EScriptCheckException : public Exception {
 public:
  using Exception::Exception;
};

// An archive's format is unknown or not supported.
class EArchiveException : public Exception {
 public:
  using Exception::Exception;
};

// Output carriers cannot be laid out.
class ECarrierCreateException : public Exception {
 public:
  using Exception::Exception;
};

// A file to be placed on an output carrier is missing.
class EMissingFile : public Exception {
 public:
  using Exception::Exception;
};

// A CFG file could not be loaded into a project; the text names the file and
// where the details were logged (in a batch run: the inner message alone).
class TErrorLoadCFGException : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace zavek
