/*
 * Steps the print record queue by hand against the simulated service and checks what reaches the
 * service, the offline store and the message target. Records go in through Add; each processNext
 * call then takes one step on the test's own thread, so order and counts can be checked without
 * races. A walk takes one step per waiting record plus one that ends it. The thread test starts
 * the real worker instead and has to wait for its messages. The parameterised suite pins down the
 * log text that the queue tests look for in the log.
 */
#include "PrintRecordLogLine.h"
#include "TUploadPrint.h"
#include "UploadTestSupport.h"

#include <gtest/gtest.h>

namespace {

class TUploadPrintTest : public UploadQueueTest {
protected:
  // The queue gets raw pointers to fixture members and isOffline captures this, so a queue must
  // not outlive its test. With `offline` set the station is offline from the start; otherwise it
  // goes offline once m_goneOffline flips, as the lambda reads the flag anew on each call. The
  // zero pause keeps hand-driven steps from sleeping.
  TUploadPrint::Dependencies dependencies(bool offline = false) {
    TUploadPrint::Dependencies deps;
    deps.target = &m_target;
    deps.offline = &m_offline;
    deps.context.settings = [] { return sim().settings(); };
    deps.context.isOffline = [this, offline] { return offline || m_goneOffline.load(); };
    deps.beforeRecord = std::chrono::milliseconds(0);
    return deps;
  }

  QStringList sentTexts() const {
    QStringList texts;
    for (const auto& entry : m_target.entriesOf(WindowMessage::WM_PRINT_RECORD_SENT)) {
      texts.append(entry.text);
    }
    return texts;
  }

