#include "session/HeaderVars.h"

#include <span>

#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOInstances.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "rules/ExpressionContext.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEOperation.h"
#include "runtime/MDERules.h"
#include "session/MainDataSetKO.h"

namespace zavek {

namespace {

// A header value into the context's variable of that name, made when the
// expressions do not know it; a variable met again keeps its one entry.
void SetHeaderVar(TMDEVars& Vars, const std::string& Name, std::string_view Value, IExpressionContext& Context) {
  TMDOVars* model = Context.Vars();
  if (!model) return;
  if (TMDOVar* known = model->VarByID(Name)) {
    known->SetValue(Value, &Context);
    known->SetFoundInHeader(true);
    return;
  }
  Vars.AddNew(Name, Value, Context);
}

// The header variables of the context that the file's header did not give.
void MissingHeaderVars(IExpressionContext* Context, std::string& List) {
  TMDOVars* vars = Context ? Context->Vars() : nullptr;
  for (int32_t i = 0; vars && i < vars->GetCount(); ++i) {
    const TMDOVar& v = *vars->Items(i);
    if (!v.FromHeader() || v.FoundInHeader()) continue;
    if (!List.empty()) List += ", ";
    List += Cp1251ToUtf8(v.Id);
  }
}

// Every header variable of the context back to no value.
void ForgetHeaderVars(IExpressionContext* Context) {
  TMDOVars* vars = Context ? Context->Vars() : nullptr;
  for (int32_t i = 0; vars && i < vars->GetCount(); ++i) {
    TMDOVar& v = *vars->Items(i);
    if (!v.FromHeader()) continue;
    v.SetFoundInHeader(false);
    v.SetValue({}, Context);
  }
}

}  // namespace

std::string PrepareHeaderVARS(TMDEOperation& Operation, TMDEFileInfo& File) {
  TMDEDataSetsKO& kos = Operation.DataSetsKO();
  TMDEDataSets& dss = Operation.DataSets();
  if (kos.Count() == 0 || dss.Count() == 0) return {};
  const TMDOFileSetting* fs = FileSettingOf(*kos.Items(0));
  if (!fs || fs->MDBlockName.empty()) return {};
  TMDEDataSet& ds = *dss.Items(0);
  IExpressionContext* own = ds.Context.get();
  IExpressionContext* instance = ds.Instance.Context.get();
  // A variable the previous file's header gave has no value in this file
  // unless its header gives one too.
  ForgetHeaderVars(own);
  ForgetHeaderVars(instance);

  std::string block = fs->MDBlockName;
  AsciiUpperInPlace(block.data(), block.size());
  const std::string within = "/" + block + "/";
  TMDEFileInfoHDR& h = File.FileInfoHDR();
  const std::span<const std::string> keys = h.GetDictKeys();
  for (size_t i = 0; i < keys.size(); ++i) {
    const size_t at = keys[i].find(within);
    if (at == std::string::npos) continue;
    std::string rest;
    for (char c : std::string_view(keys[i]).substr(at + within.size())) {
      if (c == '@') continue;
      // Our header paths part their steps by "/" where the names keep "_".
      rest += c == '\\' || c == '/' ? '_' : c;
    }
    const std::string name = "$" + block + "_" + rest;
    const char* value = h.GetDictIndexVal(static_cast<int>(i));
    const std::string_view text = value ? std::string_view(value) : std::string_view();
    if (own) SetHeaderVar(ds.Vars, name, text, *own);
    if (instance) SetHeaderVar(ds.Instance.Vars(), name, text, *instance);
  }
  std::string missing;
  MissingHeaderVars(own, missing);
  MissingHeaderVars(instance, missing);
  return missing;
}

}  // namespace zavek
