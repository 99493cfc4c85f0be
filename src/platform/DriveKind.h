#pragma once
// What kind of drive holds a path: a session folder on a fixed drive can be
// linked to, one on a drive that may go away (removable, network, optical)
// must be copied. The kind comes from the file system's type and the block
// device's removable flag.
#include <string>

namespace zavek {

enum TDriveKind { dkUnknown, dkFixed, dkRemovable, dkNetwork, dkOptical };

// dkUnknown when the path cannot be read.
TDriveKind DriveKindOf(const std::string& path);

}  // namespace zavek
