#include "parsing/BlockDescriptor.h"

#include <algorithm>

#include "datafiles/MDEFileInfos.h"
#include "platform/Encoding.h"

namespace zavek {

#define ZAVEK_RULE "-----------------------------------------------------"
static_assert(sizeof(ZAVEK_RULE) - 1 == 53);

const TEnumPlaceBlockInfo enumPlaceBlockInfos[pbNoneEnd + 1] = {
    {pbStartFile, "\r\n" ZAVEK_RULE "\r\nНачало файла. Начало сбойного фрагмента:\r\n"},
    {pbStartRecBlock, "\r\n" ZAVEK_RULE "\r\nНачало блока записей. Начало сбойного фрагмента:\r\n"},
    {pbMiddleBegin, "\r\n" ZAVEK_RULE "\r\n<Rec RecID=\"%d\"...> ... </Rec> Начало сбойного фрагмента:\r\n"},
    {pbMiddleEnd, "\r\nКонец сбойного фрагмента <Rec RecID=\"%d\"...> ... </Rec>\r\n" ZAVEK_RULE},
    {pbEnd, "\r\nКонец сбойного фрагмента. Конец файла.\r\n" ZAVEK_RULE},
    {pbEndRecBlock, "\r\nКонец сбойного фрагмента. Конец блока записей.\r\n" ZAVEK_RULE},
    {pbNoneStart, "\r\n" ZAVEK_RULE "\r\nНачало сбойного фрагмента:\r\n"},
    {pbNoneEnd, "\r\nКонец сбойного фрагмента\r\n" ZAVEK_RULE},
};
#undef ZAVEK_RULE

TOperThreadBlockDescriptor::~TOperThreadBlockDescriptor() = default;

void TOperThreadBlockDescriptor::AllocateMemInBuf(int32_t BufSize) {
  fPrefault.Wait();
  // Large pages: every worker's buffer is filled whole by its first block,
  // and thousands of small-page faults per worker cost the pipeline more
  // system time than the single-threaded run spends on its one buffer. The
  // buffer reads as zeros (an empty text) until the first read, which ends
  // its bytes with a terminating zero; nothing is written here: a write
  // would clear a whole large page on the thread that makes the workers,
  // one worker after the other, before any block starts (PrefaultInBuf
  // clears them on a thread of its own).
  FBuffIn = AllocateLargeBuffer(static_cast<size_t>(BufSize > 0 ? BufSize : 1));
  FBuffLen = BufSize;
}

void TOperThreadBlockDescriptor::PrefaultInBuf(int64_t Bytes) {
  if (!FBuffIn) return;
  const auto room = static_cast<int64_t>(FBuffIn.get_deleter().Size);
  fPrefault.Start(FBuffIn.get(), static_cast<size_t>(std::clamp<int64_t>(Bytes, 0, room)));
}

void TOperThreadBlockDescriptor::DeferHead(std::shared_ptr<const TFileByteStream> File, int64_t Offset) {
  fHeadFile = std::move(File);
  fHeadOffset = Offset;
}

void TOperThreadBlockDescriptor::ReadDeferredHead() {
  if (!fHeadFile) return;
  const std::shared_ptr<const TFileByteStream> file = std::move(fHeadFile);
  fHeadFile.reset();
  const size_t want = static_cast<size_t>(std::max(FBuffLen, 0));
  char* buf = Buffer();
  if (file->ReadAt(buf, want, fHeadOffset) != want)
    throw EStreamError("Cannot read file: " + file->Path() + ": the file became shorter");
  buf[want] = 0;
}

std::string TOperThreadBlockDescriptor::FileName() const {
  if (!fFileInfo || !fFileInfo->Attrs()) return {};
  const TMDEFileAttributes* a = fFileInfo->Attrs();
  return a->TempFileName.empty() ? a->FullName() : a->TempFileName;
}

enumFormatFile TOperThreadBlockDescriptor::FileFmt() const {
  return fFileInfo && fFileInfo->Attrs() ? fFileInfo->Attrs()->FileFmt() : ffNONE;
}

enumPageCode TOperThreadBlockDescriptor::ReadPageCode() const {
  return fFileInfo && fFileInfo->Attrs() ? fFileInfo->Attrs()->PageCode() : pcNONE;
}

void TOperThreadBlockDescriptor::WritePageCode(enumPageCode APageCode) {
  if (fFileInfo && fFileInfo->Attrs()) fFileInfo->Attrs()->SetPageCode(APageCode);
}

int64_t TOperThreadBlockDescriptor::RealSizeBuff() const {
  if (!fEncoding) return FBuffLen;
  return CalculateOffsetLen(Buffer(), FBuffLen, *fEncoding);
}

bool TOperThreadBlockDescriptor::InDeprecatedZone() const {
  if (!fFileInfo || !fFileInfo->FTableAbnormalyEnd.load()) return false;
  const int32_t minBlock = fFileInfo->MinBlockTableAbnormalyEnd();
  return minBlock > 0 && minBlock < BlockNum;
}

void TOperThreadBlockDescriptor::CheckAbnomallyTableEnd(bool TableIsEnd) {
  if (!fFileInfo) return;
  // Workers report in any order: the flag only ever turns on.
  if (TableIsEnd && !IsLast) fFileInfo->FTableAbnormalyEnd.store(true);
  if (fFileInfo->FTableAbnormalyEnd.load()) fFileInfo->SetMinBlockTableAbnormalyEnd(static_cast<int32_t>(BlockNum));
}

}  // namespace zavek
