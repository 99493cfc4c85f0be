#pragma once
// The two inventory report makers of output carriers: "invtempled.dat" (the
// electronic inventory, "attachED.html") and "invtemplvnd.dat" (the format
// description of an electronic-information data set, "attachEXP_<name>.html"),
// each with its style file, which the templates take in as the user variable
// "CSS".
#include <memory>
#include <string>

namespace zavek {

class TMDReport;

inline constexpr const char* kInventoryTemplateED = "invtempled.dat";
inline constexpr const char* kInventoryStyleED = "invtempled_css.dat";
inline constexpr const char* kInventoryTemplateExpansion = "invtemplvnd.dat";
inline constexpr const char* kInventoryStyleExpansion = "invtemplvnd_css.dat";

// The report maker of the template and its style file in the forms folder
// (given with its delimiter); nullptr when either cannot be loaded.
std::unique_ptr<TMDReport> LoadInventoryReport(const std::string& FormsFolder, const std::string& TemplateName,
                                               const std::string& StyleName);

}  // namespace zavek
