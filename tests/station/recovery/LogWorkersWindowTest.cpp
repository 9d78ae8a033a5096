#include "FtpInfo.h"
#include "OperationLog.h"
#include "TextCodec.h"
#include "UserInfo.h"
#include "WaitUntil.h"
#include "account/AccountTestSupport.h"
#include "shell/TfrmMain.h"

#include <QDate>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class LogWorkersWindowTest : public AccountTest {
protected:
  void SetUp() override {
    AccountTest::SetUp();
    useDemoAccount();
    FtpInfo().host = QStringLiteral("127.0.0.1");
    FtpInfo().port = sim().ftpPort();
  }

  static QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static QString remoteLog() {
    return sim().ftpRoot() + QStringLiteral("/log/") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
           u'/' + UserInfoSnapshot().mid + QStringLiteral(".xml");
  }
};

// The hourly tick sends the whole day's log: the first one of the day makes the remote day
// folder, a later one replaces the file with the longer log instead of adding a second copy.
TEST_F(LogWorkersWindowTest, HourlyUploadsCreateTheDayFolderAndReplaceTheFile) {
  MainWindowOptions options;
  options.uploadLogIntervalMs = 100;
  TfrmMain window(options);
  ASSERT_FALSE(QFile::exists(remoteLog()));

  AddLog(QStringLiteral("第一"), QString(), 1);
  ASSERT_TRUE(waitUntil([&] { return window.recovery().logUploader().succeeded() >= 1; }, 10000));
  window.recovery().logUploader().wait();
  const QByteArray first = readFile(remoteLog());
  EXPECT_FALSE(first.isEmpty());

  AddLog(QStringLiteral("第二"), QString(), 1);
  const int before = window.recovery().logUploader().succeeded();
  ASSERT_TRUE(waitUntil([&] { return window.recovery().logUploader().succeeded() > before + 1; }, 10000));
  window.uploadLogTimer()->stop();
  window.recovery().logUploader().wait();
  const QByteArray second = readFile(remoteLog());
  EXPECT_EQ(second, readFile(TodayLogFile()));
  EXPECT_EQ(second.count("<?xml"), 1);
  EXPECT_TRUE(second.contains(TextCodec::toGbk(QStringLiteral("第二"))));
}

// The day's earlier entries come back through the loader after the first showing, once, even
// when a save came first.
TEST_F(LogWorkersWindowTest, TheLoaderBringsBackTheDaysEarlierEntriesAfterTheFirstShowing) {
  AddLog(QStringLiteral("earlier run"), QString(), 1);
  SaveLog();
  ClearLogList();
  {
    TfrmMain window;
    window.hooks().replies.delay = [](int) {};
    window.FormCreate();
    AddLog(QStringLiteral("this run"), QString(), 1);
    SaveLog();
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.state().startupDone; }, 5000));
    window.recovery().logLoader().wait();
    const QList<TLogInfo> entries = LogEntries().snapshot();
    int earlier = 0;
    for (const TLogInfo& entry : entries) {
      earlier += entry.Action == QStringLiteral("earlier run") ? 1 : 0;
    }
    EXPECT_EQ(earlier, 1);
  }
}

} // namespace
