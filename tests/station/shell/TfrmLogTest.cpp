/*
 * Drives the log window through its buttons and checks the rows, the files on disk, the uploaded
 * file and the recorded prompts. The fixture switches logging on and fixes the clock, so entry
 * times and the dated upload folder are known in advance. Log entries live outside the window,
 * filled by AddLog or LoadLog, and the window shows them when it is built and again on refresh.
 * Tests therefore fill the log before they construct the window, except where they check the
 * refresh itself.
 */
#include "ClientConfig.h"
#include "shell/LogTextExport.h"
#include "OperationLog.h"
#include "ScriptedPrompter.h"
#include "StationTestSupport.h"
#include "TextCodec.h"
#include "shell/TfrmLog.h"
#include "UserInfo.h"

#include <FtpTestServer.h>

#include <QBrush>
#include <QFile>
#include <QFont>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

class TfrmLogTest : public StationTest {
protected:
  void SetUp() override {
    // Runs first, so that nothing the base sets up can replace the log switch and the clock
    // installed below.
    StationTest::SetUp();
    SetLogEnabledQuery([] { return true; });
    SetLogClock([] { return QDateTime(QDate(2024, 6, 12), QTime(9, 5, 7)); });
  }

  // Finds a button by object name. Callers use the result at once, so the name must match the
  // window's spelling exactly, as in "btnRefersh".
  [[nodiscard]] QPushButton* button(const TfrmLog& window, const char* name) const {
    return window.findChild<QPushButton*>(QString::fromLatin1(name));
  }

