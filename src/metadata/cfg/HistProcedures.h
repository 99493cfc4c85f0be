#pragma once
// The check and apply procedures that the CFG structure versions attach to
// their attributes and rows. The procedures belong to the model classes; the
// versions name them by identifier, and one binding table turns an
// identifier into a call. A CFG object reaches an apply procedure as a
// TCommentedObject: the binding checks its class before the procedure sees
// it, so a wrong object gets the procedure's own message, never a blind cast.
//
//   std::string why;
//   if (!MDICheckValue(attr.CheckFunc, value, why)) ...   // a finding
//   MDIApplyValue(attr.ApplyProc, value, &field);          // raises on failure
#include <cstdint>
#include <string>
#include <string_view>

namespace zavek {

class TCommentedObject;

// Every procedure a structure version names.
enum class TMDIProc : uint8_t {
  None,
  // Variables, rules, external fields.
  VarRowComplete,
  RuleVarIdOutListApply,
  CheckKOFieldSynonyms,
  ParseKOFieldSynonyms,
  // Data-set fields.
  ApplySetLegalValue1,
  ApplySetLegalValue2,
  ApplyNeDopZnach1,
  ApplyNeDopZnach2,
  ApplySetIgnoreSVal1,
  ApplySetIgnoreSVal2,
  ApplyVariantValueByName,
  ApplyVariantValue,
  ApplyVariantValueAnyType,
  // Data sets and session information.
  ApplyOutDirectAttr,
  CheckDefSessionName,
  // File settings.
  CheckDateFormatA1,
  CheckTimeFormatA1,
  CheckDtTmFormatA1,
  CheckDateFormatA2,
  CheckTimeFormatA2,
  CheckDtTmFormatA2,
  ApplyDateFormatA1,
  ApplyTimeFormatA1,
  ApplyDtTmFormatA1,
  ApplyDateFormatA2,
  ApplyTimeFormatA2,
  ApplyDtTmFormatA2,
  ApplyDecimalSepA1,
  ApplyXSDFileNames1,
  // Message descriptions.
  ApplyCriticalESDNumeric,
  ApplyCriticalEVINumeric,
  ApplyCriticalESD,
  ApplyCriticalEVI,
};
inline constexpr int MDIProcCount = static_cast<int>(TMDIProc::ApplyCriticalEVI) + 1;

// What a procedure is called for: a value check, the apply of one value, or
// the completion of a whole row's object.
enum TMDIProcKind : uint8_t { mdiProcNone, mdiProcCheck, mdiProcApply, mdiProcRow };

// AtrVal is the value as read (windows-1251); ErrMsg (UTF-8) says why a
// value is refused.
using TMDIAttrVerValCheckFunc = bool (*)(std::string_view AtrVal, std::string& ErrMsg);
using TMDIAttrVerValApplyProc = void (*)(std::string_view AtrVal, TCommentedObject* TrgObj);
using TMDIObjVerApplyProc = void (*)(TCommentedObject* SrcObj, TCommentedObject* TrgObj);

struct TMDIProcInfo {
  TMDIProc Id;
  const char* Name;
  TMDIProcKind Kind;
  const char* Target;  // the model class the procedure works on
  // The adapter of the kind, or nullptr while the model class is not built.
  TMDIAttrVerValCheckFunc Check;
  TMDIAttrVerValApplyProc Apply;
  TMDIObjVerApplyProc Row;
};

const TMDIProcInfo& MDIProcInfo(TMDIProc id);
bool MDIProcBound(TMDIProc id);

// Calls the procedure; None accepts every value and applies nothing. A
// procedure of another kind, or one whose model class is not built, raises
// "Процедура "%s" не подключена." (its name).
[[nodiscard]] bool MDICheckValue(TMDIProc id, std::string_view AtrVal, std::string& ErrMsg);
void MDIApplyValue(TMDIProc id, std::string_view AtrVal, TCommentedObject* TrgObj);
void MDIApplyRow(TMDIProc id, TCommentedObject* SrcObj, TCommentedObject* TrgObj);

}  // namespace zavek
