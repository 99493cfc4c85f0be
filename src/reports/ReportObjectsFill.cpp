/*
 * Turns the records of the integrity readers into the object trees a protocol shows, and hands
 * finished protocols to the session logger. The Fill functions share one pattern: walk a reader's
 * records by index, pass over those above the detail level where one is given, pick the parent
 * object by code, file or field, and append a message under it. They add to what is already there
 * and do not clear it. Message texts from the readers are already windows-1251 and are joined to
 * captions unconverted. A failure is raised again under a line naming the section, with the
 * objects added so far left in place.
 */
#include "reports/ReportObjectsFill.h"

#include <set>

#include "metadata/catalog/ReservedErrors.h"
#include "platform/Exception.h"
#include "services/FileRoutines.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

// Strips blanks only, not tabs or line ends. For "  7 " the first non-blank and the last are both
// at index 2, so one character is kept; a text of blanks alone gives an empty string.
std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// "<caption>. <message>", windows-1251.
std::string CaptionedMessage(enumErrorMsgPrefix Prefix, const std::string& Message) {
  return ErrPrefixCaption(Prefix) + ". " + Message;
}

// The codes of the two record kinds that shape the file groups.
struct TFileGroupCodes {
  // Both codes are read from the catalogue when the object is constructed, which the fill
  // functions do once, ahead of their loops.
  int32_t Group = ReservedErrors.Items[errLOGICAL_INTEGRITY_FILES_FILEGROUP].ErrorCode;
  int32_t Info = ReservedErrors.Items[errLOGICAL_INTEGRITY_FILES_FILEINFO].ErrorCode;
};

// A message of the logical check of files as its group shows it. The
// conclusion is registered before the files are read; when the reading
// later found a file broken, the conclusion that the format requirements
// are met no longer holds and is shown in the catalogue's own variant that
// says they are not: "соблюдены" (variants 0 and 1) becomes variant 2 or 3.
std::string LogicalFilesMessage(const TLogger2Read_ControlLogicalIntegrityFilesItem& R, int32_t Code,
                                bool FilesBroke) {
  const TReservedError& result = ReservedErrors.Items[errLOGICAL_INTEGRITY_FILES_RESULT_YES];
  // All three conditions are needed: other codes, and records with this code but another prefix,
  // keep their logged text.
  if (FilesBroke && Code == result.ErrorCode && R.MsgPrefix == empZakluch)
    for (size_t v = 0; v < 2 && v + 2 < result.TextVariants.size(); ++v)
      if (R.ErrMessage == ReportAnsi(result.TextVariants[v].Text))
        return CaptionedMessage(R.MsgPrefix, ReportAnsi(result.TextVariants[v + 2].Text));
  return CaptionedMessage(R.MsgPrefix, R.ErrMessage);
}

// The physical-integrity messages of the operation that a file group shows:
// those of the file (or of every file when FileName is null) within the
// level and with a prefix.
void AddPhysicalMessages(ALIFGroup& Group, const TLogger2Read_ControlPhysicalIntegrityFiles& PI,
                         const std::string* FileName, enumLogLevel Level) {
  try {
    // Takes an index into the reader's records, so the full walk and the walk over one file's rows
    // apply the same filter and build the same text. Only the file name without its folder is
    // quoted after the message.
    const auto add = [&](int32_t i) {
      const TLogger2Read_ControlPhysicalIntegrityFilesItem r = PI.GetLogInfoArrItem(i);
      if (r.LogLevel > Level || r.MsgPrefix == empNONE) return;
      Group.LIFGroupMessages().AddLIFGroupMessage().LogMessage =
          CaptionedMessage(r.MsgPrefix, r.ErrMessage) + " \"" + ExtractFileName(r.FileName) + "\"";
    };
    if (!FileName) {
      for (int32_t i = 0; i < PI.LogInfoArrCount(); ++i) add(i);
    } else if (const std::vector<int32_t>* rows = PI.GetFileInfoRowsByFName(*FileName)) {
      for (int32_t i : *rows) add(i);
    }
  } catch (...) {
    RaiseWrapped("Сбой подготовки информации физического контроля по файлов операции контроля ЭВИ.");
  }
}

}  // namespace

