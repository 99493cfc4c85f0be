#include "metadata/model/ExpressionEngine.h"

#include <utility>

#include "platform/Exception.h"
#include "vocabulary/EnumText.h"

namespace zavek {

namespace {

IExpressionTranslator* gTranslator = nullptr;
IPiCodeLoader* gLoader = nullptr;

constexpr std::string_view kTokenSeparators = " +()=/*<>-,\\{}[]!@`?|^#&";
static_assert(kTokenSeparators.size() == 24);

}  // namespace

IExpressionTranslator* SetExpressionTranslator(IExpressionTranslator* translator) {
  return std::exchange(gTranslator, translator);
}
IExpressionTranslator* ExpressionTranslator() { return gTranslator; }
IPiCodeLoader* SetPiCodeLoader(IPiCodeLoader* loader) { return std::exchange(gLoader, loader); }
IPiCodeLoader* PiCodeLoader() { return gLoader; }

void RaiseNoExpressionEngine() {
  throw Exception("Транслятор выражений и загрузчик пи-кода не подключены: выражение не может быть скомпилировано.");
}

bool IsPolishExpression(std::string_view expression) {
  const std::string_view t = TrimControl(expression);
  if (t.size() < 2) return false;
  if (std::string_view("*/+-<>=!|&^").find(t[0]) == std::string_view::npos) return false;
  return t[0] != '-' || t[1] == '-';
}

std::vector<std::string_view> ExpressionTokens(std::string_view expression) {
  std::vector<std::string_view> tokens;
  size_t start = 0;
  for (size_t i = 0; i <= expression.size(); ++i) {
    if (i < expression.size() && kTokenSeparators.find(expression[i]) == std::string_view::npos) continue;
    if (i > start) tokens.push_back(expression.substr(start, i - start));
    start = i + 1;
  }
  return tokens;
}

}  // namespace zavek
