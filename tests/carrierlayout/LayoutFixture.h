#pragma once
// Finished sessions made in code for the carrier-layout tests: one external
// data set, one operation link whose reference links the session's files,
// and the files themselves (random bytes) in a source folder. The compressor
// stores the file as it is, so a packed file is exactly as large as its
// source and capacities can be counted in bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Common/system/Base64FileList.h"
#include "Common/system/ShellHelpers.h"
#include "TestSupport.h"
#include "carrierlayout/CarrierLayout.h"
#include "platform/FileIO.h"
#include "project/DataSetKO.h"
#include "project/DatasetURL.h"
#include "carriers/MDCarrier.h"
#include "carriers/MasterFileLink.h"

namespace zavek::test {

class TStoreCompressor final : public ICarrierCompressor {
 public:
  void Zip(const std::string& Source, const std::string& Archive, int64_t) override {
    Packed.push_back(Source);
    Archives.push_back(Archive);
    std::filesystem::copy_file(Source, Archive);
    if (AfterZip) AfterZip();
  }
  void BreakProcessZip() override { Broken = true; }
  std::vector<std::string> Packed;
  std::vector<std::string> Archives;  // where each was packed to
  std::function<void()> AfterZip;
  bool Broken = false;
};

// The hash of a file: its size and first byte, enough to tell files apart.
class TSizeHashTool final : public IFileHashTool {
 public:
  std::string CalcFileHashByTool(const std::string& filePath, uint8_t) override {
    const std::string bytes = ReadWholeFile(filePath);
    return std::to_string(bytes.size()) + "-" + std::to_string(bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]));
  }
};

class TTestHost final : public ICarrierLayoutHost {
 public:
  ICarrierCompressor& Compressor() override { return Zipper; }
  TMDReport* ReportMakerED() override { return ED; }
  TMDReport* ReportMakerExpansion() override { return Expansion; }
  IFileHashTool& HashTool() override { return *Tool; }
  ICarrierFreeSpace* FreeSpace() override { return Space; }
  TStoreCompressor Zipper;
  ICarrierFreeSpace* Space = nullptr;
  TMDReport* ED = nullptr;
  TMDReport* Expansion = nullptr;
  TSizeHashTool Hash;
  IFileHashTool* Tool = &Hash;
};

struct TSourceFile {
  std::string Name;
  int64_t Size;
  bool Corrupted = false;
};

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDeletableRoots({Tmp.Path()});
    Src = Tmp.File("src/in/");
    Root = Tmp.File("_OutCD/01.02.2026 10.30.00/");
    std::filesystem::create_directories(Src);
    std::filesystem::create_directories(Temp);
    Run.SetRootDir(Root);
    Run.TempDir = Temp;
    Run.Host = &Host;
    Run.FCarrierName = CarrierNamePrefix(estCD);
    Run.fMasterCarrierSize = CarrierCapacity(estCD) / 1024;
  }
  void TearDown() override { SetDeletableRoots({}); }

  void WriteRandom(const std::string& Path, int64_t Size) {
    std::string bytes(static_cast<size_t>(Size), '\0');
    for (char& c : bytes) c = static_cast<char>(Rng());
    WriteFileAtomic(Path, bytes);
  }

  // A session whose one external data set "K" (a data set of Kind) links the
  // files, each written into Src.
  TMDLocationItemProjects& AddSession(const std::vector<TSourceFile>& Files, enumTypeDataset Kind = tdESD,
                                      const std::string& DSName = "K") {
    TMDLocationItemProjects& item = Sessions.AddItemProjects();
    item.TempDir = Temp;
    item.fRootDir = Root;
    item.SourceProjectPath = Tmp.File("session" + std::to_string(Sessions.Count()) + "/");
    std::filesystem::create_directories(item.SourceProjectPath);
    AddDataSet(item, Files, Kind, DSName);
    return item;
  }

  TMDDatasetURL& AddDataSet(TMDLocationItemProjects& item, const std::vector<TSourceFile>& Files, enumTypeDataset Kind,
                            const std::string& DSName) {
    auto& ko = item.Project().Project().ListDSKO().AddNew<TMDDataSetKO>();
    ko.SetMDName(DSName);
    ko.SetMDCaption(DSName + " caption");
    ko.TypeDatasetKO = Kind;
    TMDDSLink& link = item.Project().Links().AddNew<TMDDSLink>();
    auto& ref = link.ListDatasetURL().AddNew<TMDDatasetURL>();
    ref.DatasetID = ko.Id();
    ref.DatasetType = kTypeDataSetKO;
    TMDCollectCarrier& carriers = item.CarrierSession().CollectCarrier();
    TMDCarrier& carrier = carriers.Count() ? carriers.GetItemCarrier(0) : carriers.AddCarrier("A1", "", Src, false, false, {}, nullptr);
    for (const TSourceFile& f : Files) {
      if (!std::filesystem::exists(Src + f.Name)) WriteRandom(Src + f.Name, f.Size);
      TMDFile* file = carrier.AddFile(Src + f.Name, "", "", true, f.Size, Src, "", false);
      EXPECT_NE(file, nullptr) << f.Name;
      file->SetCorrupted(f.Corrupted);
      file->SetHashCalc("hash-" + f.Name);
      file->SetCheckDateInterval("01.01.2020-31.03.2020");
      ref.CollectFilesMaster().AddFile(file, nullptr);
    }
    return ref;
  }

  // Collects and places every session.
  void Place() {
    Sessions.PrepareFileList(LongPaths);
    for (int i = 0; i < Sessions.Count(); ++i) Run.LocateProject(*Sessions.GetItemProjects(i), 0);
  }

  TMDCollectCarrier& Carriers() { return Run.OutCarrierSession().CollectCarrier(); }
  // "CD1: a.dat b.dat" per carrier, files in their order on it.
  std::vector<std::string> Layout() {
    std::vector<std::string> out;
    for (int i = 0; i < Carriers().Count(); ++i) {
      TMDCarrier& c = Carriers().GetItemCarrier(i);
      std::string line = c.Id() + (c.BigSize ? " big:" : ":");
      for (int k = 0; k < c.Count(); ++k)
        if (TMDFile* f = c.GetItemFile(k)) line += " " + f->Name();
      out.push_back(line);
    }
    return out;
  }
  static TMDFile& FirstFile(const TMDCarrier& c) {
    for (int k = 0; k < c.Count(); ++k)
      if (TMDFile* f = c.GetItemFile(k)) return *f;
    throw std::runtime_error("carrier without files");
  }
  // The place of a packed source file on a carrier folder.
  std::string Placed(const std::string& CarrierFolder, const std::string& Name) const {
    return Root + CarrierFolder + "/" + Src.substr(1) + Name + ".zip";
  }

  TTempFolder Tmp{"layout"};
  std::string Temp = Tmp.File("Temp/");  // the run's service folder
  std::string Src, Root;
  std::mt19937 Rng{42};
  TTestHost Host;
  TMDLocationCollectProjects Sessions;
  TMDLocationProjects Run;
  TLongPathList LongPaths;
};

}  // namespace zavek::test