// The tests are joined by "or", so a switch that is off does not hide its own prefix: with all
// three off empNesootv still gives true and empZakluch gives false, while any one switch on gives
// true for every prefix.
bool TLogReadReportState::ValidateFixedMessage(enumErrorMsgPrefix Prefix) const {
  return ProtocolNesootvOn || Prefix == empNesootv || Prefix == empNesootvS || ProtocolWarnOn ||
         Prefix == empPredupr || Prefix == empPreduprS || ProtocolInformOn || Prefix == empInformation;
}

std::vector<std::string> UsedAppendixFiles(const AReportPartsColl& Parts) {
  std::vector<std::string> files;
  for (int i = 0; i < Parts.Count(); ++i) {
    // An item of another class gives null here and is passed over. The cheap tests on the part
    // come first, so the disk is asked only about used parts that have a name.
    const auto* part = dynamic_cast<const AReportPart*>(Parts.Get(i));
    if (part && !part->IsNotUsed && !part->FileName.empty() && FileExists(part->FileName))
      files.push_back(part->FileName);
  }
  return files;
}

void TLogger2ReportsOfSession::Make(enumLogLevel Level, std::string& FileName, std::vector<std::string>& Appendices) {
  // Stays null when the builder has no appendices to report; the list then ends up empty, without
  // the names the caller passed in.
  const AReportPartsColl* parts = nullptr;
  FileName = FMakeLevel(Level, parts);
  // The session parameters keep the appendices by name: the viewer and the
  // output info put the protocol's folder in front.
  Appendices.clear();
  if (parts)
    for (const std::string& f : UsedAppendixFiles(*parts)) Appendices.push_back(ExtractFileName(f));
}

void TLogger2ReportsOfSession::OutInfoSave() {
  // The routine is optional here, unlike FMakeLevel, which Make calls without a test and which
  // therefore has to be set.
  if (FSaveOutInfo) FSaveOutInfo();
}

void FillPhysicalIntegrity(APIFiles& Files, const std::vector<const TLogger2Read_ControlPhysicalIntegrityFiles*>& Readers,
                           enumLogLevel Level) {
  try {
    // The records are copied out of all readers first, because the message search further down
    // runs backwards over the records of every operation together.
    std::vector<TLogger2Read_ControlPhysicalIntegrityFilesItem> kept;
    std::string reference;
    bool severalCarriers = false, referenceSet = false;
    for (const auto* reader : Readers) {
      for (int32_t i = 0; i < reader->LogInfoArrCount(); ++i) {
        TLogger2Read_ControlPhysicalIntegrityFilesItem r = reader->GetLogInfoArrItem(i);
        // The first non-empty IdStorUnq becomes the reference, and any later different value, an
        // empty one included, means several carriers. The sequence "", A, A gives false; A, B
        // gives true. This runs before the level filter, so records that are not shown count too,
        // and before the record is moved away.
        if (referenceSet) {
          if (r.IdStorUnq != reference) severalCarriers = true;
        } else if (!r.IdStorUnq.empty()) {
          reference = r.IdStorUnq;
          referenceSet = true;
        }
        if (r.LogLevel <= Level) kept.push_back(std::move(r));
      }
    }
    // Points into kept, which must not grow or be reordered during this loop.
    const TLogger2Read_ControlPhysicalIntegrityFilesItem* lastEntry = nullptr;
    for (const auto& r : kept) {
      // Only neighbouring repeats are merged: files A, A, B, A on one carrier give three entries,
      // A, B and A.
      if (lastEntry && r.FileName == lastEntry->FileName && r.IdStorage == lastEntry->IdStorage) continue;
      // Marked records do not open an entry, and since lastEntry is set after this test they do
      // not interrupt a run of the same file either.
      if (r.MsgPrefix != empZakluch && r.MsgPrefix != empNONE) continue;
      lastEntry = &r;
      APIFile& file = Files.AddFiles();
      file.Name = ExtractFileName(r.FileName);
      file.NameFull = r.FileName;
      // A carrier without an identifier is shown as a line of 17 underscores.
      file.IdStorage = r.IdStorage.empty() ? std::string(17, '_') : r.IdStorage;
      file.IdStoragePrint = severalCarriers;
      if (r.MsgPrefix == empZakluch) {
        file.AddFileMessage().MessageStr = CaptionedMessage(empZakluch, r.ErrMessage);
        continue;
      }
      // Searching from the end finds the last marked record of this file name, whatever its
      // carrier and whichever operation logged it. If there is none, the file stays listed without
      // a message.
      for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        if (it->MsgPrefix == empNONE || it->FileName != r.FileName) continue;
        std::string text = ErrPrefixCaption(it->MsgPrefix);
        // ErrCode is text here and is compared as text. Only the inserted phrase goes through
        // ReportAnsi, as the logged message is already windows-1251.
        text += it->ErrCode == "503" ? ". " + it->ErrMessage
                                     : ReportAnsi(StrFormat(". (Код сообщения %s) ", it->ErrCode.c_str())) + it->ErrMessage;
        file.AddFileMessage().MessageStr = std::move(text);
        break;
      }
    }
  } catch (...) {
    RaiseWrapped("Сбой подготовки коллекции ACollectFiles.");
  }
}

