#include "metadata/model/MDODataset.h"

#include "Common/DateTimeFormat.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

void PrepFormat(std::string_view mask, TDateTimeFormat& record, TDTFormatType kind) {
  std::string error;
  if (!PrepareDateTimeFormat(mask, &record, kind, error)) throw Exception(error);
}

}  // namespace

// ---- TMDODataset

TMDODataset::TMDODataset(TCommentedObject* owner)
    : TCommentedAtt(owner),
      fFields(std::make_unique<TMDODatasetFields>(this)),
      fConsts(std::make_unique<TMDOConsts>(this)) {}

TMDODataset::~TMDODataset() = default;

TMDODatasets* TMDODataset::Parent() const { return dynamic_cast<TMDODatasets*>(Owner()); }

void TMDODataset::Prep() {
  try {
    TDateTimeFormat date, time, dateTime;
    PrepFormat(DateFormat, date, dtftDate);
    PrepFormat(TimeFormat, time, dtftTime);
    PrepFormat(DtTmFormat, dateTime, dtftDtTm);
    for (int32_t i = 0; i < fFields->GetCount(); ++i) {
      TMDODatasetField* f = fFields->Items(i);
      f->PRecDataset = this;
      f->Prep();
    }
    fConsts->Prep();
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой подготовки загружаемого набора \"%s\" к выполнению.", MsgText(Id).c_str()));
  }
}

// ---- TMDODatasets

TMDODatasets::TMDODatasets(TCommentedObject* owner) : TCommentedObject(owner) {}

TMDODataset* TMDODatasets::Add() {
  return fItems.Append(std::make_unique<TMDODataset>(this));
}

void TMDODatasets::Prep() {
  try {
    for (const auto& ds : fItems) ds->Prep();
  } catch (...) {
    RaiseWrapped("Сбой подготовки ЗНД-х для выполнения.");
  }
}

}  // namespace zavek
