// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the footage folder of a FAT-formatted USB volume, on fixture mount tables and sysfs trees.
#include "../library/FootageTree.h"
#include "platform/Volumes.h"

#include <QFile>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

// A mount table and a /sys/class/block with one disk per volume, laid out as the kernel does it:
// class/block/<name> links into devices/, a partition sits inside its disk's folder.
class VolumeFixture {
public:
    // The tests fill this aggregate by position, as in {"sdb1", usbBus, true, "vfat", false,
    // true}, so the field order is part of every call and a new field belongs at the end.
    struct Disk {
        QString name;    // "sdb1"
        QString busPath; // the device path below devices/, up to the disk
        // Three states: true and false write "1" or "0" into the disk's attribute file, nullopt
        // writes no such file at all.
        std::optional<bool> removable;
        QString fsType;
        bool teslaCam = true; // a TeslaCam folder on the volume
        // Checked before teslaCam in add(), so it wins when both are set.
        bool teslaCamIsFile = false;
        // False keeps the line in the mount table but gives the device no entry under
        // sys/class/block.
        bool inSysfs = true;
    };

    // Returns the TeslaCam path on the new volume even when nothing was created there, so a test
    // can compare it with the result of find(). Volumes have to be added before find() writes the
    // mount table.
    QString add(const Disk& disk) {
        // The counter keeps mount points and device numbers apart: the first volume is 8:1 on "VOL
        // 1", the second 8:2 on "VOL 2".
        const int minor = ++count_;
        const QString device = QStringLiteral("8:%1").arg(minor);
        const QString mountPoint = tree_.dir(QStringLiteral("media/VOL %1").arg(minor)); // a space, escaped
        if (disk.teslaCamIsFile)
            tree_.file(QStringLiteral("media/VOL %1/TeslaCam").arg(minor));
        else if (disk.teslaCam)
            tree_.dir(QStringLiteral("media/VOL %1/TeslaCam").arg(minor));
        if (disk.inSysfs) {
            const QString partition =
                tree_.dir(QStringLiteral("sys/devices/") + disk.busPath + u'/' + disk.name);
            // Holds the same major:minor pair as the mount line, which ties the two descriptions
            // of the volume together.
            tree_.file(QStringLiteral("sys/devices/") + disk.busPath + u'/' + disk.name + "/dev",
                       device.toLatin1() + "\n");
            tree_.file(QStringLiteral("sys/devices/") + disk.busPath + u'/' + disk.name + "/partition",
                       "1\n");
            // The attribute goes into the disk's folder, one level above the partition: for sdb1
            // it is .../block/sdb/removable.
            if (disk.removable)
                tree_.file(QStringLiteral("sys/devices/") + disk.busPath + "/removable",
                           *disk.removable ? "1\n" : "0\n");
            tree_.dir(QStringLiteral("sys/class/block"));
            // The bus shows only in the link's target, since the class entry itself is just the
            // partition's name.
            QFile::link(partition, tree_.path(QStringLiteral("sys/class/block/") + disk.name));
        }
        // Fields in mountinfo are separated by spaces, so a space inside the mount point is
        // written as octal \040, as the kernel does.
        QString escaped = mountPoint;
        escaped.replace(u' ', QStringLiteral("\\040"));
        // One arg() call fills all five places in a single pass, so a percent sign in an inserted
        // path is not taken for a place marker. The first volume's mount ID is 101.
        mountInfo_ += QStringLiteral("%1 1 %2 / %3 rw,relatime - %4 /dev/%5 rw\n")
                          .arg(QString::number(100 + minor), device, escaped, disk.fsType, disk.name)
                          .toUtf8();
        return mountPoint + QStringLiteral("/TeslaCam");
    }

    std::optional<QString> find() {
        // These come ahead of the added volumes and have no entry in sys/class/block. They must be
        // skipped rather than looked up, because a volume without a disk ends the search.
        const QByteArray pseudo =
            "22 1 0:21 / /proc rw - proc proc rw\n25 1 0:23 / /run rw - tmpfs tmpfs rw\n";
        tree_.file(QStringLiteral("mountinfo"), pseudo + mountInfo_);
        return platform::findTeslaCamVolume(tree_.path("mountinfo"), tree_.path("sys/class/block"));
    }

private:
    testing::FootageTree tree_;
    // Lines are kept in the order of the add() calls, which is the mount order the search sees.
    QByteArray mountInfo_;
    int count_ = 0;
};

