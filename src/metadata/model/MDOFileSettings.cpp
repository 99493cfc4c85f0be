/*
 * Holds the settings of source files, fills them from attribute text or from the editor's tree,
 * and derives lookup data from them. The Check procedures judge a mask list without storing it;
 * the Apply procedures parse text into a TMDOFileSetting. Its tree methods share one index order,
 * 1 to 21, with kNodeAttributes. Prep has to follow a change of the format lists or DecimalSepA,
 * because it computes the Emp flags and DecimalSepArr from them. TMDOFileSettings owns the items,
 * copies them together with their nested settings and finds them by DatasetKOId.
 */
#include "metadata/model/MDOFileSettings.h"

#include <utility>
#include <algorithm>
#include <climits>
#include <mutex>

#include "Common/kernel/DateSpan.h"
#include "Common/kernel/EscapeCodec.h"
#include "Common/kernel/StringDelimitedIterator.h"
#include "Common/kernel/StrUtilsA.h"
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "vocabulary/EnumText.h"
#include "services/AppINI.h"
#include "services/FileRoutines.h"

namespace zavek {

namespace {

// Entry i - 1 captions tree child i. The order must match the switches of SetValuesToTree,
// AddControlEdit and SetValueFromTree, or a caption would stand beside another field's value.
constexpr const char* kNodeAttributes[21] = {
    attrKey_DFMD_FS_01, attrKey_DFMD_FS_02, attrKey_DFMD_FS_03, attrKey_DFMD_FS_04, attrKey_DFMD_FS_05,
    attrKey_DFMD_FS_06, attrKey_DFMD_FS_07, attrKey_DFMD_FS_08, attrKey_DFMD_FS_09, attrKey_DFMD_FS_10,
    attrKey_DFMD_FS_11, attrKey_DFMD_FS_12, attrKey_DFMD_FS_13, attrKey_DFMD_FS_14, attrKey_DFMD_FS_15,
    attrKey_DFMD_FS_16, attrKey_DFMD_FS_17, attrKey_DFMD_FS_18, attrKey_DFMD_FS_19, attrKey_DFMD_FS_20,
    attrKey_DFMD_FS_21};

// Guards gCurrentProjectCfgPath, which is process-wide: it is held to swap the function or to copy
// it, not while the function runs.
std::mutex gCfgPathLock;
std::function<std::string()> gCurrentProjectCfgPath;

// The value of the last row whose caption equals the text (an empty text
// matches the rows without a caption); the field keeps its value otherwise.
template <class Row, size_t N, class E>
void EnumFromCaption(std::string_view text, const Row (&rows)[N], E& field) {
  if (const Row* row = RowByText(text, rows, &Row::Note, TCaseFold::Exact, true)) field = row->Kind;
}

// Keeps empty items and returns at least one item: "a//b" gives "a" and "b", "a//" gives "a" and
// "", and an empty text gives one empty string. The delimiter must not be empty, since the search
// position would then never advance.
std::vector<std::string> SplitAll(std::string_view text, std::string_view delim) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(delim, from);
    out.emplace_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return out;
    from = at + delim.size();
  }
}

// The two ways a CFG writes a list of masks: items separated by code 2
// (code 1 standing for ";") or by "//". Escape pairs are never split.
std::string_view ListDelimiter(int format) { return format == 1 ? std::string_view("\x02", 1) : "//"; }

// Returns true with an empty errMsg for a good or empty list, and false with the message for the
// first bad item. In form 2 "dd.mm////yyyy" fails because an empty item stands between the two
// delimiters. An exception during the scan is not a false result: it is raised again with the
// attribute's title and the value.
bool CheckFormatList(std::string_view atrVal, std::string& errMsg, int format, const char* attrKey) {
  errMsg.clear();
  if (atrVal.empty()) return true;
  try {
    // Unlike ApplyFormatList, this passes no sdiSkeepEmpty, because empty items have to reach the
    // test below to be reported.
    auto it = NewStringDelimitedIterator(atrVal, ListDelimiter(format), {sdiNoStrNoItems, sdiEkranOn}, {});
    while (it->MoveNext()) {
      if (it->Current().empty()) {
        errMsg = StrFormat("В списке форматов %d-й элемент содержит пустую строку.", it->Position());
        break;
      }
      if (TrimControl(it->Current()).empty()) {
        errMsg = StrFormat("В списке форматов %d-й элемент содержит строку, состоящую только из пробелов.",
                           it->Position());
        break;
      }
    }
    return errMsg.empty();
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой специализированного контроля атрибута \"%s\". Контролируемое значение: \"%s\". "
                           "Версия процедуры: %d.",
                           AttrTitle(attrKey).c_str(), MsgText(atrVal).c_str(), format));
  }
}

