/*
 * Turns two kinds of reading trouble into log findings of the one kind
 * errDSKO_SIGNIFICANT_FORMAT_VIOLATION on the operation's main external data set: a file whose
 * reading failed, and records that were passed over. Both functions take their wording from the
 * same reserved error but from different text variants, fill in the detail or the place, and hand
 * the finding to the agent. KOShownOutsideRecords follows each finding or pair of findings.
 */
#include "session/FormatViolations.h"

#include "logging/LoggerAgent.h"
#include "platform/Cp1251.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEOperation.h"
#include "session/CatalogueText.h"
#include "session/MainDataSetKO.h"

namespace zavek {

void RegisterFileFormatViolation(TLoggerAgent& Agent, TMDEOperation& Operation, int64_t Row,
                                 const std::string& Detail, const std::string& FullText) {
  TMDEDataSetKO& ko = MainKO(Operation);
  const TReservedError& r = Agent.ReservedErrors()[errDSKO_SIGNIFICANT_FORMAT_VIOLATION];
  // AddError_KO is called in two forms in this code; the IParserAgent reference gives the one that
  // takes a TParserKOFinding.
  IParserAgent& parserSide = Agent;
  TParserKOFinding f{.Oper = &Operation,
                     .DSKO = &ko,
                     .Kind = errDSKO_SIGNIFICANT_FORMAT_VIOLATION,
                     .Level = llDECISION_MAKING,
                     .Prefix = empNesootvS,
                     .RowNumber = Row};
  const std::string user = FillVariant(r.TextVariants[0].Text, Detail);
  f.Message = user;
  parserSide.AddError_KO(f);
  const std::string developer = FillVariant(r.TextVariants[2].Text, FullText);
  // The same finding goes out a second time with only level and message changed, so both entries
  // keep the same row, kind and prefix.
  f.Level = llDEVELOPER;
  f.Message = developer;
  parserSide.AddError_KO(f);
  Agent.KOShownOutsideRecords();
}

void RegisterRejectedRecord(TLoggerAgent& Agent, TMDEOperation& Operation, const TOperThreadBlockDescriptor& Block,
                            int64_t RowsBefore, int64_t LinesBefore) {
  const bool textRest = Block.BlockStartsFromBad && Block.FileFmt() == ffTXT;
  // Leaves before the main data set and the text are looked up, so a block without rejected
  // records costs nothing here.
  if (!textRest && Block.RejectedRows.empty()) return;
  TMDEDataSetKO& ko = MainKO(Operation);
  const TReservedError& r = Agent.ReservedErrors()[errDSKO_SIGNIFICANT_FORMAT_VIOLATION];
  IParserAgent& parserSide = Agent;
  // The place of a single record is its number: no interval of RecIDs
  // describes it.
  const std::string text = FillVariant(r.TextVariants[1].Text, "(неопределенный интервал);");
  if (textRest) {
    // The cut record is the one right after the rows already counted: with RowsBefore = 200 it is
    // reported as row 201.
    parserSide.AddError_KO({.Oper = &Operation,
                            .DSKO = &ko,
                            .Kind = errDSKO_SIGNIFICANT_FORMAT_VIOLATION,
                            .Level = llDECISION_MAKING,
                            .Prefix = empNesootvS,
                            .RowNumber = RowsBefore + 1,
                            .Message = text});
    Agent.KOShownOutsideRecords();
  }
  // An XML record is told by its RecID and the line of its row tag in the
  // file.
  for (const TOperThreadBlockDescriptor::TRejectedRecord& rec : Block.RejectedRows) {
    TParams605Keeper place;
    place.FileIndex = Block.FileIndex();
    place.XMLErrorRecId = rec.RecId;
    place.XMLErrorRowNumNL = LinesBefore + rec.LineNL;
    ILoggerOperation* op = Agent.OPI();
    // Without a current operation the finding still goes out, with a null operation and data set.
    // This form is given its message in CP1251, while the parser side above gets the text
    // unconverted.
    Agent.AddError_KO({.Operation = op,
                       .DataSetKO = op ? op->DSKOI_A() : nullptr,
                       .ErrorKind = errDSKO_SIGNIFICANT_FORMAT_VIOLATION,
                       .LogLevel = llDECISION_MAKING,
                       .MsgPrfx = empNesootvS,
                       .CriticalApply = false,
                       .RowNumberKO = RowsBefore + rec.Row,
                       .ErrMessage = Utf8ToCp1251(text),
                       .Params605 = &place});
    Agent.KOShownOutsideRecords();
  }
}

}  // namespace zavek
