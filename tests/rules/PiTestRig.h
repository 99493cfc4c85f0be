/*
 * Holds test doubles for the interfaces the loader and the executor work through, and a rig that
 * ties them together. An expression goes through Translate to Pi-code, through Load to a program
 * bound to the addresses of the doubles' own members, and through Run to a number and a text.
 * Field values can therefore change between runs without a new load, as long as the fields stay
 * where they are. The context is prepared lazily by Ctx, which Load calls, and adding a field
 * makes the next call prepare it again.
 */
#pragma once
// A run-time evaluation context with live field buffers, variables and
// constants, for loading and running Pi-code programs in tests and in the
// loader's fuzz target. Fields, variables and constants are added before the
// first load; a field is set per record with Set (text and value) or
// SetNone, as the parser fills its buffers.
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/kernel/NumTextA.h"
#include "Common/kernel/StrUtilsA.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "rules/ExpressionContext.h"
#include "rules/PiCodeLoad.h"
#include "rules/PiProcExecute.h"
#include "rules/Translator.h"

namespace zavek::pi::test {

// A ring of equal buffers allocated once, so a pointer handed out stays valid for the list's life,
// but its bytes last only until the ring comes round. With a count of 3, the fourth BuffNext after
// BuffFirst clears and returns the first buffer again.
class TRigBuffList : public IBuffList {
 public:
  TRigBuffList(int32_t size, int32_t count) : FBuffs(count, std::vector<char>(size)) {}
  char* BuffFirst() override {
    FNext = 0;
    return BuffNext();
  }
  char* BuffNext() override {
    // The count must be at least 1, since the index is taken modulo the number of buffers.
    auto& b = FBuffs[FNext++ % FBuffs.size()];
    std::fill(b.begin(), b.end(), '\0');
    return b.data();
  }

 private:
  std::vector<std::vector<char>> FBuffs;
  size_t FNext = 0;
};

struct TRigField : IRunField {
  TRigField(std::string id, int32_t npp, enumTypeField type) : FId(std::move(id)), FNPP(npp), FType(type) {}
  std::string FId;
  int32_t FNPP;
  enumTypeField FType;
  // The value buffer: only the first Len bytes are the value; the rest is
  // stale bytes of longer earlier values.
  std::vector<char> Buff = std::vector<char>(64, '#');
  int32_t Len = 0;
  long double Value = 0;
  bool IsNone = false;
  uint8_t IsNull = 0, IsEmpty = 0, IsNepred = 0;
  char EmptyStr[8] = "";
  char NullStr[8] = "";
  char NepredStr[8] = "";
  int32_t EmptyLen = 0, NullLen = 0, NepredLen = 0;
  EnumVariantValue Variant = vvNONE;
  TDecimalSepArrayOfBoolean Seps{};
  int DSMarker = 0;  // its identity as a data-set field

  // Overwrites only the new text's bytes: "12" after "40817" leaves "12817" in the buffer with Len
  // 2, so a reader that ignores Len is caught. Text beyond 64 bytes is cut. The value is taken as
  // given and not derived from the text, so a number set by text alone has the value 0.
  void Set(std::string_view text, long double value = 0) {
    std::memcpy(Buff.data(), text.data(), std::min(text.size(), Buff.size()));
    Len = static_cast<int32_t>(std::min(text.size(), Buff.size()));
    Value = value;
    IsNone = false;
    IsEmpty = text.empty();
  }
  // A number given as text: its value as the parser converts it.
  void SetNumber(std::string_view text) {
    TExtendedX87 v;
    TFormatSettings s;
    s.DecimalSeparator = '.';
    // Text that does not parse still becomes the field's text, with a default-constructed value
    // beside it.
    if (!TextToExtendedA(text.data(), static_cast<int>(text.size()), v, s)) v = TExtendedX87();
    Set(text, v.Value());
  }
  // Buff and Value keep the previous record's contents, so code that reads them without looking at
  // IsNone gives a stale result.
  void SetNone() {
    Len = 0;
    IsNone = true;
    IsEmpty = 1;
  }

