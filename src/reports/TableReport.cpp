#include "reports/TableReport.h"

#include <cerrno>
#include <cstring>

#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOTables.h"
#include "platform/Exception.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "platform/FileIO.h"
#include "reports/TemplateReport.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDETable.h"

namespace zavek {

namespace {

constexpr TSyPropInfo kFieldProps[] = {ReportText<&TRepTableField::Name>("Name")};
constexpr TSyPropInfo kRowProps[] = {ReportText<&TRepTableRow::Text>("Text")};
constexpr TSyPropInfo kInfoProps[] = {
    ReportText<&TRepTableInfo::Name>("Name"),
    SyProp<&TRepTableInfo::FieldCount>("FieldCount"),
    SyProp<&TRepTableInfo::RowCount>("RowCount"),
    ReportText<&TRepTableInfo::FileNameTableTxt>("FileNameTableTxt"),
    ReportText<&TRepTableInfo::NameZND>("NameZND"),
    ReportText<&TRepTableInfo::IDZND>("IDZND"),
};

}  // namespace

constinit const TSyClassInfo TRepTableField::ClassInfo =
    SyClassInfo<TRepTableField, TMDSource>("TRepTableField", kFieldProps);
constinit const TSyClassInfo TRepTableFields::ClassInfo = SyClassInfo<TRepTableFields, TMDSource>("TRepTableFields");
constinit const TSyClassInfo TRepTableRow::ClassInfo = SyClassInfo<TRepTableRow, TMDSource>("TRepTableRow", kRowProps);
constinit const TSyClassInfo TRepTableRows::ClassInfo = SyClassInfo<TRepTableRows, TMDSource>("TRepTableRows");
constinit const TSyClassInfo TRepTableInfo::ClassInfo =
    SyClassInfo<TRepTableInfo, TMDSource>("TRepTableInfo", kInfoProps);

std::string TRepTableSource::ProtocolFileName() const { return ChangeFileExt(TextFileName, "_REP.TXT"); }

TRepTableSource RepTableSourceOf(const TMDETable& Table) {
  TRepTableSource s;
  s.Id = Table.Id();
  if (Table.TableRec()) s.Name = Table.TableRec()->Name;
  const TMDETableFields& fields = Table.Fields();
  for (int32_t i = 0; i < fields.Count(); ++i) {
    const TMDETableField& f = fields.Item(i);
    s.Fields.push_back({f.Id(), f.TableField() ? f.TableField()->Name : std::string(), Table.FieldTextSize(f, false),
                        Table.FieldTextSize(f, true)});
  }
  s.RowCount = Table.RowCount();
  s.TextFileName = Table.TextFileName();
  if (const TMDODataset* ds = Table.DataSet()) {
    s.DataSetId = ds->Id;
    s.DataSetName = ds->Name;
    s.DelimRecords = ds->DelimRecords;
    s.DelimFields = ds->DelimFields;
  }
  return s;
}

TMDSourceIteratorRef TRepTableRows::GetCommonIterator() {
  if (RowCount <= 0) return nullptr;
  try {
    return std::make_shared<TRowValuesIterator>(*this);
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка в конструкторе TRowValuesIterator.Create() для таблицы \"%s\".", TableId.c_str()));
  }
}

TRowValuesIterator::TRowValuesIterator(const TRepTableRows& Rows) : FRows(Rows) {
  FStream = std::fopen(Rows.TextFileName.c_str(), "rb");
  if (!FStream)
    throw Exception(StrFormat("Не удается открыть файл \"%s\". %s", Rows.TextFileName.c_str(), std::strerror(errno)));
  std::fseek(FStream, 0, SEEK_END);
  FSize = std::ftell(FStream);
  std::fseek(FStream, 0, SEEK_SET);
}

TRowValuesIterator::~TRowValuesIterator() {
  if (FStream) std::fclose(FStream);
}

bool TRowValuesIterator::HasNext() {
  return FPosition <= FSize - (int64_t{FRows.TextRowLen} + FRows.DelimRecordsLen);
}

