/*
 * Tests the queue that reports uploaded photos to a web service and fetches the QR picture the
 * service offers in return. Records are added with a local folder, then processNext is called step
 * by step against a simulated service. A record leaves the queue only when it was accepted and its
 * picture, if a folder was given, was saved, or when it went to the offline store. The tests
 * follow this through the messages sent, the requests the simulator saw, the log and the files in
 * the folder.
 */
#include "TUploadFileRecord.h"
#include "UploadTestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Both places marked %1 get the same number. The record has no LocalPath here, which lets the
// tests see when the queue adds one.
QString UploadRecord(const QString& fileNo) {
  return QStringLiteral("fileurl=uploads/20240601/%1.jpg&fileno=%1&pflag=0&maxindex=7&lastdir=3&mid=demo").arg(fileNo);
}

class TUploadFileRecordTest : public UploadQueueTest {
protected:
  void SetUp() override {
    UploadQueueTest::SetUp();
    QDir(m_dir.path()).mkpath(QStringLiteral("Photo/20240601"));
    m_folder = m_dir.filePath(QStringLiteral("Photo/20240601/"));
  }

  // The offline flag is copied into the callback, so a queue keeps the state it was built with.
  // The zero delay makes each step start at once.
  TUploadFileRecord::Dependencies dependencies(bool offline = false) {
    TUploadFileRecord::Dependencies deps;
    deps.target = &m_target;
    deps.offline = &m_offline;
    deps.context.settings = [] { return sim().settings(); };
    deps.context.isOffline = [offline] { return offline; };
    deps.beforeRecord = std::chrono::milliseconds(0);
    return deps;
  }

  // The message text is the file number, in the order in which the records were finished.
  QStringList sentNumbers() const {
    QStringList numbers;
    for (const auto& entry : m_target.entriesOf(WindowMessage::WM_UPLOAD_RECORD_SENT)) {
      numbers.append(entry.text);
    }
    return numbers;
  }

  QString m_folder;
};

TEST_F(TUploadFileRecordTest, AnAcceptedRecordSavesItsQrPictureBesideThePhotoWithTheBrowserHeaders) {
  TUploadFileRecord queue(dependencies());
  queue.Add(UploadRecord(QStringLiteral("0001")), m_folder, true);
  queue.Add(UploadRecord(QStringLiteral("0002")), QString(), false);
  runUntilIdle([&queue] { return queue.processNext(); });

  // The record added second, with false, goes out first. The order therefore follows the last
  // argument of Add and not only the order of the calls.
  EXPECT_EQ(sentNumbers(), (QStringList{QStringLiteral("0002"), QStringLiteral("0001")}));
  // The folder given to Add reaches the service as LocalPath, and is empty for the record without
  // one.
  EXPECT_EQ(stored(QStringLiteral("upload_records"), QStringLiteral("LocalPath")), (QStringList{QString(), m_folder}));
  const QImage qr(m_folder + QStringLiteral("0001_qrcode.jpg"));
  EXPECT_FALSE(qr.isNull());
  EXPECT_FALSE(QFile::exists(m_folder + QStringLiteral("0002_qrcode.jpg"))) << "no folder, no picture";
  const QJsonObject headers = sim().requestsOf(QStringLiteral("qr")).first().toObject().value(QStringLiteral("headers")).toObject();
  QStringList headerLines;
  for (auto it = headers.begin(); it != headers.end(); ++it) {
    // Header names are not case-sensitive in HTTP, so they are put in lower case before the
    // comparison.
    headerLines.append(it.key().toLower() + u'=' + it.value().toString());
  }
  EXPECT_TRUE(headerLines.contains(QStringLiteral("user-agent=Mozilla/5.0 (iPhone; CPU iPhone OS 8_3 like Mac OS X) "
                                                  "AppleWebKit/600.1.4 (KHTML, like Gecko) Version/8.0 Mobile/12F70 Safari/600.1.4")))
      << headerLines.join(u'\n').toStdString();
  EXPECT_TRUE(headerLines.contains(QStringLiteral("content-type=application/x-www-form-urlencoded")));
  EXPECT_TRUE(loggedActions().contains(QStringLiteral("下载二维码文件: 0001_qrcode.jpg | 操作成功 ")));
  EXPECT_EQ(m_target.entries().last().message, WindowMessage::WM_UPLOAD_RECORDS_IDLE);
}

