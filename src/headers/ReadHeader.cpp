/*
 * Reads the header of a TXT, DBF or XML data file from its first block and hands the result to the
 * record parser. ReadHeader resets the state and dispatches by format; a successful branch leaves
 * the start of the data in FPosition, and the flag FHeaderReaded gates the later hand-over calls.
 * DBF and XML headers go to their own readers, while the delimited-text header is split, matched
 * against the description and reported here. TParserHeaderReader at the end joins reading and
 * hand-over into one call.
 */
#include "headers/ReadHeader.h"

#include <algorithm>
#include <cstring>

#include "parsing/ControlTag.h"
#include "datafiles/ESDFileName.h"
#include "headers/HeaderTexts.h"
#include "platform/Cp1251.h"
#include "platform/Cp1251Case.h"
#include "platform/Encoding.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

std::string Trimmed(std::string_view s) { return std::string(TrimBlanks(s)); }

// The difference line of one position: number, name in the file, field of
// the description.
std::string DifferenceLine(int32_t Number, const std::string& Name, const std::string& Id) {
  return StrFormat("\r\n\t\"%d\", \"%s\" (по заголовку файла), \"%s\" (по расшифровке);", Number,
                   Cp1251ToUtf8(Name).c_str(), Cp1251ToUtf8(Id).c_str());
}

}  // namespace

TFReadHeader::TFReadHeader(THeaderSessionInfo* SessionInfo, IHeaderOperation* OPI, IHeaderDataSetKO* DSKOI,
                           IParserAgent* LAgent)
    : FOPI(OPI),
      FDSKOI(DSKOI),
      FLAgent(LAgent),
      FXMLHeader(std::make_unique<TXMLHeaderReader>(SessionInfo, OPI, DSKOI, LAgent)),
      FDBFHeader(std::make_unique<TDBFHeaderReader>(OPI, DSKOI, LAgent)) {
  Reset();
}

// Clears what the previous file left behind, including both format readers. FHeaderCheck goes back
// to true, so a value set before ReadHeader does not survive the call. fBlockDescr and
// fIndexFieldList are not touched here; the text branch clears the column list itself.
void TFReadHeader::Reset() {
  FHeaderReaded = false;
  FFileFormat = ffNONE;
  FBuffStr = nullptr;
  FBuffLen = 0;
  FPosition = 0;
  FFileName.clear();
  FXMLHeader->Reset();
  FDBFHeader->Reset();
  FHeaderCheck = true;
  FXMLHeader->Reader().fCounterRowNum = 0;
  FXMLHeader->Reader().fStateNL = stnlYes;
  FCounterRowNum = 0;
  FStateNL = stnlYes;
}

bool TFReadHeader::ReadHeader(const char* BuffStr, int32_t BuffLen, enumFormatFile FileFmt,
                              const std::string& FileName, const THeaderFileSetting* FileSetting,
                              TMDEFileInfoHDR* MDEFileInfoHDR, enumPageCode RealPageCode, int64_t FileSize) {
  try {
    Reset();
    FBuffStr = BuffStr;
    // A null block or a negative length becomes an empty buffer, so the bounds taken from FBuffLen
    // hold in the branches.
    FBuffLen = BuffStr ? std::max(BuffLen, 0) : 0;
    FFileFormat = FileFmt;
    FFileName = FileName;
    bool result = false;
    switch (FileFmt) {
      case ffTXT:
        result = ReadHeaderTXT();
        break;
      case ffDBF:
        result = ReadHeaderDBF(FileSize);
        break;
      case ffXML:
        result = ReadHeaderXML(FileSetting, MDEFileInfoHDR, RealPageCode);
        break;
      default:
        throw Exception("Некорректный формат файла.");
    }
    // Set after the branch has returned, so a header that raises leaves the flag at the false that
    // Reset gave it.
    FHeaderReaded = result;
    return result;
  } catch (const EParserErrorRead&) {
    // These three exception types pass through unchanged so that callers can still tell them
    // apart; other failures are wrapped with a message naming the step.
    throw;
  } catch (const EExceptionSkipBlock&) {
    throw;
  } catch (const EHeaderException&) {
    throw;
  } catch (...) {
    RaiseWrapped("Сбой чтения заголовка файла.");
  }
}

void TFReadHeader::SetParserOffset(TFSmartParser& SP, const TEncoding& Encod) const {
  if (!FHeaderReaded) return;
  // FPosition can lie past the block, for instance when a DBF header states a size larger than the
  // bytes read, so it is cut to the buffer length before the offset is calculated.
  SP.FFileOffset = CalculateOffsetLen(FBuffStr, std::min(FPosition, FBuffLen), Encod);
}

