/*
 * Checks how mounted drives are found: parsing the mount table, looking up volume labels, and
 * reporting removable drives as they come and go. The tests use a FakeMountSystem, which supplies
 * the devices, the table text and the paths that the code under test reads. For the monitor the
 * order is fixed: write a table, start() to take it as the baseline, write the changed table, then
 * rescan() and compare the signals received.
 */
#include "FakeMountSystem.h"
#include "MountMonitor.h"
#include "MountTable.h"
#include "VolumeLabel.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

TEST(MountTable, ParsesFieldsEscapesAndSkipsMalformedLines) {
  // Octal escapes stand for characters that would break up a row: \040 is a space, \134 a
  // backslash, \011 a tab. The sdb2 row lacks the lone dash that ends the optional fields, so it
  // is dropped like the garbage and the empty line, which leaves three entries out of six lines.
  const QByteArray text =
      "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 shared:7 - ext3 /dev/root rw,errors=continue\n"
      "40 22 8:17 / /media/op/MY\\040CARD\\134x\\011y rw - vfat /dev/sdb1 rw\n"
      "garbage line\n"
      "41 22 8:18 / /media/no-separator rw vfat /dev/sdb2 rw\n"
      "\n"
      "42 22 0:45 / /run/user/1000 rw - tmpfs tmpfs rw";
  const QList<MountEntry> entries = MountTable::parse(text);
  ASSERT_EQ(entries.size(), 3);
  EXPECT_EQ(entries[0].mountId, 36);
  EXPECT_EQ(entries[0].parentId, 35);
  EXPECT_EQ(entries[0].deviceNumber(), QStringLiteral("98:0"));
  EXPECT_EQ(entries[0].root, QStringLiteral("/mnt1"));
  EXPECT_EQ(entries[0].mountPoint, QStringLiteral("/mnt/parent"));
  EXPECT_EQ(entries[0].fsType, QStringLiteral("ext3")) << "optional fields before the separator are skipped";
  EXPECT_EQ(entries[0].source, QStringLiteral("/dev/root"));
  EXPECT_EQ(entries[1].mountPoint, QStringLiteral("/media/op/MY CARD\\x\ty"));
  EXPECT_EQ(entries[2].mountPoint, QStringLiteral("/run/user/1000")) << "last line without a newline";
}

TEST(VolumeLabel, DecodesUdevEscapesAndFindsMountPoint) {
  FakeMountSystem system;
  system.addStationDevices();
  system.writeMountTable(FakeMountSystem::baseMountTable() +
                         QStringLiteral("40 22 8:17 / /media/op/CARD rw - vfat DEV/sdb1 rw\n"));
  EXPECT_EQ(VolumeLabel::forDevice(system.deviceNode(QStringLiteral("sdb1")), system.paths().labelFolder),
            QStringLiteral("MY CARD"));
  // A trailing slash on the mount point must not prevent the match.
  EXPECT_EQ(VolumeLabel::forMountPoint(QStringLiteral("/media/op/CARD/"), system.paths()), QStringLiteral("MY CARD"));
  EXPECT_EQ(VolumeLabel::forMountPoint(QStringLiteral("/home"), system.paths()), QString()) << "no label";
  EXPECT_EQ(VolumeLabel::forMountPoint(QStringLiteral("/media/op"), system.paths()), QString()) << "not a mount point";
}

// Mount table before and after a change, and what the monitor reports: "+mountPoint|label"
// for an arrival, "-mountPoint" for a removal.
struct MountChange {
  const char* name;
  QString before;
  QString after;
  // Compared as a list, so the order of the signals counts, not just their content.
  QStringList events;
};

void PrintTo(const MountChange& change, std::ostream* os) { *os << change.name; }

class MountMonitorChanges : public ::testing::TestWithParam<MountChange> {};

TEST_P(MountMonitorChanges, ReportsRemovableDrivesOnly) {
  const MountChange& change = GetParam();
  FakeMountSystem system;
  system.addStationDevices();
  system.writeMountTable(FakeMountSystem::baseMountTable() + change.before);
  MountMonitor monitor(system.paths());
  QStringList events;
  // Connected without a context object, the lambda runs inside the emitting call, so each signal
  // is recorded as it is emitted and needs no event loop.
  QObject::connect(&monitor, &MountMonitor::arrived, [&](const QString& mountPoint, const QString& label) {
    events.append(u'+' + mountPoint + u'|' + label);
  });
  QObject::connect(&monitor, &MountMonitor::removed,
                   [&](const QString& mountPoint) { events.append(u'-' + mountPoint); });
  ASSERT_TRUE(monitor.start());
  EXPECT_TRUE(events.isEmpty()) << "drives present at start are the baseline";

  // This replaces the earlier table rather than adding to it, so an empty change.after means that
  // the drive is gone.
  system.writeMountTable(FakeMountSystem::baseMountTable() + change.after);
  // No event loop runs in this test, so the new table is read by a direct call.
  monitor.rescan();
  EXPECT_EQ(events, change.events);
}

