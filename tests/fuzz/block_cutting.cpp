// Data files through the file visor's block cutting. The first byte chooses
// the format (text, DBF, XML) and the declared code page, the second the
// block size and the header length; the rest is the file, byte-order mark
// and all. Whatever the bytes, the cutting ends, hands out no block longer
// than asked, fails only with the program's own exceptions, and cuts the
// same blocks whether it reads each block at once or leaves the block's
// bytes in the file for its worker.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "vocabulary/Exceptions.h"
#include "session/FileVisor.h"

using namespace zavek;

namespace {

class THost final : public IFVisorHost {
 public:
  void FileSelected(int32_t, TMDEFileInfo&) override {}
  TFVisorFormat FileFormat(TMDEFileInfo&) override { return Format; }
  TFVisorHeader ReadFileHeader(TOperThreadBlockDescriptor& Block, enumPageCode) override {
    TFVisorHeader h;
    h.Position = std::min<int64_t>(HeaderLen, Block.BuffLen());
    h.Valid = h.Position > 0;
    h.Empty = !h.Valid;
    h.DBFRecordLen = DBFRecordLen;
    return h;
  }
  void EncodingError(TMDEFileInfo&) override {}
  bool StopExec() override { return false; }

  TFVisorFormat Format;
  int64_t HeaderLen = 0;
  int32_t DBFRecordLen = 0;
};

class TScratch {
 public:
  TScratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zavek_cut_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) fuzz::Fail("no scratch folder");
    Path = pattern + "/";
  }
  ~TScratch() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  std::string Path;
};

constexpr enumPageCode kPages[] = {pcWIN1251, pcDOS866, pcUTF16LE, pcUTF16BE, pcUTF8};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1 << 16)) return 0;
  const std::string_view bytes = fuzz::Bytes(data + 2, size - 2);
  THost host;
  host.Format.Fmt = static_cast<enumFormatFile>(data[0] % 3);
  host.Format.DeclaredPage = kPages[(data[0] / 3) % 5];
  host.Format.RowDelim = (data[0] & 0x80) ? "\n" : "\r\n";
  host.Format.RowTagName = "Rec";
  host.Format.TableTagName = "TABLE";
  host.DBFRecordLen = data[1] % 7;
  host.HeaderLen = (data[1] >> 3) % 4 == 0 ? 0 : data[1] % 40;
  const int32_t blockSize = 8 + (data[1] % 61);

  TScratch scratch;
  const std::string name = scratch.Path + "data.bin";
  std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The blocks handed out, each with its flags and bytes, or "!" for a
  // failure with the program's own exception.
  const auto cut = [&](bool defer) {
    TMDEFileInfos files;
    TMDEFileInfo* file = files.Add();
    file->Attrs()->SetFullName(name);
    file->Attrs()->SetFileName("data.bin");
    file->Attrs()->FileSize = static_cast<int64_t>(bytes.size());
    TOperThreadFVisor visor(files, host, scratch.Path);
    visor.SetDeferHeads(defer);
    TOperThreadBlockDescriptor block;
    block.AllocateMemInBuf(blockSize + 1);
    TFailedBlockFileWriter writer(scratch.Path);
    std::vector<std::string> trace;
    // Each call hands out at least one byte or ends the file.
    const size_t limit = bytes.size() + 8;
    for (size_t calls = 0;; ++calls) {
      if (calls > limit) fuzz::Fail("the cutting does not advance");
      block.SetBuffLen(blockSize);
      bool good = false;
      const bool done = fuzz::Completes([&] {
        good = visor.GetBlock(block, writer);
        // What the worker does first with a block left in the file.
        block.ReadDeferredHead();
      });
      if (done && block.BuffLen() > blockSize) fuzz::Fail("block longer than asked");
      const std::string_view got(block.BuffIn(), static_cast<size_t>(std::max(block.BuffLen(), 0)));
      if (done && good && !block.IsLast && host.Format.Fmt == ffTXT && !got.ends_with(host.Format.RowDelim))
        fuzz::Fail("text block not ending on a record");
      trace.push_back(done ? std::string(good ? "+" : "-") + (block.IsLast ? "L" : "") + std::string(got) : "!");
      writer.CloseFile(false);
      if (!visor.HasInfo() && !visor.HasNextInfo()) break;
    }
    return trace;
  };
  // Leaving a block's bytes in the file for its worker cuts the file as
  // reading them at once does.
  if (cut(false) != cut(true)) fuzz::Fail("deferred cutting differs");
  return 0;
}
