#include "ServicePaperSizeKey.h"
#include "BenchCommands.h"

#include "TOfflineData.h"
#include "TRealTimeData.h"
#include "UploadTask.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// This thread's processor time in milliseconds: on a machine shared with other work the wall
// clock also counts the time others had the processor.
double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

QList<PhotoRecord> dayOfPhotos(const QString& home, int count) {
  QList<PhotoRecord> photos;
  photos.reserve(count);
  for (int i = 0; i < count; ++i) {
    PhotoRecord photo;
    const QString name = QStringLiteral("dabcd%1.jpg").arg(i, 8, 10, QLatin1Char('0'));
    const QString folder = QStringLiteral("20240601%1").arg(i / 200, 4, 10, QLatin1Char('0'));
    photo.SourceName = QStringLiteral("/media/card/DCIM/100CANON/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0'));
    photo.FileName = home + QStringLiteral("/Photo/") + folder + u'/' + name;
    photo.FrameName = (i % 3 == 0) ? home + QStringLiteral("/Frame/海边.png") : QString();
    photo.Folder = folder;
    photo.ThumbName = home + QStringLiteral("/Photo/") + folder + QStringLiteral("/thumb/") + name;
    photo.Scale = 0.0425;
    photo.ID = i + 1;
    photo.Size = 6'000'000 + i;
    photo.Paper = quint8(i % 8);
    photo.Copies = 1 + i % 3;
    photo.Selected = i % 7 == 0;
    photo.Printered = i % 5 == 0;
    photo.FileCreateTime = QDateTime(QDate(2024, 6, 1), QTime(8, 0)).addSecs(i);
    photo.ColorIndex = i % 4 - 1;
    photo.Tag = i % 10;
    if (i % 9 == 0) {
      photo.Extracost = {ExtraCostItem{QStringLiteral("钥匙扣"), 15, 1}};
    }
    photos.append(photo);
  }
  return photos;
}

QString printRecord(int i) {
  return QString(QStringLiteral("mid=20240001&count=1&paperleft=321&") + kServicePaperSizeKey +
                 QStringLiteral("=4 x 6&fee=20.00&pmodal=DS40&fileno=dabcd%1"
                                "&printtime=2024-06-01 10:00:00&picmaker=P1&operator=O1&extfee=0.00&extitem=&type=0"))
      .arg(i, 8, 10, QLatin1Char('0'));
}

// Median of one durable change (a print record journaled, then removed again) with the journal
// as it stands.
double durableChange(TRealTimeData& journal, int samples) {
  std::vector<double> costs;
  QElapsedTimer timer;
  for (int i = 0; i < samples; ++i) {
    const QString record = printRecord(1'000'000 + i);
    timer.start();
    const bool journaled = journal.journalPrintRecord(record, true) == TRealTimeData::JournalChange::Done;
    costs.push_back(double(timer.nsecsElapsed()) / 1e6);
    timer.start();
    const bool removed = journal.removePrintRecord(record, true) == TRealTimeData::JournalChange::Done;
    costs.push_back(double(timer.nsecsElapsed()) / 1e6);
    if (!journaled || !removed) {
      std::fputs("journal: a durable change was not saved\n", stderr);
      return -1;
    }
  }
  return median(costs);
}

// An offline day's store with a transfer for every photo, as data.xml holds it.
std::unique_ptr<TOfflineData> offlineDay(const QString& home, const QList<PhotoRecord>& photos) {
  TOfflineData::Options options;
  options.programFolder = home + u'/';
  options.day = QDate(2024, 6, 1);
  options.addLog = [](const QString&, const QString&, bool) {};
  auto store = std::make_unique<TOfflineData>(TFtpInfo{}, QString(), QStringLiteral("20240001"), options);
  for (const PhotoRecord& photo : photos) {
    UploadTask task;
    task.LocalFile = photo.FileName;
    task.FileName = QFileInfo(photo.FileName).fileName();
    task.DestPath = QStringLiteral("uploads/") + photo.Folder;
    task.DestFile = task.DestPath + u'/' + task.FileName;
    task.Frame = photo.FrameName;
    task.Scale = 50;
    task.ColorIndex = photo.ColorIndex;
    (void)store->AddFileTransfer(task, false, false);
  }
  return store;
}

} // namespace

