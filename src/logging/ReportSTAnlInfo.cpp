/*
 * Turns the service-tag findings of one XML file into protocol messages. ItemProcess sends a
 * finding straight to a message list or, when kGathered has a rule for its kind, appends its text
 * to the store of that kind; MakeMessages later builds sentences from the stores. InfoExist links
 * the phases: StoreStart clears it, WriteInfo sets it, and the readers skip kinds without it. The
 * store mode is shared by all kinds, so Init must precede StoreStart. In file mode StoreFinish
 * must precede reading, and DeleteFiles must come after it, since InfoExist stays set when the
 * files go.
 */
#include "logging/ReportSTAnlInfo.h"

#include <cstring>

#include "Common/format/FormatA.h"
#include "logging/Logger2ReadStream.h"
#include "metadata/catalog/ReservedErrors.h"
#include "datafiles/BufferLibrary.h"
#include "datafiles/BufferWriter.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "services/FileRoutines.h"
#include "services/SharedHelpers.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

// Handed to each writer; StoreStart opens one per row of kGathered, so up to sixteen exist at
// once.
constexpr int32_t kStoreBufferSize = 1'000'000;

// How a gathered kind turns its record into a text: the position alone, or
// the kind's first description part filled with these arguments.
enum TGatherArg : uint8_t { gaPosition, gaMsg1, gaMsg2 };
// Args lists the values in the order the description part takes them. The shift by one leaves 0
// free as the end mark, so a shorter initializer ends its own list: {M1, P} is stored as M1, P, 0.
struct TGatherRule {
  TReservedErrorKind Kind;
  const char* Delim;
  bool PositionOnly;
  std::array<int8_t, 3> Args;  // TGatherArg + 1; 0 ends the list
};
constexpr int8_t P = gaPosition + 1, M1 = gaMsg1 + 1, M2 = gaMsg2 + 1;

// A new kind needs a row here, a value between kFirstKind and kLastKind so that Item() stays
// inside its array, and a place in MakeMessages, without which its text is gathered but never
// reported.
constexpr TGatherRule kGathered[] = {
    {errXML_SERVICETAG_PARAMVS_CONTENT_RECID, ", ", true, {}},
    {errXML_SERVICETAG_PARAMVS_CONTENT_LEN, ", ", true, {}},
    {errXML_SERVICETAG_PARAMVS_CONTENT_NREC, ", ", true, {}},
    {errXML_SERVICETAG_PARAMVS_FORMAT_RECID, ", ", true, {}},
    {errXML_SERVICETAG_PARAMVS_FORMAT_LEN, ", ", true, {}},
    {errXML_SERVICETAG_PARAMVS_FORMAT_NREC, ", ", true, {}},
    {errXML_SERVICETAG_PARAMVS_RECID, ", ", true, {}},
    {errXML_SERVICETAG_PARAMVS_LEN_THEADER, "; ", false, {P, M1, M2}},
    {errXML_SERVICETAG_PARAMVS_LEN_TABLE, "; ", false, {P, M1, M2}},
    {errXML_SERVICETAG_PARAMVS_LEN_REC, "; ", false, {P, M1, M2}},
    {errXML_SERVICETAG_PARAMVS_NREC, "; ", false, {P, M1, M2}},
    {errXML_SERVICETAG_CONTENT_ROW_ERROR, ", ", false, {M1, P}},
    {errXML_REC_DUPLICATE_ELEMENTS, "; ", false, {P, M1}},
    {errXML_REC_PARAMS_DUPLICATE_ELEMENTS, "; ", false, {P, M1, M2}},
    {errXML_HDR_DUPLICATE_ELEMENTS, "; ", false, {M1, M2}},
    {errXML_HDR_PARAMS_DUPLICATE_ELEMENTS, "; ", false, {M1, M2}},
};

// Null means the kind is not gathered; ItemProcess uses this to choose its route.
const TGatherRule* GatherRule(TReservedErrorKind Kind) {
  for (const TGatherRule& r : kGathered)
    if (r.Kind == Kind) return &r;
  return nullptr;
}

// Header and service-parameter findings: one message each in part 1.
bool IsPart1Kind(TReservedErrorKind Kind) {
  // The range test depends on the declaration order of the enum: a kind inserted between these two
  // bounds lands in part 1.
  return (Kind >= errXML_SERVICETAG_EMPTYFILE && Kind <= errXML_SERVICETAG_ELEMENT_FORMAT) ||
         Kind == errXML_SERVICETAG_PARAMST_ESD_ID || Kind == errXML_SERVICETAG_CONTENT_HDR_SPACE;
}

