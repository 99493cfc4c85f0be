#pragma once
// The structure of a sample data file, for a data set described from it:
// the column captions of a delimited text file's header row, the fields of
// a DBF header, or the child elements of an XML file's first record. Only
// the head of the file is read (at most HeadLimit bytes), whatever its size.
//
//   TSampleProbeSettings s;  s.DelimFields = ";";  s.SkeepHeaderRows = 2;
//   TSampleProbe p = ProbeSampleStructure("/data/accounts.txt", s);
//   if (p.Columns.empty()) Show(p.Reason);   // "Структура файла не определена. ..."
//
// The text header goes through the text header reader (names upper-cased,
// "." made "_"), the DBF header through the DBF header reader; XML is read
// by the platform's SAX layer, which loads no DTD and reaches no network. A
// head that yields no column says why and gives none.
#include <cstddef>
#include <string>
#include <vector>

#include "datafiles/FormatFile.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/RunVocabulary.h"
#include "vocabulary/SharedTypes.h"

namespace zavek {

class TByteStream;

inline constexpr size_t kSampleHeadLimit = 64 * 1024;

struct TSampleProbeSettings {
  // ffNONE: by the file's extension (".dbf", ".xml", anything else text).
  enumFormatFile Format = ffNONE;
  enumPageCode PageCode = pcWIN1251;
  // The delimiters as the characters themselves (windows-1251).
  std::string DelimRecords = "\r\n";
  std::string DelimFields = ";";
  // Leading records before the data; the last of them holds the column
  // names (0: the file has no header row).
  int SkeepHeaderRows = 1;
  // The element whose children are the records; empty: the first element
  // whose children are all plain values is the record.
  std::string TableTag;
  size_t HeadLimit = kSampleHeadLimit;
};

struct TSampleColumn {
  std::string Caption;  // UTF-8
  enumTypeField Type = tfUNKNOWN;  // when the format says it (DBF)
  TWidthRec Width;
};

struct TSampleProbe {
  std::vector<TSampleColumn> Columns;
  std::string Reason;  // UTF-8, when there are no columns
};

// "Структура файла не определена." — the start of every Reason.
extern const char* const kSampleStructureUnknown;

TSampleProbe ProbeSampleStructure(const std::string& Path, const TSampleProbeSettings& Settings);
// The same over a stream positioned at the file's start; Name appears in
// messages only and, with Format ffNONE, chooses the format.
TSampleProbe ProbeSampleStructure(TByteStream& Stream, const std::string& Name, const TSampleProbeSettings& Settings);

}  // namespace zavek
