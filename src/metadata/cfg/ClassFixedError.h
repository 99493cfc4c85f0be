#pragma once
// The application's list of failures of database work, which the upload
// writers, the CFG checks and an automation client read: one record per
// text, and a text added again right after itself counts up instead of
// making a second record.
//
//   TClassFixedError list;
//   TScopedInstall<IClassFixedError*> installed(&SetErrorListFromBD, &list);
//   ErrorListFromBD()->Add(e.what(), "ESQLBDException");
//   last = list.Strings(list.Count() - 1);
//
// The application object owns the program's list and installs it; until it
// does (and in runs without it) failures go to the program log only. Every
// member takes the list's lock, so the computing threads of a run add to it
// while another thread reads.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace zavek {

// One failure: its text, how many times in a row it was added, and the name
// of the exception class that carried it.
struct FixedErrorSQL {
  std::string ErrorText;
  int32_t ErrorCount = 0;
  std::string ErrorClassName;

  bool operator==(const FixedErrorSQL&) const = default;
};

// The face of the list for the areas that report into it.
class IClassFixedError {
 public:
  virtual ~IClassFixedError() = default;
  virtual void Add(const std::string& text, const std::string& className) = 0;
  virtual int32_t Count() const = 0;
  // The text of the record at index; an index outside the list raises.
  virtual std::string Strings(int32_t index) const = 0;
};

// Installs the program's list (null: none); returns the one it replaces.
IClassFixedError* SetErrorListFromBD(IClassFixedError* list);
// The installed list, or null.
IClassFixedError* ErrorListFromBD();

class TClassFixedError final : public IClassFixedError {
 public:
  // A text equal to the last record's counts that record up (its class name
  // stays); any other text appends a record counted once.
  void Add(const std::string& Value, const std::string& Type) override;
  int32_t Count() const override;
  std::string Strings(int32_t Index) const override;
  // A copy of the record at Index; an index outside the list raises.
  FixedErrorSQL FixedError(int32_t Index) const;
  // Every record's text in order, one a line ("\r\n"), the whole with the
  // blanks and control characters at its ends removed.
  std::string Text() const;
  void Clear();
  // The automation name of Clear.
  void ClearList() { Clear(); }

 private:
  const FixedErrorSQL& At(int32_t index) const;

  mutable std::mutex FLock;
  std::vector<FixedErrorSQL> fFixedError;
};

}  // namespace zavek