// The device number 8:17 belongs to sdb1; other rows reuse it to stand for the same partition
// mounted again or elsewhere.
const QString stick =
    QStringLiteral("40 22 8:17 / /media/op/CARD rw,nosuid,nodev shared:40 - vfat DEV/sdb1 rw,fmask=0022\n");

// A partition counts once: the /DCIM bind mount has the stick's 8:17, so it adds no event, and
// when both arrive together only the mount of the root folder is reported. Location does not
// decide: sda3 under /media/op is ignored, while the stick at /mnt/card is reported. A new mount
// point for the same device is a removal followed by an arrival, in that order. The SD card has no
// label, and its event ends in an empty one rather than borrowing the folder name.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, MountMonitorChanges,
    ::testing::Values(
        MountChange{"usb stick mounted under media", {}, stick, {QStringLiteral("+/media/op/CARD|MY CARD")}},
        MountChange{"usb stick unmounted", stick, {}, {QStringLiteral("-/media/op/CARD")}},
        MountChange{"bind mount of the stick already mounted",
                    stick,
                    stick + QStringLiteral("41 22 8:17 /DCIM /srv/dcim rw - vfat DEV/sdb1 rw\n"),
                    {}},
        MountChange{"stick and its bind mount arriving together",
                    {},
                    stick + QStringLiteral("41 22 8:17 /DCIM /srv/dcim rw - vfat DEV/sdb1 rw\n"),
                    {QStringLiteral("+/media/op/CARD|MY CARD")}},
        MountChange{"mount point with an escaped space",
                    {},
                    QStringLiteral("40 22 8:17 / /media/op/MY\\040CARD rw - vfat DEV/sdb1 rw\n"),
                    {QStringLiteral("+/media/op/MY CARD|MY CARD")}},
        MountChange{"tmpfs and overlay are ignored",
                    {},
                    QStringLiteral("50 22 0:40 / /media/op/ram rw - tmpfs tmpfs rw\n"
                                   "51 22 0:41 / /var/lib/docker/overlay2/x/merged rw - overlay overlay rw\n"),
                    {}},
        MountChange{"partition of a disk marked removable",
                    {},
                    QStringLiteral("52 22 8:33 / /media/op/READER rw - exfat DEV/sdc1 rw\n"),
                    {QStringLiteral("+/media/op/READER|READER")}},
        MountChange{"internal disk partition under media",
                    {},
                    QStringLiteral("53 22 8:3 / /media/op/Backup rw - ext4 DEV/sda3 rw\n"),
                    {}},
        MountChange{"sd card in an internal slot",
                    {},
                    QStringLiteral("54 22 179:1 / /media/op/SD rw - vfat DEV/mmcblk0p1 rw\n"),
                    {QStringLiteral("+/media/op/SD|")}},
        MountChange{"soldered emmc", {}, QStringLiteral("55 22 179:33 / /data rw - ext4 DEV/mmcblk1p1 rw\n"), {}},
        MountChange{"stick remounted elsewhere",
                    stick,
                    QStringLiteral("56 22 8:17 / /mnt/card rw - vfat DEV/sdb1 rw\n"),
                    {QStringLiteral("-/media/op/CARD"), QStringLiteral("+/mnt/card|MY CARD")}}));

TEST(MountMonitor, DiskHoldingTheRootFilesystemIsNoDrive) {
  FakeMountSystem system;
  system.addStationDevices();
  // Used without baseMountTable(), so the root filesystem is on sdd1. The second partition, sdd2,
  // is on the same disk and must not be listed either, which leaves the stick on sdb1 as the one
  // drive.
  const QString bootedFromStick = QStringLiteral("22 1 8:49 / / rw - ext4 DEV/sdd1 rw\n"
                                                 "23 22 8:50 / /boot/efi rw - vfat DEV/sdd2 rw\n") +
                                  stick;
  system.writeMountTable(bootedFromStick);
  MountMonitor monitor(system.paths());
  monitor.start();
  // An assertion that stops the test, since front() on an empty list is undefined.
  ASSERT_EQ(monitor.drives().size(), 1);
  EXPECT_EQ(monitor.drives().front().mountPoint, QStringLiteral("/media/op/CARD"));
}