// Each bus path ends in the disk's own folder, because add() appends the partition to it. Only
// this one has a usb component; the card reader hangs on PCI and can qualify only by being
// removable.
const QString usbBus = "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb";
const QString sataBus = "pci0000:00/0000:00:17.0/ata3/host2/target2:0:0/2:0:0:0/block/sda";
const QString cardReaderBus = "pci0000:00/0000:00:1c.0/0000:02:00.0/mmc_host/mmc0/mmc0:0001/block/mmcblk0";

// The rows together give the rule: a vfat or msdos volume with TeslaCam on it, whose disk has a
// removable attribute and is either removable or on USB. Each refused row breaks one part of it.
TEST(FindTeslaCamVolume, AppliesTheCriteriaToEachVolume) {
    struct Case {
        const char* what;
        VolumeFixture::Disk disk;
        bool accepted;
    };
    const Case cases[] = {
        {"removable FAT stick on USB", {"sdb1", usbBus, true, "vfat"}, true},
        {"fixed FAT disk on USB", {"sdb1", usbBus, false, "vfat"}, true},
        {"removable FAT card in a reader", {"mmcblk0p1", cardReaderBus, true, "vfat"}, true},
        {"msdos kind", {"sdb1", usbBus, true, "msdos"}, true},
        {"fixed FAT disk on SATA", {"sda1", sataBus, false, "vfat"}, false},
        {"exFAT stick on USB", {"sdb1", usbBus, true, "exfat"}, false},
        {"ext4 stick on USB", {"sdb1", usbBus, true, "ext4"}, false},
        {"no removable attribute", {"sdb1", usbBus, std::nullopt, "vfat"}, false},
        {"no TeslaCam on it", {"sdb1", usbBus, true, "vfat", false}, false},
    };
    for (const auto& c : cases) {
        // A new fixture per row keeps the volume of one case out of the next one's mount table.
        VolumeFixture fixture;
        const QString teslaCam = fixture.add(c.disk);
        const auto found = fixture.find();
        if (c.accepted)
            EXPECT_EQ(found, teslaCam) << c.what;
        else
            EXPECT_EQ(found, std::nullopt) << c.what;
    }
}

TEST(FindTeslaCamVolume, TakesAPlainFileNamedTeslaCam) {
    VolumeFixture fixture;
    // The last two values are teslaCam false and teslaCamIsFile true, so the name exists but is no
    // folder.
    const QString teslaCam = fixture.add({"sdb1", usbBus, true, "vfat", false, true});
    EXPECT_EQ(fixture.find(), teslaCam);
}

// The SATA volume is refused without stopping the search, then two volumes qualify and the earlier
// one wins.
TEST(FindTeslaCamVolume, TakesTheFirstAcceptedVolumeInMountOrder) {
    VolumeFixture fixture;
    fixture.add({"sda1", sataBus, false, "vfat"});
    const QString first = fixture.add({"sdb1", usbBus, true, "vfat"});
    // replace() edits in place, hence the copy of the constant; it gives the second stick a disk
    // folder of its own.
    fixture.add({"sdc1", QString(usbBus).replace("sdb", "sdc"), true, "vfat"});
    EXPECT_EQ(fixture.find(), first);
}

// Unlike a volume that merely fails the criteria, one missing from sysfs stops the search, so the
// second stick is not reached although it would qualify.
TEST(FindTeslaCamVolume, AVolumeWithoutADiskEndsTheSearch) {
    VolumeFixture fixture;
    fixture.add({"sdb1", usbBus, true, "vfat", true, false, false});
    fixture.add({"sdc1", QString(usbBus).replace("sdb", "sdc"), true, "vfat"});
    EXPECT_EQ(fixture.find(), std::nullopt);
}

// Also covers a malformed line, which is dropped, and a missing table, which gives an empty list.
TEST(MountedVolumes, LeavesOutPseudoFileSystemsAndDecodesEscapes) {
    testing::FootageTree tree;
    tree.file("mountinfo", "22 1 0:21 / /proc rw - proc proc rw\n"
                           "30 1 8:17 / /media/me/TESLA\\040DRIVE rw - vfat /dev/sdb1 rw\n"
                           "garbage\n");
    const auto volumes = platform::mountedVolumes(tree.path("mountinfo"));
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0].path, "/media/me/TESLA DRIVE");
    EXPECT_EQ(volumes[0].device, "8:17");
    EXPECT_EQ(volumes[0].fsType, "vfat");
    EXPECT_TRUE(platform::mountedVolumes(tree.path("missing")).empty());
}

} // namespace
} // namespace camdeck