// The journal's costs on this machine's disk: the state writer's pass over a day of PHOTOS
// photos (FileList rebuilt and the journal saved durably; the offline store's items refreshed
// and data.xml written, as on an offline day) and one durable change of the kind that hands
// work over, once with a journal of pending work only and once with the day's photos in it.
int runJournalBench(const QStringList& arguments) {
  int photoCount = 10000;
  int samples = 21;
  QString folder;
  for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
    if (arguments.at(i) == QLatin1String("--photos")) {
      photoCount = std::max(1, arguments.at(i + 1).toInt());
    } else if (arguments.at(i) == QLatin1String("--samples")) {
      samples = std::max(1, arguments.at(i + 1).toInt());
    } else if (arguments.at(i) == QLatin1String("--dir")) {
      folder = arguments.at(i + 1);
    }
  }
  QTemporaryDir home(folder.isEmpty() ? QDir::tempPath() + QStringLiteral("/ortivo-journal-XXXXXX")
                                      : folder + QStringLiteral("/ortivo-journal-XXXXXX"));
  if (!home.isValid()) {
    std::fputs("journal: no temporary folder\n", stderr);
    return 1;
  }
  TRealTimeData journal(home.filePath(QStringLiteral("RealTime.xml")), home.path() + u'/');
  journal.load();
  for (int i = 0; i < 20; ++i) {
    journal.journalPrintRecord(printRecord(i), false);
  }
  if (!journal.save()) {
    std::fputs("journal: cannot save\n", stderr);
    return 1;
  }
  const double smallChange = durableChange(journal, samples);

  QList<PhotoRecord> photos = dayOfPhotos(home.path(), photoCount);
  const std::unique_ptr<TOfflineData> store = offlineDay(home.path(), photos);
  store->SaveIfChanged();
  std::vector<double> passes;
  std::vector<double> passCpu;
  std::vector<double> storeParts;
  QElapsedTimer timer;
  QElapsedTimer storeTimer;
  for (int i = 0; i < samples; ++i) {
    // The writer runs after a change: one photo printed since the last pass.
    photos[i % photos.size()].Printered = !photos[i % photos.size()].Printered;
    timer.start();
    const double cpuStart = threadCpuMs();
    journal.replacePhotos(photos);
    storeTimer.start();
    const QDateTime storeWritten = QFileInfo(store->dataFile()).lastModified();
    store->RefreshFileTransfers(photos);
    store->SaveIfChanged();
    storeParts.push_back(double(storeTimer.nsecsElapsed()) / 1e6);
    if (QFileInfo(store->dataFile()).lastModified() == storeWritten) {
      std::fputs("journal: data.xml was not written\n", stderr);
      return 1;
    }
    if (!journal.save()) {
      std::fputs("journal: the state writer's save failed\n", stderr);
      return 1;
    }
    passes.push_back(double(timer.nsecsElapsed()) / 1e6);
    passCpu.push_back(threadCpuMs() - cpuStart);
    journal.clearPhotos(); // the next pass writes the whole list again
  }
  journal.replacePhotos(photos);
  const double bigChange = durableChange(journal, samples);
  if (smallChange < 0 || bigChange < 0) {
    return 1;
  }
  const qint64 bytes = QFileInfo(journal.path()).size();
  const qint64 storeBytes = QFileInfo(store->dataFile()).size();
  std::printf("state writer pass, %d photos (journal %.1f MB durable + data.xml %.1f MB with %d transfers): median "
              "%.1f ms (data.xml %.1f ms), of it %.1f ms on the processor (target <= 100 ms)\n",
              photoCount, double(bytes) / 1e6, double(storeBytes) / 1e6, store->fileTransferCount(), median(passes),
              median(storeParts), median(passCpu));
  std::printf("single durable change, 20 pending records: median %.2f ms (target <= 5 ms)\n", smallChange);
  std::printf("single durable change, 20 pending records and %d photos: median %.2f ms\n", photoCount, bigChange);
  return 0;
}
