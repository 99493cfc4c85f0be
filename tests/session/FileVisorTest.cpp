#include "session/FileVisor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "platform/Encoding.h"
#include "platform/FileIO.h"
#include "platform/StrFormat.h"
#include "vocabulary/CodePage866.h"
#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

const std::string kRule(53, '-');

// The run as the visor sees it: one format for every file, a header of a
// fixed length (or none) and a record of what it was told.
class TFakeHost final : public IFVisorHost {
 public:
  void FileSelected(int32_t FileIndex, TMDEFileInfo&) override { Selected.push_back(FileIndex); }
  TFVisorFormat FileFormat(TMDEFileInfo&) override { return Format; }
  TFVisorHeader ReadFileHeader(TOperThreadBlockDescriptor& Block, enumPageCode Found) override {
    Pages.push_back(Found);
    if (Visor && TailSize > 0)
      TailTaken = Visor->ReadTailForHeader(Block.TableDelim, TailSize, [this](const char* p, int32_t n) {
        Tails.emplace_back(p, static_cast<size_t>(n));
        return true;
      });
    TFVisorHeader h;
    h.Position = HeaderToBlockEnd ? Block.BuffLen() : HeaderLen;
    h.Valid = h.Position > 0;
    h.Empty = h.Position == 0;
    return h;
  }
  void EncodingError(TMDEFileInfo& File) override { EncodingErrors.push_back(File.Attrs()->FullName()); }
  void BlockRejected() override { ++Rejected; }
  bool StopExec() override { return false; }
  void AttachVisor(TOperThreadFVisor& V) override { Visor = &V; }
  void ExtractFailed(TMDEFileInfo&) override { ++ExtractFailures; }
  void BreakSession() override { ++Breaks; }
  bool SpaceToExtract(TMDEFileInfo&) override { return Room; }

  TFVisorFormat Format;
  // The header data behind the data: how much of the file's end is read,
  // and what was handed to the header reader.
  TOperThreadFVisor* Visor = nullptr;
  int64_t TailSize = 0;
  bool TailTaken = false;
  std::vector<std::string> Tails;
  int64_t HeaderLen = 0;
  bool HeaderToBlockEnd = false;
  std::vector<int32_t> Selected;
  std::vector<enumPageCode> Pages;
  std::vector<std::string> EncodingErrors;
  int Rejected = 0;
  int ExtractFailures = 0, Breaks = 0;
  bool Room = true;
};

// What cutting a file list gave.
struct TCut {
  std::vector<std::string> Good;   // good blocks, in order
  std::vector<std::string> Other;  // blocks handed out as not good
  std::vector<std::string> Skips;  // texts of the skipped files
  std::vector<std::string> Places;  // where each block lies and what it is
  int64_t Rejected = 0;            // bytes the visor wrote to rejected-block files
  uint64_t Processed = 0;
  std::string GoodText() const {
    std::string all;
    for (const std::string& b : Good) all += b;
    return all;
  }
};

class FileVisor : public ::testing::Test {
 protected:
  FileVisor() {
    std::filesystem::create_directories(dir.File("out"));
    std::filesystem::create_directories(dir.File("tmp"));
    host.Format.RowDelim = "\r\n";
  }

