#include "MessagePort.h"
#include "OperationLog.h"
#include "StationTestSupport.h"
#include "shell/TfrmMain.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

class IdleLogSaveTest : public StationTest {};

// The workers' idle reports each ask for the day's log to be saved. The save rewrites the
// whole file, so it must not run on the UI thread: here the file is held by a reader stuck on
// it (a FIFO in its place), and every report is still handled at once. The save follows once
// the file is free.
TEST_F(IdleLogSaveTest, IdleReportsNeverSaveTheLogOnTheUiThread) {
  TfrmMain window;
  MessagePort* port = window.createPort();
  SetLogEnabledQuery([] { return true; });
  const struct {
    WindowMessage message;
    const char* name;
  } reports[] = {
      {WindowMessage::WM_PRINT_IDLE, "WM_PRINT_IDLE"},
      {WindowMessage::WM_FTP_IDLE, "WM_FTP_IDLE"},
      {WindowMessage::WM_PRINT_RECORDS_IDLE, "WM_PRINT_RECORDS_IDLE"},
      {WindowMessage::WM_UPLOAD_RECORDS_IDLE, "WM_UPLOAD_RECORDS_IDLE"},
  };
  for (const auto& report : reports) {
    SCOPED_TRACE(report.name);
    const QByteArray logPath = QFile::encodeName(TodayLogFile());
    QFile::remove(TodayLogFile());
    ASSERT_EQ(::mkfifo(logPath.constData(), 0600), 0);
    std::thread reader([] { LoadLog(); }); // holds the log's file lock until the FIFO gets a writer
    QThread::msleep(100);
    std::atomic<bool> handled{false};
    std::atomic<bool> releasedByWatchdog{false};
    const auto release = [&logPath] {
      const int writer = ::open(logPath.constData(), O_WRONLY);
      if (writer >= 0) {
        ::close(writer);
      }
    };
    std::thread watchdog([&] {
      QDeadlineTimer deadline(10'000);
      while (!handled && !deadline.hasExpired()) {
        QThread::msleep(10);
      }
      if (!handled) {
        releasedByWatchdog = true;
        release();
      }
    });
    AddLog(QString::fromLatin1(report.name), kLogSucceeded, 1);
    port->send(report.message, 0, MessagePayload());
    handled = true;
    watchdog.join();
    if (!releasedByWatchdog) {
      release();
    }
    reader.join();
    EXPECT_FALSE(releasedByWatchdog) << "the UI thread waited for the log file";
    FlushLogSaves();
    EXPECT_TRUE(QFileInfo(TodayLogFile()).isFile()) << "the save asked for never came";
  }
}

} // namespace
