/*
 * Builds a rule-engine evaluation context for one level and forwards the checker's questions about
 * syntax and names to it. Each constructor first lets TImpl bind the level's lists, then wraps the
 * model object in a description or an operation and prepares the field list from it, so the
 * methods can be called as soon as construction ends. The level's pointers are kept, not what they
 * point to, so the lists must outlive this object.
 */
#include "metadata/cfg/MDCheckContext.h"

#include "Common/kernel/BuffList.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "rules/ExpressionContext.h"
#include "rules/ModelEngine.h"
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

}  // namespace

class TMDCheckContext::TImpl {
 public:
  explicit TImpl(const TMDCheckLevel& level)
      : Lists(level.Vars, level.Consts, level.Rules),
        Context([](int32_t size, int32_t count) { return std::make_unique<TCheckBuffList>(size, count); }) {
    ContextBindModel(Context, Lists, level.Vars, level.Rules);
    Context.Errors = level.Errors;
    Context.SetMDHdrVarsPrfxs(level.HdrVarsPrfxs);
  }
  // The member order matters: the context is declared last, so it is destroyed first, while the
  // lists and the description or operation it was prepared from still exist.
  TModelItemLists Lists;
  // What the field list was prepared from; declared before the context so
  // that it outlives it.
  std::unique_ptr<IContextDescription> Description;
  // Filled only by the operation constructor, as Description is only by the two data set
  // constructors; the other one stays null.
  std::unique_ptr<IContextOperation> Operation;
  TExpressionContext Context;
};

// Only names and syntax are examined: neither the separator nor the DBMS of
// a data set matters here.
TMDCheckContext::TMDCheckContext(const TMDODataset& dataset, TMDCheckLevel level)
    : FImpl(std::make_unique<TImpl>(level)), FErrors(level.Errors) {
  FImpl->Description = std::make_unique<TModelDataSetDescription>(dataset, '.', tsubdNONE);
  FImpl->Context.FieldsPrep_DS(*FImpl->Description);
}

TMDCheckContext::TMDCheckContext(const TMDODatasetKO& datasetKO, TMDCheckLevel level)
    : FImpl(std::make_unique<TImpl>(level)), FErrors(level.Errors) {
  FImpl->Description = std::make_unique<TModelDataSetKODescription>(datasetKO, tsubdNONE);
  FImpl->Context.FieldsPrep_KO(*FImpl->Description);
}

TMDCheckContext::TMDCheckContext(const TMDOOperation& operation, const TMDOMetadata& root, TMDCheckLevel level)
    : FImpl(std::make_unique<TImpl>(level)), FErrors(level.Errors) {
  FImpl->Operation = std::make_unique<TModelOperation>(operation, root);
  FImpl->Context.FieldsPrep_OP(*FImpl->Operation);
}

// Defaulted here, where TImpl is complete, because unique_ptr cannot delete a type that is only
// declared, as it is in the header.
TMDCheckContext::~TMDCheckContext() = default;

bool TMDCheckContext::SyntaxCheck(std::string_view expression, std::string& errMsg, bool concatOnly) {
  return RuleSyntaxCheck(expression, errMsg, &FImpl->Context, concatOnly);
}

bool TMDCheckContext::SprBuild(std::string_view expression, bool concatOnly, std::vector<const void*>& vars) {
  TExpressionSpr spr;
  const bool ok = ExpressionSprBuild(expression, &FImpl->Context, spr, concatOnly);
  // Overwritten on failure too, so a caller must look at the result before relying on the list.
  vars = spr.Vars;
  return ok;
}

bool TMDCheckContext::FieldNameValid(std::string_view fieldName, std::string& errMsg) {
  return FImpl->Context.FieldNameValid(fieldName, errMsg, {});
}

bool TMDCheckContext::FieldNameExist(std::string_view fieldName) { return FImpl->Context.FieldNameExist(fieldName); }

std::string TMDCheckContext::StripBrackets(std::string_view id) { return IdStripBrackets(id); }

}  // namespace zavek
