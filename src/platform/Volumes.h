// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Mounted volumes and the facts the footage-folder detection needs about their disks, read from
// /proc/self/mountinfo and /sys/class/block. Both roots are parameters, so tests use fixture trees.

#include <QString>
#include <optional>
#include <vector>

namespace camdeck::platform {

inline constexpr auto defaultMountInfoPath = "/proc/self/mountinfo";
inline constexpr auto defaultSysClassBlock = "/sys/class/block";

struct MountedVolume {
    QString path;   // the mount point, escapes decoded
    QString device; // "major:minor"
    QString fsType; // as the kernel names it: "vfat", "exfat", "ext4"...
};

// Volumes backed by a block device, in mount order. Mounts without one (proc, sysfs, tmpfs and the
// like, major number 0) are the hidden volumes and are left out. An unreadable file gives none.
std::vector<MountedVolume> mountedVolumes(const QString& mountInfoPath);

// What the disk service would say about a volume's disk. An entry is absent when it cannot be told.
struct DiskDescription {
    std::optional<bool> mediaEjectable;    // the disk's "removable" attribute
    std::optional<QString> deviceProtocol; // "USB" when the device sits on a USB bus
    std::optional<QString> volumeKind;     // "msdos" for vfat/msdos, else the kernel's name
};

// The /sys/class/block entry of a device number, or none.
std::optional<QString> diskOfDevice(const QString& sysClassBlock, const QString& device);
std::optional<DiskDescription> diskDescription(const QString& diskEntry, const QString& fsType);

// The "TeslaCam" of the first FAT-formatted volume that is ejectable or on USB, or none.
// A volume whose disk cannot be found ends the search without a result.
std::optional<QString> findTeslaCamVolume(const QString& mountInfoPath = defaultMountInfoPath,
                                          const QString& sysClassBlock = defaultSysClassBlock);

} // namespace camdeck::platform