using TFormatList = std::vector<std::string> TMDOFileSetting::*;

// One parser serves the three mask lists: the member pointer picks the field to fill, attrKey only
// names the attribute in the error text. The old list is cleared before parsing, so a failure
// midway leaves the items read so far.
void ApplyFormatList(std::string_view atrVal, TMDOFileSetting* fs, TFormatList list, int format, const char* attrKey) {
  try {
    // Thrown inside the try on purpose of the message: the caller then also learns which attribute
    // and which procedure version failed.
    if (!fs) throw Exception("Не указан объект.");
    std::vector<std::string>& target = fs->*list;
    target.clear();
    auto it = NewStringDelimitedIterator(atrVal, ListDelimiter(format),
                                         {sdiNoStrNoItems, sdiEkranOn, sdiSkeepEmpty}, {});
    while (it->MoveNext()) {
      std::string item = it->Current();
      // Has to come before UnEscapeStr, so that only a code 1 written in the list becomes ";", not
      // one that an escape pair might yield.
      if (format == 1) std::replace(item.begin(), item.end(), '\x01', ';');
      target.push_back(UnEscapeStr(item, {}));
    }
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой разбора и присвоения атрибута \"%s\". Версия процедуры: %d.",
                           AttrTitle(attrKey).c_str(), format));
  }
}

// Turns a null target into an exception. Callers use it inside their try block, so the error gets
// the attribute's title as well.
TMDOFileSetting& Target(TMDOFileSetting* target) {
  if (!target) throw Exception("Не указан объект.");
  return *target;
}

}  // namespace

// ---- helpers

void StrTo_DecimalSepA(std::string_view decSepStr, std::vector<char>& sepA) {
  // Keeps the first occurrence of each character in the order of the text: ".,." gives '.' and
  // ','. The cast to unsigned char keeps CP1251 letters above 127 from becoming negative indexes.
  sepA.clear();
  std::array<bool, 256> seen = {};
  for (char c : decSepStr) {
    auto& s = seen[static_cast<unsigned char>(c)];
    if (!s) sepA.push_back(c);
    s = true;
  }
}

std::string DecimalSepA_ToStr(const std::vector<char>& sepA) { return std::string(sepA.begin(), sepA.end()); }

void DecimalSepArr_Reset(TDecimalSepArrayOfBoolean& arr) { arr.fill(false); }

// Turns the list into a table indexed by character code, so testing a separator is one lookup: for
// ',' the entry 44 becomes true. The reset drops separators left from an earlier call.
void DecimalSepArr_Prep(const std::vector<char>& sepA, TDecimalSepArrayOfBoolean& arr) {
  DecimalSepArr_Reset(arr);
  for (char c : sepA) arr[static_cast<unsigned char>(c)] = true;
}

bool DecimalSepA_IsEqual(const std::vector<char>& a, const std::vector<char>& b) {
  const auto distinct = [](const std::vector<char>& v) {
    std::array<bool, 256> seen = {};
    int n = 0;
    for (char c : v) n += !std::exchange(seen[static_cast<unsigned char>(c)], true);
    return n;
  };
  return distinct(a) == distinct(b);
}

// Length in bytes of the longest mask, 0 for an empty list.
int32_t TMDOFileSetting::DTFormatMaxLen(const std::vector<std::string>& formats) {
  int32_t n = 0;
  for (const auto& f : formats) n = std::max(n, static_cast<int32_t>(f.size()));
  return n;
}

// Length in bytes of the shortest mask. An empty list gives INT32_MAX, so a caller has to test for
// that before using the result as a length.
int32_t TMDOFileSetting::DTFormatMinLen(const std::vector<std::string>& formats) {
  int32_t n = INT32_MAX;
  for (const auto& f : formats) n = std::min(n, static_cast<int32_t>(f.size()));
  return n;
}

