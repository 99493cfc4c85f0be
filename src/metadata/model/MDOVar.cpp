/*
 * Variables move here from an edited definition to an executable form. TMDOVars::Prep numbers the
 * list and readies each variable's separator and buffers, after which Prep_LoadVar or GetLoadedVar
 * builds the execution record and, for an expression, has it translated and loaded as a program.
 * Variables taken from a file header skip that path: CreateFromHeader builds them with their
 * record, and SetValue fills them. Cached run facts point into the program and the record, so the
 * methods that replace either, or edit the definition, drop the facts. The remaining methods show
 * and edit a variable as a tree node with thirteen attributes, and look variables up by id or
 * message code.
 */
#include "metadata/model/MDOVar.h"

#include <algorithm>
#include <cstring>

#include "Common/kernel/DateTimeDecode.h"
#include "Common/kernel/NumTextA.h"
#include "Common/kernel/StrUtilsA.h"
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/model/MDODataset.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251Case.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/StrFormat.h"
#include "vocabulary/EnumText.h"

namespace zavek {

namespace {


// The order is that of the attribute nodes: node index i takes entry i - 1, so node 1 reads the
// first key and node 13 the last. The switches in SetValuesToTree, AddControlEdit and
// SetValueFromTree use the same numbering and have to change together with this table.
constexpr const char* kNodeAttributes[13] = {
    attrKey_ODSMD_DS_VAR_03, attrKey_ODSMD_DS_VAR_04, attrKey_ODSMD_DS_VAR_05, attrKey_ODSMD_DS_VAR_06,
    attrKey_ODSMD_DS_VAR_07, attrKey_ODSMD_DS_VAR_08, attrKey_ODSMD_DS_VAR_09, attrKey_ODSMD_DS_VAR_10,
    attrKey_ODSMD_DS_VAR_11, attrKey_ODSMD_DS_VAR_12, attrKey_ODSMD_DS_VAR_13, attrKey_ODSMD_DS_VAR_14,
    attrKey_ODSMD_DS_VAR_15};

// Indexed by enumVarSprav, so the entries must keep the order of the enum's values.
constexpr std::string_view kSpravCodes[vsUNKNOWN + 1] = {"GLMX", "F202_R", "", ""};

// Copies the text into the buffer, cut to its size less the closing zero.
int32_t CopyCut(std::vector<char>& buffer, std::string_view text) {
  // The buffer must already have its size: with an empty one the subtraction would wrap round. A
  // text of 600 bytes going into 512 keeps its first 511, and the result is the length without the
  // zero.
  const size_t n = std::min(text.size(), buffer.size() - 1);
  std::memcpy(buffer.data(), text.data(), n);
  buffer[n] = 0;
  return static_cast<int32_t>(n);
}

// Guards the slot arrays, which have kSetSlots + 1 elements so that slots can be numbered from 1.
// Indexes 0 and 9 both raise, although element 0 exists.
void CheckSlot(int index) {
  if (index < 1 || index > TMDOVar::kSetSlots)
    throw Exception(StrFormat("Номер значения множественной переменной %d вне диапазона 1..%d.", index,
                              TMDOVar::kSetSlots));
}

}  // namespace

// A value past the end of the enum is read as vsUNKNOWN, which keeps the index inside the table.
std::string_view VarSpravCode(enumVarSprav sprav) { return kSpravCodes[std::min<int>(sprav, vsUNKNOWN)]; }

// VarNumberText comes here only for values it can't write directly, such as 1.5, minus zero or a
// whole number of 10^15 and more.
int32_t VarNumberTextGeneral(char* buf, const TExtendedX87& value) {
  return FloatToTextA(buf, value, ffGeneral, 18, 0, FormatSettings(), true);
}

// ---- TMDOVar

TMDOVar::TMDOVar(TCommentedObject* owner) : TCommentedAtt(owner) { Init(); }

TMDOVar::~TMDOVar() = default;

// Null when the owner is absent or is not a variable list, so callers have to test it.
TMDOVars* TMDOVar::Parent() const { return dynamic_cast<TMDOVars*>(Owner()); }

// Gives the field values of a new variable; the constructor and Assign both start from it. The
// comment and attribute data of the base class are left alone.
void TMDOVar::Init() {
  NPP = 0;
  Id.clear();
  FlagSetValue = fsvNONE;
  IdSprav = vsNONE;
  IdFieldSprVal.clear();
  IdFieldDatCmp.clear();
  IdFieldSprCmp.clear();
  IdFieldDatDate.clear();
  IdFieldSprDBeg.clear();
  IdFieldSprDEnd.clear();
  Expression.clear();
  VarKind = vkNONE;
  ErrorCode = 0;
  ErrorOut = veoNONE;
  // No position yet: TMDOVars::Prep, or Prep_Expression for a variable it adds, sets the real one.
  Index = -1;
  SeparateSetValue = 0;
  fAValueExtended.fill(TExtendedX87(0.0L));
  AValueIsNone.fill(true);
  AChildVars.clear();
  CurCountSubField = 0;
  LoadedVar.reset();
  ValueCurrency = TExtendedX87(0.0L);
  ValueIsExtended = false;
  ValueForLog.clear();
  ValueIsNone = true;
  PiCod.reset();
  SaveValueBuffOn = false;
  // These point into buffers handed over by the context in Prep_LoadVar; they are not owned, so
  // they are dropped without being freed.
  SaveValueBuffStr = nullptr;
  SaveValueBuffLen = nullptr;
  SaveValueCurr = nullptr;
  ExecErrorRS = ExecErrorDS = false;
  ExecCriticalLevel = eclNONE;
  ExecVarUsage = false;
  ErrMsgBuff.clear();
  ADataSetFields.clear();
  // The facts hold raw pointers to the record and the program released above, so they must go too.
  ForgetRunFacts();
  fFromHeader = false;
  fFoundInHeader = false;
}

// Copies the definition and the header marks, but not the run state. The copy has no record,
// program or value, and GetLoadedVar has to build its executable form anew, for a header variable
// as well.
void TMDOVar::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDOVar*>(&source);
  // A source of another type is ignored. The self test matters because Init below would wipe the
  // very fields about to be read.
  if (!src || src == this) return;
  TCommentedAtt::Assign(source);
  Init();
  NPP = src->NPP;
  Id = src->Id;
  FlagSetValue = src->FlagSetValue;
  IdSprav = src->IdSprav;
  IdFieldSprVal = src->IdFieldSprVal;
  IdFieldDatCmp = src->IdFieldDatCmp;
  IdFieldSprCmp = src->IdFieldSprCmp;
  IdFieldDatDate = src->IdFieldDatDate;
  IdFieldSprDBeg = src->IdFieldSprDBeg;
  IdFieldSprDEnd = src->IdFieldSprDEnd;
  Expression = src->Expression;
  VarKind = src->VarKind;
  ErrorCode = src->ErrorCode;
  ErrorOut = src->ErrorOut;
  SeparateSetValue = src->SeparateSetValue;
  AChildVars = src->AChildVars;
  fFromHeader = src->fFromHeader;
  fFoundInHeader = src->fFoundInHeader;
}