const TReservedError& Entry(TReservedErrorKind Kind) { return ReservedErrors.Items[Kind]; }

std::string FirstPart(TReservedErrorKind Kind, std::vector<std::string> Args) {
  return CatalogueTextAnsi(Entry(Kind).DescrParts[0].Text, Args);
}
// Index must exist among the variants of that kind; MakeMessages asks for variant 1 only for
// errXML_HDR_DUPLICATE_ELEMENTS.
std::string TextVariant(TReservedErrorKind Kind, int Index, const std::string& Arg) {
  return CatalogueTextAnsi(Entry(Kind).TextVariants[static_cast<size_t>(Index)].Text, {Arg});
}

}  // namespace

TReportSTAnlInfo::TReportSTAnlInfo(std::string TempFolder) : FTempFolder(std::move(TempFolder)) {
  for (const TGatherRule& r : kGathered) {
    TItem& item = Item(r.Kind);
    // FInfoItems has a slot for every kind of the range; slots without a rule keep Gathered false
    // and are passed over by StoreStart and DeleteFiles.
    item.Gathered = true;
    item.PartDelim = r.Delim;
    // The unique part keeps two objects that share a folder from writing to the same file.
    item.FileName = StrFormat("%sXMLST_%d_%s%s", IncludeTrailingPathDelimiter(FTempFolder).c_str(),
                              Entry(r.Kind).ErrorCode, NewUniqueID().c_str(), ".LOG");
  }
}

TReportSTAnlInfo::~TReportSTAnlInfo() {
  try {
    // An exception leaving a destructor would end the program, so a failed deletion is only
    // logged.
    DeleteFiles();
  } catch (...) {
    // A temporary file that cannot go now is removed with the temporary folder.
    LogDroppedFailure("Ошибка в методе TReportSTAnlInfo.DeleteFiles().");
  }
}

// The names are fixed in the constructor, so they are returned in memory mode too, although no
// file is written then.
std::vector<std::string> TReportSTAnlInfo::FileNames() const {
  std::vector<std::string> out;
  for (const TItem& i : FInfoItems)
    if (i.Gathered) out.push_back(i.FileName);
  return out;
}

void TReportSTAnlInfo::Init(int64_t LOGFileSize) {
  try {
    // Strictly greater: with the default threshold a logger file of exactly 50,000,000 still
    // gathers in memory. FileModeThreshold has to be changed before this call to have an effect.
    if (LOGFileSize > FileModeThreshold) FStoreMode = stisInFile;
  } catch (...) {
    RaiseWrapped("Сбой подготовки объекта для сбора аналитической информации.");
  }
}

void TReportSTAnlInfo::StoreStart() {
  try {
    for (TItem& i : FInfoItems) {
      if (!i.Gathered) continue;
      if (FStoreMode == stisInFile) i.StoreBuff = NewBufferWriter(i.PartDelim.c_str(), "\r\n", kStoreBufferSize, i.FileName, true);
      else i.StoreStrg.clear();
      // Clearing the flag drops the findings of an earlier file from the next set of messages.
      i.InfoExist = false;
    }
  } catch (...) {
    RaiseWrapped("Сбой подготовки накопителей аналитической информации по контролю служебных полей.");
  }
}

void TReportSTAnlInfo::WriteInfo(TReservedErrorKind Kind, const std::string& Text) {
  try {
    TItem& i = Item(Kind);
    if (FStoreMode == stisInFile) {
      if (!i.StoreBuff) throw Exception("Не определен буфер записи.");
      // InfoExist is still false for the first text of a kind and true for later ones, so it must
      // be set only after the write.
      i.StoreBuff->WriteDataField(Text.data(), static_cast<int32_t>(Text.size()), i.InfoExist);
    } else {
      // An empty text adds no delimiter: "5", "" and "9" with ", " give "5, 9".
      if (i.InfoExist && !Text.empty()) i.StoreStrg += i.PartDelim;
      i.StoreStrg += Text;
    }
    i.InfoExist = true;
  } catch (...) {
    RaiseWrapped("Сбой записи аналитической информации.");
  }
}

