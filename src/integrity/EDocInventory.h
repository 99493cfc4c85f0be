#pragma once
// The electronic inventory of a carrier: its documents (data sets) with the
// files that make them up, and the field descriptions of a data sample. The
// inventory templates ("invtempled.dat", "invtemplvnd.dat") read it by the
// class names "EDocList", "EDocs", "EDoc", "EDocFiles", "EDocFile",
// "EDocAttributes" and "EDocAttribute"; carriers and master file links fill
// it through the interfaces of carriers/EDocList.h.
//
//   TEDocList list;
//   TEDoc& doc = list.Documents().AddDocument("Счета", -1);
//   doc.FileList().AddFileEDocFile("a.xml", "01.01.2020-31.03.2020", ...);
//   doc.GetPeriod();  // "[01.01.2020 - 31.03.2020]"
//
// Texts are UTF-8; the renderer writes them in the 8-bit code page.
#include <cstdint>
#include <string>

#include "carriers/EDocList.h"
#include "reports/MDSource.h"

namespace zavek {

class TEDocFile final : public TMDSource, public EDocFile {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  void SetNum(int Value) override { AbsNumber = Value; }

  std::string FileName, PBDate, PLDate, SoftwareTitle, SoftwareVersion, Encoding, Description, Hash, ArchHash;
  int32_t SortPos = 0;
  int32_t AbsNumber = 0;
};

class TEDocFiles final : public TMDSource, public EDocFiles {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  // Appended, never sorted. The period splits at its first "-"; without one
  // the whole text is the last day. An encoding of two characters or fewer
  // (", " when the file has none) stays empty.
  TEDocFile& AddFileEDocFile(const std::string& FileName, const std::string& Period, const std::string& SoftwareTitle,
                             const std::string& SoftwareVersion, const std::string& Encoding,
                             const std::string& Description, const std::string& Hash, const std::string& ArchHash,
                             int InsPos) override;
  int Count() const override { return TMDSource::Count(); }
  TEDocFile& File(int Index) const;
};

class TEDoc final : public TMDSource, public EDoc {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TEDoc();

  // The document's identifier is also its object identifier, so that the
  // documents can be searched by it.
  void SetId(const std::string& Value) override;
  void SetTitle(const std::string& Value) override { Title = Value; }
  TEDocFiles& Files() override { return FileList(); }
  TEDocFiles& FileList() const;

  // "[first day - last day]" over the files, "(Период не определен)" when a
  // file's period is "x", empty for a virtual data set.
  std::string GetPeriod() const;

  std::string IdDoc;
  std::string Title;
  int32_t fIndex = 0;  // the sort key among the documents

 private:
  void IgnorePeriod(const std::string&) {}
  friend struct TEDocProps;
};

class TEDocs final : public TMDSource, public EDocs {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  // Sort key Index, or the number of documents held when Index is -1; the
  // documents stay ordered by key.
  TEDoc& AddDocument(const std::string& Title, int Index);
  EDoc& AddDoc(const std::string& Title, int Position) override { return AddDocument(Title, Position); }
  EDoc* GetItemById(const std::string& Id) override;
  using TMDSource::GetItemById;
  int Count() const override { return TMDSource::Count(); }
  EDoc& Get(int Index) override { return Document(Index); }
  TEDoc& Document(int Index) const;
  // Takes over a document (a clone from another inventory) at the end,
  // whatever its key.
  TEDoc& Append(std::unique_ptr<TEDoc> Doc);
};

class TEDocAttribute final : public TMDSource {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  // Each value setter also tells whether the value is there.
  void SetP_4_2_10(const std::string& Value) { Set(P_4_2_10, P_4_2_10_isNotEmpty, Value); }
  void SetP_4_2_11(const std::string& Value) { Set(P_4_2_11, P_4_2_11_isNotEmpty, Value); }
  void SetP_4_2_12(const std::string& Value) { Set(P_4_2_12, P_4_2_12_isNotEmpty, Value); }
  void SetP_4_2_13(const std::string& Value) { Set(P_4_2_13, P_4_2_13_isNotEmpty, Value); }
  void SetP_4_2_14(const std::string& Value) { Set(P_4_2_14, P_4_2_14_isNotEmpty, Value); }

  std::string AttributeId, Description, AttributeType, Capacity, Dimension;
  std::string P_4_2_10, P_4_2_11, P_4_2_12, P_4_2_13, P_4_2_14;
  bool P_4_2_10_isNotEmpty = false, P_4_2_11_isNotEmpty = false, P_4_2_12_isNotEmpty = false,
       P_4_2_13_isNotEmpty = false, P_4_2_14_isNotEmpty = false;

 private:
  static void Set(std::string& Field, bool& NotEmpty, const std::string& Value) {
    Field = Value;
    NotEmpty = !Value.empty();
  }
};

class TEDocAttributes final : public TMDSource {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TEDocAttribute& AddAttribute(const std::string& AttributeId, const std::string& Description,
                               const std::string& AttributeType, const std::string& Capacity,
                               const std::string& Dimension);
  TEDocAttribute* Find(const std::string& AttributeId) const;
};

class TEDocList final : public TMDSource, public EDocList {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TEDocList();

  EDocs& GetDocs() override { return Documents(); }
  void SetCarrierMode(bool Value) override { CarrierMode = Value; }
  TEDocs& Documents() const;
  TEDocAttributes& Attributes() const;

  // The underscore runs are blanks to be filled in by hand on the printed
  // form when no value is known.
  std::string ListDateDay = "____", ListDateMonth = "________", ListDateYear = "______";
  std::string KOFullName;
  std::string InformationCarrierNumber = std::string(30, '_'), InformationCarrierType = std::string(30, '_');
  std::string AVSoftwareTitle;
  std::string AVSoftwareDay = "____", AVSoftwareMonth = "_________", AVSoftwareYear = "_____";
  std::string KOLeaderPost, KOLeaderName, KOAccountantPost, KOAccountantName, KOWorkerPost, KOWorkerName;
  std::string WorkGroupLeaderPost, WorkGroupLeaderName;
  bool CarrierMode = false;
  std::string P_4_1_4, FMTFILE;
  bool FMTFILE_XML = false, FMTFILE_TXT = false;
  std::string P_1_2_2_2, P_1_2_3, P_1_2_4, P_1_2_5, P_1_2_7, P_1_2_8, P_1_2_9, P_1_2_10;
  bool P_1_2_10_isArray = false;
};

// Registers the seven classes under their names, once, so that documents can
// be cloned and report objects created by class name.
void RegisterEDocListClasses();

}  // namespace zavek