void TMDOVar::Prep() {
  try {
    ForgetRunFacts();  // the compared field may lose its separator
    const size_t open = IdFieldDatCmp.find('[');
    const size_t close = IdFieldDatCmp.find(']');
    // For "FIELD[;]" the brackets stand at 5 and 7, so the separator is the ';' at 6 and the name
    // is cut to "FIELD". "FIELD[]" has nothing between them and gets a comma. As the brackets are
    // cut off, a second Prep finds none and keeps the separator already taken.
    if (FlagSetValue == fsvSetOn && open != std::string::npos && close != std::string::npos) {
      SeparateSetValue = close != std::string::npos && close >= open + 2 ? IdFieldDatCmp[open + 1] : ',';
      IdFieldDatCmp.resize(open);
    }
    // Both buffers get their full size here, filled with zeros, because later writers such as
    // CopyCut cut the text to the size they find. Any earlier text is lost.
    ValueForLog.assign(kValueForLogSize, 0);
    ErrMsgBuff.assign(kErrMsgBuffSize, 0);
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой подготовки переменной \"%s\" к выполнению.", MsgText(Id).c_str()));
  }
}

// Builds the record by kind: the loader makes it for directory and metalang variables, while
// expression and header variables get a plain value record. An existing record is kept, so a
// changed definition needs LoadedVar reset first.
void TMDOVar::GetLoadedVar(IExpressionContext& context) {
  if (LoadedVar) return;
  ForgetRunFacts();
  switch (VarKind) {
    case vkVarSprav:
    case vkVarMetalang: {
      IPiCodeLoader* loader = PiCodeLoader();
      if (!loader) RaiseNoExpressionEngine();
      LoadedVar = loader->VarExecInfoCreate(*this, context);
      return;
    }
    case vkVarExpression:
      LoadedVar = std::make_unique<TVarExecInfoMulti>(Id);
      Prep_Expression(context);
      return;
    case vkVarHeader: LoadedVar = std::make_unique<TVarExecInfoMulti>(Id); return;
    // A variable without a usable kind gets no record, so LoadedVar may still be null after this
    // call.
    default: return;
  }
}

