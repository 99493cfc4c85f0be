/*
 * Puts small files on disk and records in memory what a carrier enters in its inventory. A list
 * holds documents, a document holds files, and the arguments of an added file are kept as a plain
 * row that tests read through public members. The handle returned for a file refers to its row, so
 * a number set later through the handle shows up there.
 */
#pragma once
// Helpers of the carrier tests: files on disk, and an in-memory inventory
// standing in for the integrity area's.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "carriers/EDocList.h"

namespace zavek {

inline void WriteTestFile(const std::string& path, const std::string& bytes) {
  // The stream is a temporary that closes at the end of the statement, so the bytes can be read
  // back on return. Binary mode keeps line ends as given, which tests that compare sizes rely on.
  std::ofstream(path, std::ios::binary) << bytes;
}

struct TFakeDocRow {
  std::string Name, Period, Program, Version, Encoding, Description, Hash, ArchHash;
  int ListPos = 0;
  int Num = 0;
};

class TFakeDocFile final : public EDocFile {
 public:
  explicit TFakeDocFile(TFakeDocRow& r) : Row(r) {}
  void SetNum(int Value) override { Row.Num = Value; }
  // A reference, so the row must outlive its handle.
  TFakeDocRow& Row;
};

class TFakeDocFiles final : public EDocFiles {
 public:
  EDocFile& AddFileEDocFile(const std::string& FileName, const std::string& Period, const std::string& ProgramTitle,
                            const std::string& ProgramVersion, const std::string& Encoding,
                            const std::string& Description, const std::string& Hash, const std::string& ArchHash,
                            int ListPos) override {
    // Each row has its own allocation: growth of the vector moves the pointers and not the rows,
    // and earlier handles stay valid. Num stays 0 until SetNum is called.
    Rows.push_back(std::make_unique<TFakeDocRow>(
        TFakeDocRow{FileName, Period, ProgramTitle, ProgramVersion, Encoding, Description, Hash, ArchHash, ListPos, 0}));
    Handles.push_back(std::make_unique<TFakeDocFile>(*Rows.back()));
    return *Handles.back();
  }
  int Count() const override { return static_cast<int>(Rows.size()); }
  std::vector<std::unique_ptr<TFakeDocRow>> Rows;
  std::vector<std::unique_ptr<TFakeDocFile>> Handles;
};

class TFakeDoc final : public EDoc {
 public:
  void SetId(const std::string& Value) override { Id = Value; }
  void SetTitle(const std::string& Value) override { Title = Value; }
  EDocFiles& Files() override { return FilesList; }
  std::string Id, Title;
  int Position = 0;
  TFakeDocFiles FilesList;
};

class TFakeDocs final : public EDocs {
 public:
  EDoc& AddDoc(const std::string& Title, int Position) override {
    Docs.push_back(std::make_unique<TFakeDoc>());
    Docs.back()->Title = Title;
    Docs.back()->Position = Position;
    return *Docs.back();
  }
  EDoc* GetItemById(const std::string& Id) override {
    // The first match wins. AddDoc leaves Id empty, so a new document is found by its identifier
    // only after SetId.
    for (auto& d : Docs)
      if (d->Id == Id) return d.get();
    return nullptr;
  }
  int Count() const override { return static_cast<int>(Docs.size()); }
  // An index out of range throws; a negative one turns into a huge size_t and throws as well.
  EDoc& Get(int Index) override { return *Docs.at(static_cast<size_t>(Index)); }
  std::vector<std::unique_ptr<TFakeDoc>> Docs;
};

class TFakeDocList final : public EDocList {
 public:
  EDocs& GetDocs() override { return Docs; }
  void SetCarrierMode(bool Value) override { CarrierMode = Value; }
  TFakeDocs Docs;
  bool CarrierMode = true;
};

}  // namespace zavek