  // Atomic because isOffline can be called from the worker's thread once start() has run.
  std::atomic<bool> m_goneOffline{false};
};

TEST_F(TUploadPrintTest, PendingRecordsAreSentNewestFirstAndEachIsReportedAndLogged) {
  TUploadPrint queue(dependencies());
  QList<std::pair<QString, bool>> added;
  queue.setOnAdd([&added](const QString& record, bool journal) { added.append({record, journal}); });
  for (const QString& number : {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")}) {
    queue.Add(PrintRecord(number), true);
  }
  queue.Add(PrintRecord(QStringLiteral("R4")), false);
  // Add reports at once, before any step has run, and passes the journal flag on: R4 went in with
  // false.
  EXPECT_EQ(added.size(), 4);
  EXPECT_FALSE(added.last().second);

  // Records leave from the end of the queue, so R4 is posted first and A1 last.
  runUntilIdle([&queue] { return queue.processNext(); });

  EXPECT_EQ(stored(QStringLiteral("print_records"), QStringLiteral("fileno")),
            (QStringList{QStringLiteral("R4"), QStringLiteral("A3"), QStringLiteral("A2"), QStringLiteral("A1")}));
  EXPECT_EQ(sentTexts(), (QStringList{PrintRecord(QStringLiteral("R4")), PrintRecord(QStringLiteral("A3")),
                                      PrintRecord(QStringLiteral("A2")), PrintRecord(QStringLiteral("A1"))}));
  EXPECT_EQ(queue.Count(), 0);
  EXPECT_EQ(m_target.entries().last().message, WindowMessage::WM_PRINT_RECORDS_IDLE);
  // Posted as queued, with the login cookie.
  const QJsonObject request = sim().requestsOf(QStringLiteral("print_record")).first().toObject();
  EXPECT_EQ(request.value(QStringLiteral("body")).toString(), PrintRecord(QStringLiteral("R4")));
  EXPECT_EQ(request.value(QStringLiteral("session_mid")).toString(), QStringLiteral("demo"));
  // A1 was posted last, so the last request holds the reply that its log entry quotes.
  EXPECT_TRUE(loggedActions().contains(QStringLiteral("print_record ：") + PrintRecordLogLine(PrintRecord(QStringLiteral("A1"))) +
                                       QStringLiteral("服务器返回：") +
                                       sim().requestsOf(QStringLiteral("print_record")).last().toObject().value(QStringLiteral("reply")).toString() +
                                       QStringLiteral(" | 操作成功 ")));
}

// typeText carries its own closing semicolon, so the empty text of type 2 drops the whole segment,
// not just its value.
struct LogLineCase {
  int type;
  QString typeText;
};

class PrintRecordLogLineTest : public ::testing::TestWithParam<LogLineCase> {};

// For type 0 the middle reads 编号：0042;类型：照片;规格：4 x 6; while for type 2 规格 follows the number
// directly. The record's mid, paperleft, pmodal and extitem do not show up in the line.
TEST_P(PrintRecordLogLineTest, NamesPhotoAndReceiptOnly) {
  EXPECT_EQ(PrintRecordLogLine(PrintRecord(QStringLiteral("0042"), GetParam().type)),
            QStringLiteral("日期：2024-06-01 10:00:00;编号：0042;") + GetParam().typeText +
                QStringLiteral("规格：4 x 6;份数：2;金额：20.00;额外费用：5.00;摄影师 ：P1;打印员：O1;"));
}

INSTANTIATE_TEST_SUITE_P(Types, PrintRecordLogLineTest,
                         ::testing::Values(LogLineCase{0, QStringLiteral("类型：照片;")},
                                           LogLineCase{1, QStringLiteral("类型：小票;")},
                                           LogLineCase{2, QString()}));

TEST_F(TUploadPrintTest, OfflineRecordsGoToTheOfflineStoreWithoutPostingAndStayWhileItCannotSave) {
  TUploadPrint queue(dependencies(true));
  queue.Add(PrintRecord(QStringLiteral("B1")), true);
  queue.Add(PrintRecord(QStringLiteral("B2")), true);

  // While the store refuses, a record must neither leave the queue nor be reported as sent.
  m_offline.refuse = true;
  for (int step = 0; step < 3; ++step) { // one whole walk
    queue.processNext();
  }
  EXPECT_EQ(queue.Count(), 2) << "a record the store could not save stays queued";
  EXPECT_TRUE(m_target.entriesOf(WindowMessage::WM_PRINT_RECORD_SENT).isEmpty());

  m_offline.refuse = false;
  runUntilIdle([&queue] { return queue.processNext(); });
  EXPECT_EQ(m_offline.printRecords, (QStringList{PrintRecord(QStringLiteral("B2")), PrintRecord(QStringLiteral("B1"))}));
  // A record handed to the offline store is reported with the same message as a posted one.
  EXPECT_EQ(sentTexts(), m_offline.printRecords);
  EXPECT_TRUE(sim().requestsOf(QStringLiteral("print_record")).isEmpty());
}

TEST_F(TUploadPrintTest, ARejectedRecordMeansOneReloginAndARetryOnTheNextWalk) {
  ASSERT_TRUE(fault(QStringLiteral("print_record"), QStringLiteral("code"), {{QStringLiteral("code"), -1}}));
  TUploadPrint queue(dependencies());
  queue.Add(PrintRecord(QStringLiteral("C1")), true);

  queue.processNext(); // walk 1
  queue.processNext();
  EXPECT_EQ(queue.Count(), 1);
  // The first login is SetUp's, the second the queue's answer to the rejection. The record is not
  // posted again within the same walk.
  EXPECT_EQ(endpointsRequested(), (QStringList{QStringLiteral("login"), QStringLiteral("print_record"), QStringLiteral("login")}));
  EXPECT_TRUE(m_target.entriesOf(WindowMessage::WM_NET_ERROR).isEmpty());

  queue.processNext(); // walk 2
  queue.processNext();
  EXPECT_EQ(queue.Count(), 0);
  EXPECT_EQ(stored(QStringLiteral("print_records"), QStringLiteral("fileno")), QStringList{QStringLiteral("C1")});
  EXPECT_EQ(endpointsRequested().count(QStringLiteral("login")), 2);
}

TEST_F(TUploadPrintTest, AFailedPostReportsANetErrorAndGoesOfflineWhenTheWindowSwitched) {
  // Two drops are needed: the first shows the record staying queued after a net error, the second
  // sets off the handler below. With one drop the next post would go through and the record would
  // not go offline.
  ASSERT_TRUE(fault(QStringLiteral("print_record"), QStringLiteral("drop_before"), {{QStringLiteral("count"), 2}}));
  TUploadPrint queue(dependencies());
  queue.Add(PrintRecord(QStringLiteral("D1")), true);
  queue.processNext();
  queue.processNext();
  EXPECT_EQ(m_target.entriesOf(WindowMessage::WM_NET_ERROR).size(), 1);
  EXPECT_EQ(queue.Count(), 1);
  EXPECT_TRUE(loggedActions().contains(QStringLiteral("print_record ：") + PrintRecordLogLine(PrintRecord(QStringLiteral("D1"))) +
                                       QStringLiteral(" | 操作失败 通讯异常！")));

  // The window answers the next error by going offline.
  m_target.onSend = [this](WindowMessage message, qint64, const MessagePayload&) {
    if (message == WindowMessage::WM_NET_ERROR) {
      m_goneOffline = true;
    }
  };
  runUntilIdle([&queue] { return queue.processNext(); });
  EXPECT_EQ(m_offline.printRecords, QStringList{PrintRecord(QStringLiteral("D1"))});
  EXPECT_EQ(sentTexts(), m_offline.printRecords);
  EXPECT_TRUE(stored(QStringLiteral("print_records"), QStringLiteral("fileno")).isEmpty());
}

TEST_F(TUploadPrintTest, TheThreadSleepsWhenIdleAndWakesForANewRecord) {
  auto deps = dependencies();
  TUploadPrint queue(deps);
  queue.start();
  // The idle message shows that the worker found its queue empty before E1 arrives, so the new
  // record has to wake it.
  ASSERT_TRUE(m_target.waitForCount(1));
  EXPECT_EQ(m_target.entries().first().message, WindowMessage::WM_PRINT_RECORDS_IDLE);
  queue.Add(PrintRecord(QStringLiteral("E1")), true);
  ASSERT_TRUE(waitUntil([this] { return !m_target.entriesOf(WindowMessage::WM_PRINT_RECORD_SENT).isEmpty(); }));
  // Stopping only after the sent message keeps the check below from racing with the post.
  queue.stop();
  EXPECT_EQ(stored(QStringLiteral("print_records"), QStringLiteral("fileno")), QStringList{QStringLiteral("E1")});
}

} // namespace