// Joins the distinct, non-empty masks, each put into resFmt. With resFmt "<%s>" and resDlm ", "
// the masks "dd", "", "dd", "yyyy" give "<dd>, <yyyy>" when needRuTranslate is false.
std::string FormatArrToStr(const std::vector<std::string>& formats, std::string_view resFmt, std::string_view resDlm,
                           bool needRuTranslate) {
  std::string out;
  const std::string fmt(resFmt);
  for (size_t i = 0; i < formats.size(); ++i) {
    const std::string& f = formats[i];
    // A mask is a duplicate when it is found among the items before i, so the first occurrence is
    // the one that is written.
    if (f.empty() || std::find(formats.begin(), formats.begin() + static_cast<std::ptrdiff_t>(i), f) !=
                         formats.begin() + static_cast<std::ptrdiff_t>(i))
      continue;
    if (!out.empty()) out.append(resDlm);
    // The item format is the caller's literal with one %s; it is expanded
    // here rather than through printf so that no other directive is read.
    std::string item = fmt;
    // Only the first "%s" is replaced; an item format without one is written as it stands, once
    // for each distinct mask.
    const size_t at = item.find("%s");
    if (at != std::string::npos) item.replace(at, 2, f);
    out += needRuTranslate ? FormatMaskToRussian(item) : item;
  }
  return out;
}

// Rebuilds target with one prepared format for each distinct mask that is not blank, in list
// order. Target owns the objects through raw pointers, so they have to be released with
// DateTimeFormatsFree. If a mask cannot be prepared, the exception leaves the earlier formats in
// target.
void FormatStr_To_ADTFormat_Prep(const std::vector<std::string>& formats, ADateTimeFormat& target, int32_t fmtType) {
  static constexpr const char* kTypeNames[3] = {"ДАТА", "ВРЕМЯ", "ДАТА-ВРЕМЯ"};
  try {
    DateTimeFormatsFree(target);
    // Pointers into formats are enough here, since that list does not change during the loop.
    std::vector<const std::string*> done;
    for (const std::string& f : formats) {
      if (TrimControl(f).empty()) continue;
      if (std::any_of(done.begin(), done.end(), [&](const std::string* d) { return *d == f; })) continue;
      done.push_back(&f);
      // Stored before it is prepared, so that target already owns the object if preparation fails
      // and the next DateTimeFormatsFree releases it.
      target.push_back(new TDateTimeFormat());
      std::string msg;
      if (!PrepareDateTimeFormat(f, target.back(), static_cast<TDTFormatType>(fmtType), msg))
        throw Exception(WrapMessage(
            StrFormat("Сбой подготовки формата для типа \"%s\".", kTypeNames[std::clamp(fmtType, 0, 2)]), msg));
    }
  } catch (...) {
    RaiseWrapped("Сбой подготовки формата календарного типа.");
  }
}

// Returns the source that was set before, so a caller can put it back afterwards. An empty
// function is allowed and makes SplitXSDFileNames treat the path as unknown.
std::function<std::string()> SetCurrentProjectCfgPathSource(std::function<std::string()> source) {
  std::lock_guard<std::mutex> lock(gCfgPathLock);
  return std::exchange(gCurrentProjectCfgPath, std::move(source));
}