  std::string Out() { return dir.File("out") + "/"; }
  std::string AddFile(const std::string& name, const std::string& bytes) {
    const std::string path = dir.File(name);
    std::ofstream(path, std::ios::binary) << bytes;
    TMDEFileInfo* f = files.Add();
    f->Attrs()->SetFullName(path);
    f->Attrs()->SetFileName(name);
    f->Attrs()->FileSize = static_cast<int64_t>(bytes.size());
    return path;
  }
  TCut CutAll(int32_t blockSize, TOperThreadFVisor* keep = nullptr, bool deferBlocks = false) {
    TCut cut;
    std::unique_ptr<TOperThreadFVisor> own;
    if (!keep) own = std::make_unique<TOperThreadFVisor>(files, host, dir.File("tmp"));
    TOperThreadFVisor& visor = keep ? *keep : *own;
    visor.SetDeferHeads(deferBlocks);
    TOperThreadBlockDescriptor d;
    d.AllocateMemInBuf(blockSize + 1);
    TFailedBlockFileWriter w(Out());
    for (int guard = 0; guard < 100000; ++guard) {
      d.SetBuffLen(blockSize);
      try {
        const bool good = visor.GetBlock(d, w);
        // As a worker does, before it looks at the block's bytes.
        d.ReadDeferredHead();
        if (!good && d.IsLast && d.BuffLen() == 0 && !visor.HasNextInfo()) break;
        cut.Places.push_back(StrFormat("%lld #%lld%s%s%s%s", static_cast<long long>(d.BlckOff),
                                       static_cast<long long>(d.BlockNum), d.IsFirst ? " first" : "",
                                       d.IsLast ? " last" : "", d.Fictive() ? " fictive" : "",
                                       d.BlockStartsFromBad ? " starts-bad" : ""));
        (good ? cut.Good : cut.Other).emplace_back(d.BuffIn(), static_cast<size_t>(d.BuffLen()));
        if (!w.CloseFile(false)) visor.FailedMan().AddFileInfo(w, static_cast<int32_t>(d.BlockNum));
      } catch (const EExceptionSkipBlock& e) {
        cut.Skips.push_back(e.what());
      }
    }
    cut.Rejected = visor.RejectedFileSizeSum();
    cut.Processed = visor.ProcessedFileSizeSum();
    return cut;
  }

  TTempFolder dir;
  TMDEFileInfos files;
  TFakeHost host;
};

// Records with Cyrillic letters, so that every multi-byte encoding has
// characters cut by block ends.
std::string Records(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += std::to_string(i) + ";Запись №" + std::to_string(i) + ";ёЁжЖ\r\n";
  return text;
}

std::string Utf16Le(const std::string& utf8) {
  std::string bytes;
  for (char16_t u : Utf8ToUtf16(utf8)) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

TEST_F(FileVisor, EveryEncodingGivesTheSameAlignedBlocks) {
  const std::string text = Records(40);
  const std::string ansi = Utf8ToCp1251(text);
  struct Case {
    const char* name;
    std::string bytes;
    enumPageCode declared;
    enumPageCode found;
  };
  const Case cases[] = {
      {"windows-1251", ansi, pcWIN1251, pcWIN1251},
      {"cp866 declared", GetEncoding866().FromUtf8(text), pcDOS866, pcDOS866},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + text, pcWIN1251, pcUTF8},
      {"UTF-8 declared, no mark", text, pcUTF8, pcUTF8},
      {"UTF-16LE with mark", "\xFF\xFE" + Utf16Le(text), pcWIN1251, pcUTF16LE},
  };
  // Blocks whose bytes are left for their workers to read (the pipeline's
  // cutting) must give the same blocks in every encoding as blocks read at
  // once: only windows-1251 bytes may be left unconverted.
  for (const Case& c : cases)
    for (int32_t size : {8, 9, 13, 31, 64, 1 << 16})
      for (bool defer : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + ", block " + std::to_string(size) + (defer ? ", deferred" : ""));
        files.Init();
        host.Format.DeclaredPage = c.declared;
        AddFile("a.txt", c.bytes);
        const TCut cut = CutAll(size, nullptr, defer);
        EXPECT_TRUE(cut.Skips.empty());
        // Every byte lands in exactly one block, good or rejected.
        std::string all;
        for (const std::string& b : cut.Good) all += b;
        EXPECT_EQ(static_cast<int64_t>(all.size()) + cut.Rejected, static_cast<int64_t>(ansi.size()));
        if (size >= 64) {
          EXPECT_EQ(all, ansi);
          for (size_t i = 0; i + 1 < cut.Good.size(); ++i) EXPECT_TRUE(cut.Good[i].ends_with("\r\n")) << i;
          // The first block leaves room for a byte-order mark.
          EXPECT_LE(cut.Good[0].size(), static_cast<size_t>(size - 4));
        }
        EXPECT_EQ(files[0]->Attrs()->PageCode(), c.found);
        ASSERT_FALSE(host.Pages.empty());
        EXPECT_EQ(host.Pages.back(), c.found);
      }
}