void TMDOVar::Prep_LoadVar(IExpressionContext& context) {
  GetLoadedVar(context);
  // Fields to write into exist for this purpose only in a data set context; elsewhere the variable
  // is loaded and nothing more.
  if (context.GetKind() != eckDataSetInfo) return;
  // A variable whose name (without "$") is a field of the running data set
  // writes every value it computes into that field as well.
  const std::string_view name = !Id.empty() && Id.front() == '$' ? std::string_view(Id).substr(1) : std::string_view(Id);
  // A variable "$SUM" is looked up as field "SUM"; without the leading sign the id is used as it
  // stands.
  TSaveFieldBuffers field;
  if (!context.SaveFieldBuffers(name, field)) return;
  // The pointers are borrowed from the context, so its field buffers must stay in place for as
  // long as the variable writes through them.
  SaveValueBuffOn = true;
  SaveValueBuffStr = field.Str;
  SaveValueBuffLen = field.Len;
  SaveValueCurr = field.Value;
  if (field.Field) field.Field->FieldUsedAsSaveVAR = true;
}

// Translates the expression to pi-code, loads that as a program and records which variables it
// uses. It does nothing once PiCod is set. A missing translator or loader and a failed translation
// all raise.
void TMDOVar::Prep_Expression(IExpressionContext& context) {
  if (PiCod) return;
  IExpressionTranslator* translator = ExpressionTranslator();
  IPiCodeLoader* loader = PiCodeLoader();
  if (!translator || !loader) RaiseNoExpressionEngine();
  TMDOVars* vars = context.Vars();
  // A working copy of the ids, which the translation may extend with variables the expression
  // names and the list lacks.
  std::vector<std::string> varIds = context.VarsIdAsArray();
  std::string piCode;
  if (!translator->RuleTranslate(Expression, context.FieldNamesAsArray(), context.MDHdrVarsPrfxs(), varIds, piCode))
    throw Exception(StrFormat("Выражение \"%s\" было составлено неправильно.", MsgText(Expression).c_str()));
  // More ids than variables means the translation has added some. Each unknown id becomes a header
  // variable without a value at the end of the list: with 3 variables and 4 ids, the new one gets
  // Index 3 and NPP 4. This must come before FindChildsVars, which raises on an id it can't find.
  if (vars && static_cast<int32_t>(varIds.size()) > vars->GetCount()) {
    for (const std::string& id : varIds) {
      if (vars->VarByID(id)) continue;
      TMDOVar* added = vars->AddNew(CreateFromHeader(id, "", &context));
      added->Index = vars->GetCount() - 1;
      vars->HasHeaderVars = true;
    }
  }
  try {
    std::string errorText;
    std::unique_ptr<TPiProc> program = loader->PiCodeLoad(piCode, errorText, nullptr, this, false, context);
    // A program whose loading reported a fault is never kept: the next
    // Prep_Expression compiles again.
    if (!errorText.empty()) throw Exception(errorText);
    PiCod = std::move(program);
    // The facts were resolved without this program, so they are taken again at the next run.
    ForgetRunFacts();
    if (vars) FindChildsVars(Expression, varIds, *vars);
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка загрузки пи-кода для переменной %s с выражением %s.", MsgText(Id).c_str(),
                           MsgText(Expression).c_str()));
  }
}

