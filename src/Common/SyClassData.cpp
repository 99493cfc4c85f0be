#include "Common/SyClassData.h"

#include <vector>

#include "Common/SyRegistry.h"
#include "platform/AsciiCase.h"
#include "platform/StrFormat.h"

namespace zavek {

ISyTreeNode& TSyClassPropertyProviderVariantType::Tree() {
  return EnsureSyRegistry().Root().GetNodeByName("ClassData");
}

TSyValue TSyClassPropertyProviderVariantType::GetProperty(const TSyValue& V, std::string_view Name) {
  TSyValue out;
  if (!EnsureSyRegistry().ValueOf(V, Name, out))
    throw EVariantDispatchError(StrFormat("Method '%.*s' not supported by automation object", int(Name.size()),
                                          Name.data()));
  return out;
}

void TSyClassPropertyProviderVariantType::SetProperty(const TSyValue& V, std::string_view Name, const TSyValue& X) {
  if (X.VType() == varOleStr && X.RawText().empty()) {
    EnsureSyRegistry().Define(V, Name, TSyValue::FromText(std::string()));
    return;
  }
  EnsureSyRegistry().Define(V, Name, X);
}

TSyValue TSyClassPropertyProviderVariantType::DoFunction(const TSyValue& V, std::string_view Name,
                                                         std::span<TSyValue> Args) {
  std::vector<TSyValue> all;
  all.reserve(Args.size() + 1);
  all.push_back(V);
  all.insert(all.end(), Args.begin(), Args.end());
  TSyValue result = SyInvokeMethod(EnsureSyRegistry(), Name, all);
  for (size_t i = 0; i < Args.size(); ++i) Args[i] = std::move(all[i + 1]);
  return result;
}

TSyValue SyInvokeMethod(TSyObject& Instance, std::string_view MethodName, std::span<TSyValue> Arguments) {
  const TSyMethodInfo* method = nullptr;
  for (TSyClass c = Instance.ClassType(); c && !method; c = c->Parent)
    for (const TSyMethodInfo& m : c->Methods)
      if (AsciiSameText(m.Name, MethodName)) {
        method = &m;
        break;
      }
  if (!method) return {};
  if (Arguments.size() != method->Params.size())
    throw EVariantDispatchError(StrFormat("Invalid number of parameters for method '%s'", method->Name));
  std::vector<TSyValue> args;
  args.reserve(Arguments.size());
  for (size_t i = 0; i < Arguments.size(); ++i) args.push_back(Arguments[i].CastTo(method->Params[i].Type));
  TSyValue result = method->Invoke(Instance, args);
  for (size_t i = 0; i < Arguments.size(); ++i)
    if (method->Params[i].IsOut) Arguments[i] = std::move(args[i]);
  return result;
}

}  // namespace zavek