// Splits the list at "//" and places relative names in the XSD folder beside the metadata file:
// with the file /p/m.cfg the name a.xsd becomes /p/XSD/a.xsd. An unattended run takes that file
// from the registered source, an interactive one from the application's parameters. If neither
// gives a path, the names stay as written.
void SplitXSDFileNames(std::string_view attrVal, TMDOFileSetting& fs, bool unattended) {
  fs.XSDFileNames = SplitAll(attrVal, "//");
  // A name with a drive or a root is complete; on this platform "/" starts
  // an absolute path as a drive letter does in a Windows CFG.
  std::string base;
  bool baseKnown = false;
  for (std::string& name : fs.XSDFileNames) {
    // A colon anywhere in the name counts as a drive, so C:\x\a.xsd is kept as it is.
    if (name.find(':') != std::string::npos || IsAbsolutePath(name)) continue;
    // The base is looked up at most once for a list, and only when a relative name needs it;
    // baseKnown also remembers a lookup that found nothing.
    if (!baseKnown) {
      baseKnown = true;
      if (unattended) {
        std::function<std::string()> source;
        {
          std::lock_guard<std::mutex> lock(gCfgPathLock);
          // Copied under the lock but called after its release: a source that itself calls
          // SetCurrentProjectCfgPathSource would otherwise lock the same non-recursive mutex
          // twice.
          source = gCurrentProjectCfgPath;
        }
        const std::string cfg = source ? source() : std::string();
        if (!cfg.empty()) base = ExtractFilePath(cfg);
      } else if (const TMDAppINIParam* p = AppINIRoot().Params().GetParamByCode(MPR_AUTO_METADATAFILE);
                 p && !p->ValS.empty()) {
        base = ExtractFilePath(ExpandPath(ProgramFolder(), p->ValS));
      }
    }
    if (!base.empty()) name = JoinPath(JoinPath(base, "XSD"), name);
  }
}

// ---- attribute procedures

bool CheckDateFormatA1(std::string_view v, std::string& m) { return CheckFormatList(v, m, 1, attrKey_DFMD_FS_08); }
bool CheckTimeFormatA1(std::string_view v, std::string& m) { return CheckFormatList(v, m, 1, attrKey_DFMD_FS_09); }
bool CheckDtTmFormatA1(std::string_view v, std::string& m) { return CheckFormatList(v, m, 1, attrKey_DFMD_FS_10); }
// The A2 procedures read lists separated by "//", the A1 ones above lists separated by code 2.
// Both forms end in the same fields, so the reader has to choose the pair that fits the text.
bool CheckDateFormatA2(std::string_view v, std::string& m) { return CheckFormatList(v, m, 2, attrKey_DFMD_FS_08); }
bool CheckTimeFormatA2(std::string_view v, std::string& m) { return CheckFormatList(v, m, 2, attrKey_DFMD_FS_09); }
bool CheckDtTmFormatA2(std::string_view v, std::string& m) { return CheckFormatList(v, m, 2, attrKey_DFMD_FS_10); }

void ApplyDateFormatA1(std::string_view v, TMDOFileSetting* t) {
  ApplyFormatList(v, t, &TMDOFileSetting::DateFormatA, 1, attrKey_DFMD_FS_08);
}
void ApplyTimeFormatA1(std::string_view v, TMDOFileSetting* t) {
  ApplyFormatList(v, t, &TMDOFileSetting::TimeFormatA, 1, attrKey_DFMD_FS_09);
}
void ApplyDtTmFormatA1(std::string_view v, TMDOFileSetting* t) {
  ApplyFormatList(v, t, &TMDOFileSetting::DtTmFormatA, 1, attrKey_DFMD_FS_10);
}
void ApplyDateFormatA2(std::string_view v, TMDOFileSetting* t) {
  ApplyFormatList(v, t, &TMDOFileSetting::DateFormatA, 2, attrKey_DFMD_FS_08);
}
void ApplyTimeFormatA2(std::string_view v, TMDOFileSetting* t) {
  ApplyFormatList(v, t, &TMDOFileSetting::TimeFormatA, 2, attrKey_DFMD_FS_09);
}
void ApplyDtTmFormatA2(std::string_view v, TMDOFileSetting* t) {
  ApplyFormatList(v, t, &TMDOFileSetting::DtTmFormatA, 2, attrKey_DFMD_FS_10);
}

// The text has no delimiters: each of its characters is a separator in its own right, so ",."
// allows both the comma and the point.
void ApplyDecimalSepA1(std::string_view v, TMDOFileSetting* t) {
  try {
    StrTo_DecimalSepA(v, Target(t).DecimalSepA);
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой разбора и присвоения атрибута \"%s\". Версия процедуры: 1.",
                           AttrTitle(attrKey_DFMD_FS_11).c_str()));
  }
}

