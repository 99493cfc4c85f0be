/*
 * Collects what a protocol needs to know about the data sets of a finished session, and keeps the
 * pointer to the application object. Both query methods start from defaults and lay one source
 * over another, so a later source wins where it has a value: logger objects and metadata first,
 * then the run-time set for a checked data set. Missing metadata or a missing run-time view is not
 * an error; the fields concerned keep their earlier values.
 */
#include "reports/ReportRunInfo.h"

#include <utility>

#include "logging/Logger2OperInfo.h"
#include "logging/LoggerRunViews.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/Path.h"
#include "runtime/MDEDataSet.h"

namespace zavek {

namespace {

// Holds a plain pointer without owning it, so whoever installs an application has to take it out
// again before destroying it.
IReportApplication*& ApplicationSlot() {
  static IReportApplication* app = nullptr;
  return app;
}

std::string TextOf(const char* s) { return s ? std::string(s) : std::string(); }

}  // namespace

IReportApplication* SetReportApplication(IReportApplication* App) { return std::exchange(ApplicationSlot(), App); }
IReportApplication* ReportApplication() { return ApplicationSlot(); }

std::vector<TReportKOInfo> TReportRunInfoOfSession::DataSetsKO(TLogger2OperInfo& LOI) {
  std::vector<TReportKOInfo> out;
  ILoggerOperation* op = LOI.OPI();
  if (!op) return out;
  for (int32_t i = 0; i < op->DataSetKOCount(); ++i) {
    ILoggerDataSetKO* ko = op->DataSetKO(i);
    TReportKOInfo info;
    info.Id = ko->Id();
    info.FieldsCount = static_cast<int32_t>(ko->FieldIds().size());
    info.FileCount = static_cast<int32_t>(ko->Files().size());
    // Without metadata, or for an identifier it does not know, the name stays empty, both control
    // flags stay false and the field count remains the logger's.
    const TMDODatasetKO* model = FMetadata ? FMetadata->DatasetsKO().DSKOByID(ko->Id()) : nullptr;
    if (model) {
      info.Name = model->Name;
      info.FieldsCount = model->Fields().GetCount();
      if (const TMDOFileSetting* fs = model->FileSetting) {
        info.PhysicalControl = fs->PhysControl == fpcControlOn;
        // Either a mask or a real name template is enough; the two template values excluded here
        // do not count as one.
        info.CheckFileName = !fs->FileMask.empty() || (fs->FileNameTmpl != fntNONE && fs->FileNameTmpl != fntUNKNOWN);
        for (const std::string& xsd : fs->XSDFileNames) info.XSDSchemes.push_back(Utf8ToCp1251(ExtractFileName(xsd)));
      }
    }
    out.push_back(std::move(info));
  }
  return out;
}

TReportDataSetInfo TReportRunInfoOfSession::DataSet(TLogger2OperInfo&, ILoggerDataSet& DS) {
  TReportDataSetInfo info;
  const TMDODataset* model = FMetadata ? FMetadata->Datasets().DSByID(DS.ModelId()) : nullptr;
  if (model) {
    info.Name = model->Name;
    info.IsEVI = model->TypeDataset == tdEVI;
    info.IsESD = model->TypeDataset == tdESD;
    info.NumClaim = model->RequestInfo().Numb;
    info.NumSubClaim = model->RequestInfo().PointNumb;
    info.DateClaim = model->RequestInfo().Date;
  }
  info.RowErrorCount = DS.RowErrorCount();
  info.RowDSShowCount = DS.RowDSShowCount();
  info.RowCountBAD = DS.RowCountBAD();
  // Gives null for any other implementation of ILoggerDataSet; RowCount and the counters read only
  // below then stay 0, while the three counters taken above remain.
  if (auto* view = dynamic_cast<TLoggerDataSetView*>(&DS)) {
    const TMDEDataSet& rt = view->RunTime();
    // The run-time set carries the request of its instance where it has one.
    if (rt.RequestNumb || rt.RequestPointNumb || rt.RequestDate) {
      info.NumClaim = TextOf(rt.RequestNumb);
      info.NumSubClaim = TextOf(rt.RequestPointNumb);
      info.DateClaim = TextOf(rt.RequestDate);
    }
    // A null pointer keeps the type found in the metadata.
    if (rt.TypeDatasetPtr) {
      info.IsEVI = *rt.TypeDatasetPtr == tdEVI;
      info.IsESD = *rt.TypeDatasetPtr == tdESD;
    }
    // Has to follow the counters read from DS, since RowCountBAD replaces the value taken there.
    info.RowCount = rt.RowCount;
    info.RowCountBAD = rt.RowCountBAD;
    info.RowCountEXCL = rt.RowCountEXCL;
    info.RowCountSKIP = rt.RowCountSkiped;
    info.RowCountPassControlDSKO = rt.RowCountPassControlDSKO;
    info.RowCountPassControl = rt.RowCountPassControl;
  }
  return info;
}

}  // namespace zavek
