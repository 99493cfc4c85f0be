#include "platform/DriveKind.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <fstream>

namespace zavek {

namespace {

// File system types (statfs f_type) of shared and optical media.
constexpr unsigned long kNetworkTypes[] = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x73757245,  // Coda
    0x5346414F,  // AFS
    0x01021997,  // 9P
    0x65735546,  // FUSE (sshfs and other remote mounts)
};
constexpr unsigned long kOpticalTypes[] = {
    0x9660,      // ISO 9660
    0x15013346,  // UDF
};

template <size_t N>
bool OneOf(unsigned long type, const unsigned long (&types)[N]) {
  for (unsigned long t : types)
    if (t == type) return true;
  return false;
}

// The block device's removable flag; a partition has it on its disk, one
// folder up.
bool RemovableDevice(dev_t device) {
  const std::string base = "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
  for (const char* at : {"/removable", "/../removable"}) {
    std::ifstream in(base + at);
    char flag = 0;
    if (in >> flag) return flag == '1';
  }
  return false;
}

}  // namespace

TDriveKind DriveKindOf(const std::string& path) {
  struct statfs fs {};
  struct stat st {};
  if (::statfs(path.c_str(), &fs) != 0 || ::stat(path.c_str(), &st) != 0) return dkUnknown;
  const auto type = static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFul;
  if (OneOf(type, kNetworkTypes)) return dkNetwork;
  if (OneOf(type, kOpticalTypes)) return dkOptical;
  return RemovableDevice(st.st_dev) ? dkRemovable : dkFixed;
}

}  // namespace zavek