  // The address serves as a unique key for comparing fields. There is no real object of that type
  // behind it, so it must not be dereferenced.
  const TMDODatasetField* FieldDS() const override { return reinterpret_cast<const TMDODatasetField*>(&DSMarker); }
  const TMDODatasetKOField* FieldKO() const override { return nullptr; }
  std::string Id() const override { return FId; }
  int32_t NPP() const override { return FNPP; }
  enumTypeField TypeField() const override { return FType; }
  // Gives out addresses of the live members, not copies, which is how a later Set reaches a
  // program already loaded. Buff must not be resized after that.
  void* StateItem(TFieldStateItem item, bool, enumTypeSUBD) override {
    switch (item) {
      case fsiBuffStr:
      case fsiBuffFCh: return Buff.data();
      case fsiBuffLen: return &Len;
      case fsiValue: return &Value;
      case fsiIsNone: return &IsNone;
      case fsiIsNull: return &IsNull;
      case fsiValIsNullStr: return NullStr;
      case fsiValIsNullLen: return &NullLen;
      case fsiIsEmpty: return &IsEmpty;
      case fsiValIsEmptyStr: return EmptyStr;
      case fsiValIsEmptyLen: return &EmptyLen;
      case fsiIsNepred: return &IsNepred;
      case fsiValIsNepredStr: return NepredStr;
      case fsiValIsNepredLen: return &NepredLen;
      case fsiVariantValue: return &Variant;
      case fsiDecimalSepArr: return &Seps;
    }
    return nullptr;
  }
};

struct TRigDataSet : IRunDataSet {
  // A deque, because appending to it leaves references to earlier elements valid: those AddField
  // returned and the addresses StateItem gave out.
  std::deque<TRigField> FFields;
  std::string DescriptionId() const override { return "DS"; }
  std::string IdMDEDS() const override { return "DS"; }
  std::vector<IRunField*> Fields() const override {
    std::vector<IRunField*> out;
    for (auto& f : FFields) out.push_back(const_cast<TRigField*>(&f));
    return out;
  }
  char DecimalSep() const override { return '.'; }
  enumTypeSUBD SUBD() const override { return tsubdMSSQL; }
};

struct TRigVar : IPiVar {
  TRigVar(std::string id, enumVarKind kind) : Id(std::move(id)), Kind(kind) {}
  std::string Id;
  enumVarKind Kind;
  TExtendedX87 Value;
  bool IsNone = false;
  bool Usage = false;
  bool Loaded = true;
  std::vector<char> Chars = std::vector<char>(10000, '\0');
  int32_t Len = 0;
  std::string SourceField;
  enumResType RezType = rtNumeric;

  // The text must fit the 10000 bytes of Chars. Value and IsNone are left as they were.
  void SetText(std::string_view t) {
    std::memcpy(Chars.data(), t.data(), t.size());
    Len = static_cast<int32_t>(t.size());
  }
  const std::string& PiVarId() const override { return Id; }
  enumVarKind PiVarKind() const override { return Kind; }
  TExtendedX87* PiValuePtr() override { return &Value; }
  bool* PiIsNonePtr() override { return &IsNone; }
  bool* PiUsagePtr() override { return &Usage; }
  // With Loaded false both the text and its length are null, as for a variable that has no loaded
  // text.
  const char* PiLoadedChars() override { return Loaded ? Chars.data() : nullptr; }
  int32_t* PiLoadedLenPtr() override { return Loaded ? &Len : nullptr; }
  std::string PiSourceField() override { return SourceField; }
  enumResType PiRezType(TExpressionContext&) override { return RezType; }
};

struct TRigNames : IPiCodeNames {
  std::deque<TRigVar> Vars;
  std::vector<TPiConstInfo> Consts;
  // An exact match wins over one that differs by case, whatever the order of adding: with "$v"
  // added before "$V", a search for "$V" gives the second, and "$v" is the answer only when no
  // exact one exists.
  IPiVar* PiVarByID(std::string_view id, bool raise) override {
    for (auto& v : Vars)
      if (v.Id == id) return &v;
    for (auto& v : Vars)
      if (AsciiSameText(v.Id, id)) return &v;
    if (raise) RaiseVarNotFoundForTest(id);
    return nullptr;
  }
  // Has no exact pass, so of two constants differing by case the first added is found. On failure
  // info stays untouched.
  bool PiConstByID(std::string_view id, TPiConstInfo& info, bool raise) override {
    for (auto& c : Consts)
      if (AsciiSameText(c.Id, id)) {
        info = c;
        return true;
      }
    if (raise) throw Exception("Не найдена константа \"" + Cp1251ToUtf8(id) + "\".");
    return false;
  }
  [[noreturn]] static void RaiseVarNotFoundForTest(std::string_view id) {
    throw Exception("Не найдена переменная \"" + Cp1251ToUtf8(id) + "\".");
  }
};

// The rule or variable being compiled: what it was told it uses.
struct TRigOwner : IPiCodeOwner {
  std::vector<const TMDODatasetField*> Fields;
  std::vector<IPiVar*> Vars;
  int Clears = 0;
  // Vars is kept, so variables accumulate over loads while fields start anew.
  void PiFieldsClear() override {
    ++Clears;
    Fields.clear();
  }
  void PiFieldUse(const TMDODatasetField* f) override {
    if (std::find(Fields.begin(), Fields.end(), f) == Fields.end()) Fields.push_back(f);
  }
  void PiVarUse(IPiVar* v) override {
    if (std::find(Vars.begin(), Vars.end(), v) == Vars.end()) Vars.push_back(v);
  }
};

class TPiRig {
 public:
  TPiRig() : Context([](int32_t size, int32_t count) { return std::make_unique<TRigBuffList>(size, count); }) {}