void TFReadHeader::SetParserInfo(TFSmartParser& SP, IHeaderDataSetKO* DSKOI) {
  if (!FHeaderReaded) return;
  try {
    switch (FFileFormat) {
      case ffTXT:
        // The parser takes the column list itself.
        break;
      case ffDBF: {
        const TDBFHeader& h = FDBFHeader->Header();
        // The record count, record size and language driver go to the parser, while the list of
        // fields in use goes to the data set passed in.
        SP.SetDBFInfo(h.RecordsCount, h.RecordSize, h.LanguageDriver);
        FDBFHeader->FieldsUsedPrepare(DSKOI);
        break;
      }
      case ffXML: {
        TMDControlTag* control = SP.RecXMLControl();
        if (!control) break;
        TMDTableTagInfo& info = control->TableTagInfo;
        // The tag information is cleared first, so a header without a table tag does not leave the
        // parser with the lengths and offsets of an earlier one.
        info.Exists = false;
        info.AttrLen.clear();
        info.AttrNRec.clear();
        info.TableStart = 0;
        info.TableEnd = info.TableEndNL = info.RecNum = 0;
        info.XMLEdition = -1;
        const TMDXMLHeaderReader& r = FXMLHeader->Reader();
        if (r.TableTagExists()) {
          info.Exists = true;
          info.AttrLen = r.TableTagAttrLen();
          info.AttrNRec = r.TableTagAttrNRec();
          info.TableStart = r.TableTagTableStart();
          info.RecNum = r.TableTagRecNum();
          control->SetTagNames(r.TableTagName(), r.RowTagName());
          info.XMLEdition = r.XMLEdition();
        }
        // Still -1 when there was no table tag or the reader found no edition; the kind is then
        // derived from the file name.
        if (info.XMLEdition == -1) info.XMLEdition = ESDFileNameKind(FFileName);
        break;
      }
      default:
        throw Exception("Некорректный формат файла.");
    }
  } catch (...) {
    RaiseWrapped("Сбой установки свойств парсера по информации заголовка.");
  }
}

bool TFReadHeader::ReadHeaderXML(const THeaderFileSetting* FileSetting, TMDEFileInfoHDR* MDEFileInfoHDR,
                                 enumPageCode RealPageCode) {
  try {
    // On false the position and the row counters keep their values from Reset, so nothing
    // half-read is handed on.
    if (!FXMLHeader->Read(FBuffStr, FBuffLen, FFileName, FileSetting, MDEFileInfoHDR, RealPageCode)) return false;
    const TMDXMLHeaderReader& r = FXMLHeader->Reader();
    FPosition = r.HeaderOffset();
    FCounterRowNum = static_cast<int32_t>(r.fCounterRowNum);
    FStateNL = r.fStateNL;
    return true;
  } catch (const EExceptionSkipBlock&) {
    throw;
  } catch (...) {
    RaiseWrapped("Сбой чтения заголовка XML-файла в TFReadHeader.ReadHeaderXML().");
  }
}

// Returns true even for a header that the DBF reader refuses, because the refusal is registered
// there and not raised. Whether the fields agree with the description goes into the file
// information, not into the result.
bool TFReadHeader::ReadHeaderDBF(int64_t FileSize) {
  try {
    FDBFHeader->Read(FBuffStr, FBuffLen, FFileName, FileSize);
    FPosition = FDBFHeader->Header().HeaderSize;
    // The comparison runs when checking is on and there is file information to hold its outcome;
    // otherwise Check is not called at all.
    if (FHeaderCheck && fBlockDescr && fBlockDescr->FileInfo())
      fBlockDescr->FileInfo()->FileInfoHDR().SetHeaderIsValid(FDBFHeader->Check());
    return true;
  } catch (const EHeaderException&) {
    throw;
  } catch (...) {
    RaiseWrapped("Сбой чтения заголовка DBF-файла.");
  }
}

