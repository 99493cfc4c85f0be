// What the writer writes, the reader reads back: files read with the
// program's builders and written again come out as the same bytes, in the
// newest structure version and in every older one open for saving.
#include <filesystem>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MDReader.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/cfg/MetadataDefault.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDOTables.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

const std::string kData = ZAVEK_TEST_DATA_DIR;
const std::string kDefaultCfg = kData + "/../../resources/Metadata/Default.cfg";

class WriterRoundTrip : public ::testing::Test {
 protected:
  // Every reader here, the one "-MDEF" makes included, builds the model with
  // the program's builders.
  static void SetUpTestSuite() { before = SetDefaultMDCreaterFactory(&MakeMDCreater); }
  static void TearDownTestSuite() { SetDefaultMDCreaterFactory(std::move(before)); }
  static inline TMDCreaterFactory before;
  TAppParams appParams;

  // The file read into a new model; the reader's warning and version kept.
  std::unique_ptr<TMDOMetadata> Read(const std::string& path) {
    auto md = std::make_unique<TMDOMetadata>(appParams);
    TMDReader reader;
    error = ErrorOf([&] { reader.Read(path, md.get(), MDIAttrChOffNone, false); });
    version = reader.MDInfo().Info();
    warning = reader.FindWarning();
    return md;
  }
  std::unique_ptr<TMDOMetadata> ReadText(const std::string& text) {
    const std::string path = dir.File("in.cfg");
    WriteFileAtomic(path, text);
    return Read(path);
  }
  static std::string Written(const TMDOMetadata& md, PMDIStructVer ver) {
    TMDSaver saver;
    saver.Init(const_cast<TMDOMetadata*>(&md), ver, "");
    saver.SaveSections(md);
    return saver.Text();
  }

  TTempFolder dir{"roundtrip"};
  std::string error;
  std::string warning;
  PMDIStructVer version = nullptr;
};

// The shipped default file and the fixture with a comment on every section
// and row and every escape kind are written as the writer writes: reading
// and writing them again gives their bytes.
TEST_F(WriterRoundTrip, WrittenFilesWriteBackToTheirBytes) {
  for (const std::string& path : {kDefaultCfg, kData + "/metadata/cfg/writer/comments.cfg"}) {
    SCOPED_TRACE(path);
    auto md = Read(path);
    ASSERT_EQ(error, "(no exception)");
    EXPECT_EQ(warning, "");
    EXPECT_EQ(version, MDIHist().StructVerLast());
    EXPECT_EQ(Written(*md, MDIHist().StructVerLast()), ReadWholeFile(path));
  }
}

// The reader's complete fixture, with its escaped constant value made plain
// (see the disabled case below): it is written by hand, with empty values
// the reader fills with defaults, sections in another order and blank lines.
// One save settles it; from then on reading and writing changes nothing.
std::string FullFixture() {
  std::string text = ReadWholeFile(kData + "/metadata/cfg/full31.cfg");
  const size_t at = text.find("1;$SEP;STRING;a\\;b  ");
  if (at != std::string::npos) text.replace(at, 20, "1;$SEP;STRING;a b  ");
  return text;
}

TEST_F(WriterRoundTrip, TheFullFixtureSettlesAfterOneSave) {
  auto md = ReadText(FullFixture());
  ASSERT_EQ(error, "(no exception)");
  const std::string first = Written(*md, MDIHist().StructVerLast());
  auto again = ReadText(first);
  ASSERT_EQ(error, "(no exception)");
  EXPECT_EQ(warning, "");
  EXPECT_EQ(Written(*again, MDIHist().StructVerLast()), first);
}

// A constant's value holds escapable characters: written back as it stood,
// never escaped twice (which the reader would split into more columns).
TEST_F(WriterRoundTrip, AConstantWithEscapesWritesBackUnchanged) {
  const std::string row = "1;$C;STRING;a\\;b\\/c\\t\\r\\n\\0\\1";
  std::string text = ReadWholeFile(kData + "/metadata/cfg/writer/comments.cfg");
  text.replace(text.find("1;$C;STRING;abc"), 15, row);
  auto md = ReadText(text);
  ASSERT_EQ(error, "(no exception)");
  EXPECT_EQ(Written(*md, MDIHist().StructVerLast()), text);
}