  TRigField& AddField(const std::string& id, enumTypeField type = tfSTRING) {
    // The number is taken before the field is added, so the first field gets 1.
    DataSet.FFields.emplace_back(id, static_cast<int32_t>(DataSet.FFields.size()) + 1, type);
    Prepared = false;
    return DataSet.FFields.back();
  }
  TRigVar& AddVar(const std::string& id, enumVarKind kind = vkVarExpression) {
    Names.Vars.emplace_back(id, kind);
    return Names.Vars.back();
  }
  void AddConst(const std::string& id, enumTypeConst type, const std::string& value) {
    Names.Consts.push_back({id, type, value});
  }
  TRigField& Field(const std::string& id) {
    for (auto& f : DataSet.FFields)
      if (f.FId == id) return f;
    throw std::runtime_error("no field " + id);
  }

  TExpressionContext& Ctx() {
    if (!Prepared) {
      Context.FieldsPrep_DSI(DataSet);
      Context.LogPartType = lptControlByDS;
      Prepared = true;
    }
    return Context;
  }

  // The expression (UTF-8) translated with the rig's fields and variables.
  std::string Translate(const std::string& expression) {
    // Ids are passed as stored while the expression is converted, so ids with Cyrillic letters
    // must already be in windows-1251 to match.
    TArrayOfString fields, vars;
    for (auto& f : DataSet.FFields) fields.push_back(f.FId);
    for (auto& v : Names.Vars) vars.push_back(v.Id);
    std::string pi;
    RuleTranslate(Utf8ToCp1251(expression), fields, {}, vars, pi);
    return pi;
  }

  // Loads a Pi-code text; a structure message raises here.
  TPiProcPtr Load(const std::string& piText, bool strExpression = false, IPiCodeOwner* rule = nullptr,
                  IPiCodeOwner* var = nullptr) {
    std::string msg;
    TPiProcPtr p = PiCodeLoad(piText, msg, rule, var, strExpression, Ctx(), &Names);
    if (!msg.empty()) throw Exception(msg);
    return p;
  }
  TPiProcPtr Compile(const std::string& expression, bool strExpression = false, IPiCodeOwner* rule = nullptr) {
    return Load(Translate(expression), strExpression, rule);
  }

  long double Run(TPiProc& p, std::string* text = nullptr) {
    const char* s = nullptr;
    int32_t len = 0;
    const long double r = PiProcExecute(p, s, len, nullptr).Value();
    // "(nil)" tells a result without text from an empty text, which gives "".
    if (text) *text = s ? Cp1251ToUtf8(std::string_view(s, len)) : std::string("(nil)");
    return r;
  }
  long double Eval(const std::string& expression) {
    auto p = Compile(expression);
    return Run(*p);
  }

  TRigDataSet DataSet;
  TRigNames Names;

 private:
  // Declared after DataSet and Names, so it is destroyed before the fields and names it was given.
  TExpressionContext Context;
  bool Prepared = false;
};

}  // namespace zavek::pi::test
