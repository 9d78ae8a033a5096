/*
 * Runs the photo upload queue against a simulated FTP server and checks the result from both ends:
 * the files and events on the server, and the messages and log lines on the client. Each test
 * builds a queue from the fixture's dependencies, adds tasks and calls processNext itself, so
 * everything happens step by step on the test's own thread. Server faults have to be set before
 * the step they should hit. The client in use, A or B, shows in the commands the server receives:
 * APPE for A and STOR for B.
 */
#include "JpegWriter.h"
#include "ServiceDefaults.h"
#include "TTransThread.h"
#include "UploadTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

class TTransThreadTest : public UploadQueueTest {
protected:
  // The base class is set up first, then the one photo that the default task refers to is written.
  // Its size of 640 by 480 is what the compression test later halves.
  void SetUp() override {
    UploadQueueTest::SetUp();
    QDir(m_dir.path()).mkpath(QStringLiteral("Photo/20240601"));
    QImage photo(640, 480, QImage::Format_RGB32);
    photo.fill(QColor(30, 120, 200));
    ASSERT_TRUE(WriteJpegFile(m_dir.filePath(QStringLiteral("Photo/20240601/0001.jpg")), photo, 90));
  }

  // Both port settings lead to the same simulated server, so either client can be tested without
  // further setup. The zero delay lets processNext start a task without waiting.
  TTransThread::Dependencies dependencies(int mode = TTransThread::ClientA) {
    TTransThread::Dependencies deps;
    deps.target = &m_target;
    deps.offline = &m_offline;
    deps.server = {QStringLiteral("127.0.0.1"), sim().ftpPort(), ServiceDefaults::FtpUser, ServiceDefaults::FtpPassword};
    deps.mode = mode;
    deps.isOffline = [] { return false; };
    deps.beforeTask = std::chrono::milliseconds(0);
    deps.clientBPort = sim().ftpPort();
    return deps;
  }

  // Scale is set but Compress is left at its default, so a test that wants the photo scaled has to
  // switch Compress on itself. The local and remote names share the same last part, which lets one
  // argument select both.
  UploadTask task(const QString& name = QStringLiteral("0001.jpg")) const {
    UploadTask task;
    task.LocalFile = m_dir.filePath(QStringLiteral("Photo/20240601/") + name);
    task.LocalPath = m_dir.filePath(QStringLiteral("Photo/20240601/"));
    task.DestFile = QStringLiteral("uploads/20240601/") + name;
    task.DestPath = QStringLiteral("/uploads/20240601");
    task.FileName = name;
    task.Scale = 50;
    task.Process = 1;
    return task;
  }

  QString remote(const QString& path) const { return sim().ftpRoot() + path; }

  // A file that cannot be opened reads as empty, so comparisons against it fail by content and
  // need no separate check that it exists.
  static QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Gives the command of each event of one kind, such as "refused" or "received", in the order the
  // server recorded them.
  QStringList ftpEvents(const QString& event) const {
    QStringList commands;
    for (const QJsonValue& value : sim().state().value(QStringLiteral("ftp_events")).toArray()) {
      const QJsonObject entry = value.toObject();
      if (entry.value(QStringLiteral("event")).toString() == event) {
        commands.append(entry.value(QStringLiteral("command")).toString());
      }
    }
    return commands;
  }

  // The file commands the server ran, in order, as "COMMAND /path".
  QStringList ftpCommands() const {
    // Unlike ftpEvents, this keeps the path too, so a test can check both the order of commands
    // and the file they were aimed at.
    QStringList commands;
    for (const QJsonValue& value : sim().state().value(QStringLiteral("ftp_events")).toArray()) {
      const QJsonObject entry = value.toObject();
      if (entry.value(QStringLiteral("event")).toString() == QLatin1String("command")) {
        commands.append(entry.value(QStringLiteral("command")).toString() + u' ' +
                        entry.value(QStringLiteral("path")).toString());
      }
    }
    return commands;
  }
};

