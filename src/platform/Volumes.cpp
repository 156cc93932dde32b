// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Volumes.h"

#include "platform/PlatformLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

namespace camdeck::platform {

namespace {

// mountinfo writes space, tab, newline and backslash in paths as \ooo.
QString decodeMountPath(const QByteArray& field) {
    // Collects bytes and decodes UTF-8 only at the end, because an escape stands for a single
    // byte. \040 is octal for 32, a space, so /media/My\040Disk becomes "/media/My Disk".
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // The bound keeps the three digits inside the field; a backslash too near the end, or one
        // not followed by an octal number, is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(code));
                // Moves to the last digit; the loop's own increment then steps past it.
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}

// nullopt means the file could not be opened, while an empty file gives an empty array. Trimming
// removes the closing newline, so that callers can compare with "0" or "8:1" directly.
std::optional<QByteArray> readSmallFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(4096).trimmed();
}

std::optional<QString> protocolOfDevicePath(const QString& canonicalPath) {
    static const QRegularExpression usbBus(QStringLiteral("^usb\\d+$"));
    const QStringList parts = canonicalPath.split(u'/', Qt::SkipEmptyParts);
    // The whole path is searched for a USB bus first, so usb2 anywhere wins over an ata or nvme
    // part. The second loop then answers with the first match from the root downwards.
    for (const auto& part : parts)
        if (usbBus.match(part).hasMatch())
            return QStringLiteral("USB");
    for (const auto& part : parts) {
        if (part.startsWith(QLatin1String("ata")))
            return QStringLiteral("SATA");
        if (part.startsWith(QLatin1String("nvme")))
            return QStringLiteral("PCI-Express");
        if (part.startsWith(QLatin1String("mmc")))
            return QStringLiteral("Secure Digital");
        if (part == QLatin1String("virtual"))
            return QStringLiteral("Virtual Interface");
    }
    return std::nullopt;
}

} // namespace

std::vector<MountedVolume> mountedVolumes(const QString& mountInfoPath) {
    QFile file(mountInfoPath);
    std::vector<MountedVolume> volumes;
    // An unreadable file looks like a system without mounts.
    if (!file.open(QIODevice::ReadOnly))
        return volumes;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf("-");
        // In "36 35 8:1 / /mnt rw - vfat /dev/sda1 rw" the dash is field 6, its lowest possible
        // place, as optional fields may precede it; the file system type follows it. A missing
        // dash gives -1 and the line is skipped, as is the empty one after the last newline.
        if (fields.size() < 7 || separator < 6 || separator + 1 >= fields.size())
            continue;
        const QString device = QString::fromLatin1(fields[2]);
        // Major number 0 marks mounts without a block device of their own, such as proc and tmpfs.
        if (device.startsWith(QLatin1String("0:")))
            continue;
        volumes.push_back({decodeMountPath(fields[4]), device, QString::fromUtf8(fields[separator + 1])});
    }
    return volumes;
}

// Finds the entry whose dev file holds the given "major:minor", for example "8:1". The match may
// be a partition as well as a whole disk, which diskDescription allows for.
std::optional<QString> diskOfDevice(const QString& sysClassBlock, const QString& device) {
    const QDir dir(sysClassBlock);
    const QStringList entries = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& name : entries) {
        const QString entry = dir.filePath(name);
        if (readSmallFile(entry + QStringLiteral("/dev")) == device.toLatin1())
            return entry;
    }
    return std::nullopt;
}

std::optional<DiskDescription> diskDescription(const QString& diskEntry, const QString& fsType) {
    // Entries under /sys/class/block are links. The resolved path names the buses the device hangs
    // on and places a partition below its disk; it is empty when the target does not exist.
    const QString canonical = QFileInfo(diskEntry).canonicalFilePath();
    if (canonical.isEmpty())
        return std::nullopt;
    DiskDescription description;
    // A partition has no "removable" of its own; its disk is the folder above it.
    auto removable = readSmallFile(canonical + QStringLiteral("/removable"));
    if (!removable)
        removable = readSmallFile(QFileInfo(canonical).path() + QStringLiteral("/removable"));
    // Other content leaves mediaEjectable unset, which findTeslaCamVolume treats as unknown and
    // skips.
    if (removable && (*removable == "0" || *removable == "1"))
        description.mediaEjectable = *removable == "1";
    description.deviceProtocol = protocolOfDevicePath(canonical);
    // Linux reports FAT as vfat or msdos; folding both into one name lets the caller test a single
    // value.
    if (fsType == QLatin1String("vfat") || fsType == QLatin1String("msdos"))
        description.volumeKind = QStringLiteral("msdos");
    else if (!fsType.isEmpty())
        description.volumeKind = fsType;
    return description;
}

// Goes through the mounts in the order of the mount table and answers with the first FAT volume on
// a removable or USB drive that has a TeslaCam entry at its root.
std::optional<QString> findTeslaCamVolume(const QString& mountInfoPath, const QString& sysClassBlock) {
    for (const MountedVolume& volume : mountedVolumes(mountInfoPath)) {
        const auto disk = diskOfDevice(sysClassBlock, volume.device);
        if (!disk)
            return std::nullopt;
        const auto description = diskDescription(*disk, volume.fsType);
        if (!description)
            return std::nullopt;
        // Must come before the tests below, which dereference all three.
        if (!description->mediaEjectable || !description->deviceProtocol || !description->volumeKind)
            continue;
        // A USB hard disk or SSD may report removable as 0, so the bus counts too: USB with 0
        // passes, SATA with 0 is skipped.
        if (!*description->mediaEjectable && *description->deviceProtocol != QLatin1String("USB"))
            continue;
        if (*description->volumeKind != QLatin1String("msdos"))
            continue;
        qCDebug(lcPlatform) << "FAT volume" << volume.path;
        const QString candidate = QDir(volume.path).filePath(QStringLiteral("TeslaCam"));
        if (QFileInfo::exists(candidate)) {
            qCDebug(lcPlatform) << "TeslaCam folder" << candidate;
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace camdeck::platform