TMDSource* TRowValuesIterator::MDSource() {
  const int32_t len = FPosition == 0 ? FRows.HeaderRowLen : FRows.TextRowLen;
  FTableRow.Text.assign(static_cast<size_t>(len), '\0');
  if (len > 0 && std::fread(FTableRow.Text.data(), 1, static_cast<size_t>(len), FStream) != static_cast<size_t>(len))
    throw Exception(StrFormat("Ошибка чтения файла \"%s\".", FRows.TextFileName.c_str()));
  FPosition += len + FRows.DelimRecordsLen;
  std::fseek(FStream, static_cast<long>(FPosition), SEEK_SET);
  return &FTableRow;
}

std::unique_ptr<TRepTableInfo> TRepTableInfo::CreateInst(const TRepTableSource& Table) {
  auto info = std::make_unique<TRepTableInfo>();
  info->SetId(Table.Id);
  info->Name = Table.Name;
  info->FieldCount = static_cast<int32_t>(Table.Fields.size());
  info->RowCount = Table.RowCount;
  info->FileNameTableTxt = ExtractFileName(Table.TextFileName);
  info->NameZND = Table.DataSetName;
  info->IDZND = Table.DataSetId;
  auto& fields = info->AddNew<TRepTableFields>();
  for (const TRepTableSource::TField& f : Table.Fields) {
    auto& field = fields.AddNew<TRepTableField>();
    field.SetId(f.Id);
    field.Name = f.Name;
  }
  auto& rows = info->AddNew<TRepTableRows>();
  try {
    rows.TableId = Table.Id;
    rows.TextFileName = Table.TextFileName;
    rows.RowCount = Table.RowCount;
    rows.DelimRecordsLen = static_cast<int32_t>(Table.DelimRecords.size());
    const int32_t s = static_cast<int32_t>(Table.DelimFields.size());
    const int32_t n = static_cast<int32_t>(Table.Fields.size());
    rows.TextRowLen = rows.HeaderRowLen = n > 0 ? s * (n - 1) : 0;
    for (const TRepTableSource::TField& f : Table.Fields) {
      rows.TextRowLen += f.TextSize;
      rows.HeaderRowLen += f.HeaderSize;
    }
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка в конструкторе объекта TRepTableRows.Create() для таблицы \"%s\".", Table.Id.c_str()));
  }
  return info;
}

void TTableReport::MakeReport(const std::vector<TRepTableSource>& Tables, const TTableTemplateRender& Render) {
  try {
    for (const TRepTableSource& t : Tables) {
      Render(TRepTableInfo::CreateInst(t), t.ProtocolFileName());
    }
  } catch (...) {
    RaiseWrapped("Ошибка в методе TTableReport.MakeReport() при подготовке данных протокола.");
  }
}

void TTableReport::MakeReport(const std::vector<TRepTableSource>& Tables, const std::string& FormsFolder) {
  std::unique_ptr<TTableTemplateRenderer> render;
  try {
    render = std::make_unique<TTableTemplateRenderer>(FormsFolder + "tabtempl.dat");
  } catch (...) {
    RaiseWrapped("Ошибка в методе TTableReport.MakeReport() при подготовке данных протокола.");
  }
  MakeReport(Tables, [&](std::unique_ptr<TRepTableInfo> Table, const std::string& File) {
    (*render)(std::move(Table), File);
  });
}

TTableTemplateRenderer::TTableTemplateRenderer(const std::string& TemplateFile)
    : FReport(std::make_unique<TMDReport>()) {
  FReport->LoadReportTextFromFile(TemplateFile);
}

TTableTemplateRenderer::~TTableTemplateRenderer() = default;

void TTableTemplateRenderer::operator()(std::unique_ptr<TRepTableInfo> Table, const std::string& ProtocolFile) {
  TMDResource& root = FReport->Resource();
  while (root.Count() > 0) root.DeleteLast();
  root.Add(std::move(Table));
  FReport->SaveResultToFile(ProtocolFile);
}

TSessionTableReport::TSessionTableReport() : FormsFolder(ProgramFolder() + "Forms/") {}

void TSessionTableReport::MakeReport(TMDEDataSet& DataSet) {
  std::vector<TRepTableSource> tables;
  const TMDETables& list = DataSet.Tables();
  for (int32_t i = 0; i < list.Count(); ++i) tables.push_back(RepTableSourceOf(*list.Items(i)));
  TTableReport::MakeReport(tables, FormsFolder);
}

}  // namespace zavek
