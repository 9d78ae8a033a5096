/*
 * Runs the updater window on the real event loop, with stopping and starting the station replaced
 * by counters. One test follows an install until the window closes by itself, looking at its
 * labels and bars halfway through. The other spoils the signature and checks that the window stays
 * open, the failure is logged and the station starts only on closing.
 */
#include "UpdaterTestSupport.h"

#include "ClientConfig.h"
#include "OperationLog.h"
#include "TfrmMain.h"
#include "WaitUntil.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class VelmarkWindowTest : public UpdaterTest {
protected:
  void SetUp() override {
    UpdaterTest::SetUp();
    // The log list is shared by the whole process, so it is emptied before and after a test to
    // keep foreign entries out.
    ClearLogList();
    SetLogEnabledQuery([] { return true; });
  }
  void TearDown() override {
    SetLogEnabledQuery({});
    ClearLogList();
    UpdaterTest::TearDown();
  }

  Velmark::UpdaterOptions options() {
    Velmark::UpdaterOptions o;
    o.startDelayMs = 10;
    // The callbacks count in the fixture itself, so a window built from these options must not
    // outlive the test.
    o.stopStation = [this] { ++m_stops; };
    o.startStation = [this] { ++m_starts; };
    return o;
  }

  int m_stops = 0;
  int m_starts = 0;
};

TEST_F(VelmarkWindowTest, InstallsWithProgressThenClosesAndStartsTheStation) {
  QList<TestArchive::Entry> entries;
  for (int i = 0; i < 6; ++i) {
    // Six parts of 400 KB make 2400 KB, or 2.34 MB, which is the archive total the label must show
    // later.
    entries.append({QStringLiteral("data/part%1.bin").arg(i), QByteArray(400 * 1024, char('a' + i))});
  }
  signedZip(QStringLiteral("u5.zip"), entries);
  waitingUpdate(QStringLiteral("u5.zip"));

  Velmark::UpdaterOptions o = options();
  // Becomes null when the window is destroyed, which is how the test notices the closing. The
  // progress callback captures it by reference, so it can be assigned after the callback is
  // written.
  QPointer<Velmark::TfrmMain> window;
  QString labelMidway;
  int overallMidway = -1;
  bool shot = false;
  o.onProgress = [&](const UpdateArchive::Progress& p) {
    // Captures a single moment, the first step inside the fourth part that has bytes done.
    if (!shot && p.entry.endsWith(QLatin1String("part3.bin")) && p.entryDone > 0) {
      shot = true;
      labelMidway = window->findChild<QLabel*>(QStringLiteral("lblFile"))->text();
      overallMidway = window->findChild<QProgressBar*>(QStringLiteral("pbOverallBar"))->value();
      QDir().mkpath(QStringLiteral(ORTIVO_SCREENSHOT_DIR));
      EXPECT_TRUE(window->grab().save(QStringLiteral(ORTIVO_SCREENSHOT_DIR "/velmark-extracting.png")));
    }
  };
  window = new Velmark::TfrmMain(o);
  // Without this attribute, closing would only hide the window and the wait below would time out.
  window->setAttribute(Qt::WA_DeleteOnClose);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Ortivo自动更新程序"));
  EXPECT_EQ(window->size(), QSize(391, 138));
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblFile"))->text(), QStringLiteral("文件："));
  EXPECT_EQ(window->findChild<QTimer*>(QStringLiteral("tmrUpDate"))->interval(), 10);
  window->show();

  ASSERT_TRUE(waitUntil([&] { return window.isNull(); }, 20000)) << "closes after the install";
  EXPECT_EQ(m_stops, 1);
  EXPECT_EQ(m_starts, 1);
  EXPECT_TRUE(shot);
  EXPECT_TRUE(labelMidway.startsWith(QStringLiteral("archive: "))) << labelMidway.toStdString();
  EXPECT_TRUE(labelMidway.contains(QStringLiteral(" of 2.34 MB, file: "))) << labelMidway.toStdString();
  EXPECT_TRUE(labelMidway.endsWith(QStringLiteral(" of 400 KB data/part3.bin"))) << labelMidway.toStdString();
  // Three of six equal parts are through and the fourth is under way, so about 50 to 67 percent;
  // the bounds leave room on both sides.
  EXPECT_GT(overallMidway, 30);
  EXPECT_LT(overallMidway, 90);
  EXPECT_EQ(snapshot().value(QStringLiteral("data/part5.bin")), QByteArray(400 * 1024, 'f'));
  EXPECT_EQ(ClientConfig().SoftVersion, 5);
}

TEST_F(VelmarkWindowTest, AFailureStaysSilentIsLoggedAndClosingStartsTheOldStation) {
  signedZip(QStringLiteral("u5.zip"), {{QStringLiteral("aaa.txt"), "new"}});
  // Replaces the signature for version 5 with one for 6, so it no longer fits the ServerVersion in
  // config.dat.
  ASSERT_TRUE(UpdateSigning::sign(path(QStringLiteral("u5.zip")), 6));
  waitingUpdate(QStringLiteral("u5.zip"));

  Velmark::TfrmMain window(options());
  window.show();
  ASSERT_TRUE(waitUntil([&] { return m_stops == 1; }));
  ASSERT_TRUE(waitUntil([&] { return LogEntries().size() > 0; }));
  const TLogInfo entry = LogEntries().snapshot().last();
  EXPECT_EQ(entry.Success, 0);
  EXPECT_TRUE(entry.Nodes.startsWith(kLogFailed));
  EXPECT_TRUE(entry.Nodes.contains(QStringLiteral("u5.zip"))) << entry.Nodes.toStdString();
  EXPECT_TRUE(QFile::exists(TodayLogFile())) << "written to the day's log file";
  // Gives the event loop more time, so that a late closing or an early start of the station would
  // show.
  QTest::qWait(100);
  EXPECT_TRUE(window.isVisible()) << "no message, the window stays";
  EXPECT_EQ(m_starts, 0);
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("aaa.txt"))));

  window.close();
  // Checked without waiting, so the start has to happen during close itself.
  EXPECT_EQ(m_starts, 1);
}

} // namespace