TEST_F(FileVisor, HeaderIsNoPartOfAnyBlockUnlessItFillsTheFirst) {
  const std::string head = "N;NAME;LETTERS\r\n";
  const std::string body = Utf8ToCp1251(Records(10));
  AddFile("a.txt", "\xEF\xBB\xBF" + head + Records(10));
  host.HeaderLen = static_cast<int64_t>(head.size());
  TCut cut = CutAll(128);
  EXPECT_EQ(cut.GoodText(), body);

  // A header that takes the whole first block is read again as data.
  host.HeaderToBlockEnd = true;
  files.Init();
  AddFile("b.txt", Utf8ToCp1251(head + Records(10)));
  cut = CutAll(128);
  EXPECT_EQ(cut.GoodText(), Utf8ToCp1251(head) + body);
}

TEST_F(FileVisor, UnreadableFilesAreSkippedWithTheirTexts) {
  const std::string be = AddFile("be.txt", std::string("\xFE\xFF\x00\x41\x00\x0D\x00\x0A", 8));
  const std::string empty = AddFile("empty.txt", "");
  const std::string bad = AddFile("bad.txt", "\xEF\xBB\xBFok\r\n\xC3\x28\r\n");
  const std::string good = AddFile("good.txt", "1;a\r\n");
  const TCut cut = CutAll(64);
  EXPECT_EQ(cut.Skips, (std::vector<std::string>{
                           "**Сбой чтения заголовка файла. Кодировка файла \"UTF-16BE(юникод)\" не поддерживается.",
                           "Файл " + empty + " имеет нулевой размер, пропускаем его",
                           "",
                       }));
  EXPECT_EQ(host.EncodingErrors, std::vector<std::string>{bad});
  EXPECT_EQ(cut.GoodText(), "1;a\r\n");
  // The refused file counts as processed, whole.
  EXPECT_GE(cut.Processed, 8u);
}

TEST_F(FileVisor, MissingAndCorruptedFilesAreSkipped) {
  bool corrupted = true;
  AddFile("first.txt", "1;a\r\n");
  TMDEFileInfo* gone = files.Add();
  gone->Attrs()->SetFullName(dir.File("gone.txt"));
  AddFile("last.txt", "2;b\r\n");
  files[2]->Attrs()->SetPCorrupted(&corrupted);
  TOperThreadFVisor visor(files, host, dir.File("tmp"));
  const TCut cut = CutAll(64, &visor);
  EXPECT_EQ(cut.GoodText(), "1;a\r\n");
  EXPECT_TRUE(visor.LastFileCorrupted());
  EXPECT_EQ(host.Selected, std::vector<int32_t>{0});
}

// A member that cannot be had from its archive is told in a timed "Ошибка"
// that names the archive: left alone (or "ОК") the file is refused and the
// run goes on with the next; "Отмена" breaks the session off.
TEST_F(FileVisor, ADamagedArchiveIsToldAndItsAbortBreaksTheSession) {
  for (const bool abort : {false, true}) {
    SCOPED_TRACE(abort);
    files.Init();
    host.ExtractFailures = host.Breaks = 0;
    test::TScriptedDialogs dialogs;
    dialogs.Expect("Архив pack.zip поврежден. Невозможно извлечь файл.", abort ? mrCancel : mrOk);
    TMDEFileInfo* member = files.Add();
    member->Attrs()->SetFullName(dir.File("pack.zip/a.txt"));
    member->Attrs()->ArchFileName = "pack.zip";
    member->Attrs()->UseArchExtrsManager = true;
    AddFile("next.txt", "1;a\r\n");
    const TCut cut = CutAll(64);
    ASSERT_EQ(cut.Skips.size(), 1u);
    EXPECT_EQ(host.Breaks, abort ? 1 : 0);
    EXPECT_EQ(host.ExtractFailures, abort ? 0 : 1);
    EXPECT_EQ(cut.GoodText(), "1;a\r\n");
  }
}

// Without room on the drive for an archive member, nothing is unpacked:
// the person is told that the operation stops, and the session ends.
TEST_F(FileVisor, AMemberWithoutRoomToUnpackStopsTheSession) {
  host.Room = false;
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Выполнение операции прекращено.", mrOk);
  TMDEFileInfo* member = files.Add();
  member->Attrs()->SetFullName(dir.File("pack.zip/a.txt"));
  member->Attrs()->ArchFileName = "pack.zip";
  member->Attrs()->UseArchExtrsManager = true;
  const TCut cut = CutAll(64);
  EXPECT_EQ(host.Breaks, 1);
  EXPECT_EQ(host.ExtractFailures, 0) << "nothing was tried";
  EXPECT_TRUE(cut.Good.empty());
}

