#pragma once
// The variables of a data set, instance, analytic table, index or operation:
// named values computed per record by a directory lookup, an expression, a
// mask extraction or a tag of the data file's header. A variable may hold a
// set of up to eight values over which a rule is evaluated value by value.
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Common/kernel/ExtendedX87.h"
#include "metadata/model/ExpressionEngine.h"
#include "metadata/model/ModelSupport.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/CommentedObject.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TMDODatasetField;
class TMDOVars;
struct TDateTimeFormat;

// The reference directory a directory variable looks values up in.
enum enumVarSprav : uint8_t { vsGLMX, vsF202R, vsNONE, vsUNKNOWN };
// "GLMX", "F202_R"; empty for vsNONE and vsUNKNOWN.
std::string_view VarSpravCode(enumVarSprav sprav);

// What the evaluation of a loaded variable reads on every record and that
// stays the same while the variable's program, execution record, kind and
// compared field do: resolved by the evaluation at the variable's first run
// and forgotten wherever one of those is replaced (Init, Prep, GetLoadedVar,
// Prep_Expression, SetValueFromTree, VarRowComplete). The evaluation also
// compares the program, the record and the kind it resolved them for, so
// that one put in place by hand is never read through stale facts. The
// facts as they stand before any resolving are those of a variable with no
// kind, program or record, so that the comparison alone tells when to
// resolve.
struct TVarRunFacts {
  enumVarKind ForKind = vkNONE;
  const TPiProc* ForProgram = nullptr;
  const TVarExecInfo* ForRecord = nullptr;
  void* EngineProgram = nullptr;             // the engine's program of PiCod, opaque here
  TVarExecInfo* FullRecord = nullptr;        // the record when it is the full execution record
  TVarExecInfoMulti* SimpleRecord = nullptr;  // the record when it is the value record
  enumResType ExpressionType = rtNONE;       // GetRezType of an expression variable
  // The format of a date, time or date-time expression's text: that of its
  // owning data set (none without one), and whether it is the program's
  // fixed form of that type, which is written directly.
  const TDateTimeFormat* DateTimeFormat = nullptr;
  bool DateTimeFormatFixed = false;
  // Tells this resolving from every other of the process (0 before any), so
  // that what is kept beside the facts sees when they were taken again.
  uint64_t Resolution = 0;
};

// A numeric value as a variable keeps its text: the general format with 18
// digits. A whole number of up to 15 digits (the common value of a count or
// a sum in kopecks) and plus zero are written directly, as the general
// format writes them; the rest goes through that format. Returns the length
// written into buf, which holds at least 64 bytes. In line, as a numeric
// variable asks it on every record.
int32_t VarNumberTextGeneral(char* buf, const TExtendedX87& value);

