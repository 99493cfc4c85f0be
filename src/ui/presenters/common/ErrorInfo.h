#pragma once
// The list of files that cannot be linked to a data set ("Ошибка связывания
// данных"): a heading and one line per item. Changes nothing in the model.
#include <string>
#include <string_view>
#include <vector>

namespace zavek {

// The items of comma text as a string list writes it: split at the commas
// outside double quotes only (blanks do not split), the quotes taken away
// and a doubled quote inside them read as one. The callers end every item
// with a comma, so the last item is empty.
std::vector<std::string> SplitCommaText(std::string_view Text);

class TErrorInfoPresenter {
 public:
  static constexpr const char* kCaption = "Ошибка связывания данных";
  static constexpr const char* kOkText = "OK";

  TErrorInfoPresenter(std::string Heading, std::string_view Items)
      : FHeading(std::move(Heading)), FLines(SplitCommaText(Items)) {}

  const std::string& Heading() const { return FHeading; }
  const std::vector<std::string>& Lines() const { return FLines; }

 private:
  std::string FHeading;
  std::vector<std::string> FLines;
};

}  // namespace zavek
