// The caption table of the file formats and the date and time formats by file
// format. A DBF time carries its date part too.
#include "datafiles/FormatFile.h"

namespace zavek {
namespace {

constexpr TenumFormatFileInfo kFormatFileInfos[] = {
    {ffTXT, ".TXT", "TXT"},
    {ffDBF, ".DBF", "DBF"},
    {ffXML, ".XML", "XML"},
    {ffNONE, "", "NONE"},
    {ffUNKNOWN, "", "UNKNOWN"},
};

constexpr TDTFormatByFormatFileKOInfo kDTFormats[] = {
    {ffTXT, "dd.mm.yyyy", "hh:nn:ss.zzz", "dd.mm.yyyy hh:nn:ss.zzz"},
    {ffDBF, "yyyymmdd", "yyyymmddhh:nn:ss.zzz", "yyyymmddhh:nn:ss.zzz"},
    {ffXML, "dd.mm.yyyy", "hh:nn:ss.zzz", "dd.mm.yyyy hh:nn:ss.zzz"},
    {ffNONE, "", "", ""},
    {ffUNKNOWN, "", "", ""},
};

}  // namespace

std::span<const TenumFormatFileInfo> enumFormatFileInfos() { return kFormatFileInfos; }
std::span<const TDTFormatByFormatFileKOInfo> DTFormatByFormatFileKOInfos() { return kDTFormats; }

}  // namespace zavek