// A value whose text is written directly: plus zero, or a whole number
// below 10^15 (Units its magnitude, Minus its sign). Told from the value's
// bits, without loading it: such a number has its integer bit set, a power
// of two from 0 to 49 and no bits below its units. Minus zero keeps the
// general format for its sign. A direct value is finite and, but for zero,
// at least 1 in magnitude, which the evaluation reads instead of testing
// the loaded value again.
struct TVarWholeNumber {
  bool Direct = false;
  bool Minus = false;
  uint64_t Units = 0;
};
inline TVarWholeNumber VarWholeNumberOf(const TExtendedX87& value) {
  const TExtRec80& bits = value.AsExtRec80;
  const int power = bits.Exp() - 16383;
  const bool plusZero = bits.SignExp == 0 && bits.Frac == 0;
  const bool whole = power >= 0 && power < 50 && (bits.Frac >> 63) != 0 && (bits.Frac << (power + 1)) == 0;
  const uint64_t units = whole ? bits.Frac >> (63 - power) : 0;
  return {.Direct = plusZero || (whole && units < 1000000000000000ULL), .Minus = bits.Sign(), .Units = units};
}
// The digit pairs 00 to 99.
inline constexpr std::array<char, 200> kVarDigitPairs = [] {
  std::array<char, 200> t{};
  for (int i = 0; i < 100; ++i) {
    t[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    t[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// The text of a direct value: the minus sign and the digits only (fewer
// than 17), into a buffer of at least 20 bytes. Up to four digits, the
// usual count or day number, are written without a branch on the sign or
// the count of digits, which follow the data from record to record: the
// four digits as one word with its leading zeros shifted out, stored
// whole (the bytes after the text's end within it are zeros).
inline int32_t VarWholeNumberText(char* buf, const TVarWholeNumber& number) {
  buf[0] = '-';
  char* p = buf + (number.Minus ? 1 : 0);
  const uint64_t u = number.Units;
  if (u < 10000) [[likely]] {
    uint16_t high, low;
    std::memcpy(&high, &kVarDigitPairs[static_cast<size_t>(2 * (u / 100))], sizeof high);
    std::memcpy(&low, &kVarDigitPairs[static_cast<size_t>(2 * (u % 100))], sizeof low);
    const int digits = 1 + static_cast<int>(u >= 10) + static_cast<int>(u >= 100) + static_cast<int>(u >= 1000);
    // The first digit in the lowest byte, as the bytes lie in memory.
    static_assert(std::endian::native == std::endian::little);
    const uint32_t word = (high | uint32_t{low} << 16) >> (8 * (4 - digits));
    std::memcpy(p, &word, sizeof word);
    p[digits] = 0;
    return static_cast<int32_t>(p - buf) + digits;
  }
  p = std::to_chars(p, buf + 20, u).ptr;
  *p = 0;
  return static_cast<int32_t>(p - buf);
}
inline int32_t VarNumberText(char* buf, const TExtendedX87& value) {
  const TVarWholeNumber number = VarWholeNumberOf(value);
  return number.Direct ? VarWholeNumberText(buf, number) : VarNumberTextGeneral(buf, value);
}

class TMDOVar : public TCommentedAtt {
 public:
  // The values of a set: slots 1 to 8.
  static constexpr int kSetSlots = 8;
  // The text of the value for messages, and the message buffer.
  static constexpr int32_t kValueForLogSize = 24006;
  static constexpr int32_t kErrMsgBuffSize = 512;
  // The text of one value of a set.
  static constexpr int32_t kStrValueSize = 23;

  explicit TMDOVar(TCommentedObject* owner);
  ~TMDOVar() override;

  int32_t NPP = 0;
  std::string Id;
  enumVarFlagSetValue FlagSetValue = fsvNONE;
  enumVarSprav IdSprav = vsNONE;
  std::string IdFieldSprVal;
  std::string IdFieldDatCmp;
  std::string IdFieldSprCmp;
  std::string IdFieldDatDate;
  std::string IdFieldSprDBeg;
  std::string IdFieldSprDEnd;
  std::string Expression;
  enumVarKind VarKind = vkNONE;
  int32_t ErrorCode = 0;
  enumVarErrorOut ErrorOut = veoNONE;
  int32_t Index = -1;
  char SeparateSetValue = 0;
  std::array<bool, kSetSlots + 1> AValueIsNone{};  // slots 1 to 8
  std::vector<TMDOVar*> AChildVars;
  uint8_t CurCountSubField = 0;
  std::unique_ptr<TVarExecInfo> LoadedVar;
  TExtendedX87 ValueCurrency{0.0L};
  bool ValueIsExtended = false;
  std::vector<char> ValueForLog;  // empty until Prep or CreateFromHeader
  bool ValueIsNone = true;
  std::unique_ptr<TPiProc> PiCod;
  bool SaveValueBuffOn = false;
  char* SaveValueBuffStr = nullptr;
  int32_t* SaveValueBuffLen = nullptr;
  void* SaveValueCurr = nullptr;
  bool ExecNotTrusted = false;
  bool ExecErrorRS = false;
  bool ExecErrorDS = false;
  enumErrorCriticalLevel ExecCriticalLevel = eclNONE;
  bool ExecVarUsage = false;
  std::vector<char> ErrMsgBuff;
  std::array<std::array<char, kStrValueSize>, kSetSlots + 1> StrValueCurrency{};  // slots 1 to 8
  std::vector<TMDODatasetField*> ADataSetFields;
  TVarRunFacts RunFacts;

  TMDOVars* Parent() const;
  void ForgetRunFacts() { RunFacts = TVarRunFacts{}; }
  bool FromHeader() const { return fFromHeader; }
  bool FoundInHeader() const { return fFoundInHeader; }
  void SetFoundInHeader(bool value) { fFoundInHeader = value; }

  void Init();
  void Assign(const TCommentedObject& source) override;
  // The set separator from "FIELD[;]", the message buffers.
  void Prep();
  // The executable form for the context, made once.
  void GetLoadedVar(IExpressionContext& context);
  void Prep_LoadVar(IExpressionContext& context);
  void Prep_Expression(IExpressionContext& context);
  void FindChildsVars(std::string_view expression, const std::vector<std::string>& varIds, TMDOVars& contextVars);
  enumResType GetRezType() const;

  // A header variable named after the tag (a to z upper-cased), with its value.
  static std::unique_ptr<TMDOVar> CreateFromHeader(std::string_view name, std::string_view value,
                                                   IExpressionContext* context);
  // The value of a header variable; other kinds ignore it. Texts longer than
  // the value buffers are cut to them.
  void SetValue(std::string_view value, IExpressionContext* context);

  // Slots 1 to 8; another index raises.
  TExtendedX87 GetAValueExtended(int index) const;
  void SetAValueExtended(int index, const TExtendedX87& value);

  std::string GetNodeCaption(int32_t index) const;
  std::string GetCaption() const override { return Id; }
  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcVar); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  std::optional<TEditControlDescr> AddControlEdit(int32_t index) override;
  void SetValueFromTree(int32_t index, std::string_view newText) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

 private:
  std::array<TExtendedX87, kSetSlots + 1> fAValueExtended{};
  bool fFromHeader = false;
  bool fFoundInHeader = false;
};

class TMDOVars : public TMDOList<TMDOVar> {
 public:
  explicit TMDOVars(TCommentedObject* owner);

  bool HasHeaderVars = false;

  TMDOVar* Add();
  TMDOVar* AddNew(std::unique_ptr<TMDOVar> var);
  std::unique_ptr<TMDOVar> Delete(int32_t index);
  std::unique_ptr<TMDOVar> Delete(const TMDOVar* var) { return Delete(IndexOf(var)); }
  TMDOVar* VarByID(std::string_view id, TOptionFindByStrIdSet options = {}) const;
  TMDOVar* VarByErrorCode(int32_t errorCode, TOptionFindByStrIdSet options = {}) const;
  // Appends copies of the source's variables; the list is not emptied.
  void Assign(const TCommentedObject& source) override;
  void Prep();
  std::vector<std::string> IdsAsArray() const;

  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcVars); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  void SetValueFromTree(int32_t, std::string_view) override {}
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;
};

// The row procedure of the VARS rows of old structure versions, which carry
// neither the kind nor the message output: the kind from the expression and
// the message code, and the codes -777 and -778 as -1.
void VarRowComplete(TMDOVar* var);

}  // namespace zavek
