/*
 * Runs one long stress test in phases and compares what was queued with what the simulator holds
 * at the end. The workers start first, then sit through a two-second outage that measures CPU use,
 * then receive new items while random faults are switched on. After the faults are cleared the
 * queues must drain within a time limit and are stopped before anything is counted. The
 * simulator's request list and its stored records supply the evidence for losses, duplicates and
 * post rates, and its FTP folder that for the photos.
 */
#include "JpegWriter.h"
#include "ServiceDefaults.h"
#include "TTransThread.h"
#include "TUploadFileRecord.h"
#include "TUploadPrint.h"
#include "UploadCompress.h"
#include "UploadTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

// The three upload queues on their own threads against the simulator with its fault switches
// on, then off: nothing may be lost, a record may be stored twice only when the simulator's
// reply to it was lost after it stored it, photos arrive byte for byte with their QR pictures
// beside them, and nobody retries faster than its pause or burns the CPU while the service is
// unreachable. The suite runs a small round; ORTIVO_FAULT_ROUND=full (scripts/fault-upload)
// runs a few minutes of traffic.
namespace {

// `records` counts each of the two record queues, and faultMs is the least time the fault phase
// lasts. A photo is only queued along with a record, so photos must not exceed records; otherwise
// the rest would never be sent and the comparison at the end would fail.
struct Round {
  int records;
  int photos;
  int faultMs;
};

Round roundSize() {
  if (qEnvironmentVariable("ORTIVO_FAULT_ROUND") == QLatin1String("full")) {
    return {240, 60, 180000};
  }
  return {16, 6, 8000};
}

// This pause is both given to the record workers and used for the upper bound on their posts, so
// the two stay in step.
constexpr auto kRecordPause = std::chrono::milliseconds(20);
constexpr auto kTaskPause = std::chrono::milliseconds(10);
constexpr int kRecordTimeoutMs = 1500;

// User plus system time of the whole process, so the workers' threads are included. Only the
// difference between two readings is meaningful.
double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QByteArray md5(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex(); }

class UploadFaultTest : public UploadQueueTest {
protected:
  // The records of one kind at the simulator: copies per file number.
  static std::map<QString, int> copies(const QString& kind) {
    std::map<QString, int> counted;
    for (const QJsonValue& record : sim().state().value(kind).toArray()) {
      ++counted[record.toObject().value(QStringLiteral("fields")).toObject().value(QStringLiteral("fileno")).toString()];
    }
    return counted;
  }