// Collects the variables whose ids occur as tokens in the expression, in the order of varIds and
// not of the expression. The pointers are not owned and hold only while those variables stay in
// contextVars.
void TMDOVar::FindChildsVars(std::string_view expression, const std::vector<std::string>& varIds,
                             TMDOVars& contextVars) {
  if (VarKind != vkVarExpression) return;
  AChildVars.clear();
  const std::vector<std::string_view> tokens = ExpressionTokens(expression);
  for (const std::string& id : varIds) {
    for (std::string_view token : tokens) {
      std::string upper(token);
      // Tokens are raised to upper case, Cyrillic letters included, but the ids are compared as
      // they stand, so only an upper-case id can match.
      for (char& c : upper) c = static_cast<char>(Cp1251Upper(static_cast<unsigned char>(c)));
      if (upper != id) continue;
      TMDOVar* found = contextVars.VarByID(id, {fbsExceptionIfNull, fbsIgnoreCase});
      // The variable itself and those already listed are left out, so no variable is its own
      // direct child or appears twice.
      if (found != this && std::find(AChildVars.begin(), AChildVars.end(), found) == AChildVars.end()) {
        AChildVars.push_back(found);
        break;
      }
    }
  }
}

enumResType TMDOVar::GetRezType() const {
  // Braces in the compared field decide before the kind does, so such a variable is numeric
  // whatever its kind.
  if (IdFieldDatCmp.find('{') != std::string::npos && IdFieldDatCmp.find('}') != std::string::npos)
    return rtNumeric;
  switch (VarKind) {
    case vkVarSprav: return rtNumeric;
    // The type comes from the loaded program, so it is rtNONE until Prep_Expression has succeeded.
    case vkVarExpression: return PiCod ? PiCod->ResultType() : rtNONE;
    case vkVarMetalang:
    // Depends on the value held now: a header value "125" gives rtNumeric, while one decoded as a
    // date gives rtString.
    case vkVarHeader: return ValueIsExtended ? rtNumeric : rtString;
    default: return rtNONE;
  }
}

// The caller owns the result, which has no owner and the number -1 until TMDOVars::AddNew takes it
// in.
std::unique_ptr<TMDOVar> TMDOVar::CreateFromHeader(std::string_view name, std::string_view value,
                                                   IExpressionContext* context) {
  auto var = std::make_unique<TMDOVar>(nullptr);
  var->NPP = -1;
  var->Id = std::string(name);
  AsciiUpperInPlace(var->Id.data(), var->Id.size());
  // The kind and the record must both be in place before SetValue, which ignores other kinds and
  // writes the text into the record.
  var->VarKind = vkVarHeader;
  var->ErrorCode = -1;
  var->fFromHeader = true;
  var->LoadedVar = std::make_unique<TVarExecInfoMulti>(var->Id);
  var->ValueIsNone = value.empty();
  if (!value.empty())
    var->SetValue(value, context);
  else
    var->ValueForLog.assign(kValueForLogSize, 0);
  var->ErrMsgBuff.assign(kErrMsgBuffSize, 0);
  return var;
}

void TMDOVar::SetValue(std::string_view value, IExpressionContext* context) {
  if (VarKind != vkVarHeader) return;
  ValueIsNone = value.empty();
  // An empty value only marks the variable as having none; the earlier text and number stay, so
  // readers must look at ValueIsNone first.
  if (value.empty()) return;
  // The text ends at the first zero byte: of "AB", a zero and "CD", only "AB" is used.
  const size_t zero = value.find('\0');
  const std::string_view text = zero == std::string_view::npos ? value : value.substr(0, zero);
  if (auto* record = dynamic_cast<TVarExecInfoMulti*>(LoadedVar.get()); record && !text.empty())
    record->ValueLen = CopyCut(record->Value, text);
  bool decoded = false;
  // A date is tried first, by the formats of the data set, and a moment of zero counts as no date.
  // Without a data set the text can only be a whole number.
  if (TMDODataset* ds = context ? context->DataSetModel() : nullptr) {
    TDateTime moment = 0;
    if (DecodeDateTimeText(text.data(), static_cast<int>(text.size()), &ds->DtTmFormatRec, moment, true) &&
        moment != 0) {
      ValueCurrency = TExtendedX87(static_cast<long double>(moment));
      ValueIsExtended = false;
      decoded = true;
    }
  }
  if (!decoded) {
    try {
      ValueCurrency = TExtendedX87(static_cast<long double>(PCharToInt64(text.data(), static_cast<int>(text.size()))));
      ValueIsExtended = true;
    } catch (const EConvertError&) {
      // Neither a date nor a whole number: the numeric value stays as it was.
    }
  }
  // Prep may not have run yet, and CopyCut needs a buffer that has its size.
  if (ValueForLog.empty()) ValueForLog.assign(kValueForLogSize, 0);
  CopyCut(ValueForLog, text);
}

