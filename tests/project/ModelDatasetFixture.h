#pragma once
// A metadata data set named D1 ("Набор") with the delimiters and formats a
// CFG gives by default, for the tests that build project data sets from it.
#include "metadata/model/MDODataset.h"
#include "platform/Cp1251.h"

namespace zavek {

inline TMDODataset& AddModelDataset(TMDODatasets& all) {
  TMDODataset& d = *all.Add();
  d.Id = "D1";
  d.Name = Utf8ToCp1251("Набор");
  d.UsingVersion = uvDECISION_MAKING;
  d.TypeDataset = tdESD;
  d.DelimRecords = "\r\n";
  d.DelimFields = "\t";
  d.DateFormat = "dd.mm.yyyy";
  d.TimeFormat = "hh:nn:ss.zzz";
  d.DtTmFormat = "dd.mm.yyyy hh:nn:ss.zzz";
  d.DecimalSep = '.';
  return d;
}

}  // namespace zavek
