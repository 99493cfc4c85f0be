// The block of a loaded data set: its row, request information, instances
// and the order of its sub-sections.
#include <algorithm>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"

namespace zavek {
namespace {

using TLines = std::vector<std::string>;

// Expected rows with Cyrillic text go through this, because the writer's lines hold Cp1251 bytes
// while the literals here are UTF-8. Unconverted, a name would differ byte by byte. Rows of plain
// ASCII are the same in both encodings and are compared as they stand.
std::string Cp(const char* utf8) { return Utf8ToCp1251(utf8); }

// Saves one data set alone, without the root section around it. Init comes first because Sect
// looks the section up in the structure version that Init chose; the empty path does no harm, as
// the result is read from Lines and no file is written.
TLines Block(const TMDODataset& ds) {
  TMDSaver saver;
  saver.Init(MDIHist().StructVerLast(), "");
  saver.SaveSect_ODSMD_DS(ds, saver.Sect(mdiSect_ODSMD_DS));
  return saver.Lines();
}

TEST(WriterDataset, RowCodesAndDelimiters) {
  TAppParams appParams;
  TMDODatasets list(nullptr, appParams);
  TMDODataset* ds = list.Add();
  ds->Id = "ACCOUNTS";
  ds->Name = Cp("Информация об открытых и закрытых счетах");
  ds->UsingVersion = uvDECISION_MAKING;
  ds->TypeDataset = tdEVI;
  // The model holds the real control characters and the row shows them as escapes: CR and LF
  // become \r\n in text, the tab becomes \t. A separator inside a value is escaped too, so "dd;mm"
  // gives dd\;mm and the later "/" gives \/.
  ds->DelimRecords = "@^&\r\n";
  ds->DelimFields = "$~#\t";
  ds->DateFormat = "dd.mm.yyyy";
  ds->TimeFormat = "hh:nn";
  ds->DtTmFormat = "dd;mm";
  ds->DecimalSep = '.';
  ds->PageCode = pcUTF8;
  ds->CriticalUses = cusUserSet;
  ds->SetOutDirect(odrDB);
  ds->FramingValue = "\"";
  ds->DelimChangeValue = "/";
  TMDSaver saver;
  saver.Init(MDIHist().StructVerLast(), "");
  // Enumerated values leave as codes, not names: uvDECISION_MAKING as О, tdEVI as ЭВИ, pcUTF8 as
  // 65001 and cusUserSet as 1.
  EXPECT_EQ(saver.GetSect_ODSMD_DS(*ds),
            Cp("ACCOUNTS;Информация об открытых и закрытых счетах;О;ЭВИ;@^&\\r\\n;$~#\\t;dd.mm.yyyy;hh:nn;dd\\;mm;.;"
               "65001;1;DB;\";\\/"));
  // The same object is now set back to its NONE values, which are written as empty columns. The
  // decimal separator is the exception: a zero character still appears, as \0. The output
  // direction is not reset, so DB stays in the second row.
  ds->UsingVersion = uvNONE;
  ds->TypeDataset = tdNONE;
  ds->DecimalSep = '\0';
  ds->PageCode = pcNONE;
  ds->CriticalUses = cusNONE;
  ds->FramingValue.clear();
  ds->DelimChangeValue.clear();
  EXPECT_EQ(saver.GetSect_ODSMD_DS(*ds),
            Cp("ACCOUNTS;Информация об открытых и закрытых счетах;;;@^&\\r\\n;$~#\\t;dd.mm.yyyy;hh:nn;dd\\;mm;\\0;;;DB;;"));
}

TEST(WriterDataset, ABareDataSetIsItsHeaderRowAndAnEmptyLine) {
  TAppParams appParams;
  TMDODatasets list(nullptr, appParams);
  TMDODataset* ds = list.Add();
  ds->Id = "X";
  ds->RequestInfo().Numb = "5";  // no identifier: no request section
  const TLines lines = Block(*ds);
  // The three lines are the section header, the data row and the closing empty line. The assertion
  // stops the test here, since the indexing below would run past a shorter block.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "OLMDATASETMETADATA\\DATASET");
  EXPECT_EQ(lines[2], "");
  TMDSaver saver;
  saver.Init(MDIHist().StructVerLast(), "");
  // Asked directly, the producer still gives the row with the number 5 in its second column.
  // Leaving the section out is thus decided while saving, by the identifier, and not by the row
  // producer.
  EXPECT_EQ(saver.GetSect_ODSMD_DS_REQINFO(ds->RequestInfo()), ";5;;;;;;");
}

TEST(WriterDataset, SubSectionsInTheirOrderWithInstanceBlocks) {
  TAppParams appParams;
  TMDODatasets list(nullptr, appParams);
  TMDODataset* ds = list.Add();
  ds->Id = "DS";
  ds->RequestInfo().ID = "R1";
  ds->Fields().Add()->Id = "F";
  ds->Vars().Add()->Id = "$V";
  // Only the second instance gets a constant, so the expected order shows that an instance writes
  // just the sub-sections it has, apart from its request information.
  TMDODatasetInstance* first = ds->Instances().Add();
  first->ID = "I1";
  TMDODatasetInstance* second = ds->Instances().Add();
  second->ID = "I2";
  second->Consts().Add()->Id = "$C";
  const TLines lines = Block(*ds);
  TLines keywords;  // the header lines and empty lines, in order
  for (const std::string& l : lines)
    if (l.empty() || l.starts_with("OLMDATASETMETADATA")) keywords.push_back(l);
  const std::string d = "OLMDATASETMETADATA\\DATASET";
  // Each instance closes with an empty line of its own and the data set adds one more, which is
  // why two empty lines stand at the end. FIELDS, VARS and CONSTS carry their count in the header
  // line, INSTANCES does not.
  EXPECT_EQ(keywords, (TLines{d, d + "\\REQUESTINFO", d + "\\FIELDS;1", d + "\\VARS;1", d + "\\INSTANCES",
                              d + "\\INSTANCES\\INSTANCE", d + "\\INSTANCES\\INSTANCE\\REQUESTINFO", "",
                              d + "\\INSTANCES\\INSTANCE", d + "\\INSTANCES\\INSTANCE\\REQUESTINFO",
                              d + "\\INSTANCES\\INSTANCE\\CONSTS;1", "", ""}));
  // The empty request information of an instance is written all the same.
  const auto rq = std::find(lines.begin(), lines.end(), d + "\\INSTANCES\\INSTANCE\\REQUESTINFO");
  EXPECT_EQ(*(rq + 1), ";;;;;;;");
  // The number of instances stands on the line after the header, here 2.
  EXPECT_EQ(*(std::find(lines.begin(), lines.end(), d + "\\INSTANCES") + 1), "2");
  TMDSaver saver;
  saver.Init(MDIHist().StructVerLast(), "");
  EXPECT_EQ(saver.GetSect_ODSMD_DS_INSTANCES(ds->Instances()), d + "\\INSTANCES");
  EXPECT_EQ(saver.GetSect_ODSMD_DS_INSTANCE(*second), "I2;;;");
  EXPECT_EQ(saver.GetSect_ODSMD_DS_INST_REQINFO(second->RequestInfo()), ";;;;;;;");
}

TEST(WriterDataset, InstancesInAVersionWithoutThemFailFromTheTopDown) {
  TAppParams appParams;
  TMDOMetadata md{appParams};
  // An instance with nothing filled in is enough to make the section necessary, and so to make the
  // save fail in a version that does not have it.
  md.Datasets().Add()->Instances().Add();
  TMDSaver saver;
  saver.Init(&md, MDIHist().StructVerFindByVersion("1.3.37.463"), "");  // version 5
  // Each level puts its own line in front of the message from below, so the text runs from the
  // root section down to the cause. The expected text is not passed through Cp, as messages are
  // compared in UTF-8, unlike the written lines.
  EXPECT_EQ(ErrorOf([&] { saver.SaveSect_ODSMD(md.Datasets()); }),
            "Сбой формирования секции \"OLMDATASETMETADATA\".\r\n"
            "Сбой формирования секции \"OLMDATASETMETADATA\\DATASET\".\r\n"
            "Сбой формирования секции \"OLMDATASETMETADATA\\DATASET\\INSTANCES\".\r\n"
            "Секция \"OLMDATASETMETADATA\\DATASET\\INSTANCES\" отсутствует в выбранной версии структуры метаданных.");
}

// The oldest versions as the writer makes them: version 1 has no session
// section, so a save in it fails there; version 5 lists request columns in
// the data-set row that the writer does not know, and they add nothing.
TEST(WriterDataset, TheOldestVersionsAsWritten) {
  TAppParams appParams;
  TMDOMetadata md{appParams};
  TMDSaver v1;
  // Hist is indexed from zero: element 0 is version 1, and element 4 further down is version 5.
  v1.Init(&md, &MDIHist().Hist()[0], "");
  EXPECT_EQ(ErrorOf([&] { v1.SaveSections(md); }),
            "Сбой формирования секции \"SESSIONINFO\".\r\n"
            "Секция \"SESSIONINFO\" отсутствует в выбранной версии структуры метаданных.");
  // Lines keeps what was added before the failure; the last of it is the zero count of an empty
  // section.
  EXPECT_EQ(v1.Lines().back(), "0");  // everything before it was written

  TMDODataset* ds = md.Datasets().Add();
  ds->Id = "DS";
  ds->UsingVersion = uvSPECIFICATION;
  ds->TypeDataset = tdPaper;
  ds->DelimFields = ";";
  ds->DecimalSep = '.';
  TMDSaver v5;
  v5.Init(&md, &MDIHist().Hist()[4], "");
  // The field delimiter ";" is escaped to \; and so does not open a new column. The page code was
  // never set, and 1251 is what a new data set brings with it.
  EXPECT_EQ(v5.GetSect_ODSMD_DS(*ds), Cp("DS;;В;БД;;\\;;;;;.;1251"));
}

}  // namespace
}  // namespace zavek