TEST_F(TUploadFileRecordTest, CodeZeroWithoutAQrAddressIsSentAgainOnTheNextWalk) {
  ASSERT_TRUE(fault(QStringLiteral("upload_record"), QStringLiteral("code"), {{QStringLiteral("code"), 0}}));
  TUploadFileRecord queue(dependencies());
  queue.Add(UploadRecord(QStringLiteral("0003")), m_folder, true);
  // With one record queued, two steps make one walk. The fault answers that walk with code 0, so
  // the record is still queued afterwards.
  queue.processNext();
  queue.processNext();
  EXPECT_EQ(queue.Count(), 1);
  EXPECT_TRUE(sentNumbers().isEmpty());
  EXPECT_EQ(endpointsRequested().count(QStringLiteral("login")), 1) << "code 0 is no reason to log in again";

  runUntilIdle([&queue] { return queue.processNext(); });
  EXPECT_EQ(sentNumbers(), QStringList{QStringLiteral("0003")});
  EXPECT_TRUE(QFile::exists(m_folder + QStringLiteral("0003_qrcode.jpg")));
}

TEST_F(TUploadFileRecordTest, AFailedQrDownloadKeepsTheRecordAndARejectionLogsInAgain) {
  // The faults hit different requests. The first walk posts the record and gets -1, the second
  // logs in again and is accepted but cannot fetch the picture, and a third walk completes it.
  ASSERT_TRUE(fault(QStringLiteral("qr"), QStringLiteral("http_error")));
  ASSERT_TRUE(fault(QStringLiteral("upload_record"), QStringLiteral("code"), {{QStringLiteral("code"), -1}}));
  TUploadFileRecord queue(dependencies());
  queue.Add(UploadRecord(QStringLiteral("0004")), m_folder, true);
  for (int step = 0; step < 4; ++step) { // two walks: rejected, then the picture fails
    queue.processNext();
  }
  // An accepted post is not enough: without its picture the record stays and is posted again.
  EXPECT_EQ(queue.Count(), 1);
  EXPECT_TRUE(loggedActions().contains(QStringLiteral("下载二维码文件：0004_qrcode.jpg | 操作失败 ")));
  EXPECT_EQ(endpointsRequested().count(QStringLiteral("login")), 2);
  runUntilIdle([&queue] { return queue.processNext(); });
  EXPECT_EQ(sentNumbers(), QStringList{QStringLiteral("0004")});
}

TEST_F(TUploadFileRecordTest, OfflineRecordsLoseTheirLocalPathOnTheWayToTheStore) {
  TUploadFileRecord queue(dependencies(true));
  queue.Add(UploadRecord(QStringLiteral("0005")), m_folder, true);
  runUntilIdle([&queue] { return queue.processNext(); });
  // The stored text equals the record as first written, so the folder given to Add has not been
  // mixed into it. It still counts as sent, which frees it from the queue.
  EXPECT_EQ(m_offline.uploadRecords, QStringList{UploadRecord(QStringLiteral("0005"))});
  EXPECT_EQ(sentNumbers(), QStringList{QStringLiteral("0005")});
  EXPECT_TRUE(sim().requestsOf(QStringLiteral("upload_record")).isEmpty());
}

TEST_F(TUploadFileRecordTest, AFailedPostIsLoggedAndReportedAsANetError) {
  // Two faults are set for the same request, so each of the two walks below meets one of them.
  ASSERT_TRUE(fault(QStringLiteral("upload_record"), QStringLiteral("malformed_json")));
  ASSERT_TRUE(fault(QStringLiteral("upload_record"), QStringLiteral("http_error")));
  TUploadFileRecord queue(dependencies());
  queue.Add(UploadRecord(QStringLiteral("0006")), m_folder, true);
  for (int step = 0; step < 4; ++step) {
    queue.processNext();
  }
  // Only one of the two failures counts as a network error, and the record survives both.
  EXPECT_EQ(m_target.entriesOf(WindowMessage::WM_NET_ERROR).size(), 1);
  EXPECT_TRUE(loggedActions().contains(QStringLiteral("upload_record ：0006 | 操作失败  通讯异常！")));
  EXPECT_EQ(endpointsRequested().count(QStringLiteral("login")), 1) << "a reply that is not JSON is only retried";
  EXPECT_EQ(queue.Count(), 1);
  runUntilIdle([&queue] { return queue.processNext(); });
  EXPECT_EQ(sentNumbers(), QStringList{QStringLiteral("0006")});
}

} // namespace
