/*
 * Checks the row that operation modes write, what a reset keeps and where the values come from.
 * InitRecord fills the object from a TMDOMetadata and binds it: plain members such as MaxErrors
 * are filled then, while flags such as the bad-file one go on reading and writing the metadata
 * until it is destroyed. The run parameters reach the modes through that metadata. The switch for
 * extended messages also changes the global ReservedErrors catalogue, so its test rebuilds the
 * catalogue before and after.
 */
#include "project/OperationModes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "metadata/catalog/ReservedErrors.h"
#include "metadata/model/MDOMetadata.h"
#include "services/ServicesTestSupport.h"

namespace zavek {
namespace {

TEST(OperationModes, RowOfTheOperationModes) {
  struct Case {
    const char* name;
    std::function<void(TMDOperationModes&)> change;
    const char* row;
  };
  const Case cases[] = {
      {"defaults", nullptr, "10;1;ORACLE;1;0;0;2012;256;0;1;0;1;0;0"},
      {"no hash standard leaves its field empty", [](TMDOperationModes& m) { m.ParamCotrolHASH = hsNONE; },
       "10;1;ORACLE;1;0;0;;256;0;1;0;1;0;0"},
      {"every switch turned",
       [](TMDOperationModes& m) {
         // The changes follow the order of the cells, from MaxErrors as 0 in the first to
         // FlagReadHeaderEnd as 1 in the fourteenth. The thirteenth has no line here and stays 0.
         m.MaxErrors = 0;
         m.SetFlagGenFile(false);
         m.TypeSUBD = tsubdMSSQL;
         m.SetFlagBadFile(false);
         m.SetFlagExclFile(true);
         m.SetFlagCalcHashSum(true);
         m.ParamCotrolHASH = hsGOST94;
         m.ParamCotrolLEN = hsLEN512;
         m.FlagXSDControl = true;
         m.FlagLogicControl = false;
         m.FlagDateAddToTime = true;
         m.SetFlagNegativeFile(false);
         m.FlagReadHeaderEnd = true;
       },
       "0;0;MSSQL;0;1;1;94;512;1;0;1;0;0;1"},
      {"database kinds without a code", [](TMDOperationModes& m) { m.TypeSUBD = tsubdUNKNOWN; },
       "10;1;UNKNOWN;1;0;0;2012;256;0;1;0;1;0;0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMDOperationModes modes;
    // The defaults case holds an empty function, and calling one throws std::bad_function_call.
    if (c.change) c.change(modes);
    TCfgRows rows;
    modes.GetResultMetadataInfo(rows);
    EXPECT_EQ(rows, (TCfgRows{"OPERATIONMODES", c.row, ""}));
  }
}

TEST(OperationModes, ResetKeepsTheExcludedFileHashesAndVersions) {
  TMDOperationModes modes;
  modes.SetFlagExclFile(true);
  modes.SetFlagCalcHashSum(true);
  modes.VersionMD = "3.1";
  modes.MaxErrors = 3;
  modes.ProtokolVar4 = false;
  modes.Reset();
  EXPECT_TRUE(modes.FlagExclFile());
  EXPECT_TRUE(modes.FlagCalcHashSum());
  EXPECT_EQ(modes.VersionMD, "3.1");
  EXPECT_EQ(modes.MaxErrors, 10);
  EXPECT_TRUE(modes.ProtokolVar4);
}

TEST(OperationModes, OutputFlagsFollowTheBoundMetadataUntilItGoes) {
  TParamsGuard params;
  // Held by pointer so that the metadata can be destroyed while the modes live on.
  auto md = std::make_unique<TMDOMetadata>(GetAppParams());
  md->OperationModes().ErrorLimit = 50;
  md->OperationModes().FlagBadFile = fbfSetOff;
  md->OperationModes().FlagXSDControl = fxsdSetOn;
  md->OperationModes().HashSumGOST = hsGOST94;
  TMDOperationModes modes;
  modes.InitRecord(*md);
  EXPECT_EQ(modes.MaxErrors, 50);
  EXPECT_FALSE(modes.FlagBadFile());
  EXPECT_TRUE(modes.FlagXSDControl);
  EXPECT_EQ(modes.ParamCotrolHASH, hsGOST94);

  md->OperationModes().FlagBadFile = fbfSetOn;  // a read takes the metadata's value
  EXPECT_TRUE(modes.FlagBadFile());
  modes.SetFlagNegativeFile(false);  // a write reaches the metadata
  EXPECT_EQ(md->OperationModes().FlagNegativeFile, fngSetOff);

  md.reset();  // the binding goes with the metadata
  EXPECT_FALSE(modes.IsBound());
  // The flag is on by default, so off here shows that the earlier write was kept in the object as
  // well as in the metadata.
  EXPECT_FALSE(modes.FlagNegativeFile());
  modes.SetFlagGenFile(false);
  EXPECT_FALSE(modes.FlagGenFile());
}

// The switches are those of the run parameters the metadata was read for.
TEST(OperationModes, RunParametersDecideWarningsAndExtendedMessages) {
  TAppParams params;
  // The two Off switches arrive inverted as On members; StatExtendedMessages arrives as it is.
  params.ProtocolWarnOff = true;
  params.ProtocolNesOff = true;
  params.StatExtendedMessages = true;
  TMDOMetadata md{params};
  TMDOperationModes modes;
  modes.InitRecord(md);
  EXPECT_FALSE(modes.ProtocolWarnOn);
  EXPECT_FALSE(modes.ProtocolNesootvOn);
  EXPECT_TRUE(modes.FlagExtendedStatMsgs());
}

TEST(OperationModes, ExtendedMessagesSwitchTheSubMessagesOfTheCatalogue) {
  BuildReservedErrors(ReservedErrors.Items);
  auto subState = [] {
    int on = 0, off = 0;
    for (const TReservedError& e : ReservedErrors.Items)
      if (e.CanSubErrors == 1) (e.NoSubErrors ? off : on)++;
    return std::pair<int, int>(on, off);
  };
  // Without such entries both zero checks below would pass with nothing tested.
  ASSERT_GT(subState().first + subState().second, 0);
  TMDOperationModes modes;
  modes.SetFlagExtendedStatMsgs(true);
  EXPECT_EQ(subState().second, 0);
  modes.SetFlagExtendedStatMsgs(false);
  EXPECT_EQ(subState().first, 0);
  // The last call left the sub-messages off in the shared catalogue; later tests would see that.
  BuildReservedErrors(ReservedErrors.Items);
}

TEST(DBWriteInfo, AnEmptyDescriptionDropsTheSection) {
  TMDDBWriteInfo info;
  TCfgRows rows;
  info.GetResultMetadataInfo(rows);
  EXPECT_TRUE(rows.empty());
  info.MetaDB_XML = "<DB/>";
  // The rows are still empty here, so the three compared below all come from this call.
  info.GetResultMetadataInfo(rows);
  EXPECT_EQ(rows, (TCfgRows{"DBWRITEINFO", "<DB/>", ""}));
  info.Clear();
  EXPECT_TRUE(info.MetaDB_XML.empty());
}

}  // namespace
}  // namespace zavek