// Returns the offset just behind the next record delimiter: with "ab\r\nc", Pos 0 and "\r\n" that
// is 4. An empty delimiter, a position at the end or a missing delimiter gives the buffer length,
// which is also the result when the delimiter closes the buffer, so callers cannot tell these
// cases apart.
int32_t TFReadHeader::SkipRecord(int32_t Pos, const std::string& DelimRec) const {
  if (DelimRec.empty() || Pos >= FBuffLen) return FBuffLen;
  const std::string_view buf(FBuffStr, static_cast<size_t>(FBuffLen));
  const size_t at = buf.find(DelimRec, static_cast<size_t>(Pos));
  return at == std::string_view::npos ? FBuffLen : static_cast<int32_t>(at + DelimRec.size());
}

void TFReadHeader::AddKO(TReservedErrorKind Kind, enumLogLevel Level, bool Critical, int64_t Row,
                         const std::string& Message) {
  if (FLAgent)
    FLAgent->AddError_KO({.Oper = FOPI,
                          .DSKO = FDSKOI,
                          .Kind = Kind,
                          .Level = Level,
                          .Prefix = empNesootvS,
                          .ApplyCritical = Critical,
                          .RowNumber = Row,
                          .Message = Message});
}

// Registers a header row whose end could not be established. It does not raise, so ReadHeaderTXT
// carries on with its comparison afterwards.
void TFReadHeader::BrokenHeaderRow(int32_t RowStart, int32_t RowEnd) {
  std::string path;
  TMDEFileAttributes* attrs = fBlockDescr && fBlockDescr->FileInfo() ? fBlockDescr->FileInfo()->Attrs() : nullptr;
  if (attrs) {
    LogFmtU(true, ltBoth,
            "СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ. (Код сообщения 618)  Файл «%s» содержит некорректный заголовок. Проверьте "
            "символ конца строки в файле данных и/или значения параметров <Разделитель полей в записи>, "
            "<Разделитель записей> и указание позиции заголовка в параметре <Количество записей комментариев в "
            "начале файла> в секции DATAFILEMETADATA\\FILESETTINGS.",
            attrs->FullName().c_str());
    path = attrs->ArchFileName.empty() ? attrs->FullName() : attrs->PathFileWithArc();
  } else {
    // Without file attributes there is no name to show, so the text of the header row itself goes
    // into the message.
    path = Cp1251ToUtf8(std::string_view(FBuffStr + RowStart, static_cast<size_t>(RowEnd - RowStart)));
  }
  // The same kind is registered at two levels, the general description and the variant with the
  // path; the second alone asks for the critical setting to be applied.
  AddKO(errUnknown_Header_TXT_File, llDECISION_MAKING, false, 1, ReservedDescription(errUnknown_Header_TXT_File));
  AddKO(errUnknown_Header_TXT_File, llDEVELOPER, true, 1,
        StrFormat(ReservedVariant(errUnknown_Header_TXT_File, 0).c_str(), path.c_str()));
}