void ApplyXSDFileNames1(std::string_view v, TMDOFileSetting* t) {
  try {
    // The names are converted first because they are kept in UTF-8, while the attribute text is
    // CP1251; XSDFileNamesList converts back.
    SplitXSDFileNames(Cp1251ToUtf8(v), Target(t), UnattendedRun(Target(t)));
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой разбора и присвоения атрибута \"%s\". Версия процедуры: 1.",
                           AttrTitle(attrKey_DFMD_FS_18).c_str()));
  }
}

// ---- TMDOFileSetting

TMDOFileSetting::TMDOFileSetting(TCommentedObject* owner) : TCommentedAtt(owner) { Init(); }

// The three arrays hold raw pointers, which destroying the containers would not release.
TMDOFileSetting::~TMDOFileSetting() {
  DateTimeFormatsFree(DateFormatArr);
  DateTimeFormatsFree(TimeFormatArr);
  DateTimeFormatsFree(DtTmFormatArr);
}

// Created on first use, so a plain read also creates it. Ask HasFileSettingsOB first where the
// absence of the object matters, as the list's Assign does.
TMDOFileSettingsOB& TMDOFileSetting::FileSettingsOB() {
  if (!fFileSettingsOB) fFileSettingsOB = std::make_unique<TMDOFileSettingsOB>(this);
  return *fFileSettingsOB;
}

TMDOFileSettingsVO& TMDOFileSetting::FileSettingsVO() {
  if (!fFileSettingsVO) fFileSettingsVO = std::make_unique<TMDOFileSettingsVO>(this);
  return *fFileSettingsVO;
}

// Brings the fields to their defaults: one header row to skip, header position 1, enumerations at
// none or unknown. The prepared data is reset along with the lists it comes from, so it cannot
// describe old masks. The constructor runs this too.
void TMDOFileSetting::Init() {
  DatasetKOId.clear();
  FileMask.clear();
  FileNameTmpl = fntNONE;
  fPageCode = pcUNKNOWN;
  DelimFields.clear();
  DelimRecords.clear();
  SkeepHeaderRows = 1;
  HeaderPos = 1;
  DateFormatA.clear();
  TimeFormatA.clear();
  DtTmFormatA.clear();
  DecimalSepA.clear();
  FormatDefOn = fdoSetOff;
  FormatDef.clear();
  PhysControl = fpcNONE;
  LogicControl = flcNONE;
  fTableTagName.clear();
  RowTagName.clear();
  XSDFileNames.clear();
  AllowQuotedFields = efqfNONE;
  QuoteChars.clear();
  MDBlockName.clear();
  DateTimeFormatsFree(DateFormatArr);
  DateTimeFormatsFree(TimeFormatArr);
  DateTimeFormatsFree(DtTmFormatArr);
  DateFormatEmp = TimeFormatEmp = DtTmFormatEmp = true;
  DecimalSepArr_Reset(DecimalSepArr);
  // The accessor creates the object if needed, so it exists from construction on.
  FileSettingsVO().Init();
}

// Copies the settings but not the data derived from them: after Init the Emp flags are true and
// DecimalSepArr is all false until Prep runs on the copy. The nested OB and VO settings are copied
// by TMDOFileSettings::Assign. A source of another type changes nothing.
void TMDOFileSetting::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDOFileSetting*>(&source);
  // The self test must precede Init, which would otherwise clear the very fields to be copied.
  if (!src || src == this) return;
  TCommentedAtt::Assign(source);
  Init();
  DatasetKOId = src->DatasetKOId;
  FileMask = src->FileMask;
  FileNameTmpl = src->FileNameTmpl;
  fPageCode = src->fPageCode;
  DelimFields = src->DelimFields;
  DelimRecords = src->DelimRecords;
  SkeepHeaderRows = src->SkeepHeaderRows;
  HeaderPos = src->HeaderPos;
  DateFormatA = src->DateFormatA;
  TimeFormatA = src->TimeFormatA;
  DtTmFormatA = src->DtTmFormatA;
  DecimalSepA = src->DecimalSepA;
  FormatDefOn = src->FormatDefOn;
  FormatDef = src->FormatDef;
  PhysControl = src->PhysControl;
  LogicControl = src->LogicControl;
  fTableTagName = src->fTableTagName;
  RowTagName = src->RowTagName;
  XSDFileNames = src->XSDFileNames;
  AllowQuotedFields = src->AllowQuotedFields;
  QuoteChars = src->QuoteChars;
  MDBlockName = src->MDBlockName;
}