TExtendedX87 TMDOVar::GetAValueExtended(int index) const {
  CheckSlot(index);
  return fAValueExtended[static_cast<size_t>(index)];
}

// Keeps the number and its text in step, so that 1500 is stored along with "1500". The slot's
// AValueIsNone mark is not changed here and is the caller's to set.
void TMDOVar::SetAValueExtended(int index, const TExtendedX87& value) {
  CheckSlot(index);
  fAValueExtended[static_cast<size_t>(index)] = value;
  // VarNumberText requires a buffer of at least 64 bytes, more than a slot has, so the text is
  // made here and then copied.
  static_assert(kFloatTextBufferSize >= 64);
  char text[kFloatTextBufferSize];
  const int32_t n = VarNumberText(text, value);
  std::array<char, kStrValueSize>& slot = StrValueCurrency[static_cast<size_t>(index)];
  // A slot takes at most 22 characters and the closing zero; a longer text is cut.
  const size_t len = std::min<size_t>(static_cast<size_t>(n), slot.size() - 1);
  std::memcpy(slot.data(), text, len);
  slot[len] = 0;
}

std::string TMDOVar::GetNodeCaption(int32_t index) const {
  if (index == 0) return Id;
  if (index >= 1 && index <= 13) return AttrTitle8(kNodeAttributes[index - 1]);
  return std::string();
}

// Index 0 is the variable's own node and 1 to 13 are its children, all bound to this object, so
// the index alone tells the other tree methods which attribute is meant.
void TMDOVar::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, Id, this);
  for (int32_t i = 1; i <= 13; ++i) AddTreeNode(tree, own, i, GetNodeCaption(i), this);
}

std::string TMDOVar::SetValuesToTree(int32_t column, int32_t index) {
  if (column == 0) return GetNodeCaption(index);
  if (column != 1) return std::string();
  switch (index) {
    case 1: return Id;
    case 2: return StrFormat("%d", FlagSetValue);
    case 3: return std::string(VarSpravCode(IdSprav));
    case 4: return IdFieldSprVal;
    case 5: return IdFieldDatCmp;
    case 6: return IdFieldSprCmp;
    case 7: return IdFieldDatDate;
    case 8: return IdFieldSprDBeg;
    case 9: return IdFieldSprDEnd;
    case 10: return Expression;
    // Kinds beyond the table are shown as vkUNKNOWN, which keeps the index in range.
    case 11: return To8(enumVarKindInfos[std::min<int>(VarKind, vkUNKNOWN)].Note);
    case 12: return StrFormat("%d", ErrorCode);
    case 13: return To8(enumVarErrorOutInfos[std::min<int>(ErrorOut, veoUNKNOWN)].Note);
    default: return std::string();
  }
}

std::optional<TEditControlDescr> TMDOVar::AddControlEdit(int32_t index) {
  switch (index) {
    case 1:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10: {
      TEditControlDescr d = CreateEdit();
      d.Text = SetValuesToTree(1, index);
      return d;
    }
    case 2: {
      TEditControlDescr d = CreateSpinEdit();
      d.Text = StrFormat("%d", FlagSetValue);
      return d;
    }
    case 3: {
      TEditControlDescr d = CreateComboBox();
      d.DropDownList = true;
      // Only real directories are offered; for vsNONE no item is selected here.
      for (int s = vsGLMX; s < vsNONE; ++s) {
        d.Items.push_back({std::string(kSpravCodes[s]), s});
        if (s == IdSprav) d.ItemIndex = static_cast<int32_t>(d.Items.size()) - 1;
      }
      return d;
    }
    case 11: {
      TEditControlDescr d = CreateComboBox();
      d.DropDownList = true;
      for (const TEnumVarKindInfo& row : enumVarKindInfos) {
        // Rows without a name are not offered, so the position in the list may differ from the row
        // number and ItemIndex is counted from the items added.
        if (row.Note.empty()) continue;
        d.Items.push_back({To8(row.Note), row.Kind});
        if (row.Kind == VarKind) d.ItemIndex = static_cast<int32_t>(d.Items.size()) - 1;
      }
      return d;
    }
    case 12: {
      TEditControlDescr d = CreateComboBox();
      // The current code is set as text in its own right, since it may be missing from the data
      // set's errors or there may be no error list at all.
      d.Text = StrFormat("%d", ErrorCode);
      if (TMDOErrors* errors = GetOwnerErrors()) {
        for (const auto& e : errors->Items()) {
          d.Items.push_back({StrFormat("%d", e->ErrorCode), e->ErrorCode});
          if (e->ErrorCode == ErrorCode) d.ItemIndex = static_cast<int32_t>(d.Items.size()) - 1;
        }
      }
      return d;
    }
    case 13: {
      TEditControlDescr d = CreateComboBox();
      d.Items.clear();
      d.DropDownList = true;
      for (const TEnumVarErrorOutInfo& row : enumVarErrorOutInfos) {
        if (row.Note.empty()) continue;
        d.Items.push_back({To8(row.Note), row.Kind});
        if (row.Kind == ErrorOut) d.ItemIndex = static_cast<int32_t>(d.Items.size()) - 1;
      }
      return d;
    }
    default: return std::nullopt;
  }
}