// The parts of the model in the sections a version lacks, emptied so that
// the model fits the version.
struct TTrim {
  TMDISectionKind kind;
  void (*clear)(TMDOMetadata&);
};
template <class F>
void ForDatasets(TMDOMetadata& md, F&& f) {
  for (int32_t i = 0; i < md.Datasets().GetCount(); ++i) f(*md.Datasets().Items(i));
}
template <class F>
void ForOperations(TMDOMetadata& md, F&& f) {
  for (int32_t i = 0; i < md.Operations().GetCount(); ++i) f(*md.Operations().Items(i));
}
const TTrim kTrims[] = {
    {mdiSect_DBWRI, [](TMDOMetadata& md) { md.DBWriteInfo().SetMetaDB_XML(""); }},
    {mdiSect_ODSMD_DS_INSTS, [](TMDOMetadata& md) { ForDatasets(md, [](TMDODataset& d) { d.Instances().Clear(); }); }},
    {mdiSect_ODSMD_DS_TABS, [](TMDOMetadata& md) { ForDatasets(md, [](TMDODataset& d) { d.Tables().Clear(); }); }},
    {mdiSect_ODSMD_DS_IDXS, [](TMDOMetadata& md) { ForDatasets(md, [](TMDODataset& d) { d.Indexes().Clear(); }); }},
    {mdiSect_ODSKOMD_DSKO_IDXS,
     [](TMDOMetadata& md) {
       for (int32_t i = 0; i < md.DatasetsKO().GetCount(); ++i) md.DatasetsKO().Items(i)->Indexes().Clear();
     }},
    {mdiSect_OMD_ODS_VAR, [](TMDOMetadata& md) { ForOperations(md, [](TMDOOperation& o) { o.Vars().Clear(); }); }},
    {mdiSect_OMD_ODS_CON, [](TMDOMetadata& md) { ForOperations(md, [](TMDOOperation& o) { o.Consts().Clear(); }); }},
    {mdiSect_OMD_ODS_RUL, [](TMDOMetadata& md) { ForOperations(md, [](TMDOOperation& o) { o.Rules().Clear(); }); }},
    {mdiSect_OMD_ODS_LINK,
     [](TMDOMetadata& md) { ForOperations(md, [](TMDOOperation& o) { o.FieldKeyLinks().Clear(); }); }},
    {mdiSect_OMD_ODS_LINKBYIDX,
     [](TMDOMetadata& md) { ForOperations(md, [](TMDOOperation& o) { o.IndexLinks().Clear(); }); }},
};

// Versions that demand a changed criticality have no form for the
// information level an empty one reads as; such messages get level 1.
void FitCriticality(TMDOErrors& errors) {
  for (int32_t i = 0; i < errors.GetCount(); ++i) {
    TMDOError& e = *errors.Item(i);
    if (e.CriticalESD2 == eclInformation) e.CriticalESD2 = eclContinue;
    if (e.CriticalEVI2 == eclInformation) e.CriticalEVI2 = eclContinue;
  }
}
bool DemandsChangedCriticality(const TMDIStructVer& ver) {
  for (const TMDIAttrVer& a : TMDIHist::SectVerByKind(&ver, mdiSect_ODSMD_DS_ERR)->RowAttr.AttrArr)
    if (a.AttrInfo && a.AttrInfo->Kind == attrKey_ODSMD_DS_ERR_07) return a.CanValue == aceMustValue;
  return false;
}

// The model fitted to an older version and stamped with the program version
// that introduced it, so that the reader chooses that version by the stamp.
void FitToVersion(TMDOMetadata& md, const TMDIStructVer& ver) {
  for (const TTrim& t : kTrims)
    if (!TMDIHist::SectVerByKind(&ver, t.kind)) t.clear(md);
  if (DemandsChangedCriticality(ver))
    ForDatasets(md, [](TMDODataset& d) {
      FitCriticality(d.Errors());
      for (int32_t i = 0; i < d.Instances().GetCount(); ++i) FitCriticality(d.Instances().Items(i)->Errors());
    });
  md.Version = ver.VersionMCD.substr(0, ver.VersionMCD.find(';'));
}

TEST_F(WriterRoundTrip, EveryVersionOpenForSavingReadsBackWhatItWrote) {
  int open = 0;
  for (const TMDIStructVer& ver : MDIHist().Hist()) {
    if (!ver.FlagReverse) continue;
    ++open;
    SCOPED_TRACE(ver.VersionMCD);
    auto md = ReadText(FullFixture());
    ASSERT_EQ(error, "(no exception)");
    FitToVersion(*md, ver);
    const std::string written = Written(*md, &ver);
    auto back = ReadText(written);
    ASSERT_EQ(error, "(no exception)");
    EXPECT_EQ(version, &ver);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(Written(*back, &ver), written);
  }
  EXPECT_GT(open, 0);
}

// "-MDEF" with an older program version rewrites the default file in the
// structure version of that program. The file keeps the default's stamp, so
// the reader may choose a later version of the same layout; either way it
// reads clean and writes back to its bytes.
TEST_F(WriterRoundTrip, TheDefaultRewrittenInAnOlderVersionReadsBackEqual) {
  const std::string folder = dir.Path() + "/";
  ASSERT_TRUE(std::filesystem::create_directory(folder + "Metadata"));
  WriteFileAtomic(DefaultMetadataPath(folder), ReadWholeFile(kDefaultCfg));
  int rewritten = 0;
  for (const TMDIStructVer& ver : MDIHist().Hist()) {
    if (!ver.FlagReverse || &ver == MDIHist().StructVerLast()) continue;
    const std::string program = ver.VersionMCD.substr(0, ver.VersionMCD.find(';'));
    if (MDIHist().StructVerFindByVersion(program) != &ver) continue;
    SCOPED_TRACE(program);
    ++rewritten;
    std::filesystem::remove(WorkingMetadataPath(folder));
    EXPECT_TRUE(PrepareMetadataDefault(appParams, true, program, folder));
    const std::string working = ReadWholeFile(WorkingMetadataPath(folder));
    EXPECT_NE(working, ReadWholeFile(kDefaultCfg));
    auto back = Read(WorkingMetadataPath(folder));
    ASSERT_EQ(error, "(no exception)");
    EXPECT_EQ(Written(*back, &ver), working);
  }
  EXPECT_GT(rewritten, 0);
}

}  // namespace
}  // namespace zavek