  // The file is closed when it goes out of scope, so LoadLog afterwards reads complete content. A
  // failed open ends this helper but not the calling test.
  static void writeTodayLog(const QByteArray& xml) {
    QFile file(TodayLogFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
  }

  ScriptedPrompter m_prompter;
};

TEST_F(TfrmLogTest, FailuresAreBoldRedEvenWhenTheFileHoldsNoNumber) {
  // The bytes are GBK to agree with the declared encoding. The second entry's Success value "abc"
  // is no number and must still count as a failure, while "1" in the first is a success.
  writeTodayLog(TextCodec::toGbk(QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"gb2312\"?><Log>"
      "<Item Time=\"08:00:01\" Action=\"开机\" Nodes=\"\" Success=\"1\"/>"
      "<Item Time=\"08:10:00\" Action=\"上传照片\" Nodes=\"操作失败 网络异常!\" Success=\"abc\"/></Log>")));
  LoadLog();
  TfrmLog window(m_prompter);
  // Row 0 is the success and row 1 the failure; the columns are time, action and details.
  const QAbstractItemModel* model = window.list()->model();
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("事件"));
  EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("08:10:00"));
  EXPECT_EQ(model->index(1, 2).data().toString(), QStringLiteral("操作失败 网络异常!"));
  EXPECT_TRUE(model->index(1, 1).data(Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(model->index(1, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
  EXPECT_FALSE(model->index(0, 1).data(Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(model->index(0, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
}

TEST_F(TfrmLogTest, ExactlyOneSwitchIsOfferedAndItIsSaved) {
  EditClientConfig([](TClientConfig& config) { config.EnableSystemLog = true; });
  TfrmLog window(m_prompter);
  EXPECT_FALSE(button(window, "btnEnableLog")->isEnabled());
  EXPECT_TRUE(button(window, "btnDisableLog")->isEnabled());
  // The click has to change the setting in memory, write it to the stored configuration and swap
  // which of the two buttons is enabled.
  button(window, "btnDisableLog")->click();
  EXPECT_FALSE(ClientConfig().EnableSystemLog);
  EXPECT_TRUE(configDatText().contains(QStringLiteral("EnableSystemLog=0"))) << configDatText().toStdString();
  EXPECT_TRUE(button(window, "btnEnableLog")->isEnabled());
  EXPECT_FALSE(button(window, "btnDisableLog")->isEnabled());
}

TEST_F(TfrmLogTest, RefreshShowsNewEntriesAndClearDeletesTheDayFile) {
  AddLog(QStringLiteral("一"), QString(), 1);
  TfrmLog window(m_prompter);
  AddLog(QStringLiteral("二"), QString(), 1);
  EXPECT_EQ(window.list()->model()->rowCount(), 1) << "rows change only on refresh";
  button(window, "btnRefersh")->click();
  EXPECT_EQ(window.list()->model()->rowCount(), 2);

  // Writes the day file so that clearing has something to delete; without it the later check for a
  // missing file would prove nothing.
  SaveLog();
  ASSERT_TRUE(QFile::exists(TodayLogFile()));
  button(window, "btnClearlog")->click();
  EXPECT_FALSE(QFile::exists(TodayLogFile()));
  EXPECT_EQ(LogEntries().size(), 0);
  EXPECT_EQ(window.list()->model()->rowCount(), 0);
}

TEST_F(TfrmLogTest, SaveAsWritesGbkLinesAndAddsTxtOnlyWithoutExtension) {
  AddLog(QStringLiteral("打印照片"), QStringLiteral("操作成功 "), 1);
  AddLog(QStringLiteral("上传"), QString(), 0);
  TfrmLog window(m_prompter);
  // In "dir.v2/today" the dot belongs to the folder, so the extension has to be judged by the file
  // name alone and ".txt" is still added.
  const struct {
    const char* chosen;
    const char* written;
  } cases[] = {{"export", "export.txt"}, {"export.log", "export.log"}, {"dir.v2/today", "dir.v2/today.txt"}};
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("dir.v2"))));
  for (const auto& c : cases) {
    // Takes the place of the file dialog. It refers to the current case, so it is set anew in each
    // pass before the click.
    window.chooseSaveFile = [&] { return path(QString::fromLatin1(c.chosen)); };
    button(window, "btnSaveLog")->click();
    QFile written(path(QString::fromLatin1(c.written)));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.chosen;
    // Time, action and details are each followed by a space, then CR LF. Empty details therefore
    // leave two spaces after the action, and details that end in a space do the same. The file is
    // read without text mode, so the line ends are compared as stored.
    EXPECT_EQ(written.readAll(),
              TextCodec::toGbk(QStringLiteral("09:05:07 打印照片 操作成功  \r\n09:05:07 上传  \r\n")));
  }
  EXPECT_EQ(LogTextExport::withTxtExtension(QStringLiteral("/a/b")), QStringLiteral("/a/b.txt"));
  EXPECT_TRUE(m_prompter.shown.isEmpty());

  // The parent folder does not exist, so the file cannot be created. No prompt had been shown up
  // to here, which ties the single one below to this failure.
  window.chooseSaveFile = [&] { return path(QStringLiteral("missing/folder/x")); };
  button(window, "btnSaveLog")->click();
  ASSERT_EQ(m_prompter.shown.size(), 1) << "a failed save is said, not swallowed";
  EXPECT_EQ(m_prompter.shown[0].caption, QStringLiteral("错误"));
}

TEST_F(TfrmLogTest, SendReportsTheUploadResult) {
  FtpTestServer server;
  ASSERT_TRUE(server.start()) << server.error().toStdString();
  // The shared connection settings are pointed at the test server before the window sends
  // anything.
  FtpInfo().host = server.host();
  FtpInfo().port = server.port();
  FtpInfo().user = server.user();
  FtpInfo().password = server.password();
  // The upload takes its file name from this value, giving M1001.xml in the folder 2024-06-12.
  EditUserInfo([](TUserInfo& info) { info.mid = QStringLiteral("M1001"); });
  AddLog(QStringLiteral("发送测试"), QString(), 1);
  TfrmLog window(m_prompter);

  button(window, "btnsendlog")->click();
  ASSERT_EQ(m_prompter.shown.size(), 1);
  EXPECT_EQ(m_prompter.shown[0].caption, QStringLiteral("提示"));
  EXPECT_EQ(m_prompter.shown[0].text, QStringLiteral("日志上传成功!"));
  EXPECT_FALSE(server.readRemote(QStringLiteral("/log/") + QDate(2024, 6, 12).toString(QStringLiteral("yyyy-MM-dd")) +
                                 QStringLiteral("/M1001.xml"))
                   .isEmpty());
  // A disabled button ignores click(), so the second attempt below depends on this one being
  // enabled again.
  EXPECT_TRUE(button(window, "btnsendlog")->isEnabled());

  // The settings still name the stopped server, so the next send fails at the connection and must
  // report it.
  server.stop();
  button(window, "btnsendlog")->click();
  ASSERT_EQ(m_prompter.shown.size(), 2);
  EXPECT_EQ(m_prompter.shown[1].text, QStringLiteral("日志上传失败!"));
}

} // namespace
