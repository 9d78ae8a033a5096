#pragma once

#include "MountPaths.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

// A station's drives as the kernel and udev would show them, built in a temporary folder:
// a sysfs tree (devices/..., dev/block/<major:minor> links), device nodes (plain files),
// label links and a mount table. In mount table text, "DEV/" stands for the device folder.
//
// addStationDevices() creates:
//   sda    8:0    internal SATA disk, removable 0; partitions sda1 8:1, sda2 8:2, sda3 8:3
//   sdb    8:16   USB stick reporting removable 0; partition sdb1 8:17, label "MY CARD"
//   sdc    8:32   card reader on a non-USB bus, removable 1; partition sdc1 8:33, label "READER"
//   sdd    8:48   USB disk the system boots from; partitions sdd1 8:49, sdd2 8:50
//   mmcblk0 179:0 SD card in an internal slot, removable 0, type SD; partition mmcblk0p1 179:1
//   mmcblk1 179:32 soldered eMMC, type MMC; partition mmcblk1p1 179:33
class FakeMountSystem {
public:
  FakeMountSystem() {
    QDir(m_dir.path()).mkpath(QStringLiteral("sys/dev/block"));
    QDir(m_dir.path()).mkpath(QStringLiteral("dev/disk/by-label"));
  }

  [[nodiscard]] MountPaths paths() const {
    return {m_dir.filePath(QStringLiteral("mountinfo")), m_dir.filePath(QStringLiteral("sys")),
            m_dir.filePath(QStringLiteral("dev/disk/by-label"))};
  }

  [[nodiscard]] QString deviceNode(const QString& name) const { return m_dir.filePath(QStringLiteral("dev/") + name); }

  void addDisk(const QString& name, const QString& number, const QString& busPath, const QByteArray& removable,
               const QByteArray& cardType = {}) {
    const QString folder = m_dir.filePath(QStringLiteral("sys/devices/") + busPath + QStringLiteral("/block/") + name);
    QDir().mkpath(folder);
    write(folder + QStringLiteral("/removable"), removable + '\n');
    if (!cardType.isEmpty()) {
      QDir().mkpath(folder + QStringLiteral("/device"));
      write(folder + QStringLiteral("/device/type"), cardType + '\n');
    }
    m_folders.insert(name, folder);
    addNode(name, number, folder);
  }

  void addPartition(const QString& disk, const QString& name, const QString& number) {
    const QString folder = m_folders.value(disk) + u'/' + name;
    QDir().mkpath(folder);
    write(folder + QStringLiteral("/partition"), "1\n");
    m_folders.insert(name, folder);
    addNode(name, number, folder);
  }

  // linkName as udev writes it, e.g. "MY\\x20CARD".
  void setLabel(const QString& device, const QString& linkName) {
    QFile::link(deviceNode(device), m_dir.filePath(QStringLiteral("dev/disk/by-label/") + linkName));
  }

  void writeMountTable(QString text) {
    text.replace(QStringLiteral("DEV/"), m_dir.filePath(QStringLiteral("dev/")));
    write(paths().mountinfo, text.toUtf8());
  }

  void addStationDevices() {
    const QString sata = QStringLiteral("pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0");
    const QString usb = QStringLiteral("pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/host6/target6:0:0/6:0:0:0");
    const QString usbBoot = QStringLiteral("pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host7/target7:0:0/7:0:0:0");
    const QString reader = QStringLiteral("platform/card-reader/host2/target2:0:0/2:0:0:0");
    const QString slot = QStringLiteral("platform/fe320000.mmc/mmc_host/mmc0/mmc0:aaaa");
    const QString emmc = QStringLiteral("platform/fe330000.mmc/mmc_host/mmc1/mmc1:0001");
    addDisk(QStringLiteral("sda"), QStringLiteral("8:0"), sata, "0");
    addPartition(QStringLiteral("sda"), QStringLiteral("sda1"), QStringLiteral("8:1"));
    addPartition(QStringLiteral("sda"), QStringLiteral("sda2"), QStringLiteral("8:2"));
    addPartition(QStringLiteral("sda"), QStringLiteral("sda3"), QStringLiteral("8:3"));
    addDisk(QStringLiteral("sdb"), QStringLiteral("8:16"), usb, "0");
    addPartition(QStringLiteral("sdb"), QStringLiteral("sdb1"), QStringLiteral("8:17"));
    addDisk(QStringLiteral("sdc"), QStringLiteral("8:32"), reader, "1");
    addPartition(QStringLiteral("sdc"), QStringLiteral("sdc1"), QStringLiteral("8:33"));
    addDisk(QStringLiteral("sdd"), QStringLiteral("8:48"), usbBoot, "0");
    addPartition(QStringLiteral("sdd"), QStringLiteral("sdd1"), QStringLiteral("8:49"));
    addPartition(QStringLiteral("sdd"), QStringLiteral("sdd2"), QStringLiteral("8:50"));
    addDisk(QStringLiteral("mmcblk0"), QStringLiteral("179:0"), slot, "0", "SD");
    addPartition(QStringLiteral("mmcblk0"), QStringLiteral("mmcblk0p1"), QStringLiteral("179:1"));
    addDisk(QStringLiteral("mmcblk1"), QStringLiteral("179:32"), emmc, "0", "MMC");
    addPartition(QStringLiteral("mmcblk1"), QStringLiteral("mmcblk1p1"), QStringLiteral("179:33"));
    setLabel(QStringLiteral("sdb1"), QStringLiteral("MY\\x20CARD"));
    setLabel(QStringLiteral("sdc1"), QStringLiteral("READER"));
  }

  // Root on the internal disk, with the pseudo filesystems every system has.
  static QString baseMountTable() {
    return QStringLiteral("22 1 8:1 / / rw,relatime shared:1 - ext4 DEV/sda1 rw,errors=remount-ro\n"
                          "23 22 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
                          "24 22 0:23 / /dev/shm rw,nosuid,nodev shared:3 - tmpfs tmpfs rw\n"
                          "25 22 8:2 / /home rw,relatime shared:30 - ext4 DEV/sda2 rw\n");
  }

private:
  static void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      file.write(bytes);
    }
  }

  void addNode(const QString& name, const QString& number, const QString& folder) {
    write(deviceNode(name), {});
    QFile::link(folder, m_dir.filePath(QStringLiteral("sys/dev/block/") + number));
  }

  QTemporaryDir m_dir;
  QHash<QString, QString> m_folders;
};
