#include "metadata/cfg/MDCheckContext.h"

#include "Common/kernel/BuffList.h"
#include "rules/ExpressionContext.h"
#include "rules/RuleParser.h"

namespace zavek {

namespace {

// The scratch buffers a design-time context is built with; the checks never
// run a program.
class TCheckBuffList final : public IBuffList {
 public:
  TCheckBuffList(int32_t size, int32_t count) : FList(size, count) {}
  char* BuffFirst() override { return FList.BuffFirst(); }
  char* BuffNext() override { return FList.BuffNext(); }

 private:
  TBuffList FList;
};

class TDescription final : public IContextDescription {
 public:
  TDescription(std::string id, std::vector<TMDCheckField> fields) : FId(std::move(id)), FFields(std::move(fields)) {}
  std::string Id() const override { return FId; }
  std::vector<TContextFieldDescription> Fields() const override {
    std::vector<TContextFieldDescription> out;
    out.reserve(FFields.size());
    for (const TMDCheckField& f : FFields) out.push_back({f.Id, f.NPP, f.Field, nullptr, f.TypeField});
    return out;
  }
  TArrayOfString IndexIds() const override { return {}; }
  // Only names and syntax are examined: neither the separator nor the DBMS.
  char DecimalSep() const override { return '.'; }
  enumTypeSUBD SUBD() const override { return tsubdNONE; }

 private:
  std::string FId;
  std::vector<TMDCheckField> FFields;
};

class TLists final : public IContextItemLists {
 public:
  explicit TLists(TMDCheckLists lists) : FLists(std::move(lists)) {}
  const void* VarById(std::string_view id) const override { return FLists.VarById(id); }
  const void* ConstById(std::string_view id) const override { return FLists.ConstById(id); }
  const void* RuleById(std::string_view id) const override { return FLists.RuleById(id); }
  TArrayOfString VarIds() const override { return FLists.VarIds(); }
  // The value kinds of constants are known to the run-time only.
  bool ConstIsAccount(std::string_view) const override { return false; }
  int32_t ItemMaxLength(const TExpressionItem&, const std::string*) const override { return 0; }

 private:
  TMDCheckLists FLists;
};

}  // namespace

class TMDCheckContext::TImpl {
 public:
  TImpl(std::string datasetId, std::vector<TMDCheckField> fields, TMDCheckLists lists)
      : Description(std::move(datasetId), std::move(fields)),
        Lists(std::move(lists)),
        Context([](int32_t size, int32_t count) { return std::make_unique<TCheckBuffList>(size, count); }) {}
  TDescription Description;
  TLists Lists;
  TExpressionContext Context;
};

TMDCheckContext::TMDCheckContext(std::string datasetId, std::vector<TMDCheckField> fields, TMDCheckLists lists,
                                 const TMDOErrors* errors, const TArrayOfString& hdrVarsPrfxs)
    : FImpl(std::make_unique<TImpl>(std::move(datasetId), std::move(fields), std::move(lists))), FErrors(errors) {
  TExpressionContext& c = FImpl->Context;
  c.FieldsPrep_DS(FImpl->Description);
  c.Lists = &FImpl->Lists;
  c.Errors = errors;
  c.SetMDHdrVarsPrfxs(hdrVarsPrfxs);
}

TMDCheckContext::~TMDCheckContext() = default;

bool TMDCheckContext::SyntaxCheck(std::string_view expression, std::string& errMsg, bool concatOnly) {
  return RuleSyntaxCheck(expression, errMsg, &FImpl->Context, concatOnly);
}

bool TMDCheckContext::SprBuild(std::string_view expression, bool concatOnly, std::vector<const void*>& vars) {
  TExpressionSpr spr;
  const bool ok = ExpressionSprBuild(expression, &FImpl->Context, spr, concatOnly);
  vars = spr.Vars;
  return ok;
}

bool TMDCheckContext::FieldNameValid(std::string_view fieldName, std::string& errMsg) {
  return FImpl->Context.FieldNameValid(fieldName, errMsg, {});
}

bool TMDCheckContext::FieldNameExist(std::string_view fieldName) { return FImpl->Context.FieldNameExist(fieldName); }

std::string TMDCheckContext::StripBrackets(std::string_view id) { return IdStripBrackets(id); }

}  // namespace zavek