void FillLogicalFilesEVI(ALIFGroups& Groups, const TLogger2Read_ControlLogicalIntegrityFiles& LF,
                         const TLogger2Read_ControlPhysicalIntegrityFiles* PI, enumLogLevel Level, bool FilesBroke) {
  try {
    // The group is added before any record is read, so it exists even when no record passes the
    // level. The physical messages go in first and so precede the logical ones.
    ALIFGroup& group = Groups.AddLIFGroup();
    if (PI) AddPhysicalMessages(group, *PI, nullptr, Level);
    const TFileGroupCodes codes;
    for (int32_t i = 0; i < LF.LogInfoArrCount(); ++i) {
      const TLogger2Read_ControlLogicalIntegrityFilesItem& r = LF.GetLogInfoArrItem(i);
      if (r.LogLevel > Level) continue;
      const int32_t code = ReportStrToInt(r.ErrCode);
      // Group records carry no content for this kind of data set, as everything goes into the
      // single group.
      if (code == codes.Group) continue;
      if (code == codes.Info)
        group.LIFGroupFiles().AddLIFGroupFile().FileMessage = r.ErrMessage;
      else
        group.LIFGroupMessages().AddLIFGroupMessage().LogMessage = LogicalFilesMessage(r, code, FilesBroke);
    }
  } catch (...) {
    RaiseWrapped("Сбой подготовки информации логического контроля файлов для ЭВИ.");
  }
}

void FillLogicalFilesESD(ALIFGroups& Groups, const TLogger2Read_ControlLogicalIntegrityFiles& LF,
                         const TLogger2Read_ControlPhysicalIntegrityFiles* PI, enumLogLevel Level, bool FilesBroke) {
  try {
    // The group being filled; null until the first group record that passes the level. A group
    // record above the level opens nothing, so the records after it stay with the previous group.
    ALIFGroup* group = nullptr;
    const TFileGroupCodes codes;
    for (int32_t i = 0; i < LF.LogInfoArrCount(); ++i) {
      const TLogger2Read_ControlLogicalIntegrityFilesItem& r = LF.GetLogInfoArrItem(i);
      if (r.LogLevel > Level) continue;
      const int32_t code = ReportStrToInt(r.ErrCode);
      if (code == codes.Group) {
        group = &Groups.AddLIFGroup();
      } else if (!group) {
        continue;  // a message before the first group has no place
      } else if (code == codes.Info) {
        // Only the messages of the file named by this record are taken, so each file's physical
        // messages land in the group that lists it.
        if (PI) AddPhysicalMessages(*group, *PI, &r.FileName, Level);
        group->LIFGroupFiles().AddLIFGroupFile().FileMessage = r.ErrMessage;
      } else {
        group->LIFGroupMessages().AddLIFGroupMessage().LogMessage = LogicalFilesMessage(r, code, FilesBroke);
      }
    }
  } catch (...) {
    RaiseWrapped("Сбой подготовки информации логического контроля файлов для ЭСД.");
  }
}

