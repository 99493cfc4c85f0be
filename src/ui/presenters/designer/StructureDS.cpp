/*
 * Builds a field list and a short preview from a sample file and lets the user adjust both before
 * anything reaches the data set. The constructor copies the set and loads the editable format from
 * the copy; opening, choosing another file and updating all end in BuildFields, which probes the
 * sample with that format and refills the copy's fields. The row view holds no data and reads and
 * edits the copy through the dialog. Format edits enter the copy's file settings only in
 * PressUpdate, and the copy enters the set only in PressOk.
 */
#include "ui/presenters/designer/StructureDS.h"

#include <algorithm>

#include "Common/kernel/EscapeCodec.h"
#include "platform/AsciiCase.h"
#include "platform/ByteStream.h"
#include "platform/Cp1251.h"
#include "platform/DialogPresenter.h"
#include "platform/Encoding.h"
#include "platform/Path.h"
#include "platform/Regex.h"
#include "platform/StrFormat.h"
#include "project/DataSetKO.h"
#include "project/FileSetting.h"
#include "services/FileRoutines.h"
#include "ui/presenters/common/PresenterServices.h"

namespace zavek {

namespace {

// The same kinds are used for unescaping into the grid and escaping back, so a delimiter survives
// the round trip.
constexpr TConvertStrKindSet kStructureDelimKinds{cskCH9, cskCH10, cskCH13};
constexpr size_t kStructurePreviewLines = 20;

const TRegex& StructureIdPattern() {
  static const TRegex pattern(TStructureDSPresenter::kIdentifierPattern, rxWhole);
  return pattern;
}

// Reads only a bounded head of the sample and cuts it into at most twenty lines. An exception ends
// the work quietly: the caller gets the lines collected so far, none if the file could not be
// opened.
std::vector<std::string> StructurePreviewOf(const std::string& path, const TSampleProbeSettings& s) {
  std::vector<std::string> lines;
  try {
    TFileByteStream in(path, TFileOpenMode::fmOpenRead);
    std::string head(std::min<int64_t>(in.Size(), static_cast<int64_t>(kSampleHeadLimit)), '\0');
    // Read may deliver fewer bytes than asked for, so the buffer is cut to what really arrived.
    head.resize(in.Read(head.data(), head.size()));
    std::string text;
    // UTF-16 units take two bytes; clearing the lowest bit of the length drops a half unit at the
    // end, so 4097 bytes become 4096.
    if (s.PageCode == pcUTF16LE)
      text = TEncoding::Unicode().ToUtf8(std::string_view(head).substr(0, head.size() & ~size_t{1}));
    else if (s.PageCode == pcDOS866)
      text = CreateCodePageEncoding(kCodePage866)->ToUtf8(head);
    else
      text = Cp1251ToUtf8(head);
    const std::string delim = s.DelimRecords.empty() ? "\n" : Cp1251ToUtf8(s.DelimRecords);
    size_t at = 0;
    while (at < text.size() && lines.size() < kStructurePreviewLines) {
      size_t end = text.find(delim, at);
      // Without a further delimiter the rest of the text is the last line, and the step past it
      // below then ends the loop.
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      // Control characters other than tab would disturb a one-line display, so each becomes a
      // blank.
      for (char& c : line)
        if (static_cast<unsigned char>(c) < ' ' && c != '\t') c = ' ';
      lines.push_back(std::move(line));
      at = end + delim.size();
    }
  } catch (const std::exception&) {
  }
  return lines;
}

}  // namespace

// ---- The field rows

TViewColumn TStructureDSFieldRows::Column(int Column) const {
  // The order must match the kColumn constants, and the index is not checked, so callers pass 0 to
  // 3.
  static const TViewColumn columns[] = {
      {"№", caRight, 40}, {"Идентификатор", caLeft, 160}, {"Тип данных", caLeft, 130}, {"Комментарий", caLeft, 200}};
  return columns[Column];
}

int TStructureDSFieldRows::FlatCount() const { return FDialog.Copy().CountField(); }

std::string TStructureDSFieldRows::Text(TRowKey Row, int Column) const {
  const int i = IndexOfKey(Row);
  // A row outside the current field list gives null here and so an empty text.
  const TMDField* f = FDialog.FieldAt(i);
  if (!f) return {};
  switch (Column) {
    case kColumnNumber: return StrFormat("%d.", i + 1);
    case kColumnId: return f->MDName();
    case kColumnType: return f->TypeInfo();
    case kColumnComment: return f->MDCaption();
    default: return {};
  }
}

std::optional<TEditControlDescr> TStructureDSFieldRows::Editor(TRowKey Row, int Column) const {
  if (Column != kColumnId && Column != kColumnComment) return std::nullopt;
  TEditControlDescr d;
  d.Kind = TEditControlDescr::ecEdit;
  d.Visible = true;
  d.Text = Text(Row, Column);
  return d;
}

bool TStructureDSFieldRows::SetText(TRowKey Row, int Column, const std::string& Text) {
  const int i = IndexOfKey(Row);
  if (Column == kColumnId) {
    if (!FDialog.SetFieldId(i, Text)) return false;
  } else if (Column == kColumnComment) {
    FDialog.SetFieldComment(i, Text);
  } else {
    return false;
  }
  // The whole row is announced, since a stored id can differ from the typed one in letter case. A
  // refused edit returns earlier and announces nothing.
  NotifyChanged(Row, 0, ColumnCount() - 1);
  return true;
}

// ---- The dialog

TStructureDSPresenter::TStructureDSPresenter(TMDDataSetKO& DataSet, std::string Path, IFileChooser* Files)
    : FDataSet(DataSet), FCopy(std::make_unique<TMDDataSetKO>()), FCurrFile(std::move(Path)), FFiles(Files) {
  // The copy must be filled first, because the format is read from its file settings.
  FCopy->Assign(&FDataSet);
  FormatFromSettings();
}

TStructureDSPresenter::~TStructureDSPresenter() = default;

void TStructureDSPresenter::FormatFromSettings() {
  // The grid starts from the set's own format, so that a first probe reads
  // the sample as the set describes its files.
  const TMDFileSetting& fs = FCopy->FileSetting();
  // Any page code other than the two tested shows as entry 0, windows-1251.
  FFormat.PageCode = fs.fPageCode == pcDOS866 ? 1 : fs.fPageCode == pcUTF16LE ? 2 : 0;
  FFormat.DelimRecords = Cp1251ToUtf8(UnEscapeStr(fs.fDelimRecords, kStructureDelimKinds));
  FFormat.DelimFields = Cp1251ToUtf8(UnEscapeStr(fs.fDelimFields, kStructureDelimKinds));
  FFormat.HeaderRows = std::clamp(fs.FSkeepHeaderRows, 0, 100);
  FFormat.RegExParser = fs.FRegExParser;
  FFormat.FormatDef = Cp1251ToUtf8(fs.FFormatDef);
}

TSampleProbeSettings TStructureDSPresenter::ProbeSettings() const {
  TSampleProbeSettings s;
  s.PageCode = FFormat.PageCode == 1 ? pcDOS866 : FFormat.PageCode == 2 ? pcUTF16LE : pcWIN1251;
  // Empty delimiters are replaced for the probe only; the grid and the copy's settings keep them
  // empty.
  s.DelimRecords = Utf8ToCp1251(FFormat.DelimRecords.empty() ? std::string("\r\n") : FFormat.DelimRecords);
  s.DelimFields = Utf8ToCp1251(FFormat.DelimFields.empty() ? std::string(";") : FFormat.DelimFields);
  s.SkeepHeaderRows = FFormat.HeaderRows;
  s.TableTag = FCopy->FileSetting().FTableTagName;
  return s;
}

bool TStructureDSPresenter::Open() {
  FUpdateEnabled = false;
  if (FCurrFile.empty() && FFiles) {
    if (auto chosen = FFiles->OpenFile(kOpenTitle, "", kOpenFilter)) FCurrFile = *chosen;
  }
  if (FCurrFile.empty() || !FileExists(FCurrFile)) return false;
  BuildFields();
  return true;
}

bool TStructureDSPresenter::ChooseFile() {
  if (!FFiles) return false;
  // The dialog starts in the current file's folder, and a cancelled choice leaves file, fields and
  // preview untouched.
  const auto chosen = FFiles->OpenFile(kOpenTitle, ExtractFilePath(FCurrFile), kOpenFilter);
  if (!chosen) return false;
  FCurrFile = *chosen;
  BuildFields();
  return true;
}

void TStructureDSPresenter::BuildFields() {
  const TSampleProbeSettings settings = ProbeSettings();
  FProbe = ProbeSampleStructure(FCurrFile, settings);
  // The preview is renewed before the probe result is tested, so it shows the new sample even when
  // the fields stay.
  FPreview = StructurePreviewOf(FCurrFile, settings);
  if (FProbe.Columns.empty()) {
    // The fields the set has are kept: a sample without a structure says
    // so and replaces nothing.
    ShowTaskMessage(TaskMessageCaption(tmkError), FProbe.Reason, tmkError, tbOk);
    return;
  }
  while (FCopy->CountField() > 0) FCopy->GetField(FCopy->CountField() - 1)->DeleteSelf();
  FCopy->ClearKeyFields();
  for (const TSampleColumn& c : FProbe.Columns) {
    TMDField* f = FCopy->AddField();
    std::string id = AsciiUpperCopy(c.Caption);
    // The column's caption is the comment; a caption that is no identifier
    // gives the field a name of its own.
    f->SetMDCaption(c.Caption);
    // The new field is already counted, so numbering starts at 1: a third column captioned "2024"
    // becomes FIELD_003. A one-letter caption fails too, as the pattern needs two characters.
    if (!StructureIdPattern().Matches(id)) id = StrFormat("FIELD_%03d", FCopy->CountField());
    f->SetMDName(id);
    // An undetected type falls back to string, and a width that is not positive to 255.
    f->TypeField = c.Type == tfUNKNOWN ? tfSTRING : c.Type;
    f->WidthRecM = c.Width.m > 0 ? c.Width.m : 255;
    f->WidthRecN = c.Width.n;
  }
  FRows.Refilled();
}

TMDField* TStructureDSPresenter::FieldAt(int Row) const {
  return Row >= 0 && Row < FCopy->CountField() ? FCopy->GetField(Row) : nullptr;
}

bool TStructureDSPresenter::SetFieldId(int Row, const std::string& Id) {
  TMDField* f = FieldAt(Row);
  const std::string upper = AsciiUpperCopy(Id);
  if (!f || !StructureIdPattern().Matches(upper)) return false;
  f->SetMDName(upper);
  return true;
}

void TStructureDSPresenter::SetFieldComment(int Row, const std::string& Comment) {
  if (TMDField* f = FieldAt(Row)) f->SetMDCaption(Comment);
}

void TStructureDSPresenter::DeleteFields(std::vector<int> Rows) {
  // Duplicates go first, then rows are deleted from the highest down. For rows 1, 3, 3 the order
  // is 3, 1; deleting 3 twice would also take the field that moved into its place.
  std::sort(Rows.begin(), Rows.end());
  Rows.erase(std::unique(Rows.begin(), Rows.end()), Rows.end());
  for (auto it = Rows.rbegin(); it != Rows.rend(); ++it)
    if (TMDField* f = FieldAt(*it)) {
      // The key entry is removed while the field still exists, as the pointer must not be used
      // after DeleteSelf.
      FCopy->DelKeyField(f);
      f->DeleteSelf();
    }
  FRows.Refilled();
}

void TStructureDSPresenter::PressUpdate() {
  TMDFileSetting& fs = FCopy->FileSetting();
  fs.fPageCode = FFormat.PageCode == 1 ? pcDOS866 : FFormat.PageCode == 2 ? pcUTF16LE : pcWIN1251;
  fs.fDelimRecords = EscapeStr(Utf8ToCp1251(FFormat.DelimRecords), kStructureDelimKinds, false);
  fs.FSkeepHeaderRows = std::clamp(FFormat.HeaderRows, 0, 100);
  fs.FRegExParser = FFormat.RegExParser;
  fs.fDelimFields = EscapeStr(Utf8ToCp1251(FFormat.DelimFields), kStructureDelimKinds, false);
  fs.FFormatDef = Utf8ToCp1251(FFormat.FormatDef);
  // The probe reads the format from the grid, not from the settings just written. The button is
  // disabled afterwards even if the sample showed no structure.
  BuildFields();
  FUpdateEnabled = false;
}

std::optional<int> TStructureDSPresenter::PressOk() {
  const int answer =
      ShowTaskMessage(TaskMessageCaption(tmkConfirmation), kImportQuestion, tmkConfirmation, tbYes | tbNo | tbCancel);
  if (answer == mrYes) {
    // Assigning takes over the copy as it stands, so format edits not yet passed through
    // PressUpdate are not included.
    FDataSet.Assign(FCopy.get());
    return 1;
  }
  if (answer == mrNo) return 2;
  return std::nullopt;
}

}  // namespace zavek
