/*
 * Assembles the value-control records of a data set into rows and gives out at most one row per
 * MDSource call. RowRead turns block-relative numbers into file numbers, applies the error limit
 * and puts each message into one of two rows: FDSRE, which is being built for output, or FDSRE2,
 * which waits behind it. When a record opens another row the parser is told to stop, so that
 * MDSource can publish the finished one; RowErrorsMove later brings the waiting row forward.
 * Variable messages are held with their row until a rule claims them, and unclaimed ones may be
 * taken back out of the counts.
 */
#include "logging/Logger2ReadDS.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "logging/ErrorsReport.h"
#include "logging/Logger2.h"
#include "logging/Logger2File.h"
#include "logging/Logger2OperInfo.h"
#include "logging/Logger2ReadLevelTexts.h"
#include "logging/LoggerReportPartIndex.h"
#include "logging/LoggerSeams.h"
#include "logging/LoggerStats.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/catalog/ReservedErrors.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "rules/ExpressionContext.h"

namespace zavek {

namespace {

// Reserved codes of variable messages that are never withdrawn.
constexpr int32_t kVarErrorCode = 598;
// Codes from here on are the project's own variable messages.
constexpr int32_t kOwnCodesFrom = 1001;

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < Text.size()) {
    size_t end = Text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = Text.size();
    // Pieces of no length are dropped, so the pair CR LF separates lines without giving an empty
    // one between them.
    if (end > at) out.push_back(Text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

bool Contains(const std::vector<std::string>& List, const std::string& Item) {
  return std::find(List.begin(), List.end(), Item) != List.end();
}

std::string DotEnd(std::string Text) {
  // An empty text stays empty, so MessageText does not turn a missing description into a lone dot.
  if (!Text.empty() && Text.back() != '.') Text += '.';
  return Text;
}

int64_t Int64Or0(std::string_view Text) {
  int64_t v = 0;
  // The result is chosen by the return value, because a failed parse of "12a" leaves 12 in v.
  return TryInt64(Text, v) ? v : 0;
}

}  // namespace

void TLogReadDSKORowInfo::AppendNormalised(std::string& Out) const {
  // The longest 64-bit number takes 20 characters with its sign, so to_chars always has room.
  char number[24];
  auto appendNumber = [&](int64_t n) { Out.append(number, std::to_chars(number, number + sizeof number, n).ptr); };
  Out += FilCode;
  Out += '|';
  appendNumber(RowNumb);
  Out += '|';
  Out += XMLRecId;
  Out += '|';
  appendNumber(XMLRowNL);
}

// Rows follow each other without a separator of their own: every four parts make one.
// "A|5|R1|10|B|6||" gives A, 5, R1, 10 and B, 6, "", 0.
std::vector<TLogReadDSKORowInfo> ParseDSKORowInfos(const std::string& Text) {
  std::vector<TLogReadDSKORowInfo> items;
  if (Text.empty()) return items;
  const std::string_view text(Text);
  size_t at = 0;
  bool more = true;
  while (more) {
    std::string_view parts[4];
    for (std::string_view& part : parts) {
      // The text ended inside a group; the parts left over stay empty, and as numbers become 0.
      if (!more) break;
      const size_t bar = text.find('|', at);
      part = text.substr(at, bar == std::string_view::npos ? std::string_view::npos : bar - at);
      if (bar == std::string_view::npos) more = false;
      else at = bar + 1;
    }
    // HasDuplicate starts as false and is set on the later of two equal entries, so the first of
    // them keeps false.
    TLogReadDSKORowInfo r{std::string(parts[0]), Int64Or0(parts[1]), std::string(parts[2]), Int64Or0(parts[3]), false};
    // No part holds a "|": two entries of equal parts normalise alike.
    for (const TLogReadDSKORowInfo& earlier : items)
      if (earlier.RowNumb == r.RowNumb && earlier.XMLRowNL == r.XMLRowNL && earlier.FilCode == r.FilCode &&
          earlier.XMLRecId == r.XMLRecId)
        r.HasDuplicate = true;
    items.push_back(std::move(r));
  }
  return items;
}

// The result serves as an identity: together with the saved row number it tells RowRead whether a
// record belongs to a row already begun. A written entry always holds bars, so an empty out means
// the first one.
std::string DSKORowInfosAsStr(const std::vector<TLogReadDSKORowInfo>& Items) {
  std::string out;
  for (const TLogReadDSKORowInfo& r : Items) {
    if (!out.empty()) out += '|';
    r.AppendNormalised(out);
  }
  return out;
}

TLogger2Read_ControlValueByDS::TLogger2Read_ControlValueByDS(TLogger2OperInfo& LOI, ILoggerDataSet& DSI,
                                                             ILogReadValueReport& Report)
    : TLogger2ReadStream(LOI, &DSI, Report, LOI.Logger2()->MsgArrIdxMax() + 4) {
  try {
    ILoggerOperation* op = LOI.OPI();
    // Done before any record is read, because links and descriptions go to the report's current
    // operation.
    if (op) TErrorsReport::NewInstance().SetCurOperDataByOperId(op->OperID());
    const bool split = op && op->TypeOperation() == toSPLIT;
    // A split operation takes only the files whose place id is that of this data set; for other
    // operations every file of the part is taken.
    CollectFiles(lptControlByDS,
                 [&](const TLogger2File& f) { return !split || f.BuffPlaceId() == DSI.IdMDEDS(); });
    const TMDODataset* model = FL2.FMetadata ? FL2.FMetadata->Datasets().DSByID(DSI.ModelId()) : nullptr;
    // Without metadata or a matching model the caption falls back to the model id.
    ShowCaption(model ? Cp1251ToUtf8(model->Name) : DSI.ModelId());
  } catch (...) {
    RaiseWrapped("Сбой инициализации читателя ошибок DS.");
  }
}

void TLogger2Read_ControlValueByDS::FileStarted() {
  // Block starts belong to one file. Left standing, they would shift the first rows of the next
  // file by the last block of this one.
  FDSRowSavedCountStartBlock = FDSKORowNumberStartBlock = FDSKORowNumbNLStartBlock = 0;
}

template <class F>
void TLogger2Read_ControlValueByDS::ForPartGroups(F&& f) const {
  // Groups of four fields start at field 16. The bound is the record's own field count, since the
  // buffers still hold values of earlier, longer records: with 21 fields only 16 to 19 are
  // visited, as 20 and 21 make no full group.
  for (int32_t k = 16; k + 3 <= FFieldCount; k += 4)
    f(FFldVals.Value(k), FFldVals.Value(k + 1), FFldVals.Value(k + 2), FFldVals.Value(k + 3));
}

bool TLogger2Read_ControlValueByDS::IsOutOfLimit(int32_t Code, enumErrorMsgPrefix Prefix, int64_t Row) {
  try {
    const int64_t limit = SessionErrorLimit(FL2);
    if (limit <= 0) return false;
    // The instance's statistics are preferred to those of the data set; an index outside the
    // statistics means no limit.
    TExpressionContext* ctx = FDSI->InstanceContext() ? FDSI->InstanceContext() : &FDSI->Context();
    const TLoggerStatsInfos& stats = FL2.StatsInfos;
    if (ctx->StatIndex < 0 || ctx->StatIndex >= stats.Count()) return false;
    TLoggerStat02InfoError* e = stats.Stat02InfoByIndex(ctx->StatIndex).GetErrorByCode(Code);
    if (!e || !e->ErrorLimited) return false;
    std::string key = std::to_string(Code);
    // Errors with inner errors are counted separately for each value of field 17, which joins the
    // key. The count check keeps a value left by an earlier record out of it.
    if (e->HasInsideErrors()) key += FFieldCount >= 17 ? FFldVals.Value(17) : "";
    const bool out = CountOutOfLimit(FL2, limit, Code, key, Prefix, std::strcmp(FFldVals.Value(15), "1") == 0,
                                     Row == FLastErrorRowNumberInProt);
    // Only messages that pass the limit are noted here; dropped ones return true without a trace
    // in F599.
    if (!out && Code == 599) F599.AddError(Prefix, FFldVals.Value(9));
    return out;
  } catch (...) {
    RaiseWrapped("Сбой в процедуре лимитирования ошибок - TLogger2Read_ControlValueByDS.IsOutOfLimit.");
  }
}

std::string TLogger2Read_ControlValueByDS::RowInfoText(const std::vector<TLogReadDSKORowInfo>& Rows) const {
  std::string out;
  for (const TLogReadDSKORowInfo& r : Rows) {
    // Entries that are not listed leave no separator either, since that depends on the text made
    // so far.
    if (!r.Listed()) continue;
    const std::string name = r.FilCode.empty() ? std::string() : FLOI.FileNameKOByCode(r.FilCode).FNameOnly;
    // The fixed words are UTF-8 in the source and converted, while the name and record id are
    // appended as they are. An entry may end in " RecID=R1(10)", where 10 is XMLRowNL; a value of
    // 0 or less is left out.
    out += Utf8ToCp1251(StrFormat("%sфайл \"", out.empty() ? "" : "; ")) + name +
           Utf8ToCp1251(StrFormat("\", запись № %lld", static_cast<long long>(r.RowNumb)));
    if (!r.XMLRecId.empty()) out += " RecID=" + r.XMLRecId;
    if (r.XMLRowNL > 0) out += "(" + std::to_string(r.XMLRowNL) + ")";
  }
  return out;
}

void TLogger2Read_ControlValueByDS::RowHeaderFill(TLogReadDSRow& Item) {
  Item.Started = true;
  // The row number and the joined external rows are the pair RowRead compares to recognise further
  // records of this row.
  Item.RowNumber = FDSRowSavedCountCurrent;
  Item.DSKORowInfoAsStr = FRowInfoAsStr;
  // The text of the external rows is made when the record is published:
  // most records read past the error limit never are. Their file codes are
  // looked up here all the same, so that a code the operation does not know
  // fails the read where it is found.
  for (const TLogReadDSKORowInfo& r : FRowInfo)
    if (r.Listed() && !r.FilCode.empty()) FLOI.FileNameKOByCode(r.FilCode);
  Item.KORows = FRowInfo;
}

// A catalogue code takes its level text, then field 7, then the plain catalogue text, and is
// returned without an added dot. Other codes take field 7, then the description from the message
// list, and get a closing dot.
std::string TLogger2Read_ControlValueByDS::MessageText(int32_t Code, enumLogLevel Level) {
  std::string text;
  if (const TReservedError* re = CatalogueEntry(Code)) {
    try {
      ReservedLevelText(*re, Level, FFldVals, FReservedTexts, text);
    } catch (...) {
      RaiseWrapped("Сбой подготовки сообщения по его частям.");
    }
    if (text.empty()) text = Field(7);
    if (text.empty()) text = FReservedTexts.Plain(*re);
    return text;
  }
  text = Field(7);
  if (text.empty()) {
    // The descriptions are the CFG's own windows-1251 texts.
    const TMDOErrors* errors = MessageList();
    if (const TMDOError* e = errors ? errors->ErrorByCode_Exec(Code) : nullptr)
      text = e->DescrComplex ? ComplexDescrText(*e) : e->Description;
  }
  return DotEnd(std::move(text));
}

const TMDOErrors* TLogger2Read_ControlValueByDS::MessageList() const {
  // Relies on FInstIndex, which RowMessageAdd sets from the record before it asks for a text. The
  // result can be null, and the callers check for it.
  return FInstIndex >= 0 && FDSI->InstanceErrors() ? FDSI->InstanceErrors() : FDSI->Errors();
}

std::string TLogger2Read_ControlValueByDS::ComplexDescrText(const TMDOError& E) const {
  std::string out;
  for (const TErrorDescr_PartItem& part : E.DescrPartArr) {
    if (part.Kind == edpkSTRING) {
      out += part.Val;
      continue;
    }
    // Parts of unknown kind add nothing, and neither does a part for which the record has no
    // group.
    if (part.Kind == edpkUNKNOWN) continue;
    bool found = false;
    ForPartGroups([&](const char* kind, const char* id, const char* value, const char*) {
      // ForPartGroups cannot be stopped, so found makes the first matching group win and the later
      // ones pass by.
      if (found || ErrorDescrPartKindByCode(kind) != part.Kind || part.Id != id) return;
      out += value;
      found = true;
    });
  }
  return out;
}

// Files the record in the buffers under Item as a rule message, a variable message, a field
// message or a conclusion. Shown is false for a record over the limit: its text is kept, but it
// does not by itself make the row worth publishing. The result is false for a variable message,
// which RowRead then does not register.
bool TLogger2Read_ControlValueByDS::RowMessageAdd(TLogReadDSRow& Item, bool Shown) {
  try {
    const int32_t inst = static_cast<int32_t>(Int64Or0(Field(10)));
    if (inst != FInstIndex) {
      FInstIndex = inst;
      // Variable messages wait for rules of the same instance, so they are dropped when the
      // instance changes.
      Item.VarMessages.clear();
    }
    const int32_t code = Code();
    const enumLogLevel level = Level();
    const enumErrorMsgPrefix prefix = Prefix();
    TLogReadMessage msg;
    msg.TimeNow = Field(1);
    msg.ErrCode = code;
    msg.LogLevel = level;
    msg.MsgPrefix = prefix;
    msg.ErrPrefix = PrefixCaption(prefix);
    const std::string stage = Field(11);
    // Buffers keep values of earlier records, so a field beyond the record's count must be taken
    // as empty.
    const std::string fieldId = FFieldCount >= 17 ? Field(17) : std::string();
    auto markShown = [&] {
      if (!FReport.DSShowRows() && FReport.ValidateFixedMessage(prefix)) FReport.SetDSShowRows();
    };
    if (stage == "RU") {
      Item.RowErrInfoExist = Item.RowErrInfoExist || Shown;
      const int32_t ruleIndex = static_cast<int32_t>(Int64Or0(Field(8)));
      // A rule is known by its code and index together; further messages of the same pair join the
      // entry made by the first.
      auto rule = std::find_if(Item.Rules.begin(), Item.Rules.end(),
                               [&](const TLogReadDSRule& r) { return r.ErrCode == code && r.RuleIndex == ruleIndex; });
      if (rule == Item.Rules.end()) {
        TLogReadDSRule r;
        r.TimeNow = msg.TimeNow;
        r.ErrCode = code;
        r.RuleIndex = ruleIndex;
        r.VarIdList = Field(12);
        r.FldIdList = Field(13);
        r.VarIdListSL = Lines(r.VarIdList);
        r.FldIdListSL = Lines(r.FldIdList);
        r.VarMesOn = Field(14) == "1";
        r.RuleText = FDSI->RuleText(FInstIndex, ruleIndex);
        ForPartGroups([&](const char*, const char* id, const char* value, const char* ko) {
          if (Contains(r.FldIdListSL, id)) r.Fields.push_back({id, value, ko, {}});
        });
        // The rule gets copies of the variable messages it names. Only those read so far can be
        // found, so a variable record has to precede its rule in the logger file.
        for (TLogReadDSVarMessage& v : Item.VarMessages) {
          if (!Contains(r.VarIdListSL, v.ErrVarId)) continue;
          r.VarMessages.push_back(v);
          // Code 1001 counts as attached whatever the rule says, code 700 only when field 14 is
          // "1". The copy was made before this change, so the flags on the original do not show in
          // the rule.
          v.Attached = r.VarMesOn || v.ErrCode >= kOwnCodesFrom;
        }
        const TReservedError* re = CatalogueEntry(code);
        // When the code stops this type of operation, the rule is kept with its fields but prints
        // no messages of its own.
        if (re && re->Critical[FDSI->TypeOperationData()].Level == eclStopOper) r.ErrMsgPrint = false;
        Item.Rules.push_back(std::move(r));
        // The push may have moved the array, which makes the earlier iterator unusable.
        rule = Item.Rules.end() - 1;
      }
      if (rule->ErrMsgPrint) {
        TLogReadDSRuleMessage m;
        static_cast<TLogReadMessage&>(m) = msg;
        m.ErrMessage = MessageText(code, level);
        // Correction hints are added at the more detailed levels only.
        if (level != llDECISION_MAKING) {
          const TMDOErrors* errors = MessageList();
          if (const TMDOError* e = errors ? errors->ErrorByCode_Exec(code) : nullptr)
            if (!e->HintCorrect.empty()) m.HintCorrect = DotEnd(e->HintCorrect);
        }
        rule->Messages.push_back(std::move(m));
        markShown();
      }
      return true;
    }
    if (stage == "VR") {
      TLogReadDSVarMessage v;
      static_cast<TLogReadMessage&>(v) = msg;
      v.ErrVarId = Field(9);
      v.ErrMessage = MessageText(code, level);
      v.FieldDSName = fieldId;
      Item.VarMessages.push_back(std::move(v));
      // The counts for the index wait until a rule has claimed the message, see VarErrorsRegister.
      return false;
    }
    Item.RowErrInfoExist = Item.RowErrInfoExist || Shown;
    // A message without a field concerns the whole row and goes to its conclusions.
    if (fieldId.empty()) {
      msg.ErrMessage = MessageText(code, level);
      Item.Conclusions.push_back(std::move(msg));
      return true;
    }
    auto field = std::find_if(Item.Fields.begin(), Item.Fields.end(),
                              [&](const TLogReadDSField& f) { return f.FieldName == fieldId; });
    if (field == Item.Fields.end()) {
      // The extra values come from the first record that names the field; later records add only
      // messages.
      Item.Fields.push_back({fieldId, FFieldCount >= 18 ? Field(18) : "", FFieldCount >= 19 ? Field(19) : "", {}});
      field = Item.Fields.end() - 1;
    }
    // Replaces the caption set above, as messages under a field take a prefix that depends on the
    // level too.
    msg.ErrPrefix = LevelPrefix(level, prefix);
    msg.ErrMessage = MessageText(code, level);
    field->Messages.push_back(std::move(msg));
    markShown();
    return true;
  } catch (...) {
    RaiseWrapped("Сбой обработки строки логера.");
  }
}

// Takes back variable messages that no rule claimed: out of the error report, the report's counter
// and the rules holding a copy. It acts only for a decision-making report.
void TLogger2Read_ControlValueByDS::VarErrorsWithdraw(TLogReadDSRow& Item) {
  if (FReport.LogLevel() != llDECISION_MAKING) return;
  for (TLogReadDSVarMessage& v : Item.VarMessages) {
    if (v.LogLevel != llDECISION_MAKING || v.Attached || v.Banned || v.ErrCode == kVarErrorCode) continue;
    TErrorsReport::NewInstance().DecErrorsCount(v.ErrCode, v.FieldDSName, v.MsgPrefix, 1);
    // A row can pass through here more than once, from RowRead and again from MDSource; the mark
    // keeps the counters from being lowered twice.
    v.Banned = true;
    FReport.DecDSCounter(v.MsgPrefix);
    for (TLogReadDSRule& r : Item.Rules) {
      if (!Contains(r.VarIdListSL, v.ErrVarId)) continue;
      // The search runs from the end, so the newest copy with this code goes, one per rule.
      for (auto it = r.VarMessages.rbegin(); it != r.VarMessages.rend(); ++it)
        if (it->ErrCode == v.ErrCode) {
          // base() of a reverse iterator points one element further on; taking it from the next
          // iterator gives the element that it stands for.
          r.VarMessages.erase(std::next(it).base());
          break;
        }
    }
  }
}

void TLogger2Read_ControlValueByDS::RegisterRow(const TLogReadDSRow& Item, int32_t Code, enumErrorMsgPrefix Prefix) {
  TLoggerReportPartIndex* index = ReportPartIndexCurrent();
  if (!index) return;
  // One index entry per external row; a row without any registers nothing.
  for (const TLogReadDSKORowInfo& r : Item.KORows) {
    const std::string name = r.FilCode.empty() ? std::string() : FLOI.FileNameKOByCode(r.FilCode).FNameOnly;
    index->RegisterErrCode(Code, Prefix,
                           StrFormat("%s\t%lld\t%s\t%lld", name.c_str(), static_cast<long long>(r.RowNumb),
                                     r.XMLRecId.c_str(), static_cast<long long>(r.XMLRowNL)));
  }
}

void TLogger2Read_ControlValueByDS::RegisterMessage(const TLogReadDSRow& Item, int32_t Code,
                                                    enumErrorMsgPrefix Prefix, const std::string& FieldKey,
                                                    const TLogReadDSField* Field) {
  RegisterRow(Item, Code, Prefix);
  // The field's newest message becomes the description in the error report, which needs it in
  // UTF-8.
  if (Field && !Field->Messages.empty())
    TErrorsReport::NewInstance().ChangeStatErrorItemDescr(Code, Prefix, FieldKey,
                                                          Cp1251ToUtf8(Field->Messages.back().ErrMessage), false);
}

void TLogger2Read_ControlValueByDS::VarErrorsRegister(TLogReadDSRow& Item) {
  for (TLogReadDSVarMessage& v : Item.VarMessages) {
    // Each rule record of the row calls this again, so messages already entered must be skipped.
    if (!v.Attached || v.Registered) continue;
    RegisterRow(Item, v.ErrCode, v.MsgPrefix);
    v.Registered = true;
  }
}

// Brings the waiting row into the one to be published. Messages of FDSRE2 are not entered in the
// index when they are read, so that is done here, when their row comes up for output.
void TLogger2Read_ControlValueByDS::RowErrorsMove() {
  if (!FDSRE2.Started) return;
  TLogReadDSRow& pub = FDSRE;
  TLogReadDSRow& pend = FDSRE2;
  pub.Started = true;
  pub.RowNumber = pend.RowNumber;
  pub.DSKORowInfo = pend.DSKORowInfo;
  pub.DSKORowInfoAsStr = pend.DSKORowInfoAsStr;
  pub.KORows = pend.KORows;
  pub.RowErrInfoExist = pub.RowErrInfoExist || pend.RowErrInfoExist;
  for (TLogReadDSField& f : pend.Fields) {
    // Must precede the move below, which empties the field that the registration still reads.
    for (const TLogReadMessage& m : f.Messages) RegisterMessage(pub, m.ErrCode, m.MsgPrefix, f.FieldName, &f);
    pub.Fields.push_back(std::move(f));
  }
  for (TLogReadDSRule& r : pend.Rules) {
    for (const TLogReadDSRuleMessage& m : r.Messages) RegisterRow(pub, m.ErrCode, m.MsgPrefix);
    for (const TLogReadMessage& m : r.VarMessages) RegisterRow(pub, m.ErrCode, m.MsgPrefix);
    pub.Rules.push_back(std::move(r));
  }
  for (TLogReadDSVarMessage& v : pend.VarMessages) {
    if (v.Attached && !v.Registered) {
      RegisterRow(pub, v.ErrCode, v.MsgPrefix);
      v.Registered = true;
    }
    pub.VarMessages.push_back(std::move(v));
  }
  for (TLogReadMessage& m : pend.Conclusions) pub.Conclusions.push_back(std::move(m));
  // Also resets Started, so the same row is not moved a second time.
  pend.Clear();
}

void TLogger2Read_ControlValueByDS::RowRead(int64_t, int32_t FieldCount, int64_t) {
  // Set before anything else: ForPartGroups and the checks for optional fields rely on it to keep
  // out values of earlier records.
  FFieldCount = FieldCount;
  try {
    const enumLogLevel level = Level();
    if (level > FReport.LogLevel()) return;
    FRowInfo = ParseDSKORowInfos(Field(6));
    const int32_t code = Code();
    const TReservedError* re = CatalogueEntry(code);
    if (re && re->ErrorKind == errDS_THREAD_BLOCK_ROW_NUMBER) {
      try {
        // A block record carries no message but the numbers its records count from: the saved row
        // in field 5 and the external row in the first entry of field 6. An empty part leaves the
        // earlier start in force.
        if (FFldVals.Value(5)[0] != 0) FDSRowSavedCountStartBlock = Int64OrRaise(FFldVals.Value(5));
        if (!FRowInfo.empty()) {
          FDSKORowNumberStartBlock = FRowInfo[0].RowNumb;
          FDSKORowNumbNLStartBlock = FRowInfo[0].XMLRowNL;
        }
      } catch (...) {
        RaiseWrapped("Сбой обработки служебного сообщения.");
      }
      return;
    }
    FDSRowSavedCountCurrent = Field(5);
    int64_t saved = 0;
    // With a block start of 200 the saved row "3" becomes "203". A text that is no number is kept
    // unchanged.
    if (FDSRowSavedCountStartBlock > 0 && TryInt64(FDSRowSavedCountCurrent, saved))
      FDSRowSavedCountCurrent = std::to_string(saved + FDSRowSavedCountStartBlock);
    if (!FRowInfo.empty()) {
      // The shift applies to the first external row; further entries keep the numbers they came
      // with.
      if (FDSKORowNumberStartBlock > 0) FRowInfo[0].RowNumb += FDSKORowNumberStartBlock;
      if (FDSKORowNumbNLStartBlock > 0) FRowInfo[0].XMLRowNL += FDSKORowNumbNLStartBlock;
    }
    // Built after the shift, so equal relative rows of two blocks do not pass for the same row.
    FRowInfoAsStr = DSKORowInfosAsStr(FRowInfo);
    const int64_t firstRow = FRowInfo.empty() ? 0 : FRowInfo[0].RowNumb;
    const enumErrorMsgPrefix prefix = Prefix();
    const std::string stage = Field(11);

    if (prefix != empNONE && IsOutOfLimit(code, prefix, firstRow)) {
      auto belongs = [&](const TLogReadDSRow& r) {
        return r.Started && r.RowNumber == FDSRowSavedCountCurrent && r.DSKORowInfoAsStr == FRowInfoAsStr;
      };
      // The record opens a row when neither the current nor the waiting row has its number and
      // external rows.
      const bool startsNew = !belongs(FDSRE) && !belongs(FDSRE2);
      if (startsNew) {
        VarErrorsWithdraw(FDSRE);
        VarErrorsWithdraw(FDSRE2);
        // The waiting row must be moved or dropped before its place is taken by this record.
        if (FDSRE2.RowErrInfoExist) RowErrorsMove();
        else FDSRE2.Clear();
      }
      // A message over the limit always goes to the waiting row, even when its row is the one
      // being built; RowErrorsMove can join the two later.
      RowHeaderFill(FDSRE2);
      RowMessageAdd(FDSRE2, false);
      if (startsNew) StopAfterThisRecord();
      return;
    }
    // IsOutOfLimit lets further messages of this row through whole. Conclusions and variable
    // messages do not make a row count as shown.
    if (prefix != empZakluch && stage != "VR") FLastErrorRowNumberInProt = firstRow;

    // The row left waiting by the previous step comes first, so that this record can be compared
    // with it.
    if (FDSRE2.Started) RowErrorsMove();
    else if (!FDSRE.Started) RowHeaderFill(FDSRE);

    if (FDSRE.RowNumber == FDSRowSavedCountCurrent && FDSRE.DSKORowInfoAsStr == FRowInfoAsStr) {
      if (RowMessageAdd(FDSRE, true)) {
        const std::string fieldId = FFieldCount >= 17 ? Field(17) : std::string();
        auto field = std::find_if(FDSRE.Fields.begin(), FDSRE.Fields.end(),
                                  [&](const TLogReadDSField& f) { return f.FieldName == fieldId; });
        // Without a field id there is no field to pass, and the error report's description stays
        // as it is.
        RegisterMessage(FDSRE, code, prefix, fieldId, field == FDSRE.Fields.end() || fieldId.empty() ? nullptr : &*field);
        if (stage == "RU") VarErrorsRegister(FDSRE);
      }
      return;
    }
    // The record starts the next saved record: the pull ends here.
    if (FDSRE.RowErrInfoExist) {
      // The current row is complete and has something to show: it stays for MDSource, and this
      // record opens the next one in FDSRE2.
      VarErrorsWithdraw(FDSRE);
      FDSRE2.Clear();
      RowHeaderFill(FDSRE2);
      RowMessageAdd(FDSRE2, true);
    } else {
      // The current row has nothing to show, so its index counts are discarded and the row is
      // dropped. It is counted as disabled when it held variable errors alone.
      if (TLoggerReportPartIndex* index = ReportPartIndexCurrent()) index->RowStatClear();
      if (FDSRE.IsOnlyVarErrors()) ++FDisabledRows;
      VarErrorsWithdraw(FDSRE);
      FDSRE.Clear();
      RowHeaderFill(FDSRE2);
      RowMessageAdd(FDSRE2, true);
    }
    StopAfterThisRecord();
  } catch (...) {
    RaiseWrapped("Сбой добавления ошибки в коллекцию.");
  }
}

void TLogger2Read_ControlValueByDS::WriteIndexRow() {
  if (TLoggerReportPartIndex* index = ReportPartIndexCurrent()) {
    index->WriteRow();
    // The counts belong to the row just written and must not run into the next.
    index->RowStatClear();
  }
}

const TLogReadDSRow* TLogger2Read_ControlValueByDS::MDSource() {
  try {
    // The row given out last is emptied here, so a returned pointer holds only until the next
    // call. A null result does not mean the end of the data: a step can finish without a row to
    // show.
    FDSRE.Clear();
    const TLogReadDSRow* result = nullptr;
    if (HasParser() && !ParserAtEnd()) ExecuteStep();
    // At the end of a file the pending record is published too.
    if (ParserAtEnd() && !FDSRE.Started) RowErrorsMove();
    if (FDSRE.RowErrInfoExist) {
      // Withdrawing comes before the output, so the published row no longer carries unclaimed
      // variable messages in its rules.
      VarErrorsWithdraw(FDSRE);
      ++FTotalRowsInProt;
      WriteIndexRow();
      FDSRE.DSKORowInfo = RowInfoText(FDSRE.KORows);
      result = &FDSRE;
    } else if (FDSRE.Started) {
      if (FDSRE.IsOnlyVarErrors()) ++FDisabledRows;
      VarErrorsWithdraw(FDSRE);
      if (TLoggerReportPartIndex* index = ReportPartIndexCurrent()) index->RowStatClear();
      FDSRE.Clear();
    }
    if (ParserAtEnd()) {
      FReport.SetRowsDSShowCount(FTotalRowsInProt);
      F599.Clear();
      // The number of disabled rows runs on over the files, so only the growth since the last
      // report is passed: 5 and later 8 lower the count by 5 and then by 3.
      FReport.LowerRowsErrCount(FDisabledRows - FDisabledRowsReported);
      FDisabledRowsReported = FDisabledRows;
    }
    return result;
  } catch (...) {
    RaisePullFailure();
  }
}

}  // namespace zavek