// Computes the flags and the separator table from the current lists. It can be repeated, and has
// to be after an edit or Assign, since the setters of the lists do not refresh them.
void TMDOFileSetting::Prep() {
  try {
    DateFormatEmp = DateFormatA.empty();
    TimeFormatEmp = TimeFormatA.empty();
    DtTmFormatEmp = DtTmFormatA.empty();
    DecimalSepArr_Prep(DecimalSepA, DecimalSepArr);
  } catch (...) {
    RaiseWrapped("Сбой подготовки к выполнению информации о файле.");
  }
}

// Writes the names as SplitXSDFileNames left them, so a relative name that was resolved comes out
// with its full path. An empty list gives an empty text.
std::string TMDOFileSetting::XSDFileNamesList() const {
  std::string joined;
  for (size_t i = 0; i < XSDFileNames.size(); ++i) joined += (i ? "//" : "") + XSDFileNames[i];
  return Utf8ToCp1251(joined);
}

void TMDOFileSetting::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, DatasetKOId, this);
  for (int32_t i = 1; i <= 21; ++i) AddTreeNode(tree, own, i, AttrTitle8(kNodeAttributes[i - 1]), this);
}

// Column 0 is the caption and column 1 the value; other columns and unknown indexes give an empty
// text. SetValueFromTree reads the values back by the same index.
std::string TMDOFileSetting::SetValuesToTree(int32_t column, int32_t index) {
  if (column == 0) {
    if (index == 0) return DatasetKOId;
    return index >= 1 && index <= 21 ? AttrTitle8(kNodeAttributes[index - 1]) : std::string();
  }
  if (column != 1) return std::string();
  switch (index) {
    case 1: return DatasetKOId;
    case 2: return FileMask;
    // The enumeration value is used directly as the row number, here and in the cases below, so
    // the rows of these tables must stand in the order of the values.
    case 3: return To8(enumFileNameTemplInfos[FileNameTmpl].Note);
    case 4: return To8(enumPageCodeInfos[fPageCode].Note);
    // Shown escaped, since a delimiter may be a control character such as a tab; SetValueFromTree
    // undoes this with UnEscapeStr.
    case 5: return EscapeStr(DelimFields, {}, false);
    case 6: return EscapeStr(DelimRecords, {}, false);
    case 7: return std::to_string(SkeepHeaderRows);
    case 8: return JoinValueList(DateFormatA);
    case 9: return JoinValueList(TimeFormatA);
    case 10: return JoinValueList(DtTmFormatA);
    case 11: return DecimalSepA_ToStr(DecimalSepA);
    case 12: return To8(enumFormatDefOnInfos[FormatDefOn].Note);
    case 13: return FormatDef;
    case 14: return To8(enumFilePhysicControlInfos[PhysControl].Note);
    case 15: return To8(enumFileLogicControlInfos[LogicControl].Note);
    case 16: return fTableTagName;
    case 17: return RowTagName;
    case 18: return XSDFileNamesList();
    case 19: return To8(enumFlagQuotedFieldsInfos[AllowQuotedFields].Note);
    case 20: return QuoteChars;
    case 21: return MDBlockName;
    default: return std::string();
  }
}