class XmlVisor : public FileVisor {
 protected:
  XmlVisor() {
    host.Format.Fmt = ffXML;
    host.Format.RowTagName = "Rec";
    host.Format.TableTagName = "TABLE";
  }
  static std::string Xml(const std::string& records, const std::string& tail) {
    return "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<TRANSPORT>\r\n<TABLE>\r\n" + records + tail;
  }
};

const std::string kRecs = "<Rec RecID=\"1\"><F>a</F></Rec>\r\n<Rec RecID=\"2\"><F>b</F></Rec>\r\n";

TEST_F(XmlVisor, GarbageAfterTheLastRecordGoesToTheFailedFile) {
  const std::string tail = "GARBAGE here\r\n</TABLE>\r\n</TRANSPORT>";
  const std::string path = AddFile("a.xml", Xml(kRecs, tail));
  TOperThreadFVisor visor(files, host, dir.File("tmp"));
  const TCut cut = CutAll(4096, &visor);
  ASSERT_EQ(cut.Good.size(), 1u);
  EXPECT_EQ(cut.Good[0], Xml(kRecs, ""));
  visor.FailedMan().Concat(path);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(Out())) names.push_back(e.path().filename().string());
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(a\.xml_FAILED_\d{2}_\d{2}_\d{2}_\d{3}\.TXT)"))) << names[0];
  EXPECT_EQ(ReadWholeFile(Out() + names[0]),
            Utf8ToCp1251("\r\n" + kRule + "\r\nНачало сбойного фрагмента:\r\n" + tail +
                         "\r\nКонец сбойного фрагмента. Конец файла.\r\n" + kRule));
  EXPECT_EQ(cut.Rejected, static_cast<int64_t>(tail.size()));
}

TEST_F(XmlVisor, BlanksAndCommentsBeforeTheClosingTagsPass) {
  const std::string whole = Xml(kRecs, "  <!-- end of records -->\r\n\t</table>\r\n</TRANSPORT>\r\n");
  AddFile("a.xml", whole);
  const TCut cut = CutAll(4096);
  EXPECT_EQ(cut.GoodText(), whole);
  EXPECT_EQ(cut.Rejected, 0);
  EXPECT_TRUE(std::filesystem::is_empty(Out()));
}

TEST_F(XmlVisor, BlockWithoutRecordEndIsRejectedWhole) {
  const std::string longRec = "<Rec RecID=\"2\"><F>" + std::string(150, 'x') + "</F></Rec>\r\n";
  const std::string recs = "<Rec RecID=\"1\"><F>a</F></Rec>\r\n" + longRec + "<Rec RecID=\"3\"><F>c</F></Rec>\r\n";
  const std::string path = AddFile("a.xml", Xml(recs, "</TABLE>\r\n</TRANSPORT>"));
  TOperThreadFVisor visor(files, host, dir.File("tmp"));
  const TCut cut = CutAll(64, &visor);
  EXPECT_GT(host.Rejected, 0);
  EXPECT_GT(cut.Rejected, 0);
  // Nothing is lost and nothing is handed out twice.
  EXPECT_EQ(static_cast<int64_t>(cut.GoodText().size()) + cut.Rejected,
            static_cast<int64_t>(Xml(recs, "</TABLE>\r\n</TRANSPORT>").size()));
  visor.FailedMan().Concat(path);
  std::vector<std::string> glued;
  for (const auto& e : std::filesystem::directory_iterator(Out())) glued.push_back(ReadWholeFile(e.path().string()));
  ASSERT_EQ(glued.size(), 1u);
  // The first rejected block opens at the file's start (no valid header);
  // a later one after a good block opens a fragment of its own. Blocks that
  // start inside bad data are marked for their parser, which closes the
  // fragment.
  const std::string fileStart = Utf8ToCp1251("\r\n" + kRule + "\r\nНачало файла. Начало сбойного фрагмента:\r\n");
  const std::string noneStart = Utf8ToCp1251("\r\n" + kRule + "\r\nНачало сбойного фрагмента:\r\n");
  EXPECT_TRUE(glued[0].starts_with(fileStart + "<?xml"));
  EXPECT_NE(glued[0].find(noneStart + "\r\n<Rec RecID=\"2\"><F>xxx"), std::string::npos);
  EXPECT_EQ(glued[0].find(Utf8ToCp1251("Конец сбойного фрагмента")), std::string::npos);
}

