/*
 * Turns a variable's textual references (field, part, directory column names) into addresses and
 * byte offsets, so that evaluation in VarRun.cpp looks nothing up by name on each record.
 * VarExecInfoCreate parses the key field first, since the later field lookups use the bare name
 * without its braces. The record borrows pointers into the context's buffers and the loaded
 * directory, so it must not outlive either.
 */
#include "rules/VarExecInfo.h"

#include "Common/kernel/DateSpan.h"
#include "Common/kernel/StrUtilsA.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "rules/ExpressionContext.h"

namespace zavek {

void VarFieldPartParse(std::string& name, std::string_view text, TVarFieldPart& part) {
  name.assign(text);
  if (text.empty()) throw Exception("Не указано поле базового набора.");
  // Reset before the early return below: a plain name keeps Start -1, which KeyText takes as the
  // whole value without its outer blanks.
  part = TVarFieldPart{};
  std::vector<std::string_view> pieces;
  int32_t count = 0;
  SplitQuotedA(pieces, text, '{', false, count);
  if (count <= 1) return;
  name.assign(pieces[0]);
  std::vector<std::string_view> numbers;
  int32_t numberCount = 0;
  SplitQuotedA(numbers, pieces[1], ',', false, numberCount);
  if (count != 2 || numberCount != 2)
    throw Exception(StrFormat("Ошибка имени  \"%s\".", Cp1251ToUtf8(text).c_str()));
  int32_t value = 0;
  // "CODE{1,5}" splits into "1" and "5}", giving Start 0, Len 5 and LenPlus1 6. A position of 0
  // gives -1, the same as no part.
  part.Start = TryStrToIntA(numbers[0], value) ? value - 1 : -2;
  std::string_view len = numbers[1];
  if (!len.empty()) len.remove_suffix(1);  // the closing brace
  // A negative length is no error here: evaluation then reads from Start to the end of the text.
  part.Len = TryStrToIntA(len, value) ? value : -1;
  part.LenPlus1 = part.Len + 1;
}

namespace {

void RequireField(TExpressionContext& context, const std::string& name) {
  std::string errMsg;
  if (!context.FieldNameValid(name, errMsg, TTypeFieldKindSet{})) throw Exception(errMsg);
}

}  // namespace

std::unique_ptr<TVarExecInfoRec> VarExecInfoCreate(TMDOVar& var, TExpressionContext& context) {
  auto rec = std::make_unique<TVarExecInfoRec>();
  TSpravLoader& loader = SpravLoaderInstance();
  // VarSpravFind follows this offset from one version of a directory entry to the next.
  rec->NextOffset = loader.PNEXToffset();
  rec->Id = var.Id;
  var.CurCountSubField = 0;
  rec->IdSprav = var.IdSprav;
  rec->HasSprav = rec->IdSprav != vsNONE;
  if (rec->HasSprav) {
    rec->SpravInfo = loader.GetSpravInfoByName(rec->IdSprav);
    rec->IdFieldSprVal = var.IdFieldSprVal;
    rec->OffsetSprVal = loader.GetOffsetFiledInRecSprByName(rec->IdFieldSprVal);
  }
  VarFieldPartParse(rec->FieldName, var.IdFieldDatCmp, rec->Part);
  if (context.LogPartType == lptControlByDS) {
    RequireField(context, rec->FieldName);
    rec->Field = context.FieldInfoByName(rec->FieldName);
  }
  if (var.VarKind == vkVarMetalang) {
    rec->Data.assign(TVarExecInfoRec::kDataSize, 0);
    rec->DataLen = 0;
    // Points into Data, so Data must not be resized after this; ValueLenPtr stays null.
    rec->ValueStrPtr = rec->Data.data();
    rec->Mask = var.Expression;
  } else {
    RequireField(context, rec->FieldName);
    rec->ValueStrPtr = context.FieldBuffFChPtrGet(rec->FieldName);
    rec->ValueLenPtr = context.FieldBuffLenPtrGet(rec->FieldName);
  }
  rec->FieldFChPtr = context.FieldBuffFChPtrGet(rec->FieldName);
  rec->FieldLenPtr = context.FieldBuffLenPtrGet(rec->FieldName);
  rec->FieldIsNonePtr = context.FieldIsNonePtrGet(rec->FieldName);
  if (rec->HasSprav) {
    rec->IdFieldSprCmp = var.IdFieldSprCmp;
    rec->OffsetSprCmp = loader.GetOffsetFiledInRecSprByName(rec->IdFieldSprCmp);
    rec->IdFieldDatDate = var.IdFieldDatDate;
    // The date at this address selects the directory version whose begin and end dates enclose it,
    // both ends included.
    rec->DateValuePtr = context.FieldValuePtrGet(rec->IdFieldDatDate);
    rec->IdFieldSprDBeg = var.IdFieldSprDBeg;
    rec->OffsetSprDBeg = loader.GetOffsetFiledInRecSprByName(rec->IdFieldSprDBeg);
    rec->IdFieldSprDEnd = var.IdFieldSprDEnd;
    rec->OffsetSprDEnd = loader.GetOffsetFiledInRecSprByName(rec->IdFieldSprDEnd);
  }
  return rec;
}

}  // namespace zavek