void TReportSTAnlInfo::StoreFinish() {
  try {
    // Every store is closed; the first whose last flush or closing failed
    // is reported, since its text would reach the protocol short.
    std::string firstError;
    for (TItem& i : FInfoItems) {
      try {
        CloseBufferWriter(i.StoreBuff);
      } catch (const std::exception& e) {
        // Caught inside the loop so that one failing store does not leave the remaining ones open.
        if (firstError.empty()) firstError = e.what();
      }
    }
    if (!firstError.empty()) throw Exception(firstError);
  } catch (...) {
    RaiseWrapped("Сбой закрытия накопителей с аналитической информацией.");
  }
}

std::string TReportSTAnlInfo::GetInfoText(TReservedErrorKind Kind) const {
  const TItem& i = Item(Kind);
  if (!i.InfoExist) return {};
  if (FStoreMode == stisInString) return i.StoreStrg;
  try {
    // The terminator that std::string keeps after its data bounds the scan below, so a file
    // without a zero byte keeps its full length.
    std::string text = ReadWholeFile(i.FileName);
    // The text ends at a zero byte.
    text.resize(std::strlen(text.c_str()));
    return text;
  } catch (...) {
    RaiseWrapped("Сбой чтения файла-накопителя информации по контролю служебных полей из файла в виде единой "
                 "строки для вставки в итоговый протокол.");
  }
}

void TReportSTAnlInfo::DeleteFiles() {
  if (FStoreMode != stisInFile) return;
  try {
    for (TItem& i : FInfoItems) {
      if (!i.Gathered) continue;
      // The writer is dropped before its file is deleted, so it cannot hold the file open or write
      // to it afterwards.
      i.StoreBuff.reset();
      std::string error;
      if (!DeleteFileIfExists(i.FileName, error)) throw Exception(error);
    }
  } catch (...) {
    RaiseWrapped("Сбой удаления файлов-накопителей аналитической информации по контролю служебных полей.");
  }
}

// Call only for a kind that has a rule, since the lookup result is dereferenced unchecked. For
// {M1, P}, ErrMsg1 "A" and ErrPosition "12" become the arguments "A", "12".
std::string TReportSTAnlInfo::GatheredText(const TLogger2Read_ControlServiseTagsItem& It) const {
  const TGatherRule& rule = *GatherRule(It.ErrKind);
  if (rule.PositionOnly) return It.ErrPosition;
  std::vector<std::string> args;
  for (int8_t a : rule.Args) {
    if (a == 0) break;
    args.push_back(a == P ? It.ErrPosition : a == M1 ? It.ErrMsg1 : It.ErrMsg2);
  }
  return FirstPart(It.ErrKind, std::move(args));
}

void TReportSTAnlInfo::ItemProcess(const TLogger2Read_ControlServiseTagsItem& It, enumLogLevel ReportLevel,
                                   TSTFileMessages& Out) {
  try {
    // A finding at exactly the report level is kept. One above it is dropped before WriteInfo, so
    // it cannot cause a gathered sentence either.
    if (It.LogLevel > ReportLevel) return;
    const bool gathered = GatherRule(It.ErrKind) != nullptr;
    if (!gathered) {
      const std::string text = PrefixCaptionAnsi(It.MsgPrefix) + ". " + It.ErrMsg1;
      (IsPart1Kind(It.ErrKind) ? Out.Part1 : Out.Part3).push_back(text);
      return;
    }
    WriteInfo(It.ErrKind, GatheredText(It));
  } catch (...) {
    RaiseWrapped("Сбой обработки сообщения из файла логера.");
  }
}

