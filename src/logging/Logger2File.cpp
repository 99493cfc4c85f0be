/*
 * Builds the names of the logger files, puts validator messages on one line, and walks an
 * operation's file list by part and by state on disk. A name is only text here: nothing is created
 * or opened. The iterator asks the disk afresh at each step, so two walks over the same list can
 * give different files.
 */
#include "logging/Logger2File.h"


#include "platform/Exception.h"
#include "platform/Files.h"

namespace zavek {

std::string Logger2FileName(const std::string& TempFolder, int64_t FileNumber, int OperPosition,
                            std::string_view OperTypeCode, TLogger2PartType PartType, std::string_view Name) {
  // The range is checked before the part indexes Logger2PartTypeInfos below.
  if (PartType == lptUnknown || PartType >= kLogger2PartTypeCount)
    throw Exception("Неопределенный вид части протокола.");
  std::string s = TempFolder;
  if (!s.empty() && s.back() != '/') s += '/';
  s += "L2_" + std::to_string(FileNumber) + "_" + std::to_string(OperPosition) + "_";
  s += OperTypeCode;
  s += '_';
  s += Logger2PartTypeInfos[PartType].Code;
  if (!Name.empty()) {
    s += '_';
    s += Name;
  }
  s += ".LOG";
  return s;
}

std::string Logger2XsdMessage(std::string_view Msg) {
  std::string s;
  s.reserve(Msg.size());
  for (size_t i = 0; i < Msg.size(); ++i) {
    if (Msg[i] == '\r' && i + 1 < Msg.size() && Msg[i + 1] == '\n') {
      s += ' ';
      ++i;
    } else {
      s += Msg[i];
    }
  }
  // One blank goes, then one dot: "Bad value.\r\n" has become "Bad value. " and ends as "Bad
  // value".
  if (!s.empty() && s.back() == ' ') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

TLogger2File& TLogger2FileList::Add(std::unique_ptr<TLogger2File> File) {
  // The list holds pointers, so the returned reference survives later additions and ends with
  // Clear.
  FList.push_back(std::move(File));
  return *FList.back();
}

namespace {

bool PassesFilter(const std::string& fileName, TLogger2FileFilter filter) {
  if (filter == lfAll) return true;
  TFileStatus st;
  // A failed Stat and a directory both count as not existing.
  const bool exists = Files().Stat(fileName, st).Ok() && st.Kind == TFileKind::File;
  switch (filter) {
    case lfNotExists:
      return !exists;
    case lfExists:
      return exists;
    case lfExistsEmpty:
    case lfExistsNotEmpty: {
      if (!exists) return false;
      return (st.Size == 0) == (filter == lfExistsEmpty);
    }
    default:
      return true;
  }
}

}  // namespace

bool TLogger2FilesIterator::MoveNext() {
  while (++Index < FList.Count()) {
    const TLogger2File* f = FList.Item(Index);
    if (!f) continue;
    if (!FL2PT.Empty() && !FL2PT.Contains(f->PartType())) continue;
    if (PassesFilter(f->FileName(), FL2FF)) return true;
  }
  return false;
}

TLogger2File& TLogger2FilesIterator::Current() const { return *FList.Item(Index); }

}  // namespace zavek