// Chooses the editor by the kind of field: a combo box for enumerations and the data set Id, a
// spin edit for the row count, a text field for the rest. Index 0, the item's own node, has no
// editor and gives nullopt.
std::optional<TEditControlDescr> TMDOFileSetting::AddControlEdit(int32_t index) {
  switch (index) {
    case 1: {
      // The Ids of the root's external data sets come from the root, which
      // fills the items; the current Id stands as the text.
      TEditControlDescr d = CreateComboBox();
      d.Items.clear();
      d.Text = DatasetKOId;
      return d;
    }
    case 3: return EnumListControl(CreateComboBox(), enumFileNameTemplInfos, FileNameTmpl, TRowLabel::Note);
    case 4: return EnumListControl(CreateComboBox(), enumPageCodeInfos, fPageCode, TRowLabel::Note);
    case 7: {
      TEditControlDescr d = CreateSpinEdit();
      d.Text = std::to_string(SkeepHeaderRows);
      return d;
    }
    case 12: return EnumListControl(CreateComboBox(), enumFormatDefOnInfos, FormatDefOn, TRowLabel::Note);
    case 14: return EnumListControl(CreateComboBox(), enumFilePhysicControlInfos, PhysControl, TRowLabel::Note);
    case 15: return EnumListControl(CreateComboBox(), enumFileLogicControlInfos, LogicControl, TRowLabel::Note);
    case 19: return EnumListControl(CreateComboBox(), enumFlagQuotedFieldsInfos, AllowQuotedFields, TRowLabel::Note);
    case 2: case 5: case 6: case 8: case 9: case 10: case 11: case 13: case 16: case 17: case 18: case 20:
    case 21: {
      TEditControlDescr d = CreateEdit();
      // Taken from SetValuesToTree so the editor opens with the same escaped or joined text that
      // the tree shows.
      d.Text = SetValuesToTree(1, index);
      return d;
    }
    default: return std::nullopt;
  }
}

// Writes an edited text into the field of the given index. A caption that matches no row leaves
// its enumeration unchanged, and an index outside 1 to 21 is ignored.
void TMDOFileSetting::SetValueFromTree(int32_t index, std::string_view t) {
  switch (index) {
    case 1: DatasetKOId = std::string(t); return;
    case 2: FileMask = std::string(t); return;
    case 3: EnumFromCaption(t, enumFileNameTemplInfos, FileNameTmpl); return;
    case 4: {
      // Goes through a local copy so that the new value is set by SetPageCode and not written to
      // fPageCode directly. With an unmatched caption the setter receives the current value.
      enumPageCode pc = fPageCode;
      EnumFromCaption(t, enumPageCodeInfos, pc);
      SetPageCode(pc);
      return;
    }
    case 5: DelimFields = UnEscapeStr(t, {}); return;
    case 6: DelimRecords = UnEscapeStr(t, {}); return;
    case 7: SkeepHeaderRows = StrToIntA(t); return;
    case 8: DateFormatA = SplitAll(t, "//"); return;
    case 9: TimeFormatA = SplitAll(t, "//"); return;
    case 10: DtTmFormatA = SplitAll(t, "//"); return;
    case 11: StrTo_DecimalSepA(t, DecimalSepA); return;
    case 12: EnumFromCaption(t, enumFormatDefOnInfos, FormatDefOn); return;
    case 13: FormatDef = std::string(t); return;
    case 14: EnumFromCaption(t, enumFilePhysicControlInfos, PhysControl); return;
    case 15: EnumFromCaption(t, enumFileLogicControlInfos, LogicControl); return;
    case 16: SetTableTagName(t); return;
    case 17: RowTagName = std::string(t); return;
    case 18: SplitXSDFileNames(Cp1251ToUtf8(t), *this, UnattendedRun(*this)); return;
    case 19: EnumFromCaption(t, enumFlagQuotedFieldsInfos, AllowQuotedFields); return;
    case 20: QuoteChars = std::string(t); return;
    case 21: MDBlockName = std::string(t); return;
    default: return;
  }
}

void TMDOFileSetting::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedAtt::PopUpMenuItems(menuItem, tree, node);
  AddItemCommands(menuItem, *ClassRow());
}

TFormNotices TMDOFileSetting::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  TMDOFileSetting* added = nullptr;
  if (menuItem.Command == 0 && fParent) {
    added = fParent->Add();
    // The count is read after Add and so includes the new item: with two settings in the list, the
    // third gets its Id from 3.
    added->DatasetKOId = NewItemId(*fParent->ClassRow(), fParent->GetCount());
  }
  return ItemCommandNotices(menuItem.Command, added, this, ClassRow()->Notice, TCommentedAtt::DoPopUpMenuCommand(menuItem));
}

// ---- TMDOFileSettings

TMDOFileSetting* TMDOFileSettings::Add() {
  TMDOFileSetting* fs = fItems.Append(std::make_unique<TMDOFileSetting>(this));
  // The back link that the item's DoPopUpMenuCommand needs to add a sibling; without it command 0
  // adds nothing.
  fs->SetParent(this);
  return fs;
}