// Stores the edited text of one attribute, with the same numbering as SetValuesToTree. The run
// facts are dropped first, whichever attribute changes.
void TMDOVar::SetValueFromTree(int32_t index, std::string_view newText) {
  const std::string text(newText);
  ForgetRunFacts();
  switch (index) {
    case 1: Id = text; return;
    case 2: FlagSetValue = static_cast<enumVarFlagSetValue>(StrToIntA(newText)); return;
    case 3: {
      std::string upper = text;
      // Letter case doesn't matter: "glmx" selects vsGLMX. A text that matches no code leaves the
      // directory as it was.
      for (char& c : upper) c = static_cast<char>(Cp1251Upper(static_cast<unsigned char>(c)));
      for (int s = vsGLMX; s < vsNONE; ++s)
        if (upper == kSpravCodes[s]) IdSprav = static_cast<enumVarSprav>(s);
      return;
    }
    case 4: IdFieldSprVal = text; return;
    case 5: IdFieldDatCmp = text; return;
    case 6: IdFieldSprCmp = text; return;
    case 7: IdFieldDatDate = text; return;
    case 8: IdFieldSprDBeg = text; return;
    case 9: IdFieldSprDEnd = text; return;
    case 10: Expression = text; return;
    case 11:
      // Every row whose name matches sets the kind, so the last match wins:
      // an empty text matches the two rows without a name.
      for (const TEnumVarKindInfo& row : enumVarKindInfos)
        if (To8(row.Note) == text) VarKind = row.Kind;
      return;
    case 12: ErrorCode = StrToIntA(newText); return;
    case 13:
      // Here the first matching row wins, and a text that matches none leaves the setting
      // unchanged.
      for (const TEnumVarErrorOutInfo& row : enumVarErrorOutInfos)
        if (To8(row.Note) == text) {
          ErrorOut = row.Kind;
          return;
        }
      return;
    default: return;
  }
}

void TMDOVar::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedAtt::PopUpMenuItems(menuItem, tree, node);
  AddItemCommands(menuItem, *ClassRow());
}

TFormNotices TMDOVar::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  TMDOVar* added = nullptr;
  // Command 0 adds a new variable to the list this one belongs to. Without a parent list nothing
  // is added, and the notices are built with a null item.
  if (TMDOVars* parent = Parent(); menuItem.Command == 0 && parent) {
    added = parent->Add();
    added->Id = parent->AddedItemId();
  }
  return ItemCommandNotices(menuItem.Command, added, this, ClassRow()->Notice, TCommentedAtt::DoPopUpMenuCommand(menuItem));
}

// ---- TMDOVars

TMDOVars::TMDOVars(TCommentedObject* owner) : TMDOList(owner) {}

TMDOVar* TMDOVars::Add() { return AppendNumbered(); }

// Takes ownership and numbers the variable by the new size of the list, from 1, replacing the -1
// of a header variable. Index is left to the caller.
TMDOVar* TMDOVars::AddNew(std::unique_ptr<TMDOVar> var) {
  TMDOVar* v = fItems.Append(std::move(var));
  v->NPP = fItems.Size();
  return v;
}

