#include "HeldLogFile.h"
#include "MessagePort.h"
#include "OperationLog.h"
#include "StationTestSupport.h"
#include "shell/TfrmMain.h"

#include <QFileInfo>

#include <gtest/gtest.h>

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
    HeldLogFile held(10'000);
    ASSERT_TRUE(held.created());
    AddLog(QString::fromLatin1(report.name), kLogSucceeded, 1);
    port->send(report.message, 0, MessagePayload());
    const bool releasedByWatchdog = held.finish();
    EXPECT_FALSE(releasedByWatchdog) << "the UI thread waited for the log file";
    FlushLogSaves();
    EXPECT_TRUE(QFileInfo(TodayLogFile()).isFile()) << "the save asked for never came";
  }
}

} // namespace
