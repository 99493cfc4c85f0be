/*
 * Runs the designer of one loaded data set, keeping two models in step: the windows-1251
 * description that the property grid edits and the UTF-8 data set that the field grid edits. The
 * constructor finds or creates the description, fills it from the data set and takes snapshots of
 * both. Edits of properties, fields and types are reported through Edited, and closing uses the
 * edit count and the snapshots to decide whether to restore, ask or keep. The copy back to the
 * data set rebuilds the description's field rows, so the fields' pointers to those rows are
 * re-aimed there and in Restore.
 */
#include "ui/presenters/designer/DesignerDatasetBase.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>
#include <unordered_map>

#include "Common/kernel/EscapeCodec.h"
#include "metadata/catalog/AttributeCatalog.h"
#include "metadata/catalog/SectionCatalog.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/DialogPresenter.h"
#include "project/DataSet.h"
#include "project/FieldAttribute.h"
#include "project/InstanceList.h"
#include "project/SessionMetadata.h"
#include "ui/presenters/designer/DesignerShared.h"
#include "ui/presenters/editor/EditorStyles.h"
#include "ui/presenters/common/PresenterServices.h"

namespace zavek {
namespace {

constexpr const char* kDesignerCaption = "Загружаемый набор данных";
// The delimiters travel between the two models with their TAB, LF and CR
// escaped in the data set and raw in the description.
constexpr TConvertStrKindSet kDesignerDelimKinds{cskCH9, cskCH10, cskCH13};
constexpr const char* kAbsent = "<Отсутствует>";

// The catalogue key of each property, in the order of the DATASET row.
constexpr const char* kPropertyKeys[15] = {
    attrKey_ODSMD_DS_01, attrKey_ODSMD_DS_02, attrKey_ODSMD_DS_03, attrKey_ODSMD_DS_04, attrKey_ODSMD_DS_05,
    attrKey_ODSMD_DS_06, attrKey_ODSMD_DS_07, attrKey_ODSMD_DS_08, attrKey_ODSMD_DS_09, attrKey_ODSMD_DS_10,
    attrKey_ODSMD_DS_11, attrKey_ODSMD_DS_12, attrKey_ODSMD_DS_13, attrKey_ODSMD_DS_14, attrKey_ODSMD_DS_15};

struct TPropertyGroup {
  const char* Caption;
  std::vector<int> Properties;
};
const std::vector<TPropertyGroup>& PropertyGroups() {
  // A property's group row is found by searching these lists, so each number from 1 to 15 must
  // stand in exactly one of them. The order here is also the Tab order that PropertyOrder builds.
  static const std::vector<TPropertyGroup> groups = {
      {"Характеристика набора данных", {1, 2, 3, 4, 12, 13, 14, 15}},
      {"Формат файла", {5, 11}},
      {"Формат записи", {6}},
      {"Формат параметра определенного типа", {10, 7, 8, 9}},
  };
  return groups;
}

// Group rows are keyed 1..4, property rows 100 + number.
constexpr TRowKey kPropertyKeyBase = 100;

// "code - caption" of a row of an enumeration table (UTF-8).
template <class Row>
std::string DesignerCodeCaption(const Row& row) {
  return std::string(row.Code) + " - " + std::string(row.Note);
}

// The position of the row whose "code - caption" equals the text among the
// first Count rows of the table; -1 none.
template <class Row, size_t N>
int DesignerListPosition(const Row (&rows)[N], size_t Count, const std::string& Text) {
  // Count limits the search to the leading rows, so table rows past it can never be chosen by
  // text, even when the table is longer.
  for (size_t i = 0; i < Count && i < N; ++i)
    if (DesignerCodeCaption(rows[i]) == Text) return static_cast<int>(i);
  return -1;
}

std::string DesignerUtf8(const std::string& s8) { return Cp1251ToUtf8(s8); }

}  // namespace

// ---- Property rows

std::string TDesignerPropertyRows::Hint(TRowKey, int Column) const {
  return Column == 0 ? MDISectionsInfo[mdiSect_ODSMD_DS].Name : std::string();
}

TViewColumn TDesignerPropertyRows::Column(int Column) const {
  static const char* const kTitles[3] = {"Номер параметра в CFG", "Наименование", "Значение"};
  static const int kWidths[3] = {175, 480, 260};
  return {kTitles[Column], caLeft, kWidths[Column]};
}

int TDesignerPropertyRows::RowCount(TRowKey Parent) const {
  // The root holds the groups, a group key holds its properties, and a property key such as 106 is
  // above the group range and has no children.
  if (Parent == kRootRow) return static_cast<int>(PropertyGroups().size());
  if (Parent <= PropertyGroups().size()) return static_cast<int>(PropertyGroups()[Parent - 1].Properties.size());
  return 0;
}

TRowKey TDesignerPropertyRows::Row(TRowKey Parent, int Index) const {
  if (Parent == kRootRow) return static_cast<TRowKey>(Index) + 1;
  return PropertyRow(PropertyGroups()[Parent - 1].Properties[static_cast<size_t>(Index)]);
}

TRowKey TDesignerPropertyRows::ParentOf(TRowKey Row) const {
  const int p = PropertyOf(Row);
  // Group rows hang from the root; a property is looked up in the lists, so row 107 is property 7,
  // found in the fourth list, and its parent is 4.
  if (p == 0) return kRootRow;
  for (size_t g = 0; g < PropertyGroups().size(); ++g)
    for (int q : PropertyGroups()[g].Properties)
      if (q == p) return g + 1;
  return kRootRow;
}

int TDesignerPropertyRows::IndexOf(TRowKey Row) const {
  const int p = PropertyOf(Row);
  if (p == 0) return static_cast<int>(Row) - 1;
  const auto& props = PropertyGroups()[ParentOf(Row) - 1].Properties;
  return static_cast<int>(std::find(props.begin(), props.end(), p) - props.begin());
}

TRowKey TDesignerPropertyRows::PropertyRow(int Property) { return kPropertyKeyBase + static_cast<TRowKey>(Property); }
int TDesignerPropertyRows::PropertyOf(TRowKey Row) {
  // Returns 0 for a group row, which the other methods use to tell the two kinds of row apart: key
  // 103 gives 3 and key 3 gives 0.
  return Row > kPropertyKeyBase ? static_cast<int>(Row - kPropertyKeyBase) : 0;
}

std::string TDesignerPropertyRows::Descr(int Property) {
  const TMDIAttrInfo* info = MDIAttributes().GetAttrInfoByKind(kPropertyKeys[Property - 1]);
  std::string out;
  if (!info) return out;
  // Digits and dots are dropped from the catalogue name, since the number has a column of its own.
  // Bytes outside ASCII must go through unsigned char, because isdigit does not accept negative
  // values of that kind.
  for (char c : info->Name)
    if (c != '.' && !std::isdigit(static_cast<unsigned char>(c))) out += c;
  return out;
}

std::string TDesignerPropertyRows::ValueText(int Property) const {
  const TMDODataset& d = *FDescription;
  std::string v;
  switch (Property) {
    case 1: v = DesignerUtf8(d.Id); break;
    case 2: v = DesignerUtf8(d.Name); break;
    case 3:
      v = d.UsingVersion == uvNONE ? std::string(kAbsent) : DesignerCodeCaption(enumUsingVersionInfos[d.UsingVersion]);
      break;
    case 4:
      v = d.TypeDataset == tdNONE ? std::string(kAbsent) : DesignerCodeCaption(enumTypeDatasetInfos[d.TypeDataset]);
      break;
    // The description holds the raw characters, so a TAB, LF or CR is escaped here to stay
    // readable in one cell.
    case 5: v = DesignerUtf8(EscapeStr(d.DelimRecords, kDesignerDelimKinds, false)); break;
    case 6: v = DesignerUtf8(EscapeStr(d.DelimFields, kDesignerDelimKinds, false)); break;
    case 7: v = DesignerUtf8(d.DateFormat); break;
    case 8: v = DesignerUtf8(d.TimeFormat); break;
    case 9: v = DesignerUtf8(d.DtTmFormat); break;
    case 10: v = d.DecimalSep ? DesignerUtf8(std::string(1, d.DecimalSep)) : std::string(); break;
    case 11: v = DesignerCodeCaption(enumPageCodeInfos[d.PageCode]); break;
    case 12: v = DesignerCodeCaption(enumCriticalUsesInfos[d.CriticalUses]); break;
    case 13: v = DesignerCodeCaption(enumOutDirectInfos[d.OutDirect()]); break;
    case 14: v = DesignerUtf8(EscapeStr(d.FramingValue, {}, false)); break;
    case 15: v = DesignerUtf8(EscapeStr(d.DelimChangeValue, {}, false)); break;
    default: break;
  }
  // An empty value becomes one space, so a value cell never has empty text. The editor takes its
  // text from AddControlEdit, not from here.
  return v.empty() ? std::string(" ") : v;
}

std::string TDesignerPropertyRows::Text(TRowKey Row, int Column) const {
  const int p = PropertyOf(Row);
  if (p == 0) return Column == 0 ? PropertyGroups()[Row - 1].Caption : std::string();
  switch (Column) {
    case 0: return std::to_string(p);
    case 1: return Descr(p);
    default: return ValueText(p);
  }
}

bool TDesignerPropertyRows::Bold(TRowKey Row, int Column) const { return Column == 0 && PropertyOf(Row) == 0; }

std::optional<TEditControlDescr> TDesignerPropertyRows::Editor(TRowKey Row, int Column) const {
  const int p = PropertyOf(Row);
  if (p == 0 || Column != 2) return std::nullopt;
  std::optional<TEditControlDescr> d = FDescription->AddControlEdit(p);
  if (!d) return d;
  // The model speaks windows-1251; the windows speak UTF-8.
  d->Text = DesignerUtf8(d->Text);
  for (auto& item : d->Items) item.Text = DesignerUtf8(item.Text);
  return d;
}

bool TDesignerPropertyRows::SetText(TRowKey Row, int Column, const std::string& Text) {
  const int p = PropertyOf(Row);
  if (p == 0 || Column != 2 || !OnCommit) return false;
  // The text is handed over, not stored here, and true means it was delivered: CommitProperty may
  // still refuse a text that matches no list entry.
  OnCommit(p, Text);
  return true;
}

void TDesignerPropertyRows::Refresh() const {
  // Values only: the rows stay, so an open editor or the focus is not lost.
  for (int p = 1; p <= 15; ++p) NotifyChanged(PropertyRow(p), 2, 2);
}

// ---- Field rows

namespace {

enum TFieldColumnKind : uint8_t {
  fcNumber, fcId, fcCaption, fcType, fcVariant, fcRequired, fcLegal, fcValNeizv, fcValObSost, fcInitValue,
  fcValPusto, fcMaskDopust, fcNeDop, fcMaskIzvl, fcIgnoreSet, fcOracle, fcMSSQL, fcIgnoreInDS
};
// Checks two of the shared numbers at compile time: ColumnOf matches the two enums by value, so
// their enumerators must stay in the same order.
static_assert(static_cast<int>(fcIgnoreInDS) == static_cast<int>(TDesignerFieldRows::fcolIgnoreInDS) &&
              static_cast<int>(fcInitValue) == static_cast<int>(TDesignerFieldRows::fcolInitValue));
struct TFieldColumn {
  const char* Band;
  const char* Title;
  TFieldColumnKind Kind;
  int Width;
};
// The field grid's column map, in the order shown: the band over each
// column is the number of the attribute in the field's CFG row.
constexpr TFieldColumn kFieldColumns[] = {
    {"1", "№", fcNumber, 44},
    {"2", "Идентификатор поля", fcId, 160},
    {"3", "Наименование поля", fcCaption, 220},
    {"4-7", "Тип и разрядность/размерность/маска поля", fcType, 290},
    {"8", "Значение для инициализации поля", fcInitValue, 160},
    {"9", "Вариант значения поля", fcVariant, 200},
    {"10", "Набор допустимых значений поля", fcLegal, 180},
    {"11", "Набор недопустимых значений поля", fcNeDop, 180},
    {"12", "Обязательность поля", fcRequired, 150},
    {"13", "Набор значений поля, используемых «как есть» ", fcIgnoreSet, 200},
    {"14", "Маска значения поля", fcMaskDopust, 150},
    {"15", "Значение, интерпретируемое как неизвестное", fcValNeizv, 200},
    {"16", "Значение, интерпретируемое как пустое", fcValPusto, 200},
    {"17",
     "Значение, интерпретируемое как отсутствие необходимости в наличие значения для СУБД \"Oracle\"",
     fcOracle, 260},
    {"18",
     "Значение, интерпретируемое как отсутствие необходимости в наличие значения для СУБД \"MS SQL\"",
     fcMSSQL, 260},
    {"19", "Маска для извлечения обязательной составляющей значения поля", fcMaskIzvl, 260},
    {"20", "Обозначение отсутствия составляющей значения", fcValObSost, 220},
    {"21", "Признак необходимости игнорирования поля при формировании загружаемого набора данных", fcIgnoreInDS,
     260},
};

// The value variants as the grid offers them, in this order; 18 (none)
// has no text.
constexpr TImageComboItem kFieldVariantItems[] = {
    {3, "ACCOUNT- номер счета бухгалтерского учета", -1},
    {11, "ACCOUNT_NFO - номер счета некредитной финансовой организации", -1},
    {4, "AMOUNT - суммовое значение", -1},
    {2, "BH - порядковый номер филиала поднадзорной организации", -1},
    {8, "BIC - банковский идентификационный код", -1},
    {1, "BK - регистрационный номер поднадзорной организации", -1},
    {5, "CASH - перечисление символов кассовой операции", -1},
    {6, "COUNTRY - кодовое обозначение государства", -1},
    {0, "ETC - иное", -1},
    {14, "GEZERO - число больше либо равное 0", -1},
    {13, "GZERO - число строго больше 0", -1},
    {9, "INN - индивидуальный номер налогоплательщика или код иностранной организации", -1},
    {16, "LEZERO - число меньше либо равное 0", -1},
    {15, "LZERO - число строго меньше 0", -1},
    {10,
     "OGRN - основной государственный регистрационный номер юридического лица или основной государственный "
     "регистрационный номера индивидуального предпринимателя",
     -1},
    {17, "SNILS - страховой номер индивидуального лицевого счёта", -1},
    {7, "SWIFT - международный банковский идентификационный код", -1},
    {12, "UID - уникальный идентификатор кредитного договора", -1},
    {18, "", -1},
};

// A list cell: its values one per line. A line ends at a line feed (after
// an optional carriage return) or at the escape backslash + "n", which is
// how the text pop-up editor hands back each line break it was given or
// that was typed into it.
std::vector<std::string> FieldSplitLines(const std::string& Text) {
  std::vector<std::string> lines;
  // An empty text means no values, not a list holding one empty value.
  if (Text.empty()) return lines;
  std::string line;
  for (size_t i = 0; i < Text.size(); ++i) {
    // A backslash followed by n ends a line and both characters are consumed; a backslash before
    // any other character stays in the value.
    if (Text[i] == '\n' || (Text[i] == '\\' && i + 1 < Text.size() && Text[i + 1] == 'n')) {
      if (Text[i] == '\\') ++i;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
      // A moved-from string has no promised content, so it is cleared before the next line is
      // gathered.
      line.clear();
    } else {
      line += Text[i];
    }
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // The last line is stored even when empty: a text of a, line feed, b gives two values, and a
  // text that ends in a line feed gives a last empty value.
  lines.push_back(std::move(line));
  return lines;
}

std::string FieldJoinLines(const std::vector<std::string>& Lines, const char* Separator) {
  std::string text;
  for (size_t i = 0; i < Lines.size(); ++i) text += (i ? Separator : "") + Lines[i];
  return text;
}

// A special value: one control character is kept as its code, any other
// text as text; the other form is cleared, so that a text is never hidden
// behind an old code, and an empty text clears both.
void FieldSetCoded(TCodedValue& Value, const std::string& Text) {
  // One TAB is kept as code 9 with an empty text, while the digit 9 is character 57 and is kept as
  // text with code -1.
  if (Text.size() == 1 && static_cast<unsigned char>(Text[0]) < 32) {
    Value.Code = static_cast<unsigned char>(Text[0]);
    Value.Text.clear();
  } else {
    Value.Text = Text;
    Value.Code = -1;
  }
}

}  // namespace

int TDesignerFieldRows::FlatCount() const { return FDataSet.CountField(); }
int TDesignerFieldRows::ColumnCount() const { return static_cast<int>(std::size(kFieldColumns)); }
TViewColumn TDesignerFieldRows::Column(int Column) const {
  return {kFieldColumns[Column].Title, kFieldColumns[Column].Kind == fcNumber ? caRight : caLeft,
          kFieldColumns[Column].Width};
}
std::vector<TViewBand> TDesignerFieldRows::Bands() const {
  std::vector<TViewBand> bands;
  for (int i = 0; i < ColumnCount(); ++i) bands.push_back({kFieldColumns[i].Band, i, i});
  return bands;
}

int TDesignerFieldRows::ColumnOf(TFieldColumn Kind) {
  for (int i = 0; i < static_cast<int>(std::size(kFieldColumns)); ++i)
    if (static_cast<int>(kFieldColumns[i].Kind) == static_cast<int>(Kind)) return i;
  return -1;
}

bool TDesignerFieldRows::IsPopUpColumn(int Column) {
  // The kinds listed here have another way to be edited or none: the number is fixed, the type
  // uses the drop-down frame, the variant a list and the two flags a check box.
  switch (kFieldColumns[Column].Kind) {
    case fcNumber:
    case fcType:
    case fcVariant:
    case fcRequired:
    case fcIgnoreInDS: return false;
    default: return true;
  }
}

std::string TDesignerFieldRows::Value(int Field, int Column) const {
  // Field is the position in the data set, not the row on screen, so a row goes through FieldAt
  // first.
  const TMDField* f = FDataSet.GetField(Field);
  if (!f) return {};
  const TFieldColumnKind kind = kFieldColumns[Column].Kind;
  switch (kind) {
    case fcNumber: return std::to_string(Field + 1);
    case fcId: return f->MDName();
    case fcCaption: return f->MDCaption();
    case fcType: return f->TypeInfo();
    default: break;
  }
  // The columns below come from the loaded set's attribute, which is expected as the field's first
  // item; a field without it gives an empty value.
  const TMDFieldAttributeDS* a =
      f->Count() > 0 ? dynamic_cast<const TMDFieldAttributeDS*>(f->Items(0)) : nullptr;
  if (!a) return {};
  switch (kind) {
    case fcInitValue: return a->InitValue;
    case fcVariant: return std::to_string(a->VariantValue);
    case fcLegal: return FieldJoinLines(a->SetLegalValue, "\n");
    case fcNeDop: return FieldJoinLines(a->NeDopZnach, "\n");
    case fcIgnoreSet: return FieldJoinLines(a->SetIgnoreSVal, "\n");
    case fcMaskDopust: return a->MaskDopust;
    case fcValNeizv: return a->ValNeizv.Get();
    // This one value is held in windows-1251, so it is converted here and converted back in
    // SetText.
    case fcValPusto: return Cp1251ToUtf8(a->ValPusto.Get());
    case fcOracle: return a->ValNeobjazatORACLE.Get();
    case fcMSSQL: return a->ValNeobjazatMSSQL.Get();
    case fcMaskIzvl: return a->MaskIzvlObSost;
    case fcValObSost: return a->ValObSost;
    case fcRequired: return a->EmptyValue ? "1" : "0";
    case fcIgnoreInDS: return a->IgnoreInDS == efafSetOn ? "1" : "0";
    default: return {};
  }
}

std::string TDesignerFieldRows::Text(TRowKey Row, int Column) const {
  const TFieldColumnKind kind = kFieldColumns[Column].Kind;
  if (kind == fcRequired || kind == fcIgnoreInDS) return {};
  const std::string value = Value(FieldAt(IndexOfKey(Row)), Column);
  if (kind == fcVariant) {
    if (const TImageComboItem* item = FindImageComboItem(kFieldVariantItems, std::atoi(value.c_str())))
      return item->Description;
    return {};
  }
  // A list shows its values on one line.
  if (kind == fcLegal || kind == fcNeDop || kind == fcIgnoreSet) return FieldJoinLines(FieldSplitLines(value), ", ");
  return value;
}

TCellCheck TDesignerFieldRows::Check(TRowKey Row, int Column) const {
  const TFieldColumnKind kind = kFieldColumns[Column].Kind;
  if (kind != fcRequired && kind != fcIgnoreInDS) return ccNone;
  return Value(FieldAt(IndexOfKey(Row)), Column) == "1" ? ccChecked : ccUnchecked;
}

bool TDesignerFieldRows::SetCheck(TRowKey Row, int Column, bool Checked) {
  const TFieldColumnKind kind = kFieldColumns[Column].Kind;
  if (kind != fcRequired && kind != fcIgnoreInDS) return false;
  TMDField* f = FDataSet.GetField(FieldAt(IndexOfKey(Row)));
  auto* a = f && f->Count() > 0 ? dynamic_cast<TMDFieldAttributeDS*>(f->Items(0)) : nullptr;
  if (!a) return false;
  if (kind == fcRequired) {
    // A tick that changes nothing succeeds without counting as an edit, so it gives closing no
    // reason to ask.
    if (a->EmptyValue == Checked) return true;
    a->EmptyValue = Checked;
  } else {
    const enumFlagIgnoreField flag = Checked ? efafSetOn : efafSetOff;
    if (a->IgnoreInDS == flag) return true;
    a->IgnoreInDS = flag;
  }
  if (OnEdit) OnEdit();
  NotifyChanged(Row, Column, Column);
  return true;
}

std::optional<TEditControlDescr> TDesignerFieldRows::Editor(TRowKey Row, int Column) const {
  const int row = FieldAt(IndexOfKey(Row));
  if (!FDataSet.GetField(row)) return std::nullopt;
  const TFieldColumnKind kind = kFieldColumns[Column].Kind;
  if (kind == fcVariant) return ImageComboEditor(kFieldVariantItems, std::atoi(Value(row, Column).c_str()));
  if (!IsPopUpColumn(Column)) return std::nullopt;
  TEditControlDescr d;
  d.Kind = TEditControlDescr::ecButtonedEdit;
  d.RightButtonVisible = true;
  d.Text = Value(row, Column);
  if (OnPopUp) {
    // The callback and the cell's place and text are copied into the lambda, so it does not refer
    // back to this object or to d and can run after this call has returned. A pop-up closed
    // without a result gives the current text back.
    auto popUp = OnPopUp;
    const std::string current = d.Text;
    d.OnRightButton = [popUp, Row, Column, current](const TEditControlDescr::TCellRect&) {
      return popUp(Row, Column, current).value_or(current);
    };
  }
  return d;
}

bool TDesignerFieldRows::SetText(TRowKey Row, int Column, const std::string& Text) {
  TMDField* f = FDataSet.GetField(FieldAt(IndexOfKey(Row)));
  if (!f) return false;
  const TFieldColumnKind kind = kFieldColumns[Column].Kind;
  // Taken first so that the end of the method can tell a real change from a text that stores the
  // same value.
  const std::string before = Value(FieldAt(IndexOfKey(Row)), Column);
  if (kind == fcId) {
    // Two fields of one name would make the set's rows ambiguous: a name
    // another field has is made unique, and the cell shows what is stored.
    if (Text.empty()) return false;
    f->SetMDName(FDataSet.GetUniqMDName(f->Id(), Text));
  } else if (kind == fcCaption) {
    f->SetMDCaption(Text);
  } else {
    auto* a = f->Count() > 0 ? dynamic_cast<TMDFieldAttributeDS*>(f->Items(0)) : nullptr;
    if (!a) return false;
    switch (kind) {
      case fcInitValue: a->InitValue = Text; break;
      case fcVariant: {
        // The text must equal an item's description exactly; an empty text matches the last item
        // and stores 18, and an unknown text is refused with nothing changed.
        const auto it = std::find_if(std::begin(kFieldVariantItems), std::end(kFieldVariantItems),
                                     [&](const TImageComboItem& i) { return Text == i.Description; });
        if (it == std::end(kFieldVariantItems)) return false;
        a->VariantValue = static_cast<EnumVariantValue>(it->Value);
        break;
      }
      case fcLegal: a->SetLegalValue = FieldSplitLines(Text); break;
      case fcNeDop: a->NeDopZnach = FieldSplitLines(Text); break;
      case fcIgnoreSet: a->SetIgnoreSVal = FieldSplitLines(Text); break;
      case fcMaskDopust: a->MaskDopust = Text; break;
      case fcValNeizv: FieldSetCoded(a->ValNeizv, Text); break;
      case fcValPusto: FieldSetCoded(a->ValPusto, Utf8ToCp1251(Text)); break;
      case fcOracle: FieldSetCoded(a->ValNeobjazatORACLE, Text); break;
      case fcMSSQL: FieldSetCoded(a->ValNeobjazatMSSQL, Text); break;
      case fcMaskIzvl: a->MaskIzvlObSost = Text; break;
      case fcValObSost: a->ValObSost = Text; break;
      default: return false;
    }
  }
  // The row is announced from first to last column but not sorted again: an edit in the sorted
  // column leaves the row in its place until Refresh.
  if (Value(FieldAt(IndexOfKey(Row)), Column) != before) {
    if (OnEdit) OnEdit();
    NotifyChanged(Row, 0, ColumnCount() - 1);
  }
  return true;
}

void TDesignerFieldRows::Refresh() const {
  // The order is rebuilt between the two notices, so it changes while the view has been told of a
  // reset.
  NotifyBeginReset();
  SortRows();
  NotifyEndReset();
}

int TDesignerFieldRows::FieldAt(int RowIndex) const {
  // Translates a row on screen into a field's position: with the order 2, 0, 1 the first row is
  // field 2. A row outside the set gives -1, and without sorting the two positions are the same.
  if (RowIndex < 0 || RowIndex >= FDataSet.CountField()) return -1;
  if (FSortColumn < 0) return RowIndex;
  // An order whose length no longer matches the field count is stale and could give positions that
  // do not exist, so it is rebuilt first.
  if (static_cast<int>(FOrder.size()) != FDataSet.CountField()) SortRows();
  return FOrder[static_cast<size_t>(RowIndex)];
}

int TDesignerFieldRows::CompareFields(int FieldA, int FieldB, int Column) const {
  const TFieldColumnKind kind = kFieldColumns[Column].Kind;
  switch (kind) {
    case fcNumber: return FieldA < FieldB ? -1 : 1;
    case fcVariant: {
      // By the variants' texts, not their numbers.
      const auto text = [&](int Field) {
        const TImageComboItem* item = FindImageComboItem(kFieldVariantItems, std::atoi(Value(Field, Column).c_str()));
        return std::string(item ? item->Description : "");
      };
      return text(FieldA).compare(text(FieldB));
    }
    case fcRequired:
    case fcIgnoreInDS: {
      // A ticked box counts as greater.
      const bool a = Value(FieldA, Column) == "1", b = Value(FieldB, Column) == "1";
      return a == b ? 0 : a ? 1 : -1;
    }
    // Texts compare character by character, so 10 sorts before 9 in these columns.
    default: return Value(FieldA, Column).compare(Value(FieldB, Column));
  }
}

void TDesignerFieldRows::SortRows() const {
  FOrder.clear();
  if (FSortColumn < 0) return;
  FOrder.resize(static_cast<size_t>(FDataSet.CountField()));
  for (size_t i = 0; i < FOrder.size(); ++i) FOrder[i] = static_cast<int>(i);
  // The comparison is turned round for descending order rather than the result reversed, so fields
  // with equal values keep their data-set order in both directions.
  std::stable_sort(FOrder.begin(), FOrder.end(), [this](int A, int B) {
    const int c = CompareFields(A, B, FSortColumn);
    return FSortDescending ? c > 0 : c < 0;
  });
}

bool TDesignerFieldRows::HeaderClick(int Column) {
  if (Column < 0 || Column >= ColumnCount()) return false;
  // Works out the direction before the column is stored, as it needs the old one: a first click
  // sorts ascending, a second on the same column descending, a third ascending again, and another
  // column starts ascending.
  FSortDescending = Column == FSortColumn && !FSortDescending;
  FSortColumn = Column;
  Refresh();
  return true;
}

// ---- The designer

TDesignerDatasetBasePresenter::TDesignerDatasetBasePresenter(TMDDatasetBase& DataSet, TMDOMetadata& Metadata,
                                                             bool ShowTabs, IKeyboardLayout* Keyboard)
    : FDataSet(DataSet), FShowTabs(ShowTabs), FKeyboard(Keyboard) {
  // The set's pointer is compared with the metadata's own descriptions and
  // never followed on its own: after an import it may name one that is gone.
  TMDODatasets& list = Metadata.Datasets();
  for (int i = 0; i < list.GetCount() && !FDescription; ++i)
    if (list.Items(i) == DataSet.MDCommentInfo) FDescription = list.Items(i);
  // Without a link to a known description, the set's name is tried as the identifier; if that
  // finds nothing either, a description is added to the metadata.
  if (!FDescription && !DataSet.MDName().empty()) FDescription = list.DSByID(Utf8ToCp1251(DataSet.MDName()));
  if (!FDescription) {
    FDescription = list.Add();
    if (DataSet.MDName().empty()) FDescription->InitDefault();
  }
  DataSet.MDCommentInfo = FDescription;
  if (DataSet.MDName().empty()) {
    FDescription->InitDefault();
    DataSet.SetMDName("NEW");
  }
  // Fills the description from the set; a set without fields takes its fields from the description
  // instead, so this must come before the snapshots for those fields to belong to the starting
  // state.
  CopyToMDO(*FDescription, DataSet);

  FPropertyRows.OnCommit = [this](int Property, const std::string& Text) { CommitProperty(Property, Text); };
  FFieldRows.OnEdit = [this] { Edited(); };
  FSnapshot = std::make_unique<TMDDatasetBase>();
  FSnapshot->Assign(&DataSet);
  {
    // Row places are remembered instead of pointers, because Restore makes the rows anew. The map
    // spares a scan of the rows for every field.
    const TMDODatasetFields& rows = FDescription->Fields();
    std::unordered_map<const TCommentedObject*, int> placeOf;
    placeOf.reserve(static_cast<size_t>(rows.GetCount()));
    for (int j = 0; j < rows.GetCount(); ++j) placeOf.emplace(rows.Items(j), j);
    FSnapshotRows.reserve(static_cast<size_t>(DataSet.CountField()));
    for (int i = 0; i < DataSet.CountField(); ++i) {
      const TCommentedObject* row = DataSet.GetField(i)->MDCommentInfo;
      const auto at = placeOf.find(row);
      // A row in the list is stored as its place; a pointer that leads elsewhere becomes kRowById
      // and is looked up by identifier in Restore; a null pointer becomes kNoRow.
      FSnapshotRows.push_back(at != placeOf.end() ? at->second : row ? kRowById : kNoRow);
    }
  }
  // Property edits go straight into FDescription, so Restore needs this separate copy of it.
  FSnapshotDescription = std::make_unique<TMDODataset>(nullptr, FDescription->RunParams());
  FSnapshotDescription->Assign(*FDescription);
  FInstances.Fill();
  FTables.Fill();
  FIndexes.Fill();
}

TDesignerDatasetBasePresenter::~TDesignerDatasetBasePresenter() = default;

std::string TDesignerDatasetBasePresenter::Caption() const {
  if (FDescription->Name.empty()) return kDesignerCaption;
  return std::string(kDesignerCaption) + ": " + Cp1251ToUtf8(FDescription->Name);
}

std::optional<std::string> TDesignerDatasetBasePresenter::FilterIdentifierTyped(const std::string& Typed,
                                                                                bool AllSelected) {
  return FilterIdentifierKey(Typed, AllSelected);
}

std::optional<std::string> TDesignerDatasetBasePresenter::BeginPropertyEdit(int Property, TPropertyEditStart How,
                                                                           const std::string& Typed,
                                                                           uint32_t KeyboardLanguage) const {
  if (Property < 1 || Property > 15) return std::nullopt;
  // The current value comes from the cell's editor, not from Text, which would give a space for an
  // empty value.
  const std::optional<TEditControlDescr> editor =
      FPropertyRows.Editor(TDesignerPropertyRows::PropertyRow(Property), 2);
  std::string current;
  if (editor) {
    current = editor->Text;
    if (editor->ItemIndex >= 0 && static_cast<size_t>(editor->ItemIndex) < editor->Items.size())
      current = editor->Items[static_cast<size_t>(editor->ItemIndex)].Text;
  }
  switch (How) {
    case TPropertyEditStart::Click:
    case TPropertyEditStart::F2: return current;
    case TPropertyEditStart::Delete: return std::string();
    case TPropertyEditStart::Typed:
      if (Property != 1) return Typed;
      // An identifier is typed in the English layout only.
      if (KeyboardLanguage == kLangRussian) return std::nullopt;
      return FilterIdentifierKey(Typed, true);
  }
  return std::nullopt;
}

void TDesignerDatasetBasePresenter::CommitProperty(int Property, const std::string& Text) {
  TMDODataset& d = *FDescription;
  const std::string t8 = Utf8ToCp1251(Text);
  const std::string upper = AsciiUpperCopy(Text);
  bool changed = true;
  switch (Property) {
    case 1: d.Id = t8; break;
    case 2: d.Name = t8; break;
    case 3:
      // The absent text is tested first because it is no table row. Otherwise the row's position
      // is the new enum value, and a text that matches nothing leaves the property alone.
      if (Text == kAbsent) d.UsingVersion = uvNONE;
      else if (int i = DesignerListPosition(enumUsingVersionInfos, 2, upper); i >= 0)
        d.UsingVersion = static_cast<enumUsingVersion>(i);
      else changed = false;
      break;
    case 4:
      if (Text == kAbsent) d.TypeDataset = tdNONE;
      else if (int i = DesignerListPosition(enumTypeDatasetInfos, 4, upper); i >= 0)
        d.TypeDataset = static_cast<enumTypeDataset>(i);
      else changed = false;
      break;
    case 5: d.DelimRecords = UnEscapeStr(t8, kDesignerDelimKinds); break;
    case 6: d.DelimFields = UnEscapeStr(t8, kDesignerDelimKinds); break;
    case 7: d.DateFormat = t8; break;
    case 8: d.TimeFormat = t8; break;
    case 9: d.DtTmFormat = t8; break;
    // One byte is kept, the first after conversion to windows-1251; an empty text stores the zero
    // character, which ValueText shows as no separator.
    case 10: d.DecimalSep = t8.empty() ? '\0' : t8.front(); break;
    case 11:
      if (int i = DesignerListPosition(enumPageCodeInfos, 5, Text); i >= 0) d.PageCode = static_cast<enumPageCode>(i);
      else changed = false;
      break;
    case 12:
      if (int i = DesignerListPosition(enumCriticalUsesInfos, 2, Text); i >= 0)
        d.CriticalUses = enumCriticalUsesInfos[i].Kind;
      else changed = false;
      break;
    case 13:
      if (int i = DesignerListPosition(enumOutDirectInfos, 6, Text); i >= 0)
        d.SetOutDirect(static_cast<enumOutDirect>(i));
      else changed = false;
      break;
    case 14: d.FramingValue = t8; break;
    case 15: d.DelimChangeValue = t8; break;
    default: changed = false; break;
  }
  // Refused texts stop here and do not count as an edit; an accepted one counts even when it
  // equals the old value, and CloseWith then settles it by comparing with the snapshot.
  if (!changed) return;
  Edited();
  FPropertyRows.Refresh();
}

uint32_t TDesignerDatasetBasePresenter::KeyboardLanguage() const {
  // Without a keyboard service, or when it reports 0, English is assumed, so typing an identifier
  // is not blocked.
  const uint32_t language = FKeyboard ? FKeyboard->ActiveLanguage() : 0;
  return language ? language : kLangEnglish;
}

void TDesignerDatasetBasePresenter::PropertyFocused(int Property, uint32_t CurrentLanguage) {
  // Passes true just for the identifier, property 1. FSavedLanguage is shared by this call and
  // those in PressSave and PressCancel, which pass false.
  if (FKeyboard) ChangeLanguage(Property == 1, FSavedLanguage, *FKeyboard, CurrentLanguage);
}

// ---- Fields

TMDField& TDesignerDatasetBasePresenter::AddField() {
  const std::string name = FDataSet.GetUniqMDName({}, "FIELD_001");
  TMDField* f = FDataSet.AddField();
  // The attribute must be there from the start: Value, SetText and SetCheck reach the loaded-set
  // columns through it, and the setters refuse an edit without it.
  f->SetAttributeDS(std::make_unique<TMDFieldAttributeDS>());
  f->SetMDName(name);
  f->TypeField = tfDATE;
  Edited();
  FFieldRows.Refresh();
  return *f;
}

bool TDesignerDatasetBasePresenter::DeleteFields(std::vector<int> Positions) {
  // The incoming positions are rows on screen; they become data-set positions before sorting,
  // since the deletion works on the set.
  for (int& p : Positions) p = FFieldRows.FieldAt(p);
  std::sort(Positions.begin(), Positions.end());
  // A position given twice would otherwise delete a second field, the one that moved into the
  // freed place. Since unique removes equal neighbours only, the sort has to come first.
  Positions.erase(std::unique(Positions.begin(), Positions.end()), Positions.end());
  std::erase_if(Positions, [&](int p) { return p < 0 || p >= FDataSet.CountField(); });
  if (Positions.empty()) return false;
  std::string text;
  if (Positions.size() == 1)
    text = "Вы уверены, что хотите удалить \"" + FDataSet.GetField(Positions[0])->MDName() + "\"?";
  else
    text = "Вы уверены, что хотите удалить выбранные поля(" + std::to_string(Positions.size()) + ")?";
  if (ShowTaskMessage({}, text, tmkConfirmation, tbYes | tbNo) != mrYes) return false;
  // From the last to the first, so that earlier positions stay valid: for 1 and 3, deleting 1
  // first would make 3 mean the old field 4.
  for (auto it = Positions.rbegin(); it != Positions.rend(); ++it) FDataSet.GetField(*it)->DeleteSelf();
  Edited();
  FFieldRows.Refresh();
  return true;
}

bool TDesignerDatasetBasePresenter::DropField(int Position, int Target) {
  if (Target < 0 || Target >= FDataSet.CountField() || Target == Position) return false;
  return MoveField(Position, DropPlace(Position, Target) - Position);
}

std::vector<int> TDesignerDatasetBasePresenter::PropertyOrder() {
  std::vector<int> order;
  // Gives 1, 2, 3, 4, 12, 13, 14, 15, 5, 11, 6, 10, 7, 8, 9: the order on screen, not the numeric
  // one.
  for (const TPropertyGroup& g : PropertyGroups()) order.insert(order.end(), g.Properties.begin(), g.Properties.end());
  return order;
}

TDesignerDatasetBasePresenter::TTabPosition TDesignerDatasetBasePresenter::NextTab(TTabPosition From) {
  // The stops form a ring: Save, Cancel, the properties in screen order, and Save again. Property
  // 15 leads to 5, and property 9, the last, leads to Save.
  switch (From.Stop) {
    case tsSave: return {tsCancel, 0};
    case tsCancel: return {tsGrid, PropertyOrder().front()};
    case tsGrid: break;
  }
  const std::vector<int> order = PropertyOrder();
  const auto it = std::find(order.begin(), order.end(), From.Property);
  if (it == order.end()) return {tsGrid, order.front()};
  if (it + 1 == order.end()) return {tsSave, 0};
  return {tsGrid, *(it + 1)};
}

bool TDesignerDatasetBasePresenter::CanMoveField(int Position, int Delta) const {
  const int to = Position + Delta;
  // A move by place among sorted rows would not be the data set's move.
  if (FFieldRows.Sorted()) return false;
  // Both ends must lie in the set: with 5 fields, moving position 4 by 1 gives 5 and is refused,
  // as is moving position 0 by -1.
  return Position >= 0 && Position < FDataSet.CountField() && to >= 0 && to < FDataSet.CountField();
}

bool TDesignerDatasetBasePresenter::MoveField(int Position, int Delta) {
  if (!CanMoveField(Position, Delta)) return false;
  FDataSet.Move(Position, Position + Delta);
  Edited();
  FFieldRows.Refresh();
  return true;
}

int TDesignerDatasetBasePresenter::CompareFieldRows(int NumberA, int PlaceA, int NumberB, int PlaceB) {
  if (NumberA != NumberB) return NumberA < NumberB ? -1 : 1;
  if (PlaceA != PlaceB) return PlaceA < PlaceB ? -1 : 1;
  return 0;
}

// ---- Closing

bool TDesignerDatasetBasePresenter::CheckDatasetParams() {
  const char* missing = nullptr;
  // The identifier is tested first, so when both are empty the user is told of it alone and the
  // focus goes there; the name is asked for on the next try.
  if (FDescription->Id.empty()) {
    missing = "Укажите идетификатор набора данных!";
    FFocusedProperty = 1;
  } else if (FDescription->Name.empty()) {
    missing = "Укажите наименование набора данных!";
    FFocusedProperty = 2;
  }
  if (!missing) return true;
  ShowTaskMessage({}, missing, tmkWarning, tbOk);
  return false;
}

std::optional<int> TDesignerDatasetBasePresenter::PressSave() {
  if (FKeyboard) ChangeLanguage(false, FSavedLanguage, *FKeyboard);
  if (!CheckDatasetParams()) return std::nullopt;
  CopyToMD(*FDescription, FDataSet);
  // CloseWith handles mrOk by its common path: without edits, or when the set equals its snapshot,
  // the result is mrNo, and otherwise the question is asked.
  return CloseWith(mrOk);
}

std::optional<int> TDesignerDatasetBasePresenter::PressCancel() {
  if (FKeyboard) ChangeLanguage(false, FSavedLanguage, *FKeyboard);
  // With mrNo the set is restored at once, without a question.
  return CloseWith(mrNo);
}

// In CloseWith mrCancel takes the same path as mrOk, but here the required properties are checked
// only if the user answers yes.
std::optional<int> TDesignerDatasetBasePresenter::PressClose() { return CloseWith(mrCancel); }

std::optional<int> TDesignerDatasetBasePresenter::CloseWith(int Result) {
  // Only an edit can make the set differ from its copy; without one the
  // set and its description are put back as they were, and neither the
  // copy back nor the comparison is needed: both would be undone.
  if (Result == mrNo || FEdits == 0) {
    Restore();
    return mrNo;
  }
  // Property edits live in the description until now, so they are copied into the set first;
  // without this the comparison would miss them.
  CopyToMD(*FDescription, FDataSet);
  TMDDatasetBase now;
  now.Assign(&FDataSet);
  if (now.Equals(FSnapshot.get())) {
    Restore();
    return mrNo;
  }
  switch (ShowTaskMessage({}, "Сохранить изменения?", tmkConfirmation, tbYes | tbNo | tbCancel)) {
    case mrYes:
      if (!CheckDatasetParams()) return std::nullopt;
      CopyToMD(*FDescription, FDataSet);
      return mrOk;
    case mrNo:
      Restore();
      return mrNo;
    // Any other answer leaves the edits in place and gives no result.
    default: return std::nullopt;
  }
}

void TDesignerDatasetBasePresenter::NotifySaved(TMDCarrierSession* Session) {
  // A designer with tabs reports an edited set, one without tabs an added one; without a session
  // nothing is reported.
  if (Session) Session->ControlListDS().Update(&FDataSet, nullptr, FShowTabs ? auEdit : auAdd);
}

void TDesignerDatasetBasePresenter::SetCurrentPage(int Page) {
  if (Page == FCurrentPage) return;
  // Leaving the first page hands the identifier and name as they now stand to the instance list
  // through PropertiesLeft.
  if (FCurrentPage == 0) PropertiesLeft();
  FCurrentPage = Page;
  EndPopUp();
}

namespace {

// The object a row of one of the designer's grids stands for; nullptr: none.
const void* DesignerRowObject(IViewRows& Rows, TRowKey Row, const TMDDatasetBase& DataSet) {
  // The concrete kind of rows decides how a key turns into an object: lists and field rows go by
  // index, while the last two stand for one object whatever the row. ConfirmPopUp uses the pointer
  // for comparison and does not follow it.
  if (auto* list = dynamic_cast<TDesignerList*>(&Rows)) return list->Object(TFlatViewRows::IndexOfKey(Row));
  if (auto* fields = dynamic_cast<TDesignerFieldRows*>(&Rows))
    return DataSet.GetField(fields->FieldAt(TFlatViewRows::IndexOfKey(Row)));
  if (auto* p = dynamic_cast<TDesignerInstanceParamRows*>(&Rows)) return p->Instance();
  if (auto* n = dynamic_cast<TDesignerNameRows*>(&Rows)) return n->Object();
  return nullptr;
}

}  // namespace

TDesignerDatasetBasePresenter::TPopUpEdit TDesignerDatasetBasePresenter::BeginPopUp(IViewRows& Rows, TRowKey Row,
                                                                                   int Column) {
  // A new serial makes an earlier pop-up stale, so its late answer is refused in ConfirmPopUp.
  ++FPopUpSerial;
  return {FCurrentPage, &Rows, Row, Column, DesignerRowObject(Rows, Row, FDataSet), FPopUpSerial};
}

bool TDesignerDatasetBasePresenter::ConfirmPopUp(const TPopUpEdit& Edit, const std::string& Text) {
  if (!Edit.Rows || Edit.Serial != FPopUpSerial || Edit.Page != FCurrentPage || !Edit.Object) return false;
  // The same row key may show another object after a sort, a move or a deletion; the text is
  // stored only if the row still stands for the object the pop-up opened on.
  if (DesignerRowObject(*Edit.Rows, Edit.Row, FDataSet) != Edit.Object) return false;
  return Edit.Rows->SetText(Edit.Row, Edit.Column, Text);
}

void TDesignerDatasetBasePresenter::BeginTypeEdit(int Row, enumSessionType Level) {
  const int Field = FFieldRows.FieldAt(Row);
  // The field's position is kept rather than its row, so a new sort order while the frame is open
  // does not redirect the result.
  FTypeField = Field;
  FTypeFrame.InitSetDataType(FDataSet.GetField(Field), Level);
}

bool TDesignerDatasetBasePresenter::EndTypeEdit() {
  TMDField* f = FDataSet.GetField(FTypeField);
  // Cleared whatever the outcome, so a later call does not store into this field again.
  FTypeField = -1;
  if (!f || !FTypeFrame.Accepted()) return false;
  // An accepted type equal to the old one is no edit; the method still returns true, as that tells
  // of the acceptance and not of a change.
  if (StoreAcceptedType(FTypeFrame, *f)) {
    Edited();
    FFieldRows.Refresh();
  }
  return true;
}

bool StoreAcceptedType(TDataTypeFrame& Frame, TMDField& Field) {
  // The type's text, mask and dimension are joined and compared before and after; mask and
  // dimension are added on their own, so a change in either shows even where TypeInfo would not
  // tell it.
  const auto look = [&] { return Field.TypeInfo() + '|' + Field.Maska + '|' + std::to_string(Field.Dimension); };
  const std::string before = look();
  Frame.SaveDataType();
  return look() != before;
}

void TDesignerDatasetBasePresenter::PropertiesLeft() {
  FInstances.ShowDefaults(Cp1251ToUtf8(FDescription->Id), Cp1251ToUtf8(FDescription->Name));
}

void TDesignerDatasetBasePresenter::Restore() {
  // Kept aside and put back below, so that the set still points at the description in the metadata
  // list whatever Assign copies.
  TCommentedObject* comment = FDataSet.MDCommentInfo;
  // The lists hold the set's objects, which the copy replaces.
  FInstances.Detach();
  FTables.Detach();
  FIndexes.Detach();
  FDataSet.Assign(FSnapshot.get());
  FDataSet.MDCommentInfo = comment;
  // A description's field list appends what it is given: emptied first, or
  // every "Отмена" would add the rows once more.
  FDescription->Fields().Clear();
  FDescription->Assign(*FSnapshotDescription);
  // The copy made the fields and the description's rows anew: each field
  // points at the row it pointed at before, in the rows put back; one that
  // pointed outside the list at the first row of its identifier. Else the
  // next save would drop the comment lines of every row.
  const TMDODatasetFields& rows = FDescription->Fields();
  std::unordered_map<std::string_view, TMDODatasetField*> rowOf;
  // Here emplace keeps the first row of an identifier that occurs twice. The keys are views into
  // the rows' own Id strings, so the rows must not change while the map is in use.
  for (int j = 0; j < rows.GetCount(); ++j) rowOf.emplace(rows.Items(j)->Id, rows.Items(j));
  for (int i = 0; i < FDataSet.CountField() && i < static_cast<int>(FSnapshotRows.size()); ++i) {
    TMDField& f = *FDataSet.GetField(i);
    const int place = FSnapshotRows[static_cast<size_t>(i)];
    if (place >= 0 && place < rows.GetCount()) {
      f.MDCommentInfo = rows.Items(place);
    } else if (place == kRowById) {
      const auto row = rowOf.find(Utf8ToCp1251(f.MDName()));
      f.MDCommentInfo = row == rowOf.end() ? nullptr : row->second;
    } else {
      f.MDCommentInfo = nullptr;
    }
  }
  FPropertyRows.Refresh();
  FFieldRows.Refresh();
  FInstances.Fill();
  FTables.Fill();
  FIndexes.Fill();
}

// ---- Copying between description and data set

void TDesignerDatasetBasePresenter::CopyToMD(const TMDODataset& D, TMDDatasetBase& S) {
  // Copies the description into the set, turning windows-1251 into UTF-8, and then rebuilds the
  // description's field rows from the set: properties flow one way, fields the other.
  S.ItemInstance().SetMDName(Cp1251ToUtf8(D.Id));
  S.ItemInstance().SetMDCaption(Cp1251ToUtf8(D.Name));
  S.ItemInstance().UsingVersion = D.UsingVersion;
  S.ItemInstance().TypeDataset = D.TypeDataset;
  S.DelimRecords = Cp1251ToUtf8(EscapeStr(D.DelimRecords, kDesignerDelimKinds, false));
  S.DelimFields = Cp1251ToUtf8(EscapeStr(D.DelimFields, kDesignerDelimKinds, false));
  S.DateFormat = Cp1251ToUtf8(D.DateFormat);
  S.TimeFormat = Cp1251ToUtf8(D.TimeFormat);
  S.DateTimeFormat = Cp1251ToUtf8(D.DtTmFormat);
  // The zero character means no separator and becomes an empty text, not a text holding a zero
  // byte.
  S.DecimalSep = D.DecimalSep ? Cp1251ToUtf8(std::string(1, D.DecimalSep)) : std::string();
  S.PageCode = D.PageCode;
  S.CriticalUses = D.CriticalUses;
  S.OutDirect = D.OutDirect();
  S.FramingValue = Cp1251ToUtf8(D.FramingValue);
  S.DelimChangeValue = Cp1251ToUtf8(D.DelimChangeValue);
  TMDODatasetFields& fields = D.Fields();
  // Each field carries the comment lines of its description row: they move
  // to the row made anew, and the field points at that row, never at one
  // that is gone. A set of thousands of fields is common, so the rows are
  // found through one map and only their comments are kept aside.
  std::vector<TMDField*> set;
  set.reserve(static_cast<size_t>(S.CountField()));
  for (int i = 0; i < S.CountField(); ++i) set.push_back(S.GetField(i));
  // A row of the list that has comment lines -> the copy of them, made
  // when a field first points at it; a row without any has nothing to
  // move, and a pointer not in the list finds nothing.
  std::unordered_map<const TCommentedObject*, const TCommentedObject*> keptOf;
  for (int j = 0; j < fields.GetCount(); ++j)
    if (const TMDODatasetField* row = fields.Items(j); row->SectCommentCount() != 0 || row->AttrCommentCount() != 0)
      keptOf.emplace(row, nullptr);
  TMDODatasetFields kept(nullptr);
  std::vector<const TCommentedObject*> was(set.size(), nullptr);
  for (size_t i = 0; i < set.size(); ++i) {
    // The field's pointer serves just as a search key here, so one that names a row already gone
    // is not followed; what is read is the key found in the map.
    const auto row = keptOf.find(set[i]->MDCommentInfo);
    if (row == keptOf.end()) continue;
    // Fields that point at the same row share one copy, made at the first of them.
    if (!row->second) {
      TMDODatasetField* comments = kept.Add();
      // The qualified call copies the TCommentedObject part alone; the field's own values are set
      // later from the data set.
      comments->TCommentedObject::Assign(*row->first);
      row->second = comments;
    }
    was[i] = row->second;
  }
  // The old rows go here, so their comments must have been copied into kept by now, and kept lives
  // to the end of the method.
  fields.Clear();
  for (size_t i = 0; i < set.size(); ++i) {
    TMDField& f = *set[i];
    TMDODatasetField& d = *fields.Add();
    if (const TCommentedObject* comments = was[i]) d.TCommentedObject::Assign(*comments);
    f.MDCommentInfo = &d;
    d.Name = Utf8ToCp1251(f.MDCaption());
    d.Id = Utf8ToCp1251(f.MDName());
    d.TypeField = f.TypeField;
    d.WidthRec.m = f.WidthRecM;
    d.WidthRec.n = f.WidthRecN;
    d.Dimension = f.Dimension;
    d.Maska = Utf8ToCp1251(f.Maska);
  }
}

void TDesignerDatasetBasePresenter::CopyToMDO(TMDODataset& D, TMDDatasetBase& S) {
  // The reverse of CopyToMD for the properties; fields go from the description to the set, and
  // just when the set has none.
  D.Id = Utf8ToCp1251(S.MDName());
  D.Name = Utf8ToCp1251(S.MDCaption());
  D.UsingVersion = S.ItemInstance().UsingVersion;
  D.TypeDataset = S.ItemInstance().TypeDataset;
  // The description keeps the delimiters as the characters themselves.
  D.DelimRecords = UnEscapeStr(Utf8ToCp1251(S.DelimRecords), kDesignerDelimKinds);
  D.DelimFields = UnEscapeStr(Utf8ToCp1251(S.DelimFields), kDesignerDelimKinds);
  D.DateFormat = Utf8ToCp1251(S.DateFormat);
  D.TimeFormat = Utf8ToCp1251(S.TimeFormat);
  D.DtTmFormat = Utf8ToCp1251(S.DateTimeFormat);
  // An empty separator leaves the description's own value as it is.
  if (const std::string sep = Utf8ToCp1251(S.DecimalSep); !sep.empty()) D.DecimalSep = sep.front();
  D.PageCode = S.PageCode;
  D.CriticalUses = S.CriticalUses;
  D.SetOutDirect(S.OutDirect);
  D.FramingValue = Utf8ToCp1251(S.FramingValue);
  D.DelimChangeValue = Utf8ToCp1251(S.DelimChangeValue);
  // A set that already has fields keeps them; without this stop the description's rows would be
  // added to them.
  if (S.CountField() != 0) return;
  for (int i = 0; i < D.Fields().GetCount(); ++i) {
    const TMDODatasetField& d = *D.Fields().Items(i);
    TMDField* f = S.AddField();
    // As in AddField, the attribute is what the grid's loaded-set columns read and write.
    f->SetAttributeDS(std::make_unique<TMDFieldAttributeDS>());
    f->SetMDCaption(Cp1251ToUtf8(d.Name));
    f->SetMDName(Cp1251ToUtf8(d.Id));
    f->TypeField = d.TypeField;
    f->WidthRecM = d.WidthRec.m;
    f->WidthRecN = d.WidthRec.n;
    f->Dimension = d.Dimension;
    f->Maska = Cp1251ToUtf8(d.Maska);
  }
}

}  // namespace zavek
