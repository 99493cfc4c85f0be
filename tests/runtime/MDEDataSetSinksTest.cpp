// A data set read from a CFG with one index by key and one analytic table:
// its record output stores every key with the record's place in the result
// file and feeds the table, and the operation's writers open and close the
// index file and flush the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "MDEOperationRig.h"
#include "runtime/MDEIndex.h"
#include "runtime/MDETable.h"
#include "runtime/TableFileManager.h"
#include "index/BTreeTestSupport.h"
#include "index/IndexesManager.h"

namespace zavek::test {
namespace {

std::string W(const char* utf8) { return Utf8ToCp1251(utf8); }

// A UTF-16 result is written converted, behind its byte-order mark: each
// key points at its record's UTF-16 bytes. The table keeps windows-1251.
TEST(MDEDataSetSinks, ResultFileWithItsIndexAndTable) {
  for (const enumPageCode page : {pcWIN1251, pcUTF16LE}) {
    SCOPED_TRACE(page == pcUTF16LE ? "UTF-16LE" : "windows-1251");
    // The file's bytes of a windows-1251 text.
    const auto inFile = [page](const std::string& text) {
      if (page != pcUTF16LE) return text;
      const std::u16string wide = Cp1251ToUtf16(text);
      return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    };
    TTableFileManagerPool::ClearAll();
    {
      TOutputRig r(apmZAVEKTORV, "runtime/indexed.cfg");
      ASSERT_EQ(r.DS->Indexes().GetCount(), 1);
      ASSERT_EQ(r.DS->Tables().Count(), 1);
      r.DS->DataSet->PageCode = page;
      r.Prep();
      r.Op->InitTableFileBuffers();
      r.Bind("ID", 0);
      r.Bind("NAME", 1);
      const std::vector<std::pair<std::string, std::string>> rows = {{"1", "a"}, {"22", W("Б")}, {"333", "a"}};
      for (const auto& [id, name] : rows) {
        r.SetOut("ID", id, std::stoi(id));
        r.SetOut("NAME", name);
        r.DS->SetRowState(rsCorrect);
        r.Op->DataSets().SaveRec(1);
        // The writer flushes after the second record: a key's position
        // counts what is already in the file and what the buffer holds.
        if (id == "22") r.DS->FlushOutBuffer(r.DS->BuffWrite.get(), true);
      }
      EXPECT_NE(r.DS->Indexes().Get(0)->IndexBT, nullptr);
      r.Op->BuffOutFree();
      EXPECT_EQ(r.DS->Indexes().Get(0)->IndexBT, nullptr);
      EXPECT_EQ(OpenBTrees().Count(), 0);
      r.DS->Tables().SaveTablesData();

      const std::string result = r.Read("result.txt");
      EXPECT_EQ(result, (page == pcUTF16LE ? "\xFF\xFE" : "") + inFile("ID|NAME\r\n1|a\r\n22|" + W("Б") + "\r\n333|a\r\n"));

      const std::string idx = r.Read("result_INDEX_IDX_ID.IDX");
      ASSERT_EQ(idx.size(), 131072u);
      ASSERT_EQ(testing::I32At(idx, 65536), 3);
      // The keys are in digest order: by row number (Ref2, the header is row
      // 1) each points at its own record in the result file.
      std::vector<std::pair<int64_t, int64_t>> refs;
      for (size_t k = 0; k < 3; ++k) {
        const size_t at = 68668 + k * 160;
        EXPECT_EQ(testing::I32At(idx, at + 24), 128);
        refs.emplace_back(testing::I64At(idx, at + 8), testing::I64At(idx, at));
      }
      std::sort(refs.begin(), refs.end());
      for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(refs[k].first, static_cast<int64_t>(k) + 2);
        const std::string text = inFile(rows[k].first + "|" + rows[k].second + "\r\n");
        EXPECT_EQ(result.substr(static_cast<size_t>(refs[k].second), text.size()), text) << k;
      }

      EXPECT_EQ(r.Read("result_TABLE_T.TXT"), "G|N\r\na|2\r\n" + W("Б") + "|1\r\n");
      EXPECT_TRUE(std::filesystem::exists(r.Dir.File("result_TABLE_T_INF.XML")));
    }
    TTableFileManagerPool::ClearAll();
  }
}

// The control of external data sets writes no result: no index is prepared
// although the description has one, while the table still is.
TEST(MDEDataSetSinks, NoDataSetIndexInExternalControl) {
  TTableFileManagerPool::ClearAll();
  {
    TOutputRig r(apmZAVEKKO, "runtime/indexed.cfg");
    EXPECT_EQ(r.DS->Indexes().GetCount(), 0);
    EXPECT_EQ(r.DS->Tables().Count(), 1);
    EXPECT_FALSE(r.DS->OutputSinks->HasIndexes());
  }
  TTableFileManagerPool::ClearAll();
}

}  // namespace
}  // namespace zavek::test
