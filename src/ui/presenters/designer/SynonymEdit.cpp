/*
 * Edits a field's synonyms as rows of two texts, the destination value first and the source value
 * second. The constructor unpacks the synonyms into escaped UTF-8 rows, the row methods change
 * them, and AttributeText joins them into one string that both Check and Result use. The text for
 * a cancelled edit is taken at construction, before Check hands the field itself to the parser.
 */
#include "ui/presenters/designer/SynonymEdit.h"

#include "Common/kernel/EscapeCodec.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "platform/Cp1251.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

TSynonymEditPresenter::TSynonymEditPresenter(TMDODatasetKOField& Field)
    : fKOFields(Field), FCancelText(KOFieldSynonymsToStr(Field.SynonimArr)) {
  // Every escape kind takes part, so that no value can hold the separator.
  for (const TMDODataSetKOFiledSynonim& s : Field.SynonimArr)
    FRows.push_back({Cp1251ToUtf8(EscapeStr(s.DstStr, TConvertStrKindSet(), false)),
                     Cp1251ToUtf8(EscapeStr(s.SrcStr, TConvertStrKindSet(), false))});
}

void TSynonymEditPresenter::SetCell(int Pair, int Column, std::string Text) {
  if (Pair < 0 || Pair >= PairCount() || Column < 0 || Column > 1) return;
  FRows[static_cast<size_t>(Pair)][static_cast<size_t>(Column)] = std::move(Text);
}

bool TSynonymEditPresenter::KeyDown(int Pair) {
  // Only the last row, or a position past it, adds an empty pair: with three pairs, 0 and 1 return
  // false.
  if (Pair < PairCount() - 1) return false;
  FRows.push_back({});
  return true;
}

void TSynonymEditPresenter::InsertRow(int Pair) {
  // A position outside the list means appending.
  if (Pair < 0 || Pair > PairCount()) Pair = PairCount();
  FRows.insert(FRows.begin() + Pair, std::array<std::string, 2>{});
}

bool TSynonymEditPresenter::DeleteRow(int Pair) {
  // The last remaining pair cannot be deleted.
  if (PairCount() < 2 || Pair < 0 || Pair >= PairCount()) return false;
  FRows.erase(FRows.begin() + Pair);
  return true;
}

std::string TSynonymEditPresenter::AttributeText() const {
  std::string text;
  // Pairs (A, 1) and (B, 2) give "A//1//B//2"; no separator leads or trails.
  for (size_t i = 0; i < FRows.size(); ++i)
    text = StrFormat("%s%s//%s", (text + (i ? "//" : "")).c_str(), FRows[i][0].c_str(), FRows[i][1].c_str());
  return text;
}

void TSynonymEditPresenter::Check() {
  try {
    ParseKOFieldSynonyms(Utf8ToCp1251(AttributeText()), &fKOFields);
    fKOFields.SynonimPrepare();
  } catch (const Exception& e) {
    ShowTaskMessage(TaskMessageCaption(tmkError), e.what(), tmkError, tbOk);
    return;
  }
  ShowTaskMessage(TaskMessageCaption(tmkInformation), kNoErrors, tmkInformation, tbOk);
}

std::string TSynonymEditPresenter::Result(bool Ok) const { return Ok ? Utf8ToCp1251(AttributeText()) : FCancelText; }

}  // namespace zavek