// Matches the names of the header row with the description, fills fIndexFieldList and moves
// FPosition behind the leading rows. False means that the set of columns differs; FHeaderReaded
// then stays false and the parser receives neither offset nor columns.
bool TFReadHeader::ReadHeaderTXT() {
  try {
    fIndexFieldList.clear();
    FPosition = 0;
    if (!FDSKOI) throw Exception("Не определен указатель на расшифровку набора КО.");
    const int32_t F = FDSKOI->DescrFieldCount();
    const std::string delimFld = FDSKOI->DelimFields();
    const std::string delimRec = FDSKOI->DelimRecords();
    const int32_t Lf = static_cast<int32_t>(delimFld.size());
    const int32_t Lr = static_cast<int32_t>(delimRec.size());
    TMDEFileInfo* fileInfo = fBlockDescr ? fBlockDescr->FileInfo() : nullptr;

    if (FDSKOI->HeaderRowPos() == 0) {
      // Without a header row the columns are taken from the description. Fields whose identifier
      // starts with '$' are left out but keep their number: for A, $B, C the entries carry
      // positions 0 and 2.
      for (int32_t l = 0; l < F; ++l) {
        const std::string& id = FDSKOI->DescrField(l).Id;
        if (!id.empty() && id[0] == '$') continue;
        fIndexFieldList.push_back({id, l, l, false});
      }
      if (fileInfo) fileInfo->FileInfoHDR().SetHeaderIsValid(true);
      for (int32_t r = 1; r <= FDSKOI->SkeepHeaderRows(); ++r) FPosition = SkipRecord(FPosition, delimRec);
      return true;
    }

    std::string surplus, misplaced, difference;  // UTF-8
    // j counts the positions seen, empty names included; matched counts names found in the
    // description, repeats included; unknown counts the non-empty names reported as surplus.
    int32_t j = 0, matched = 0, unknown = 0;
    // Upper-cases the description's side only, so the name must arrive in upper case. The first
    // hit wins when identifiers repeat.
    auto descrIndex = [&](const std::string& Name) {
      for (int32_t h = 0; h < F; ++h)
        if (Cp1251UpperCopy(FDSKOI->DescrField(h).Id) == Name) return h;
      return -1;
    };
    auto takeName = [&](std::string_view Raw) {
      // Brings the name into the form that is compared: " acc.num " becomes "ACC_NUM".
      std::string name = Cp1251UpperCopy(Raw);
      std::replace(name.begin(), name.end(), '.', '_');
      name = Trimmed(name);
      if (j == 0) {
        // The first column also loses its slashes. The second trim is needed because removing one
        // can expose a blank: "/ ID" becomes " ID" and then "ID".
        name.erase(std::remove(name.begin(), name.end(), '/'), name.end());
        name = Trimmed(name);
      }
      const int32_t h = descrIndex(name);
      // Once F names have matched, a further known name is treated as surplus too.
      if (h == -1 || matched >= F) {
        if (!name.empty()) {
          surplus += "\"" + Cp1251ToUtf8(name) + "\", ";
          ++unknown;
        }
        // Past the last described field there is nothing to set beside the name, and DescrField(j)
        // would be out of range.
        if (j < F) difference += DifferenceLine(j + 1, name, FDSKOI->DescrField(j).Id);
      } else if (h != j) {
        misplaced += ", \"" + Cp1251ToUtf8(name) + "\"";
        if (j < F) difference += DifferenceLine(j + 1, name, FDSKOI->DescrField(j).Id);
      }
      // An empty name adds no entry, yet j still advances, so the columns after it keep their true
      // position in the file.
      if (!name.empty()) {
        fIndexFieldList.push_back({name, j, h, h == -1});
        if (h != -1) ++matched;
      }
      ++j;
    };

    for (int32_t r = 1; r <= FDSKOI->SkeepHeaderRows(); ++r) {
      const int32_t e = SkipRecord(FPosition, delimRec);
      // True when the first row is the header and SkipRecord ran to the end of the buffer, which
      // is the sign of a wrong record delimiter.
      const bool wholeBuffer = r == 1 && e == FBuffLen && FDSKOI->HeaderRowPos() == 1;
      if (r == FDSKOI->HeaderRowPos()) {
        const int32_t start = FPosition;
        FPosition = e;
        // Names end where a delimiter begins; a name the buffer ends in
        // without a delimiter is not taken.
        int32_t nameStart = start;
        for (int32_t i = start; i < e;) {
          // The field delimiter is tested first and wins if both match at the same offset. Both
          // tests stay within the row, so a delimiter reaching past e is not recognised.
          const bool fld = Lf > 0 && i + Lf <= e && std::memcmp(FBuffStr + i, delimFld.data(), static_cast<size_t>(Lf)) == 0;
          const bool rec = !fld && Lr > 0 && i + Lr <= e &&
                           std::memcmp(FBuffStr + i, delimRec.data(), static_cast<size_t>(Lr)) == 0;
          if (!fld && !rec) {
            ++i;
            continue;
          }
          takeName(std::string_view(FBuffStr + nameStart, static_cast<size_t>(i - nameStart)));
          if (rec) break;
          i += Lf;
          nameStart = i;
        }
        // The buffer may also end exactly with a correct header row, as in a file without data, so
        // the row is reported only if the number of names differs from the description too.
        if (wholeBuffer && static_cast<int32_t>(fIndexFieldList.size()) != F) {
          // The record delimiter was not found behind the header row.
          FPosition = FBuffLen;
          BrokenHeaderRow(start, e);
        }
      }
      FPosition = e;
    }

    if (!surplus.empty()) {
      surplus = Trimmed(surplus);
      surplus.pop_back();  // the trailing comma
    }
    // The list starts with ", ": substr drops the comma and the trim drops the blank.
    if (!misplaced.empty()) misplaced = Trimmed(misplaced.substr(1));
    const auto columns = static_cast<int32_t>(fIndexFieldList.size());
    int32_t virtualCount = 0;
    for (int32_t l = 0; l < F; ++l) virtualCount += FDSKOI->DescrField(l).Virtual ? 1 : 0;
    // Virtual fields are not in the file and are added to the columns: 10 described fields, 2 of
    // them virtual, need 8 known columns. Order plays no part, so misplaced columns alone still
    // give true.
    const bool result = virtualCount + columns == F && unknown == 0;

    // Not one name is known and there are as many unknown names as described fields, so this is
    // registered as a header reading error in addition to the mismatch below.
    if (matched == 0 && unknown == F) {
      AddKO(err_HEADER_READ, llDECISION_MAKING, false, 0, ReservedVariant(err_HEADER_READ, 2));
      AddKO(err_HEADER_READ, llDEVELOPER, true, 0,
            StrFormat(ReservedVariant(err_HEADER_READ, 3).c_str(), ExtractFilePath(FFileName).c_str()));
    }
    if (!result && j < F) {
      // The file has fewer positions than the description; the remaining fields are listed with an
      // empty name on the file's side.
      for (int32_t l = j; l < F; ++l) difference += DifferenceLine(l + 1, "", FDSKOI->DescrField(l).Id);
    } else if (!result && j > F) {
      difference.clear();
      for (int32_t l = F; l < columns; ++l)
        difference += StrFormat("\r\n\t\"%d\", \"%s\" (по заголовку файла);", l + 1,
                                Cp1251ToUtf8(fIndexFieldList[static_cast<size_t>(l)].NameField).c_str());
      // Each line keeps its ";": the last one becomes the closing "." below
      // without eating the line's ")".
    }

    std::string missingPart, surplusPart;
    {
      std::string missing;
      for (int32_t l = 0; l < F; ++l) {
        const THeaderFieldDescr& d = FDSKOI->DescrField(l);
        // A virtual field is expected to be absent and is not reported as missing.
        if (d.Virtual) continue;
        const std::string id = Cp1251UpperCopy(d.Id);
        const bool present = std::any_of(fIndexFieldList.begin(), fIndexFieldList.end(),
                                         [&](const TIndexField& c) { return c.NameField == id; });
        if (present) continue;
        if (!missing.empty()) missing += ", ";
        missing += Cp1251ToUtf8(d.Id) + ": \"" + Cp1251ToUtf8(d.Name) + "\"";
      }
      if (!missing.empty())
        missingPart = "\r\n\t" + StrFormat(ReservedDescrPart(errDBF_HEADER_MISMATCH, 3).c_str(), missing.c_str()) + ".";
    }
    if (!surplus.empty())
      surplusPart = "\r\n\t" + StrFormat(ReservedDescrPart(errDBF_HEADER_MISMATCH, 2).c_str(), surplus.c_str());

    if (!surplusPart.empty() || !missingPart.empty() || !result) {
      // Misplaced names join the surplus part so that one message holds all the findings; the list
      // is cleared at the end of this block to keep the order-only report below from repeating
      // them.
      if (!misplaced.empty())
        surplusPart += "\r\n\t" + StrFormat(ReservedDescrPart(errDBF_HEADER_MISMATCH, 4).c_str(), misplaced.c_str());
      // The parts form one sentence: ";" when the missing fields follow, "." when this part is the
      // last.
      if (!surplusPart.empty()) surplusPart += missingPart.empty() ? "." : ";";
      if (columns == F)
        LogMsg("Не совпадает последовательность и/или набор полей в файле ВНД и в cfg-файле.");
      else
        LogMsg(StrFormat("Не совпадает количество полей в файле ВНД (%d) и в cfg-файле (%d).", columns, F));
      std::string countPart;
      if (columns != F)
        countPart = "\r\n\t" + StrFormat(ReservedDescrPart(errDBF_HEADER_MISMATCH, 1).c_str(), columns, F,
                                         !surplusPart.empty() || !missingPart.empty() ? ";" : ".");
      // The critical setting is requested here only if there is no difference list; otherwise the
      // finding with that list, registered further down, requests it, and the file is not counted
      // twice.
      AddKO(errDBF_HEADER_MISMATCH, llDECISION_MAKING, difference.empty(), 0,
            ReservedDescription(errDBF_HEADER_MISMATCH) + countPart + surplusPart + missingPart);
      misplaced.clear();
    }
    if (!misplaced.empty())
      AddKO(errDBF_HEADER_MISMATCH, llDECISION_MAKING, Trimmed(difference).empty(), 0,
            ReservedDescription(errDBF_HEADER_MISMATCH) + "\r\n\t" +
                StrFormat(ReservedDescrPart(errDBF_HEADER_MISMATCH, 4).c_str(), misplaced.c_str()));
    if (!difference.empty()) {
      // Full stops at line ends inside the list become semicolons, and the final character then
      // closes the whole list with a full stop.
      for (size_t at = difference.find(".\r"); at != std::string::npos; at = difference.find(".\r", at + 1))
        difference[at] = ';';
      difference.back() = '.';
      AddKO(errDBF_HEADER_DIFFERENCE, llDEVELOPER, false, 0,
            ReservedDescription(errDBF_HEADER_DIFFERENCE) + "\r\n\t" +
                StrFormat(ReservedDescrPart(errDBF_HEADER_DIFFERENCE, 3).c_str(), FFileName.c_str()));
      AddKO(errDBF_HEADER_DIFFERENCE, llDECISION_MAKING, true, 0,
            ReservedDescription(errDBF_HEADER_DIFFERENCE) + "\r\n\t" + ReservedDescrPart(errDBF_HEADER_DIFFERENCE, 4) +
                difference);
    }
    if (fileInfo) {
      fileInfo->FileInfoHDR().SetHeaderIsValid(result);
      fileInfo->SetStartDataAfteHeader(FPosition);
      // Data is empty when the header ends where the file does: position 120 in a file of 120
      // bytes. Without attributes the size is unknown and the flag is set to false.
      fileInfo->SetFileDataIsEmpty(fileInfo->Attrs() && FPosition == fileInfo->Attrs()->FileSize);
    }
    return result;
  } catch (const EExceptionSkipBlock&) {
    throw;
  } catch (const EHeaderException&) {
    throw;
  } catch (...) {
    RaiseWrapped("Сбой чтения заголовка TXT-файла.");
  }
}

