#include "TRealTimeData.h"
#include "TUpdateRealTime.h"
#include "WaitUntil.h"

#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

PhotoRecord photo(int number) {
  PhotoRecord photo;
  photo.FileName = QStringLiteral("/p/%1.jpg").arg(number);
  return photo;
}

// Three photos change while the writer is in the middle of a pass: it runs once more, and the
// file on disk ends with all three.
TEST(TUpdateRealTimeTest, ChangesDuringAPassGiveAnotherPassWithTheLastState) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("RealTime.xml"));
  TRealTimeData journal(path, dir.path() + u'/');
  journal.load();

  QMutex listLock; // stands in for the UI thread owning the list
  QList<PhotoRecord> photoList;
  QSemaphore firstPassTaken;
  QSemaphore releaseFirstPass;
  std::atomic<int> snapshots{0};
  QList<int> offlineRefreshes;
  TUpdateRealTime::Dependencies deps;
  deps.journal = &journal;
  deps.beforeSave = std::chrono::milliseconds(0);
  deps.photoSnapshot = [&] {
    QList<PhotoRecord> copy;
    {
      QMutexLocker locker(&listLock);
      copy = photoList;
    }
    if (snapshots++ == 0) {
      firstPassTaken.release();
      releaseFirstPass.acquire();
    }
    return copy;
  };
  deps.refreshOfflineStore = [&](const QList<PhotoRecord>& photos) { offlineRefreshes.append(int(photos.size())); };
  TUpdateRealTime writer(deps);
  writer.start(); // runs once at once, with nothing changed yet

  ASSERT_TRUE(firstPassTaken.tryAcquire(1, 10000));
  for (int i = 1; i <= 3; ++i) {
    {
      QMutexLocker locker(&listLock);
      photoList.append(photo(i));
    }
    writer.NotifyStateWriter();
  }
  releaseFirstPass.release();

  EXPECT_TRUE(waitUntil([&] { return writer.passCount() >= 2; }));
  writer.stop();
  EXPECT_EQ(offlineRefreshes.last(), 3);
  TRealTimeData reread(path, dir.path() + u'/');
  reread.load();
  ASSERT_EQ(reread.photos().size(), 3);
  EXPECT_EQ(reread.photos().last().FileName, QStringLiteral("/p/3.jpg"));
}

} // namespace