TEST_F(XmlVisor, HeaderDataBehindTheTableReachTheHeaderReader) {
  const std::string records = "<Rec RecID=\"1\"><F>a</F></Rec>\r\n";
  const std::string closing = "</TABLE>\r\n<DOC Kind=\"Итог\"/>\r\n</TRANSPORT>";
  struct Case {
    const char* name;
    std::string file;   // UTF-8 text of the file
    bool utf8;          // written as UTF-8 with its mark, else windows-1251
    int64_t tail;
    bool closed;        // the table's closing tag was found
    const char* behind;  // what reached the header reader (UTF-8); null: nothing
  };
  const Case cases[] = {
      {"behind the table", Xml(records, closing), false, 4096, true, "\r\n<DOC Kind=\"Итог\"/>\r\n</TRANSPORT>"},
      {"tag in other case", Xml(records, "</table>\r\n<END/>"), false, 4096, true, "\r\n<END/>"},
      {"nothing behind", Xml(records, "</TABLE>"), false, 4096, true, nullptr},
      {"no closing tag", Xml(records, ""), false, 4096, false, nullptr},
      {"tag before the tail", Xml(records, closing), false, 20, false, nullptr},
      {"UTF-8 file", Xml(records, closing), true, 4096, true, "\r\n<DOC Kind=\"Итог\"/>\r\n</TRANSPORT>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files.Init();
    host.Tails.clear();
    host.TailTaken = false;
    host.TailSize = c.tail;
    host.Format.DeclaredPage = c.utf8 ? pcUTF8 : pcWIN1251;
    const std::string bytes = c.utf8 ? "\xEF\xBB\xBF" + c.file : Utf8ToCp1251(c.file);
    AddFile(std::string("a") + (c.utf8 ? "u" : "") + ".xml", bytes);
    TOperThreadFVisor visor(files, host, dir.File("tmp"));
    const TCut cut = CutAll(4096, &visor);
    // The read position came back: the whole file is still cut from its start.
    EXPECT_EQ(cut.GoodText(), Utf8ToCp1251(c.file));
    if (c.closed) {
      EXPECT_TRUE(visor.IsTableClosed());
    }
    ASSERT_EQ(host.Tails.size(), c.behind ? 1u : 0u);
    if (c.behind) {
      EXPECT_EQ(host.Tails[0], Utf8ToCp1251(c.behind));
    }
    EXPECT_EQ(host.TailTaken, c.behind != nullptr);
  }
}

TEST_F(XmlVisor, FailedTailReadingIsWrappedAndKeepsThePosition) {
  const std::string whole = Xml(kRecs, "</TABLE>\r\n<END/>");
  AddFile("a.xml", whole);
  TOperThreadFVisor visor(files, host, dir.File("tmp"));
  visor.Open();
  try {
    visor.ReadTailForHeader("</TABLE>", 100, [](const char*, int32_t) -> bool { throw Exception("Нет памяти."); });
    ADD_FAILURE() << "no failure";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Сбой чтения заголовка XML-файла в TFReadHeader.ReadHeaderXML().\r\nНет памяти.");
  }
  EXPECT_THROW(visor.ReadTailForHeader("</TABLE>", 100,
                                       [](const char*, int32_t) -> bool { throw EExceptionSkipBlock("skip"); }),
               EExceptionSkipBlock);
  EXPECT_EQ(CutAll(4096, &visor).GoodText(), whole);
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

// Blocks whose bytes are left for their worker are cut exactly as blocks
// read whole: same bytes, places, rejected fragments and sums.
TEST_F(XmlVisor, DeferredBlocksAreCutAsBlocksReadWhole) {
  std::string recs;
  for (int i = 1; i <= 120; ++i)
    recs += "<Rec RecID=\"" + std::to_string(i) + "\"><F>" + std::string(static_cast<size_t>(i % 37), 'q') +
            "</F></Rec>\r\n";
  const std::string longRec = "<Rec RecID=\"0\"><F>" + std::string(3000, 'x') + "</F></Rec>\r\n";
  // Blocks of 1000 bytes: the first ends before the table's end, the last
  // holds it farther back than its end is searched, and blanks behind its
  // last record that are no closing part.
  std::string fewRecs;
  for (size_t i = 0; Xml(fewRecs, "").size() < 850; ++i) fewRecs += recs.substr(i * 10, 10);
  fewRecs = fewRecs.substr(0, fewRecs.rfind("</Rec>\r\n") + 8);
  const std::string lastRec = "<Rec RecID=\"99\"><F>" + std::string(380, 'y') + "</F></Rec>\r\n";
  std::string text = "N;NAME\r\n";
  for (int i = 1; i <= 300; ++i) text += std::to_string(i) + ";" + std::string(static_cast<size_t>(i % 23), 'w') + "\r\n";
  struct Case {
    const char* name;
    enumFormatFile fmt;
    int64_t header;
    std::string bytes;
  };
  const Case cases[] = {
      {"text with header", ffTXT, 8, text},
      {"text without the last delimiter", ffTXT, 0, text + "301;tail"},
      {"text with a record longer than a block", ffTXT, 0, text + std::string(5000, 'L') + "\r\n" + text},
      {"xml closed", ffXML, 0, Xml(recs, "</TABLE>\r\n</TRANSPORT>")},
      {"xml lower-case closing", ffXML, 0, Xml(recs, "</table>\r\n</transport>\r\n")},
      {"xml garbage behind the last record", ffXML, 0, Xml(recs, "GARBAGE\r\n</TABLE>\r\n</TRANSPORT>")},
      {"xml comment before closing", ffXML, 0, Xml(recs, "  <!-- done -->\r\n\t</TABLE>\r\n</TRANSPORT>")},
      {"xml long comment before closing", ffXML, 0,
       Xml(recs, "<!-- " + std::string(2000, 'c') + " -->\r\n</TABLE>\r\n</TRANSPORT>")},
      {"xml without table end", ffXML, 0, Xml(recs, "</TRANSPORT>")},
      {"xml table end before the last record", ffXML, 0,
       Xml(recs, "</TABLE>\r\n<Rec RecID=\"9\"><F>z</F></Rec>\r\n</TRANSPORT>")},
      {"xml table end far before the end", ffXML, 0, Xml(recs + "</TABLE>\r\n" + recs, "")},
      {"xml table end far before the end", ffXML, 0, Xml(fewRecs + "</TABLE>\r\n" + lastRec, "  \r\n")},
      {"xml long record in the middle", ffXML, 0, Xml(recs + longRec + recs, "</TABLE>\r\n</TRANSPORT>")},
      {"xml long record at the end", ffXML, 0, Xml(recs + longRec, "</TABLE>\r\n</TRANSPORT>")},
  };
  const auto failedFiles = [&] {
    std::vector<std::string> all;
    for (const auto& e : std::filesystem::directory_iterator(Out())) all.push_back(ReadWholeFile(e.path().string()));
    std::sort(all.begin(), all.end());
    std::filesystem::remove_all(Out());
    std::filesystem::create_directories(Out());
    return all;
  };
  for (const Case& c : cases)
    for (int32_t size : {64, 97, 256, 1000, 4096}) {
      SCOPED_TRACE(std::string(c.name) + ", block " + std::to_string(size));
      host.Format.Fmt = c.fmt;
      host.HeaderLen = c.header;
      TCut cuts[2];
      std::vector<std::string> failed[2];
      for (bool defer : {false, true}) {
        files.Init();
        const std::string path = AddFile(c.fmt == ffXML ? "a.xml" : "a.txt", c.bytes);
        TOperThreadFVisor visor(files, host, dir.File("tmp"));
        cuts[defer] = CutAll(size, &visor, defer);
        visor.FailedMan().Concat(path);
        failed[defer] = failedFiles();
      }
      EXPECT_EQ(cuts[1].Good, cuts[0].Good);
      EXPECT_EQ(cuts[1].Other, cuts[0].Other);
      EXPECT_EQ(cuts[1].Places, cuts[0].Places);
      EXPECT_EQ(cuts[1].Skips, cuts[0].Skips);
      EXPECT_EQ(cuts[1].Rejected, cuts[0].Rejected);
      EXPECT_EQ(cuts[1].Processed, cuts[0].Processed);
      EXPECT_EQ(failed[1], failed[0]);
      EXPECT_FALSE(cuts[0].Good.empty());
    }
}

}  // namespace
}  // namespace zavek
