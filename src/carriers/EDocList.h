#pragma once
// What carriers and master file links need of the electronic-document
// inventory: documents found by identifier or appended, and file rows
// appended to a document. The inventory itself (its model and its page
// "attachED.html") belongs to the integrity area, which implements these.
//
// Row texts are HTML fragments: whoever fills a row escapes the names it
// puts there, so the page writer copies them as they stand.
#include <string>

namespace zavek {

class EDocFile {
 public:
  virtual ~EDocFile() = default;
  // The running number shown in the row.
  virtual void SetNum(int Value) = 0;
};

class EDocFiles {
 public:
  virtual ~EDocFiles() = default;
  virtual EDocFile& AddFileEDocFile(const std::string& FileName, const std::string& Period,
                                    const std::string& ProgramTitle, const std::string& ProgramVersion,
                                    const std::string& Encoding, const std::string& Description,
                                    const std::string& Hash, const std::string& ArchHash, int ListPos) = 0;
  virtual int Count() const = 0;
};

class EDoc {
 public:
  virtual ~EDoc() = default;
  virtual void SetId(const std::string& Value) = 0;
  virtual void SetTitle(const std::string& Value) = 0;
  virtual EDocFiles& Files() = 0;
};

class EDocs {
 public:
  virtual ~EDocs() = default;
  virtual EDoc& AddDoc(const std::string& Title, int Position) = 0;
  // nullptr when no document has the identifier.
  virtual EDoc* GetItemById(const std::string& Id) = 0;
  virtual int Count() const = 0;
  virtual EDoc& Get(int Index) = 0;
};

class EDocList {
 public:
  virtual ~EDocList() = default;
  virtual EDocs& GetDocs() = 0;
  // Set when a carrier's files are entered, cleared for a session's inventory.
  virtual void SetCarrierMode(bool Value) = 0;
  // The file rows of all documents.
  int FileCount() {
    int n = 0;
    for (int i = 0; i < GetDocs().Count(); ++i) n += GetDocs().Get(i).Files().Count();
    return n;
  }
};

}  // namespace zavek
