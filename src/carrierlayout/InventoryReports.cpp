/*
 * Builds a report maker from a template and a style file in the forms folder, turning a standard
 * exception on the way into a log line and nullptr.
 */
#include "carrierlayout/InventoryReports.h"

#include "platform/FileIO.h"
#include "platform/ProgramLog.h"
#include "reports/TemplateReport.h"

namespace zavek {

std::unique_ptr<TMDReport> LoadInventoryReport(const std::string& FormsFolder, const std::string& TemplateName,
                                               const std::string& StyleName) {
  try {
    // Read first: a failure here ends the load before a report exists.
    const std::string style = ReadWholeFile(FormsFolder + StyleName);
    auto report = std::make_unique<TMDReport>();
    report->LoadReportTextFromFile(FormsFolder + TemplateName);
    report->UserVariables().AddUserVariable("CSS", style);
    return report;
  } catch (const std::exception& e) {
    LogText(e.what());
    return nullptr;
  }
}

}  // namespace zavek