// Hands the removed item to the caller; dropping the result destroys it.
std::unique_ptr<TMDOFileSetting> TMDOFileSettings::Del(int32_t idx) {
  TMDOFileSetting* fs = fItems.At(idx);  // a position outside the list ends in the range error
  try {
    return fItems.Delete(idx);
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой удаления описания файлов \"%s\".", MsgText(fs->DatasetKOId).c_str()));
  }
}

void TMDOFileSettings::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDOFileSettings*>(&source);
  TCommentedAtt::Assign(source);
  // Tested before the loop, because Add would otherwise grow the very list being walked.
  if (!src || src == this) return;
  for (const auto& item : *src) {
    TMDOFileSetting* copy = Add();
    copy->Assign(*item);
    // The test keeps the copy without OB settings when the source has none, since calling the
    // accessor would create them on both sides.
    if (item->HasFileSettingsOB()) copy->FileSettingsOB().Assign(item->FileSettingsOB());
    copy->FileSettingsVO().Assign(item->FileSettingsVO());
  }
}

void TMDOFileSettings::Prep() {
  try {
    // The first item that fails ends the loop, so the items after it stay unprepared.
    for (const auto& item : fItems) item->Prep();
  } catch (...) {
    RaiseWrapped("Сбой подготовки к выполнению информации о файлах.");
  }
}

// Returns the first item in list order whose Id matches under the given options, so a later
// duplicate is not reached. Without a match the result is null, or an exception when
// fbsExceptionIfNull is set. The list keeps ownership of the item.
TMDOFileSetting* TMDOFileSettings::FileSettingByID(std::string_view dskoId, TOptionFindByStrIdSet options) const {
  try {
    for (const auto& item : fItems)
      if (IdMatches(item->DatasetKOId, dskoId, options)) return item.get();
    if (options.Contains(fbsExceptionIfNull))
      throw Exception(
          StrFormat("Не найдено описание основного файла по идентификатору ВНД \"%s\".", MsgText(dskoId).c_str()));
    return nullptr;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой получения описания основного файла с идентификатором набора КО \"%s\".",
                           MsgText(dskoId).c_str()));
  }
}

// Position of the item by its address, not its Id, or -1 when it is not in the list and
// fenExceptionIfNull is not set.
int32_t TMDOFileSettings::FileSettingIndexOf(const TMDOFileSetting* fs, TOptionFindExceptIfNullSet options) const {
  const int32_t idx = IndexOf(fs);
  if (idx == -1 && options.Contains(fenExceptionIfNull))
    throw Exception(WrapMessage("Сбой описания файлов.",
                                StrFormat("Не найдено описание файлов для набора с идентификатором \"%s\".",
                                          fs ? MsgText(fs->DatasetKOId).c_str() : "")));
  return idx;
}

std::string TMDOFileSettings::GetFileSettingNames() const {
  std::string out;
  for (const auto& item : fItems) out += ",\"" + item->DatasetKOId + "\"";
  // Each Id was added with a comma in front, so the first one is cut: A and B give "A","B" with
  // the quotes. An empty list gives an empty text.
  return out.empty() ? out : out.substr(1);
}

void TMDOFileSettings::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "FILESETTINGS", this);
  for (const auto& item : fItems) item->AddVirtualNode(tree, own);
}

std::string TMDOFileSettings::SetValuesToTree(int32_t column, int32_t) {
  return column == 0 ? std::string(ClassRow()->Section) : std::string();
}

void TMDOFileSettings::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedAtt::PopUpMenuItems(menuItem, tree, node);
  AddItemCommands(menuItem, *ClassRow());
}

TFormNotices TMDOFileSettings::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  if (menuItem.Command == 0) {
    TMDOFileSetting* added = Add();
    // As in the item's own command, the count already includes the new setting, so the first one
    // added to an empty list gets its Id from 1.
    added->DatasetKOId = NewItemId(*ClassRow(), GetCount());
  }
  // Both commands announce the list itself.
  return ItemCommandNotices(menuItem.Command, this, this, ClassRow()->Notice, TCommentedAtt::DoPopUpMenuCommand(menuItem));
}

}  // namespace zavek