// ---- The single-pass parser's header -----------------------------------------------

void TFReadHeader::SetParserFromHeader(TFSmartParser& Parser) {
  if (!FHeaderReaded) return;
  // For text files this call does nothing, so their column list is set below; for XML it fills the
  // tag information before the row counter and line state follow.
  SetParserInfo(Parser, FDSKOI);
  if (FFileFormat == ffTXT) {
    // The parser looks the columns up by their position in the file; a
    // position without a name (an empty one) is not used.
    // Without a header row the columns are the file fields in order.
    std::vector<TIndexField> byPosition;
    if (FDSKOI && FDSKOI->HeaderRowPos() == 0) {
      // Taken as it stands, without gaps for the '$' fields: the third described field can be the
      // second column of the file.
      byPosition = fIndexFieldList;
    } else {
      for (const TIndexField& f : fIndexFieldList) {
        // Grows the list up to the column's position and fills gaps with unnamed entries of index
        // -1. Names at positions 0 and 2 give three entries, the middle one a filler.
        if (f.NumPosInFile >= static_cast<int32_t>(byPosition.size()))
          byPosition.resize(static_cast<size_t>(f.NumPosInFile) + 1, TIndexField{"", 0, -1, true});
        byPosition[static_cast<size_t>(f.NumPosInFile)] = f;
      }
    }
    // The size is read before the list is moved, since a moved-from vector no longer tells it.
    const auto count = static_cast<int32_t>(byPosition.size());
    Parser.SetIndexFieldList(std::move(byPosition), count);
  } else if (FFileFormat == ffXML) {
    if (TMDControlTag* control = Parser.RecXMLControl()) control->fCounterRowNum = FCounterRowNum;
    Parser.FStateNL = FStateNL;
  }
}

// Returns the offset in the block at which the data starts, or 0 when no header was accepted. The
// parser is left unchanged in the latter case.
int32_t TParserHeaderReader::ReadHeader(TFSmartParser& Parser, const char* Block, int32_t Len, bool XMLHdrCheck,
                                        TMDEFileInfoHDR* MDEFileInfoHDR) {
  const enumFormatFile fmt = Parser.Format();
  if (fmt == ffXML) {
    // With the XML header check off nothing is read, and parsing starts at the beginning of the
    // block.
    if (!XMLHdrCheck) return 0;
    FReader.ReadHeader(Block, Len, ffXML, Parser.FileName(), &FFileSetting, MDEFileInfoHDR, Parser.PageCode());
  } else {
    // File setting, header information and page code serve the XML branch, so neutral values are
    // passed here; the file size is used by the DBF branch.
    FReader.ReadHeader(Block, Len, fmt, Parser.FileName(), nullptr, nullptr, pcUNKNOWN, Parser.FileSize());
  }
  if (!FReader.FHeaderReaded) return 0;
  FReader.SetParserFromHeader(Parser);
  return FReader.FPosition;
}

}  // namespace zavek