  // Requests of an endpoint whose reply was lost after the simulator had stored the record.
  static int lostReplies(const QString& endpoint) {
    int lost = 0;
    for (const QJsonValue& value : sim().requestsOf(endpoint)) {
      const QString outcome = value.toObject().value(QStringLiteral("outcome")).toString();
      // The comparisons and the || bind tighter than the ?:, so either outcome adds one. A
      // malformed reply counts as lost because the record is stored although the worker cannot
      // read the answer.
      lost += outcome == QLatin1String("dropped after handling") || outcome == QLatin1String("malformed_json") ? 1 : 0;
    }
    return lost;
  }
};

TEST_F(UploadFaultTest, QueuesLoseNothingUnderFaultsAndRetryNoFasterThanTheirPauses) {
  const Round round = roundSize();
  const QString folder = m_dir.filePath(QStringLiteral("Photo/20240601/"));
  QDir().mkpath(folder);
  // Written by the test and read on the worker threads, hence atomic. The workers hold references
  // to it through the settings lambda, so it is declared before them and destroyed after them.
  std::atomic<bool> serviceDown{false};
  // The switch takes effect because the address is chosen on each call. It reaches only the record
  // queues; the FTP server is fixed further down and stays reachable during the outage.
  const auto settings = [&serviceDown] {
    TServiceSettings settings = sim().settings();
    if (serviceDown) {
      settings.ApiBaseUrl = QStringLiteral("http://127.0.0.1:1");
    }
    return settings;
  };
  RecordWorkerContext context;
  context.settings = settings;
  context.isOffline = [] { return false; };
  context.readTimeoutMs = kRecordTimeoutMs;
  context.addLog = [](const QString&, const QString&, bool) {};

  // The fields are filled by position: target, offline store, context, pause. There is no offline
  // store because isOffline is constantly false here.
  TUploadPrint prints({&m_target, nullptr, context, kRecordPause});
  TUploadFileRecord records({&m_target, nullptr, context, kRecordPause});
  TTransThread::Dependencies ftp;
  ftp.target = &m_target;
  ftp.server = {QStringLiteral("127.0.0.1"), sim().ftpPort(), QString(ServiceDefaults::FtpUser),
                QString(ServiceDefaults::FtpPassword)};
  ftp.mode = TTransThread::Automatic;
  ftp.isOffline = [] { return false; };
  ftp.addLog = context.addLog;
  ftp.beforeTask = kTaskPause;
  ftp.clientBPort = sim().ftpPort();
  TTransThread transfers(ftp);

  // The photos and what the station means to send for each: the stored bytes, or for every
  // other one the compressed copy.
  QRandomGenerator random(20240601);
  std::map<QString, QByteArray> expected;
  QList<UploadTask> tasks;
  for (int i = 0; i < round.photos; ++i) {
    QImage photo(900 + 40 * i, 600, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
      for (int x = 0; x < photo.width(); ++x) {
        // The top byte is set because RGB32 expects 0xFF there.
        line[x] = random.generate() | 0xFF000000u; // noise: large files, so cuts land mid-transfer
      }
    }
    UploadTask task;
    task.FileName = QStringLiteral("%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
    task.LocalFile = folder + task.FileName;
    task.LocalPath = folder;
    task.DestPath = QStringLiteral("/uploads/20240601");
    task.DestFile = QStringLiteral("uploads/20240601/") + task.FileName;
    task.Scale = 50;
    task.Compress = i % 2;
    task.Process = 1;
    ASSERT_TRUE(WriteJpegFile(task.LocalFile, photo, 92));
    QFile stored(task.LocalFile);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // The expectation starts from the file's bytes, not from the picture in memory, since saving
    // as JPEG changes the pixels. For odd i the comparison relies on CompressForUpload giving the
    // same bytes for the same input. Only one branch runs, so readAll starts at the beginning of
    // the file either way.
    expected[task.FileName] = task.Compress != 0 ? *CompressForUpload(stored.readAll(), task) : stored.readAll();
    tasks.append(task);
  }

  prints.start();
  records.start();
  transfers.start();

  // Faults while the items arrive; each switch is used up by the next request it matches.
  const QStringList endpoints{QStringLiteral("print_record"), QStringLiteral("upload_record"), QStringLiteral("login")};
  // The delay of 2200 ms outlasts the read timeout of 1500 ms, so the worker has given up before
  // the answer comes.
  const QList<QJsonObject> httpFaults{
      {{QStringLiteral("kind"), QStringLiteral("http_error")}, {QStringLiteral("status"), 500}},
      {{QStringLiteral("kind"), QStringLiteral("delay")}, {QStringLiteral("ms"), kRecordTimeoutMs + 700}},
      {{QStringLiteral("kind"), QStringLiteral("drop_before")}},
      {{QStringLiteral("kind"), QStringLiteral("drop_after")}},
      {{QStringLiteral("kind"), QStringLiteral("malformed_json")}},
  };
  // Delayed replies are counted here as they are switched on, because lostReplies does not
  // recognise them.
  std::map<QString, int> delays;
  QElapsedTimer clock;
  clock.start();
  int added = 0;
  // Each call queues one record of both kinds under the same number, such as P3 and U3, plus a
  // photo while there are any left. With 6 photos and 16 records the last ten calls add records
  // only.
  const auto addNext = [&] {
    prints.Add(PrintRecord(QStringLiteral("P%1").arg(added)), true);
    const QString number = QStringLiteral("U%1").arg(added);
    records.Add(QStringLiteral("fileurl=uploads/20240601/%1.jpg&fileno=%1&pflag=0&maxindex=%2&lastdir=1&mid=demo")
                    .arg(number)
                    .arg(added),
                folder, true);
    if (added < tasks.size()) {
      transfers.AddTransTask(tasks.at(added), true);
    }
    ++added;
  };

  // The service unreachable while records wait: the queues keep to their pauses, not the CPU.
  serviceDown = true;
  addNext();
  const double cpuBefore = cpuSeconds();
  QElapsedTimer downClock;
  downClock.start();
  QThread::msleep(2000);
  // The test thread sleeps meanwhile, so the share reflects the other threads: 0.5 s of CPU time
  // in 2 s gives 0.25.
  const double cpuShare = (cpuSeconds() - cpuBefore) / (double(downClock.elapsed()) / 1000.0);
  serviceDown = false;

  int switches = 0;
  // Both conditions must be met. In the small round 15 records remain after the outage and take
  // about 4 s at 250 ms each; the passes after that only add faults until 8 s have gone by since
  // the clock started.
  while (clock.elapsed() < round.faultMs || added < round.records) {
    if (added < round.records) {
      addNext();
    }
    // Values 0 to 5 pick an HTTP fault, 6 and 7 an FTP cut, 8 and 9 expire the sessions.
    const int pick = int(random.bounded(10));
    if (pick < 6) {
      const QString endpoint = endpoints.at(int(random.bounded(qsizetype(endpoints.size()))));
      const QJsonObject chosen = httpFaults.at(int(random.bounded(qsizetype(httpFaults.size()))));
      const QString kind = chosen.value(QStringLiteral("kind")).toString();
      if (kind == QLatin1String("delay")) {
        ++delays[endpoint];
      }
      ASSERT_TRUE(fault(endpoint, kind, chosen));
    } else if (pick < 8) {
      // The cut comes after 4096 to 64095 bytes.
      ASSERT_TRUE(fault(QStringLiteral("ftp"), QStringLiteral("disconnect"),
                        {{QStringLiteral("after_bytes"), 4096 + int(random.bounded(60000))}}));
    } else {
      ASSERT_TRUE(sim().control({{QStringLiteral("action"), QStringLiteral("expire_sessions")}}));
    }
    ++switches;
    QThread::msleep(250);
  }

  // Switches that no request has used up yet would otherwise disturb the draining.
  ASSERT_TRUE(sim().control({{QStringLiteral("action"), QStringLiteral("clear_faults")}}));
  const bool drained = waitUntil(
      [&] { return prints.Count() == 0 && records.Count() == 0 && transfers.Count() == 0; },
      round.faultMs + 120000);
  // Read after the draining, so the time covers the posts made then as well.
  const qint64 elapsedMs = clock.elapsed();
  prints.stop();
  records.stop();
  transfers.stop();
  ASSERT_TRUE(drained) << prints.Count() << " print records, " << records.Count() << " upload records, "
                       << transfers.Count() << " photos left";

  const auto printCopies = copies(QStringLiteral("print_records"));
  const auto uploadCopies = copies(QStringLiteral("upload_records"));
  int printTwice = 0;
  int uploadTwice = 0;
  for (int i = 0; i < round.records; ++i) {
    const QString print = QStringLiteral("P%1").arg(i);
    const QString upload = QStringLiteral("U%1").arg(i);
    // On a map count() tells only whether the key is there, so a record stored twice passes here
    // and is added up below, where at() can rely on the entry.
    ASSERT_TRUE(printCopies.count(print) == 1) << "print record lost: " << print.toStdString();
    ASSERT_TRUE(uploadCopies.count(upload) == 1) << "upload record lost: " << upload.toStdString();
    printTwice += printCopies.at(print) - 1;
    uploadTwice += uploadCopies.at(upload) - 1;
    EXPECT_TRUE(QFile::exists(folder + upload + QStringLiteral("_qrcode.jpg"))) << upload.toStdString();
  }
  // Together with the loop above this shows that no unknown file number was stored.
  EXPECT_EQ(printCopies.size(), size_t(round.records));
  // An upper bound: a delay counts even if it was cleared unused or the record was not stored a
  // second time.
  const int printLost = lostReplies(QStringLiteral("print_record")) + delays[QStringLiteral("print_record")];
  const int uploadLost = lostReplies(QStringLiteral("upload_record")) + delays[QStringLiteral("upload_record")];
  EXPECT_LE(printTwice, printLost);
  EXPECT_LE(uploadTwice, uploadLost);

  for (const UploadTask& task : tasks) {
    QFile remote(sim().ftpRoot() + task.DestPath + u'/' + task.FileName);
    ASSERT_TRUE(remote.open(QIODevice::ReadOnly)) << task.FileName.toStdString();
    EXPECT_EQ(md5(remote.readAll()), md5(expected.at(task.FileName))) << task.FileName.toStdString();
  }

  // Each record post follows its own pause, so no queue posts more often than one per pause.
  const qsizetype printPosts = sim().requestsOf(QStringLiteral("print_record")).size();
  const qsizetype uploadPosts = sim().requestsOf(QStringLiteral("upload_record")).size();
  // At 20 ms per pause 10000 ms allow 501 posts; the one extra makes up for the fraction lost in
  // the integer division.
  EXPECT_LE(printPosts, elapsedMs / kRecordPause.count() + 1);
  EXPECT_LE(uploadPosts, elapsedMs / kRecordPause.count() + 1);
  EXPECT_LT(cpuShare, 0.5) << "CPU while the service was down";

  // The cuts are only reported, not checked, as a switch may find no transfer to interrupt.
  int ftpCuts = 0;
  for (const QJsonValue& value : sim().state().value(QStringLiteral("ftp_events")).toArray()) {
    ftpCuts += value.toObject().value(QStringLiteral("event")).toString() == QLatin1String("disconnected") ? 1 : 0;
  }
  // The net errors are read from the target that all three queues share, so failed print record
  // posts are among them.
  std::printf("fault round: %lld s, %d fault switches; print records %d (posts %lld, stored twice %d, replies lost "
              "after storing %d), upload records %d (posts %lld, stored twice %d, replies lost after storing %d), "
              "photos %d (FTP cuts %d, net errors %lld), CPU while the service was down %.0f %%\n",
              static_cast<long long>(elapsedMs / 1000), switches, round.records, static_cast<long long>(printPosts),
              printTwice, printLost, round.records, static_cast<long long>(uploadPosts), uploadTwice, uploadLost,
              round.photos, ftpCuts, static_cast<long long>(m_target.entriesOf(WindowMessage::WM_NET_ERROR).size()),
              cpuShare * 100.0);
}

} // namespace