void TReportSTAnlInfo::MakeMessages(bool HeaderHasDuplicates, const std::string& XMLFileName, TSTFileMessages& Out) {
  try {
    bool any = false;
    // Without any gathered text the heading below is not logged and the lists stay as ItemProcess
    // left them.
    for (const TGatherRule& r : kGathered) any = any || Item(r.Kind).InfoExist;
    if (!any) return;
    LogFmtU(false, ltBoth, "Подготовка аналитических сообщений для файла \"%s\":", Cp1251ToUtf8(XMLFileName).c_str());
    auto add = [&](std::vector<std::string>& part, bool first, enumErrorMsgPrefix prefix, const std::string& text) {
      const std::string msg = PrefixCaptionAnsi(prefix) + ". " + text;
      // Inserting at the front puts the sentence ahead of direct messages already in the list, so
      // all records must be processed before this runs.
      part.insert(first ? part.begin() : part.end(), msg);
      LogFmtU(true, ltBoth, "%s", Cp1251ToUtf8(msg).c_str());
    };
    // Pieces of kinds that share one sentence, each in its own description part.
    auto pieces = [&](std::initializer_list<TReservedErrorKind> kinds, TReservedErrorKind sentence) {
      std::string joined;
      for (TReservedErrorKind k : kinds) {
        if (!Item(k).InfoExist) continue;
        if (!joined.empty()) joined += "; ";
        // Each kind's text is wrapped in its own description before joining; the result then fills
        // variant 0 of the sentence kind, which lends only its wording and may itself have no
        // findings.
        joined += FirstPart(k, {GetInfoText(k)});
      }
      if (!joined.empty()) add(Out.Part2, false, empNesootv, TextVariant(sentence, 0, joined));
    };
    // Unlike pieces, this joins the raw texts and wraps them once. With "a" for the first kind,
    // nothing for the second and "b; c" for the third, the sentence receives "a; b; c".
    auto joinedTexts = [&](std::initializer_list<TReservedErrorKind> kinds, TReservedErrorKind sentence,
                           std::vector<std::string>& part, bool first, enumErrorMsgPrefix prefix, int variant = 0) {
      std::string joined;
      for (TReservedErrorKind k : kinds) {
        if (!Item(k).InfoExist) continue;
        if (!joined.empty()) joined += Item(k).PartDelim;
        joined += GetInfoText(k);
      }
      if (!joined.empty()) add(part, first, prefix, TextVariant(sentence, variant, joined));
    };
    // The order of the calls from here on is the order of the sentences within each part.
    pieces({errXML_SERVICETAG_PARAMVS_CONTENT_RECID, errXML_SERVICETAG_PARAMVS_CONTENT_LEN,
            errXML_SERVICETAG_PARAMVS_CONTENT_NREC},
           errXML_SERVICETAG_PARAMVS_CONTENT_RECID);
    pieces({errXML_SERVICETAG_PARAMVS_FORMAT_RECID, errXML_SERVICETAG_PARAMVS_FORMAT_LEN,
            errXML_SERVICETAG_PARAMVS_FORMAT_NREC},
           errXML_SERVICETAG_PARAMVS_FORMAT_RECID);
    joinedTexts({errXML_SERVICETAG_PARAMVS_RECID}, errXML_SERVICETAG_PARAMVS_RECID, Out.Part2, false, empNesootv);
    joinedTexts({errXML_SERVICETAG_PARAMVS_LEN_THEADER, errXML_SERVICETAG_PARAMVS_LEN_TABLE,
                 errXML_SERVICETAG_PARAMVS_LEN_REC},
                errXML_SERVICETAG_PARAMVS_LEN_THEADER, Out.Part2, false, empNesootv);
    joinedTexts({errXML_SERVICETAG_PARAMVS_NREC}, errXML_SERVICETAG_PARAMVS_NREC, Out.Part2, false, empNesootv);
    joinedTexts({errXML_SERVICETAG_CONTENT_ROW_ERROR}, errXML_SERVICETAG_CONTENT_ROW_ERROR, Out.Part3, true,
                empNesootvS);
    joinedTexts({errXML_REC_DUPLICATE_ELEMENTS}, errXML_REC_DUPLICATE_ELEMENTS, Out.Part3, false, empNesootvS);
    joinedTexts({errXML_REC_PARAMS_DUPLICATE_ELEMENTS}, errXML_REC_PARAMS_DUPLICATE_ELEMENTS, Out.Part3, false,
                empNesootvS);
    // The header flag selects only the wording; whether the sentence appears depends on the
    // gathered text.
    joinedTexts({errXML_HDR_DUPLICATE_ELEMENTS}, errXML_HDR_DUPLICATE_ELEMENTS, Out.Part3, false, empNesootvS,
                HeaderHasDuplicates ? 0 : 1);
    joinedTexts({errXML_HDR_PARAMS_DUPLICATE_ELEMENTS}, errXML_HDR_PARAMS_DUPLICATE_ELEMENTS, Out.Part3, false,
                empNesootvS);
  } catch (...) {
    RaiseWrapped("Сбой подготовки аналитических сообщений.");
  }
}

}  // namespace zavek