// Hands the variable back to the caller, who then owns it. NPP is renumbered to close the gap, but
// Index is not touched, so positions need setting again by Prep.
std::unique_ptr<TMDOVar> TMDOVars::Delete(int32_t index) {
  std::unique_ptr<TMDOVar> out = fItems.Delete(index);
  fItems.Renumber();
  return out;
}

// Returns the first match in list order, or null. With fbsExceptionIfNull a miss raises instead,
// and that exception passes through the catch below, which adds the search context.
TMDOVar* TMDOVars::VarByID(std::string_view id, TOptionFindByStrIdSet options) const {
  try {
    for (const auto& v : fItems)
      if (IdMatches(v->Id, id, options)) return v.get();
    if (options.Contains(fbsExceptionIfNull))
      throw Exception(StrFormat("Не найдена переменная с идентификатором \"%s\".", MsgText(id).c_str()));
    return nullptr;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой поиска переменной с идентификатором \"%s\".", MsgText(id).c_str()));
  }
}

// Several variables may share a code, such as -1, and the first in the list is returned. Of the
// options only fbsExceptionIfNull has an effect.
TMDOVar* TMDOVars::VarByErrorCode(int32_t errorCode, TOptionFindByStrIdSet options) const {
  try {
    for (const auto& v : fItems)
      if (v->ErrorCode == errorCode) return v.get();
    if (options.Contains(fbsExceptionIfNull))
      throw Exception(StrFormat("Не найдена переменная по коду ошибки \"%d\".", errorCode));
    return nullptr;
  } catch (...) {
    RaiseWrapped("Сбой поиска переменной по коду сообщения.");
  }
}

void TMDOVars::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDOVars*>(&source);
  // Copying a list onto itself would append to the very items being walked.
  if (!src || src == this) return;
  // Add gives each copy a number, but TMDOVar::Assign then overwrites it with the source's NPP.
  for (const auto& v : src->fItems) Add()->Assign(*v);
  HasHeaderVars = src->HasHeaderVars;
}

void TMDOVars::Prep() {
  try {
    for (int32_t i = 0; i < fItems.Size(); ++i) {
      TMDOVar* v = fItems.At(i);
      // Index is the position from 0, while NPP counts from 1. The links to other variables and to
      // fields are cleared along with it, as they belong to an earlier preparation.
      v->Index = i;
      v->AChildVars.clear();
      v->ADataSetFields.clear();
      v->Prep();
    }
  } catch (...) {
    RaiseWrapped("Сбой подготовки к выполнению списка переменных.");
  }
}

// The ids stand in list order, so after Prep the position of an id here equals the variable's
// Index.
std::vector<std::string> TMDOVars::IdsAsArray() const {
  std::vector<std::string> ids;
  for (const auto& v : fItems) ids.push_back(v->Id);
  return ids;
}

void TMDOVars::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "VARS", this);
  for (const auto& v : fItems) v->AddVirtualNode(tree, own);
}

std::string TMDOVars::SetValuesToTree(int32_t column, int32_t) { return column == 0 ? "VARS" : std::string(); }

TFormNotices TMDOVars::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  if (menuItem.Command == 0) {
    TMDOVar* added = Add();
    added->Id = AddedItemId();
  }
  return ListCommandNotices(menuItem);
}

void VarRowComplete(TMDOVar* var) {
  try {
    if (!var) throw Exception("Не определена переменная.");
    var->ForgetRunFacts();
    // A row without a kind is a directory variable if it has no expression. With one, the message
    // code decides: 12 gives vkVarExpression, while -777 gives vkVarMetalang. The message output
    // is filled in only in this case, so a row that has its kind keeps its own.
    if (var->VarKind == vkNONE) {
      if (var->Expression.empty())
        var->VarKind = vkVarSprav;
      else
        var->VarKind = var->ErrorCode >= 0 ? vkVarExpression : vkVarMetalang;
      var->ErrorOut = veoErrorOutByFalse;
    }
    // Applied to rows that carry a kind as well. Both codes are negative like their replacement,
    // so the choice of kind above comes out the same before and after the change.
    if (var->ErrorCode == -777 || var->ErrorCode == -778) var->ErrorCode = -1;
  } catch (...) {
    RaiseWrapped("Сбой установки атрибутов Перменной.");
  }
}

}  // namespace zavek
