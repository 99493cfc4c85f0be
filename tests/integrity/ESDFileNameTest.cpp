// Electronic-document file names: which piece lands in which part, the
// edition, and the two lists the name checks turn into findings.
#include <gtest/gtest.h>

#include "integrity/ESDFileName.h"

namespace zavek {
namespace {

// Holds a file description for a bare name. The default edition of -1 means that none is stored,
// which leaves the name check to work it out.
struct TFile {
  explicit TFile(const std::string& name, int32_t edition = -1) {
    Info.Attrs()->SetFileName("/in/" + name);
    Info.Attrs()->EditionNum = edition;
  }
  TMDEFileInfo Info;
};

// Missing parts are listed in the nominative and invalid ones in the genitive, which is why the
// start date has a second wording inside the test.
const char* const kMissingFil = "\t- порядковый номер филиала поднадзорной организации";
const char* const kMissingFst = "\t- дата начала периода, за который предоставляется информация";

TEST(ESDFileName, PartsEditionAndLists) {
  struct Case {
    const char* name;
    int32_t storedEdition;
    int32_t edition;
    std::string missing;
    int missingCount;
    std::string invalid;
  };
  const std::string fileNum = "\t- порядкового номера файла";
  const std::string codePage =
      "\t- обозначения кодировки (кодовой страницы), использованной для представления файла электронного документа";
  const std::string fst = "\t- даты начала периода, за который предоставляется информация";
  // A code page as the eighth piece turns edition 1 into 2. Edition 2 takes the file number 0001
  // and refuses 001, which edition 1 accepts; it also refuses a lower-case code page. A date piece
  // that has its letter but a bad value (seven digits, month 13, nothing at all) is invalid, not
  // missing. The empty piece of a double underscore is skipped.
  const Case cases[] = {
      {"LSOZ_1234_0001_F20200101_L20201231_C20210115_001.xml", -1, 1, "", 0, ""},
      {"LSOZ_1234_0001_F20200101_L20201231_C20210115_0001_WIN.xml", -1, 2, "", 0, ""},
      {"LSOZ_1234_0001_F20200101_L20201231_C20210115_001_WIN.xml", -1, 2, "", 0, fileNum + "."},
      {"LSOZ_1234_0001_F20200101_L20201231_C20210115_0001_win.xml", -1, 2, "", 0, codePage + "."},
      // A stored edition wins over the word count.
      {"LSOZ_1234_0001_F20200101_L20201231_C20210115_001_WIN.xml", 1, 1, "", 0, ""},
      {"LSOZ_1234_F20200101_L20201231_C20210115_001.xml", -1, 1, std::string(kMissingFil) + ".", 1, ""},
      // The date without its letter falls through to the file number; the
      // last piece finds only the code page open.
      {"LSOZ_1234_0001_20200101_L20201231_C20210115_001.xml", -1, 1, std::string(kMissingFst) + ".", 1,
       fileNum + "."},
      {"LSOZ_1234_0001_F2020010_L20201231_C20210115_001.xml", -1, 1, "", 0, fst + "."},
      {"LSOZ_1234_0001_F20201301_L20201231_C20210115_001.xml", -1, 1, "", 0, fst + "."},
      {"LSOZ_1234_0001_F_L20201231_C20210115_001.xml", -1, 1, "", 0, fst + "."},
      {"LSOZ__1234_0001_F20200101_L20201231_C20210115_001.xml", -1, 1, "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFile f(c.name, c.storedEdition);
    std::string missing, invalid;
    // Starts at -1 so that a count of 0 proves the function wrote it.
    int count = -1;
    EXPECT_EQ(ESDFileNameMissingParts(f.Info, fntLSOZ, missing, count), c.missingCount == 0);
    // The missing-parts check also writes the edition it found into the attributes, and the
    // invalid-parts check below runs on that same description.
    EXPECT_EQ(f.Info.Attrs()->EditionNum, c.edition);
    EXPECT_EQ(missing, c.missing);
    EXPECT_EQ(count, c.missingCount);
    EXPECT_EQ(ESDFileNameInvalidParts(f.Info, fntLSOZ, invalid), c.invalid.empty());
    EXPECT_EQ(invalid, c.invalid);
    EXPECT_TRUE(ESDFileNameDocIdValid(f.Info, fntLSOZ));
  }
}

TEST(ESDFileName, FirstNumericPieceIsTheRegistrationNumber) {
  TFile f("1234_0001_F20200101.xml");
  TESDFileName name(f.Info, fntLSOZ);
  name.Check();
  // With no document identifier in front, the numeric first piece is taken for the registration
  // number and the next one for the branch, so nothing shifts into the identifier.
  EXPECT_FALSE(name.PartExist(fnpDocId));
  EXPECT_EQ(name.RegNum(), "1234");
  EXPECT_EQ(name.FilNum(), "0001");
  EXPECT_FALSE(name.DocIdValid());
  // The same name passes for fntNONE, which demands no identifier.
  TESDFileName none(f.Info, fntNONE);
  none.Check();
  EXPECT_TRUE(none.DocIdValid());
}

TEST(ESDFileName, SecondDateOfOneLetterIsDroppedAndMinusOneIsNoNumber) {
  TFile f("-1_-1_F20200101_F20210101.xml");
  TESDFileName name(f.Info, fntLSOZ);
  name.Check();
  // "-1" isn't taken as a number, so the first one fills the identifier. The second fills the
  // registration number, the next open part, but fails its validity check.
  EXPECT_EQ(name.DocId(), "-1");
  EXPECT_EQ(name.RegNum(), "-1");
  EXPECT_FALSE(name.RegNumValid());
  EXPECT_EQ(name.DatFst(), "20200101");
  // The second F date is dropped; it doesn't fall through to the file number as a date without its
  // letter does.
  EXPECT_FALSE(name.PartExist(fnpPNum));
  // The constant follows from the file name type, not from the "-1" found in the name.
  EXPECT_EQ(name.DocIdConst(), "LSOZ");
}

TEST(ESDFileName, SplitsAtTheLastExtensionAndCountsItForTheEdition) {
  TFile f("A_B.tar.gz");
  TESDFileName name(f.Info, fntNONE);
  // Just ".gz" is cut off, so "B.tar" stays one piece. Parts() and FileEdition() answer here
  // without a Check() before them.
  EXPECT_EQ(name.Parts(), (std::vector<std::string>{"A", "B.tar"}));
  EXPECT_EQ(name.FileEdition(), 1);
}

}  // namespace
}  // namespace zavek
