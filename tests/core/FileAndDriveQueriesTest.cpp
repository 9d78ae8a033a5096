/*
 * Checks queries about files and drives: whether a writer still holds a file, what its times are,
 * and which mounted drive is removable. The file tests use real files and locks in a temporary
 * folder. The drive tests pass the paths of a fake mount system to each query, so the machine's
 * own drives play no part.
 */
#include "DriveQueries.h"
#include "FakeMountSystem.h"
#include "FileQueries.h"
#include "FileWriteLock.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(IsFileInUse, TrueOnlyWhileAWriterHoldsItsLock) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("0001.jpg"));
  EXPECT_FALSE(IsFileInUse(path)) << "missing file";

  QFile writer(path);
  ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
  {
    FileWriteLock lock(writer.handle());
    ASSERT_TRUE(lock.isHeld());
    // The content is incomplete on purpose: the lock, not the size or content, marks the file as
    // in use.
    writer.write("half a photo");
    EXPECT_TRUE(IsFileInUse(path));
    writer.close();
    EXPECT_TRUE(IsFileInUse(path)) << "the lock outlives the writer's own descriptor";
  }
  EXPECT_FALSE(IsFileInUse(path)) << "complete file, no lock";

  // A lock can also be taken by path, without a descriptor from the caller. It is held from
  // construction until release or destruction.
  FileWriteLock byPath(path);
  EXPECT_TRUE(byPath.isHeld());
  EXPECT_TRUE(IsFileInUse(path));
  FileWriteLock moved = std::move(byPath);
  EXPECT_TRUE(IsFileInUse(path)) << "moving keeps the lock";
  moved.release();
  EXPECT_FALSE(IsFileInUse(path));
}

TEST(GetFileTime, LocalTimeToTheEvenSecondAndInvalidWhenMissing) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.jpg"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // 08:05:09.700 must come back as 08:05:08: the fraction is dropped and the odd second goes down
  // to the even one.
  const QDateTime written(QDate(2024, 6, 12), QTime(8, 5, 9, 700), Qt::UTC);
  ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
  file.close();

  const QDateTime lastWrite = GetFileTime(path, FileTimeKind::LastWrite);
  // QDateTime compares instants, so a local time equals this UTC value in whatever zone the test
  // runs; the next line checks separately that the result is expressed in local time.
  EXPECT_EQ(lastWrite, QDateTime(QDate(2024, 6, 12), QTime(8, 5, 8), Qt::UTC));
  EXPECT_EQ(lastWrite.timeSpec(), Qt::LocalTime);
  const QDateTime created = GetFileTime(path, FileTimeKind::Creation);
  ASSERT_TRUE(created.isValid());
  // The test does not set the creation time, so it just has to lie within two minutes of now.
  EXPECT_LT(std::abs(created.secsTo(QDateTime::currentDateTime())), 120);
  EXPECT_TRUE(GetFileTime(path, FileTimeKind::LastAccess).isValid());
  EXPECT_FALSE(GetFileTime(dir.filePath(QStringLiteral("missing.jpg")), FileTimeKind::LastWrite).isValid());
}

TEST(DriveQueries, FirstRemovableDriveInMountOrderAndItsLabel) {
  FakeMountSystem system;
  system.addStationDevices();
  system.writeMountTable(FakeMountSystem::baseMountTable());
  EXPECT_EQ(FindRemovableDrive(system.paths()), std::nullopt);

  // READER is listed before MY CARD although its device name sorts later, so the expected answer
  // depends on table order. Backup comes first but is not removable. The mount table writes a
  // space as the octal escape \040, which has to be decoded before paths are compared.
  system.writeMountTable(FakeMountSystem::baseMountTable() +
                         QStringLiteral("30 22 8:3 / /media/op/Backup rw - ext4 DEV/sda3 rw\n"
                                        "31 22 8:33 / /media/op/READER rw - vfat DEV/sdc1 rw\n"
                                        "32 22 8:17 / /media/op/MY\\040CARD rw - vfat DEV/sdb1 rw\n"));
  EXPECT_EQ(FindRemovableDrive(system.paths()), QStringLiteral("/media/op/READER"));
  EXPECT_TRUE(IsRemovableDrive(QStringLiteral("/media/op/MY CARD/"), system.paths()));
  EXPECT_FALSE(IsRemovableDrive(QStringLiteral("/media/op/Backup"), system.paths()));
  EXPECT_EQ(GetVolumeLabel(QStringLiteral("/media/op/MY CARD/"), system.paths()), QStringLiteral("MY CARD"));
  EXPECT_EQ(GetVolumeLabel(QStringLiteral("/media/op/Backup"), system.paths()), QString());

  MountPaths missing = system.paths();
  // A mount table that cannot be found gives the same answer as one without removable drives.
  missing.mountinfo += QStringLiteral(".gone");
  EXPECT_EQ(FindRemovableDrive(missing), std::nullopt);
}
