/*
 * Turns the session's error statistics into text in windows-1251, one block per statistics entry,
 * and saves it; TLoggerStatsInfos::SaveToFile is a shortcut that builds a saver over itself.
 */
#include "logging/LoggerStatInfoSaver.h"

#include "logging/LoggerStats.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"

namespace zavek {

namespace {

// A line with an empty text writes nothing, not even its line break.
void AddLine(std::string& out, const std::string& utf8) {
  if (utf8.empty()) return;
  out += Utf8ToCp1251(utf8);
  out += "\r\n";
}

}  // namespace

std::string TLoggerStatInfoSaver::Text() {
  std::string out;
  for (int32_t i = 0; i < FLSI.Count(); ++i) {
    TLoggerStat02Info& info = FLSI.Stat02InfoByIndex(i);
    AddLine(out, "OPERID = \"" + info.OperID + "\", DATASETID = \"" + info.DSetID + "\"");
    for (const auto& e : info.Errors) {
      std::string line = "ErrorCode = " + std::to_string(e->ErrorCode) +
                         ", Count = " + std::to_string(e->ErrorCountFULL()) + " ( ";
      // Runs over the enum values from empNesootv to empPreduprS in order and uses each as an
      // index into the table of short codes, so both must keep the same order. The space goes
      // before every prefix but the first.
      for (int p = empNesootv; p <= empPreduprS; ++p) {
        if (p > empNesootv) line += ' ';
        line += enumErrorMsgPrefixInfos[p].CodeShort;
        line += '=';
        line += std::to_string(e->PrefixCountFULL(static_cast<enumErrorMsgPrefix>(p)));
      }
      AddLine(out, line + " )");
    }
  }
  return out;
}

void TLoggerStatInfoSaver::SaveToFile(const std::string& FName) {
  // The text is complete before the file object exists, so a failure while building it touches no
  // file.
  const std::string text = Text();
  TAtomicFile file(FName);
  try {
    file.Write(text);
  } catch (...) {
    RaiseWrapped("Сбой сохранения текста в файл.");
  }
  file.Commit();
}

void TLoggerStatsInfos::SaveToFile(const std::string& FName) { TLoggerStatInfoSaver(*this).SaveToFile(FName); }

}  // namespace zavek
