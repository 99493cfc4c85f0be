#pragma once
// The compressor: packs files into one archive whose format follows the
// destination's extension (".zip" a zip, ".7z" a 7z, and the other formats
// the archive library writes). Every file lands at the archive's root under
// its bare name. Output carriers pack each data file into a zip of its own
// with Zip; the error report collects files with AddFile and packs them with
// Compress.
//
//   TShellZip zip;
//   zip.SetHandle(&windowQueue);            // start and end reach the window
//   zip.BeginProgress(size);
//   zip.Zip("/out/data.xml", "/out/data.xml.zip", size);
//   zip.EndProgress();
//
// A file's size goes into its entry before the data, so files over 4 GB get
// the zip's 64-bit extensions. The archive is written to a temporary sibling
// and renamed over the destination only when complete: a failed packing
// leaves no half archive behind.
#include <cstdint>
#include <string>
#include <vector>

namespace zavek {

class TMessageQueue;

// The start and end notifications of a packing, the same messages as those
// of an extraction; the start carries the 64-bit amount.
inline constexpr int kZipProgressBegin = 1025;
inline constexpr int kZipProgressEnd = 1027;

class TShellZip {
 public:
  void AddFile(const std::string& FileName) { fListToArc.push_back(FileName); }
  void Reset() { fListToArc.clear(); }
  const std::vector<std::string>& ListToArc() const { return fListToArc; }

  // Packs every listed file; the list stays. A destination of no format the
  // library writes fails without making a file; every library failure passes
  // on with the library's text.
  void Compress(const std::string& dstFileNamePath);
  // Packs the one file; the list is neither used nor changed. srcFileSize is
  // the caller's progress amount and takes no part in the packing.
  void Zip(const std::string& srcFileNamePath, const std::string& dstFileNamePath, int64_t srcFileSize);

  // Sent to Handle's owner and waited for (at once on the owner's thread);
  // nothing without a Handle.
  void BeginProgress(int64_t MaxValue);
  void EndProgress();
  // Recorded only: a packing that runs is finished, so the caller's file
  // is whole when it stops.
  void BreakProcessZip() { fBreakZip = true; }
  bool BreakRequested() const { return fBreakZip; }

  TMessageQueue* Handle() const { return fHandle; }
  void SetHandle(TMessageQueue* Value) { fHandle = Value; }

 private:
  void Pack(const std::vector<std::string>& Files, const std::string& Destination);

  bool fBreakZip = false;
  std::vector<std::string> fListToArc;
  TMessageQueue* fHandle = nullptr;
};

}  // namespace zavek
