// The sample delivery's files, fault list and batch parameters agree with
// each other, with the generator and with the CFG: a fault list that names a
// message text the program never writes, or a parameters file naming a file
// the delivery lacks by accident, would make the end-to-end check meaningless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "metadata/catalog/ReservedMessages.h"
#include "SampleSupport.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDOTables.h"

#include "platform/Cp1251.h"
#include "services/AppINI.h"
#include "services/LibraryLoad.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;

const fs::path kSample = fs::path(ZAVEK_TEST_DATA_DIR) / ".." / ".." / "resources" / "Sample";

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct TFault {
  std::string File, Record, Field, Text;
  int Code = 0;
};

std::vector<TFault> ReadFaults() {
  std::istringstream in(ReadBytes(kSample / "faults.tsv"));
  std::vector<TFault> out;
  std::string line;
  std::getline(in, line);  // the title row
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream row(line);
    while (std::getline(row, cell, '\t')) cells.push_back(cell);
    if (cells.size() != 6) ADD_FAILURE() << "a fault row needs six cells: " << line;
    if (cells.size() < 5) continue;
    out.push_back({cells[0], cells[1], cells[2], cells[4], std::atoi(cells[3].c_str())});
  }
  return out;
}

TEST(SampleDelivery, CommittedFilesAreWhatTheGeneratorWrites) {
  if (std::system("python3 --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  TTempFolder dir("sample");
  const std::string cmd = "python3 '" + (kSample / "make_sample.py").string() + "' '" + dir.Path() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir.Path())) {
    SCOPED_TRACE(e.path().filename().string());
    ++files;
    EXPECT_EQ(ReadBytes(e.path()), ReadBytes(kSample / "delivery" / e.path().filename()));
  }
  EXPECT_EQ(files, 4);
}

TEST(SampleDelivery, FaultListTextsAreTheProgramsOwn) {
  TCheckedFacade f;
  TMetadataTAMBRIX& md = f.MD;
  ASSERT_TRUE(md.LoadMetadataForDesigned((kSample / "Sample.cfg").string(), false, true, false));
  std::map<int, std::string> cfgTexts;
  std::set<int> stopping;
  for (int d = 0; d < md.Metadata()->Datasets().GetCount(); ++d)
    for (const auto& e : md.Metadata()->Datasets().Items(d)->Errors().Items()) {
      cfgTexts[e->ErrorCode] = Cp1251ToUtf8(e->Description);
      if (static_cast<int>(e->CriticalESD()) == 3) stopping.insert(e->ErrorCode);
    }
  std::map<int, std::string> reserved;
  for (const TReservedMessageRow& row : ReservedMessageTable) reserved[row.Code] = row.Description;

  const std::vector<TFault> faults = ReadFaults();
  ASSERT_GE(faults.size(), 20u);
  std::set<int> rulesPlanted;
  for (const TFault& fault : faults) {
    SCOPED_TRACE(fault.File + " " + fault.Record + " " + std::to_string(fault.Code));
    if (fault.Code >= 20000) {
      ASSERT_TRUE(cfgTexts.count(fault.Code));
      EXPECT_EQ(cfgTexts[fault.Code].rfind(fault.Text, 0), 0u) << cfgTexts[fault.Code];
      rulesPlanted.insert(fault.Code);
    } else {
      ASSERT_TRUE(reserved.count(fault.Code));
      EXPECT_EQ(reserved[fault.Code], fault.Text);
    }
    // Only the file the delivery is meant to lack is absent.
    EXPECT_EQ(fs::exists(kSample / "delivery" / fault.File), fault.Code != 502);
  }
  // Every rule message of the CFG is planted at least once, except one that
  // stops the operation: planted, it would end the check of its file before
  // the faults after it, and the batch run with a failure.
  for (const auto& [code, text] : cfgTexts) EXPECT_NE(rulesPlanted.count(code), stopping.count(code)) << code;
}

TEST(SampleDelivery, ParametersFileNamesTheSampleAndItsFiles) {
  TMDAppINIRoot root;
  root.CompleteDefaults();
  ASSERT_TRUE(root.LoadFromFile((kSample / "Sample.xml").string()));
  EXPECT_TRUE(fs::exists(kSample / root.Params().GetParamByCode(MPR_AUTO_METADATAFILE)->ValS));
  EXPECT_EQ(root.Params().GetParamByCode(MPR_DIRECTORY_OUT)->ValS, "out");
  ASSERT_NE(root.Operations(), nullptr);
  struct Case {
    int npp;
    const char* dataset;
    std::vector<std::string> files;
  } cases[] = {
      {1, "KO_CLIENTS", {"delivery/CL_20250301.XML"}},
      {2, "KO_ACCOUNTS", {"delivery/ACC_20250301.TXT"}},
      {2, "KO_CLIENTS", {"delivery/CL_20250301.XML"}},
      {3, "KO_RATES", {"delivery/RT_20250301.DBF", "delivery/RT_20250302.DBF"}},
      {4, "KO_RATES", {"delivery/RT_20250303.DBF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.npp) + " " + c.dataset);
    TMDSesINIOperation* op = root.Operations()->GetOperationByNPP(c.npp);
    ASSERT_NE(op, nullptr);
    TMDSesINIDataSetKO* ds = op->GetDataSetKOByID(c.dataset);
    ASSERT_NE(ds, nullptr);
    std::vector<std::string> files;
    for (int i = 0; i < ds->GetFiles().Count(); ++i)
      files.push_back(dynamic_cast<TMDSesINIFile*>(ds->GetFiles().Items(i))->FileName);
    EXPECT_EQ(files, c.files);
    for (const std::string& f : files) EXPECT_EQ(fs::exists(kSample / f), f != "delivery/RT_20250303.DBF") << f;
  }
}

TEST(SampleDelivery, EveryFileIsRestoredFromTheProgramByteForByte) {
  TTempFolder dir("sample");
  TCapturedLog log;
  std::vector<fs::path> files = {kSample / "Sample.cfg", kSample / "Sample.xml"};
  for (const auto& e : fs::directory_iterator(kSample / "delivery")) files.push_back(e.path());
  ASSERT_EQ(files.size(), 7u);
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.filename().string());
    const std::string target = dir.File(f.filename().string());
    ASSERT_TRUE(RestoreFileFromResource(target)) << ResourceNameOf(target) << " " << (log.Entries.empty() ? "" : log.Entries.back().Text);
    EXPECT_EQ(ReadBytes(target), ReadBytes(f));
  }
}

}  // namespace
}  // namespace zavek
