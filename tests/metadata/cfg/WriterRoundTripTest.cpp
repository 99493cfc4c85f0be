// What the writer writes, the reader reads: the shipped default metadata and
// the fixture with comments and escapes pass every check of the reader (the
// structure of their version, the values and masks of every attribute).
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "metadata/cfg/MDReader.h"
#include "metadata/model/MDOMetadata.h"

namespace zavek {
namespace {

const std::string kData = ZAVEK_TEST_DATA_DIR;

TEST(WriterRoundTrip, WrittenFilesReadCleanInTheNewestVersion) {
  struct TNoBuild final : IMDCreater {
    void RunCreate() override {}
  };
  for (const std::string& path : {kData + "/../../resources/Metadata/Default.cfg", kData + "/cfg/writer/comments.cfg"}) {
    SCOPED_TRACE(path);
    TMDReader reader;
    reader.SetCreaterFactory([](TMDIMDCreateProc, TMDReader&, TMDIStructVerInfo&, TMDOMetadata*) {
      return std::unique_ptr<IMDCreater>(new TNoBuild);
    });
    TMDOMetadata md;
    EXPECT_EQ(ErrorOf([&] { reader.Read(path, &md, MDIAttrChOffNone, false); }), "(no exception)");
    EXPECT_EQ(reader.MDInfo().Info(), MDIHist().StructVerLast());
    EXPECT_EQ(reader.FindWarning(), "");
  }
}

}  // namespace
}  // namespace zavek