void FillLogicalCheck(ALIDSKOColl& Coll, const TLogger2Read_ControlLogicalIntegrity& LI) {
  try {
    // Every record is checked again for each KO data set, because a record without a KO identifier
    // belongs to all of them: with three sets it is shown and counted three times.
    for (int k = 0; k < Coll.Count(); ++k) {
      auto* ko = dynamic_cast<ALIDSKO*>(Coll.Get(k));
      if (!ko) continue;
      std::set<std::string> fields;
      for (int32_t i = 0; i < LI.LogInfoArrCount(); ++i) {
        const TLogger2Read_ControlLogicalIntegrityItem r = LI.GetLogInfoArrItem(i);
        const std::string koId = Trimmed(r.DataSetKOId);
        if (!koId.empty() && koId != ko->DataSetKoID) continue;
        ko->ErrorExists = true;
        // ErrorExists is set by any record taken; ErrorExistsN only by the two prefixes tested
        // here.
        if (r.MsgPrefix == empNesootv || r.MsgPrefix == empNesootvS) ko->ErrorExistsN = true;
        // Points to either a field error or a set-wide error, so the filling below is written once
        // for both.
        TReportMessage* msg;
        const std::string fieldId = Trimmed(r.FieldId);
        if (!fieldId.empty()) {
          fields.insert(fieldId);
          ALIFieldErrors* fe = ko->LIFieldErrorsColl().FindFieldErrorsByFieldId(r.FieldId);
          if (!fe) {
            fe = &ko->LIFieldErrorsColl().AddLIFieldErrors();
            fe->DataSetID = r.DataSetId;
            fe->FieldID = r.FieldId;
            fe->DataSetKOID = r.DataSetKOId;
            fe->FieldKOID = r.FieldKOId;
          }
          msg = &fe->FieldErrorColl().AddLIFieldError();
        } else {
          msg = &ko->LIErrorColl().AddLIError();
        }
        const int32_t code = ReportStrToInt(r.ErrCode);
        std::string text = r.ErrMessage;
        // A blank logged text is replaced by the catalogue's text for the code. A code the
        // catalogue does not know leaves the text as logged.
        if (Trimmed(text).empty())
          if (const TReservedError* re = ReservedErrorOfCode(code)) text = ReportAnsi(ReservedErrorPlainText(*re));
        msg->TimeNow = r.TimeNow;
        msg->Assign(code, r.LogLevel, r.MsgPrefix, std::move(text));
        // Conclusions and unmarked records are added as messages but raise no counter. The
        // counters grow from their present values, so a second fill of the same collection would
        // add to them.
        switch (r.MsgPrefix) {
          case empNesootv: ++ko->CounterErrorN; break;
          case empNesootvS: ++ko->CounterErrorNS; break;
          case empPredupr: ++ko->CounterErrorP; break;
          case empPreduprS: ++ko->CounterErrorPS; break;
          case empInformation: ++ko->CounterErrorI; break;
          default: break;
        }
      }
      // Counts distinct fields, not messages: records for fields 5, 5 and 7 give 2. Unlike the
      // counters it is overwritten.
      ko->ErrFieldsCount = static_cast<int32_t>(fields.size());
    }
  } catch (...) {
    RaiseWrapped("Сбой подготовки сообщений с ошибками контроля описаний.");
  }
}

}  // namespace zavek