// Both clients: the folder that is already there is entered, not made again, and the file of
// the same name is replaced; with Compress off the stored bytes go up whatever Frame,
// ColorIndex and Process say.
class TTransThreadClientTest : public TTransThreadTest, public ::testing::WithParamInterface<int> {};

TEST_P(TTransThreadClientTest, AnExistingFolderIsKeptAndAnExistingFileReplacedByTheStoredBytes) {
  QDir(sim().ftpRoot()).mkpath(QStringLiteral("uploads/20240601"));
  QFile old(remote(QStringLiteral("/uploads/20240601/0001.jpg")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write(QByteArray(200000, 'x')); // longer than the photo: an append or partial write would show
  old.close();
  // A count of -1 keeps the refusal in force for the whole test. If the queue tried to create the
  // existing folder, the attempt would show up as a refused event.
  ASSERT_TRUE(fault(QStringLiteral("ftp"), QStringLiteral("refuse"),
                    {{QStringLiteral("commands"), QJsonArray{QStringLiteral("MKD")}}, {QStringLiteral("count"), -1}}));

  TTransThread queue(dependencies(GetParam()));
  UploadTask uncompressed = task();
  // This frame file does not exist. The upload can only succeed if the frame is left alone while
  // Compress is off.
  uncompressed.Frame = m_dir.filePath(QStringLiteral("missing-frame.png"));
  uncompressed.ColorIndex = 0;
  queue.AddTransTask(uncompressed, true);
  runUntilIdle([&queue] { return queue.processNext(); });

  EXPECT_EQ(queue.Count(), 0);
  // Comparing the bytes also rules out a re-encoded photo, which could look the same and still
  // differ.
  EXPECT_EQ(fileBytes(remote(QStringLiteral("/uploads/20240601/0001.jpg"))),
            fileBytes(m_dir.filePath(QStringLiteral("Photo/20240601/0001.jpg"))));
  EXPECT_TRUE(ftpEvents(QStringLiteral("refused")).isEmpty()) << "MKD was sent for an existing folder";
  EXPECT_EQ(ftpEvents(QStringLiteral("received")),
            QStringList{GetParam() == TTransThread::ClientA ? QStringLiteral("APPE") : QStringLiteral("STOR")});
  // Client A asks the file's size first, deletes the file it found and appends; client B stores.
  const QString file = QStringLiteral(" /uploads/20240601/0001.jpg");
  // Client A appends, so the old file has to be deleted first or the photo would land behind its
  // 200000 bytes. STOR replaces the content by itself, so client B needs a single command.
  const QStringList expected = GetParam() == TTransThread::ClientA
                                   ? QStringList{QStringLiteral("SIZE") + file, QStringLiteral("DELE") + file, QStringLiteral("APPE") + file}
                                   : QStringList{QStringLiteral("STOR") + file};
  EXPECT_EQ(ftpCommands(), expected);
  EXPECT_EQ(ftpEvents(QStringLiteral("login")).size(), 1) << "one login for the whole task";
  const auto finished = m_target.entriesOf(WindowMessage::WM_FTP_TASK);
  ASSERT_FALSE(finished.isEmpty());
  // Only the last task message is checked, since earlier ones report the task while it is still
  // under way.
  EXPECT_EQ(finished.last().wParam, 1);
  EXPECT_TRUE(m_target.entriesOf(WindowMessage::WM_NET_ERROR).isEmpty());
  EXPECT_TRUE(loggedActions().contains(QStringLiteral("上传文件：0001.jpg；目标文件：uploads/20240601/0001.jpg | 操作成功 ")));
}

INSTANTIATE_TEST_SUITE_P(Clients, TTransThreadClientTest,
                         ::testing::Values(int(TTransThread::ClientA), int(TTransThread::ClientB)));

TEST_F(TTransThreadTest, AMissingFolderIsCreatedAndProgressIsReportedUpToDone) {
  QList<UploadTask> reported;
  // The task is copied out of each message, because its state and progress change from one report
  // to the next.
  m_target.onSend = [&reported](WindowMessage message, qint64, const MessagePayload& payload) {
    if (message == WindowMessage::WM_FTP_TASK) {
      reported.append(*payload.record<const UploadTask>());
    }
  };
  TTransThread queue(dependencies());
  UploadTask compressed = task();
  compressed.Compress = 1;
  queue.AddTransTask(compressed, true);
  runUntilIdle([&queue] { return queue.processNext(); });

  const QByteArray sent = fileBytes(remote(QStringLiteral("/uploads/20240601/0001.jpg")));
  QImage picture;
  ASSERT_TRUE(picture.loadFromData(sent));
  // Scale 50 halves both sides: 640 by 480 becomes 320 by 240.
  EXPECT_EQ(picture.size(), QSize(320, 240));
  ASSERT_GE(reported.size(), 3);
  EXPECT_EQ(reported.first().State, 0);
  EXPECT_EQ(reported.last().State, 4);
  // The final report carries the size of the compressed data that was sent, not that of the photo
  // on disk.
  EXPECT_EQ(reported.last().Size, sent.size());
  int lastProgress = 0;
  // The slice leaves out the first and last reports, which mark the start and the end. With five
  // reports, mid(1, 3) gives the three in between, whose progress may stand still but must not
  // fall.
  for (const UploadTask& shown : reported.mid(1, reported.size() - 2)) {
    EXPECT_GE(shown.Progress, lastProgress);
    lastProgress = shown.Progress;
  }
  EXPECT_EQ(lastProgress, 100);
  EXPECT_EQ(m_target.entries().last().message, WindowMessage::WM_FTP_IDLE);
  // Nothing to delete: the size question finds no file, so the data is appended at once.
  EXPECT_EQ(ftpCommands(), (QStringList{QStringLiteral("MKD /uploads/20240601"), QStringLiteral("SIZE /uploads/20240601/0001.jpg"),
                                        QStringLiteral("APPE /uploads/20240601/0001.jpg")}));
}

TEST_F(TTransThreadTest, AutomaticModeChangesTheClientAfterEveryFailureAndRetriesWithoutLimit) {
  // Both upload commands are refused and share one count of 3, so it does not matter which client
  // is in use when a refusal falls due.
  ASSERT_TRUE(fault(QStringLiteral("ftp"), QStringLiteral("refuse"),
                    {{QStringLiteral("commands"), QJsonArray{QStringLiteral("STOR"), QStringLiteral("APPE")}},
                     {QStringLiteral("count"), 3}}));
  TTransThread queue(dependencies(TTransThread::Automatic));
  queue.AddTransTask(task(), true);
  QList<int> clients;
  for (int walk = 0; walk < 4; ++walk) {
    // The client is noted before the walk, because a failure during the walk already switches to
    // the other one. With one task queued, two processNext calls make up a walk.
    clients.append(queue.currentClient());
    queue.processNext();
    queue.processNext();
  }
  // Walks 1 to 3 fail with clients 0, 1 and 0, which gives the refused APPE, STOR and APPE. The
  // fourth walk uses client 1 and its STOR is received.
  EXPECT_EQ(clients, (QList<int>{0, 1, 0, 1}));
  EXPECT_EQ(ftpEvents(QStringLiteral("refused")),
            (QStringList{QStringLiteral("APPE"), QStringLiteral("STOR"), QStringLiteral("APPE")}));
  EXPECT_EQ(ftpEvents(QStringLiteral("received")), QStringList{QStringLiteral("STOR")});
  EXPECT_EQ(m_target.entriesOf(WindowMessage::WM_NET_ERROR).size(), 3);
  EXPECT_EQ(queue.Count(), 0);
  EXPECT_TRUE(loggedActions().contains(QStringLiteral("上传文件：0001.jpg | 操作失败  网络异常，IDFTP模式")));
  EXPECT_TRUE(loggedActions().contains(QStringLiteral("上传文件：0001.jpg，目标文件： 0001.jpg | 操作失败 网络异常，ICS模式")));
}

TEST_F(TTransThreadTest, AFixedClientKeepsItsModeAndADisconnectedTransferIsSentWholeOnTheNextWalk) {
  QImage big(3000, 2000, QImage::Format_RGB32);
  for (int y = 0; y < big.height(); ++y) {
    for (int x = 0; x < big.width(); ++x) {
      // An even picture would compress to very little. The file has to be longer than 65536 bytes,
      // or the connection would not be cut in the middle of the transfer.
      big.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256)); // noisy: a large file
    }
  }
  ASSERT_TRUE(WriteJpegFile(m_dir.filePath(QStringLiteral("Photo/20240601/0002.jpg")), big, 95));
  ASSERT_TRUE(fault(QStringLiteral("ftp"), QStringLiteral("disconnect"), {{QStringLiteral("after_bytes"), 65536}}));
  TTransThread queue(dependencies(TTransThread::ClientA));
  queue.AddTransTask(task(QStringLiteral("0002.jpg")), true);
  queue.processNext();
  queue.processNext();
  EXPECT_EQ(queue.Count(), 1);
  // The failed task stays queued with state 2, and with a fixed mode the client number does not
  // change.
  EXPECT_EQ(queue.tasks().first().State, 2);
  EXPECT_EQ(queue.currentClient(), 0);
  EXPECT_EQ(m_target.entriesOf(WindowMessage::WM_NET_ERROR).size(), 1);

  runUntilIdle([&queue] { return queue.processNext(); });
  // Equal hashes show that the part sent before the break is neither kept in front of the second
  // attempt nor missing from it. Hashes also keep a failure message short for a file of this size.
  EXPECT_EQ(QCryptographicHash::hash(fileBytes(remote(QStringLiteral("/uploads/20240601/0002.jpg"))),
                                     QCryptographicHash::Md5),
            QCryptographicHash::hash(fileBytes(m_dir.filePath(QStringLiteral("Photo/20240601/0002.jpg"))),
                                     QCryptographicHash::Md5));
}

TEST_F(TTransThreadTest, AVanishedPhotoLeavesTheQueueAnUnreadableOneStaysAndOfflineTasksGoToTheStore) {
  TTransThread queue(dependencies());
  queue.AddTransTask(task(QStringLiteral("gone.jpg")), true);
  // A folder where the photo should be: it exists but cannot be read as a file.
  QDir(m_dir.path()).mkpath(QStringLiteral("Photo/20240601/folder.jpg"));
  queue.AddTransTask(task(QStringLiteral("folder.jpg")), true);
  for (int step = 0; step < 3; ++step) {
    queue.processNext();
  }
  // Three steps are enough for both tasks to be tried. Neither problem is a network error, so no
  // such message may appear.
  ASSERT_EQ(queue.Count(), 1);
  EXPECT_EQ(queue.tasks().first().FileName, QStringLiteral("folder.jpg"));
  EXPECT_TRUE(loggedActions().contains(QStringLiteral("打开本地文件失败 :folder.jpg | 操作失败 ")));
  EXPECT_TRUE(m_target.entriesOf(WindowMessage::WM_NET_ERROR).isEmpty());
  EXPECT_FALSE(QFile::exists(remote(QStringLiteral("/uploads/20240601/gone.jpg"))));

  // The first queue may already have logged in, so the offline check compares with this count and
  // not with zero.
  const qsizetype loginsBefore = ftpEvents(QStringLiteral("login")).size();
  auto deps = dependencies();
  deps.isOffline = [] { return true; };
  TTransThread offline(deps);
  offline.AddTransTask(task(), true);
  // While offline, the task still leaves the queue in the normal way, but its file goes to the
  // offline store and the server is not contacted.
  runUntilIdle([&offline] { return offline.processNext(); });
  EXPECT_EQ(m_offline.files, QStringList{QStringLiteral("0001.jpg")});
  EXPECT_EQ(ftpEvents(QStringLiteral("login")).size(), loginsBefore);
}

} // namespace
